// The analytic pass: Sun, Moon, planets with light time, Pluto's two theories,
// retrograde flags.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "ConstEarth.h"
#include "ConstPluto1550.h"
#include "SeriesVSOP.h"

using namespace CalcAstron;

namespace {

// Checks the analytic positions step by step and then as a whole pass over the chart's bodies.
// SolYTierra comes first wherever a planet or Pluto is computed, because the Earth's L0, B0 and R0
// that it yields feed the later steps. Results land in an array of 13 slots indexed by body
// number, and a slot that a step does not write keeps its zeros, which several tests rely on.
// Expected values are published examples or the same public steps repeated by hand, and in the
// second case the comparison is exact.
InfoPlanetas Carta(Extended jd) {
    InfoPlanetas p(13);
    CalcularPlanetasAnaliticos(p, 0, jd, Oblicuidad(true, jd));
    return p;
}

// Pluto's longitude and latitude from a given heliocentric J2000 position,
// through the same public steps the theory uses.
void PlutonDesde(Extended x, Extended y, Extended z, Extended jd, Extended& lon, Extended& lat) {
    InfoPlanetas p(13);
    Extended L0, B0, R0;
    // Called for R0 alone, which SolJ2000 needs; the Sun's own slot is discarded.
    SolYTierra(L0, B0, R0, p[1], jd);
    Extended X, Y, Z, a, d;
    SolJ2000(X, Y, Z, R0, jd);
    // Adding the Sun seen from the Earth to Pluto seen from the Sun gives Pluto seen from the
    // Earth, here as right ascension and declination.
    EsfericasDeSuma(a, d, x, y, z, X, Y, Z);
    // Precession must come before the change to ecliptic coordinates, because the obliquity used
    // there is that of jd and not of J2000.
    PrecesionDesdeJ2000(a, d, jd);
    EcuatorialAEcliptica(lon, lat, a, d, Oblicuidad(true, jd));
}

void PlutonPorPass(Extended jd, Extended& lon, Extended& lat) {
    InfoPlanetas p(13);
    Extended L0, B0, R0;
    SolYTierra(L0, B0, R0, p[1], jd);
    // Pluto's slot is 10. When no theory covers jd it stays untouched, so both outputs come back
    // as 0.
    Pluton(p, Oblicuidad(true, jd), R0, jd);
    lon = p[10].Longitud;
    lat = p[10].Latitud;
}

}  // namespace

TEST(Luna, EjemploPublicado1992Abril12) {
    InfoPlanetas p(13);
    Luna(p, 2448724.5L);
    EXPECT_NEAR(static_cast<double>(NutacionLongitud(2448724.5L)), 0.004579, 5e-7);
    EXPECT_NEAR(static_cast<double>(p[2].Longitud), 133.167233, 5e-7);
    // Taking the nutation off again separates the lunar series from the nutation, so a failure
    // shows which of the two is wrong.
    EXPECT_NEAR(static_cast<double>(p[2].Longitud - NutacionLongitud(2448724.5L)), 133.162655,
                5e-7);
    EXPECT_NEAR(static_cast<double>(p[2].Latitud), -3.229126, 5e-7);
    // Kilometres: the mean distance plus the sum of the periodic terms, 368409.685.
    EXPECT_NEAR(static_cast<double>(p[2].Distancia), 385000.56 - 16590.875,
                1e-3);                  // sigma r = -16590875
    EXPECT_EQ(p[2].AscensionRecta, 0);  // nothing else is written
}

TEST(Sol, J2000) {
    InfoPlanetas p(13);
    Extended L0, B0, R0;
    // The return value is the Sun's longitude before aberration and the FK5 shift, while p[1]
    // holds the final one. The difference checked below is 0.09033 + 20.8372 = 20.9275 arcseconds.
    const Extended sinAberracion = SolYTierra(L0, B0, R0, p[1], 2451545.0L);
    // tau = 0: the Earth's longitude is its L0 sum alone; the Sun is opposite.
    const Extended sumaL0 = SeriesVSOP::SumaCosenos(ConstEarth::Teoria.L.Serie[0], 0.0);
    // The raw sum can exceed a full turn, so it is reduced by 2 pi before it is compared with L0,
    // in radians.
    EXPECT_NEAR(static_cast<double>(L0), std::fmod(static_cast<double>(sumaL0), 2 * M_PI), 1e-15);
    EXPECT_NEAR(static_cast<double>(p[1].Longitud), 280.368133, 5e-7);
    EXPECT_NEAR(static_cast<double>(p[1].Distancia), 0.9833276820, 1e-9);
    // Before aberration: 20.4898"/R larger, and without the FK5 shift.
    EXPECT_NEAR(static_cast<double>((sinAberracion - p[1].Longitud) * 3600),
                0.09033 + 20.4898 / 0.9833276820, 1e-6);
    // Seen from the other end of the line the latitude changes sign; B0 is in radians and the slot
    // in degrees.
    EXPECT_NEAR(static_cast<double>(B0), static_cast<double>(-p[1].Latitud * M_PI / 180), 1e-18);
}

