// The vectors table: the fill of one chart, of a natal pair, of a cross pair
// and of the KVL kinds; the movement limit, the selection and the detail it
// gathers; the drawing of the table's and the detail's cells.
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include <gtest/gtest.h>
#include <QApplication>
#include <QPixmap>

#include "CartasCruzadas.h"
#include "GlyphImages.h"
#include "RecordingCanvas.h"
#include "ReportTestSupport.h"
#include "Sinergia.h"
#include "TablaVectores.h"
#include "TablaVectoresDetalle.h"
#include "WheelFixtures.h"

namespace {

namespace D = TablaVectoresDetalle;
using TablaVectores::Estado;

// The table, its detail and the synastry module keep their state in globals, so selection,
// movement limit and registered grids would pass from test to test. Tests declare this object
// first; it is therefore destroyed last, and the closing reset runs after their grids are gone.
struct Clean {
    Clean() { reset(); }
    ~Clean() { reset(); }
    static void reset() {
        TablaVectores::Reset();
        D::Reset();
        Sinergia::Reset();
    }
};

// Single fill of one chart (kind 0 unless told), full filter.
Int32 FillSingle(TStringGrid& g, const TCartaData& c, const TTablasOrbes& orbs = WideOrbs(),
                 const TFiltroAgenda& f = FullFilter(), Int32 kind = 0) {
    // The false after the filter asks for ecliptic rather than ascensional vectors. The one after
    // the name says that no outer chart is wanted, so an empty chart fills its place.
    return TablaVectores::Fill(&g, c, orbs, f, false, "Natal", false, TCartaData{}, false, "", kind,
                               0, c);
}

Int32 FillDouble(TStringGrid& g, const TCartaData& in, const TCartaData& out, Int32 kIn, Int32 kOut,
                 const TTablasOrbes& orbs = WideOrbs(), const TFiltroAgenda& f = FullFilter()) {
    // Rows belong to the inner chart and columns to the outer one. The inner chart is passed again
    // as the last argument.
    return TablaVectores::Fill(&g, in, orbs, f, false, "Interna", true, out, false, "Externa", kIn,
                               kOut, in);
}

// Turns the whole chart, cusps included, by delta degrees. Angles within it stay the same, while
// each point moves delta away from its twin in the unshifted chart.
TCartaData Shifted(double delta) {
    auto b = SpreadBodies();
    for (auto& x : b) x += delta;
    return FixedChart(5 + delta, b);
}

// A glyph from the image list may be stretched or drawn at its own size; both count as one
// picture.
size_t Pictures(const TRecordingCanvas& rec) {
    return rec.Of(TRecordedOp::Stretch).size() + rec.Of(TRecordedOp::Draw).size();
}

// Text is included because glyphs can also come from a font. A count of 0 thus means a blank cell
// in either glyph mode, though its background may have been filled.
size_t GlyphOps(const TRecordingCanvas& rec) {
    return rec.Of(TRecordedOp::Stretch).size() + rec.Of(TRecordedOp::Draw).size() +
           rec.Of(TRecordedOp::Text).size();
}

}  // namespace

TEST(TablaVectores, IncompleteInnerChartLeavesGridAndStateAlone) {
    Clean cl;
    TStringGrid g;
    const TCartaData c = FixedChart(5, SpreadBodies());
    ASSERT_GT(FillSingle(g, c), 0);
    // SelectCell takes the column first, so this is row 1, column 2, as the checks in the loop
    // read it back.
    TablaVectores::SelectCell(2, 1);
    for (int cut : {1, 2, 3}) {
        // A fresh copy each round, so that just one of the three lists is too short.
        TCartaData bad = c;
        if (cut == 1) bad.Planetas.resize(12);
        if (cut == 2) bad.Casas.resize(3);
        if (cut == 3) bad.CasasAR.clear();
        EXPECT_EQ(FillSingle(g, bad), 0) << cut;
        // Still the layout of the good fill. The refusal must come before the grid or the
        // selection is touched, or the old table would be left half replaced.
        EXPECT_EQ(g.ColCount(), 27);
        EXPECT_EQ(TablaVectores::GetSelection().Fila, 1);
        EXPECT_EQ(TablaVectores::GetSelection().Columna, 2);
    }
    // Without a grid the result is 0 as well, even though the chart is complete.
    EXPECT_EQ(TablaVectores::Fill(nullptr, c, WideOrbs(), FullFilter(), false, "", false, c, false,
                                  "", 0, 0, c),
              0);
}

