// Rulerships and occupancies: the rows in both frames on small fixed charts,
// the co-ruling sign at 27 degrees, the refusals of incomplete charts, the
// cell drawing and the grid of a computed chart as a picture.
#include <array>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "GlyphImages.h"
#include "JPLEngine.h"
#include "RecordingCanvas.h"
#include "Regencias.h"
#include "ReportTestSupport.h"
#include "WheelFixtures.h"

namespace {

constexpr Int32 E = Regencias::kVacio;

struct Clean {
    Clean() { Regencias::Reset(); }
    ~Clean() { Regencias::Reset(); }
};

size_t GlyphOps(const TRecordingCanvas& rec) {
    return rec.Of(TRecordedOp::Stretch).size() + rec.Of(TRecordedOp::Draw).size();
}

// Houses from 0 Aries; Sun 125 (Leo 5: domicile, first decan), Moon 228
// (Scorpio 18: fall, second decan), Mars 29.5 (Aries, ascensional 30.5 in
// Taurus), the others spread.
TCartaData Chart() {
    auto b = SpreadBodies();  // 5, 35, 65, ... 335
    b[0] = 125;
    b[1] = 228;
    b[4] = 29.5;
    return FixedChart(0, b);
}

TEST(RegenciasRows, EclipticRow) {
    const TCartaData c = Chart();
    const TTablasOrbes orbs = WideOrbs();
    TRegenciasPrintRow sol, luna;
    Regencias::BuildRow(1, c, orbs, sol, c.Casas, false);
    Regencias::BuildRow(2, c, orbs, luna, c.Casas, false);
    // Sun: Leo, domicile, rules house 5, in house 5, decan Leo; bodies
    // before and after it: Jupiter (155 is after), Mercury 65 .. Venus 95.
    EXPECT_EQ((std::array{sol.Valores[0], sol.Valores[1], sol.Valores[2], sol.Valores[5]}),
              (std::array{1, 4, 38, 4}));
    EXPECT_EQ(sol.TextoRegencia, "5");
    EXPECT_EQ(sol.TextoOcupancia, "5");
    EXPECT_EQ((std::array{sol.Valores[6], sol.Valores[7]}),
              (std::array{4, 6}));  // Venus 95, Jupiter 155
    // Moon: Scorpio 18, fall, decan Pisces.
    EXPECT_EQ((std::array{luna.Valores[1], luna.Valores[2], luna.Valores[5]}),
              (std::array{7, 41, 11}));
    // House 1 at 0: the one sign rule puts it at the end of Pisces; the next
    // sign (Aries) co-rules; the neighbours wrap round the circle.
    EXPECT_EQ(sol.TextoCasa, "1");
    EXPECT_EQ((std::array{sol.Valores[9], sol.Valores[10], sol.Valores[11], sol.Valores[12]}),
              (std::array{1, 11, -1, 11}));
    EXPECT_EQ((std::array{sol.Valores[13], sol.Valores[14]}), (std::array{12, 5}));  // 335 and 29.5
    EXPECT_EQ((std::array{sol.Valores[3], sol.Valores[8]}), (std::array{E, E}));
}

TEST(RegenciasRows, CoRulingSignAt27Degrees) {
    const TTablasOrbes orbs = WideOrbs();
    struct {
        double cusp1;
        Int32 coReg;
    } cases[] = {{27.0, 1}, {26.0 + 59.0 / 60, E}, {29.99, 1}, {57.0, 2}, {357.5, 0}, {340, E}};
    for (const auto& k : cases) {
        const TCartaData c = FixedChart(k.cusp1, SpreadBodies());
        TRegenciasPrintRow r;
        Regencias::BuildRow(1, c, orbs, r, c.Casas, false);
        EXPECT_EQ(r.Valores[11] == -1 ? E : r.Valores[11], k.coReg) << k.cusp1;
    }
}

TEST(RegenciasRows, AscensionalFrame) {
    const TCartaData c = Chart();
    const TTablasOrbes orbs = WideOrbs();
    TRegenciasPrintRow ecl, asc;
    Regencias::BuildRow(5, c, orbs, ecl, c.Casas, false);
    Regencias::BuildRow(5, c, orbs, asc, c.CasasAR, true);
    // Mars at 29.5 (Aries, domicile, third decan); ascensional 30.5 (Taurus,
    // first decan). Both within the orb before the cusp of house 2.
    EXPECT_EQ((std::array{ecl.Valores[1], ecl.Valores[2], ecl.Valores[4], ecl.Valores[5]}),
              (std::array{0, 38, 2, 8}));
    EXPECT_EQ((std::array{asc.Valores[1], asc.Valores[2], asc.Valores[4], asc.Valores[5]}),
              (std::array{1, ComunData::ImagenDignidad(ComunData::DignidadPlaneta(5, 1)), 2, 1}));
    // Cusp 1 of that circle is at 2 (Aries), the ecliptic one at 0 (Pisces).
    Regencias::BuildRow(1, c, orbs, ecl, c.Casas, false);
    Regencias::BuildRow(1, c, orbs, asc, c.CasasAR, true);
    EXPECT_EQ(ecl.Valores[10], 11);
    EXPECT_EQ(asc.Valores[10], 0);
    // The Sun's neighbours by ascensional position: Venus 96 and Jupiter 156.
    EXPECT_EQ((std::array{asc.Valores[6], asc.Valores[7]}), (std::array{4, 6}));
}

TEST(RegenciasRows, EmptyNeighboursAndInvalidPositions) {
    auto b = SpreadBodies();
    for (int i = 1; i < 12; ++i)
        b[static_cast<size_t>(i)] = std::numeric_limits<double>::quiet_NaN();
    const TCartaData c = FixedChart(0, b);
    const TTablasOrbes orbs = WideOrbs();
    TRegenciasPrintRow sol, luna;
    Regencias::BuildRow(1, c, orbs, sol, c.Casas, false);
    EXPECT_EQ(sol.Valores[1], 0);  // the Sun itself is there
    EXPECT_EQ((std::array{sol.Valores[6], sol.Valores[7]}), (std::array{E, E}));
    EXPECT_EQ((std::array{sol.Valores[13], sol.Valores[14]}), (std::array{1, 1}));  // only the Sun
    Regencias::BuildRow(2, c, orbs, luna, c.Casas, false);
    EXPECT_EQ((std::array{luna.Valores[0], luna.Valores[1], luna.Valores[2], luna.Valores[5]}),
              (std::array{2, E, E, E}));
    EXPECT_EQ(luna.TextoOcupancia, "");
    EXPECT_EQ(luna.TextoRegencia, "4");  // Cancer on cusp 4, wherever the Moon is
    EXPECT_EQ(luna.TextoCasa, "2");
}

TEST(RegenciasGrid, FillRefusesIncompleteCharts) {
    Clean cl;
    TStringGrid grid;
    Regencias::InitGrid(&grid);
    EXPECT_EQ((std::array{grid.ColCount(), grid.RowCount(), grid.FixedCols(), grid.FixedRows()}),
              (std::array{15, 13, 1, 1}));
    // The given widths are the least; a column grows to its widest text.
    EXPECT_TRUE(AtLeast(std::array{grid.ColWidth(0), grid.ColWidth(3), grid.ColWidth(8), grid.ColWidth(11)}, {50, 62, 12, 50}));
    EXPECT_EQ(grid.Cell(11, 0), "Co-Reg");
    EXPECT_EQ(grid.Cell(8, 0), "");
    const TTablasOrbes orbs = WideOrbs();
    TCartaData c = Chart();
    Regencias::FillGrid(&grid, c, orbs, 0);
    EXPECT_EQ((std::array{grid.Cell(3, 1), grid.Cell(4, 1), grid.Cell(9, 1), grid.Cell(1, 1)}),
              (std::array<std::string, 4>{"5", "5", "1", ""}));
    // Ascensional kinds without a right-ascension circle: nothing changes.
    c.CasasAR.resize(5);
    c.Planetas[1].Longitud = 200;
    for (int kind : {1, 3}) {
        Regencias::FillGrid(&grid, c, orbs, kind);
        EXPECT_EQ(grid.Cell(3, 1), "5");
        std::array<TRegenciasPrintRow, 12> rows{};
        EXPECT_FALSE(Regencias::BuildPrintRows(c, orbs, kind, rows));
        EXPECT_EQ(rows[0].Valores[0], 0);
    }
    // Ecliptic kinds do not need that circle.
    Regencias::FillGrid(&grid, c, orbs, 2);
    EXPECT_EQ(grid.Cell(4, 1), "7");
}

TEST(RegenciasDraw, Cells) {
    Clean cl;
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    auto b = SpreadBodies();
    for (int i = 1; i < 12; ++i)
        b[static_cast<size_t>(i)] = std::numeric_limits<double>::quiet_NaN();
    b[3] = 95;   // Venus: the Sun's only neighbour
    b[0] = 125;  // Sun in Leo, domicile
    TStringGrid grid;
    Regencias::InitGrid(&grid);
    Regencias::FillGrid(&grid, FixedChart(0, b), WideOrbs(), 0);
    TRecordingCanvas rec;
    grid.SetCanvas(&rec);
    const TRect cell{51, 21, 109, 41};
    auto draw = [&](int col, int row) {
        rec.ops.clear();
        Regencias::DrawCell(&grid, &glyphs, col, row, 0, cell);
        return GlyphOps(rec);
    };
    // Glyph cells of the Sun's row: body, sign, dignity, decan, both neighbours (Venus).
    for (int col : {0, 1, 2, 5, 6, 7, 10, 12, 13, 14}) EXPECT_EQ(draw(col, 1), 1u) << col;
    EXPECT_EQ(draw(11, 1), 0u);  // no co-ruling sign
    EXPECT_EQ(draw(8, 1), 0u);
    EXPECT_EQ(rec.Of(TRecordedOp::FillRect).at(0).brush.Color, clWindow);
    // The Moon has no position: no sign, no dignity, no neighbours; the
    // grey mark of an empty neighbour has no picture and draws nothing, with
    // image-list glyphs or font glyphs alike.
    for (bool font : {false, true}) {
        Rueda::RuedaCfg.UseWindowsGlyphs = font;
        for (int col : {1, 2, 5, 6, 7}) {
            EXPECT_NO_THROW(draw(col, 2));
            EXPECT_EQ(GlyphOps(rec) + rec.Of(TRecordedOp::Text).size(), 0u)
                << col << " font " << font;
        }
    }
    // Texts: the ruled houses navy 2 pixels in; occupancy and house centred.
    draw(3, 1);
    auto texts = rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "5");
    EXPECT_EQ(texts[0].a, 51 + 2);
    EXPECT_EQ(texts[0].font.Color, clNavy);
    draw(9, 1);
    texts = rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].a, 51 + (58 - 7) / 2);
    EXPECT_EQ(texts[0].font.Color, clWindowText);
    // The header by the standard drawing.
    rec.ops.clear();
    Regencias::DrawCell(&grid, &glyphs, 11, 0, gdFixed, cell);
    texts = rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Co-Reg");
}

TEST(RegenciasDraw, SavesThePicture) {
    Clean cl;
    RuedaDefaults d;
    const TCartaData chart = ComputedMadridChart();
    TTablasOrbes orbs;
    ComunData::OrbesPorDefecto(orbs);
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid grid;
    grid.setObjectName("sgRegencias");
    grid.setFrameShape(QFrame::NoFrame);
    Regencias::InitGrid(&grid);
    grid.OnDrawCell = [&](TStringGrid& g, int col, int row, const TRect& rect, TGridDrawState st) {
        Regencias::DrawCell(&g, &glyphs, col, row, st, rect);
    };
    Regencias::FillGrid(&grid, chart, orbs, 0);
    std::array<TRegenciasPrintRow, 12> rows{};
    ASSERT_TRUE(Regencias::BuildPrintRows(chart, orbs, 0, rows));
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(rows[static_cast<size_t>(r - 1)].TextoRegencia, grid.Cell(3, r));
    grid.resize(816, 273);
    const QImage img = grid.grab().toImage();
    EXPECT_TRUE(
        img.save(QString::fromStdString((ReportArtifactDir() / "sgRegencias.png").string())));
}

}  // namespace
