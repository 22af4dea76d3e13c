// Calendar and fundamental astronomy.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CalcAstron.h"
#include "CalcAstronFormulas.h"
#include "DateTimeRtl.h"

using namespace CalcAstron;

// The day argument carries the time as a fraction: day 1.5 is noon, where Julian day numbers turn
// whole. The Gregorian rule runs on unbroken before 1582, so 4 and 15 October of that year lie 11
// days apart (2299149.5 and 2299160.5) with no jump for the calendar change.
TEST(Calendario, DiaJulianoProlepticoGregoriano) {
    EXPECT_EQ(DiaJuliano(2000, 1, 1.5L), 2451545.0L);
    EXPECT_EQ(DiaJuliano(1582, 10, 4.0L), 2299149.5L);
    EXPECT_EQ(DiaJuliano(1582, 10, 15.0L), 2299160.5L);
    EXPECT_EQ(DiaJuliano(1, 1, 1.0L), 1721425.5L);  // January goes through year 0
    EXPECT_EQ(DiaJuliano(1987, 6, 19.5L), 2446966.0L);
}

// The way back does change calendar at 2299160.5: just below it the date reads 4 October, from it
// on 15 October. FechaDeDiaJuliano therefore does not undo DiaJuliano for earlier dates.
// DiaJuliano puts 4 October 1582 at 2299149.5, and in the Julian calendar that day is 24
// September.
TEST(Calendario, FechaDeDiaJulianoCambiaDeCalendarioEn1582) {
    struct Caso {
        double jd;
        Int32 anio;
        Word mes, dia;
    };
    // Civil days begin at .5, so 2451544.4999 is still 31 December 1999. Day 0 falls in year -4712
    // because the years are counted with a year 0.
    const Caso casos[] = {
        {2299160.5, 1582, 10, 15},    {2299160.4, 1582, 10, 4}, {2451545.0, 2000, 1, 1},
        {2451544.4999, 1999, 12, 31}, {2446966.0, 1987, 6, 19}, {1842713.0, 333, 1, 27},
        {0.0, -4712, 1, 1},
    };
    for (const auto& c : casos) {
        Int32 a = 0;
        Word m = 0, d = 0;
        FechaDeDiaJuliano(c.jd, a, m, d);
        EXPECT_EQ(a, c.anio) << c.jd;
        EXPECT_EQ(m, c.mes) << c.jd;
        EXPECT_EQ(d, c.dia) << c.jd;
    }
    // Nonzero starting values show that the call writes all three outputs for NaN instead of
    // leaving them as they were.
    Int32 a = 1;
    Word m = 1, d = 1;
    FechaDeDiaJuliano(std::numeric_limits<double>::quiet_NaN(), a, m, d);
    EXPECT_EQ(a + m + d, 0);
}

// The expected numbers follow from a day borrow that uses the length of the earlier date's month.
// From 31 January to 1 March 2000 the raw difference is 2 months and -30 days; borrowing January's
// 31 days gives 1 month and 1 day. February's 29 would leave -1.
TEST(Calendario, DiferenciaFechasEnCualquierOrden) {
    struct Caso {
        int y1, m1, d1, y2, m2, d2;
        Word an, me, di;
    };
    const Caso casos[] = {
        {2000, 1, 31, 2000, 3, 1, 0, 1, 1},
        {1990, 5, 20, 2024, 5, 19, 33, 11, 30},  // day borrow with no month left
        {1990, 12, 10, 1991, 2, 9, 0, 1, 30},    // month wraps the year
        {2001, 2, 28, 2001, 2, 28, 0, 0, 0},
        {1984, 2, 29, 2023, 3, 1, 39, 0, 1},
    };
    for (const auto& c : casos) {
        const TDateTime a = DateTimeRtl::EncodeDate(c.y1, c.m1, c.d1);
        const TDateTime b = DateTimeRtl::EncodeDate(c.y2, c.m2, c.d2);
        // Both argument orders must give the same unsigned interval, since the Word outputs have
        // no room for a sign.
        for (int orden = 0; orden < 2; ++orden) {
            // No case expects 99, so an output that the call leaves unwritten shows up, even where
            // the right answer is 0.
            Word an = 99, me = 99, di = 99;
            if (orden == 0)
                DiferenciaFechas(a, b, an, me, di);
            else
                DiferenciaFechas(b, a, an, me, di);
            EXPECT_EQ(an, c.an) << c.y1 << "-" << c.m1 << "-" << c.d1;
            EXPECT_EQ(me, c.me) << c.y1 << "-" << c.m1 << "-" << c.d1;
            EXPECT_EQ(di, c.di) << c.y1 << "-" << c.m1 << "-" << c.d1;
        }
    }
}