TEST(TablaVectores, GridLayoutOfSingleAndDouble) {
    Clean cl;
    TStringGrid g;
    const TCartaData c = FixedChart(5, SpreadBodies());
    FillSingle(g, c);
    // Points 1 to 12 are the bodies and 13 to 24 the cusps, so cusp k is point 12 + k. The rows
    // are a header and 24 points; the columns add the repeated point names (25) and the inner
    // positions (26).
    EXPECT_EQ((std::array{g.ColCount(), g.RowCount(), g.FixedCols(), g.FixedRows()}),
              (std::array{27, 25, 1, 1}));
    // The given widths are the least; a column grows to its widest text.
    EXPECT_TRUE(AtLeast(std::array{g.ColWidth(0), g.ColWidth(1), g.ColWidth(25), g.ColWidth(26)}, {30, 26, 30, 110}));
    EXPECT_EQ((std::array<std::string, 5>{g.Cell(1, 0), g.Cell(0, 12), g.Cell(13, 0), g.Cell(0, 24),
                                          g.Cell(26, 0)}),
              (std::array<std::string, 5>{"So", "Ru", "C1", "C12", "Natal"}));
    FillDouble(g, c, c, 0, 0);
    // The outer chart's positions take one more column, 27.
    EXPECT_EQ(g.ColCount(), 28);
    EXPECT_GE(g.ColWidth(27), 110);
    EXPECT_EQ(g.Cell(27, 0), "Externa");
    EXPECT_EQ(g.Cell(25, 0), "");
}

TEST(TablaVectores, SingleTableIsSymmetricAndCountsEachPairOnce) {
    Clean cl;
    TStringGrid g;
    const TCartaData c = ComputedMadridChart();
    TTablasOrbes orbs;
    ComunData::OrbesPorDefecto(orbs);
    // Both variants run on the same grid, so the second fill must also replace everything the
    // first one left in the matrices.
    for (bool asc : {false, true}) {
        const Int32 n = TablaVectores::Fill(&g, c, orbs, FullFilter(), asc, "", false, TCartaData{},
                                            false, "", asc ? 1 : 0, 0, c);
        EXPECT_GT(n, 10);
        // The count takes a pair once, although the matrices hold it at both (i, j) and (j, i).
        EXPECT_EQ(n, TablaVectores::ComputeVectors(c, orbs, FullFilter(), asc)) << asc;
        const auto& e = Estado();
        for (int i = 1; i <= 24; ++i)
            for (int j = 1; j <= 24; ++j) {
                EXPECT_EQ(e.Aspecto[i][j], e.Aspecto[j][i]);
                // Vector 0 is a real result, the conjunction; an empty cell is -1. Hence the test
                // is >= 0 and not > 0.
                EXPECT_EQ(e.TipoCelda[i][j], e.Aspecto[i][j] >= 0 ? TablaVectores::CeldaPropia
                                                                  : TablaVectores::CeldaVacia);
            }
    }
    // ComputeVectors refuses an incomplete chart.
    TCartaData bad = c;
    // Cusps are indexed from 1, so twelve entries reach only to cusp 11.
    bad.CasasAR.resize(12);
    EXPECT_EQ(TablaVectores::ComputeVectors(bad, orbs, FullFilter(), false), 0);
}

TEST(TablaVectores, NatalPairCrossesTheChartsButNotCuspWithSameCusp) {
    Clean cl;
    TStringGrid g;
    // With two charts, (i, j) and (j, i) are different pairs, so the whole square counts: 24 * 24
    // = 576 cells, less the 12 where a cusp meets the same cusp, gives 564.
    const TCartaData c = FixedChart(5, SpreadBodies());
    // Every point lies a multiple of 30 degrees from every other.
    EXPECT_EQ(FillDouble(g, c, c, 0, 1), 24 * 24 - 12);
    const auto& e = Estado();
    EXPECT_TRUE(e.ParNatal);
    EXPECT_FALSE(e.ParCruzado);
    EXPECT_EQ(e.Aspecto[13][13], -1);
    // A body does meet its own twin in the other chart: the separation is 0 and the cell is marked
    // as crossed.
    EXPECT_EQ(e.Aspecto[1][1], 0);
    EXPECT_EQ(e.TipoCelda[1][1], TablaVectores::CeldaCruzada);
    // A transit kind makes a cross pair.
    FillDouble(g, c, c, 0, 2);
    // The pair is told from the kinds, not from the positions: the charts are the same as before
    // and only the outer kind has changed from 1 to 2.
    EXPECT_TRUE(Estado().ParCruzado);
}

