// The progression list: the eleven columns of an engine-computed chart set,
// the fallback to the chart set's moment, the refresh with and without the
// derived slots, the information text (also for an era-year birth), the
// print rows, marks and cell drawing, and the grid as a picture.
#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>
#include <QLabel>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "GlyphImages.h"
#include "JPLEngine.h"
#include "ListProg.h"
#include "NumText.h"
#include "RecordingCanvas.h"
#include "ReportTestSupport.h"
#include "WheelFixtures.h"

namespace {

using namespace CalcAstrol;

constexpr double kLat = 40.4168, kLonOeste = 3.7038;

// Each case starts from the calculator's initial chart state and no JPL file.
struct Clean {
    Clean() { Reset(); }
    ~Clean() { Reset(); }
    static void Reset() {
        ListProg::Reset();
        CalcAstrol::Estado().Reiniciar();
        JPLEngine::LiberarCatalogo();
        NumText::SetScreenDecimalSeparator(',');
    }
};

TCartaData Radix(Int32 anioAC = 0) {
    TCartaData in;
    in.FechaHoraUT = DateTimeRtl::EncodeDateTime(anioAC ? 2000 : 1985, 3, 10, 14, 30, 0, 0);
    in.Latitud = kLat;
    in.Longitud = kLonOeste;
    in.Zona = 1;
    in.ModoDeltaT = 1.0;
    in.AnioExplicito = anioAC;
    TCartaData out;
    CalcularCarta(in, out);
    return out;
}

// A chart set for the target moment; with slots, every derived chart filled.
TCalculoCarta ChartSet(double objetivo, bool derivadas, Int32 anioAC = 0) {
    TCalculoCarta c;
    c.Radix = Radix(anioAC);
    c.FechaObjetivo = objetivo;
    if (derivadas)
        CalcularCalculoCarta(c, false, TLatitud(kLat), TLongitudEste(-kLonOeste), TFechaLocal(0),
                             TZona(0));
    return c;
}

TMomentoYLugar Evento(double momento) {
    TMomentoYLugar e;
    e.Momento = momento;
    e.Latitud = kLat;
    e.LongitudEste = -kLonOeste;
    e.ModoDeltaT = 1.0;
    return e;
}

const double kObjetivo = DateTimeRtl::EncodeDateTime(2024, 6, 1, 12, 0, 0, 0);

using TTabla = decltype(ListProg::TEstado::Tabla);

std::string Texts(const TTabla& t, int desde, int hasta) {
    std::string s;
    for (int r = 1; r <= 24; ++r)
        for (int c = desde; c <= hasta; ++c)
            s += t[static_cast<size_t>(r)][static_cast<size_t>(c)].Texto + "|" +
                 std::to_string(t[static_cast<size_t>(r)][static_cast<size_t>(c)].Signo) + ";";
    return s;
}

std::string Line(const std::string& text, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

TEST(ListProgCompute, ElevenColumnsOfAComputedChartSet) {
    Clean cl;
    const TCalculoCarta set = ChartSet(kObjetivo, true);
    ListProg::ComputeAll(set, Evento(kObjetivo));
    ASSERT_TRUE(ListProg::HasData());
    const auto& t = ListProg::Estado().Tabla;
    for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= 11; ++c) {
            const auto& cell = t[static_cast<size_t>(r)][static_cast<size_t>(c)];
            EXPECT_EQ(cell.Valida, 1) << r << "," << c;
            const bool kvl = c == 3 || c == 6;
            EXPECT_EQ(cell.Signo == -1, kvl) << r << "," << c;
            if (c == 7 || c == 8) { EXPECT_EQ(cell.Retrogrado, 0) << r << "," << c; }
            if (r > 12) { EXPECT_EQ(cell.Retrogrado, 0) << r << "," << c; }
        }
    // Column 1 is the radix: the Sun's sign and degree by the one rule.
    Integer signo;
    Extended grado;
    ComunData::SignoYGrado(set.Radix.Planetas[1].Longitud, signo, grado);
    EXPECT_EQ(t[1][1].Signo, signo);
    EXPECT_EQ(t[1][1].Texto, ComunData::FormatearGradoEnSigno(grado));
    // KVL cells: the body's value with its quadrant; the house weights.
    EXPECT_EQ(t[1][3].Texto, ComunData::FormatearGMS(
                                 static_cast<double>(set.Radix.Planetas[1].PosicionCuadrante)) +
                                 " (" + std::to_string(set.Radix.Planetas[1].Cuadrante) + ")");
    EXPECT_EQ(
        (std::array{t[13][3].Texto, t[16][6].Texto, t[23][3].Texto}),
        (std::array<std::string, 3>{"90° 00' 00\" (2)", "00° 00' 00\" (3)", "30° 00' 00\" (1)"}));
    // Transits of the event moment: the calculator's outer chart, also left
    // as its outer chart; the node is retrograde.
    EXPECT_TRUE(CalcAstrol::Estado().CartaExternaValida);
    EXPECT_NEAR(CalcAstrol::Estado().CartaExterna.FechaHoraUT, kObjetivo, 1e-9);
    EXPECT_EQ(t[11][4].Retrogrado, 1);
    // The progressed Part of Fortune: its own chart's ascendant + Moon - Sun.
    const TCartaData& p = set.ProgresionSecundaria;
    ComunData::SignoYGrado(CalcAstron::Normalizar360(p.Casas[1].Longitud + p.Planetas[2].Longitud -
                                                     p.Planetas[1].Longitud),
                           signo, grado);
    EXPECT_EQ(t[12][9].Signo, signo);
    EXPECT_EQ(t[12][9].Texto, ComunData::FormatearGradoEnSigno(grado));
}

TEST(ListProgCompute, WithoutAValidMomentTheChartSetsTarget) {
    Clean cl;
    const TCalculoCarta set = ChartSet(kObjetivo, true);
    ListProg::ComputeAll(set, Evento(kObjetivo));
    const std::string atTarget = Texts(ListProg::Estado().Tabla, 1, 11);
    for (double bad : {0.0, 1e12, -1e12}) {
        Clean::Reset();
        ListProg::ComputeAll(set, Evento(bad));
        ASSERT_TRUE(ListProg::HasData()) << bad;
        EXPECT_EQ(Texts(ListProg::Estado().Tabla, 1, 11), atTarget) << bad;
    }
    // A valid moment of its own moves the transits and the directions.
    ListProg::ComputeAll(set, Evento(kObjetivo + 400));
    EXPECT_NE(Texts(ListProg::Estado().Tabla, 4, 4), Texts(TTabla{}, 4, 4));
    const TTabla later = ListProg::Estado().Tabla;
    ListProg::ComputeAll(set, Evento(kObjetivo));
    EXPECT_NE(Texts(later, 4, 4), Texts(ListProg::Estado().Tabla, 4, 4));
    EXPECT_NE(Texts(later, 9, 10), Texts(ListProg::Estado().Tabla, 9, 10));
    // Neither moment valid: no transits computed, the rest still there.
    TCalculoCarta none = set;
    none.FechaObjetivo = 0;
    Clean::Reset();
    ListProg::ComputeAll(none, Evento(0));
    ASSERT_TRUE(ListProg::HasData());
    EXPECT_EQ(ListProg::Estado().Tabla[1][9].Valida, 0);
    EXPECT_EQ(ListProg::Estado().Tabla[1][1].Valida, 1);
}

// The refresh takes the moving columns from the chart set's slots when they
// are filled and computes them itself otherwise: both give the full list.
TEST(ListProgCompute, RefreshWithAndWithoutSlots) {
    Clean cl;
    const TCalculoCarta full = ChartSet(kObjetivo, true);
    ListProg::ComputeAll(full, Evento(kObjetivo));
    const std::string reference = Texts(ListProg::Estado().Tabla, 4, 11);
    const std::string radix = Texts(ListProg::Estado().Tabla, 1, 3);

    TCalculoCarta empty = full;
    for (int s = 2; s <= 5; ++s) empty.Slot(s)->Planetas.clear();
    ListProg::Estado().Tabla = {};  // columns 1..3 must stay as the refresh leaves them
    ListProg::Estado().HasData = true;
    ListProg::Compute(nullptr, empty, Evento(kObjetivo));
    EXPECT_EQ(Texts(ListProg::Estado().Tabla, 4, 11), reference);
    EXPECT_EQ(Texts(ListProg::Estado().Tabla, 1, 3), Texts(TTabla{}, 1, 3));

    ListProg::ComputeAll(full, Evento(kObjetivo));
    ListProg::Compute(nullptr, full, Evento(kObjetivo));
    EXPECT_EQ(Texts(ListProg::Estado().Tabla, 4, 11), reference);
    EXPECT_EQ(Texts(ListProg::Estado().Tabla, 1, 3), radix);
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(ListProg::Estado().Tabla[static_cast<size_t>(r)][7].Retrogrado +
                      ListProg::Estado().Tabla[static_cast<size_t>(r)][8].Retrogrado,
                  0);

    // No list yet, or no valid moment: nothing happens.
    ListProg::Reset();
    ListProg::Compute(nullptr, full, Evento(kObjetivo));
    EXPECT_FALSE(ListProg::HasData());
    ListProg::ComputeAll(full, Evento(kObjetivo));
    ListProg::Estado().Tabla[1][4] = {};
    ListProg::Compute(nullptr, full, Evento(0));
    EXPECT_EQ(ListProg::Estado().Tabla[1][4].Valida, 0);
}

TEST(ListProgCompute, IncompleteRadixFillsNothing) {
    Clean cl;
    TCalculoCarta set = ChartSet(kObjetivo, false);
    set.Radix.Planetas.resize(12);
    ListProg::ComputeAll(set, Evento(kObjetivo));
    EXPECT_FALSE(ListProg::HasData());
    std::array<TListProgPrintRow, 24> rows{};
    EXPECT_FALSE(ListProg::BuildPrintRows(set, rows, Evento(kObjetivo)));
    set = ChartSet(kObjetivo, false);
    set.Radix.Casas.resize(3);
    EXPECT_FALSE(ListProg::BuildPrintRows(set, rows, Evento(kObjetivo)));
    // Too few rows for the list.
    std::array<TListProgPrintRow, 23> small{};
    EXPECT_FALSE(ListProg::BuildPrintRows(ChartSet(kObjetivo, false), small, Evento(kObjetivo)));
    EXPECT_EQ(CalcAstrol::Estado().CartaExternaValida, false);
}

// A position at exactly 0 reads 29° 59' 59" of Pisces, never 00° beside Pisces.
TEST(ListProgCompute, ExactZeroAndInvalidPositions) {
    Clean cl;
    TCalculoCarta set = ChartSet(kObjetivo, false);
    set.Radix.Planetas[1].Longitud = 0;
    set.Radix.Planetas[2].PosicionAscensional = std::numeric_limits<double>::quiet_NaN();
    ListProg::ComputeAll(set, Evento(kObjetivo));
    const auto& t = ListProg::Estado().Tabla;
    EXPECT_EQ(t[1][1].Texto, "29° 59' 59\"");
    EXPECT_EQ(t[1][1].Signo, 11);
    EXPECT_EQ(t[2][2].Valida, 0);
    EXPECT_EQ(t[2][1].Valida, 1);
}

TEST(ListProgText, InfoTextOfAModernBirth) {
    Clean cl;
    const TCalculoCarta set = ChartSet(kObjetivo, false);
    const std::string info = ListProg::InfoText(set);
    // 1985-03-10 to 2024-06-01: 39 years, 2 months, 22 days.
    EXPECT_TRUE(Line(info, 0).starts_with("Edad: 39 años 2 meses 22 días [14327,"))
        << Line(info, 0);
    EXPECT_TRUE(Line(info, 0).ends_with(" días]"));
    EXPECT_TRUE(Line(info, 1).starts_with("Arco Dirección Primaria: 38° ")) << Line(info, 1);
    EXPECT_TRUE(Line(info, 2).starts_with("Arco Solar: ")) << Line(info, 2);
    // 39.2 years after the birth: the progressed day is 1985-04-18.
    EXPECT_TRUE(
        std::regex_match(Line(info, 3), std::regex("Fecha Dirección Secundaria: abr 18 1985")))
        << Line(info, 3);
    EXPECT_TRUE(std::regex_match(Line(info, 4),
                                 std::regex("Hora Dirección Secundaria: \\d\\d:\\d\\d:\\d\\d TU")))
        << Line(info, 4);
    // Without valid moments: no text.
    TCalculoCarta bad = set;
    bad.FechaObjetivo = 0;
    EXPECT_EQ(ListProg::InfoText(bad), "");

    QLabel title, meta;
    ListProg::UpdateCaptions(&title, &meta, set, "  Ana  ");
    EXPECT_EQ(title.text(), "Listado de Progresiones | Ana");
    EXPECT_TRUE(meta.text().startsWith("Edad: 39 años"));
    EXPECT_FALSE(meta.text().contains('\r'));
    ListProg::UpdateCaptions(&title, nullptr, set, "");
    EXPECT_EQ(title.text(), "Listado de Progresiones");
}

TEST(ListProgText, EraYearBirth) {
    Clean cl;
    // Born in 101 BC (astronomical year -100); 2124 years later the
    // progressed moment is some 5.8 years after birth: 95 BC.
    const TCalculoCarta set = ChartSet(kObjetivo, false, -100);
    const std::string info = ListProg::InfoText(set);
    EXPECT_TRUE(Line(info, 0).starts_with("Edad: 2124 años ")) << Line(info, 0);
    EXPECT_TRUE(std::regex_match(Line(info, 3),
                                 std::regex("Fecha Dirección Secundaria: \\d\\d [a-z]{3} 95 AC")))
        << Line(info, 3);
    EXPECT_TRUE(std::regex_match(Line(info, 4),
                                 std::regex("Hora Dirección Secundaria: \\d\\d:\\d\\d:\\d\\d TU")))
        << Line(info, 4);
}

TEST(ListProgGrid, LayoutPrintRowsAndMarks) {
    Clean cl;
    TStringGrid grid;
    ListProg::InitGrid(&grid);
    EXPECT_EQ((std::array{grid.ColCount(), grid.RowCount(), grid.FixedCols(), grid.FixedRows()}),
              (std::array{12, 25, 1, 1}));
    // The given widths are the least; a column grows to its widest text.
    EXPECT_TRUE(AtLeast(std::array{grid.ColWidth(0), grid.ColWidth(3), grid.ColWidth(7), grid.ColWidth(11)}, {50, 90, 90, 110}));
    EXPECT_EQ(grid.Cell(11, 0), "Radix Transcurrido");
    const TCalculoCarta set = ChartSet(kObjetivo, true);
    ListProg::GridClick(&grid, 3, 5);
    ListProg::FillGrid(&grid, set, Evento(kObjetivo));
    EXPECT_EQ(grid.Object(3, 5), 0);  // marks cleared
    EXPECT_EQ((std::array{grid.Cell(0, 1), grid.Cell(0, 13), grid.Cell(0, 24), grid.Cell(2, 2)}),
              (std::array<std::string, 4>{"", "Casa 1", "Casa 12", ""}));
    for (auto [c, r, ok] :
         {std::tuple{0, 1, true}, {11, 24, true}, {3, 0, false}, {12, 3, false}, {2, 25, false}}) {
        ListProg::GridClick(&grid, c, r);
        EXPECT_EQ(grid.Object(c, r) == 1, ok) << c << "," << r;
        ListProg::GridClick(&grid, c, r);
        EXPECT_EQ(grid.Object(c, r), 0);
    }

    std::array<TListProgPrintRow, 24> rows{};
    ASSERT_TRUE(ListProg::BuildPrintRows(set, rows, Evento(kObjetivo)));
    EXPECT_EQ(rows[0].Etiqueta, "");
    EXPECT_EQ(rows[12].Etiqueta, "Casa 1");
    for (const auto& row : rows)
        for (const auto& cell : row.Celdas) EXPECT_EQ(cell.Valida, 1);  // all eleven columns
    EXPECT_EQ(rows[0].Celdas[0].Texto, ListProg::Estado().Tabla[1][1].Texto);
}

TEST(ListProgDraw, Cells) {
    Clean cl;
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid grid;
    ListProg::InitGrid(&grid);
    TCalculoCarta set = ChartSet(kObjetivo, true);
    ListProg::FillGrid(&grid, set, Evento(kObjetivo));
    // The node (row 11) is retrograde in every column that keeps the flag.
    for (int c : {1, 2, 4, 5, 9, 10, 11})
        ListProg::Estado().Tabla[11][static_cast<size_t>(c)].Retrogrado = 1;
    TRecordingCanvas rec;
    grid.SetCanvas(&rec);
    const TRect cell{51, 221, 161, 241};
    auto draw = [&](int col, int row) {
        rec.ops.clear();
        ListProg::DrawCell(&grid, &glyphs, col, row, cell, 0);
    };
    auto rx = [&] {
        int n = 0;
        for (const auto& op : rec.Of(TRecordedOp::Text)) n += op.text == "Rx";
        return n;
    };
    auto pictures = [&] {
        return rec.Of(TRecordedOp::Stretch).size() + rec.Of(TRecordedOp::Draw).size();
    };
    struct {
        int col;
        size_t signs;
        int rx;
    } cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 0, 0}, {4, 1, 1},  {6, 0, 0},
                 {7, 1, 0}, {8, 1, 0}, {9, 1, 1}, {10, 1, 1}, {11, 1, 0}};
    for (const auto& k : cases) {
        draw(k.col, 11);
        EXPECT_EQ(pictures(), k.signs) << k.col;
        EXPECT_EQ(rx(), k.rx) << k.col;
        const auto texts = rec.Of(TRecordedOp::Text);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].a, 51 + 4);
        if (k.rx) { EXPECT_EQ(texts.back().font.Color, clMaroon); }
    }
    // Backgrounds: light grey on even rows, white on odd, yellow when marked.
    draw(2, 11);
    EXPECT_EQ(rec.Of(TRecordedOp::FillRect).at(0).brush.Color, ColorRGB(255, 255, 255));
    draw(2, 12);
    EXPECT_EQ(rec.Of(TRecordedOp::FillRect).at(0).brush.Color, ColorRGB(237, 237, 237));
    ListProg::GridClick(&grid, 2, 12);
    draw(2, 12);
    EXPECT_EQ(rec.Of(TRecordedOp::FillRect).at(0).brush.Color, ColorRGB(255, 255, 0));
    // Column 0: the body glyph, the cusp label 4 pixels in.
    draw(0, 3);
    EXPECT_EQ(pictures(), 1u);
    draw(0, 14);
    ASSERT_EQ(rec.Of(TRecordedOp::Text).size(), 1u);
    EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].text, "Casa 2");
    EXPECT_EQ(rec.Of(TRecordedOp::Text)[0].a, 51 + 4);
    // Cusp rows keep no retrograde mark; without data nothing is drawn.
    draw(9, 14);
    EXPECT_EQ(rx(), 0);
    ListProg::Reset();
    draw(1, 1);
    EXPECT_EQ(rec.Of(TRecordedOp::Text).size() + pictures(), 0u);
}

TEST(ListProgDraw, SavesThePicture) {
    Clean cl;
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TStringGrid grid;
    grid.setObjectName("sgListProg");
    grid.setFrameShape(QFrame::NoFrame);
    ListProg::InitGrid(&grid);
    grid.OnDrawCell = [&](TStringGrid& g, int col, int row, const TRect& rect, TGridDrawState st) {
        ListProg::DrawCell(&g, &glyphs, col, row, rect, st);
    };
    ListProg::FillGrid(&grid, ChartSet(kObjetivo, true), Evento(kObjetivo));
    ListProg::GridClick(&grid, 9, 4);
    // The picture shows the whole table: no scroll bar takes room from it.
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(std::max(1193, FullGridWidth(grid)), 526);
    const QImage img = grid.grab().toImage();
    EXPECT_TRUE(
        img.save(QString::fromStdString((ReportArtifactDir() / "sgListProg.png").string())));
}

}  // namespace
