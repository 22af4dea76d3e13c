// Charts derived from a radix for a target moment: directions, progressions
// and the solar arc.
#include "CalcAstrol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

#include "CalcAstrolInterno.h"

namespace CalcAstrol {

using namespace Interno;

namespace {

// The ecliptic latitude takes part in the conversion, so two bodies at one longitude can have
// different right ascensions. The declination is discarded.
Extended AscensionRectaDe(const RecPlaneta& p, Extended oblicuidad) {
    Extended ar = 0, dec = 0;
    CalcAstron::EclipticaAEcuatorial(ar, dec, p.Longitud, p.Latitud, oblicuidad);
    return ar;
}

// The progressed angles: the radix houses turned by the solar arc in right
// ascension of the progressed Sun.
void AngulosProgresados(const TCartaData& radix, const RecPlaneta& solProgresado,
                        Extended oblicuidadProgresada, InfoCasas& casas, InfoCasas& casasAR) {
    // Each Sun is converted with the obliquity of its own moment, while the houses below are
    // computed with the radix latitude and obliquity.
    const Extended ra1 = AscensionRectaDe(radix.Planetas[ComunData::cSol], radix.Oblicuidad);
    const Extended ra2 = AscensionRectaDe(solProgresado, oblicuidadProgresada);
    // The inner normalisation makes the arc a forward one: a Sun going from 359 to 1 has moved 2
    // degrees, not -358. An ARMC of 350 with an arc of 30 then becomes 20.
    const Extended armc =
        CalcAstron::Normalizar360(ArmcDeCarta(radix) + CalcAstron::Normalizar360(ra2 - ra1));
    CalcAstron::CalcularCasas(casas, casasAR, radix.Latitud, radix.Oblicuidad, armc);
}

// The topocentric cusp of a right ascension X under the pole factor f.
Extended CuspideDesdeAR(Extended x, Extended oblicuidad, Extended latitud, Extended f) {
    Extended phi = latitud * GradARad;
    if (std::fabs(latitud) < 1e-10L || std::fabs(std::fabs(latitud) - 90) < 1e-10L) phi = 1e-10L;
    const Extended eps = oblicuidad * GradARad;
    const Extended xr = x * GradARad;
    const Extended s = std::sin(xr);
    // Near 0 and 180 the sine in the divisor vanishes. The cusp longitude tends to 0 or 180 there
    // as well, so x itself is the answer.
    if (std::fabs(s) < 1e-9L) return CalcAstron::Normalizar360(x);
    Extended v;
    // The factor f scales the tangent of the latitude: 0 leaves a plain conversion from right
    // ascension to ecliptic longitude, 1 applies the whole latitude. From the polar circle
    // northwards the cotangents are used instead.
    if (phi < CalcAstron::Pi / 2 - eps)
        v = (std::cos(xr) - f * std::tan(phi) * std::tan(eps)) * std::cos(eps) / s;
    else
        v = (std::cos(xr) - f * (1 / std::tan(phi)) * (1 / std::tan(eps))) * std::cos(eps) / s;
    // Avoids dividing by a vanishing v. With f = 0 this happens at x = 90 and 270, where longitude
    // and right ascension coincide.
    if (std::fabs(v) < 1e-12L) return CalcAstron::Normalizar360(x);
    // The arctangent covers just -90..90, so the half circle of x picks the quadrant. For x = 135,
    // f = 0 and an obliquity of 23.44, it gives about -47.5, and adding 180 yields 132.5. An x
    // above 180 puts the result in 180..360.
    Extended l = std::atan(1 / v) * RadAGrad;
    if (l >= 0) {
        if (x > 180) l += 180;
    } else {
        l += (x > 180) ? 360 : 180;
    }
    return CalcAstron::Normalizar360(l);
}

// Counts whole calendar days, so the hour plays no part: from 30000.9 to 30001.1 is one day, and
// the arc moves in daily steps. A target before birth gives a zero arc instead of a negative one.
Extended ArcoNaibodDias(double fechaNacimiento, double fechaObjetivo) {
    int64_t dias = static_cast<int64_t>(std::trunc(fechaObjetivo)) -
                   static_cast<int64_t>(std::trunc(fechaNacimiento));
    Extended edad = static_cast<Extended>(dias) / DiasPorAnio;
    if (edad < 0) edad = 0;
    return edad * ClaveNaibod;
}

// The continuous day count of a date-time of the calendar convention (before
// 1899-12-30 the stored fraction is the time of day, not a part of the count).
double Continuo(double fecha) {
    // A stored -1.25 is day -1 at a quarter of the day, so the continuous value is -1 + 0.25 =
    // -0.75. Dates from 0 on come back unchanged.
    const double dia = std::trunc(fecha);
    return dia + std::fabs(fecha - dia);
}

// Differences of dates before 1899-12-30 are taken on the continuous count;
// the plain difference of stored values would be up to two days wrong.
Extended ArcoNaibodFraccion(double fechaNacimiento, double fechaObjetivo) {
    // Keeps the fraction of the day, so unlike ArcoNaibodDias the arc grows with the hour.
    Extended edad =
        (static_cast<Extended>(Continuo(fechaObjetivo)) - Continuo(fechaNacimiento)) / DiasPorAnio;
    if (edad < 0) edad = 0;
    return edad * ClaveNaibod;
}

// Shared last step of the equatorial directions, both the Naibod ones and the one by a given arc.
// The sign of arco alone makes a direction direct or converse.
void Direccion(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasasAR, Extended arco,
               InfoCasas& casasAR, InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
               TOblicuidad oblicuidad, bool prellenar) {
    Asegurar13(planetas);
    Asegurar13(casas);
    Asegurar13(casasAR);
    if (radixPlanetas.size() < N || radixCasasAR.size() < N) return;
    // The projection writes just Longitud and PosicionAscensional of each planet. With prellenar
    // the other fields come from the radix first; without it they keep what the caller had in
    // planetas.
    if (prellenar) Copiar1a12(radixPlanetas, planetas);
    AplicarArcoEcuatorial(radixPlanetas, planetas, casasAR, casas, radixCasasAR, latitud,
                          oblicuidad, TArco(arco));
}

}  // namespace

// ---- Derived charts -------------------------------------------------------

double FechaNacimientoDeCarta(const TCartaData& carta) {
    // Prefers FechaHoraTT and falls back to FechaHoraUT when the first is not after 1900. The 0 at
    // the end means no usable date, and CalcularCalculoCarta checks the result before computing
    // arcs.
    if (SucesosCalc::EsPosterior1900(carta.FechaHoraTT)) return carta.FechaHoraTT;
    if (HistoricoTime::FechaValida(carta.FechaHoraUT)) return carta.FechaHoraUT;
    return 0;
}

// Planets and houses are guarded separately, so a short table on one side doesn't stop the other.
// Planets turn by their ascensional position and are projected back to the ecliptic under their
// own pole; cusps turn by right ascension and are projected under the pole of their house.
void AplicarArcoEcuatorial(const InfoPlanetas& radixPlanetas, InfoPlanetas& planetas,
                           InfoCasas& casasAR, InfoCasas& casas, const InfoCasas& radixCasasAR,
                           TLatitud latitud, TOblicuidad oblicuidad, TArco arco) {
    Asegurar13(planetas);
    Asegurar13(casas);
    Asegurar13(casasAR);
    const Extended eps = oblicuidad.v * GradARad;
    const Extended sinE = std::sin(eps), cosE = std::cos(eps);
    if (radixPlanetas.size() >= N) {
        for (int i = 1; i < N; ++i) {
            const RecPlaneta& r = radixPlanetas[i];
            const Extended pa = CalcAstron::Normalizar360(r.PosicionAscensional + arco.v);
            if (arco.v == 0) {
                // A zero arc is the radix itself; projecting the ascensional
                // position back onto the ecliptic would drop the latitude.
                planetas[i].Longitud = CalcAstron::Normalizar360(r.Longitud);
            } else {
                const std::string modo = TextUtil::Trim(r.ModoAscension);
                Extended c = r.Polo * GradARad;
                // A blank mode or "AO" keeps the sign of the pole, and any other mode reverses it:
                // a Polo of 40 is used as 40 or as -40.
                if (!modo.empty() && !TextUtil::SameText(modo, "AO")) c = -c;
                const Extended a = pa * GradARad;
                // Passing sine and cosine terms separately keeps the quadrant, which a plain
                // quotient would lose. With a pole of 0 the ratio is tan(a) / cos(eps), the
                // longitude of the ecliptic point with right ascension a.
                const Extended lambda =
                    CalcAstron::AnguloDeXY(std::sin(a), std::cos(a) * cosE - sinE * std::tan(c)) *
                    RadAGrad;
                planetas[i].Longitud = CalcAstron::Normalizar360(lambda);
            }
            planetas[i].PosicionAscensional = pa;
        }
    }
    if (radixCasasAR.size() >= N) {
        // Six cusps are computed and the other six are their opposites. The two arrays run in
        // step: house 10 on the meridian takes factor 0, the ascendant takes 1, and the houses
        // between take thirds, so house 11 uses 1/3 and house 12 uses 2/3.
        static constexpr int kCasas[6] = {10, 11, 12, 1, 2, 3};
        static constexpr Extended kFactor[6] = {0, 1.0L / 3, 2.0L / 3, 1, 2.0L / 3, 1.0L / 3};
        for (int k = 0; k < 6; ++k) {
            const int h = kCasas[k];
            const Extended x = CalcAstron::Normalizar360(radixCasasAR[h].Longitud + arco.v);
            // The projection below uses the full-precision x, not this rounded value.
            casasAR[h].Longitud = static_cast<Single>(x);
            casas[h].Longitud =
                static_cast<Single>(CuspideDesdeAR(x, oblicuidad.v, latitud.v, kFactor[k]));
        }
        for (int k = 0; k < 6; ++k) {
            const int h = kCasas[k];
            // House 10 fills house 4 and house 1 fills house 7. This loop reads the cusps written
            // by the previous one, so it has to run after it.
            const int opuesta = h > 6 ? h - 6 : h + 6;
            casasAR[opuesta].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casasAR[h].Longitud + 180.0L));
            casas[opuesta].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casas[h].Longitud + 180.0L));
        }
    }
}

