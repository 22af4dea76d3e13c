/*
 * Finds when the Sun comes back to its natal longitude in a given year and casts the chart of that
 * moment. Birth data from a record, a chart or a person are brought to one UT moment on a
 * continuous day count. Candidates near the birthday come from daily interpolation and an hourly
 * scan, each shifted by an equation-of-time correction, and the one nearest the natal Sun wins.
 * Unless ModoPolich is set, it is then refined against the geometric Sun. Houses are built from an
 * ARMC worked out here. Natal and cast longitudes are west positive, the return place east
 * positive, so signs flip between them.
 */
#include "RevSolarGeo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "Biseccion.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "ComunData.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"
#include "NumText.h"

namespace RevSolarGeo {

namespace {

using CalcAstron::Normalizar360;
using DateTimeRtl::Frac;
using DateTimeRtl::Trunc;

const std::array<const char*, 12> kSignos = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                             "Lib", "Esc", "Sag", "Cap", "Acu", "Pis"};
// Days around the birthday, nearest first; the position in this order is also the progress step
// reported.
const std::array<int, 5> kDesplazamientos = {0, -1, 1, -2, 2};

// Days on each side of the birthday's midnight: 4.5 days in all, or 108 steps of one hour.
constexpr double kMedioVentana = 2.25;
constexpr double kPaso = 1.0 / 24.0;
// In degrees; at the solar motion below it is about 0.007 s of time.
constexpr Extended kTolRefinado = 7.71604938271605e-08L;
// Degrees per day, used as a fixed slope to turn a longitude error into a shift in time.
constexpr Extended kMovimientoSolar = 0.98565L;
constexpr double kOnceHoras = 0.4583333;
constexpr double kMediaHora = 0.0208333;

double Limite1800() { return DateTimeRtl::EncodeDate(1800, 1, 1); }
bool Posterior1800(double x) { return x > Limite1800(); }

// Takes longitude west positive, so callers holding an east-positive value must negate it. Each
// call computes a whole chart, which makes the number of calls the cost of a search.
TCartaData Lanzar(double ut, double lat, double lonOeste) {
    TCartaData e;
    e.FechaHoraUT = ut;
    e.Latitud = lat;
    e.Longitud = lonOeste;
    e.ModoDeltaT = 1.0;
    TCartaData s;
    CalcAstrol::CalcularCarta(e, s);
    return s;
}

// Index 1 of Planetas is read as the Sun. A chart with fewer than two bodies gives 0, which cannot
// be told from a Sun at 0 degrees.
Extended SolAparente(const TCartaData& c) {
    return c.Planetas.size() < 2 ? 0 : Normalizar360(c.Planetas[1].Longitud);
}
Extended SolGeometrico(const TCartaData& c) { return Normalizar360(c.LongitudSolVerdadero); }

// Differences of the natal Sun against the Sun at a moment, at one place.
struct TBuscador {
    // Search target of both Fa and Fg: the recorded natal Sun if there is one, else that of the
    // recast natal chart.
    Extended S;
    Extended Oblicuidad;
    // With Oblicuidad, used only for the natal right ascension in Corregido; the search itself
    // aims at S.
    Extended G;
    double Lat;
    double LonOeste;
    // Held by reference, so the caller's callback must outlive the searcher. It may be empty.
    const TProgresoRetorno& Progreso;

    void Informar(Integer paso, Extended d) const {
        if (Progreso) Progreso(paso, d);
    }
    // Positive while the Sun has yet to reach S, negative once past it: S = 10 with the Sun at 9
    // gives +1. It also changes sign at the opposite point, through the ±180 wrap.
    Extended Fa(double t) const {
        return DiferenciaAngular(S, SolAparente(Lanzar(t, Lat, LonOeste)));
    }
    Extended Fg(double t) const {
        return DiferenciaAngular(S, SolGeometrico(Lanzar(t, Lat, LonOeste)));
    }