TEST(TablaVectores, IncompleteOuterChartGivesTheInnerChartsOwnVectors) {
    Clean cl;
    TStringGrid g;
    const TCartaData c = FixedChart(5, SpreadBodies());
    const Int32 single = FillSingle(g, c);
    TCartaData outer = c;
    // Leaves indexes 0 to 3, too few for a complete outer chart.
    outer.Planetas.resize(4);
    // Single-mode matrices in a double grid: both triangles count.
    EXPECT_EQ(FillDouble(g, c, outer, 0, 2), 2 * single);
    // The layout follows the request for an outer chart, so column 27 exists, while the contents
    // follow what could be computed: the inner chart's own vectors.
    EXPECT_FALSE(Estado().ExternaMostrada);
    EXPECT_EQ(Estado().TipoCelda[1][2], TablaVectores::CeldaPropia);
    EXPECT_EQ(g.ColCount(), 28);
}

TEST(TablaVectores, MovementLimitHidesOnlyCrossCells) {
    Clean cl;
    TStringGrid g;
    // Set before the fill, to show that filling keeps the limit.
    TablaVectores::SetOrbFilter(0.5);
    // Every body of the outer chart 0.6 from its twin of the inner one.
    FillDouble(g, FixedChart(5, SpreadBodies()), Shifted(0.6), 0, 2);
    EXPECT_FALSE(TablaVectores::IsCellShown(1, 1));
    // The outer chart is turned as a whole, so its cusps are 0.6 off too and no cell gets under
    // the limit of 0.5.
    EXPECT_EQ(TablaVectores::CountVisible(), 0);
    // Still selectable, and the detail explains it.
    TablaVectores::SelectCell(1, 1);
    EXPECT_EQ(TablaVectores::GetSelection().Fila, 1);
    EXPECT_TRUE(D::Estado().Movimiento.Valida);
    // Hiding affects only what is drawn and counted. The vector, here the conjunction, and its
    // deviation are still there for the detail.
    EXPECT_EQ(D::Estado().Movimiento.Vector, 0);
    EXPECT_NEAR(static_cast<double>(D::Estado().Movimiento.Desviacion), 0.6, 1e-5);
    // The new limit applies at once, without another fill, because 0.6 is now inside 0.7.
    TablaVectores::SetOrbFilter(0.7);
    EXPECT_TRUE(TablaVectores::IsCellShown(1, 1));

    // A single chart's own vector 0.6 from exact stays shown; the limit survives fills.
    auto b = SpreadBodies();
    // The list counts from 0 and the matrices from 1, so b[1] is point 2. At 35.6 it is 30.6 from
    // the Sun at 5, which is 0.6 from the exact 30.
    b[1] = 35.6;
    TablaVectores::SetOrbFilter(0.5);
    FillSingle(g, FixedChart(5, b));
    EXPECT_EQ(Estado().LimiteMovimiento, 0.5L);
    EXPECT_NEAR(Estado().Desviacion[1][2], 0.6, 1e-5);
    // The cell belongs to a single chart, so its deviation of 0.6 is not measured against the
    // limit of 0.5.
    EXPECT_TRUE(TablaVectores::IsCellShown(1, 2));
}

TEST(TablaVectores, OrbFilterValues) {
    Clean cl;
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    // 999 stands for no limit. Zero, negative and infinite values and anything from 999 up fall
    // back to it, while values in between are kept as they are. The L suffix matters, as the
    // comparison is exact and a double 998.9 can differ from the Extended one.
    const struct {
        Extended in, out;
    } cases[] = {{0, 999},       {-1, 999},  {999, 999},  {1000, 999}, {998.9L, 998.9L},
                 {0.05L, 0.05L}, {inf, 999}, {-inf, 999}, {nan, 999}};
    for (const auto& k : cases) {
        TablaVectores::SetOrbFilter(k.in);
        // NaN fails every ordered comparison, so a check that only looks for values <= 0 or >= 999
        // would let it through.
        EXPECT_EQ(Estado().LimiteMovimiento, k.out) << static_cast<double>(k.in);
    }
}

TEST(TablaVectores, SelectionOutsideTheMatrixClearsSelectionAndDetail) {
    Clean cl;
    TStringGrid g;
    FillSingle(g, FixedChart(5, SpreadBodies()));
    TablaVectores::SelectCell(2, 1);
    EXPECT_TRUE(D::Estado().Ecliptica.Valida);
    // Pairs of column and row: the two headers, the first column past the 24 points, and a
    // negative row.
    for (auto [col, row] : {std::pair{0, 3}, {3, 0}, {25, 3}, {3, -1}}) {
        // Each round starts from a valid selection, or the clearing could not be seen after the
        // first one.
        TablaVectores::SelectCell(2, 1);
        TablaVectores::SelectCell(col, row);
        EXPECT_EQ(TablaVectores::GetSelection().Fila, -1);
        EXPECT_EQ(TablaVectores::GetSelection().Columna, -1);
        EXPECT_FALSE(D::Estado().Ecliptica.Valida);
        EXPECT_FALSE(D::Estado().Ascensional.Valida);
    }
    // A fill clears the selection too.
    TablaVectores::SelectCell(2, 1);
    // The same chart again: the selection is dropped even when the data has not changed.
    FillSingle(g, FixedChart(5, SpreadBodies()));
    EXPECT_EQ(TablaVectores::GetSelection().Fila, -1);
    EXPECT_FALSE(D::Estado().Ecliptica.Valida);
}

