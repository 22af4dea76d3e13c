#include <gtest/gtest.h>

#include "AgendaFiltro.h"
#include "CalcAstrol.h"
#include "WheelFixtures.h"

using namespace AgendaFiltro;

namespace {

constexpr Extended kFuera = 1e10;  // not a valid number: the body takes no part

TTablasOrbes NarrowOrbs() {
    TTablasOrbes o;
    o.TPE.fill(1);
    o.TCE.fill(1);
    o.TPA.fill(1);
    return o;
}

void Place(TCartaData& c, int body, Extended lon, Extended asc) {
    c.Planetas[body].Longitud = lon;
    c.Planetas[body].PosicionAscensional = asc;
    c.Planetas[body].AscensionRecta = asc;
}

// Equal houses from 0 Aries (right-ascension cusps 2 degrees later); only the
// Sun, Moon, Jupiter and Saturn take part.
//  - Sun 100.5 Cancer, house 4; ascensional 108.5, where only cusp 8, moved
//    to 213.5, meets it by a vector.
//  - Moon 160.5: 60 degrees from the Sun on the ecliptic only.
//  - Saturn: 60 degrees from the Sun in the ascensional frame only.
//  - Jupiter 137.3 in house 5, the Sun's Leo.
TCartaData Scene() {
    TCartaData c = FixedChart(0, SpreadBodies());
    CalcAstrol::FijarSignosCuspides(c.Casas);
    for (int b = 1; b <= 12; ++b) Place(c, b, kFuera, kFuera);
    c.CasasAR[8].Longitud = 213.5f;
    Place(c, 1, 100.5, 108.5);
    Place(c, 2, 160.5, 175);
    Place(c, 7, 200.5, 168.5);
    Place(c, 6, 137.3, 140);
    return c;
}

TConjuntoRelacion Bits(std::initializer_list<int> ks) {
    TConjuntoRelacion s = 0;
    for (int k : ks) s |= static_cast<TConjuntoRelacion>(1u << k);
    return s;
}

}  // namespace

TEST(AgendaFiltro, BodiesRelatedInEachFrame) {
    const TCartaData c = Scene();
    const TTablasOrbes o = NarrowOrbs();
    // Own sign's ruler (Moon) and the bodies in the house it rules (Jupiter)
    // come in either frame: the house steps stay ecliptic.
    EXPECT_EQ(RelatedMask(c, 1, o, TMarco::Zodiacal), Bits({1, 2, 6}));
    EXPECT_EQ(RelatedMask(c, 1, o, TMarco::Ascensional), Bits({1, 2, 6, 7}));
    EXPECT_TRUE(IsRelated(c, 1, 7, TMarco::Ascensional, o));
    EXPECT_FALSE(IsRelated(c, 1, 7, TMarco::Zodiacal, o));
    EXPECT_FALSE(IsRelated(c, 1, 1, TMarco::Zodiacal, o));
}

TEST(AgendaFiltro, HousesRelatedInEachFrame) {
    TCartaData c = Scene();
    const TTablasOrbes o = NarrowOrbs();
    EXPECT_EQ(RelatedHouseMask(c, 1, o, TMarco::Zodiacal), Bits({4, 5}));
    EXPECT_EQ(RelatedHouseMask(c, 1, o, TMarco::Ascensional), Bits({4, 5, 8}));
    // Without the right-ascension circle the ascensional frame falls back to the ecliptic.
    c.CasasAR.clear();
    EXPECT_EQ(RelatedHouseMask(c, 1, o, TMarco::Ascensional), Bits({4, 5}));
    c.Planetas[1].Longitud = kFuera;
    EXPECT_EQ(RelatedHouseMask(c, 1, o, TMarco::Ascensional), 0);
}

