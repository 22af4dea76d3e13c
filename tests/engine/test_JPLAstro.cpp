#include <gtest/gtest.h>

#include <cmath>

#include "EfemeridesSinteticas.h"
#include "JPLAstro.h"
#include "JPLPrecessVondrak.h"

using JPLPrecessVondrak::TMatriz3;
using JPLPrecessVondrak::TVector3;

namespace {

double JDDeEpoca(double epj) { return 2451545.0 + (epj - 2000.0) * 365.25; }

double Arcosegundos(double grados) { return grados * 3600.0; }

}  // namespace

TEST(JPLAstro, JulianDayOfCalendarDates) {
    struct Caso {
        int a, m, d;
        bool greg;
        double h;
        double jd;
    } casos[] = {
        {2000, 1, 1, true, 12, 2451545.0},    {1582, 10, 15, true, 0, 2299160.5},
        {1582, 10, 4, false, 0, 2299159.5},   {1957, 10, 4, true, 19.44, 2436116.31},
        {-1000, 7, 12, false, 12, 1356001.0},
    };
    for (const auto& c : casos)
        EXPECT_NEAR(JPLAstro::DiaJulianoCal(c.a, c.m, c.d, c.greg, c.h), c.jd, 1e-9) << c.a;
}

TEST(JPLAstro, CalendarDateOfJulianDays) {
    struct Caso {
        double jd;
        int a, m, d;
        double h;
    } casos[] = {
        {2415077.5, 1900, 2, 27, 0}, {2415078.5, 1900, 2, 28, 0},
        {2415079.5, 1900, 3, 1, 0},  // no 29 February 1900
        {2451545.0, 2000, 1, 1, 12}, {2299160.5, 1582, 10, 15, 0},
    };
    for (const auto& c : casos) {
        int a, m, d;
        double h;
        JPLAstro::CalendarioDeDiaJuliano(c.jd, true, a, m, d, h);
        EXPECT_EQ(a, c.a) << c.jd;
        EXPECT_EQ(m, c.m) << c.jd;
        EXPECT_EQ(d, c.d) << c.jd;
        EXPECT_NEAR(h, c.h, 1e-9) << c.jd;
    }
    int a, m, d;
    double h;
    JPLAstro::CalendarioDeDiaJuliano(2299159.5, false, a, m, d, h);
    EXPECT_EQ(d, 4);
}

// Published test values of the long-term model (ERFA/SOFA).
TEST(JPLPrecessVondrak, PolesAndMatrixMatchTheReferenceValues) {
    const TVector3 ecl = JPLPrecessVondrak::PoloEcliptica(JDDeEpoca(-1500));
    EXPECT_NEAR(ecl[0], 0.4768625676477096525e-3, 1e-14);
    EXPECT_NEAR(ecl[1], -0.4052259533091875112, 1e-14);
    EXPECT_NEAR(ecl[2], 0.9142164401096448012, 1e-14);
    const TVector3 equ = JPLPrecessVondrak::PoloEcuador(JDDeEpoca(-2500));
    EXPECT_NEAR(equ[0], -0.3586652560237326659, 1e-14);
    EXPECT_NEAR(equ[1], -0.1996978910771128475, 1e-14);
    EXPECT_NEAR(equ[2], 0.9118552442250819624, 1e-14);

    // The routine returns the transpose (date to J2000.0) of the published matrix.
    const double rp[3][3] = {
        {0.9967044141159213819, 0.7437801893193210840e-1, 0.3237624409345603401e-1},
        {-0.7437802731819618167e-1, 0.9972293894454533070, -0.1205768842723593346e-2},
        {-0.3237622482766575399e-1, -0.1206286039697609008e-2, 0.9994750246704010914}};
    const TMatriz3 m = JPLPrecessVondrak::MatrizPrecesion(JDDeEpoca(1666.666));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[j][i], rp[i][j], 1e-14) << i << j;

    double pA, epsA;
    JPLPrecessVondrak::PrecesionLongitudOblicuidad(2451545.0, pA, epsA);
    EXPECT_NEAR(pA / M_PI * 180 * 3600, 0.0, 1e-6);
    EXPECT_NEAR(epsA / M_PI * 180 * 3600, 84381.406, 1e-6);
}

