// The speculum: body-row texts, the chart-wide blocks and their moments, the
// fill and caption rules, the cell drawing, and the table as a picture.
#include <algorithm>
#include <array>
#include <filesystem>

#include <gtest/gtest.h>
#include <QLabel>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "GlyphImages.h"
#include "JPLEngine.h"
#include "NumText.h"
#include "RecordingCanvas.h"
#include "Speculum.h"
#include "WheelFixtures.h"

namespace {

// Longitude counts positive to the west: 3.7038 lies west of Greenwich and -2.35 east of it. Delta
// T is switched on, so the computed chart has distinct universal and terrestrial times for the
// header tests to compare.
TCartaData Computed(int y, int m, int d, int h, int mi, double lat, double lonWest,
                    Int32 anioAC = 0) {
    JPLEngine::LiberarCatalogo();
    TCartaData in;
    in.FechaHoraUT = DateTimeRtl::EncodeDateTime(y, m, d, h, mi, 0, 0);
    in.Latitud = lat;
    in.Longitud = lonWest;
    in.ModoDeltaT = 1.0;
    in.AnioExplicito = anioAC;
    TCartaData out;
    CalcAstrol::CalcularCarta(in, out);
    return out;
}

// Returns line n, counted from 0, of a block whose lines are parted by CR LF. The last line has no
// break after it: find gives npos, and substr cuts the huge count at the end of the text. The
// block must hold at least n breaks.
std::string Line(const std::string& block, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) start = block.find("\r\n", start) + 2;
    return block.substr(start, block.find("\r\n", start) - start);
}

// The screen separator is shared by the whole process. The destructor puts the point back even
// when an assertion leaves the test early, so later tests do not inherit the comma.
struct Separator {
    Separator() { NumText::SetScreenDecimalSeparator(','); }
    ~Separator() { NumText::SetScreenDecimalSeparator('.'); }
};

TEST(Speculum, BodyRowTexts) {
    RecPlaneta b;
    b.Longitud = -10;
    b.Latitud = -1.5;
    b.Declinacion = 23.25;
    b.AscensionRecta = 200.5;
    b.DiferenciaAscensional = -12.75;
    b.PosicionCuadrante = 45.5;
    b.Cuadrante = 3;
    b.ModoAscension = "DO";
    b.PosicionAscensional = 213.25;
    const auto t = Speculum::BodyRowTexts(b);
    EXPECT_EQ(t[0], "");
    // The longitude is brought into 0 to 360 first: -10 becomes 350. Latitude, declination and
    // ascensional difference keep their sign instead, written apart from the digits.
    EXPECT_EQ(t[1], "350° 00' 00\"");
    EXPECT_EQ(t[2], "- 01° 30' 00\"");
    EXPECT_EQ(t[3], "+ 23° 15' 00\"");
    EXPECT_EQ(t[4], "200° 30' 00\"");
    EXPECT_EQ(t[6], "- 12° 45' 00\"");
    EXPECT_EQ(t[8], "45° 30' 00\" (3)");
    EXPECT_EQ(t[10], "DO 213° 15' 00\"");
}

TEST(Speculum, BlocksOfAComputedChart) {
    // Must live while the header is built, since the expected numbers below are formatted with a
    // comma. The milliseconds of the times keep their point all the same.
    Separator sep;
    const TCartaData c = Computed(1985, 3, 10, 14, 30, 40.4168, 3.7038);
    std::string b0, b1, b2, b3;
    Speculum::HeaderTexts(c, b0, b1, b2, b3);
    EXPECT_EQ(Line(b0, 0), "Fecha TU: 10 mar 1985");
    EXPECT_EQ(Line(b0, 1), "Hora TU: 14:30:00.000");
    EXPECT_EQ(Line(b0, 2), "Delta Time: " + NumText::FormatFixed(c.DeltaT, 7, ','));
    EXPECT_EQ(Line(b0, 3),
              "Tiempo efemerides: " + DateTimeRtl::FormatDateTime("hh:nn:ss.zzz", c.FechaHoraTT));
    EXPECT_EQ(Line(b1, 0), "Dia Juliano: " + NumText::FormatFixed(c.DiaJuliano, 4, ','));
    // ARMC is in degrees and the text in hours, at 15 degrees to the hour.
    EXPECT_EQ(Line(b1, 1), "Tiempo Sideral: " + ComunData::FormatearHMS(c.ARMC / 15));
    EXPECT_EQ(Line(b2, 2), "Longitud Sol Medio: " + ComunData::FormatearGMS(c.LongitudSolMedio));
    // The fourth block is a single line with no break, so it is compared whole.
    EXPECT_EQ(b3, "Ecuacion de tiempo: " + ComunData::FormatearHoraMs(c.EcuacionTiempo));
}

