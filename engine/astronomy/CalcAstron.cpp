/*
 * Converts dates and Julian days, computes sidereal time, nutation and obliquity, transforms sky
 * coordinates, and builds house cusps and places bodies among them. The functions keep no state
 * between calls; results leave through return values, reference arguments or the caller's arrays.
 * For houses, sidereal time goes through ARMC and, with the obliquity, into CalcularCasas, whose
 * two arrays UbicarPlanetasEnCasas then reads along with body coordinates that must already be
 * filled in. Angles pass between functions in degrees, except that AnguloDeXY returns radians and
 * sidereal time is in hours.
 */
#include "CalcAstron.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "CalcAstronFormulas.h"
#include "DateTimeRtl.h"

namespace CalcAstron {

namespace {

// The Moon's ascending node and the mean longitudes of the Sun and the Moon,
// degrees, for the abridged nutation.
void ArgumentosNutacion(Extended t, Extended& omega, Extended& l, Extended& lp) {
    omega =
        Normalizar360(125.04452L - 1934.136261L * t + 0.0020708L * t * t + t * t * t / 450000.0L);
    l = Normalizar360(280.4665L + 36000.7698L * t);
    lp = Normalizar360(218.3165L + 481267.8813L * t);
}

}  // namespace

// ---- Calendar ----

Extended DiaJuliano(Word anio, Word mes, Extended diaConFraccion) {
    return DiaJulianoDeCalendario<Extended>(anio, mes, diaConFraccion, 0, true);
}

// The range test is negated so that NaN, which fails the comparison, also takes the early exit.
// Example: 2451545.0 gives z 2451545, alfa 15, a 2451558, b 2453082, c 6715, d 2452653 and e 14,
// hence 1 January 2000.
void FechaDeDiaJuliano(double jd, Int32& anio, Word& mes, Word& dia) {
    // Outside any representable calendar (or not a number) the integer
    // conversions below would be undefined: report no date.
    if (!(std::fabs(jd) < 1e15)) {
        anio = 0;
        mes = 0;
        dia = 0;
        return;
    }
    // Julian days begin at noon, so half a day is added to make the whole number change at
    // midnight.
    const int64_t z = static_cast<int64_t>(std::trunc(jd + 0.5));
    int64_t a = z;
    // From 1582-10-15 on, alfa counts Gregorian centuries and alfa - alfa / 4 restores the leap
    // days that calendar drops; earlier days go through unchanged as Julian dates.
    if (z >= 2299161) {
        const int64_t alfa = static_cast<int64_t>(std::trunc((z - 1867216.25) / 36524.25));
        a = z + 1 + alfa - alfa / 4;
    }
    const int64_t b = a + 1524;
    const int64_t c = static_cast<int64_t>(std::trunc((b - 122.1) / 365.25));
    const int64_t d = static_cast<int64_t>(std::trunc(365.25 * c));
    const int64_t e = static_cast<int64_t>(std::trunc((b - d) / 30.6001));
    dia = static_cast<Word>(b - d - static_cast<int64_t>(std::trunc(30.6001 * e)));
    // The count starts the year in March, so e values of 14 and 15 are January and February of the
    // following year. The month must be set before the year, which tests it.
    mes = static_cast<Word>(e < 14 ? e - 1 : e - 13);
    anio = static_cast<Int32>(mes < 3 ? c - 4715 : c - 4716);
}

bool EsBisiesto(Int32 anio) { return DateTimeRtl::IsLeapYear(anio); }

Word DiasDelMes(Int32 anio, Word mes) {
    return static_cast<Word>(DateTimeRtl::DaysInMonth(anio, mes));
}

// Subtracts field by field with borrowing, after ordering the dates so the result is not negative.
// Example: 2000-03-20 to 2001-03-10 starts as 1 year, 0 months, -10 days and ends as 0 years, 11
// months, 21 days.
void DiferenciaFechas(TDateTime a, TDateTime b, Word& anios, Word& meses, Word& dias) {
    if (a > b) std::swap(a, b);
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    DateTimeRtl::DecodeDate(a, y1, m1, d1);
    DateTimeRtl::DecodeDate(b, y2, m2, d2);
    int an = y2 - y1, me = 0, di = 0;
    if (m2 < m1) {
        me = 12;
        an -= 1;
    }
    me += m2 - m1;
    if (d2 < d1) {
        // The borrowed month has the length of the earlier date's month, 31 days for March in the
        // example above.
        di = DiasDelMes(y1, static_cast<Word>(m1));
        // Zero here means both dates have the same month number, so the borrowed month has to come
        // out of the years.
        if (me == 0) {
            an -= 1;
            me = 11;
        } else {
            me -= 1;
        }
    }
    di += d2 - d1;
    anios = static_cast<Word>(an);
    meses = static_cast<Word>(me);
    dias = static_cast<Word>(di);
}

// ---- Fundamental astronomy ----

Extended Normalizar360(Extended x) {
    // NaN must be caught here, since no later comparison would correct it.
    if (std::isnan(x) || x > 1e200L || x < -1e200L) return 0;
    const Extended q = Truncar(x / 360.0L);
    Extended r;
    if (std::fabs(q) < 9.2e18L)
        r = x - 360.0L * q;  // the quotient fits a 64-bit integer
    else
        r = std::fmod(x, 360.0L);
    // Zero and negative input is lifted by a full turn: -30 becomes 330. Exact multiples such as 0
    // or -360 reach 360 this way, as may tiny negatives by rounding, and the last check brings
    // them back to 0.
    Extended v = x > 0 ? r : r + 360.0L;
    if (v < 0) v += 360.0L;
    if (v >= 360.0L) v -= 360.0L;
    return v;
}

// The arctangent alone covers only half a turn, so the sign of x picks the half and y the wrap. A
// point on the positive x axis gives 2 pi, not 0, so callers see 360 degrees there.
Extended AnguloDeXY(Extended y, Extended x) {
    if (x > 0) {
        if (y > 0) return std::atan(y / x);
        return std::atan(y / x) + 2 * Pi;
    }
    if (x < 0) return std::atan(y / x) + Pi;
    if (y > 0) return Pi / 2;
    if (y < 0) return -Pi / 2;
    return 0;
}

Extended TiempoSidereoGreenwich(bool conEcuacion, Extended jd, Extended oblicuidad) {
    const Extended d = jd - DiaJ2000;
    const Extended t = SiglosJ2000(jd);
    const Extended medio = Normalizar360(280.46061837L + 360.98564736629L * d +
                                         t * t * (0.000387933L - t / 38710000.0L)) /
                           15.0L;
    if (!conEcuacion) return medio;
    return medio + NutacionLongitud(jd) * std::cos(oblicuidad * GradARad) / 15.0L;
}

Extended ARMC(Extended tiempoSidereo, Extended longitudOeste) {
    // Example: 18 hours at 60 degrees west gives 270 - 60 = 210. East longitudes must be passed as
    // negative.
    return Normalizar360(15.0L * tiempoSidereo - longitudOeste);
}

Extended NutacionLongitud(Extended jd) {
    Extended om, l, lp;
    ArgumentosNutacion(SiglosJ2000(jd), om, l, lp);
    om *= GradARad;
    l *= GradARad;
    lp *= GradARad;
    // The coefficients are arc seconds, hence the division by 3600 to return degrees.
    return (-17.20L * std::sin(om) - 1.32L * std::sin(2 * l) - 0.23L * std::sin(2 * lp) +
            0.21L * std::sin(2 * om)) /
           3600.0L;
}

Extended Oblicuidad(bool verdadera, Extended jd) {
    const Extended t = SiglosJ2000(jd);
    const Extended e0 = OblicuidadMediaIAU1980Grados(t);
    if (!verdadera) return e0;
    Extended om, l, lp;
    ArgumentosNutacion(t, om, l, lp);
    om *= GradARad;
    l *= GradARad;
    lp *= GradARad;
    return e0 + (9.20L * std::cos(om) + 0.57L * std::cos(2 * l) + 0.10L * std::cos(2 * lp) -
                 0.09L * std::cos(2 * om)) /
                    3600.0L;
}

// Both arguments of the direction are divided by the cosine of the latitude, which is why a
// tangent appears; that cosine is positive between the poles, so the quadrant is kept. Inputs are
// taken by value, so a caller may reuse the same variables for the results.
void EclipticaAEcuatorial(Extended& ascRecta, Extended& declinacion, Extended longitud,
                          Extended latitud, Extended oblicuidad) {
    const Extended l = longitud * GradARad, b = latitud * GradARad, e = oblicuidad * GradARad;
    ascRecta =
        AnguloDeXY(std::sin(l) * std::cos(e) - std::tan(b) * std::sin(e), std::cos(l)) * RadAGrad;
    declinacion =
        std::asin(std::sin(b) * std::cos(e) + std::cos(b) * std::sin(e) * std::sin(l)) * RadAGrad;
}

void EcuatorialAEcliptica(Extended& longitud, Extended& latitud, Extended ascRecta,
                          Extended declinacion, Extended oblicuidad) {
    const Extended a = ascRecta * GradARad, d = declinacion * GradARad, e = oblicuidad * GradARad;
    longitud =
        AnguloDeXY(std::sin(a) * std::cos(e) + std::tan(d) * std::sin(e), std::cos(a)) * RadAGrad;
    latitud =
        std::asin(std::sin(d) * std::cos(e) - std::cos(d) * std::sin(e) * std::sin(a)) * RadAGrad;
}

// The sum must not be the zero vector, because the latitude divides by its length.
void EsfericasDeSuma(Extended& longitud, Extended& latitud, Extended x1, Extended y1, Extended z1,
                     Extended x2, Extended y2, Extended z2) {
    const Extended x = x1 + x2, y = y1 + y2, z = z1 + z2;
    longitud = AnguloDeXY(y, x) * RadAGrad;
    latitud = std::asin(z / std::sqrt(x * x + y * y + z * z)) * RadAGrad;
}

// Rotates in place by three angles in degrees, all zero at J2000. The inputs are turned into
// radians before either reference is overwritten, and the resulting right ascension is not brought
// back below 360.
void PrecesionDesdeJ2000(Extended& ascRecta, Extended& declinacion, Extended jd) {
    const Extended t = SiglosJ2000(jd);
    const Extended t2 = t * t, t3 = t2 * t;
    const Extended zeta = 0.6406161389L * t + 0.00008385555556L * t2 + 0.000004999444444L * t3;
    const Extended z = 0.6406161389L * t + 0.0003040777778L * t2 + 0.000005056388889L * t3;
    // -0.42665" / 3600 for T squared.
    const Extended theta = 0.5567530278L * t - 0.000118513889L * t2 - 0.00001162027778L * t3;
    const Extended d = declinacion * GradARad;
    const Extended az = (ascRecta + zeta) * GradARad;
    const Extended th = theta * GradARad;
    const Extended a = std::cos(d) * std::sin(az);
    const Extended b = std::cos(th) * std::cos(d) * std::cos(az) - std::sin(th) * std::sin(d);
    const Extended c = std::sin(th) * std::cos(d) * std::cos(az) + std::cos(th) * std::sin(d);
    ascRecta = AnguloDeXY(a, b) * RadAGrad + z;
    declinacion = std::asin(c) * RadAGrad;
}

void CorreccionFK5(Extended& longitud, Extended& latitud, Extended tau) {
    // A latitude reduced to 0..360 is made signed again: 359.5 becomes -0.5.
    if (latitud >= 180) latitud -= 360;
    const Extended t = 10 * tau;
    const Extended lp = (longitud - 1.397L * t - 0.00031L * t * t) * GradARad;
    const Extended db = 0.03916L * (std::cos(lp) - std::sin(lp)) / 3600.0L;
    const Extended dl =
        (-0.09033L + 0.03916L * (std::cos(lp) + std::sin(lp)) * std::tan(latitud * GradARad)) /
        3600.0L;
    // Both corrections are computed before either is applied, so the longitude term uses the
    // uncorrected latitude.
    latitud += db;
    longitud += dl;
}

// Body 1 must hold the Sun's longitude before this is called for a planet; with fewer than two
// bodies, 0 is used instead. The factor 10 turns millennia into centuries.
void AberracionYNutacion(Extended& longitud, Extended& latitud, Extended jd, Extended tau,
                         const InfoPlanetas& planetas) {
    Extended dl, db;
    AberracionAnual<Extended>(longitud, latitud, planetas.size() > 1 ? planetas[1].Longitud : 0,
                              10 * tau, dl, db);
    longitud = longitud + dl + NutacionLongitud(jd);
    latitud = latitud + db;
    if (longitud < 0) longitud += 360;
}

void NodoMedio(InfoPlanetas& planetas, Extended jd) {
    if (planetas.size() <= 11) return;
    const Extended om = LongitudMediaNodo(SiglosJ2000(jd));
    planetas[11].Longitud = Normalizar360(om + NutacionLongitud(jd));
    planetas[11].Latitud = 1e-12L;
}

// ---- Houses ----

namespace {

// Restores the caller's floating-point environment (flags and modes) on every
// exit; inside, every exception is masked and the flags start clear.
class TEntornoFPEnmascarado {
public:
    TEntornoFPEnmascarado() { std::feholdexcept(&guardado_); }
    // Exceptions raised inside are discarded with the restore, not raised again for the caller.
    ~TEntornoFPEnmascarado() { std::fesetenv(&guardado_); }
    // A copy would restore the saved environment a second time, so copying is disabled.
    TEntornoFPEnmascarado(const TEntornoFPEnmascarado&) = delete;
    TEntornoFPEnmascarado& operator=(const TEntornoFPEnmascarado&) = delete;

private:
    std::fenv_t guardado_;
};

// [p, q) on the circle; an arc with p > q contains 0.
bool EnArco(Extended x, Extended p, Extended q) {
    if (p <= q) return p <= x && x < q;
    return (p <= x && x < 360) || (0 <= x && x < q);
}

// Takes the shorter way round for angles within one turn: 350 and 10 differ by 340, which becomes
// 20.
Extended DistanciaAngular(Extended a, Extended b) {
    Extended d = std::fabs(a - b);
    if (d > 180) d = 360 - d;
    return Normalizar360(d);
}

// Folding first keeps the arcsine from returning NaN when a body never rises or sets and the
// product exceeds 1.
Extended ArcoSenoGrados(Extended x) {
    if (std::fabs(x) >= 1) x = PlegarSeno(x);
    return std::asin(x) * RadAGrad;
}

}  // namespace

// Keeps the sign and returns one minus the fractional part: 1.3 becomes 0.7 and -1.3 becomes -0.7,
// while exactly 1 stays 1.
Extended PlegarSeno(Extended x) {
    if (x >= 1) return 1 - (x - std::trunc(x));
    if (x <= -1) {
        const Extended a = std::fabs(x);
        return -(1 - (a - std::trunc(a)));
    }
    return x;
}

void CalcularCasas(InfoCasas& casas, InfoCasas& casasAscRecta, Extended latitud,
                   Extended oblicuidad, Extended armc) {
    if (casas.size() < 13 || casasAscRecta.size() < 13) return;
    auto circulo = [&](int h, Extended v) {
        casasAscRecta[h].Longitud = static_cast<Single>(Normalizar360(v));
    };
    auto ar = [&](int h) { return static_cast<Extended>(casasAscRecta[h].Longitud); };
    // Each house is read back after rounding to Single, so the order matters: every line needs the
    // one it builds on. With armc 210, houses 10, 11, 12, 1, 2, 3 get 210, 240, 270, 300, 330, 0.
    circulo(10, armc);
    circulo(4, ar(10) + 180);
    circulo(11, ar(10) + 30);
    circulo(5, ar(11) + 180);
    circulo(12, ar(11) + 30);
    circulo(6, ar(12) + 180);
    circulo(1, ar(12) + 30);
    circulo(7, ar(1) + 180);
    circulo(2, ar(1) + 30);
    circulo(8, ar(2) + 180);
    circulo(3, ar(2) + 30);
    circulo(9, ar(3) + 180);

    const Extended eps = oblicuidad * GradARad;
    const Extended fi = latitud * GradARad;
    const bool polar = fi >= Pi / 2 - eps;
    const Extended cosEps = std::cos(eps);
    // D = cos(eps) (cos H - f g) with g = tan(lat) tan(eps), or inside the
    // polar circle cot(lat) cot(eps); the two agree on the circle.
    const Extended g = polar ? 1 / std::tan(fi) / std::tan(eps) : std::tan(fi) * std::tan(eps);
    static constexpr int Orden[6] = {10, 11, 12, 1, 2, 3};
    // Matches Orden by position: the share of the latitude's tangent for each cusp, none at the
    // meridian (10) and all of it at the Ascendant (1).
    static constexpr Extended Factor[6] = {0, 1.0L / 3, 2.0L / 3, 1, 2.0L / 3, 1.0L / 3};
    for (int i = 0; i < 6; ++i) {
        const int h = Orden[i];
        const Extended hGrados = ar(h);
        const Extended hRad = hGrados * GradARad;
        Extended s = std::sin(hRad);
        if (std::fabs(s) < 1e-14L) {
            // Only 0 and 180 get here; the sine of the radian value of 180 has
            // rounding noise of either sign, so the sign is taken from the
            // exact sine, which is 0 there (treated as positive).
            s = hGrados <= 180 ? 1e-14L : -1e-14L;
        }
        const Extended f = Factor[i];
        const Extended d = cosEps * (std::cos(hRad) - f * g);
        Extended lambda = std::atan(1 / (d / s)) * RadAGrad;
        // The arctangent lies between -90 and 90, so the cusp is put in the same half circle as
        // its house angle. With house 10 at 210 and obliquity 23.44 it gives about 32.2, and 180
        // is added to reach 212.2.
        if (lambda >= 0) {
            if (hGrados > 180) lambda += 180;
        } else {
            lambda += hGrados > 180 ? 360 : 180;
        }
        casas[h].Longitud = static_cast<Single>(lambda);
    }
    auto opuesta = [&](int h, int de) {
        casas[h].Longitud =
            static_cast<Single>(Normalizar360(static_cast<Extended>(casas[de].Longitud) + 180));
    };
    // Only six cusps are calculated; the others are their opposites, so this must follow the loop.
    opuesta(4, 10);
    opuesta(5, 11);
    opuesta(6, 12);
    opuesta(7, 1);
    opuesta(8, 2);
    opuesta(9, 3);
}

void UbicarPlanetasEnCasas(InfoPlanetas& planetas, const InfoCasas& casas,
                           const InfoCasas& casasAscRecta, Extended latitud,
                           std::uint16_t cuerpos) {
    if (casas.size() < 13 || casasAscRecta.size() < 13) return;
    TEntornoFPEnmascarado entorno;
    const Extended c1 = casas[1].Longitud, c4 = casas[4].Longitud;
    const Extended c7 = casas[7].Longitud, c10 = casas[10].Longitud;
    const Extended a4 = casasAscRecta[4].Longitud, a10 = casasAscRecta[10].Longitud;
    const Extended tanFi = std::tan(latitud * GradARad);
    // Index 0 is not a body, so an empty array or one with a single entry leaves nothing to do.
    const size_t ultimo = planetas.size() > 12 ? 12 : (planetas.empty() ? 0 : planetas.size() - 1);

    for (size_t b = 1; b <= ultimo; ++b) {
        if (!(cuerpos & (1u << b))) continue;
        RecPlaneta& p = planetas[b];
        p.ModoAscension.clear();
        const Extended lon = p.Longitud, alfa = p.AscensionRecta;
        const Extended tanDelta = std::tan(p.Declinacion * GradARad);

        int q = 0;
        // The first guess uses longitude alone, counting quadrants from the Midheaven through the
        // Ascendant. It stays 0 when no arc matches.
        if (EnArco(lon, c10, c1)) q = 1;
        if (EnArco(lon, c1, c4)) q = 2;
        if (EnArco(lon, c4, c7)) q = 3;
        if (EnArco(lon, c7, c10)) q = 4;

        // A body beyond its semi-arc is moved to the neighbouring quadrant
        // nearer in longitude and tried again.
        Extended md = 0, sa = 0;
        for (int pasada = 1;; ++pasada) {
            if (pasada >= 2) {
                switch (q) {
                case 1: q = DistanciaAngular(lon, c1) < DistanciaAngular(lon, c10) ? 2 : 4; break;
                case 2: q = DistanciaAngular(lon, c4) <= DistanciaAngular(lon, c1) ? 3 : 1; break;
                case 3: q = DistanciaAngular(lon, c7) <= DistanciaAngular(lon, c4) ? 4 : 2; break;
                case 4: q = DistanciaAngular(lon, c10) <= DistanciaAngular(lon, c7) ? 1 : 3; break;
                default: break;
                }
            }
            p.Cuadrante = static_cast<Byte>(q);
            switch (q) {
            // Distance in right ascension to the meridian bounding the quadrant, the upper one for
            // 1 and 4 and the lower one for 2 and 3. Across 0 it turns negative and is wrapped: 10
            // - 350 becomes 20.
            case 1: md = alfa - a10; break;
            case 2: md = a4 - alfa; break;
            case 3: md = alfa - a4; break;
            case 4: md = a10 - alfa; break;
            default: break;  // no quadrant: the previous value stands
            }
            if (md < 0) md += 360;
            p.DistanciaMeridiana = md;
            const Extended ad = ArcoSenoGrados(tanFi * tanDelta);
            p.DiferenciaAscensional = ad;
            // Quadrants 1 and 4 lie above the horizon and take the diurnal semi-arc, the others
            // the nocturnal one. At latitude 40 and declination 20, ad is about 17.8, giving 107.8
            // above and 72.2 below.
            if (q == 1 || q == 4)
                sa = 90 + ad;
            else if (q == 2 || q == 3)
                sa = 90 - ad;
            else
                sa = ad;
            p.SemiArco = sa;
            if (sa >= md) break;
            // A body can keep moving between quadrants, so the eighth pass ends the search by
            // placing it at the limit of its semi-arc.
            if (pasada == 8) {
                md = sa;
                p.DistanciaMeridiana = md;
                break;
            }
        }
        // Scales the quadrant to 90 degrees: a distance of 40 in a semi-arc of 107.8 gives about
        // 33.4. The pole grows likewise from 0 at the meridian to the full latitude at the
        // horizon, here about 17.3.
        p.PosicionCuadrante = md / sa * 90;
        const Extended polo = std::atan(tanFi * md / sa) * RadAGrad;
        p.Polo = polo;
        const Extended adp = ArcoSenoGrados(std::tan(polo * GradARad) * tanDelta);
        p.DiferenciaAscensionalPolo = adp;
        std::string modo;
        // The eastern half, from upper to lower meridian, subtracts the difference under the pole
        // and the western half adds it. Continuing the example, right ascension 250 less about 6.5
        // gives 243.5.
        if (EnArco(alfa, a10, a4)) modo = "AO";
        if (EnArco(alfa, a4, a10)) modo = "DO";
        p.PosicionAscensional =
            modo == "AO" ? Normalizar360(alfa - adp) : Normalizar360(alfa + adp);
        p.ModoAscension = modo;
    }
}

}  // namespace CalcAstron