// The century years tell the full rule from a plain division by four: 1900 is common and 2000 is
// leap, and the length of February must follow.
TEST(Calendario, BisiestosYDiasDelMes) {
    EXPECT_TRUE(EsBisiesto(2000));
    EXPECT_FALSE(EsBisiesto(1900));
    EXPECT_TRUE(EsBisiesto(2024));
    EXPECT_FALSE(EsBisiesto(2023));
    EXPECT_EQ(DiasDelMes(2000, 2), 29);
    EXPECT_EQ(DiasDelMes(1900, 2), 28);
    EXPECT_EQ(DiasDelMes(2023, 4), 30);
    EXPECT_EQ(DiasDelMes(2023, 12), 31);
}

TEST(Astronomia, TruncarIgualAStdTrunc) {
    // Bit for bit, sign of zero included: halves, neighbours of integers one
    // ulp away, the 2^62 limit, and a spread of quotients x / 360.
    std::vector<Extended> valores = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L,
                                     0x1p62L, -0x1p62L, 0x1p63L, 1e30L, -1e30L,
                                     std::numeric_limits<Extended>::infinity(),
                                     std::numeric_limits<Extended>::quiet_NaN()};
    // Just below an integer the result must drop to the previous one, and just above it must stay.
    // With the 64-bit mantissa of the x87 format, the neighbour below 2^61 still has a fraction of
    // 7/8, so large values exercise the cut too.
    for (Extended n : {1.0L, 2.0L, 11.0L, 12.0L, 4503599627370496.0L, 0x1p61L})
        for (Extended s : {1.0L, -1.0L}) {
            valores.push_back(s * std::nextafter(n, 0.0L));
            valores.push_back(s * std::nextafter(n, 1e40L));
            valores.push_back(s * n);
        }
    // A fixed seed makes every run test the same values. The generator relies on unsigned
    // arithmetic wrapping modulo 2^64, which the language defines.
    std::uint64_t semilla = 12345;
    for (int i = 0; i < 20000; ++i) {
        semilla = semilla * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift clears the top bit, so the signed remainder cannot be negative and lies in
        // 0..3999999999. Divided by 997 and moved down by 2000000 it spans about -2000000 to
        // 2012036, which gives quotients of both signs between about -5556 and 5589.
        const Extended x = static_cast<Extended>(static_cast<std::int64_t>(semilla >> 1) % 4000000000LL) / 997.0L -
                           2000000.0L;
        valores.push_back(x / 360.0L);
    }
    for (Extended y : valores) {
        const Extended a = Truncar(y), b = std::trunc(y);
        // NaN compares unequal to itself, so it needs its own check before the comparison below.
        if (std::isnan(b)) {
            EXPECT_TRUE(std::isnan(a));
            continue;
        }
        EXPECT_EQ(a, b) << static_cast<double>(y);
        // Equality holds between 0.0 and -0.0, so the sign is compared on its own: truncating -0.5
        // must give -0.0.
        EXPECT_EQ(std::signbit(a), std::signbit(b)) << static_cast<double>(y);
    }
}

// The result lies in [0, 360), with 360 itself going to 0. NaN, infinity and values as large as
// 1e201 give 0 as a fallback, while 3.7e199 is still reduced, so a caller cannot tell a refused
// input from a true zero.
TEST(Astronomia, Normalizar360) {
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    struct Caso {
        Extended x, esperado;
    };
    const Caso casos[] = {
        {360, 0},
        {-0.0L, 0},
        {-360, 0},
        {0, 0},
        {-30, 330},
        {725, 5},
        {1e201L, 0},
        {-1e201L, 0},
        {nan, 0},
        {std::numeric_limits<Extended>::infinity(), 0},
        {359.9999999L, 359.9999999L},
        {-720.5L, 359.5L},
    };
    for (const auto& c : casos)
        EXPECT_NEAR(Normalizar360(c.x), c.esperado, 1e-12L) << static_cast<double>(c.x);
    // The tolerance check above takes -0.0 for 0, so only the sign bit shows that a negative zero
    // comes out positive.
    EXPECT_FALSE(std::signbit(Normalizar360(-0.0L)));
    // Beyond a 64-bit quotient the result still lies in [0, 360).
    for (Extended x : {1e25L, -1e25L, 3.7e199L, -3.7e199L}) {
        const Extended v = Normalizar360(x);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 360);
    }
}

