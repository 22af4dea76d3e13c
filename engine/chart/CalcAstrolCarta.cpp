// The chart pipeline: from a moment and a place to a finished chart, and the
// Part of Fortune.
#include "CalcAstrol.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>

#include "AgeFile.h"
#include "CalcAstron.h"
#include "CalcAstronFormulas.h"
#include "ConstDeltaT.h"
#include "DateTimeRtl.h"
#include "Efemerides.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

#include "CalcAstrolInterno.h"

namespace CalcAstrol {

using namespace Interno;

namespace {

const char* const kMensajeNoFinito = "Operacion de coma flotante no valida.";
const char* const kMensajeFecha = "Fecha fuera del rango de calculo.";

}  // namespace

namespace Interno {

// NaN and both infinities raise ECalculoAstral, so a bad intermediate value stops the chart at the
// step that produced it instead of spreading into later ones.
void ExigirFinito(long double x) {
    if (!std::isfinite(x)) throw ECalculoAstral(kMensajeNoFinito);
}

// Splits a date-time into calendar date and fraction of day. The modes differ only for negative
// values with a time part: -1.25 is day -2 at 18:00 with Suelo (floor -2, rest 0.75), but day -1
// at 06:00 with Calendario. A value that is not finite or has no calendar date raises
// ECalculoAstral, so callers need no check of the result.
TFechaDecodificada Decodificar(double valor, Decodificacion modo) {
    TFechaDecodificada r;
    if (!std::isfinite(valor)) throw ECalculoAstral(kMensajeNoFinito);
    int h = 0, mi = 0, s = 0, ms = 0;
    if (modo == Decodificacion::Calendario) {
        if (!DateTimeRtl::DecodeDateTime(valor, r.anio, r.mes, r.dia, h, mi, s, ms))
            throw ECalculoAstral(kMensajeFecha);
        // The fraction is rebuilt from whole milliseconds, the same resolution as the floor branch
        // below: 06:00 gives 21600000 / 86400000 = 0.25.
        r.fraccion = (Extended(h) * 3600000 + mi * 60000 + s * 1000 + ms) / 86400000.0L;
        return r;
    }
    double dia = std::floor(valor);
    int64_t mseg = DateTimeRtl::Round((valor - dia) * DateTimeRtl::MSecsPerDay);
    // Rounding can reach a full day: 10.999999999 gives 86399999.9 ms, which rounds to 86400000.
    // The carry turns that into day 11 at 0 ms, keeping the fraction below 1 and the date in step
    // with it. It has to happen before the date is decoded.
    if (mseg >= 86400000) {
        dia += 1;
        mseg -= 86400000;
    }
    if (!DateTimeRtl::DecodeDate(dia, r.anio, r.mes, r.dia)) throw ECalculoAstral(kMensajeFecha);
    r.fraccion = Extended(mseg) / 86400000.0L;
    return r;
}

// A non-zero anioExplicito replaces the decoded year, while month, day and fraction still come
// from the date-time; 0 means the decoded year counts. The explicit year travels as Int32 and
// skips the narrowing to Word of the ordinary path.
Extended DiaJulianoDecodificado(const TFechaDecodificada& f, Int32 anioExplicito) {
    if (anioExplicito != 0) return DiaJulianoDeFecha(anioExplicito, f.mes, f.dia + f.fraccion);
    return CalcAstron::DiaJuliano(static_cast<Word>(f.anio), static_cast<Word>(f.mes),
                                  f.dia + f.fraccion);
}

// Prefers the Midheaven of the right-ascension circle, so a chart whose cusps were replaced
// answers with its current value; the stored ARMC serves only when that array is too short.
Extended ArmcDeCarta(const TCartaData& c) {
    Extended armc = c.ARMC;
    if (c.CasasAR.size() >= 11) armc = c.CasasAR[ComunData::cMedioCielo].Longitud;
    return armc;
}

// Builds the input record for a moment given directly in universal time. The record counts
// longitude positive to the west, hence the sign change: 10 degrees east is stored as -10. Zone 0
// goes with the universal time.
TCartaData EntradaDeMomento(double fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                            double modoDeltaT) {
    TCartaData e;
    e.FechaHoraUT = fechaUT;
    e.Latitud = static_cast<double>(latitud.v);
    e.Longitud = -longitudEste.v;
    e.Zona = 0;
    e.ModoDeltaT = modoDeltaT;
    return e;
}

}  // namespace Interno

namespace {

// Seconds between universal and terrestrial time. Only a mode of exactly 1.0 applies the
// correction; any other value gives 0. With an explicit year the lookup goes through the Julian
// day of that year, because the year inside fechaUT is not the chart's own.
double DeltaTDeCarta(double fechaUT, Int32 anioExplicito, double modoDeltaT, Decodificacion modo) {
    if (modoDeltaT != 1.0) return 0;
    double dt;
    if (anioExplicito != 0) {
        TFechaDecodificada f = Decodificar(fechaUT, modo);
        dt = ConstDeltaT::DeltaTSegundos(
            static_cast<double>(DiaJulianoDeFecha(anioExplicito, f.mes, f.dia + f.fraccion)));
    } else {
        dt = ConstDeltaT::DeltaTDeFecha(fechaUT);
    }
    ExigirFinito(dt);
    return dt;
}

// Starts at 1 because entry 0 of these arrays is unused; an empty array passes.
void ExigirCuspidesFinitas(const InfoCasas& casas) {
    for (int h = 1; h < static_cast<int>(casas.size()); ++h) ExigirFinito(casas[h].Longitud);
}

// Stops at the lunar node: the Part of Fortune is derived later from the Sun, the Moon and the
// Ascendant, so it has no values to check yet. A shorter array is checked up to its end.
void ExigirPlanetasFinitos(const InfoPlanetas& p) {
    int hasta = std::min<int>(static_cast<int>(p.size()) - 1, ComunData::cNodoLunar);
    for (int i = 1; i <= hasta; ++i) {
        ExigirFinito(p[i].Longitud);
        ExigirFinito(p[i].Latitud);
        ExigirFinito(p[i].AscensionRecta);
        ExigirFinito(p[i].Declinacion);
    }
}

}  // namespace

// Brings the longitudes into one turn and derives the values that depend on them, so it must run
// again after any step that changes a longitude. With cuerpos, bodies whose bit is clear keep
// their values.
void Interno::FinalizarCuerpos(InfoPlanetas& planetas, const InfoCasas& casas,
                               std::uint16_t cuerpos) {
    for (int i = 1; i < static_cast<int>(planetas.size()); ++i) {
        // The mask has 16 bits, so only indices below 16 are tested; entries from 16 on are always
        // processed.
        if (i < 16 && !(cuerpos & (1u << i))) continue;
        RecPlaneta& p = planetas[i];
        p.Longitud = CalcAstron::Normalizar360(p.Longitud);
        p.LongitudNormal = p.Longitud;
        p.Signo =
            static_cast<Byte>(ComunData::SignoDeLongitud(static_cast<double>(p.Longitud)) + 1);
        // A position that is not finite becomes 0 here instead of raising an error, unlike the
        // values checked by ExigirPlanetasFinitos.
        p.PosicionAscensional = std::isfinite(p.PosicionAscensional)
                                    ? CalcAstron::Normalizar360(p.PosicionAscensional)
                                    : 0;
    }
    if (planetas.size() >= N && casas.size() >= N) {
        RecPlaneta& pf = planetas[ComunData::cParteFortuna];
        const Extended sol = planetas[ComunData::cSol].Longitud;
        // A longitude of 0, or one equal to the Sun's, is taken as a Part of Fortune not computed
        // yet. It is then filled as Moon + Ascendant - Sun: Moon 100, Ascendant 30 and Sun 350
        // give -220, normalised to 140. Longitude and sign are set here, but not the equatorial
        // coordinates. The test does not look at cuerpos.
        if (pf.Longitud == 0 || pf.Longitud == sol) {
            pf.Longitud = CalcAstron::Normalizar360(planetas[ComunData::cLuna].Longitud +
                                                    casas[ComunData::cAscendente].Longitud - sol);
            pf.LongitudNormal = pf.Longitud;
            pf.Signo =
                static_cast<Byte>(ComunData::SignoDeLongitud(static_cast<double>(pf.Longitud)) + 1);
        }
    }
}

// Computes everything that depends on moment and place but not on the bodies. The order is fixed,
// as each step reads the previous result: delta T, terrestrial time, Julian day, obliquity,
// sidereal time, ARMC, cusps. The scalars go to salida, the cusps to the two given arrays. The
// returned ephemeris choice must be used for the bodies too, so that they share a source with the
// obliquity. An exception can leave salida partly written.
Efemerides::TMomento Interno::MomentoYCasas(const TEntrada& e, TCartaData& salida, InfoCasas& casas,
                                            InfoCasas& casasAR, Decodificacion modo, bool gemeloC) {
    // Delta T of the moment (zero unless the chart applies it).
    salida.DeltaT = DeltaTDeCarta(e.FechaHoraUT, e.AnioExplicito, e.ModoDeltaT, modo);

    // Variant C: the floor-decoded moment rebuilt in the calendar convention.
    double fechaUT = e.FechaHoraUT;
    // The hour addition below reads its date in the calendar convention, where the time of a
    // negative date is subtracted from the day. Floor decoding sees -1.25 as day -2 plus 0.75, so
    // it is rewritten as -2.75, the same day -2 at 18:00. Dates from day 0 on come out unchanged.
    // The sidereal time further down still decodes the original e.FechaHoraUT.
    if (gemeloC) {
        ExigirFinito(fechaUT);
        double dia = std::floor(fechaUT);
        double hora = fechaUT - dia;
        fechaUT = dia < 0 ? dia - hora : dia + hora;
    }
    // Terrestrial time.
    salida.FechaHoraTT = SumarHorasFecha(fechaUT, THoras(salida.DeltaT / 3600.0));

    // Julian day of terrestrial time.
    salida.DiaJuliano = static_cast<double>(
        DiaJulianoDecodificado(Decodificar(salida.FechaHoraTT, modo), e.AnioExplicito));
    ExigirFinito(salida.DiaJuliano);

    // One choice of ephemeris for the moment: obliquity, bodies and the
    // equation of time all come from it.
    const Efemerides::TMomento momento = Efemerides::Decidir(salida.DiaJuliano);
    salida.Oblicuidad = static_cast<double>(Efemerides::OblicuidadVerdadera(momento));
    ExigirFinito(salida.Oblicuidad);

    // Apparent sidereal time (from universal time) and the RAMC.
    Extended jdUT = DiaJulianoDecodificado(Decodificar(e.FechaHoraUT, modo), e.AnioExplicito);
    salida.TiempoSidereo =
        static_cast<double>(CalcAstron::TiempoSidereoGreenwich(true, jdUT, salida.Oblicuidad));
    ExigirFinito(salida.TiempoSidereo);
    // The longitude goes in as the record holds it, positive to the west.
    salida.ARMC = static_cast<double>(CalcAstron::ARMC(salida.TiempoSidereo, e.Longitud));
    ExigirFinito(salida.ARMC);

    // Topocentric cusps, ecliptic and right-ascension circles.
    CalcAstron::CalcularCasas(casas, casasAR, e.Latitud, salida.Oblicuidad, salida.ARMC);
    ExigirCuspidesFinitas(casas);
    ExigirCuspidesFinitas(casasAR);

    return momento;
}

namespace {

// What the placement step does: nothing, the house placement with the finishing step, or
// (for a whole chart) that followed by the Part of Fortune.
enum class Ubicacion { No, Si, ConParteFortuna };

// Common path of the whole-chart and positions-only routines. Of the input fields it writes only
// the delta T mode, latitude and longitude to salida; dates, zone and explicit year are left to
// the caller.
void Pipeline(const TEntrada& e, TCartaData& salida, Ubicacion ubicacion, Decodificacion modo,
              bool gemeloC) {
    // Arrays of the finished length; the input fields carried over.
    salida.Planetas.resize(N);
    salida.Casas.resize(N);
    salida.CasasAR.resize(N);
    // Bodies and cusps are worked out in local arrays and handed over at the very end, so a
    // calculation that throws leaves no half-computed bodies or cusps in salida, although some
    // scalar fields may already be new.
    InfoPlanetas planetas(N);
    InfoCasas casas(N), casasAR(N);
    salida.ModoDeltaT = e.ModoDeltaT;
    salida.Latitud = e.Latitud;
    salida.Longitud = e.Longitud;
    const Efemerides::TMomento momento = MomentoYCasas(e, salida, casas, casasAR, modo, gemeloC);

    // Bodies 1..11; the Sun before aberration is the chart's true Sun.
    const Extended solSinAberracion = Efemerides::CalcularPlanetas(
        momento, planetas, salida.FechaHoraTT, salida.DiaJuliano, salida.Oblicuidad);
    ExigirPlanetasFinitos(planetas);
    salida.LongitudSolVerdadero = static_cast<double>(solSinAberracion);

    // Equation of time and the Sun's mean longitude.
    Extended longitudMedia = 0;
    // Has to follow the bodies, since it needs the Sun's right ascension; longitudMedia is read
    // only after this call.
    salida.EcuacionTiempo = static_cast<double>(JPLEngine::EcuacionDeTiempo(
        longitudMedia, momento, salida.Oblicuidad, planetas[ComunData::cSol].AscensionRecta));
    ExigirFinito(salida.EcuacionTiempo);
    salida.LongitudSolMedio = static_cast<double>(longitudMedia);

    // Wheel rotation of both circles.
    salida.GiroRueda = static_cast<double>(AnguloRueda(casas));
    salida.GiroRuedaAR = static_cast<double>(AnguloRueda(casasAR));

    // House placement, finishing step, Part of Fortune.
    if (ubicacion == Ubicacion::Si) UbicarEnCasas(planetas, casas, casasAR, TLatitud(e.Latitud));
    // With Ubicacion::No the finishing step is skipped as well, so this path neither normalises
    // the cusps nor sets signs and rulers.
    if (ubicacion != Ubicacion::No) FinalizarCarta(planetas, casas, casasAR);
    if (ubicacion == Ubicacion::ConParteFortuna) {
        // The chart's Part of Fortune places all bodies again among the
        // finished cusps; a body's placement depends only on its own
        // longitude, right ascension and declination and on the cusps, so
        // the placement before the finishing step would be overwritten by
        // the same values and is left out.
        ParteFortunaEn(planetas, casas, casasAR, TLatitud(e.Latitud),
                       TOblicuidad(salida.Oblicuidad));
        // The first finishing step ran before the Part of Fortune had its final longitude and
        // before this placement, so the bodies are finished once more. The cusps have not changed
        // since and need no second pass.
        FinalizarCuerpos(planetas, casas);
    }

    // Into the output arrays (entry 0 stays empty).
    for (int i = 1; i < N; ++i) {
        salida.Planetas[i] = std::move(planetas[i]);
        salida.Casas[i] = casas[i];
        salida.CasasAR[i] = casasAR[i];
    }
}

// Casts a whole chart in the given decoding mode; CalcularCarta and CalcularCartaB differ only in
// that argument.
void CalcularCartaCon(const TCartaData& entrada, TCartaData& salida, Decodificacion modo) {
    ContarCarta();
    // Taken before anything is written, because entrada and salida may be the same record; from
    // here on the input is read through e alone.
    const TEntrada e(entrada);
    // A clean output with the input fields.
    salida.Planetas.assign(N, RecPlaneta{});
    salida.Casas.assign(N, TCuspide{});
    salida.CasasAR.assign(N, TCuspide{});
    salida.FechaLocal = e.FechaLocal;
    salida.HoraLocal = e.HoraLocal;
    salida.FechaHoraUT = e.FechaHoraUT;
    salida.Latitud = e.Latitud;
    salida.Longitud = e.Longitud;
    salida.Zona = e.Zona;
    salida.EsLMT = e.EsLMT;
    salida.AnioExplicito = e.AnioExplicito;
    salida.ModoDeltaT = e.ModoDeltaT;
    // The computed fields, then the two angles from the cusps.
    Pipeline(e, salida, Ubicacion::ConParteFortuna, modo, false);
    if (salida.Casas.size() >= N) {
        // Read from the finished cusps, so both angles agree exactly with cusps 1 and 10 as
        // stored, including their rounding to Single.
        salida.Ascendente = salida.Casas[ComunData::cAscendente].Longitud;
        salida.MedioCielo = salida.Casas[ComunData::cMedioCielo].Longitud;
    }
}

// Takes a zero-based sign. A sign may have two rulers; the second one and the count are dropped.
Byte PrimerRegente(int signo) {
    int primero = 0, segundo = 0, cuenta = 0;
    ComunData::RegentesDeSigno(signo, primero, segundo, cuenta);
    return static_cast<Byte>(primero);
}

// Stores the sign as 1..12 but looks up the ruler with the zero-based number. With acotar an
// out-of-range sign is pulled to the nearest end before the lookup, so 13 becomes 12 and sign and
// ruler stay consistent.
void FijarSignoYRegente(TCuspide& c, bool acotar) {
    int s = ComunData::SignoDeLongitud(c.Longitud) + 1;
    if (acotar) s = std::clamp(s, 1, 12);
    c.Signo = static_cast<Byte>(s);
    c.Regente = PrimerRegente(s - 1);
}

}  // namespace

// ---- Chart calculation ----------------------------------------------------

namespace {

// Relaxed: the sweeps cast charts on worker threads, and only the total counts.
std::atomic<std::uint64_t> cartasCalculadas{0};

}  // namespace

// CalcularPosiciones and its variants call Pipeline directly and are not counted.
void Interno::ContarCarta() { cartasCalculadas.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t CartasCalculadas() { return cartasCalculadas.load(std::memory_order_relaxed); }

void CalcularCarta(const TCartaData& entrada, TCartaData& salida) {
    CalcularCartaCon(entrada, salida, Decodificacion::Suelo);
}

void CalcularCartaB(const TCartaData& entrada, TCartaData& salida) {
    CalcularCartaCon(entrada, salida, Decodificacion::Calendario);
}

// Unlike CalcularCarta, this neither clears the output first, nor copies the dates and zone, nor
// sets Ascendente and MedioCielo. With sinUbicacion the bodies get no house placement.
void CalcularPosiciones(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion) {
    Pipeline(TEntrada(entrada), salida, sinUbicacion ? Ubicacion::No : Ubicacion::Si,
             Decodificacion::Suelo, false);
}

void CalcularPosicionesB(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion) {
    Pipeline(TEntrada(entrada), salida, sinUbicacion ? Ubicacion::No : Ubicacion::Si,
             Decodificacion::Calendario, false);
}

// Floor decoding with the moment rebuilt before delta T is added; it can differ from
// CalcularPosiciones only for dates before day 0.
void CalcularPosicionesC(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion) {
    Pipeline(TEntrada(entrada), salida, sinUbicacion ? Ubicacion::No : Ubicacion::Si,
             Decodificacion::Suelo, true);
}

// Every failure returns before the first field of entrada is assigned, which is what keeps the
// record at zero in that case. The places are loaded first because reading the person takes the
// list, and the person's LocID is looked up in it again later.
bool CalcularPersonaDelArchivo(Int32 idCarta, const std::string& rutaArchivo, TCartaData& entrada,
                               std::string& mensaje) {
    mensaje.clear();
    entrada = TCartaData{};
    TAgeLocationList lugares;
    AgeFile::CargarLugares(rutaArchivo, lugares);

    TPersona persona;
    if (!AgeFile::LeerPersona(rutaArchivo, idCarta, &lugares, persona)) {
        mensaje = "No se pudo leer la persona en el archivo de datos.";
        return false;
    }
    if (!AgeFile::PersonaTieneFechaHora(persona)) {
        mensaje = "La carta no tiene fecha/hora de nacimiento.";
        return false;
    }
    const double local = HistoricoTime::CombinarFechaHora(persona.Hora, persona.FechaNac);

    TAgeLocation lugar;
    if (!AgeFile::BuscarLugarPorId(&lugares, persona.LocID, lugar)) {
        mensaje = "Lugar geografico no encontrado (LocID=" + std::to_string(persona.LocID) + ").";
        return false;
    }

    int anio = 1;
    // With an explicit year the date is not decoded and anio stays 1, so the zone rule below
    // receives 1 as the year.
    if (persona.AnioAC == 0) {
        int m = 0, d = 0;
        DateTimeRtl::DecodeDate(persona.FechaNac, anio, m, d);
    }
    // The person's zone travels as whole hours and never-negative minutes;
    // for a zone between -1 and 0 the sign survives only in the place's zone.
    double zonaPersona = persona.TZHoras >= 0 ? persona.TZHoras + persona.TZMinutos / 60.0
                                              : persona.TZHoras - persona.TZMinutos / 60.0;
    // Minutes carry no sign: -3 h 30 min becomes -3 - 0.5 = -3.5, but half an hour west arrives as
    // 0 h 30 min, that is +0.5. A negative zone of the place then turns it into -0.5.
    if (persona.TZHoras == 0 && lugar.Zona < 0) zonaPersona = -zonaPersona;

    bool esLMT = false;
    const double zona = SucesosCalc::ZonaSegunModoHora(anio, persona.ModoHora, esLMT, zonaPersona,
                                                       lugar.Longitud, lugar.Zona);

    entrada.Latitud = lugar.Latitud;
    entrada.Longitud = lugar.Longitud;
    entrada.FechaLocal = persona.FechaNac;
    entrada.HoraLocal = persona.Hora;
    // Universal time is local time minus the zone: 12:00 at zone -3 adds 3 hours and gives 15:00.
    entrada.FechaHoraUT = SumarHorasFecha(local, THoras(-zona));
    entrada.Zona = zona;
    entrada.EsLMT = esLMT ? 1 : 0;
    entrada.ModoDeltaT = 1.0;
    entrada.AnioExplicito = persona.AnioAC;

    // The engine's date check only opens the covering file's reader; a reader
    // that cannot be opened is reported by the calculation that follows.
    try {
        // The text is not passed on to mensaje, so this check does not change the result of the
        // function.
        std::string error;
        JPLEngine::ValidarDiaJuliano(error, DiaJulianoTTPorFecha(entrada));
    } catch (const std::exception&) {
        // Nothing lost: see above.
    }
    return true;
}

// Casts the target moment, read as universal time, with the delta T mode of the birth chart. A
// mode of 0 counts as unset and becomes 1.0, so the correction is applied here even though
// DeltaTDeCarta would treat 0 as off.
void CalcularCartaDelMomento(TCalculoCarta& calculo, TLatitud latitud, TLongitudEste longitudEste) {
    double modo = calculo.Radix.ModoDeltaT;
    if (modo == 0) modo = 1.0;
    CalcularCarta(EntradaDeMomento(calculo.FechaObjetivo, latitud, longitudEste, modo),
                  calculo.Transito);
}

double AhoraUTC() { return DateTimeRtl::NowUTC(); }

// Builds destino from the scalar fields of plantilla and the given arrays, then finishes it. With
// fewer than 13 bodies it returns silently and destino keeps its old contents.
void ArmarCartaDesdeArrays(const InfoPlanetas& planetas, const InfoCasas& casas,
                           const InfoCasas& casasAR, TCartaData& destino,
                           const TCartaData& plantilla) {
    if (planetas.size() < N) return;
    // New arrays first: the given arrays may belong to destino or plantilla.
    InfoPlanetas p = Nuevo13Con(planetas);
    InfoCasas c = Nuevo13Con(casas);
    InfoCasas a = Nuevo13Con(casasAR);
    // The whole-record copy also brings plantilla's arrays, so it must come before the three moves
    // below, or it would overwrite them.
    if (&destino != &plantilla) destino = plantilla;
    destino.Planetas = std::move(p);
    destino.Casas = std::move(c);
    destino.CasasAR = std::move(a);
    FinalizarCarta(destino.Planetas, destino.Casas, destino.CasasAR);
}

// Copies the scalar results of the pipeline, with the delta T mode that belongs to them. Arrays,
// place, local date and the two angle fields stay as they are in destino.
void CopiarCamposCalculados(const TCartaData& origen, TCartaData& destino) {
    destino.FechaHoraTT = origen.FechaHoraTT;
    destino.DiaJuliano = origen.DiaJuliano;
    destino.DeltaT = origen.DeltaT;
    destino.TiempoSidereo = origen.TiempoSidereo;
    destino.ARMC = origen.ARMC;
    destino.Oblicuidad = origen.Oblicuidad;
    destino.LongitudSolVerdadero = origen.LongitudSolVerdadero;
    destino.LongitudSolMedio = origen.LongitudSolMedio;
    destino.EcuacionTiempo = origen.EcuacionTiempo;
    destino.GiroRueda = origen.GiroRueda;
    destino.GiroRuedaAR = origen.GiroRuedaAR;
    destino.ModoDeltaT = origen.ModoDeltaT;
}

// Adds delta T to the Julian day itself, so the sum is not rounded to milliseconds again: 69 s add
// 69 / 86400 = 0.0007986 days.
double DiaJulianoTT(const TCartaData& carta) {
    const double dt = DeltaTDeCarta(carta.FechaHoraUT, carta.AnioExplicito, carta.ModoDeltaT,
                                    Decodificacion::Suelo);
    const Extended jdUT = DiaJulianoDecodificado(
        Decodificar(carta.FechaHoraUT, Decodificacion::Suelo), carta.AnioExplicito);
    return static_cast<double>(jdUT + dt / 86400.0L);
}

// Adds delta T to the date-time and decodes the sum, the same route MomentoYCasas takes with floor
// decoding. The result can therefore differ from DiaJulianoTT by the millisecond rounding.
double DiaJulianoTTPorFecha(const TCartaData& carta) {
    const double dt = DeltaTDeCarta(carta.FechaHoraUT, carta.AnioExplicito, carta.ModoDeltaT,
                                    Decodificacion::Suelo);
    const double tt = SumarHorasFecha(carta.FechaHoraUT, THoras(dt / 3600.0));
    return static_cast<double>(
        DiaJulianoDecodificado(Decodificar(tt, Decodificacion::Suelo), carta.AnioExplicito));
}

// The time of day travels inside the day number: 15.5 is noon of the 15th.
Extended DiaJulianoDeFecha(Int32 anio, int mes, Extended diaConFraccion) {
    return CalcAstron::DiaJulianoDeCalendario<Extended>(anio, mes, diaConFraccion, 0, true);
}

void UbicarEnCasas(InfoPlanetas& planetas, const InfoCasas& casas, const InfoCasas& casasAR,
                   TLatitud latitud, std::uint16_t cuerpos) {
    // The placement itself masks every exception and restores the caller's
    // floating-point environment on every exit.
    CalcAstron::UbicarPlanetasEnCasas(planetas, casas, casasAR, latitud.v, cuerpos);
}

// The rotation that brings the Ascendant to 180 degrees: an Ascendant of 100 gives 540 - 100 =
// 440, normalised to 80, and 100 + 80 = 180. Starting from 540 instead of 180 keeps the difference
// positive for any Ascendant up to 360. An array without cusp 1 gives 0.
Extended AnguloRueda(const InfoCasas& casas) {
    if (casas.size() < 2) return 0;
    const Single giro = static_cast<Single>(540.0L - casas[ComunData::cAscendente].Longitud);
    return ComunData::NormalizarGrados(giro);
}

// The longitude is normalised and rounded to Single first, so that sign and ruler are derived from
// the value actually stored.
void Interno::FinalizarCuspides(InfoCasas& casas) {
    for (int h = 1; h < N && h < static_cast<int>(casas.size()); ++h) {
        TCuspide& c = casas[h];
        c.Longitud = static_cast<Single>(CalcAstron::Normalizar360(c.Longitud));
        FijarSignoYRegente(c, false);
    }
}

// The two circles are finished together or not at all, while the bodies are finished in either
// case. Cusps come first because the fallback for the Part of Fortune reads the Ascendant.
void FinalizarCarta(InfoPlanetas& planetas, InfoCasas& casas, InfoCasas& casasAR) {
    if (casas.size() >= N && casasAR.size() >= N) {
        FinalizarCuspides(casas);
        FinalizarCuspides(casasAR);
    }
    FinalizarCuerpos(planetas, casas);
}

// Leaves the longitudes untouched, so they may lie outside one turn; that is why the sign is
// clamped here.
void FijarSignosCuspides(InfoCasas& casas) {
    for (int h = 1; h < N && h < static_cast<int>(casas.size()); ++h)
        FijarSignoYRegente(casas[h], true);
}

double SumarHorasFecha(double fecha, THoras horas) {
    // The called routine takes the hours first and the date second.
    return HistoricoTime::SumarHoras(horas.v, fecha);
}

// ---- Part of Fortune ------------------------------------------------------

void Interno::ParteFortunaEn(InfoPlanetas& p, const InfoCasas& casas, const InfoCasas& casasAR,
                             TLatitud latitud, TOblicuidad oblicuidad, std::uint16_t cuerpos) {
    // The formula needs the Ascendant alone, so two cusp entries are enough to go on; the
    // placement at the end has its own, stricter size test.
    if (p.size() < N || casas.size() < 2) return;
    RecPlaneta& pf = p[ComunData::cParteFortuna];
    // Ascendant + Moon - Sun, brought into one turn: 10 + 50 - 200 = -140 becomes 220. This
    // overwrites whatever longitude the point had.
    pf.Longitud =
        ComunData::NormalizarGrados(static_cast<Extended>(casas[ComunData::cAscendente].Longitud) +
                                    p[ComunData::cLuna].Longitud - p[ComunData::cSol].Longitud);
    pf.Latitud = 1e-12L;
    // The placement works with right ascension and declination, so these must be derived from the
    // new longitude before it runs.
    CalcAstron::EclipticaAEcuatorial(pf.AscensionRecta, pf.Declinacion, pf.Longitud, pf.Latitud,
                                     oblicuidad.v);
    // The placement reads all twelve cusps of both circles.
    if (casas.size() >= N && casasAR.size() >= N) UbicarEnCasas(p, casas, casasAR, latitud, cuerpos);
}

// Recomputes the point inside an existing chart and places all bodies again. Unlike in Pipeline,
// no finishing step follows here.
void CalcularParteFortuna(TCartaData& carta, TLatitud latitud, TOblicuidad oblicuidad) {
    ParteFortunaEn(carta.Planetas, carta.Casas, carta.CasasAR, latitud, oblicuidad);
}

}  // namespace CalcAstrol