// The age is counted in whole days and the planets start as a radix copy. The applied arc goes
// back to the caller through arco.
void CalcularDireccionNaibod(const InfoPlanetas& radixPlanetas, const InfoCasas& /*radixCasas*/,
                             const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                             InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                             TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                             TFechaObjetivo fechaObjetivo) {
    arco = ArcoNaibodDias(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              true);
}

// The same whole-day arc with its sign reversed. With an arc of 30, an ascensional position of 20
// becomes 350.
void CalcularDireccionNaibodConversa(const InfoPlanetas& radixPlanetas,
                                     const InfoCasas& /*radixCasas*/, const InfoCasas& radixCasasAR,
                                     Extended& arco, InfoCasas& casasAR, InfoCasas& casas,
                                     InfoPlanetas& planetas, TLatitud latitud,
                                     TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                                     TFechaObjetivo fechaObjetivo) {
    // Only the converse arc is applied: it rewrites every field a direct run
    // would write over the radix copy.
    arco = -ArcoNaibodDias(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              true);
}

// Differs from CalcularDireccionNaibod in two ways: the age includes the time of day, and the
// planets are not filled from the radix, so fields outside the projection keep the caller's
// values.
void CalcularDireccionNaibodB(const InfoPlanetas& radixPlanetas, const InfoCasas& /*radixCasas*/,
                              const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                              InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                              TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                              TFechaObjetivo fechaObjetivo) {
    arco = ArcoNaibodFraccion(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              false);
}