// The first argument acts as the sine and the second as the cosine. The range is not a plain [0,
// 2pi): the direction (0, 1) gives 2pi and not 0, and a zero cosine gives plus or minus pi/2, so
// (-1, 0) is -pi/2 and not 3pi/2. Callers that need one turn must normalise the result.
TEST(Astronomia, AnguloDeXYCubreElCirculo) {
    EXPECT_EQ(AnguloDeXY(0, 1), 2 * Pi);
    EXPECT_EQ(AnguloDeXY(1, 0), Pi / 2);
    EXPECT_EQ(AnguloDeXY(-1, 0), -Pi / 2);
    EXPECT_EQ(AnguloDeXY(0, -1), Pi);
    EXPECT_NEAR(AnguloDeXY(1, 1), Pi / 4, 1e-18L);
    EXPECT_NEAR(AnguloDeXY(-1, 1), 7 * Pi / 4, 1e-18L);
    EXPECT_NEAR(AnguloDeXY(-1, -1), 5 * Pi / 4, 1e-18L);
    EXPECT_NEAR(AnguloDeXY(1, -1), 3 * Pi / 4, 1e-18L);
}

TEST(Astronomia, TiempoSidereoYARMC) {
    // The result is in hours, and with false the equation of the equinoxes is left out.
    EXPECT_NEAR(TiempoSidereoGreenwich(false, 2451545.0L, 23.44L), 18.697374558L, 1e-9L);
    // Meeus example 12.a: 1987-04-10 0h UT, mean 13h10m46.3668s.
    EXPECT_NEAR(TiempoSidereoGreenwich(false, 2446895.5L, 23.44L) * 3600,
                13 * 3600 + 10 * 60 + 46.3668L, 1e-3L);
    // With the equation of the equinoxes the nutation term shifts the time.
    const Extended jd = 2446895.5L;
    const Extended eps = Oblicuidad(true, jd);
    // Nutation comes in degrees, and dividing by 15 turns it into hours of sidereal time. Both
    // calls get the same obliquity, so the difference holds the nutation term alone.
    EXPECT_NEAR(TiempoSidereoGreenwich(true, jd, eps) - TiempoSidereoGreenwich(false, jd, eps),
                NutacionLongitud(jd) * std::cos(eps * GradARad) / 15, 1e-15L);
    // Hours become degrees and the longitude is subtracted: 18 * 15 - 15 = 255, and 0 - 10 wraps
    // to 350. Longitudes passed here therefore count positive to the west.
    EXPECT_EQ(ARMC(18, 15), 255);
    EXPECT_EQ(ARMC(0, 10), 350);
}

TEST(Astronomia, NutacionYOblicuidad) {
    EXPECT_NEAR(Oblicuidad(false, 2451545.0L), 23.43929111L, 1e-12L);
    // Meeus example 22.a (1987-04-10 0h TD): dpsi -3.788", eps0 23d26'27.407",
    // eps 23d26'36.850" (the abridged terms agree within about 0.5").
    const Extended jd = 2446895.5L;
    // NutacionLongitud returns degrees, hence the factor 3600 to compare in arcseconds.
    EXPECT_NEAR(NutacionLongitud(jd) * 3600, -3.788L, 0.5L);
    EXPECT_NEAR(Oblicuidad(false, jd), 23 + 26 / 60.0L + 27.407L / 3600, 0.01L / 3600);
    // The flag adds the nutation in obliquity, here about 9.44" (36.850 - 27.407).
    EXPECT_NEAR(Oblicuidad(true, jd), 23 + 26 / 60.0L + 36.850L / 3600, 0.2L / 3600);
}

