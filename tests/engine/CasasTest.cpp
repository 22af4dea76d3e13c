// Topocentric houses and the house placement of bodies.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "CalcAstron.h"

using namespace CalcAstron;

namespace {

// The arrays hold ecliptic longitudes and right ascensions of the same cusps. They are created
// with 13 slots so that houses are indexed 1 to 12 and slot 0 stays spare.
struct Casas {
    InfoCasas ec = InfoCasas(13);
    InfoCasas ar = InfoCasas(13);
};

Casas Calcular(Extended lat, Extended eps, Extended armc) {
    Casas c;
    CalcularCasas(c.ec, c.ar, lat, eps, armc);
    return c;
}

// Shortest way round between two directions, from 0 to 180. For 359.9 and 0.1 the plain difference
// is 359.8, which becomes 0.2; without this, cusps on either side of 0 would look a full turn
// apart.
Extended DifAngular(Extended a, Extended b) {
    Extended d = std::fmod(std::fabs(a - b), 360.0L);
    return d > 180 ? 360 - d : d;
}

// Cusp of a house whose right ascension is h under the pole tan P = f tan(lat):
// the oblique-ascension formula written with atan2, so the quadrant comes out
// of the signs and not of the decisions under test.
Extended CuspideIndependiente(Extended h, Extended f, Extended lat, Extended eps) {
    const Extended hr = h * GradARad, e = eps * GradARad;
    const Extended x = std::cos(hr) * std::cos(e) - std::sin(e) * f * std::tan(lat * GradARad);
    return Normalizar360(std::atan2(std::sin(hr), x) * RadAGrad);
}

}  // namespace

// On the equator with RAMC 0 the right ascensions go up in steps of 30 from house 10. The index
// wraps after 12: k = 3 gives (9 + 3) % 12 + 1 = house 1, at 90.
TEST(Casas, EcuadorConARMCCero) {
    const Casas c = Calcular(0, 23.44L, 0);
    EXPECT_NEAR(c.ec[10].Longitud, 0, 1e-9);
    EXPECT_NEAR(c.ec[4].Longitud, 180, 1e-9);
    EXPECT_NEAR(c.ec[1].Longitud, 90, 1e-9);
    EXPECT_NEAR(c.ec[7].Longitud, 270, 1e-9);
    for (int k = 0; k < 12; ++k) {
        const int h = (10 - 1 + k) % 12 + 1;
        EXPECT_EQ(c.ar[h].Longitud, 30.0f * k) << h;
    }
}

TEST(Casas, RuidoDeSignoEn180) {
    // sin of 180 degrees in radians carries rounding noise of either sign.
    EXPECT_NEAR(Calcular(0, 23.44L, 180).ec[10].Longitud, 180, 1e-9);
    // Cusps are stored as float, whose spacing near 180 is about 0.000015. A tolerance of 1e-9
    // therefore accepts 180 itself and nothing else.
    EXPECT_NEAR(Calcular(45, 23.44L, 180).ec[10].Longitud, 180, 1e-9);
    EXPECT_NEAR(Calcular(-33, 23.44L, 180).ec[10].Longitud, 180, 1e-9);
    EXPECT_NEAR(Calcular(0, 23.44L, 90).ec[1].Longitud, 180, 1e-9);
    // Around 0 a little rounding is allowed, but a value such as 359.9999 would fail, so noise
    // below zero must not wrap to the end of the circle.
    EXPECT_NEAR(Calcular(0, 23.44L, 90).ec[7].Longitud, 0, 1e-4);
    EXPECT_NEAR(Calcular(0, 23.44L, 270).ec[1].Longitud, 0, 1e-4);
}