TEST(Speculum, MomentsBeforeAndAfter1800) {
    // Before 1800 the universal time shown comes from terrestrial time less delta T.
    TCartaData c = FixedChart(0, SpreadBodies());
    // Fifty years away from the terrestrial time, so reading this field by mistake would fail the
    // check by a wide margin.
    c.FechaHoraUT = DateTimeRtl::EncodeDateTime(1700, 6, 1, 0, 0, 0, 0);  // not used
    c.FechaHoraTT = DateTimeRtl::EncodeDateTime(1750, 6, 1, 12, 0, 0, 0);
    // In seconds. Noon in 1750 is stored as -N.5; 15 seconds earlier the fraction is 43185 / 86400
    // = 0.49983, so the negative value rises by 15 / 86400. That is why the expected value adds
    // delta T.
    c.DeltaT = 15;
    c.ModoDeltaT = 1.0;
    // (Before 1899-12-30 the time of day is the fraction's magnitude.)
    EXPECT_NEAR(Speculum::DisplayUT(c), c.FechaHoraTT + 15 / 86400.0, 1e-9);
    EXPECT_NEAR(Speculum::DisplayTT(c), c.FechaHoraTT, 1e-9);
    std::string b0, b1, b2, b3;
    Speculum::HeaderTexts(c, b0, b1, b2, b3);
    EXPECT_EQ(Line(b0, 1), "Hora LMT: 11:59:45.000");  // 1750: local mean time
    c.ModoDeltaT = 0;
    // With delta T off nothing is subtracted, and the terrestrial time is shown unchanged.
    EXPECT_DOUBLE_EQ(Speculum::DisplayUT(c), c.FechaHoraTT);
    // After 1800 the stored universal time, and TT only adds delta T when on.
    c.FechaHoraUT = DateTimeRtl::EncodeDateTime(1900, 1, 1, 6, 0, 0, 0);
    // FechaHoraTT still holds 1750, so this also shows that the terrestrial date does not decide
    // which rule applies.
    EXPECT_DOUBLE_EQ(Speculum::DisplayUT(c), c.FechaHoraUT);
    EXPECT_DOUBLE_EQ(Speculum::DisplayTT(c), c.FechaHoraUT);
    // A real chart of 1650: what is shown is its universal time.
    const TCartaData old = Computed(1650, 7, 4, 9, 15, 48.85, -2.35);
    Speculum::HeaderTexts(old, b0, b1, b2, b3);
    // Delta T was added by the calculation and is taken off again for display, so the input time
    // must come back to the millisecond.
    EXPECT_EQ(Line(b0, 1), "Hora LMT: 09:15:00.000");
}

