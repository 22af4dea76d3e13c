// The printed progression list: all eleven columns, the information text
// clear of the table with our fonts, and the three kinds of cell.
#include <filesystem>

#include <gtest/gtest.h>

#include "GlyphImages.h"
#include "ListProgPrint.h"
#include "MeasuringPages.h"
#include "PdfCheck.h"
#include "PdfExport.h"
#include "RecordingPages.h"
#include "ReportTestSupport.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;

// Fills a list by hand, without the calculator, so the layout tests know its texts and counts in
// advance. Rows 1 to 12 keep an empty label; rows 13 to 24 become "Casa 1" to "Casa 12".
TListProgPrintInfo Info() {
    TListProgPrintInfo info;
    info.Cabecera.Titulo = ListProgPrint::kTitulo;
    info.Cabecera.LineaNombre = "Nombre: Ana Ruiz";
    info.TextoInfo =
        "Edad: 41 años\r\nArco Naibod: 41° 12'\r\nArco solar: 40° 55'\r\nFecha progresada: "
        "20-abr-1985\r\n"
        "Momento: 17-dic-2026";
    for (int r = 1; r <= 24; ++r) {
        TListProgPrintRow& row = info.Filas[static_cast<size_t>(r - 1)];
        if (r > 12) row.Etiqueta = "Casa " + std::to_string(r - 12);
        for (int k = 0; k < 11; ++k) {
            TListProgPrintCell& cell = row.Celdas[static_cast<size_t>(k)];
            cell.Valida = 1;
            // Counted from 0, columns 2 and 5 hold KVL values, which have no sign, so Signo is -1
            // there. Elsewhere it cycles through 0 to 11: row 12, column 3 gives 15 % 12 = 3.
            const bool kvl = k == 2 || k == 5;
            cell.Signo = kvl ? -1 : (r + k) % 12;
            cell.Texto = kvl ? "123.4567" : "12° 34' 56\"";
            // Row 5 carries the flag in all eleven cells, KVL ones included, so the count of
            // printed marks shows how many the layout leaves out.
            cell.Retrogrado = r == 5;
        }
    }
    // A sign-bearing cell is made invalid while its text stays set: it must not print, which takes
    // one off the zodiac count.
    info.Filas[0].Celdas[3].Valida = 0;
    return info;
}

}  // namespace

TEST(ListProgPrint, ElevenColumnsAndTheInformationAboveTheTableWithOurFonts) {
    RuedaDefaults d;
    TMeasuringPages doc;
    ListProgPrint::LayoutListProg(doc, Info(), nullptr);
    ASSERT_EQ(doc.PageCount(), 1);
    TRecordingCanvas& c = doc.Page(0);
    for (const char* caption :
         {"Natal Ecl.", "Natal Asc.", "Natal KVL", "Trans. Ecl.", "Trans. Asc.", "Trans. KVL",
          "DirP Dir.", "DirP Conv.", "Dir. Sec.", "Arco Solar", "Radix Transc."})
        EXPECT_NE(FindText(c, caption), nullptr) << caption;
    std::vector<int> xs;
    const auto lines = c.Of(TRecordedOp::Line);
    for (const auto& l : lines)
        if (l.a == l.c) xs.push_back(l.a);
    // Thirteen verticals bound twelve columns: the labels and the eleven of data.
    EXPECT_EQ(xs.size(), 13u);
    // The first recorded line serves as the table's top edge, so this relies on the layout drawing
    // no other line before it.
    const int tableTop = lines.front().b;
    const TRecordedOp* last = FindText(c, "Momento: 17-dic-2026");
    ASSERT_NE(last, nullptr);
    EXPECT_LT(last->b + c.TextExtent(last->text).cy, tableTop);
    EXPECT_NE(FindText(c, "Casa 12"), nullptr);
}