TEST(Casas, CoincidenConLaFormulaDeAscensionOblicua) {
    const Extended eps = 23.4393L;
    // Indexed by house number: the meridian cusp has no pole, houses 11 and 3 take a third of
    // tan(lat), 12 and 2 two thirds, and the Ascendant all of it. The entries for 4 to 9 are not
    // read, because those houses are checked as opposites.
    static const Extended factor[13] = {0, 1, 2.0L / 3, 1.0L / 3, 0,        0,       0,
                                        0, 0, 0,        0,        1.0L / 3, 2.0L / 3};
    // The highest latitude, 66, stays below 90 - eps = 66.56, where the ordinary form still holds.
    for (Extended lat : {-60.0L, -41.5L, -10.0L, 0.0L, 19.4L, 40.4L, 52.0L, 66.0L}) {
        for (int i = 0; i < 72; ++i) {
            const Extended armc = 5.0L * i + 0.3L;
            const Casas c = Calcular(lat, eps, armc);
            for (int h : {10, 11, 12, 1, 2, 3}) {
                // The right ascension comes from the result under test, so this checks the step
                // from right ascension to longitude and not the right ascension itself.
                const Extended esperado = CuspideIndependiente(
                    static_cast<Extended>(c.ar[h].Longitud), factor[h], lat, eps);
                EXPECT_LT(DifAngular(c.ec[h].Longitud, esperado), 1e-4)
                    << "lat " << static_cast<double>(lat) << " armc " << static_cast<double>(armc)
                    << " h " << h;
                // House 10 leads to (10 + 5) % 12 + 1 = 4, and house 1 to 7. The sum with 180 may
                // pass 360, which DifAngular takes out.
                const int opuesta = (h + 5) % 12 + 1;
                EXPECT_LT(DifAngular(c.ec[opuesta].Longitud, esperado + 180), 1e-4);
            }
        }
    }
}

// The two forms meet where lat = 90 - eps. There tan(lat) = cot(eps), so the ordinary denominator
// becomes cos(e) * (cos(h) - f); cot(lat) * cot(eps) is 1, and the polar form gives the same. A
// change in either form must keep this equality, or the cusps jump at the circle.
TEST(Casas, FormaPolarSeUneEnElCirculoPolar) {
    const Extended eps = 23.44L;
    const Extended limite = 90 - eps;
    for (Extended armc : {10.0L, 100.0L, 200.0L, 300.0L}) {
        const Casas bajo = Calcular(limite - 1e-9L, eps, armc);
        const Casas alto = Calcular(limite, eps, armc);
        for (int h = 1; h <= 12; ++h)
            EXPECT_LT(DifAngular(bajo.ec[h].Longitud, alto.ec[h].Longitud), 1e-4) << h;
    }
    // Inside the polar circle the cusps follow cot(lat) cot(eps); 70 south
    // keeps the ordinary form.
    const Casas norte = Calcular(70, eps, 100);
    const Extended f = 1, hr = static_cast<Extended>(norte.ar[1].Longitud) * GradARad,
                   e = eps * GradARad;
    const Extended d = std::cos(e) * (std::cos(hr) - f / std::tan(70 * GradARad) / std::tan(e));
    EXPECT_LT(
        DifAngular(norte.ec[1].Longitud, Normalizar360(std::atan2(std::sin(hr), d) * RadAGrad)),
        1e-4);
    // The southern side keeps the ordinary formula with a negative tan(lat), so the choice of form
    // depends on the sign of the latitude and not only on its size.
    const Casas sur = Calcular(-70, eps, 100);
    EXPECT_LT(
        DifAngular(sur.ec[1].Longitud,
                   CuspideIndependiente(static_cast<Extended>(sur.ar[1].Longitud), 1, -70, eps)),
        1e-4);
}

TEST(Casas, PlegarSeno) {
    EXPECT_NEAR(PlegarSeno(1.2L), 0.8L, 1e-18L);
    EXPECT_NEAR(PlegarSeno(-2.5L), -0.5L, 1e-18L);
    EXPECT_EQ(PlegarSeno(1), 1);
    EXPECT_EQ(PlegarSeno(-1), -1);
    EXPECT_EQ(PlegarSeno(0.3L), 0.3L);
}