    // The caller must pass a bracket whose ends differ in sign: f(a) is measured here for its
    // sign, but f(b) is not checked. Reported steps start at 13, and the measurement at a is not
    // reported.
    template <class F>
    double Bisecar(double a, double b, F f, bool informar) const {
        Integer n = 1;
        auto medir = [&](double m) {
            const Extended fm = f(m);
            if (informar) Informar(n + 12, fm);
            ++n;
            return fm;
        };
        return Biseccion::RaizPorSigno(a, b, f(a), medir, Biseccion::HastaSegundos(0.001));
    }

    // Interpolates the crossing linearly between the midnights that open and close the day. A
    // return of 0 means no crossing was found, so callers test the result against their window.
    double CruceDiario(double dia) const {
        double d0 = Trunc(dia);
        if (d0 <= 0) d0 = 0;
        const double d1 = d0 + 1;
        const Extended L0 = SolAparente(Lanzar(d0, Lat, LonOeste));
        Extended L1 = SolAparente(Lanzar(d1, Lat, LonOeste));
        Extended T = Normalizar360(S);
        // Undo the wrap at 0 degrees so the day's motion stays positive. With L0 = 359.6, L1 = 0.6
        // and S = 0.1, L1 becomes 360.6 and T 360.1, so q = 0.5 and the crossing is at noon.
        if (L1 < L0) L1 += 360;
        if (T < L0 && L0 > 300) T += 360;
        if (std::fabs(L1 - L0) > 1e-12L) {
            const Extended q = (T - L0) / (L1 - L0);
            if (q >= 0 && q <= 1) return static_cast<double>(d0 + q);
        } else {
            const Extended n0 = Normalizar360(L0);
            const Extended tn = Normalizar360(S);
            Extended D = (tn - n0) * 3600;
            if (n0 > tn && n0 > 300) D += 1296000;
            Extended M = (L1 - L0) * 3600;
            if (M < 0) M += 1296000;
            if (D > 0 && M > 1e-12L && D <= M + 1e-9L && 86400 * D / M >= 1e-6L)
                return static_cast<double>(d0 + D / M);
        }
        // Reached when interpolation gave no moment; a sign change over the day is bisected
        // instead, without progress reports.
        if (Fa(d0) * Fa(d1) <= 0) {
            const double r = Bisecar(
                d0, d1, [this](double t) { return Fa(t); }, false);
            if (r >= d0 && r <= d1) return r;
        }
        return 0;
    }

    // Degrees to hours folded into 0..12, so that angles 180 degrees apart agree: 200 and 20
    // degrees both give 1.333 h.
    static Extended HorasPlegadas(Extended x) {
        Extended h = Normalizar360(x) / 15;
        if (h >= 12) h -= 12;
        return h;
    }

