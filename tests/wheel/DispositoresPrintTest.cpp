// The printed dispositor control: page breaks of the comparison on recording
// pages, and a computed chart through the window to a PDF file.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "DispositoresPrint.h"
#include "GlyphImages.h"
#include "PdfCheck.h"
#include "RecordingPages.h"
#include "ReportPrintWindow.h"
#include "ReportTestSupport.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;

// The texts are fixed so that the layout tests can search for them; the name line tells the first
// page from the later ones.
TReportPersonHeader Header() {
    TReportPersonHeader h;
    h.Nombre = "Ana Ruiz";
    h.Titulo = DispositoresPrint::kTitulo;
    h.LineaNombre = "Nombre: Ana Ruiz";
    h.LineaFecha = "Fecha: domingo, 10-mar-1985";
    h.LineaHora = "HL: 03:30:00 pm, TU: 02:30:00 pm";
    h.LineaLugar = "Madrid,\u00A0España";
    h.LineaCoordenadas = "Lat: 40° 25' 00.5\" N, Lon: 03° 42' 13.7\" W (TZ: 1:00)";
    h.LineaCarta = "Carta ecliptica";
    h.LineaCasas = "Casas: Topocentricas";
    return h;
}

// n comparison rows, both halves filled.
TDispositoresPrintInfo Info(int n) {
    // The rows are written directly instead of through GatherRows, which gives the page tests an
    // exact row count.
    TDispositoresPrintInfo info;
    info.Cabecera = Header();
    info.Subtitulo = "Natal Ecliptica";
    // Body p goes to entry p - 1, and signs run from 0 to 11.
    for (int p = 1; p <= 12; ++p) {
        TFilaDisp& f = info.FilasDisp[static_cast<size_t>(p - 1)];
        f.Planeta = p, f.Signo = p - 1, f.Regente1 = 1, f.NumRegentes = 1, f.Valida = 1;
        f.TextoGrado = "12° 30' 00\"";
    }
    // Body 8 gets a second ruler, so the layout also meets a row with two rulers.
    info.FilasDisp[7].NumRegentes = 2, info.FilasDisp[7].Regente2 = 10;
    for (int i = 0; i < n; ++i) {
        TFilaComp f;
        for (TMediaComp* h : {&f.Ecliptica, &f.Ascensional}) {
            // The remainder keeps the body index within 1 to 12: row 12 starts again at body 1.
            h->Valida = 1, h->IndiceA = 1 + i % 12, h->IndiceB = 2, h->Angulo = 90,
            h->Desviacion = 1.25f;
            h->TextoA = h->TextoB = "01° 00'";
        }
        // Alternating the flag gives both marker texts, "=>" for 0 and "D" for 1.
        f.PorDispositor = i % 2;
        info.FilasComp.push_back(f);
    }
    // The count is stored apart from the vector and must match its size.
    info.NumComp = n;
    return info;
}

}  // namespace