TEST(Speculum, EraYearAndInvalidCharts) {
    TCartaData c = FixedChart(0, SpreadBodies());
    c.FechaHoraUT = c.FechaHoraTT = DateTimeRtl::EncodeDateTime(2000, 4, 7, 3, 0, 0, 0);
    // An explicit year replaces the year 2000 of the date, which then gives only day and month.
    // Year 0 counts as 1 AC, so -100 is shown as 1 + 100 = 101 AC.
    c.AnioExplicito = -100;
    std::string b0, b1, b2, b3;
    Speculum::HeaderTexts(c, b0, b1, b2, b3);
    EXPECT_EQ(Line(b0, 0), "Fecha TU: 07 abr 101 AC");
    // No valid date, or too few bodies: four empty blocks.
    c.FechaHoraUT = c.FechaHoraTT = 1e12;
    // The strings still hold the previous chart's text, so empty results prove that they are
    // cleared and not just left alone.
    Speculum::HeaderTexts(c, b0, b1, b2, b3);
    EXPECT_EQ(b0 + b1 + b2 + b3, "");
    TCartaData few = FixedChart(0, SpreadBodies());
    // A valid date, so the short body list is the only reason for refusal. Bodies sit at 1 to 12,
    // and a size of 12 loses the last one.
    few.FechaHoraUT = few.FechaHoraTT = 40000;
    few.Planetas.resize(12);
    Speculum::HeaderTexts(few, b0, b1, b2, b3);
    EXPECT_EQ(b0 + b1 + b2 + b3, "");
}

TEST(Speculum, FillAndCaptionWithTooFewBodies) {
    TStringGrid grid;
    Speculum::SetupSpeculumGrid(&grid);
    EXPECT_EQ(grid.ColCount(), 11);
    EXPECT_EQ(grid.RowCount(), 13);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.FixedRows(), 1);
    // The cells are painted by DrawSpeculumCell, so the grid must not paint them itself.
    EXPECT_FALSE(grid.DefaultDrawing());
    EXPECT_EQ(grid.RowHeight(5), 20);
    // The given widths are the least; a column grows to its widest text.
    EXPECT_TRUE(AtLeast(std::array{grid.ColWidth(0), grid.ColWidth(1), grid.ColWidth(9), grid.ColWidth(10)}, {50, 92, 82, 92}));
    EXPECT_EQ(grid.Cell(10, 0), "OA/OD");
    const TCartaData good = Computed(1985, 3, 10, 14, 30, 40.4168, 3.7038);
    Speculum::FillSpeculumGrid(&grid, good);
    const std::string sunRow = grid.Cell(1, 1);
    EXPECT_EQ(sunRow, ComunData::FormatearGMS(static_cast<double>(good.Planetas[1].Longitud)));

    TCartaData few = good;
    few.Planetas.resize(12);
    Speculum::FillSpeculumGrid(&grid, few);
    EXPECT_EQ(grid.Cell(1, 1), sunRow);  // left as it was
    QLabel title, l0, l1, l2, l3;
    // Old text, so that the empty labels below show a real clearing.
    l0.setText("x"), l3.setText("y");
    // The name is trimmed and the title is set even though the chart is refused; only the blocks
    // are emptied.
    Speculum::ShowSpeculumCaption(&title, {&l0, &l1, &l2, &l3}, "  Ana  ", few);
    EXPECT_EQ(title.text(), "Speculum | Ana");
    EXPECT_TRUE(l0.text().isEmpty());
    EXPECT_TRUE(l3.text().isEmpty());
    // A null label is skipped, and a blank name drops the bar from the title. The CR LF breaks of
    // the blocks become plain line feeds in a label.
    Speculum::ShowSpeculumCaption(&title, {&l0, &l1, &l2, nullptr}, " ", good);
    EXPECT_EQ(title.text(), "Speculum");
    EXPECT_TRUE(l0.text().startsWith("Fecha TU: 10 mar 1985\nHora TU:"));
    Speculum::FillSpeculumGrid(nullptr, good);  // no grid: nothing
}