    // The crossing moved by the equation of time between the natal Sun's
    // right ascension and the mean Sun.
    double Corregido(double t) const {
        // Day zero and earlier, or a chart without a Sun, come back uncorrected.
        if (Trunc(t) <= 0) return t;
        const TCartaData c = Lanzar(t, Lat, LonOeste);
        if (c.Planetas.size() < 2) return t;
        // DeltaT is in seconds, hence the division; the second chart lies that much earlier than t
        // and supplies the mean Sun.
        const TCartaData cu = Lanzar(t - c.DeltaT / 86400.0, Lat, LonOeste);
        if (cu.Planetas.size() < 2) return t;
        const Extended rad = 3.14159265358979323846264338327950288L / 180;
        // Right ascension of a point on the ecliptic at longitude G; atan2 keeps the quadrant that
        // a plain arctangent would lose.
        const Extended alfa =
            std::atan2(std::sin(G * rad) * std::cos(Oblicuidad * rad), std::cos(G * rad)) / rad;
        Extended m = cu.LongitudSolMedio;
        // A zero in either field is taken as not filled in, and the mean longitude is then
        // computed directly from the Julian day.
        if ((cu.EcuacionTiempo == 0 || cu.LongitudSolMedio == 0) && cu.DiaJuliano > 1) {
            Extended lm = 0;
            JPLEngine::EcuacionDeTiempo(lm, cu.DiaJuliano, cu.Oblicuidad,
                                        cu.Planetas[1].AscensionRecta);
            m = lm;
        }
        Extended e = (HorasPlegadas(alfa) - HorasPlegadas(m)) * 3600;
        if (e > 43200)
            e -= 86400;
        else if (e < -43200)
            e += 86400;
        e -= 2.3L;
        // The size of the shift is e seconds, and this comparison picks its direction. If e is
        // 141.7, t moves by 0.00164 days, earlier when the Sun's longitude is the greater number.
        if (SolAparente(cu) > Normalizar360(m)) return static_cast<double>(t - e / 86400);
        return static_cast<double>(t + e / 86400);
    }
};

// Replaces the chart's houses with those of the given ARMC. The order matters: cusps come first,
// since the wheel angles, the bodies' houses and the Part of Fortune are all worked out from them.
void PonerCasas(TCartaData& c, Extended armc, double latitud, double longitudEste, double momento,
                InfoCasas& cuspides, InfoCasas& circulo) {
    InfoCasas casas(13), casasAR(13);
    CalcAstron::CalcularCasas(casas, casasAR, latitud, c.Oblicuidad, armc);
    CalcAstrol::FijarSignosCuspides(casas);
    CalcAstrol::FijarSignosCuspides(casasAR);
    c.Casas = casas;
    c.CasasAR = casasAR;
    c.GiroRueda = static_cast<double>(CalcAstrol::AnguloRueda(c.Casas));
    c.GiroRuedaAR = static_cast<double>(CalcAstrol::AnguloRueda(c.CasasAR));
    c.ARMC = static_cast<double>(armc);
    // The search's continuous count ends here: the chart stores the calendar form, and its
    // longitude is now east positive, unlike the one given to Lanzar.
    c.FechaHoraUT = ACalendario(momento);
    c.Latitud = latitud;
    c.Longitud = longitudEste;
    CalcAstrol::UbicarEnCasas(c.Planetas, c.Casas, c.CasasAR, CalcAstrol::TLatitud(latitud));
    CalcAstrol::CalcularParteFortuna(c, CalcAstrol::TLatitud(latitud),
                                     CalcAstrol::TOblicuidad(c.Oblicuidad));
    CalcAstrol::FinalizarCarta(c.Planetas, c.Casas, c.CasasAR);
    // Copied after the last step, so the caller's arrays match the finished chart.
    cuspides = c.Casas;
    circulo = c.CasasAR;
}

double DeltaTDe(const TCartaData& c) { return c.ModoDeltaT == 1.0 ? c.DeltaT : 0; }

void TresPartes(Extended v, int& d, int& m, int& s) {
    const ComunData::TGMS g = ComunData::CortarGMS(v);
    d = static_cast<int>(g.Grados);
    m = g.Minutos;
    s = g.Segundos;
}

// Text beyond 127 characters is cut. Arguments pass through C varargs, so they must be plain
// numbers or char pointers that match the format.
std::string Fmt(const char* f, auto... a) {
    char b[128];
    std::snprintf(b, sizeof b, f, a...);
    return b;
}

// Decimals as the user writes them; the texts hold no other point.
std::string Pantalla(std::string s) {
    std::replace(s.begin(), s.end(), '.', NumText::ScreenDecimalSeparator());
    return s;
}

std::string FormaSigno(Extended x) {
    const Extended v = Normalizar360(x);
    // The clamp keeps the index inside kSignos. For 95.5 the sign is 3 and the rest 5.5, shown as
    // 05° 30' 00" Can.
    const int signo = std::clamp(static_cast<int>(std::trunc(v / 30)), 0, 11);
    int d, m, s;
    TresPartes(v - 30 * signo, d, m, s);
    if (d == 30) d = 0;
    return Fmt("%.2d\xC2\xB0 %.2d' %.2d\" %s", d, m, s, kSignos[signo]);
}

std::string FormaCuatroDecimales(Extended x) {
    const Extended v = Normalizar360(x);
    ComunData::TGMS g = ComunData::DescomponerGMS(v, ComunData::TPrecisionGMS::Diezmilesimas);
    // A value just under 360 may come back as 360 whole degrees, which is written as 0.
    if (g.Grados >= 360) g.Grados -= 360;
    return Pantalla(Fmt("%.2d\xC2\xB0 %.2d' %.2d.%.4d\"", static_cast<int>(g.Grados), g.Minutos,
                        g.Segundos, g.Fraccion));
}

}  // namespace

