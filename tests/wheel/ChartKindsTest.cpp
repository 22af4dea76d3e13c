/*
 * Checks how numbered points and chart kinds turn into the data a wheel shows: a point's position
 * in either frame, the chart each kind yields, and the predicates and texts keyed by kind. The
 * kind tests build a chart set whose slots carry their own number, so the resulting chart tells
 * which slot it came from. Transit kinds also take bodies and cusps from the shared state in
 * CalcAstrol::Estado(). The tests that fetch charts therefore hold a guard that resets this state
 * before and after them.
 */
#include <gtest/gtest.h>

#include "MatrizVectoresCruzada.h"
#include "WheelFixtures.h"

// Points 1 to 12 are bodies and 13 to 24 are cusps 1 to 12. With the first cusp at 10, point 22 is
// cusp 10: 10 + 270 = 280, and two degrees more, 282, in the ascensional frame.
TEST(MatrizVectoresCruzada, PointPositionsInBothFrames) {
    TCartaData c = FixedChart(10, SpreadBodies());
    c.Planetas[3].Retrogrado = 1;
    struct {
        Integer point;
        bool asc;
        long double pos;
        bool retro;
    } cases[] = {{1, false, 5, false},    {1, true, 6, false},    {3, false, 65, true},
                 {3, true, 66, true},     {13, false, 10, false}, {13, true, 12, false},
                 {24, false, 340, false}, {22, true, 282, false}};
    for (const auto& k : cases) {
        // No case expects -1, so a call that leaves the position unwritten fails in every row; the
        // flag's start value does the same for the direct points.
        bool retro = true;
        Extended pos = -1;
        MatrizVectoresCruzada::GetPointPosition(c, k.point, k.asc, retro, pos);
        EXPECT_NEAR(static_cast<double>(pos), static_cast<double>(k.pos), 1e-4)
            << k.point << " " << k.asc;
        EXPECT_EQ(retro, k.retro) << k.point << " " << k.asc;
    }
}

#include "CalcAstrol.h"
#include "CartasCruzadas.h"

namespace {

// A chart set whose slots carry their slot number in Latitud and in the Sun.
TCalculoCarta MarkedSet() {
    // Two marks are needed because transit kinds mix sources: the latitude stays from the slot
    // while the bodies are replaced. Slot 4, for example, has latitude 4 and its Sun at 104.
    TCalculoCarta set;
    for (int s = 0; s < TCalculoCarta::NumSlots; ++s) {
        TCartaData c = FixedChart(10 * s, SpreadBodies());
        c.Latitud = s;
        c.Planetas[1].Longitud = 100 + s;
        *set.Slot(s) = c;
    }
    return set;
}

// The destructor resets too, so values a test writes into the shared state do not reach the next
// one, even when the test returns early.
struct OuterState {
    OuterState() { CalcAstrol::Estado().Reiniciar(); }
    ~OuterState() { CalcAstrol::Estado().Reiniciar(); }
};

}  // namespace

