// The printed monthly ephemeris through its entry: the month read from the
// main window's controls, a leap February, an unreadable year, no data.
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "FakeFormMain.h"
#include "EfemeridesPrint.h"
#include "GlyphImages.h"
#include "MsgDlg.h"
#include "PdfCheck.h"
#include "MeasuringPages.h"
#include "RecordingPages.h"
#include "ReportTestSupport.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;

// Gives the current year in local time, the value expected when the year box cannot be read.
// tm_year counts from 1900, hence the addition, and localtime_r fills the caller's own struct
// instead of a shared static one.
int ThisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

}  // namespace

// The control's month is a position counted from 0, with -1 for no choice, while info.Mes counts
// from 1: position 1 comes back as month 2, February, with 29 days in 2024 and 28 in 2023.
TEST(EfemeridesPrint, MonthYearAndModeFromTheControls) {
    TFakeFormMain host;
    struct TCase {
        int mes;
        const char* anio;
        int modo;
        bool datos;
        int anioEsperado, dias, modoEsperado;
    };
    const std::vector<TCase> cases = {
        {1, "2024", 0, true, 2024, 29, 0},  // February of a leap year
        {1, "2023", 2, true, 2023, 28, 2},
        {0, "abc", 1, true, ThisYear(), 31, 1},  // unreadable year: this one
        {11, " 1985 ", 7, true, 1985, 31, 0},    // unknown mode: longitude
        {-1, "2024", 0, false, 0, 0, 0},         // no month chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.anio) + " mes " + std::to_string(c.mes));
        host.Efemerides = {c.mes, c.anio, c.modo};
        TEfemeridesPrintInfo info;
        EXPECT_EQ(EfemeridesPrint::Gather(&host, info), c.datos);
        // Where no data is expected only the return value is checked, so the zeros in that table
        // row are fillers and say nothing about what Gather leaves in info.
        if (!c.datos) continue;
        EXPECT_EQ(info.Anio, c.anioEsperado);
        EXPECT_EQ(info.Mes, c.mes + 1);
        EXPECT_EQ(info.Modo, c.modoEsperado);
        EXPECT_EQ(info.NumDias, c.dias);
        EXPECT_FALSE(info.Titulo.empty());
    }
    TEfemeridesPrintInfo info;
    EXPECT_FALSE(EfemeridesPrint::Gather(nullptr, info));
}

TEST(EfemeridesPrint, OneRowPerDayAndRetrogradeMarksOnlyInLongitude) {
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TEfemeridesPrintInfo info;
    info.Titulo = "Febrero 2024";
    info.NumDias = 29;
    // Every cell gets a sign glyph, but only the fifth day (k == 4) is flagged retrograde, so the
    // marks counted below can come from one row alone.
    for (int k = 0; k < 29; ++k)
        for (auto& cell : info.Filas[static_cast<size_t>(k)].Celdas)
            cell = {"12° 30'", 3, 1, static_cast<Byte>(k == 4), 1};
    TRecordingPages doc;
    EfemeridesPrint::LayoutEfemerides(doc, info, &glyphs);
    ASSERT_EQ(doc.PageCount(), 1);
    const TRecordingCanvas& c = doc.Page(0);
    const auto texts = c.Of(TRecordedOp::Text);
    EXPECT_EQ(texts.at(0).text, "Efemerides del mes");
    EXPECT_TRUE(texts.at(0).font.Bold);
    EXPECT_EQ(texts.at(1).text, "Febrero 2024");
    EXPECT_FALSE(texts.at(1).font.Bold);
    int horizontals = 0, rx = 0;
    // A recorded line runs from (a, b) to (c, d), so equal b and d mean a horizontal one. A
    // heading and 29 day rows have 31 horizontal edges.
    for (const auto& l : c.Of(TRecordedOp::Line)) horizontals += l.b == l.d;
    for (const auto& t : texts) rx += t.text == "Rx";
    EXPECT_EQ(horizontals, 29 + 2);
    // One flagged day times the 11 points of a row.
    EXPECT_EQ(rx, 11);
    // Measured with our fonts, each mark keeps clear of its cell's borders.
    TMeasuringPages medida;
    EfemeridesPrint::LayoutEfemerides(medida, info, &glyphs);
    EXPECT_EQ(TextosPegadosASuCelda(static_cast<TMeasuringCanvas&>(medida.Page(0)), "Rx", 20),
              "");

    // Latitude mode: no glyph belongs to the cells, so no mark either.
    for (int k = 0; k < 29; ++k)
        for (auto& cell : info.Filas[static_cast<size_t>(k)].Celdas) cell.ConGlifo = 0;
    // A new recorder keeps the marks of the first layout out of this count. The fifth day still
    // carries its retrograde flag, so a count of zero shows that ConGlifo decides whether the mark
    // is printed.
    TRecordingPages lat;
    EfemeridesPrint::LayoutEfemerides(lat, info, &glyphs);
    rx = 0;
    for (const auto& t : lat.Page(0).Of(TRecordedOp::Text)) rx += t.text == "Rx";
    EXPECT_EQ(rx, 0);
}

TEST(EfemeridesPrint, EntryOpensTheWindowOrTellsThereIsNoData) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    TFakeFormMain host;
    std::vector<MsgDlg::TRequest> seen;
    MsgDlg::SetHandlerForTests([&](const MsgDlg::TRequest& r) {
        seen.push_back(r);
        return false;
    });
    // With no month chosen the entry must report through MsgDlg, where the handler stores the
    // request instead of a dialog waiting for a user.
    host.Efemerides = {-1, "2024", 0};
    EfemeridesPrint::ShowEfemeridesReport(&host, &glyphs);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Text, "No hay datos de efemerides para imprimir.");
    // The handler holds a reference to the local seen, so it must be gone before this test ends.
    MsgDlg::SetHandlerForTests(nullptr);

    host.Efemerides = {1, "2024", 0};
    const fs::path pdf = ReportArtifactDir() / "reporte_efemerides.pdf";
    std::string caption;
    EXPECT_EQ(CaptureReportWindow([&] { EfemeridesPrint::ShowEfemeridesReport(&host, &glyphs); },
                                  pdf, &caption),
              1);
    // rfind with position 0 can match only at the very start, which makes this a prefix test; what
    // follows the bar is left open.
    EXPECT_EQ(caption.rfind("Efemerides | ", 0), 0u) << caption;
    const TPdfCheck check = CheckPdf(pdf);
    QV_SKIP_WITHOUT_PDF_TOOLS(check);
    EXPECT_TRUE(check.QpdfOk) << check.Output;
    EXPECT_EQ(check.Pages, 1);
}