TEST(TablaVectores, KvlRelationsAndPositionTexts) {
    Clean cl;
    TStringGrid g;
    TCartaData c = FixedChart(5, SpreadBodies());
    // The classes run 1, 2, 3, 4 and start again, so Mars, the fifth body, shares class 1 with the
    // Sun.
    for (int p = 1; p <= 12; ++p) c.Planetas[p].Cuadrante = static_cast<Byte>((p - 1) % 4 + 1);
    c.Planetas[1].PosicionCuadrante = 10.25;                            // 10°15'00"
    // The seconds, 59.6, round to 60, which must carry through the minutes into the degrees
    // instead of printing 60. The text also drops the sign.
    c.Planetas[2].PosicionCuadrante = -(29 + 59.0 / 60 + 59.6 / 3600);  // carries to 30°00'00"
    FillSingle(g, c, WideOrbs(), FullFilter(), CartasCruzadas::TipoNatalKVL);
    const auto& e = Estado();
    EXPECT_TRUE(e.InternaKVL);
    // Sun class 1, Moon 2, Mercury 3, Venus 4; cusp 1 class 1, cusp 4 class 3.
    EXPECT_EQ(e.Aspecto[1][5], 0);  // Sun and Mars, both class 1
    // Classes 1 and 3 give relation 1, classes 1 and 4 give 2, classes 1 and 2 give 3. The order
    // of the two points does not matter, as the reversed Moon and Sun pair shows.
    EXPECT_EQ(e.Aspecto[1][3], 1);
    EXPECT_EQ(e.Aspecto[1][4], 2);
    EXPECT_EQ(e.Aspecto[1][2], 3);
    EXPECT_EQ(e.Aspecto[2][1], 3);
    EXPECT_EQ(e.Aspecto[13][16], 1);
    // The deviation here is the distance between quadrant positions: cusp 1 stands at 90 and the
    // Sun at 10.25, which gives 79.75.
    EXPECT_FLOAT_EQ(e.Desviacion[1][13], 90 - 10.25f);
    EXPECT_EQ(e.PosInterna[1].Texto, "10°15'00\" (1)");
    EXPECT_EQ(e.PosInterna[2].Texto, "30°00'00\" (2)");
    // Cusps show whole degrees with no class after them: 90 for cusp 1 and 0 for cusp 10, which is
    // point 22.
    EXPECT_EQ(e.PosInterna[13].Texto, "90°");
    EXPECT_EQ(e.PosInterna[22].Texto, "0°");

    // Drawing: only the conjunction and opposition glyphs and "Ant", "CAn".
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TRecordingCanvas rec;
    g.SetCanvas(&rec);
    std::set<std::string> texts;
    for (int i = 1; i <= 24; ++i)
        for (int j = 1; j <= 24; ++j) {
            // Cleared for each cell, so that the count of texts below concerns this cell alone.
            rec.ops.clear();
            TablaVectores::DrawCell(&g, &glyphs, j, i, TRect{0, 0, 26, 20}, false);
            for (const auto& t : rec.Of(TRecordedOp::Text)) texts.insert(t.text.toStdString());
            const Int32 rel = e.Aspecto[i][j];
            // Relations 2 and 3 are written as words in both glyph modes, each in its own colour;
            // the other relations may be drawn as pictures or font characters.
            if (rel == 2 || rel == 3) {
                ASSERT_EQ(rec.Of(TRecordedOp::Text).size(), 1u);
                EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].font.Color,
                          rel == 2 ? ColorRGB(0, 0, 255) : ColorRGB(0, 128, 128));
            }
        }
    // The texts are UTF-8 here, where one character takes up to four bytes; that explains the
    // length limit.
    for (const auto& t : texts)
        EXPECT_TRUE(t == "Ant" || t == "CAn" || t.size() <= 4) << t;  // font glyphs are one char
    EXPECT_TRUE(texts.count("Ant") && texts.count("CAn"));
    rec.ops.clear();
    TablaVectores::DrawCell(&g, &glyphs, 26, 13, TRect{0, 0, 110, 20}, false);
    ASSERT_EQ(rec.Of(TRecordedOp::Text).size(), 1u);
    EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].text, "90°");
    EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].a, 2);  // left-aligned
}