namespace {

// Sets only what the placement reads as input here: longitude, right ascension and declination.
// UbicarPlanetasEnCasas fills in the rest.
RecPlaneta Cuerpo(Extended lon, Extended ar, Extended dec) {
    RecPlaneta p;
    p.Longitud = lon;
    p.AscensionRecta = ar;
    p.Declinacion = dec;
    return p;
}

}  // namespace

// At latitude 0 the product tan(lat) * tan(dec) is zero whatever the declination. The semi-arc is
// then 90, the pole 0, and the oblique ascension equals the right ascension, which gives simple
// expected values.
TEST(Ubicacion, EcuadorSinDiferenciaAscensional) {
    const Casas c = Calcular(0, 23.44L, 0);
    InfoPlanetas pl(13);
    for (int b = 1; b <= 12; ++b) {
        // Bodies stand at 15, 45, ... 345, well away from the quadrant edges.
        const Extended lon = 15.0L + 30 * (b - 1);
        Extended ar = 0, dec = 0;
        EclipticaAEcuatorial(ar, dec, lon, 0, 23.44L);
        pl[b] = Cuerpo(lon, Normalizar360(ar), dec);
        // A marker that is neither AO nor DO shows that the call writes the field for every body.
        pl[b].ModoAscension = "xx";
    }
    UbicarPlanetasEnCasas(pl, c.ec, c.ar, 0);
    for (int b = 1; b <= 12; ++b) {
        const RecPlaneta& p = pl[b];
        EXPECT_EQ(p.Cuadrante, static_cast<int>(p.Longitud / 90) + 1)
            << b;  // C10 = 0, C1 = 90, ...
        EXPECT_EQ(p.SemiArco, 90);
        EXPECT_EQ(p.Polo, 0);
        EXPECT_NEAR(p.PosicionAscensional, p.AscensionRecta, 1e-12L);
        EXPECT_EQ(p.ModoAscension, p.AscensionRecta < 180 ? "AO" : "DO") << b;
        EXPECT_GE(p.PosicionCuadrante, 0);
        EXPECT_LE(p.PosicionCuadrante, 90);
    }
    // Quadrant 1: MD = RA - RAMC; quadrant 2: MD = A4 - RA.
    EXPECT_NEAR(pl[1].DistanciaMeridiana, pl[1].AscensionRecta, 1e-12L);
    // Body 4, at longitude 105, has a right ascension of about 106.28, so its distance to the
    // lower meridian is about 73.72.
    EXPECT_NEAR(pl[4].DistanciaMeridiana, 180 - pl[4].AscensionRecta, 1e-12L);
}

TEST(Ubicacion, LatitudMediaPoloYPosicionAscensional) {
    const Extended lat = 40, eps = 23.44L;
    const Casas c = Calcular(lat, eps, 30);
    InfoPlanetas pl(13);
    // A body on the Ascendant sits at the end of quadrant 1 with the full
    // geographic pole; its oblique ascension is the RA of house 1.
    const Extended asc = c.ec[1].Longitud;
    // Placed a thousandth of a degree before the Ascendant, so that rounding cannot push the body
    // into quadrant 2.
    Extended ar = 0, dec = 0;
    EclipticaAEcuatorial(ar, dec, asc - 1e-3L, 0, eps);
    pl[1] = Cuerpo(asc - 1e-3L, Normalizar360(ar), dec);
    UbicarPlanetasEnCasas(pl, c.ec, c.ar, lat);
    EXPECT_EQ(pl[1].Cuadrante, 1);
    EXPECT_NEAR(pl[1].PosicionCuadrante, 90, 0.01L);
    EXPECT_NEAR(pl[1].Polo, lat, 0.01L);
    EXPECT_EQ(pl[1].ModoAscension, "AO");
    EXPECT_NEAR(pl[1].PosicionAscensional, c.ar[1].Longitud, 0.01L);
    // tan(lat) tan(dec) = 1.25 folds to 0.75.
    pl[2] = Cuerpo(10, 10, std::atan(1.25L / std::tan(lat * GradARad)) * RadAGrad);
    UbicarPlanetasEnCasas(pl, c.ec, c.ar, lat);
    EXPECT_NEAR(pl[2].DiferenciaAscensional, std::asin(0.75L) * RadAGrad, 1e-12L);
    EXPECT_NEAR(pl[2].DiferenciaAscensional, 48.59L, 0.01L);
}