TEST(ListProgPrint, ZodiacKvlAndRetrogradeCells) {
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TRecordingPages doc;
    ListProgPrint::LayoutListProg(doc, Info(), &glyphs);
    TRecordingCanvas& c = doc.Page(0);
    const auto texts = c.Of(TRecordedOp::Text);
    const auto lines = c.Of(TRecordedOp::Line);
    std::vector<int> xs;
    for (const auto& l : lines)
        if (l.a == l.c) xs.push_back(l.a);
    // The lookups below need all the borders, and upper_bound needs them in ascending order, which
    // holds while the layout draws the verticals from left to right.
    ASSERT_EQ(xs.size(), 13u);
    // Zodiac texts start 35 into their cell; KVL texts are centred.
    int zodiac = 0, kvl = 0;
    for (const auto& t : texts) {
        if (t.text == "12° 34' 56\"") {
            ++zodiac;
            EXPECT_NE(std::find(xs.begin(), xs.end(), t.a - 35), xs.end());
        } else if (t.text == "123.4567") {
            ++kvl;
            // Finds the first border right of the text's start; the one before it is the cell's
            // left edge. The two gaps may differ by 1, since an odd remainder cannot be halved:
            // 101 free units split into 50 and 51.
            const auto right = std::upper_bound(xs.begin(), xs.end(), t.a);
            ASSERT_NE(right, xs.end());
            const int left = *(right - 1);
            EXPECT_NEAR(t.a - left, *right - (t.a + c.TextExtent(t.text).cx), 1);
        }
    }
    EXPECT_EQ(zodiac, 24 * 9 - 1);  // one invalid cell
    EXPECT_EQ(kvl, 24 * 2);
    // Retrograde marks: row 5 only, six columns.
    int rx = 0;
    for (const auto& t : texts) rx += t.text == "Rx";
    // Eleven cells of the row are flagged, so five of them must stay without a mark.
    EXPECT_EQ(rx, 6);
}

// "Rx" keeps clear of its cell's border, measured with our fonts.
TEST(ListProgPrint, RetrogradeMarksStayClearOfTheCellBorders) {
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TListProgPrintInfo info = Info();
    for (auto& row : info.Filas)
        for (auto& cell : row.Celdas)
            if (cell.Signo >= 0) cell.Texto = "29° 59' 59\"";
    TMeasuringPages doc;  // landscape A4, as reports print
    ListProgPrint::LayoutListProg(doc, info, &glyphs);
    auto& c = static_cast<TMeasuringCanvas&>(doc.Page(0));
    int rx = 0;
    for (const auto& t : c.Of(TRecordedOp::Text)) rx += t.text == "Rx";
    // Counted first, because without marks on the page the border check would have nothing to
    // measure.
    EXPECT_EQ(rx, 6);
    // A millimetre: visible beside the border at the preview's page width.
    EXPECT_EQ(TextosPegadosASuCelda(c, "Rx", 100), "");
}

TEST(ListProgPrint, ComputedChartSetToPdf) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TCalculoCarta set;
    set.Radix = ComputedMadridChart(1985);
    set.FechaObjetivo = DateTimeRtl::EncodeDateTime(2024, 6, 1, 12, 0, 0, 0);
    using namespace CalcAstrol;
    // FechaObjetivo has to be set by now, as the derived charts are calculated for that moment.
    // The longitude is counted positive to the east, so Madrid's is negative.
    CalcularCalculoCarta(set, false, TLatitud(40.4168), TLongitudEste(-3.7038), TFechaLocal(0),
                         TZona(0));
    TMomentoYLugar evento;
    evento.Momento = set.FechaObjetivo;
    evento.Latitud = 40.4168;
    evento.LongitudEste = -3.7038;
    evento.ModoDeltaT = 1.0;
    TListProgPrintInfo info;
    ASSERT_TRUE(ListProgPrint::GatherRows(set, evento, info));
    EXPECT_EQ(info.Cabecera.Titulo, "Listado de Progresiones");
    EXPECT_FALSE(info.TextoInfo.empty());
    EXPECT_TRUE(info.Filas[0].Celdas[10].Valida) << "Radix Transc.";
    const fs::path pdf = ReportArtifactDir() / "reporte_progresiones.pdf";
    EXPECT_EQ(
        ShowReportToPdf(
            ReportPrintWindow::ListProg, "Progresiones | Ana Ruiz",
            [&](TReportPages& pages) { ListProgPrint::LayoutListProg(pages, info, &glyphs); }, pdf),
        1);
    const TPdfCheck check = CheckPdf(pdf);
    // Without the PDF tools the test stops here as skipped; the gathered rows and the export have
    // already been checked.
    QV_SKIP_WITHOUT_PDF_TOOLS(check);
    EXPECT_TRUE(check.QpdfOk) << check.Output;

    // A chart set with no radix is refused even though the event is valid and info still holds the
    // rows gathered before.
    TCalculoCarta empty;
    EXPECT_FALSE(ListProgPrint::GatherRows(empty, evento, info));
}