TEST(TablaVectores, DrawnCellsFollowSelectionAndPalette) {
    Clean cl;
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;  // one picture per glyph
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid g;
    auto b = SpreadBodies();
    b[1] = 185;  // the Moon opposite the Sun
    const TCartaData c = FixedChart(5, b);
    FillSingle(g, c);
    TRecordingCanvas rec;
    g.SetCanvas(&rec);
    const TRect cell{0, 0, 26, 20};
    // Draws one cell and returns the colour of its first fill, or 0 when nothing was filled. The
    // recorded operations stay behind, so the checks after a call look at the cell drawn last.
    auto draw = [&](int col, int row) {
        rec.ops.clear();
        TablaVectores::DrawCell(&g, &glyphs, col, row, cell, false);
        return rec.Of(TRecordedOp::FillRect).empty() ? TColor(0)
                                                     : rec.Of(TRecordedOp::FillRect)[0].brush.Color;
    };
    EXPECT_EQ(draw(2, 1), clWindow);
    EXPECT_EQ(Pictures(rec), 1u);
    TablaVectores::SelectCell(2, 1);
    EXPECT_EQ(draw(2, 1), ColorRGB(255, 255, 0));
    // Only the chosen cell turns yellow; its neighbour in the same row keeps the window colour.
    EXPECT_EQ(draw(3, 1), clWindow);
    // The single table marks the inner position of both the row and the column.
    EXPECT_EQ(draw(26, 1), ColorRGB(255, 255, 0));
    EXPECT_EQ(draw(26, 2), ColorRGB(255, 255, 0));
    EXPECT_EQ(draw(26, 3), clWindow);
    // Headers: bodies as glyphs, cusps as text.
    EXPECT_EQ(draw(1, 0), clBtnFace);
    EXPECT_EQ(Pictures(rec), 1u);
    draw(0, 13);
    ASSERT_EQ(rec.Of(TRecordedOp::Text).size(), 1u);
    EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].text, "C1");
    // Column 25 repeats the row's own point name on the right of the matrix: row 14 is cusp 2.
    draw(25, 14);
    EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].text, "C2");
    // Position cell: degree text, sign glyph, and the node's retrograde mark.
    draw(26, 11);
    auto texts = rec.Of(TRecordedOp::Text);
    // The sign between the two texts comes from the image list, so it is counted as a picture and
    // not as a third text.
    ASSERT_EQ(texts.size(), 2u);
    // The degrees count within the sign, not from the start of the zodiac.
    EXPECT_EQ(texts[0].text.toStdString(), "05° 00' 00\"");
    EXPECT_EQ(texts[0].a, 4);
    EXPECT_EQ(Pictures(rec), 1u);
    EXPECT_EQ(texts[1].text, "Rx");
    EXPECT_EQ(texts[1].font.Color, clMaroon);
    // Nothing without glyphs; the empty diagonal of a double cross table.
    rec.ops.clear();
    TablaVectores::DrawCell(&g, nullptr, 2, 1, cell, false);
    // Without the image list the cell is not even filled, so the recording must be completely
    // empty.
    EXPECT_TRUE(rec.ops.empty());
    FillDouble(g, c, c, 0, 2);
    draw(13, 13);
    // Cusp 1 against cusp 1 holds no vector. GlyphOps leaves out the fills, so a painted
    // background is allowed.
    EXPECT_EQ(GlyphOps(rec), 0u);
}

// ---- The detail ---------------------------------------------------------

TEST(TablaVectoresDetalle, BestVectorOfASeparation) {
    TTablaOrbes t{};
    // The same orb of 2 for each vector: 31.5 still reaches vector 2 and 1.9 reaches vector 0,
    // while 7.5 and 37.4 lie too far from any.
    t.fill(2);
    const struct {
        Extended sep;
        Int32 vector;
    } cases[] = {{180, 12}, {0, 0}, {31.5L, 2}, {37.4L, -1}, {166, 11}, {7.5L, -1}, {1.9L, 0}};
    for (const auto& k : cases) {
        // Neither -2 nor -1 is a valid result for these two. A miss must therefore write -1 into
        // the vector, not leave it as it was.
        Int32 v = -2;
        Extended d = -1;
        EXPECT_EQ(D::MejorVector(k.sep, t, v, d), k.vector >= 0);
        EXPECT_EQ(v, k.vector) << static_cast<double>(k.sep);
    }
    // An orb of 0 turns a vector off: even an exact 180 is then not found.
    t.fill(0);
    Int32 v = 0;
    Extended dd = 0;
    EXPECT_FALSE(D::MejorVector(180, t, v, dd));
    // The shorter way round the circle: from 350 to 10 is 20, not 340. The result thus never
    // exceeds 180.
    EXPECT_EQ(D::Separacion(350, 10), 20);
    EXPECT_EQ(D::Separacion(10, 190), 180);
    EXPECT_EQ(D::Separacion(0, 0), 0);
}