TEST(Ubicacion, BordesDeLosArcos) {
    const Casas c = Calcular(0, 23.44L, 0);
    InfoPlanetas pl(13);
    // The arc from A10 to A4 includes its start and not its end: a body on A10 counts as AO and
    // one on A4 as DO. The longitudes sit half a degree past the cusps to keep the quadrant itself
    // out of doubt.
    pl[1] = Cuerpo(0.5L, c.ar[10].Longitud, 0);   // exactly on A10
    pl[2] = Cuerpo(180.5L, c.ar[4].Longitud, 0);  // exactly on A4
    UbicarPlanetasEnCasas(pl, c.ec, c.ar, 0);
    EXPECT_EQ(pl[1].ModoAscension, "AO");
    EXPECT_EQ(pl[2].ModoAscension, "DO");
}

TEST(Ubicacion, MasAllaDelSemiArcoTrasOchoPasadas) {
    const Casas c = Calcular(0, 23.44L, 0);
    InfoPlanetas pl(13);
    // Longitude near the Ascendant, right ascension on the other side: no
    // quadrant holds it within its semi-arc, so it alternates 1 and 2.
    pl[3] = Cuerpo(80, 270, 0);
    UbicarPlanetasEnCasas(pl, c.ec, c.ar, 0);
    EXPECT_EQ(pl[3].Cuadrante, 2);
    // The meridian distance ends equal to the semi-arc, which puts the body at 90, the upper end
    // of the quadrant, and never beyond it.
    EXPECT_EQ(pl[3].DistanciaMeridiana, pl[3].SemiArco);
    EXPECT_EQ(pl[3].PosicionCuadrante, 90);
}

TEST(Ubicacion, EntradasNoFinitasNoLanzanYElEntornoFPSeConserva) {
    const Casas c = Calcular(52, 23.44L, 123);
    InfoPlanetas pl(13);
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    pl[1] = Cuerpo(nan, nan, nan);
    pl[2] = Cuerpo(10, 20, 89.9999L);  // circumpolar
    pl[3] = Cuerpo(100, 100, 10);

    std::fenv_t antes;
    // Starts from a known state with only the inexact flag raised. The check after the call then
    // fails both if the calculation leaks a flag, such as invalid from the NaN body, and if it
    // erases the one the caller had.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    std::fegetenv(&antes);
    UbicarPlanetasEnCasas(pl, c.ec, c.ar, 52);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
    std::fenv_t despues;
    std::fegetenv(&despues);
    // The x87 control word and the SSE control register hold rounding and exception masks, so both
    // must come back unchanged.
    EXPECT_EQ(despues.__control_word, antes.__control_word);
    EXPECT_EQ(despues.__mxcsr, antes.__mxcsr);
    std::feclearexcept(FE_ALL_EXCEPT);

    // Quadrant 0 marks a body that could not be placed.
    EXPECT_EQ(pl[1].Cuadrante, 0);
    // Accepts zero or a non-finite number, but not a finite value that would pass for a real
    // position.
    EXPECT_FALSE(std::isfinite(pl[1].PosicionAscensional) && pl[1].PosicionAscensional != 0);
    // At declination 89.9999 the product of tangents is about 733000, so a finite result depends
    // on folding it.
    EXPECT_TRUE(std::isfinite(pl[2].DiferenciaAscensional));
    // A bad body earlier in the list must not spoil the ones after it.
    EXPECT_GE(pl[3].Cuadrante, 1);
    EXPECT_TRUE(std::isfinite(pl[3].PosicionAscensional));
}