TEST(AgendaFiltro, BodyAndHouseRelations) {
    struct {
        int h;
        bool withAR, va, rige, oa, oe, indirect;
    } cases[] = {
        {4, true, false, false, true, true, false},    {5, true, false, true, false, false, true},
        {8, true, true, false, false, false, false},   {6, true, false, false, false, false, false},
        {4, false, false, false, false, true, true},   {5, false, false, true, false, false, true},
        {8, false, false, false, false, false, false},
    };
    const TTablasOrbes o = NarrowOrbs();
    for (const auto& k : cases) {
        TCartaData c = Scene();
        if (!k.withAR) c.CasasAR.clear();
        bool va = true, r = true, oa = true, oe = true;
        RelacionesCuerpoCasa(c, 1, k.h, o, va, r, oa, oe);
        const std::string at = "house " + std::to_string(k.h) + (k.withAR ? " with AR" : "");
        EXPECT_EQ(va, k.va) << at;
        EXPECT_EQ(r, k.rige) << at;
        EXPECT_EQ(oa, k.oa) << at;
        EXPECT_EQ(oe, k.oe) << at;
        EXPECT_EQ(IsRelatedAny(c, 1, k.h, o), k.va || k.rige || k.oa || k.oe) << at;
        EXPECT_EQ(IsRelatedIndirectOnly(c, 1, k.h, o), k.indirect) << at;
    }
}

TEST(AgendaFiltro, OutOfRangeOrIncompleteGivesNothing) {
    const TTablasOrbes o = NarrowOrbs();
    TCartaData shortChart = Scene();
    shortChart.Planetas.resize(12);
    TCartaData noCusps = Scene();
    noCusps.Casas.resize(12);
    struct {
        const char* name;
        TCartaData chart;
        int body, house;
    } cases[] = {
        {"body 0", Scene(), 0, 4},   {"body 13", Scene(), 13, 4},  {"body -1", Scene(), -1, 4},
        {"house 0", Scene(), 1, 0},  {"house 13", Scene(), 1, 13}, {"12 bodies", shortChart, 1, 4},
        {"12 cusps", noCusps, 1, 4},
    };
    for (const auto& k : cases) {
        bool va = true, r = true, oa = true, oe = true;
        RelacionesCuerpoCasa(k.chart, k.body, k.house, o, va, r, oa, oe);
        EXPECT_FALSE(va || r || oa || oe) << k.name;
        EXPECT_FALSE(IsRelatedAny(k.chart, k.body, k.house, o)) << k.name;
        if (k.house == 4) {
            EXPECT_EQ(RelatedHouseMask(k.chart, k.body, o, TMarco::Zodiacal), 0) << k.name;
        }
    }
    for (int p : {0, 13}) {
        EXPECT_EQ(RelatedMask(Scene(), p, o, TMarco::Zodiacal), 0);
        EXPECT_FALSE(IsRelated(Scene(), p, 2, TMarco::Zodiacal, o));
        EXPECT_FALSE(IsRelated(Scene(), 2, p, TMarco::Zodiacal, o));
    }
    EXPECT_EQ(RelatedMask(shortChart, 1, o, TMarco::Zodiacal), 0);
    EXPECT_FALSE(IsRelated(shortChart, 1, 2, TMarco::Zodiacal, o));
    // Without cusps the bodies still relate through vectors and sign rulers.
    EXPECT_EQ(RelatedMask(noCusps, 1, o, TMarco::Zodiacal), Bits({1, 2}));
}

TEST(AgendaFiltro, TwentySevenDegreeRule) {
    // Mars rules Aries, Venus Taurus; Mercury neither.
    struct {
        Extended lon;
        int body;
        bool rules;
    } cases[] = {
        {28, 5, true},     {28, 4, true},      {28, 3, false},  {26.9L, 5, true},
        {26.9L, 4, false}, {27, 4, true},      {388, 4, true},  {-332, 4, true},
        {358, 5, true},    {kFuera, 5, false}, {NAN, 5, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(RigeCuspide(k.body, k.lon), k.rules)
            << static_cast<double>(k.lon) << " " << k.body;

    // The same through a chart: cusp 5 moved to 28 Leo also belongs to Virgo's ruler.
    TCartaData c = Scene();
    c.Casas[5].Longitud = 148;
    bool va, r, oa, oe;
    RelacionesCuerpoCasa(c, 3, 5, NarrowOrbs(), va, r, oa, oe);
    EXPECT_TRUE(r);
    c.Casas[5].Longitud = 146.9f;
    RelacionesCuerpoCasa(c, 3, 5, NarrowOrbs(), va, r, oa, oe);
    EXPECT_FALSE(r);
}