// Reverses the fractional arc and, like the direct form, leaves the caller's other planet fields
// alone.
void CalcularDireccionNaibodBConversa(const InfoPlanetas& radixPlanetas,
                                      const InfoCasas& /*radixCasas*/,
                                      const InfoCasas& radixCasasAR, Extended& arco,
                                      InfoCasas& casasAR, InfoCasas& casas, InfoPlanetas& planetas,
                                      TLatitud latitud, TOblicuidad oblicuidad,
                                      TFechaNacimiento fechaNacimiento,
                                      TFechaObjetivo fechaObjetivo) {
    arco = -ArcoNaibodFraccion(fechaNacimiento.v, fechaObjetivo.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              false);
}

void CalcularDireccionPorArco(const InfoPlanetas& radixPlanetas, const InfoCasas& /*radixCasas*/,
                              const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                              InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                              TOblicuidad oblicuidad, TArmcRadix armcRadix,
                              TArmcDestino armcDestino) {
    // The arc is a forward turn and never negative: from 350 to 10 it is 20, but from 350 to 340
    // it is 350. Equal RAMCs give 0, which returns the radix longitudes.
    arco = CalcAstron::Normalizar360(armcDestino.v - armcRadix.v);
    Direccion(radixPlanetas, radixCasasAR, arco, casasAR, casas, planetas, latitud, oblicuidad,
              true);
}

