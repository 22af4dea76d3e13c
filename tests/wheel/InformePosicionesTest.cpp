// The printed speculum: the blocks stand clear of each other and of the
// table with the program's own fonts; a computed chart to a PDF file.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "GlyphImages.h"
#include "MeasuringPages.h"
#include "NumText.h"
#include "PdfCheck.h"
#include "ReportPrintWindow.h"
#include "ReportTestSupport.h"
#include "InformePosiciones.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;

TSpeculumPrintInfo Info(const TCartaData& chart, const char* titulo) {
    TSpeculumPrintInfo info;
    info.Cabecera.Titulo = titulo;
    info.Cabecera.LineaNombre = "Nombre: Ana Ruiz";
    info.Cabecera.LineaEdad = "41 años, 9 meses, 7 días";
    info.Cabecera.LineaFecha = "Fecha: domingo, 10-mar-1985";
    info.Cabecera.LineaCarta = "Carta ecliptica";
    info.Cabecera.LineaCasas = "Casas: Topocentricas";
    EXPECT_TRUE(SpeculumPrint::GatherBlocks(chart, info));
    return info;
}

}  // namespace

// Measured with the fonts the program prints with, each block ends above the
// table and left of the next block.
TEST(SpeculumPrint, BlocksEndAboveTheTableAndApartWithOurFonts) {
    RuedaDefaults d;
    NumText::SetScreenDecimalSeparator(',');
    TMeasuringPages doc;
    const TSpeculumPrintInfo info = Info(ComputedMadridChart(1985), "Natal Ecliptica");
    SpeculumPrint::LayoutSpeculum(doc, info, nullptr);
    NumText::SetScreenDecimalSeparator('.');
    ASSERT_EQ(doc.PageCount(), 1);
    TRecordingCanvas& c = doc.Page(0);
    const auto texts = c.Of(TRecordedOp::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, "Natal Ecliptica");
    const auto lines = c.Of(TRecordedOp::Line);
    ASSERT_FALSE(lines.empty());
    const int tableTop = lines.front().b;

    // Block texts: the lines between the last header line and the table.
    const int w = (29700 - 2400 - 600) / 4;
    int blockLines = 0;
    for (const auto& t : texts) {
        if (t.b >= tableTop || t.text == "Casas: Topocentricas" || t.b <= 1200 + 8 * 420) continue;
        ++blockLines;
        const TSize ext = c.TextExtent(t.text);
        EXPECT_LT(t.b + ext.cy, tableTop) << t.text.toStdString();
        const int k = (t.a - 1200) / (w + 200);
        EXPECT_LE(t.a + ext.cx, 1200 + k * (w + 200) + w + 200) << t.text.toStdString();
    }
    EXPECT_EQ(blockLines, 11);  // 4 + 3 + 3 + 1

    // The body values sit inside their cells, 40 from the right edge.
    std::vector<int> xs;
    for (const auto& l : lines)
        if (l.a == l.c) xs.push_back(l.a);
    ASSERT_EQ(xs.size(), 12u);
    int values = 0;
    for (const auto& t : texts) {
        if (t.b <= tableTop + 520 || t.b > tableTop + 520 + 12 * 480) continue;
        ++values;
        const TSize ext = c.TextExtent(t.text);
        const auto right = std::find(xs.begin(), xs.end(), t.a + ext.cx + 40);
        ASSERT_NE(right, xs.end()) << t.text.toStdString();
        EXPECT_GE(t.a, *(right - 1)) << t.text.toStdString();
    }
    EXPECT_EQ(values, 12 * 10);
    EXPECT_EQ(c.Of(TRecordedOp::Text).back().text, "Quorvalind 2.0 - Astrologia Profesional");
}

TEST(SpeculumPrint, NoBlocksNoData) {
    TSpeculumPrintInfo info;
    EXPECT_FALSE(SpeculumPrint::GatherBlocks(TCartaData{}, info));
}

TEST(SpeculumPrint, ComputedChartToPdf) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    const TSpeculumPrintInfo info = Info(ComputedMadridChart(1985), "Transito Ecliptico");
    const fs::path pdf = ReportArtifactDir() / "reporte_speculum.pdf";
    EXPECT_EQ(
        ShowReportToPdf(
            ReportPrintWindow::Speculum, "Speculum | Ana Ruiz",
            [&](TReportPages& pages) { SpeculumPrint::LayoutSpeculum(pages, info, &glyphs); }, pdf),
        1);
    const TPdfCheck check = CheckPdf(pdf);
    QV_SKIP_WITHOUT_PDF_TOOLS(check);
    EXPECT_TRUE(check.QpdfOk) << check.Output;
    EXPECT_EQ(check.Pages, 1);
}