TEST(Planetas, VenusEjemplo1992Diciembre20) {
    // Published worked example (truncated series, full nutation): 313.08102, -2.08474.
    InfoPlanetas p(13);
    Extended L0, B0, R0;
    // Must run before PlanetaGeocentrico, which takes the Earth's coordinates and the array with
    // the Sun already in slot 1.
    SolYTierra(L0, B0, R0, p[1], 2448976.5L);
    PlanetaGeocentrico(4, p, L0, B0, R0, 2448976.5L);
    EXPECT_NEAR(static_cast<double>(p[4].Longitud), 313.08102, 1e-3);
    EXPECT_NEAR(static_cast<double>(p[4].Latitud), -2.08474, 1e-3);
    // The planet step leaves the distance unwritten, so the initial 0 must survive.
    EXPECT_EQ(p[4].Distancia, 0);
}

TEST(Planetas, EntradaNoFinitaTermina) {
    InfoPlanetas p(13);
    p[1].Longitud = 100;
    // Comparisons with NaN are false, so an iteration that waits for its correction to become
    // small might not stop. The main point is that the call returns; the slot may hold NaN or its
    // initial 0.
    PlanetaGeocentrico(5, p, 1.0L, 0.0L, 1.0L, std::nanl(""));
    EXPECT_TRUE(std::isnan(p[5].Longitud) || p[5].Longitud == 0);
}

TEST(Pluton, SerieReproduceLasPosicionesPublicadas) {
    std::ifstream f(QV_FIXTURES_DIR "/pluto95_test.csv");
    ASSERT_TRUE(f);
    std::string linea;
    // Skips the heading line of the CSV.
    std::getline(f, linea);
    int n = 0;
    while (std::getline(f, linea)) {
        double jd, x, y, z;
        ASSERT_EQ(std::sscanf(linea.c_str(), "%lf,%lf,%lf,%lf", &jd, &x, &y, &z), 4);
        Extended px, py, pz;
        PlutonSerie(jd, px, py, pz);
        EXPECT_NEAR(static_cast<double>(px), x, 1e-12) << jd;
        EXPECT_NEAR(static_cast<double>(py), y, 1e-12) << jd;
        EXPECT_NEAR(static_cast<double>(pz), z, 1e-12) << jd;
        ++n;
    }
    // Without the count, a file holding only its heading would pass with nothing compared.
    EXPECT_EQ(n, 5);
}

TEST(Pluton, EleccionDeTeoriaEnLosBordes) {
    struct Caso {
        double jd;
        char teoria;  // 's' series, 't' table, '0' neither
    };
    // The series covers 2341972.5 up to but not including 2488092.5, and the table 2287184.5 up to
    // but not including 2341972.5. Each border is probed at its first day and 0.1 day before it.
    for (Caso c :
         {Caso{2341972.5, 's'}, Caso{2341972.4, 't'}, Caso{2360240.4, 's'}, Caso{2287184.5, 't'},
          Caso{2488092.4, 's'}, Caso{2287184.4, '0'}, Caso{2488092.5, '0'}}) {
        SCOPED_TRACE(c.jd);
        Extended lon, lat;
        PlutonPorPass(c.jd, lon, lat);
        // Outside both theories the pass writes no position, so there is nothing to rebuild.
        if (c.teoria == '0') {
            EXPECT_EQ(lon, 0);
            EXPECT_EQ(lat, 0);
            continue;
        }
        Extended x, y, z, el, eb;
        if (c.teoria == 's') {
            PlutonSerie(c.jd, x, y, z);
        } else {
            double cx, cy, cz;
            ASSERT_TRUE(ConstPluto1550::PosicionPluton(c.jd, cx, cy, cz));
            // The table gives kilometres. Multiplying by the reciprocal can differ from dividing
            // in the last bit, and the comparison below is exact, so the form of this expression
            // matters.
            x = cx * (1 / 149597870.691L);
            y = cy * (1 / 149597870.691L);
            z = cz * (1 / 149597870.691L);
        }
        PlutonDesde(x, y, z, c.jd, el, eb);
        EXPECT_EQ(lon, el);
        EXPECT_EQ(lat, eb);
    }
    // At the seam the two theories differ visibly (DE200 against a modern
    // ephemeris), so the checks above do tell them apart.
    Extended x, y, z, ls, bs;
    PlutonSerie(2341972.5L, x, y, z);
    PlutonDesde(x, y, z, 2341972.5L, ls, bs);
    double cx, cy, cz;
    ASSERT_TRUE(ConstPluto1550::PosicionPluton(2341972.5, cx, cy, cz));
    Extended lt, bt;
    PlutonDesde(cx * (1 / 149597870.691L), cy * (1 / 149597870.691L), cz * (1 / 149597870.691L),
                2341972.5L, lt, bt);
    // More than one arcsecond apart proves that the theories can be told apart; less than two
    // arcminutes shows that both still describe the same body.
    EXPECT_GT(std::fabs(static_cast<double>(ls - lt)) * 3600, 1.0);
    EXPECT_LT(std::fabs(static_cast<double>(ls - lt)) * 3600, 120.0);
}