// Adds the arc straight to the ecliptic longitudes, with no projection, so neither latitude nor
// obliquity is needed. PosicionAscensional stays as in the radix.
void CalcularDireccionNaibodLongitud(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasas,
                                     InfoPlanetas& planetas, Extended& arco, InfoCasas& casas,
                                     TFechaNacimiento fechaNacimiento,
                                     TFechaObjetivo fechaObjetivo) {
    arco = ArcoNaibodFraccion(fechaNacimiento.v, fechaObjetivo.v);
    Asegurar13(planetas);
    Asegurar13(casas);
    // The second bound tolerates a short radix table; entries beyond its end are not written here.
    for (int i = 1; i < N && i < static_cast<int>(radixPlanetas.size()); ++i) {
        planetas[i] = radixPlanetas[i];
        planetas[i].Longitud = CalcAstron::Normalizar360(planetas[i].Longitud + arco);
    }
    for (int h = 1; h < N && h < static_cast<int>(radixCasas.size()); ++h) {
        casas[h] = radixCasas[h];
        casas[h].Longitud =
            static_cast<Single>(CalcAstron::Normalizar360(casas[h].Longitud + arco));
    }
}

namespace {

// The input of the progressed chart for fechaObjetivo: the moment one day
// of life per year after birth; false when there is none.
bool EntradaProgresion(const TCartaData& radix, TZona zonaAlternativa,
                       TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo,
                       TCartaData& p) {
    if (radix.Planetas.size() < N || !HistoricoTime::FechaValida(fechaObjetivo.v)) return false;

    double base, zona;
    // Both branches leave a local time in base and its own zone in zona, so the conversion back to
    // UT further down fits either. An alternative date of 0, or one not after 1900, falls back to
    // the radix.
    if (fechaLocalAlternativa.v != 0 && SucesosCalc::EsPosterior1900(fechaLocalAlternativa.v)) {
        base = fechaLocalAlternativa.v;
        zona = zonaAlternativa.v;
    } else {
        base = SumarHorasFecha(radix.FechaHoraUT, THoras(radix.Zona));
        zona = radix.Zona;
    }
    if (!HistoricoTime::FechaValida(base)) return false;

    // One day of life per year, on the continuous day count.
    double progresado;
    if (base >= 0 && fechaObjetivo.v >= 0) {
        // Stored values from 0 on are already continuous and can be subtracted directly. A target
        // 20 times DiasPorAnio after the base lands 20 days after it.
        progresado = base + (fechaObjetivo.v - base) / DiasPorAnio;
    } else {
        const double baseC = Continuo(base);
        // The sum is a continuous count, so it must be turned back into a stored date-time before
        // anything else reads it as one.
        progresado = HistoricoTime::NormalizarFechaHora(
            baseC + (Continuo(fechaObjetivo.v) - baseC) / DiasPorAnio);
    }
    // Takes the zone out again to get UT. Plain subtraction serves after 1900; earlier values go
    // through SumarHorasFecha because their stored fraction doesn't run with the sign of the date.
    progresado = SucesosCalc::EsPosterior1900(progresado)
                     ? progresado - zona / 24
                     : SumarHorasFecha(progresado, THoras(-zona));

    p.FechaHoraUT = progresado;
    // The moment is already in UT, so the zone is 0. FechaLocal and HoraLocal further down are
    // those of the birth, not of the progressed moment.
    p.Zona = 0;
    p.Latitud = radix.Latitud;
    p.Longitud = radix.Longitud;
    p.ModoDeltaT = radix.ModoDeltaT;
    p.AnioExplicito = radix.AnioExplicito;
    p.FechaLocal = radix.FechaLocal;
    p.HoraLocal = radix.HoraLocal;
    p.EsLMT = radix.EsLMT;
    return true;
}

}  // namespace

