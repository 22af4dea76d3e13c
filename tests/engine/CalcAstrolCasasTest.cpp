/*
 * Exercises the chart arithmetic that needs no ephemeris: placing a point in a house, sign
 * helpers, ruled-house text, nearest bodies and quadrants. Each test builds small cusp or body
 * arrays by hand, so the expected values can be worked out on paper. The arrays have 13 entries
 * and are filled from 1 to 12; shorter ones, NaN and indexes out of range exercise the fallback
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CalcAstrol.h"

using namespace CalcAstrol;

namespace {

// Cusps at 30-degree steps from the Ascendant.
InfoCasas CasasIguales(float asc) {
    // The fmod keeps the cusps below 360: with asc 20, cusp 12 is 20 + 330 = 350 and cusp 1 stays
    // at 20.
    InfoCasas c(13);
    for (int h = 1; h <= 12; ++h) c[h].Longitud = std::fmod(asc + 30.0f * (h - 1), 360.0f);
    return c;
}

// Overrides entry 0 of three default orb tables, in the order TPE, TCE, TPA, so Orbes(7, 3, 1)
// means TCE 3 and TPA 1.
TTablasOrbes Orbes(Extended tpe0, Extended tce0, Extended tpa0) {
    TTablasOrbes o;
    ComunData::OrbesPorDefecto(o);
    o.TPE[0] = tpe0;
    o.TCE[0] = tce0;
    o.TPA[0] = tpa0;
    return o;
}

}  // namespace

TEST(CalcAstrolCasaDePunto, ConjunctionOrbBeforeTheNextCusp) {
    const InfoCasas c = CasasIguales(10);  // cusp 5 at 130
    // 128 lies 2 degrees before cusp 5. An orb of 3 pulls it into house 5, an orb of 1 leaves it
    // in house 4.
    EXPECT_EQ(CasaDePunto(c, Orbes(7, 3, 1), false, 128), 5);
    EXPECT_EQ(CasaDePunto(c, Orbes(7, 1, 1), false, 128), 4);
    EXPECT_EQ(CasaDePunto(c, Orbes(7, 1, 3), true, 128), 5);  // ascensional: TPA
    EXPECT_EQ(CasaDePunto(c, Orbes(7, 3, 1), true, 128), 4);
    // 4 degrees before the Ascendant: TCE 3 misses, the TPE orb 7 catches it.
    EXPECT_EQ(CasaDePunto(c, Orbes(7, 3, 1), false, 6), 1);
    // The gap of 4 degrees is now wider than both 3.5 and 3, so the point stays in house 12.
    EXPECT_EQ(CasaDePunto(c, Orbes(3.5L, 3, 1), false, 6), 12);
    EXPECT_EQ(CasaDePunto(c, Orbes(0, 0, 0), false, 10), 1);  // on the cusp
    EXPECT_EQ(CasaDePunto(c, Orbes(0, 0, 0), false, 9.9L), 12);
    EXPECT_EQ(CasaDePunto(c, Orbes(0, 0, 0), false, 725), 12);  // 5 degrees
}

TEST(CalcAstrolCasaDePunto, HouseAcrossZeroAndBadInput) {
    InfoCasas c = CasasIguales(20);  // cusp 12 at 350, cusp 1 at 20
    const TTablasOrbes o = Orbes(0, 0, 0);
    EXPECT_EQ(CasaDePunto(c, o, false, 5), 12);
    EXPECT_EQ(CasaDePunto(c, o, false, 355), 12);
    EXPECT_EQ(CasaDePunto(c, o, false, 20), 1);
    // These fallbacks return 1 without placing the point: reduced by whole turns, 1e9 would be
    // 280, which lies in house 9 (260 to 290).
    EXPECT_EQ(CasaDePunto(c, o, false, std::nanl("")), 1);
    EXPECT_EQ(CasaDePunto(c, o, false, 1e9L), 1);
    EXPECT_EQ(CasaDePunto(InfoCasas(12), o, false, 100), 1);
}

TEST(CalcAstrolSignos, DecanAndCuspNearTheNextSign) {
    // Signs count from 0. The second decan adds four signs and the third eight, while the first
    // gives -1 because it has no second sign.
    EXPECT_EQ(SignoDeDecanato(15), 4);
    EXPECT_EQ(SignoDeDecanato(25), 8);
    EXPECT_EQ(SignoDeDecanato(5), -1);
    EXPECT_EQ(SignoDeDecanato(350), 7);  // Pisces third decan: Scorpio
    EXPECT_EQ(SignoDeDecanato(-10), 7);
    EXPECT_EQ(SignoDeDecanato(std::nanl("")), -1);

    InfoCasas c(13);
    c[3].Longitud = 58;
    c[4].Longitud = 56;
    c[5].Longitud = 359.5f;
    c[6].Longitud = std::nanf("");
    // 58 is 2 degrees short of Gemini and reports it; 56 is 4 degrees short and reports nothing.
    EXPECT_EQ(SignoSiguienteDeCuspide(3, c), 2);
    EXPECT_EQ(SignoSiguienteDeCuspide(4, c), -1);
    EXPECT_EQ(SignoSiguienteDeCuspide(5, c), 0);
    EXPECT_EQ(SignoSiguienteDeCuspide(6, c), -1);
    EXPECT_EQ(SignoSiguienteDeCuspide(0, c), -1);
    EXPECT_EQ(SignoSiguienteDeCuspide(13, c), -1);
    EXPECT_EQ(SignoSiguienteDeCuspide(3, InfoCasas(12)), -1);
}

TEST(CalcAstrolSignos, RuledHouses) {
    InfoCasas c(13);
    for (int h = 1; h <= 12; ++h) c[h].Longitud = 100;  // Cancer
    c[1].Longitud = 5;                                  // Aries
    c[12].Longitud = 358;                               // 28 Pisces
    std::string t;
    // House 12 counts for Mars because its cusp is 2 degrees from Aries; at 25 Pisces, below, it
    // no longer does. The text is replaced on each call, not appended to.
    TextoCasasRegidas(5, c, t);
    EXPECT_EQ(t, "1, 12");
    c[12].Longitud = 355;  // 25 Pisces
    TextoCasasRegidas(5, c, t);
    EXPECT_EQ(t, "1");
    TextoCasasRegidas(1, c, t);  // the Sun rules no house here
    EXPECT_EQ(t, "---");
    TextoCasasRegidas(2, c, t);
    EXPECT_EQ(t, "2, 3, 4, 5, 6, 7, 8, 9, 10, 11");
    TextoCasasRegidas(13, c, t);
    EXPECT_EQ(t, "---");
    TextoCasasRegidas(5, InfoCasas(5), t);
    EXPECT_EQ(t, "---");
}

TEST(CalcAstrolVecinos, WrapExclusionAndTies) {
    InfoPlanetas p(13);
    for (int i = 1; i <= 12; ++i) p[i].Longitud = 100 + 8 * i;  // 108 .. 196
    Integer a = -1, s = -1;
    // 50 lies in the gap between body 12 at 196 and body 1 at 108, so the search has to wrap
    // through 0.
    ASSERT_TRUE(PlanetasVecinosDeLongitud(p, a, s, 50));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(s, 1);
    ASSERT_TRUE(PlanetasVecinosDeLongitud(p, a, s, 150));
    EXPECT_EQ(a, 6);
    EXPECT_EQ(s, 7);
    ASSERT_TRUE(PlanetasVecinosDeLongitud(p, a, s, 124));  // body 3 exactly: neither
    EXPECT_EQ(a, 2);
    EXPECT_EQ(s, 4);
    ASSERT_TRUE(PlanetasVecinosDePlaneta(p, 1, a, s));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(s, 2);

    p[7].Longitud = p[6].Longitud;  // tie: the first wins
    p[5].Longitud = std::nanl("");  // skipped
    // The target is where body 5 stood. Body 4 at 132 is the nearest before, and bodies 6 and 7
    // share 148 after it.
    ASSERT_TRUE(PlanetasVecinosDeLongitud(p, a, s, 140));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(s, 6);

    // A body without a longitude has no neighbours, and both outputs are set to 0 instead of
    // keeping the earlier 4 and 6.
    EXPECT_FALSE(PlanetasVecinosDePlaneta(p, 5, a, s));
    EXPECT_EQ(a + s, 0);
    EXPECT_FALSE(PlanetasVecinosDeLongitud(InfoPlanetas(12), a, s, 10));
    EXPECT_FALSE(PlanetasVecinosDePlaneta(p, 13, a, s));

    InfoPlanetas solo(13);
    for (int i = 1; i <= 12; ++i) solo[i].Longitud = std::nanl("");
    solo[3].Longitud = 10;
    EXPECT_FALSE(PlanetasVecinosDePlaneta(solo, 3, a, s));  // nobody else
    // With a free longitude no body is excluded, so the single body is both the previous and the
    // next one.
    ASSERT_TRUE(PlanetasVecinosDeLongitud(solo, a, s, 200));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(s, 3);
}

TEST(CalcAstrolCuadrantes, ClassAndPosition) {
    const int clase[14] = {0, 2, 2, 2, 3, 3, 3, 4, 4, 4, 1, 1, 1, 0};
    // Houses 4 and 10 have a real weight of 0, the same value as the invalid houses 0 and 13, so
    // the weight alone cannot tell them apart.
    const int peso[14] = {0, 90, 60, 30, 0, 30, 60, 90, 60, 30, 0, 30, 60, 0};
    for (int h = 0; h <= 13; ++h) {
        EXPECT_EQ(CuadranteDeCasa(h), clase[h]) << h;
        EXPECT_EQ(PesoAngularDeCasa(h), peso[h]) << h;
    }
    EXPECT_EQ(CuadranteDeCasa(-1), 0);
}