TEST(Astronomia, ConversionesEclipticaEcuatorIdaYVuelta) {
    const Extended eps = 23.4392911L;
    // Meeus example 13.a: Pollux, alpha 116.328942, delta 28.026183 ->
    // lambda 113.215630, beta 6.684170.
    Extended l = 0, b = 0;
    // The two outputs come first and the inputs after them, all in degrees; EclipticaAEcuatorial
    // has the same layout.
    EcuatorialAEcliptica(l, b, 116.328942L, 28.026183L, eps);
    EXPECT_NEAR(l, 113.215630L, 1e-5L);
    EXPECT_NEAR(b, 6.684170L, 1e-5L);
    for (Extended lon : {0.0L, 45.0L, 100.0L, 181.0L, 270.0L, 359.0L}) {
        for (Extended lat : {-5.0L, 0.0L, 5.0L}) {
            Extended a = 0, d = 0, l2 = 0, b2 = 0;
            EclipticaAEcuatorial(a, d, lon, lat, eps);
            EcuatorialAEcliptica(l2, b2, a, d, eps);
            // Longitude 0 may come back as a full turn, so it is normalised before comparing.
            EXPECT_NEAR(Normalizar360(l2), lon, 1e-12L) << static_cast<double>(lon);
            EXPECT_NEAR(b2, lat, 1e-12L);
        }
    }
    // The right ascension keeps the arctangent's range: longitude 0 gives 2pi.
    Extended a = 0, d = 0;
    EclipticaAEcuatorial(a, d, 0, 0, eps);
    EXPECT_EQ(a, 360);
    EXPECT_EQ(d, 0);
}

TEST(Astronomia, EsfericasDeSuma) {
    Extended l = 0, b = 0;
    // The six numbers are two rectangular vectors, added before the conversion: (1, 0, 0) + (0, 1,
    // sqrt 2) = (1, 1, sqrt 2). Its projection on the plane has length sqrt 2, equal to its
    // height, so both angles are 45 degrees.
    EsfericasDeSuma(l, b, 1, 0, 0, 0, 1, std::sqrt(2.0L));
    EXPECT_NEAR(l, 45, 1e-15L);
    EXPECT_NEAR(b, 45, 1e-15L);
}

namespace {

// Meeus 21.2 and 21.4 with the published arcsecond coefficients.
void PrecesionMeeus(Extended& a, Extended& d, Extended t) {
    // Here t is in Julian centuries from J2000. The angles zeta and z stay in degrees because they
    // are added to right ascensions in degrees, while th is used only inside sines and cosines and
    // goes straight to radians.
    const Extended zeta = (2306.2181L * t + 0.30188L * t * t + 0.017998L * t * t * t) / 3600;
    const Extended z = (2306.2181L * t + 1.09468L * t * t + 0.018203L * t * t * t) / 3600;
    const Extended th =
        (2004.3109L * t - 0.42665L * t * t - 0.041833L * t * t * t) / 3600 * GradARad;
    // Both inputs are taken in radians before a is overwritten, so the line for d still works from
    // the starting position.
    const Extended az = (a + zeta) * GradARad, dr = d * GradARad;
    const Extended x = std::cos(th) * std::cos(dr) * std::cos(az) - std::sin(th) * std::sin(dr);
    const Extended y = std::cos(dr) * std::sin(az);
    a = Normalizar360(std::atan2(y, x) * RadAGrad + z);
    d = std::asin(std::sin(th) * std::cos(dr) * std::cos(az) + std::cos(th) * std::sin(dr)) *
        RadAGrad;
}

}  // namespace

TEST(Astronomia, PrecesionDesdeJ2000) {
    // Meeus example 21.b: theta Persei, J2000 with proper motion applied,
    // carried to 2028-11-13.19 TD.
    Extended a = 41.054063L, d = 49.227750L;
    // Position and result share the same variables, and the target epoch is a Julian day, not
    // centuries.
    PrecesionDesdeJ2000(a, d, 2462088.69L);
    EXPECT_NEAR(a, 41.547214L, 2e-6L);
    EXPECT_NEAR(d, 49.348483L, 2e-6L);
    // Two millennia away the T squared term of theta is worth ~96": the
    // result must follow the published -0.42665" coefficient.
    struct Caso {
        Extended a, d, t;
    };
    // The set covers both hemispheres, a declination near the pole, the equator, and epochs on
    // both sides of J2000.
    const Caso casos[] = {{10, 20, 20}, {200, -60, -20}, {300, 80, 15}, {90, 0, -25}};
    for (const auto& c : casos) {
        // Each routine overwrites its arguments, so each needs its own copy of the start.
        Extended a1 = c.a, d1 = c.d, a2 = c.a, d2 = c.d;
        PrecesionDesdeJ2000(a1, d1, 2451545.0L + 36525 * c.t);
        PrecesionMeeus(a2, d2, c.t);
        EXPECT_NEAR(Normalizar360(a1), a2, 1e-8L) << static_cast<double>(c.t);
        EXPECT_NEAR(d1, d2, 1e-8L) << static_cast<double>(c.t);
    }
}