// The planets are cleared first, so an empty table tells the caller that there is no progression.
// In that case casas and casasAR are not touched.
void CalcularProgresionSecundaria(const TCartaData& radix, InfoPlanetas& planetas, InfoCasas& casas,
                                  InfoCasas& casasAR, TZona zonaAlternativa,
                                  TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    planetas.clear();
    TCartaData p;
    if (!EntradaProgresion(radix, zonaAlternativa, fechaLocalAlternativa, fechaObjetivo, p))
        return;
    CalcularCarta(p, p);
    planetas = Nuevo13Con(p.Planetas);
    casas = Nuevo13Con(p.Casas);
    casasAR = Nuevo13Con(p.CasasAR);

    // Angles progressed by the solar arc in right ascension.
    AngulosProgresados(radix, planetas[ComunData::cSol], p.Oblicuidad, casas, casasAR);

    // The cusps were just replaced, so the signs have to be set now; earlier ones would belong to
    // the houses of the progressed moment itself.
    FijarSignosCuspides(casas);
    FijarSignosCuspides(casasAR);
    // The Part of Fortune of these angles: the one of the moment's own
    // ascendant turns a whole circle per progressed day.
    ParteFortunaEn(planetas, casas, casasAR, TLatitud(radix.Latitud), TOblicuidad(p.Oblicuidad),
                   1u << ComunData::cParteFortuna);
    FinalizarCarta(planetas, casas, casasAR);
}

// Two arcs of the same Sun are used: the one in longitude moves Longitud and the ecliptic cusps,
// the one in right ascension moves PosicionAscensional and the cusps of casasAR. The caller gets
// the longitude arc in arco.
void CalcularArcoSolar(const InfoPlanetas& radixPlanetas, const InfoPlanetas& progresionPlanetas,
                       const InfoCasas& radixCasas, Extended& arco, InfoCasas& casasAR,
                       InfoCasas& casas, InfoPlanetas& planetas, TArmcRadix /*armcRadix*/,
                       TOblicuidad oblicuidad, TLatitud /*latitud*/,
                       const InfoCasas& radixCasasAR) {
    // This empties the output before the inputs are read, so planetas must not be the same table
    // as either input. An empty result means that one of them was too short, and arco is then
    // unchanged.
    planetas.clear();
    if (radixPlanetas.size() < N || progresionPlanetas.size() < N) return;
    planetas.resize(N);
    Asegurar13(casas);
    Asegurar13(casasAR);

    const RecPlaneta& solR = radixPlanetas[ComunData::cSol];
    const RecPlaneta& solP = progresionPlanetas[ComunData::cSol];
    // A radix Sun at 350 and a progressed one at 20 give a forward arc of 30.
    const Extended arcoLongitud = CalcAstron::Normalizar360(solP.Longitud - solR.Longitud);
    arco = arcoLongitud;
    // Both Suns use the same obliquity here, so the difference comes from the Sun's motion alone.
    const Extended arcoAR = CalcAstron::Normalizar360(AscensionRectaDe(solP, oblicuidad.v) -
                                                      AscensionRectaDe(solR, oblicuidad.v));
    for (int i = 1; i < N; ++i) {
        planetas[i] = radixPlanetas[i];
        planetas[i].Longitud = CalcAstron::Normalizar360(planetas[i].Longitud + arcoLongitud);
        planetas[i].PosicionAscensional =
            CalcAstron::Normalizar360(planetas[i].PosicionAscensional + arcoAR);
        // House tables are checked entry by entry, so a short one doesn't stop the planets from
        // being directed.
        if (i < static_cast<int>(radixCasas.size())) {
            casas[i] = radixCasas[i];
            casas[i].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casas[i].Longitud + arcoLongitud));
        }
        if (i < static_cast<int>(radixCasasAR.size())) {
            casasAR[i] = radixCasasAR[i];
            casasAR[i].Longitud =
                static_cast<Single>(CalcAstron::Normalizar360(casasAR[i].Longitud + arcoAR));
        }
    }
    FijarSignosCuspides(casas);
    FijarSignosCuspides(casasAR);
    FinalizarCarta(planetas, casas, casasAR);
}