double AContinuo(double calendario) {
    // Before day zero the stored fraction is a time of day counted forward: -1.25 is 06:00 on day
    // -1, which becomes -0.75.
    if (calendario >= 0) return calendario;
    return Trunc(calendario) + std::fabs(Frac(calendario));
}

// Folds only once, so both angles should already lie in 0..360. For example, 1 - 359 = -358
// becomes 2.
Extended DiferenciaAngular(Extended A, Extended B) {
    Extended d = A - B;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

// The sign comes from Horas alone and the minutes extend it: -3 and 30 give -3.5. Minutes above 59
// count as 0, and hours are held to -14..15.
double ZonaHorariaEnHoras(Integer Horas, Integer Minutos) {
    int minutos = std::abs(Minutos);
    if (minutos > 59) minutos = 0;
    const int horas = std::clamp(Horas, -14, 15);
    return horas >= 0 ? horas + minutos / 60.0 : horas - minutos / 60.0;
}

// UT is preferred; TT is the fallback, less DeltaT only when the chart was cast with it. 0 means
// neither is later than 1800-01-01.
double MomentoUTDeCarta(const TCartaData& Carta) {
    if (Posterior1800(Carta.FechaHoraUT)) return Carta.FechaHoraUT;
    if (Posterior1800(Carta.FechaHoraTT))
        return Carta.ModoDeltaT == 1.0 ? Carta.FechaHoraTT - Carta.DeltaT / 86400.0
                                       : Carta.FechaHoraTT;
    return 0;
}

double ResolverMomentoNatal(const TDatosNatalesRetorno& Datos, const TCartaData& Carta) {
    const double c0 = MomentoUTDeCarta(Carta);
    if (!Posterior1800(c0)) return 0;
    // With a zone of practically zero the chart's own moment stands.
    if (Datos.UsarHoraLocal && Posterior1800(Datos.MomentoLocal) &&
        std::fabs(Datos.ZonaHoras) >= 1e-9) {
        // In the chart's own date-time form, as the calculator takes a local
        // moment back to UT (before 1899-12-30 the time of day counts forward
        // from the day toward zero); the distances on the continuous count.
        const double c1 = CalcAstrol::SumarHorasFecha(Datos.MomentoLocal,
                                                      CalcAstrol::THoras(-Datos.ZonaHoras));
        // In days: 0.125 (3 h) takes c1, and so does 0.5. 0.47 (about 11 h 17 min) falls between
        // the two tests and keeps c0, as does -0.5, because only a later local moment counts as
        // the slip.
        const double d = AContinuo(c1) - AContinuo(c0);
        // The local moment wins unless it is far from the chart's; 12 h
        // later is a morning/evening slip of the stored time.
        if (std::fabs(d) <= kOnceHoras || std::fabs(d - 0.5) < kMediaHora) return c1;
    }
    return c0;
}

// Resets the whole record, local-time fields included, so those must be set after this call.
void DatosNatalesDeCarta(const TCartaData& Carta, TDatosNatalesRetorno& Datos) {
    Datos = TDatosNatalesRetorno{};
    Datos.TieneLugar = true;
    Datos.Latitud = Carta.Latitud;
    Datos.Longitud = Carta.Longitud;
    Datos.MomentoUT = MomentoUTDeCarta(Carta);
    Datos.Valido = Posterior1800(Datos.MomentoUT);
    if (Carta.Planetas.size() >= 2) {
        Datos.SolNatal = Normalizar360(Carta.Planetas[1].Longitud);
        Datos.TieneSolNatal = true;
    }
}

void PrepararDatosNatales(const TCartaData& Carta, Boolean UsarHoraLocal,
                          TDatosNatalesRetorno& Datos, double MomentoLocal, double Zona) {
    DatosNatalesDeCarta(Carta, Datos);
    Datos.UsarHoraLocal = UsarHoraLocal;
    Datos.MomentoLocal = MomentoLocal;
    Datos.ZonaHoras = Zona;
    // Must follow the three assignments above, which ResolverMomentoNatal reads; validity is then
    // judged again on the moment it chose.
    Datos.MomentoUT = ResolverMomentoNatal(Datos, Carta);
    Datos.Valido = Posterior1800(Datos.MomentoUT);
}

void DatosNatalesDeRadix(const TCartaData& Radix, TDatosNatalesRetorno& Datos) {
    PrepararDatosNatales(Radix, true, Datos,
                         HistoricoTime::CombinarFechaHora(Radix.HoraLocal, Radix.FechaLocal),
                         Radix.Zona);
}

Extended LongitudSolNatal(const TDatosNatalesRetorno& Datos, Boolean UsarSolAparente,
                          double Momento) {
    if (!Posterior1800(Momento)) return 0;
    const TCartaData c =
        Datos.TieneLugar ? Lanzar(Momento, Datos.Latitud, Datos.Longitud) : Lanzar(Momento, 0, 0);
    // The recorded natal Sun is an apparent one, so it is never used for the geometric request.
    if (!UsarSolAparente) return SolGeometrico(c);
    return Datos.TieneSolNatal ? Normalizar360(Datos.SolNatal) : SolAparente(c);
}

Extended LongitudSolEnLugar(Boolean Aparente, Extended Latitud, Extended Longitud, double Momento) {
    if (!Posterior1800(Momento)) return 0;
    const TCartaData c =
        Lanzar(Momento, static_cast<double>(Latitud), static_cast<double>(-Longitud));
    return Aparente ? SolAparente(c) : SolGeometrico(c);
}

// Takes the sidereal time at 0 h, adds the elapsed UT at the sidereal rate, and applies the
// longitude to get degrees.
Extended CalcularARMCRetorno(Boolean ModoPolich, double Momento, Extended SolNatal,
                             Extended Oblicuidad, Extended Longitud, Extended DeltaT) {
    const Extended U = Frac(Momento) * 24;
    Extended S0;
    if (ModoPolich) {
        S0 = Trunc(Momento) <= 0 ? 0 : Lanzar(Trunc(Momento), 0, 0).TiempoSidereo;
    } else {
        const Extended rad = 3.14159265358979323846264338327950288L / 180;
        const Extended alfa =
            Normalizar360(std::atan2(std::sin(SolNatal * rad) * std::cos(Oblicuidad * rad),
                                     std::cos(SolNatal * rad)) /
                          rad);
        // At 0 h the mean Sun is about 12 h from the meridian, so sidereal time is the Sun's right
        // ascension less 12 h. A natal Sun at 90 degrees gives 6 - 12 = -6, hence 18 h; at 12 h UT
        // and longitude 0, without DeltaT, the ARMC is about 90.49 degrees.
        S0 = alfa / 15 - 12;
        if (S0 < 0)
            S0 += 24;
        else if (S0 >= 24)
            S0 -= 24;
        S0 += DeltaT / 3600;
    }
    const Extended L = -Longitud / 15;
    Extended G = S0 + U + U * 0.0027379093L;
    // Keeps the local time within one turn. At 75 degrees west L is 5; with G = 3, 27 - 5 = 22 h,
    // or 330 degrees.
    if (L > G) G += 24;
    if (G - L >= 24) G -= 24;
    return Normalizar360((G - L) * 15);
}

double MomentoNacimiento(const TPersona& Persona, const TDatosNatalesRetorno& Datos) {
    // The record keeps the chart's own form, counted toward zero before 1900.
    if (Datos.Valido) return AContinuo(Datos.MomentoUT);
    if (Datos.UsarHoraLocal && Posterior1800(Datos.MomentoLocal))
        return AContinuo(Datos.MomentoLocal) - Datos.ZonaHoras / 24;
    double z = Persona.TZHoras + std::abs(Persona.TZMinutos) / 60.0;
    // The sign of the hours must cover the minutes too: -3 h and 30 min is -3.5, which puts UT 3.5
    // h after local time.
    if (Persona.TZHoras < 0) z = -(std::abs(Persona.TZHoras) + std::abs(Persona.TZMinutos) / 60.0);
    return AContinuo(AgeFile::FechaHoraPersona(Persona)) - z / 24;
}

double ACalendario(double Continuo) {
    return Continuo >= 0 ? Continuo : HistoricoTime::NormalizarFechaHora(Continuo);
}

void CalcularRevolucionSolar(const TPersona& Persona, Integer Anio, double& Momento,
                             InfoCasas& Cuspides, InfoCasas& CirculoAR,
                             const TDatosNatalesRetorno& Datos, double Latitud, double Longitud,
                             const TProgresoRetorno& Progreso, Boolean ModoPolich,
                             TCartaData& Carta) {
    Momento = 0;
    Cuspides.clear();
    CirculoAR.clear();
    if (Anio <= 0 || !AgeFile::PersonaTieneFechaHora(Persona)) return;
    // A coordinate of exactly -999 is replaced by 0 before any chart is cast.
    if (Latitud == -999) Latitud = 0;
    if (Longitud == -999) Longitud = 0;

    const double B = MomentoNacimiento(Persona, Datos);

    const TCartaData natal =
        Datos.TieneLugar ? Lanzar(B, Datos.Latitud, Datos.Longitud) : Lanzar(B, 0, 0);
    Extended S = SolAparente(natal);
    // Only the longitude is replaced; obliquity and geometric Sun still come from the recast natal
    // chart.
    if (Datos.TieneSolNatal) S = Normalizar360(Datos.SolNatal);
    TBuscador bus{S, natal.Oblicuidad, SolGeometrico(natal), Latitud, -Longitud, Progreso};

    int anioN = 0, mes = 0, dia = 0;
    if (!DateTimeRtl::DecodeDate(Persona.FechaNac, anioN, mes, dia)) return;
    // A 29 February birthday falls on 28 February in other years.
    if (mes == 2 && dia == 29 && !DateTimeRtl::IsLeapYear(Anio)) dia = 28;
    double D0 = 0;
    if (!DateTimeRtl::TryEncodeDate(Anio, mes, dia, D0)) return;
    const double D1 = D0 + 1;
    const double Wlo = D0 - kMedioVentana;
    const double Whi = D0 + kMedioVentana;
    // floor, unlike truncation, gives a fraction in 0..1 for births before day zero too: -0.75
    // gives 0.25.
    const double fracB = B - std::floor(B);
    // The birthday at the natal UT time of day, used to break ties between candidates.
    const double Tg = D0 + fracB;

    double mejor = 0;
    bool hayMejor = false;
    Extended errMejor = 999;
    // Keeps the candidate with the smallest error in longitude. Errors within 1e-8 degrees count
    // as equal, and the moment nearer Tg then wins.
    auto ofrecer = [&](double t2) {
        if (Trunc(t2) <= 0) return;
        const Extended err = std::fabs(bus.Fa(t2));
        const bool valido = hayMejor && HistoricoTime::FechaValida(mejor);
        if (!valido || err < errMejor - 1e-8L ||
            (std::fabs(err - errMejor) <= 1e-8L && std::fabs(t2 - Tg) < std::fabs(mejor - Tg))) {
            mejor = t2;
            errMejor = err;
            hayMejor = true;
        }
    };

    bus.Informar(0, bus.Fa(Tg));
    for (int k = 0; k < 5; ++k) {
        const double d = D0 + kDesplazamientos[k];
        if (Trunc(d) <= 0) continue;
        const double t = bus.CruceDiario(d);
        // Compares whole days, so a crossing earlier on the window's first day still counts, while
        // a 0 for no crossing is normally rejected.
        if (Trunc(t) >= Trunc(Wlo) && Trunc(t) <= Trunc(Whi) && Frac(t) >= 0 && Frac(t) < 1) {
            const double t2 = bus.Corregido(t);
            ofrecer(t2);
            bus.Informar(k + 1, bus.Fa(t2));
        }
    }

    // Rounds a partial step up without adding one to an exact count: 108 + 0.999999 still
    // truncates to 108.
    int N = static_cast<int>(Trunc((Whi - Wlo) / kPaso + 0.999999));
    if (N < 1) N = 1;
    double tPrev = Wlo;
    Extended fPrev = bus.Fa(Wlo);
    bus.Informar(0, fPrev);
    for (int i = 1; i <= N; ++i) {
        const double t = std::min(Wlo + i * kPaso, Whi);
        const Extended f = bus.Fa(t);
        if (i % 4 == 0) bus.Informar(i, f);
        // A sign change across the ±180 wrap is not a crossing.
        if (fPrev * f <= 0 && std::fabs(fPrev - f) < 180) {
            const double raiz = bus.Bisecar(
                tPrev, t, [&](double x) { return bus.Fa(x); }, true);
            if (Trunc(raiz) >= Trunc(Wlo) && Trunc(raiz) <= Trunc(Whi + 1)) {
                const double t2 = bus.Corregido(raiz);
                ofrecer(t2);
                bus.Informar(i + 12, bus.Fa(t2));
            }
        }
        tPrev = t;
        fPrev = f;
    }

    double R;
    if (hayMejor && HistoricoTime::FechaValida(mejor)) {
        R = mejor;
    } else {
        // No candidate was accepted, as happens for return years before day zero, because ofrecer
        // refuses them. The start is then the next day's crossing, or the birthday at the natal
        // time of day.
        double t = bus.CruceDiario(D1);
        if (Trunc(t) < Trunc(Wlo) || Trunc(t) > Trunc(Whi)) t = D0 + fracB;
        R = bus.Corregido(t);
        bus.Informar(10, bus.Fa(R));
    }
    bus.Informar(12, bus.Fa(R));

    if (!ModoPolich) {
        for (int i = 1; i <= 12; ++i) {
            const Extended d = bus.Fg(R);
            bus.Informar(i + 12, d);
            if (std::fabs(d) <= kTolRefinado) break;
            // A positive difference means the Sun has not arrived, so R moves later: 0.01 degrees
            // is about 14.6 minutes.
            R = static_cast<double>(R + d / kMovimientoSolar);
        }
        double h = 1.0 / 86400;
        // Bisection needs a sign change, so the bracket widens from one second to five on each
        // side. If there is still none, the iterated R stands.
        if (bus.Fg(R - h) * bus.Fg(R + h) > 0) h = 5.0 / 86400;
        if (bus.Fg(R - h) * bus.Fg(R + h) <= 0)
            R = bus.Bisecar(
                R - h, R + h, [&](double x) { return bus.Fg(x); }, true);
    }

    TCartaData C = Lanzar(R, Latitud, -Longitud);
    const Extended armc =
        CalcularARMCRetorno(ModoPolich, R, S, natal.Oblicuidad, Longitud, DeltaTDe(C));
    PonerCasas(C, armc, Latitud, Longitud, R, Cuspides, CirculoAR);
    // R is on the continuous count while callers get the calendar form. Carta is written last, so
    // the early returns leave it untouched.
    Momento = ACalendario(R);
    Carta = C;
}

// Longitud comes before Latitud here, the reverse of CalcularRevolucionSolar, and is east
// positive.
void ReubicarCartaRS(Boolean ModoPolich, TCartaData& Carta, InfoCasas& Cuspides,
                     InfoCasas& CirculoAR, double Longitud, double Latitud, double Momento,
                     double NacimientoUT) {
    Cuspides.clear();
    CirculoAR.clear();
    InfoPlanetas cuerpos;
    // Saved before Carta is overwritten. With fewer than 13 entries the newly computed bodies are
    // used instead.
    if (Carta.Planetas.size() >= 13) cuerpos = Carta.Planetas;
    const TCartaData natal = Lanzar(NacimientoUT, 0, 0);
    TCartaData e;
    e.FechaHoraUT = Momento;
    e.Latitud = Latitud;
    e.Longitud = -Longitud;
    e.ModoDeltaT = 1.0;
    TCartaData R;
    CalcAstrol::CalcularPosiciones(e, R, false);
    const Extended armc = CalcularARMCRetorno(ModoPolich, Momento, SolAparente(natal),
                                              natal.Oblicuidad, Longitud, DeltaTDe(R));
    // Must come before PonerCasas, which assigns the kept bodies to the new houses.
    if (!cuerpos.empty()) R.Planetas = cuerpos;
    PonerCasas(R, armc, Latitud, Longitud, Momento, Cuspides, CirculoAR);
    Carta = R;
}

std::string FormatoGMS(Extended Valor) {
    const Extended v = Normalizar360(Valor);
    int d, m, s;
    TresPartes(v, d, m, s);
    if (d == 360) d = 0;
    return Fmt("%.2d\xC2\xB0 %.2d' %.2d\"", d, m, s);
}

void FormatearResumenRS(const TCartaData& Carta, std::string& SolNatalTxt, std::string& SolRSTxt,
                        std::string& OblicuidadTxt, std::string& DeltaTTxt, std::string& ArmcTxt,
                        Extended SolNatal, Extended SolRS) {
    SolNatalTxt = FormaCuatroDecimales(SolNatal);
    SolRSTxt = FormaCuatroDecimales(SolRS);
    OblicuidadTxt = FormaCuatroDecimales(Carta.Oblicuidad);
    DeltaTTxt = Pantalla(Fmt("%.7fs", Carta.DeltaT));
    ArmcTxt = FormaCuatroDecimales(Carta.ARMC) + " ( " + FormaSigno(Carta.ARMC) + " )";
}

std::string FormatoDiferenciaSol(Extended Valor) {
    const ComunData::TGMS g = ComunData::DescomponerGMS(Valor, ComunData::TPrecisionGMS::Milesimas);
    // The sign is written apart, so it shows even when the degrees are 0; a zero difference gets
    // "+".
    return Pantalla(Fmt("%s %.2lld\xC2\xB0 %.2d' %.2d.%.3d\" ( %.7f )", Valor >= 0 ? "+" : "-",
                        static_cast<long long>(g.Grados), g.Minutos, g.Segundos, g.Fraccion,
                        static_cast<double>(Valor)));
}

// Valor is in degrees, so the limit is one second of arc, about 24 s of the Sun's motion in time.
Boolean DiferenciaMenorQueSegundo(Extended Valor) { return std::fabs(Valor) < 1.0L / 3600; }

}  // namespace RevSolarGeo