TEST(TablaVectoresDetalle, EmptyCellOfSingleTableStillExplained) {
    Clean cl;
    TStringGrid g;
    auto b = SpreadBodies();
    b[1] = 185;  // the Moon exactly opposite the Sun
    TFiltroAgenda f = FullFilter();
    // Takes the vectors between two bodies out of the table. The opposition is still there in the
    // chart, which is what the detail has to find.
    f.ModoPlanetaPlaneta = 0;
    FillSingle(g, FixedChart(5, b), WideOrbs(), f);
    ASSERT_EQ(Estado().Aspecto[1][2], -1);
    TablaVectores::SelectCell(2, 1);
    const auto& ecl = D::Estado().Ecliptica;
    ASSERT_TRUE(ecl.Valida);
    // The detail works from the separation and the orbs, not from the matrix, so it names vector
    // 12 where the cell holds -1.
    EXPECT_EQ(ecl.Vector, 12);
    EXPECT_EQ(ecl.TextoSeparacion, "180° 00' 00\"");
    EXPECT_EQ(ecl.Fila.RigeEcl, "5");  // the Sun rules Leo, on cusp 5
    // The Sun at 5 stands exactly on cusp 1, also at 5, and counts as inside house 1.
    EXPECT_EQ(ecl.Fila.CasaEcl, 1);
    // The ascensional positions are 180 apart as well.
    EXPECT_TRUE(D::Estado().Ascensional.Valida);
    EXPECT_EQ(D::Estado().Ascensional.Vector, 12);

    // All orbs 0: no ecliptic section.
    TTablasOrbes zero{};
    FillSingle(g, FixedChart(5, b), zero, f);
    TablaVectores::SelectCell(2, 1);
    EXPECT_FALSE(D::Estado().Ecliptica.Valida);
}

TEST(TablaVectoresDetalle, CuspEndsHaveNoRulerLines) {
    Clean cl;
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid g;
    TStringGrid det;
    det.resize(300, 400);
    TablaVectores::InitGrid(&det);
    auto b = SpreadBodies();
    // Sagittarius runs from 240 to 270. Two rulers are needed for the last part of the test, which
    // looks at how they are laid side by side.
    b[0] = 245;  // the Sun in Sagittarius: Jupiter and the node rule it
    b[1] = 35;
    FillSingle(g, FixedChart(5, b));
    TRecordingCanvas rec;
    det.SetCanvas(&rec);
    // Selects a cell, draws row 1 of the detail, the body of its first section, and counts the
    // texts that contain the given words. The recording is kept for checks after the call.
    auto lines = [&](int col, int row, const char* what) {
        TablaVectores::SelectCell(col, row);
        rec.ops.clear();
        D::DrawCell(&det, &glyphs, 0, 1, TRect{0, 0, 300, 200});
        int n = 0;
        for (const auto& t : rec.Of(TRecordedOp::Text)) n += t.text.contains(what);
        return n;
    };
    // One end is a body and the other a cusp, so the line appears once; with two cusps it does not
    // appear at all.
    EXPECT_EQ(lines(13, 2, "Rige"), 1);  // the Moon against cusp 1
    EXPECT_EQ(lines(13, 2, "Dispositor"), 1);
    EXPECT_EQ(lines(14, 13, "Rige"), 0);
    EXPECT_EQ(lines(14, 13, "Dispositor"), 0);
    // Two rulers before " Dispositor de : ".
    lines(2, 1, "");
    // Finds the first such label, then reads backwards from it: the rulers are drawn just before
    // it on the same line.
    size_t k = 0;
    for (; k < rec.ops.size(); ++k)
        if (rec.ops[k].kind == TRecordedOp::Text && rec.ops[k].text == " Dispositor de : ") break;
    // If the label was not drawn, k has run past the end and must not be used as an index.
    ASSERT_LT(k, rec.ops.size());
    ASSERT_GE(k, 2u);
    EXPECT_EQ(rec.ops[k - 1].kind, TRecordedOp::Draw);
    EXPECT_EQ(rec.ops[k - 2].kind, TRecordedOp::Draw);
    // A text in this place shows that there are exactly two glyphs and not more.
    EXPECT_EQ(rec.ops[k - 3].kind, TRecordedOp::Text);  // the line above
    EXPECT_LT(rec.ops[k - 2].a, rec.ops[k - 1].a);
}