TEST(CartasCruzadas, EachKindYieldsItsSlot) {
    OuterState st;
    const TCalculoCarta set = MarkedSet();
    // Kinds 4 to 8 read slot kind - 2, so kind 6 gives slot 4 and a Sun at 104. Both natal kinds
    // read slot 0, and so do numbers outside the known range.
    struct {
        Integer kind;
        double slot;
    } cases[] = {{0, 0}, {1, 0}, {4, 2},  {5, 3},  {6, 4},
                 {7, 5}, {8, 6}, {11, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        TCartaData out;
        CartasCruzadas::GetChartOfKind(set, c.kind, out);
        EXPECT_EQ(out.Latitud, c.slot) << c.kind;
        EXPECT_EQ(out.Planetas[1].Longitud, 100 + c.slot) << c.kind;
        // Cusps are addressed from 1 to 12, so the vector needs 13 entries for index 12 to exist.
        EXPECT_EQ(out.Casas.size(), 13u);
    }
}

TEST(CartasCruzadas, TransitKindsShowTheOuterChart) {
    OuterState st;
    const TCalculoCarta set = MarkedSet();
    // This must be a reference: a copy would take the values below and leave the shared state
    // unchanged.
    auto& e = CalcAstrol::Estado();
    e.PlanetasExternos[1].Longitud = 222;
    e.CasasExternas[1].Longitud = 33;
    e.CasasExternas[10].Longitud = 303;
    e.CasasARExternas[10].Longitud = 300;
    e.CasasARExternas[1].Longitud = 30;
    for (Integer kind : {2, 3}) {
        TCartaData out;
        CartasCruzadas::GetChartOfKind(set, kind, out);
        EXPECT_EQ(out.Latitud, 1);                 // the transit's place stays
        EXPECT_EQ(out.Planetas[1].Longitud, 222);  // the outer wheel's bodies
        // The ascendant follows the outer ecliptic cusp 1 at 33, not the outer right-ascension
        // cusp at 30, for both kinds.
        EXPECT_EQ(out.Ascendente, 33);
    }
    // Transit KVL: the outer chart converted; house 11 of the circle = MC + 30.
    TCartaData kvl;
    CartasCruzadas::GetChartOfKind(set, 10, kvl);
    EXPECT_EQ(kvl.Planetas[1].Longitud, 222);
    // The base is the right-ascension cusp 10 at 300, giving 330; the ecliptic cusp at 303 would
    // give 333.
    EXPECT_NEAR(kvl.CasasAR[11].Longitud, 330, 1e-4);
    // Natal KVL: the radix converted.
    TCartaData natalKvl;
    CartasCruzadas::GetChartOfKind(set, 9, natalKvl);
    EXPECT_EQ(natalKvl.Latitud, 0);
    // The expected value is read from the radix itself, whose cusp 10 on this circle is 272, so
    // house 11 lies at 302.
    EXPECT_NEAR(natalKvl.CasasAR[11].Longitud, set.Radix.CasasAR[10].Longitud + 30, 1e-4);
}

TEST(CartasCruzadas, KindPredicates) {
    // The kinds' listing: selector text, title, ascensional, transit, progression.
    struct Fila {
        // The groups overlap: kind 8 is both ascensional and a progression, and kind 10 both
        // ascensional and a transit. The two texts are separate fields because kind 6 has a
        // shorter title than selector text.
        Integer kind;
        const char* selector;
        const char* titulo;
        bool asc, transit, prog;
    };
    const Fila filas[] = {
        {0, "Natal Ecliptica", "Natal Ecliptica", false, false, false},
        {1, "Natal Ascensional", "Natal Ascensional", true, false, false},
        {2, "Transito Ecliptico", "Transito Ecliptico", false, true, false},
        {3, "Transito Ascensional", "Transito Ascensional", true, true, false},
        {4, "Direccion Primaria Directa", "Direccion Primaria Directa", false, false, true},
        {5, "Direccion Primaria Conversa", "Direccion Primaria Conversa", false, false, true},
        {6, "Direccion Secundaria", "Dir. Secundaria", false, false, true},
        {7, "Arco Solar", "Arco Solar", false, false, true},
        {8, "Radix Transcurrido", "Radix Transcurrido", true, false, true},
        {9, "Natal KVL", "Natal KVL", true, false, false},
        {10, "Transito KVL", "Transito KVL", true, true, false},
        {-1, nullptr, nullptr, false, false, false},
        {11, nullptr, nullptr, false, false, false},
    };
    for (const Fila& f : filas) {
        EXPECT_EQ(CartasCruzadas::IsAscensionalKind(f.kind), f.asc) << f.kind;
        EXPECT_EQ(CartasCruzadas::IsTransitKind(f.kind), f.transit) << f.kind;
        EXPECT_EQ(CartasCruzadas::IsProgressionKind(f.kind), f.prog) << f.kind;
        // Kinds without texts lie outside the text arrays, so indexing with -1 or 11 must not be
        // reached.
        if (!f.selector) continue;
        EXPECT_STREQ(CartasCruzadas::TextoSelector[f.kind], f.selector) << f.kind;
        EXPECT_STREQ(CartasCruzadas::TituloTipo[f.kind], f.titulo) << f.kind;
    }
    // The last argument says whether the second kind counts. Kind 3 is a transit, yet it is
    // ignored while the flag is false; the first kind counts without it.
    EXPECT_FALSE(CartasCruzadas::AnyTransitKind(0, 3, false));
    EXPECT_TRUE(CartasCruzadas::AnyTransitKind(0, 3, true));
    EXPECT_TRUE(CartasCruzadas::AnyTransitKind(10, 0, false));
    EXPECT_FALSE(CartasCruzadas::AnyProgressionKind(0, 6, false));
    EXPECT_TRUE(CartasCruzadas::AnyProgressionKind(0, 6, true));
    EXPECT_TRUE(CartasCruzadas::IsNatalPair(0, 1));
    // As an unsigned number -1 becomes very large, so it falls outside the natal kinds 0 and 1 and
    // the pair is a cross pair.
    EXPECT_FALSE(CartasCruzadas::IsNatalPair(-1, 0));  // compared unsigned
    EXPECT_TRUE(CartasCruzadas::IsCrossPair(-1, 0));
    EXPECT_TRUE(CartasCruzadas::IsCrossPair(0, 2));
    // A cusp label is "C" and the point number less 12, so point 24 gives C12. Numbers just
    // outside 1 to 24 give an empty label.
    struct {
        Integer point;
        const char* label;
    } labels[] = {{1, "So"}, {11, "No"}, {12, "Ru"}, {13, "C1"}, {24, "C12"}, {0, ""}, {25, ""}};
    for (const auto& l : labels)
        EXPECT_EQ(CartasCruzadas::EtiquetaPunto(l.point), l.label) << l.point;

    TCartaData a, b, out;
    a.Latitud = 1;
    b.Latitud = 2;
    // The second chart is chosen only when its kind is natal and the first is not. With two natal
    // kinds, or none, the first chart is the result.
    CartasCruzadas::NatalOfPair(4, 1, a, out, b);
    EXPECT_EQ(out.Latitud, 2);
    CartasCruzadas::NatalOfPair(4, 6, a, out, b);
    EXPECT_EQ(out.Latitud, 1);
    CartasCruzadas::NatalOfPair(0, 1, a, out, b);
    EXPECT_EQ(out.Latitud, 1);
}