TEST(Astronomia, AberracionYNutacion) {
    const Extended jd = 2451545.0L;
    const Extended dpsi = NutacionLongitud(jd);  // about -13.9"
    // Thirteen slots let bodies be indexed from 1; slot 1 is the Sun, whose longitude drives the
    // aberration.
    InfoPlanetas pl(13);

    // A planet opposite the Sun: -kappa cos 180 = +kappa, plus the
    // eccentricity term and the nutation.
    pl[1].Longitud = 0;
    Extended l = 180, b = 0;
    AberracionYNutacion(l, b, jd, 0, pl);
    const Extended e = 0.016708634L, k = 0.0056932L;
    // The main term is 0.0056932 degrees, about 20.5". The eccentricity term adds only about
    // 0.00002 degrees, which the 1e-15 tolerance still resolves.
    EXPECT_NEAR(l, 180 + k + e * k * std::cos((102.93735L - 180) * GradARad) + dpsi, 1e-15L);
    EXPECT_EQ(b, 0);

    // Only negative longitudes are wrapped; values past 360 stay.
    pl[1].Longitud = 90;
    // With the Sun at 90 the main aberration term nearly vanishes, and the eccentricity term stays
    // under e * k = 0.000095, inside the 1e-4 tolerance. Nutation is about -0.0039 degrees: it is
    // subtracted beforehand from alto, which ends near 360.01, while bajo falls to about -0.0029
    // and gains 360.
    Extended alto = 360.01L - dpsi, bajo = 0.001L, lat = 0;
    AberracionYNutacion(alto, lat, jd, 0, pl);
    AberracionYNutacion(bajo, lat, jd, 0, pl);
    EXPECT_NEAR(alto, 360.01L, 1e-4L);
    EXPECT_GT(alto, 360);
    EXPECT_NEAR(bajo, 360.001L + dpsi, 1e-4L);
}

TEST(Astronomia, NodoMedio) {
    InfoPlanetas pl(13);
    pl[11].Distancia = 7;
    // Meeus 47.a: 1992-04-12 0h TD, mean node 274.400656 before nutation.
    NodoMedio(pl, 2448724.5L);
    // The stored longitude includes nutation, so it is taken off to compare with the mean node.
    EXPECT_NEAR(pl[11].Longitud - NutacionLongitud(2448724.5L), 274.400656L, 1e-5L);
    // The latitude is stored as a tiny nonzero number, not as 0. The distance keeps the value set
    // before the call, and the neighbouring slot 10 is left alone.
    EXPECT_EQ(pl[11].Latitud, 1e-12L);
    EXPECT_EQ(pl[11].Distancia, 7);
    EXPECT_EQ(pl[10].Longitud, 0);
}

TEST(Astronomia, CorreccionFK5) {
    // Meeus 32.a (Venus, 1992-12-20): L 26.11428, B -2.62070 -> +(-0.09033")
    // ... the corrections are under 0.1".
    Extended l = 26.11428L, b = 360 - 2.62070L;
    // Time is in Julian millennia from J2000, here about -0.00703.
    const Extended tau = (2448976.5L - 2451545.0L) / 365250;
    CorreccionFK5(l, b, tau);
    EXPECT_NEAR(b, -2.62070L, 0.1L / 3600);  // brought into [-180, 180)
    EXPECT_NEAR(l, 26.11428L, 0.1L / 3600);
    // The tolerance above would also accept no correction at all; this line requires the longitude
    // to move down.
    EXPECT_LT(l, 26.11428L);
}