TEST(TablaVectoresDetalle, HeadersAndSynastryLists) {
    Clean cl;
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid det;
    det.resize(300, 400);
    TablaVectores::InitGrid(&det);
    // Called twice on purpose: the grid must be registered only once.
    TablaVectores::InitGrid(&det);
    EXPECT_EQ(D::Estado().Grids.size(), 1u);
    // Even rows are headings and the odd row under each holds its contents.
    EXPECT_EQ((std::array{det.Cell(0, 0), det.Cell(0, 2), det.Cell(0, 4)}),
              (std::array<std::string, 3>{"Natal Ecliptico", "Natal Ascensional",
                                          "Movimiento Planetario"}));
    EXPECT_EQ((std::array{det.RowHeight(0), det.RowHeight(2), det.RowHeight(4)}),
              (std::array{18, 18, 30}));

    // The headings change at once in the registered grid, without a fill. The line break in the
    // first name makes the heading below it two lines.
    TablaVectores::SetChartNames(true, "Ana\nPérez", "Luis");
    EXPECT_EQ(det.Cell(0, 0), "Sinergia");
    TRecordingCanvas rec;
    det.SetCanvas(&rec);
    D::DrawCell(&det, &glyphs, 0, 2, TRect{0, 0, 300, 18});
    auto texts = rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Ana");
    EXPECT_EQ(texts[1].text, "Pérez");
    // Each line is centred by itself at 7 pixels per character: 3 characters start at 139 and 5 at
    // 132. The accented letter counts as one.
    EXPECT_EQ(texts[0].a, (300 - 3 * 7) / 2);
    EXPECT_EQ(texts[1].a, (300 - 5 * 7) / 2);
    EXPECT_EQ(texts[0].font.Size, 11);
    EXPECT_EQ(texts[0].font.Color, clNavy);

    // A cross cell in synastry: each point's list within its own chart. The
    // Suns at 12.5 lie 7.5 from every vector to the rest; the Moons at 35 meet
    // every other point of their chart.
    auto b = SpreadBodies();
    // The other points stay at 5 plus multiples of 30, so with an orb of 1 the Sun meets none of
    // them.
    b[0] = 12.5;
    const TCartaData inner = FixedChart(5, b), outer = FixedChart(5, b);
    TTablasOrbes orbs{};
    orbs.TPE.fill(1);
    orbs.TCE.fill(1);
    orbs.TPA.fill(1);
    TStringGrid g;
    TablaVectores::Fill(&g, inner, orbs, FullFilter(), false, "A", true, outer, false, "B", 0, 2,
                        inner);
    // The two Suns share the same degree, so the cross cell holds a conjunction although both
    // lists will be empty.
    ASSERT_EQ(Estado().Aspecto[1][1], 0);
    TablaVectores::SelectCell(1, 1);
    EXPECT_TRUE(D::Estado().Movimiento.Valida);
    EXPECT_TRUE(D::Estado().ListaA.empty());
    EXPECT_TRUE(D::Estado().ListaB.empty());
    TablaVectores::SelectCell(2, 2);  // the Moons: each has the other bodies 30 k away
    // The Moon at 35 is an exact multiple of 30 from the bodies that were not moved.
    EXPECT_TRUE(D::Estado().ListaA.size() > 5);
    rec.ops.clear();
    D::DrawCell(&det, &glyphs, 0, 3, TRect{0, 0, 300, 100});
    EXPECT_GT(GlyphOps(rec), 5u);
    // Going back to the Suns after a full list shows that the old entries are dropped. The cell is
    // then drawn as one background fill, which covers what was there before.
    TablaVectores::SelectCell(1, 1);
    rec.ops.clear();
    D::DrawCell(&det, &glyphs, 0, 3, TRect{0, 0, 300, 100});
    EXPECT_EQ(GlyphOps(rec), 0u);
    EXPECT_EQ(rec.Of(TRecordedOp::FillRect).size(), 1u);
}

