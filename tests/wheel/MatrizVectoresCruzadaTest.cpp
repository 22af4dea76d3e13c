/*
 * Checks the 24 by 24 matrix that compares the points of a row chart with those of a column chart.
 * Indices 1 to 12 are bodies and 13 to 24 are cusps 1 to 12; a filled cell holds the number of its
 * 15-degree vector and the deviation from it, an empty one Vector -1. Most tests start from the
 * same pair of identical charts, change one input in their own copy, recalculate and read single
 * cells or the fill count. The choice of orb table and the count within a limit are also tested
 * directly.
 */
#include <gtest/gtest.h>

#include "MatrizVectoresCruzada.h"
#include "WheelFixtures.h"

using namespace MatrizVectoresCruzada;

namespace {

// Orb tables told apart by their width.
TTablasOrbes MarkedOrbs() {
    // One value fills each table, so any index of the chosen one identifies it: 1 is TPE, 2 TCE
    // and 3 TPA.
    TTablasOrbes o;
    o.TPE.fill(1);
    o.TCE.fill(2);
    o.TPA.fill(3);
    return o;
}

TMatrizCruzadaParams SameSpreadCharts() {
    TMatrizCruzadaParams p;
    // Cusp k sits on body k.
    p.CartaFilas = FixedChart(5, SpreadBodies());
    p.CartaColumnas = FixedChart(5, SpreadBodies());
    p.Orbes = WideOrbs();
    p.Filtro = FullFilter();
    return p;
}

}  // namespace

// Two bodies take TPA only when both charts are ascensional, otherwise TPE; two cusps likewise
// take TPA or else TCE. For a body against a cusp, cusps 1 and 10 follow the rule for bodies,
// while cusp 5 goes by the frame of its own chart alone: TPA if that is ascensional, TCE if not,
// whatever the body's frame.
TEST(MatrizVectoresCruzada, OrbTableOfEachPair) {
    struct {
        bool ascF, ascC, bodyF, bodyC;
        Integer cF, cC;
        Extended width;
    } cases[] = {
        {false, false, true, true, 0, 0, 1},   {true, true, true, true, 0, 0, 3},
        {true, false, true, true, 0, 0, 1},    {false, false, false, false, 4, 5, 2},
        {true, true, false, false, 4, 5, 3},   {false, true, false, false, 1, 10, 2},
        {false, false, true, false, 0, 10, 1}, {false, false, true, false, 0, 5, 2},
        {false, true, true, false, 0, 5, 3},   {true, false, true, false, 0, 5, 2},
        {false, true, true, false, 0, 1, 1},   {true, true, true, false, 0, 1, 3},
        {true, false, false, true, 5, 0, 3},   {false, true, false, true, 10, 0, 1},
    };
    const TTablasOrbes orbs = MarkedOrbs();
    for (const auto& k : cases) {
        TTablaOrbes t{};
        ElegirOrbes(orbs, k.ascF, k.ascC, k.bodyF, k.bodyC, k.cF, k.cC, t);
        EXPECT_EQ(t[7], k.width) << k.ascF << k.ascC << k.bodyF << k.bodyC << " " << k.cF << " "
                                 << k.cC;
    }
}

TEST(MatrizVectoresCruzada, FilterDecidesWhichCellsFill) {
    TMatrizCruzadaParams p = SameSpreadCharts();
    TMatrizCruzada m;

    // Every pair of points lies a multiple of 30 degrees apart, so the full
    // filter fills all but a cusp against its own number.
    EXPECT_EQ(CalcularMatriz(p, m), 24 * 24 - 12);
    // Empty cells carry a deviation of 999 themselves, so a limit of 999 must still leave them
    // out.
    EXPECT_EQ(ContarDentroDeOrbe(m, 999), 24 * 24 - 12);
    EXPECT_EQ(m(1, 1).Vector, 0);
    EXPECT_EQ(m(13, 13).Vector, -1);
    EXPECT_EQ(m(13, 13).Desviacion, 999.0f);

    p.Filtro.Planetas.fill(0);
    p.Filtro.Casas.fill(0);
    EXPECT_EQ(CalcularMatriz(p, m), 0);
    EXPECT_EQ(ContarDentroDeOrbe(m, 999), 0);

    p.Filtro = TFiltroAgenda{};
    p.Filtro.Planetas[0] = 1;
    p.Filtro.VectoresAngulo.fill(1);
    p.Filtro.ModoPlanetaPlaneta = 1;
    // Only body 1 is on; the filter counts from 0 where the matrix counts from 1. One selected end
    // is enough, so row 1 and column 1 fill across the twelve bodies: 12 + 12 - 1 = 23, as they
    // share cell (1, 1).
    EXPECT_EQ(CalcularMatriz(p, m), 23);
    for (int i = 1; i <= NumPuntos; ++i)
        for (int j = 1; j <= NumPuntos; ++j)
            EXPECT_EQ(m(i, j).Vector >= 0, (i == 1 || j == 1) && i <= 12 && j <= 12)
                << i << " " << j;
}