TEST(Retrogrado, CruceDeAries) {
    struct Caso {
        Extended ahora, despues;
        Byte retro;
    };
    // The difference is taken the short way round: 359.99 to 0.01 is -359.98, which wraps to +0.02
    // and counts as direct. No movement is direct too, and at exactly half a turn the sign of the
    // plain difference decides, so 0 to 180 is direct and 180 to 0 retrograde.
    for (Caso c : {Caso{359.99L, 0.01L, 0}, Caso{0.01L, 359.99L, 1}, Caso{10, 10.5L, 0},
                   Caso{10.5L, 10, 1}, Caso{10, 10, 0}, Caso{0, 180, 0}, Caso{180, 0, 1}})
        EXPECT_EQ(RetrogradoPorDiferencia(c.ahora, c.despues), c.retro)
            << c.ahora << " -> " << c.despues;
}

TEST(PasoAnalitico, RellenaLosCuerposYRespetaElResto) {
    const Extended jd = 2458909.5L;  // 2020-03-01, Mercury retrograde, Mars direct
    InfoPlanetas p(13);
    // The 7, 5 and 99 are marker values that the pass would not produce, so finding them
    // afterwards proves that it left those fields alone.
    p[1].Retrogrado = 7;
    p[2].Retrogrado = 7;
    p[12].Longitud = 12.5L;
    p[12].AscensionRecta = 99;
    p[12].Retrogrado = 5;
    const Extended ob = Oblicuidad(true, jd);
    const Extended solSinAberracion = CalcularPlanetasAnaliticos(p, 0, jd, ob);
    EXPECT_EQ(p[1].Retrogrado, 7);
    EXPECT_EQ(p[2].Retrogrado, 7);
    EXPECT_EQ(p[12].Longitud, 12.5L);
    EXPECT_EQ(p[12].AscensionRecta, 99);
    EXPECT_EQ(p[12].Retrogrado, 5);
    for (int n = 1; n <= 11; ++n) {
        Extended a, d;
        // Repeats the conversion from the slot's own longitude and latitude with the same
        // obliquity, so exact equality also shows that the pair belongs to the final position.
        EclipticaAEcuatorial(a, d, p[n].Longitud, p[n].Latitud, ob);
        EXPECT_EQ(p[n].AscensionRecta, a) << n;
        EXPECT_EQ(p[n].Declinacion, d) << n;
        EXPECT_NE(p[n].Longitud, 0) << n;
    }
    EXPECT_EQ(p[3].Retrogrado, 1);   // Mercury
    EXPECT_EQ(p[5].Retrogrado, 0);   // Mars
    EXPECT_EQ(p[11].Retrogrado, 1);  // the mean node always moves backwards
    // Only the Sun and the Moon get a distance; slots 3 to 10 keep 0.
    for (int n = 3; n <= 10; ++n) EXPECT_EQ(p[n].Distancia, 0) << n;

    // The returned Sun value belongs to the chart's moment, not to a retrograde test.
    InfoPlanetas q(13);
    Extended L0, B0, R0;
    // Retrograde flags need a second moment; exact equality with a lone SolYTierra call shows that
    // this moment did not overwrite the Sun.
    EXPECT_EQ(SolYTierra(L0, B0, R0, q[1], jd), solSinAberracion);
    EXPECT_EQ(q[1].Longitud, p[1].Longitud);
}

TEST(PasoAnalitico, RetrogradosConocidos) {
    struct Caso {
        double jd;
        int cuerpo;
        Byte retro;
    };
    // Three of the cases share one day with different flags, so a flag common to the whole chart
    // would fail.
    for (Caso c : {Caso{2458940.5, 3, 0},    // 2020-04-01 Mercury direct again
                   Caso{2459137.5, 5, 1},    // 2020-10-15 Mars retrograde
                   Caso{2459046.5, 6, 1},    // 2020-07-16 Jupiter retrograde
                   Caso{2459046.5, 4, 0},    // Venus direct
                   Caso{2459046.5, 10, 1}})  // Pluto retrograde in July
        EXPECT_EQ(Carta(c.jd)[c.cuerpo].Retrogrado, c.retro) << c.jd << " body " << c.cuerpo;
}

TEST(PasoAnalitico, ArrayCortoSeCompleta) {
    // Starts empty: the pass has to enlarge the array to slots 0 to 12 itself.
    InfoPlanetas p;
    CalcularPlanetasAnaliticos(p, 0, 2451545.0L, Oblicuidad(true, 2451545.0L));
    // An assertion that stops the test, because p[10] below would be out of range in a shorter
    // array.
    ASSERT_EQ(p.size(), 13u);
    EXPECT_NEAR(static_cast<double>(p[10].Longitud), 251.46, 0.05);  // Pluto at J2000
}