TEST(TablaVectoresDetalle, KvlSection) {
    Clean cl;
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid g, det;
    det.resize(300, 400);
    TablaVectores::InitGrid(&det);
    TCartaData c = FixedChart(5, SpreadBodies());
    // The same cycle of classes as in the table's KVL test, which puts Venus in class 4.
    for (int p = 1; p <= 12; ++p) c.Planetas[p].Cuadrante = static_cast<Byte>((p - 1) % 4 + 1);
    FillSingle(g, c, WideOrbs(), FullFilter(), CartasCruzadas::TipoNatalKVL);
    TablaVectores::SelectCell(4, 1);  // Sun (class 1) and Venus (class 4): antiscia
    const auto& k = D::Estado().Kvl;
    ASSERT_TRUE(k.Valida);
    // The row point comes first: the Sun from row 1 and Venus from column 4, each with its class.
    EXPECT_EQ((std::array{k.Relacion, k.PuntoFila, k.PuntoColumna, k.ClaseFila, k.ClaseColumna}),
              (std::array{2, 1, 4, 1, 4}));
    TRecordingCanvas rec;
    det.SetCanvas(&rec);
    D::DrawCell(&det, &glyphs, 0, 5, TRect{0, 0, 300, 100});
    // The texts are gathered first because only their presence is checked, not their order or
    // place.
    std::vector<std::string> t;
    for (const auto& op : rec.Of(TRecordedOp::Text)) t.push_back(op.text.toStdString());
    EXPECT_NE(std::find(t.begin(), t.end(), "Antiscia"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "(Cuad 4)"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "Orbe: 30° 45' 00\""), t.end());
    rec.ops.clear();
    D::DrawCell(&det, &glyphs, 0, 4, TRect{0, 0, 300, 30});
    ASSERT_EQ(rec.Of(TRecordedOp::Text).size(), 1u);
    // In this mode the heading of row 4 names the KVL vector in place of the planetary movement.
    EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].text, "Vector KVL");
}

// The table and its detail of a computed pair, as a person sees them.
TEST(TablaVectores, ComputedPairPicture) {
    Clean cl;
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    QWidget page;
    page.setObjectName("Tabla");
    page.resize(1180, 560);
    // The page owns both grids and deletes them. The glyphs are declared before the page, so they
    // outlive the handlers that refer to them.
    auto* grid = new TStringGrid(&page);
    grid->setObjectName("sgTablaVectores");
    grid->setGeometry(0, 0, 920, 560);
    auto* det = new TStringGrid(&page);
    det->setObjectName("sgDetAspLat");
    det->setGeometry(920, 0, 260, 560);
    // Only the selected bit of the draw state is passed on.
    grid->OnDrawCell = [&](TStringGrid& gr, int col, int row, const TRect& r, TGridDrawState s) {
        TablaVectores::DrawCell(&gr, &glyphs, col, row, r, s & gdSelected);
    };
    det->OnDrawCell = [&](TStringGrid& gr, int col, int row, const TRect& r, TGridDrawState) {
        D::DrawLatCell(&gr, &glyphs, col, row, r);
    };
    // Registered before the fill and the selection, so the chosen cell's detail reaches this grid.
    TablaVectores::InitGrid(det);
    page.show();
    QApplication::processEvents();
    // Same place, different years: the positions differ, so the table shows a natural mix of
    // filled and empty cells.
    const TCartaData a = ComputedMadridChart(1985), b = ComputedMadridChart(1990);
    TTablasOrbes orbs;
    ComunData::OrbesPorDefecto(orbs);
    const Int32 n = TablaVectores::Fill(grid, a, orbs, FullFilter(), false, "Natal Ecliptica", true,
                                        b, false, "Natal Ecliptica", 0, 0, a);
    EXPECT_GT(n, 20);
    // The first filled body cell, selected.
    for (int i = 1; i <= 12 && TablaVectores::GetSelection().Fila < 0; ++i)
        for (int j = 1; j <= 12; ++j)
            if (TablaVectores::IsCellShown(i, j)) {
                // IsCellShown takes the row first and SelectCell the column first, hence the
                // swapped arguments. The break leaves only the inner loop; the outer one stops
                // because a row is now selected.
                TablaVectores::SelectCell(j, i);
                break;
            }
    // A pair of two charts has a movement section for its cross cells, even when both kinds are
    // natal.
    EXPECT_TRUE(D::Estado().Movimiento.Valida);
    EXPECT_TRUE(D::Estado().Ecliptica.Valida || D::Estado().Ascensional.Valida ||
                D::Estado().Movimiento.Valida);
    // Lets the pending repaints of the fill and the selection run before the pictures are taken.
    QApplication::processEvents();
    const auto dir = ReportArtifactDir();
    EXPECT_TRUE(grid->grab().save(QString::fromStdString((dir / "sgTablaVectores.png").string())));
    EXPECT_TRUE(det->grab().save(QString::fromStdString((dir / "sgDetAspLat.png").string())));
}