// Computes just the bodies a request needs instead of a whole progressed chart. Bit n of cuerpos
// stands for body n, and it matters only for secondary planets: for the solar arc or for houses
// the progressed Sun is enough. The result is either planets or houses, as conCasas says.
bool ProgresionLigera(const TCartaData& radix, bool arcoSolar, std::uint16_t cuerpos, bool conCasas,
                      InfoPlanetas& planetas, InfoCasas& casas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo) {
    constexpr std::uint16_t Sol = 1u << ComunData::cSol;
    constexpr std::uint16_t Fortuna = 1u << ComunData::cParteFortuna;
    // The mask admits bits 1 to 11 and the Part of Fortune. A request for any other body is
    // refused before work starts.
    if (!arcoSolar && !conCasas && (cuerpos & ~(0x0FFE | Fortuna))) return false;
    TCartaData p;
    if (!EntradaProgresion(radix, zonaAlternativa, fechaLocalAlternativa, fechaObjetivo, p))
        return false;
    // The secondary bodies read themselves; every other point reads only the
    // progressed Sun.
    const std::uint16_t leidos = !arcoSolar && !conCasas ? cuerpos : Sol;
    InfoPlanetas progresados(N);
    double oblicuidad = 0;
    // A failure up to here leaves the caller's planetas and casas as they were.
    if (!CuerposDeCarta(p, leidos, progresados, oblicuidad)) return false;
    // The whole progression finishes its chart once more.
    for (int n = 1; n <= ComunData::cParteFortuna; ++n)
        if (leidos & (1u << n))
            progresados[n].Longitud = CalcAstron::Normalizar360(progresados[n].Longitud);

    Asegurar13(planetas);
    Asegurar13(casas);
    if (arcoSolar) {
        // The complete solar arc goes into local tables, and then just the requested half is
        // copied out. CalcularArcoSolar reads no progressed body except the Sun, so the unfilled
        // entries of progresados do no harm.
        InfoPlanetas directos;
        InfoCasas directas, directasAR;
        Extended arco = 0;
        CalcularArcoSolar(radix.Planetas, progresados, radix.Casas, arco, directasAR, directas,
                          directos, TArmcRadix(ArmcDeCarta(radix)), TOblicuidad(radix.Oblicuidad),
                          TLatitud(radix.Latitud), radix.CasasAR);
        if (directos.size() < N) return false;
        if (conCasas)
            Copiar1a12(directas, casas);
        else
            Copiar1a12(directos, planetas);
        return true;
    }
    // The angles progressed by the solar arc in right ascension, as the
    // whole progression makes them.
    InfoCasas casasAR(N);
    InfoCasas progresadas(N);
    if (!conCasas) {
        if (leidos & Fortuna) {
            // The Part of Fortune of the progressed ascendant, as the whole
            // progression finishes it.
            AngulosProgresados(radix, progresados[ComunData::cSol], oblicuidad, progresadas,
                               casasAR);
            // Ascendant plus Moon minus Sun, with the progressed ascendant: 100 + 50 - 200 = -50,
            // normalised to 310. The Sun and Moon come from progresados, so both longitudes must
            // be there by now.
            RecPlaneta& pf = progresados[ComunData::cParteFortuna];
            pf.Longitud = CalcAstron::Normalizar360(ComunData::NormalizarGrados(
                static_cast<Extended>(progresadas[ComunData::cAscendente].Longitud) +
                progresados[ComunData::cLuna].Longitud - progresados[ComunData::cSol].Longitud));
        }
        // Bodies that were not requested keep their previous contents in planetas.
        for (int n = 1; n <= ComunData::cParteFortuna; ++n)
            if (leidos & (1u << n)) planetas[n] = progresados[n];
        return true;
    }
    AngulosProgresados(radix, progresados[ComunData::cSol], oblicuidad, progresadas, casasAR);
    FijarSignosCuspides(progresadas);
    FijarSignosCuspides(casasAR);
    // FinalizarCarta also takes a planet table. This blank one lets the houses be finished without
    // touching the caller's planets.
    InfoPlanetas nada(N);
    FinalizarCarta(nada, progresadas, casasAR);
    Copiar1a12(progresadas, casas);
    return true;
}