// About 120 rows: page 1 carries the header and table 1, later pages start
// with the continuation title and repeat the band; every page is closed.
TEST(DispositoresPrint, ComparisonBreaksOverPagesWithClosedGrids) {
    RuedaDefaults d;
    const TDispositoresPrintInfo info = Info(120);
    TRecordingPages doc;
    DispositoresPrint::LayoutDispositores(doc, info, nullptr);
    ASSERT_GE(doc.PageCount(), 4);
    EXPECT_EQ(doc.ended, 1);
    // This comes to 19300. Coordinates grow downwards, so a grid's bottom edge may equal this
    // number but not exceed it.
    const int limit = 21000 - 1200 - 500;
    int rowsSeen = 0;
    for (int p = 0; p < doc.PageCount(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const TRecordingCanvas& c = doc.Page(p);
        const auto texts = c.Of(TRecordedOp::Text);
        // Stops here on an empty page, because front() on an empty vector is undefined.
        ASSERT_FALSE(texts.empty());
        if (p == 0) {
            EXPECT_EQ(texts.front().text, DispositoresPrint::kTitulo);
            EXPECT_NE(FindText(c, "Nombre: Ana Ruiz"), nullptr);
            EXPECT_NE(FindText(c, "Grado en signo"), nullptr);
            EXPECT_EQ(FindText(c, DispositoresPrint::kContinuacion), nullptr);
        } else {
            // The first recorded text is the first one drawn, so the continuation title must
            // precede everything else on the page.
            EXPECT_EQ(texts.front().text, DispositoresPrint::kContinuacion);
            EXPECT_EQ(texts.front().a, 1200);
            EXPECT_EQ(texts.front().b, 1200);
            EXPECT_EQ(FindText(c, "Nombre: Ana Ruiz"), nullptr);
        }
        // The band's height on the page also separates the two tables in the line check below, so
        // it must be found before it is used.
        const TRecordedOp* band = FindText(c, "Carta Ecliptica");
        ASSERT_NE(band, nullptr);
        EXPECT_NE(FindText(c, "Carta Ascensional"), nullptr);
        EXPECT_NE(FindText(c, "Quorvalind 2.0 - Astrologia Profesional"), nullptr);
        // Each filled row prints exactly one marker, so counting whole texts equal to a marker
        // counts the rows.
        rowsSeen +=
            static_cast<int>(std::count_if(texts.begin(), texts.end(), [](const TRecordedOp& t) {
                return t.text == "=>" || t.text == "D";
            }));

        // The comparison's column lines: nine columns, ten edges, all from the
        // band's top to one bottom, which is closed by a horizontal line and
        // stays above the limit.
        const auto lines = c.Of(TRecordedOp::Line);
        // A column line has equal x at both ends and runs downwards. Requiring its end to lie
        // below the band text leaves out the first table's columns on page 1.
        std::vector<TRecordedOp> verticals;
        for (const auto& l : lines)
            if (l.a == l.c && l.b < l.d && l.d > band->b) verticals.push_back(l);
        ASSERT_EQ(verticals.size(), 10u);
        const int bottom = verticals.front().d;
        for (const auto& v : verticals) {
            EXPECT_EQ(v.d, bottom);
            EXPECT_LT(v.b, band->b);
        }
        EXPECT_LE(bottom, limit);
        // The closing line must reach from the first column edge to the last. This relies on the
        // edges being drawn from left to right.
        const bool closed = std::any_of(lines.begin(), lines.end(), [&](const TRecordedOp& l) {
            return l.b == bottom && l.d == bottom && l.a == verticals.front().a &&
                   l.c == verticals.back().a;
        });
        EXPECT_TRUE(closed);
    }
    // Summed over the pages, the total shows that no row is lost or printed twice at a page break.
    EXPECT_EQ(rowsSeen, 120);
}

TEST(DispositoresPrint, NoComparisonRowsStillClosesTheBand) {
    RuedaDefaults d;
    TRecordingPages doc;
    DispositoresPrint::LayoutDispositores(doc, Info(0), nullptr);
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_NE(FindText(doc.Page(0), "Carta Ecliptica"), nullptr);
    EXPECT_NE(FindText(doc.Page(0), "Quorvalind 2.0 - Astrologia Profesional"), nullptr);
}

// A default chart has no bodies to list, and the false result tells the caller that there is
// nothing to lay out.
TEST(DispositoresPrint, ChartWithoutBodiesHasNoData) {
    TDispositoresPrintInfo info;
    EXPECT_FALSE(DispositoresPrint::GatherRows(TCartaData{}, WideOrbs(), info));
}

// A computed chart through the window: the pages, the PDF and the window picture.
TEST(DispositoresPrint, ComputedChartToPdf) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    const TCartaData chart = ComputedMadridChart();
    // The orb tables must be filled before GatherRows, which takes them for the comparison.
    TTablasOrbes orbs;
    ComunData::OrbesPorDefecto(orbs);
    TDispositoresPrintInfo info;
    info.Cabecera = Header();
    // The header is set before this call, and its title must still be right afterwards. A failure
    // stops the test before a report without data is laid out.
    ASSERT_TRUE(DispositoresPrint::GatherRows(chart, orbs, info));
    EXPECT_EQ(info.Cabecera.Titulo, "Control por Dispositores");
    EXPECT_EQ(info.Subtitulo, "Natal Ecliptica");
    EXPECT_GT(info.NumComp, 0);
    EXPECT_TRUE(info.FilasDisp[0].Valida);

    const fs::path pdf = ReportArtifactDir() / "reporte_dispositores.pdf";
    // The layout function holds references to the rows and the glyph list, so both must outlive
    // this call.
    EXPECT_GE(ShowReportToPdf(
                  ReportPrintWindow::Dispositores, "Dispositores | Ana Ruiz",
                  [&](TReportPages& pages) {
                      DispositoresPrint::LayoutDispositores(pages, info, &glyphs);
                  },
                  pdf),
              1);
    const TPdfCheck check = CheckPdf(pdf);
    // The checks below need the output of the PDF tools; those above count without them.
    QV_SKIP_WITHOUT_PDF_TOOLS(check);
    EXPECT_TRUE(check.QpdfOk) << check.Output;
    EXPECT_GE(check.Pages, 1);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // lets more text follow the size. In points it is A4 landscape.
    EXPECT_EQ(check.PageSize.rfind("842 x 595 pts", 0), 0u) << check.PageSize;
}