TEST(Speculum, CellDrawing) {
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;  // glyphs from the image list
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid grid;
    Speculum::SetupSpeculumGrid(&grid);
    Speculum::FillSpeculumGrid(&grid, Computed(1985, 3, 10, 14, 30, 40.4168, 3.7038));
    TRecordingCanvas rec;
    grid.SetCanvas(&rec);
    // Column 1, row 1 with one-pixel grid lines: 92 wide from x = 50 + 1, 20 high from y = 20 + 1.
    const TRect cell{51, 21, 143, 41};
    // A data cell: window fill, the text right-aligned 3 pixels inside.
    Speculum::DrawSpeculumCell(&grid, &glyphs, 1, 1, cell, 0);
    auto texts = rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The recording canvas counts 7 pixels per character. The length is taken from the QString
    // because the degree sign is two bytes in UTF-8.
    const int width = static_cast<int>(QString::fromStdString(grid.Cell(1, 1)).size()) * 7;
    EXPECT_EQ((std::pair{texts[0].a, texts[0].b}), (std::pair{143 - 3 - width, 21 + 3}));
    EXPECT_EQ(texts[0].font.Color, clWindowText);
    EXPECT_EQ(rec.Of(TRecordedOp::FillRect).at(0).brush.Color, clWindow);
    // Column 0: the body's glyph over the cell, nothing without the image list.
    rec.ops.clear();
    Speculum::DrawSpeculumCell(&grid, &glyphs, 0, 3, {0, 21, 50, 41}, gdFixed);
    EXPECT_FALSE(rec.Of(TRecordedOp::Stretch).empty() && rec.Of(TRecordedOp::Draw).empty());
    rec.ops.clear();
    Speculum::DrawSpeculumCell(&grid, nullptr, 0, 3, {0, 21, 50, 41}, gdFixed);
    EXPECT_TRUE(rec.Of(TRecordedOp::Stretch).empty() && rec.Of(TRecordedOp::Draw).empty());
    // A missing image list does not fall back to writing the body's name.
    EXPECT_TRUE(rec.Of(TRecordedOp::Text).empty());
    // The header by the standard drawing: centred.
    rec.ops.clear();
    Speculum::DrawSpeculumCell(&grid, &glyphs, 1, 0, {51, 0, 143, 20}, gdFixed);
    texts = rec.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // Eight characters take 56 of the 92 pixels, leaving 18 on each side: the text starts at 69.
    EXPECT_EQ(texts[0].a, 51 + (92 - 8 * 7) / 2);
}

TEST(Speculum, SavesThePicture) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid grid;
    grid.setObjectName("sgSpeculum");
    // Without a frame, cell coordinates equal picture coordinates, which the pixel scan at the end
    // relies on.
    grid.setFrameShape(QFrame::NoFrame);
    Speculum::SetupSpeculumGrid(&grid);
    // The handler holds the glyphs by reference, so they are declared before the grid and outlive
    // it.
    grid.OnDrawCell = [&](TStringGrid& g, int c, int r, const TRect& rect, TGridDrawState st) {
        Speculum::DrawSpeculumCell(&g, &glyphs, c, r, rect, st);
    };
    Speculum::FillSpeculumGrid(&grid, Computed(1985, 3, 10, 14, 30, 40.4168, 3.7038));
    // The picture shows the whole table: no scroll bar takes room from it.
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Columns may have grown past their least widths, hence the measured width. The height is 13
    // rows of 20 pixels plus a line each: 13 * 21 = 273.
    grid.resize(std::max(901, FullGridWidth(grid)), 273);
    const QImage img = grid.grab().toImage();
    const std::filesystem::path dir = std::filesystem::path(QV_ARTIFACTS_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save(QString::fromStdString((dir / "sgSpeculum.png").string())));
    // Navy ink of the body glyphs in column 0 of row 1.
    int navy = 0;
    for (int y = 21; y < 41; ++y)
        for (int x = 0; x < 50; ++x) {
            const QColor px = img.pixelColor(x, y);
            // Adds 1 for each dark blue pixel. The limits are loose because smoothed glyph edges
            // mix with the background.
            navy += px.blue() > 90 && px.red() < 60 && px.green() < 60;
        }
    EXPECT_GT(navy, 3);
}

}  // namespace