// Each mode governs one kind of pair, row point first: body 2 against cusp 3 (index 15) needs
// ModoPlanetaCasa, and the reverse needs ModoCasaPlaneta. The refused cases switch on other modes
// to show that these do not stand in.
TEST(MatrizVectoresCruzada, PairModes) {
    struct {
        Byte pp, pc, cp, cc;
        Integer i, j;
        bool filled;
    } cases[] = {
        {1, 0, 0, 0, 2, 3, true},    {0, 1, 1, 1, 2, 3, false},  {0, 1, 0, 0, 2, 15, true},
        {0, 0, 1, 0, 15, 2, true},   {1, 0, 0, 1, 2, 15, false}, {0, 0, 0, 1, 14, 15, true},
        {1, 1, 1, 0, 14, 15, false},
    };
    for (const auto& k : cases) {
        TMatrizCruzadaParams p = SameSpreadCharts();
        p.Filtro.ModoPlanetaPlaneta = k.pp;
        p.Filtro.ModoPlanetaCasa = k.pc;
        p.Filtro.ModoCasaPlaneta = k.cp;
        p.Filtro.ModoCasaCasa = k.cc;
        EXPECT_EQ(ParPermitido(p.Filtro, k.i, k.j), k.filled) << k.i << " " << k.j;
        TMatrizCruzada m;
        CalcularMatriz(p, m);
        EXPECT_EQ(m(k.i, k.j).Vector >= 0, k.filled) << k.i << " " << k.j;
    }
}

TEST(MatrizVectoresCruzada, OrbsOfTheCells) {
    TMatrizCruzadaParams p = SameSpreadCharts();
    p.CartaFilas.Planetas[1].Longitud = 10;
    p.CartaColumnas.Planetas[1].Longitud = 13;
    p.Orbes.TPE.fill(7);
    TMatrizCruzada m;

    CalcularMatriz(p, m);
    EXPECT_EQ(m(1, 1).Vector, 0);
    EXPECT_NEAR(m(1, 1).Desviacion, 3, 1e-5);

    // A nonzero fixed orb replaces the tables: the deviation of 3 fits the table's 7 but not this
    // 2.
    p.OrbeFijo = 2;
    CalcularMatriz(p, m);
    EXPECT_EQ(m(1, 1).Vector, -1);

    // A switched-off conjunction neither fills nor hides the 15-degree vector.
    p.OrbeFijo = 0;
    // The bodies are 3 degrees apart, so the 15-degree vector is missed by 12, which an orb of 13
    // still admits.
    p.Orbes.TPE.fill(13);
    p.Filtro.VectoresAngulo[0] = 0;
    CalcularMatriz(p, m);
    EXPECT_EQ(m(1, 1).Vector, 1);
    EXPECT_NEAR(m(1, 1).Desviacion, 12, 1e-5);
}

TEST(MatrizVectoresCruzada, BodyAgainstCuspTakesTheFramesTable) {
    // The column chart's cusp 10 lies at 275 (277 ascensional), cusp 5 at 125
    // (127); the Sun sits 4 degrees before the cusp read.
    enum Wide { TPE, TCE, TPA };
    struct {
        bool ascC;
        Extended sun;
        Integer j;
        Wide wide;
        bool filled;
    } cases[] = {
        {false, 271, 22, TPE, true}, {false, 271, 22, TCE, false}, {true, 123, 17, TPA, true},
        {true, 123, 17, TCE, false}, {false, 121, 17, TCE, true},  {false, 121, 17, TPA, false},
    };
    // Only the table under test is wide enough: the Sun's 4 degrees fit within 5 but not within 1.
    // A filled cell therefore proves that this table was used, and an empty one that it was not.
    // Column index 22 is cusp 10, and 17 is cusp 5.
    for (const auto& k : cases) {
        TMatrizCruzadaParams p = SameSpreadCharts();
        p.CartaFilas.Planetas[1].Longitud = k.sun;
        p.AscColumnas = k.ascC;
        TTablaOrbes& wide = k.wide == TPE ? p.Orbes.TPE : k.wide == TCE ? p.Orbes.TCE : p.Orbes.TPA;
        p.Orbes.TPE.fill(1);
        p.Orbes.TCE.fill(1);
        p.Orbes.TPA.fill(1);
        wide.fill(5);
        TMatrizCruzada m;
        CalcularMatriz(p, m);
        EXPECT_EQ(m(1, k.j).Vector >= 0, k.filled) << k.j << " " << k.wide;
        if (k.filled) {
            EXPECT_NEAR(m(1, k.j).Desviacion, 4, 1e-4);
        }
    }
}

TEST(MatrizVectoresCruzada, CountWithinLimit) {
    TMatrizCruzada m;
    LimpiarMatriz(m);
    m(1, 1) = {0, 0.2f};
    m(2, 5) = {3, 0.5f};
    m(24, 3) = {12, 2.9f};
    // Its deviation is within each limit tried below, yet Vector -1 must keep it out of the count.
    m(4, 4) = {-1, 0.1f};
    struct {
        Extended limit;
        Int32 n;
    } cases[] = {{999, 3}, {1500, 3}, {0.5, 2}, {0.1, 0}, {3, 3}};
    // The limit is inclusive: 0.5 counts both 0.2 and 0.5. At 1500, above the 999 of an empty
    // cell, only Vector can tell filled cells from empty ones.
    for (const auto& k : cases)
        EXPECT_EQ(ContarDentroDeOrbe(m, k.limit), k.n) << static_cast<double>(k.limit);
}
