// The printed rulerships: cells by column kind, empty values print nothing.
#include <filesystem>

#include <gtest/gtest.h>

#include "GlyphImages.h"
#include "PdfCheck.h"
#include "RecordingPages.h"
#include "RegenciasPrint.h"
#include "ReportTestSupport.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;

TRegenciasPrintInfo Info() {
    TRegenciasPrintInfo info;
    info.Cabecera.Titulo = RegenciasPrint::kTitulo;
    info.Subtitulo = "Natal Ascensional";
    for (int n = 1; n <= 12; ++n) {
        TRegenciasPrintRow& r = info.Filas[static_cast<size_t>(n - 1)];
        // One value per printed column, 0 to 14. Column 11 holds -1, which must print no picture;
        // columns 3, 4 and 9 print the three texts set below.
        r.Valores = {n, 3, 38, 0, 0, 4, 2, 5, -100, 0, 6, -1, 7, 8, 9};
        r.TextoRegencia = "1, 8";
        r.TextoOcupancia = "3";
        r.TextoCasa = std::to_string(n);
    }
    // Row 1: no intention or execution on either side.
    for (int col : {6, 7, 13, 14})
        info.Filas[0].Valores[static_cast<size_t>(col)] = Regencias::kVacio;
    return info;
}

}  // namespace

TEST(RegenciasPrint, CellsByColumnKind) {
    RuedaDefaults d;
    // glyphsIn counts only Draw and Stretch operations, so the glyphs have to come from the image
    // list and not from a font.
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TRecordingPages doc;
    RegenciasPrint::LayoutRegencias(doc, Info(), &glyphs);
    ASSERT_EQ(doc.PageCount(), 1);
    TRecordingCanvas& c = doc.Page(0);
    const auto texts = c.Of(TRecordedOp::Text);
    EXPECT_EQ(texts.at(0).text, "Regencias y Ocupancias");
    // Vertical lines have the same x at both ends. The 15 columns need 16 of them, and upper_bound
    // in glyphsIn relies on their left-to-right order.
    std::vector<int> xs;
    const auto lines = c.Of(TRecordedOp::Line);
    for (const auto& l : lines)
        if (l.a == l.c) xs.push_back(l.a);
    ASSERT_EQ(xs.size(), 16u);
    // The rows are 480 high and start 520 below the first recorded line.
    const int firstRow = lines.front().b + 520;

    // Pictures per row: bodies 0, 6, 7, 13, 14; signs 1, 5, 10, 12 (Co-Reg -1 empty); dignity 2.
    const auto glyphsIn = [&](int rowTop) {
        // upper_bound gives the first line to the right of the picture, and one less is its
        // column: a picture between xs[2] and xs[3] gives 3 - 1 = 2, and so does one exactly on
        // xs[2]. The columns come in drawing order, so the expected lists fix that order as well.
        std::vector<int> cols;
        for (const auto& op : c.ops)
            if ((op.kind == TRecordedOp::Draw || op.kind == TRecordedOp::Stretch) &&
                op.b >= rowTop && op.b < rowTop + 480)
                cols.push_back(
                    static_cast<int>(std::upper_bound(xs.begin(), xs.end(), op.a) - xs.begin()) -
                    1);
        return cols;
    };
    EXPECT_EQ(glyphsIn(firstRow + 480), (std::vector<int>{0, 1, 2, 5, 6, 7, 10, 12, 13, 14}));
    // Row 1 has kVacio in columns 6, 7, 13 and 14, so just those four drop out against row 2.
    EXPECT_EQ(glyphsIn(firstRow), (std::vector<int>{0, 1, 2, 5, 10, 12}));

    // Column 3 text 40 from the left; columns 4 and 9 centred.
    for (const auto& t : texts) {
        if (t.b < firstRow) continue;
        if (t.text == "1, 8") { EXPECT_EQ(t.a, xs[3] + 40); }
        // House 3 prints a "3" in column 9 too; the bound on xs[5] keeps it out of this check.
        if (t.text == "3" && t.a < xs[5]) {
            EXPECT_EQ(t.a, xs[4] + (xs[5] - xs[4] - c.TextExtent(t.text).cx) / 2);
        }
    }
}

TEST(RegenciasPrint, ComputedChartToPdfInBothFrames) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    const TCartaData radix = ComputedMadridChart(1985);
    TTablasOrbes orbs;
    ComunData::OrbesPorDefecto(orbs);
    TRegenciasPrintInfo ecl, asc;
    ASSERT_TRUE(RegenciasPrint::GatherRows(radix, orbs, false, ecl));
    ASSERT_TRUE(RegenciasPrint::GatherRows(radix, orbs, true, asc));
    EXPECT_EQ(ecl.Subtitulo, "Natal Ecliptica");
    EXPECT_EQ(asc.Subtitulo, "Natal Ascensional");
    EXPECT_EQ(asc.Cabecera.Titulo, "Regencias y Ocupancias");
    const fs::path pdf = ReportArtifactDir() / "reporte_regencias.pdf";
    EXPECT_EQ(
        ShowReportToPdf(
            ReportPrintWindow::Regencias, "Regencias | Ana Ruiz",
            [&](TReportPages& pages) { RegenciasPrint::LayoutRegencias(pages, asc, &glyphs); },
            pdf),
        1);
    const TPdfCheck check = CheckPdf(pdf);
    QV_SKIP_WITHOUT_PDF_TOOLS(check);
    EXPECT_TRUE(check.QpdfOk) << check.Output;

    TRegenciasPrintInfo none;
    // A chart that was never computed is refused.
    EXPECT_FALSE(RegenciasPrint::GatherRows(TCartaData{}, orbs, false, none));
}