TEST(JPLAstro, ModelSwitchAtTwoCenturies) {
    const double limite = 2451545.0 + 2 * 36525.0;
    EXPECT_FALSE(JPLPrecessVondrak::FueraDeIAU1976(limite));
    EXPECT_TRUE(JPLPrecessVondrak::FueraDeIAU1976(limite + 0.01));
    EXPECT_TRUE(JPLPrecessVondrak::FueraDeIAU1976(2451545.0 - 2 * 36525.0 - 0.01));
    EXPECT_EQ(JPLAstro::MatrizPrecesion(limite), JPLAstro::PrecesionIAU1976(limite));
    EXPECT_NE(JPLAstro::MatrizPrecesion(limite + 0.01), JPLAstro::PrecesionIAU1976(limite + 0.01));

    // Both models carry a point alike within an arcsecond near the switch
    // (IAU 1976 drifts by about 0.5" at two centuries), so a chart barely moves there.
    for (double jd : {limite + 0.01, 2451545.0 - 2 * 36525.0 - 0.01}) {
        const TMatriz3 a = JPLAstro::MatrizPrecesion(jd), b = JPLAstro::PrecesionIAU1976(jd);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], 5e-6) << jd;
    }
}

TEST(JPLAstro, ObliquityAndNutationFromTheFile) {
    JPLBin::TDE431Reader r(Sinteticas::Fixture("lnxp1999p2002.421"));
    double dpsi, deps, epsV, epsM;
    JPLAstro::Nutacion(r, 2451545.0, dpsi, deps, epsV, epsM);
    EXPECT_NEAR(Arcosegundos(epsM * 180 / M_PI), 84381.448, 1e-9);
    EXPECT_DOUBLE_EQ(epsV, epsM + deps);
    // The nutation at J2000.0 (IAU 1980): about -13.9" in longitude, -5.8" in obliquity.
    EXPECT_NEAR(Arcosegundos(dpsi * 180 / M_PI), -13.92, 0.05);
    EXPECT_NEAR(Arcosegundos(deps * 180 / M_PI), -5.77, 0.05);
    EXPECT_NEAR(JPLAstro::OblicuidadVerdaderaGrados(r, 2451545.0), epsV * 180 / M_PI, 1e-12);
}

TEST(JPLAstro, LightTimeForPlanetsButNotForTheMoon) {
    JPLBin::TDE431Reader r(Sinteticas::Fixture("lnxp1999p2002.421"));
    const double jd = 2451545.0;
    double x, y, z, mx, my, mz;
    JPLAstro::PosicionGeocentrica(r, JPLAstro::CuerpoLuna, jd, x, y, z);
    r.Posicion(JPLBin::ItemLuna, jd, mx, my, mz);
    EXPECT_EQ(x, mx);
    EXPECT_EQ(z, mz);

    // The Sun as seen from the Earth where it was about 8.3 minutes earlier.
    double ex, ey, ez, sx, sy, sz;
    JPLAstro::PosicionGeocentrica(r, JPLAstro::CuerpoSol, jd, x, y, z);
    r.PosicionTierra(jd, ex, ey, ez);
    const double d = std::sqrt(x * x + y * y + z * z);
    r.Posicion(JPLBin::ItemSol, jd - d / JPLAstro::VelocidadLuz, sx, sy, sz);
    EXPECT_NEAR(x, sx - ex, 1e-12);
    EXPECT_NEAR(y, sy - ey, 1e-12);
    r.Posicion(JPLBin::ItemSol, jd, sx, sy, sz);
    EXPECT_GT(std::fabs(x - (sx - ex)), 1e-9);
}

TEST(JPLAstro, ApparentPositionsOfDateAtJ2000) {
    JPLBin::TDE431Reader r(Sinteticas::Fixture("lnxp1999p2002.421"));
    double lon, lat, dist;
    // Without aberration the Sun stands 20.5" ahead of its apparent place
    // (280.368166 deg at JD 2451545.0 TT).
    JPLAstro::PosicionAparente(r, JPLAstro::CuerpoSol, 2451545.0, lon, lat, dist);
    EXPECT_NEAR(Arcosegundos(lon - 280.368166), 20.49, 0.5);
    EXPECT_NEAR(dist, 0.98333, 1e-4);
    EXPECT_LT(std::fabs(Arcosegundos(lat)), 1.0);
    // The Moon at JD 2451545.0: about 223.3 deg, latitude about 5.2 deg.
    JPLAstro::PosicionAparente(r, JPLAstro::CuerpoLuna, 2451545.0, lon, lat, dist);
    EXPECT_NEAR(lon, 223.32, 0.05);
    EXPECT_NEAR(lat, 5.17, 0.05);
    EXPECT_NEAR(dist * r.Header().AU, 402449, 500);

    double l2, b2, d2;
    JPLAstro::CartesianasAEsfericas(0, 0, 0, l2, b2, d2);
    EXPECT_EQ(d2, 0.0);
    EXPECT_EQ(b2, 0.0);
    JPLAstro::CartesianasAEsfericas(1, -1, 0, l2, b2, d2);
    EXPECT_DOUBLE_EQ(l2, 315.0);
}