// Fills the derived charts of calculo one after another from its radix. The transit comes first
// because the RAMC direction may read it, and the secondary progression comes before the solar
// arc, which needs its Sun.
void CalcularCalculoCarta(TCalculoCarta& calculo, bool sinTransito, TLatitud latitud,
                          TLongitudEste longitudEste, TFechaLocal fechaLocalAlternativa,
                          TZona zonaAlternativa) {
    const TCartaData& radix = calculo.Radix;
    if (radix.Planetas.size() < N || !HistoricoTime::FechaValida(calculo.FechaObjetivo)) return;
    ContarCarta();
    const TFechaObjetivo objetivo(calculo.FechaObjetivo);
    const TLatitud latRadix(radix.Latitud);
    const TOblicuidad oblRadix(radix.Oblicuidad);

    // The radix RAMC; the transit chart unless left out.
    const Extended armcRadix = ArmcDeCarta(radix);
    if (!sinTransito) CalcularCartaDelMomento(calculo, latitud, longitudEste);

    // The birth moment the arcs count from.
    const TFechaNacimiento nacimiento(FechaNacimientoDeCarta(radix));
    // Without a birth date the derived charts are left as they were, although the transit above
    // may already have been renewed.
    if (!HistoricoTime::FechaValida(nacimiento.v)) return;

    // These tables are reused by each calculation below, so a result must be stored with
    // ArmarCartaDesdeArrays before the next one overwrites it.
    InfoPlanetas planetas;
    InfoCasas casas, casasAR;
    Extended arco = 0;

    // Naibod direction, direct and converse.
    CalcularDireccionNaibod(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR, casas,
                            planetas, latRadix, oblRadix, nacimiento, objetivo);
    ArmarCartaDesdeArrays(planetas, casas, casasAR, calculo.DireccionNaibod, radix);
    CalcularDireccionNaibodConversa(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR,
                                    casas, planetas, latRadix, oblRadix, nacimiento, objetivo);
    ArmarCartaDesdeArrays(planetas, casas, casasAR, calculo.DireccionNaibodConversa, radix);

    // Secondary progression, and the solar arc it gives.
    InfoPlanetas progresados;
    // The progressed planets get their own table because CalcularArcoSolar reads them while it
    // clears and refills planetas.
    CalcularProgresionSecundaria(radix, progresados, casas, casasAR, zonaAlternativa,
                                 fechaLocalAlternativa, objetivo);
    ArmarCartaDesdeArrays(progresados, casas, casasAR, calculo.ProgresionSecundaria, radix);
    CalcularArcoSolar(radix.Planetas, progresados, radix.Casas, arco, casasAR, casas, planetas,
                      TArmcRadix(armcRadix), oblRadix, latRadix, radix.CasasAR);
    ArmarCartaDesdeArrays(planetas, casas, casasAR, calculo.ArcoSolar, radix);

    // RAMC direction: the outer chart's RAMC when set, else the transit's.
    const TEstadoCartas& estado = Estado();
    // Stays null when neither chart has a full planet table; DireccionARMC and ArcoARMC then keep
    // their earlier contents. With sinTransito set, a transit already held in calculo can still
    // serve.
    const TCartaData* fuente = nullptr;
    if (estado.CartaExternaValida && estado.CartaExterna.Planetas.size() >= N)
        fuente = &estado.CartaExterna;
    else if (calculo.Transito.Planetas.size() >= N)
        fuente = &calculo.Transito;
    if (fuente) {
        const TArmcDestino armcDestino(ArmcDeCarta(*fuente));
        const double latFuente = fuente->Latitud, lonFuente = fuente->Longitud;
        CalcularDireccionPorArco(radix.Planetas, radix.Casas, radix.CasasAR, arco, casasAR, casas,
                                 planetas, latRadix, oblRadix, TArmcRadix(armcRadix), armcDestino);
        calculo.ArcoARMC = arco;
        TCartaData& slot = calculo.DireccionARMC;
        ArmarCartaDesdeArrays(planetas, casas, casasAR, slot, radix);
        // Date, hour and zone are those of the transit even when the outer chart supplied the
        // RAMC, while the place follows the chart that supplied it. They are written after the
        // slot is assembled so that these values stand.
        slot.FechaHoraUT = calculo.Transito.FechaHoraUT;
        slot.FechaLocal = calculo.Transito.FechaLocal;
        slot.HoraLocal = calculo.Transito.HoraLocal;
        slot.Zona = calculo.Transito.Zona;
        slot.EsLMT = calculo.Transito.EsLMT;
        slot.Latitud = latFuente;
        slot.Longitud = lonFuente;
    }

    // Naibod direction in longitude.
    CalcularDireccionNaibodLongitud(radix.Planetas, radix.Casas, planetas, arco, casas, nacimiento,
                                    objetivo);
    // This direction produces no right ascension houses, so those of the radix are passed. The
    // local casasAR still holds the result of an earlier calculation.
    ArmarCartaDesdeArrays(planetas, casas, radix.CasasAR, calculo.DireccionNaibodLongitud, radix);
}

}  // namespace CalcAstrol
