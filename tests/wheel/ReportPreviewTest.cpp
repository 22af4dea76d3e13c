// The report preview: zoom and page rules, the shared page routines on
// recording pages, and the window offscreen with the save dialog, the opener
// and the printer replaced.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "MsgDlg.h"
#include "PdfCheck.h"
#include "RecordingPages.h"
#include "ReportLayout.h"
#include "ReportPrintPreviewModel.h"
#include "ReportPrintWindow.h"
#include "ReportTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Model = TReportPreviewModel;

// Stands in for the message box: each request is stored and answered with false. The handler
// captures this, so the object must outlive every call that may show a message, and the destructor
// takes the handler out again.
struct TMessages {
    std::vector<MsgDlg::TRequest> seen;
    TMessages() {
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            seen.push_back(r);
            return false;
        });
    }
    ~TMessages() { MsgDlg::SetHandlerForTests(nullptr); }
};

// Replaced save dialog, opener and printer for one test.
struct TSeams {
    // The path the save dialog will answer with. Left empty, it plays a cancelled dialog.
    QString chosen;
    int opened = 0;
    bool openOk = true;
    bool printer = true;
    fs::path printTo;
    TSeams() {
        // The preview must suggest the same file name whatever report is open, so each export in
        // these tests also checks that default.
        TfraReportPrintPreview::SetChooseFileForTests([this](QWidget*, const QString& def) {
            EXPECT_EQ(def, "reporte.pdf");
            return chosen;
        });
        TfraReportPrintPreview::SetOpenFileForTests([this](const QUrl& url) {
            EXPECT_TRUE(url.isLocalFile());
            ++opened;
            return openOk;
        });
        // The first function answers whether a printer exists. The second gets the QPrinter before
        // it is used and turns it into a PDF file at printTo, so a print job leaves something that
        // can be examined.
        ReportPrintWindow::SetPrinterForTests(
            [this] { return printer; },
            [this](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(QString::fromStdString(printTo.string()));
            });
    }
    // The hooks are static and would reach into the next test with a dead this. The show hook is
    // cleared here as well, although the tests set it themselves, because their lambdas capture
    // locals by reference.
    ~TSeams() {
        TfraReportPrintPreview::SetChooseFileForTests(nullptr);
        TfraReportPrintPreview::SetOpenFileForTests(nullptr);
        ReportPrintWindow::SetPrinterForTests(nullptr, nullptr);
        ReportPrintWindow::SetShowForTests(nullptr);
    }
};

// A layout of n pages with a grid, a line of text and the footer each.
TReportLayout Pages(int n) {
    // n is captured by value, since the returned function runs after Pages has ended. BeginDoc
    // already provides the first page, so NewPage is called only from the second one on; otherwise
    // the document would have a blank page too many.
    return [n](TReportPages& doc) {
        doc.BeginDoc();
        for (int p = 1; p <= n; ++p) {
            if (p > 1) doc.NewPage();
            TCanvas* c = doc.Canvas();
            ReportLayout::SetupReportCanvas(c);
            c->TextOut(1200, 1200, QString("Pagina de prueba %1").arg(p));
            // The nominal column widths add up to 190 + 55 + 190 + 75 = 510, the figure handed to
            // TableScale. Change one and the other must follow, or the table no longer fills the
            // space between the margins.
            const auto xs = ReportLayout::ColumnEdges(
                {190, 55, 190, 75}, ReportLayout::TableScale(doc.PaperWidth(), 510));
            ReportLayout::DrawGrid(c, xs, ReportLayout::RowEdges(2000, 520, 480, 10));
            ReportLayout::DrawReportFooter(c, &doc);
        }
        doc.EndDoc();
    };
}

// Finds a widget by class and object name, so the names set in the window are part of what these
// tests rely on. A missing one is reported with its name.
template <class W>
W* Child(QWidget* w, const char* name) {
    W* c = w->findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

}  // namespace

// --- zoom and pages -----------------------------------------------------------

TEST(ReportPreviewModel, ZoomModeButtonCyclesFromFitWidth) {
    // Fit values are cut, not rounded, when they become a zoom: 137.4 gives 137 and 88.9 gives 88.
    Model m;
    m.SetFit(137.4, 88.9);
    m.SetZoomState(Model::zsFitWidth);
    struct TStep {
        int state, zoom, image;
        const char* hint;
    };
    // Image and hint belong to the state just reached, not to the one the next press would bring.
    // The whole page takes the smaller of the two fits, 88, so that both directions fit. The fifth
    // step repeats the first and closes the cycle.
    const std::vector<TStep> steps = {{Model::zsFitHeight, 88, 27, "Ajustar al alto"},
                                      {Model::zsWholePage, 88, 28, "Pagina completa"},
                                      {Model::zsFree, 100, 25, "Tamaño real (100%)"},
                                      {Model::zsFitWidth, 137, 26, "Ajustar al ancho"},
                                      {Model::zsFitHeight, 88, 27, "Ajustar al alto"}};
    for (size_t k = 0; k < steps.size(); ++k) {
        m.ZoomModeClick();
        EXPECT_EQ(m.ZoomState(), steps[k].state) << "press " << k + 1;
        EXPECT_EQ(m.Zoom(), steps[k].zoom) << "press " << k + 1;
        EXPECT_EQ(m.Controls().ZoomModeImage, steps[k].image);
        EXPECT_EQ(m.Controls().ZoomModeHint, steps[k].hint);
    }
    // A free zoom other than 100 goes to 100 first.
    m.SetZoom(70);
    // A free zoom has two images: 24 for any percentage such as 70, and 25 when it is exactly 100.
    EXPECT_EQ(m.Controls().ZoomModeImage, 24);
    m.ZoomModeClick();
    EXPECT_EQ(m.ZoomState(), Model::zsFree);
    EXPECT_EQ(m.Zoom(), 100);
}

TEST(ReportPreviewModel, ZoomStepsStopAtTheLimits) {
    Model m;
    // Starting 5 above the minimum, a full step would pass the limit, so ZoomOut has to land on
    // it. The button for that direction then goes off while the other one stays on.
    m.SetZoom(Model::ZoomMin + 5);
    m.ZoomOut();
    EXPECT_EQ(m.Zoom(), Model::ZoomMin);
    EXPECT_FALSE(m.Controls().ZoomOut);
    EXPECT_TRUE(m.Controls().ZoomIn);
    m.SetZoom(Model::ZoomMax);
    m.ZoomIn();
    EXPECT_EQ(m.Zoom(), Model::ZoomMax);
    EXPECT_FALSE(m.Controls().ZoomIn);
    // A fit that computes beyond the limits is held inside them.
    m.SetFit(5000, 1);
    m.SetZoomState(Model::zsFitWidth);
    EXPECT_EQ(m.Zoom(), Model::ZoomMax);
    m.SetZoomState(Model::zsFitHeight);
    EXPECT_EQ(m.Zoom(), Model::ZoomMin);
}

TEST(ReportPreviewModel, PageControls) {
    struct TCase {
        int pages, current;
        const char* label;
        bool first, prev, next, last, pdf;
    };
    // With no pages the label is blank and even the PDF button is off. Asking for page 9 of 3 is
    // held to the last page, so that row expects the same as page 3 of 3.
    const std::vector<TCase> cases = {{0, 1, "", false, false, false, false, false},
                                      {1, 1, "Pagina 1 / 1", false, false, false, false, true},
                                      {3, 1, "Pagina 1 / 3", false, false, true, true, true},
                                      {3, 2, "Pagina 2 / 3", true, true, true, true, true},
                                      {3, 3, "Pagina 3 / 3", true, true, false, false, true},
                                      {3, 9, "Pagina 3 / 3", true, true, false, false, true}};
    for (const auto& c : cases) {
        Model m;
        // The count has to be set before the current page, because the requested page is limited
        // by it.
        m.SetPageCount(c.pages);
        m.SetCurrentPage(c.current);
        const auto ctl = m.Controls();
        EXPECT_EQ(ctl.PageLabel, c.label);
        EXPECT_EQ(ctl.First, c.first) << c.label;
        EXPECT_EQ(ctl.Prev, c.prev) << c.label;
        EXPECT_EQ(ctl.Next, c.next) << c.label;
        EXPECT_EQ(ctl.Last, c.last) << c.label;
        EXPECT_EQ(ctl.Pdf, c.pdf) << c.label;
    }
}

// --- shared page routines ------------------------------------------------------

TEST(ReportLayout, CanvasSetUpLineHeightsAndFooter) {
    TRecordingPages doc;
    doc.BeginDoc();
    TRecordingCanvas& c = doc.Page(0);
    // Bold and a pen of 7 are put in first, so the checks below show that SetupReportCanvas resets
    // leftovers and does not merely rely on a fresh canvas.
    c.Font.Bold = true;
    c.Pen.Width = 7;
    ReportLayout::SetupReportCanvas(&c);
    EXPECT_EQ(c.Font.Name, "MS Sans Serif");
    EXPECT_EQ(c.Font.Size, 9);
    EXPECT_FALSE(c.Font.Bold);
    EXPECT_EQ(c.Brush.Style, TBrushStyle::Clear);
    EXPECT_EQ(c.Pen.Width, 1);
    // The recording canvas measures 13 high: the floors apply.
    EXPECT_EQ(ReportLayout::ReportLineHeight(&c), 200);
    EXPECT_EQ(ReportLayout::HeaderLineStep(&c), 420);

    c.Font.Bold = true;
    ReportLayout::DrawReportFooter(&c, &doc);
    const auto texts = c.Of(TRecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The footer has 39 characters, so it measures 39 x 7 = 273 and starts at 29427 / 2 = 14713.
    // Its top leaves the 1200 margin and one 200 line height free below: 21000 - 1400 = 19600.
    const int width = 39 * TRecordingCanvas::kCharWidth;
    EXPECT_EQ(texts[0].text, "Quorvalind 2.0 - Astrologia Profesional");
    EXPECT_EQ(texts[0].a, (29700 - width) / 2);
    EXPECT_EQ(texts[0].b, 21000 - 1200 - 200);
    EXPECT_FALSE(texts[0].font.Bold);
    EXPECT_TRUE(c.Font.Bold) << "style restored";

    // Paper narrower than the footer: it starts at the margin.
    TRecordingPages narrow(200, 1000);
    narrow.BeginDoc();
    ReportLayout::DrawReportFooter(narrow.Canvas(), &narrow);
    EXPECT_EQ(narrow.Page(0).ops.at(0).a, 1200);
    // 1000 - 1200 - 200 would put the footer at -400, so the top is held at 0.
    EXPECT_EQ(narrow.Page(0).ops.at(0).b, 0);
}

TEST(ReportLayout, TextLinesKeepEmptyLinesAsSteps) {
    TRecordingCanvas c;
    // A CR LF pair is one break. The lines fall at 1000, 1420, 1840 and 2260, and the empty one at
    // 1420 uses up its step without a text call, which is why only three texts are recorded.
    ReportLayout::DrawTextLines(&c, 100, 1000, 420, "uno\r\n\r\ntres\ncuatro");
    const auto t = c.Of(TRecordedOp::Text);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "uno");
    EXPECT_EQ(t[0].b, 1000);
    EXPECT_EQ(t[1].text, "tres");
    EXPECT_EQ(t[1].b, 1840);
    EXPECT_EQ(t[2].b, 2260);
    // A break at the end does not open another line, so "uno" counts 1 with or without it. A lone
    // CR separates lines just as LF does.
    const std::vector<std::pair<std::string, int>> counts = {
        {"", 0}, {"uno", 1}, {"uno\r\n", 1}, {"uno\r\n\r\ntres\ncuatro", 4}, {"a\rb", 2}};
    for (const auto& [text, n] : counts) EXPECT_EQ(ReportLayout::TextLineCount(text), n) << text;
}

TEST(ReportLayout, NameLineAndCaption) {
    EXPECT_EQ(ReportLayout::LineaNombre("  Ana Ruiz "), "Nombre: Ana Ruiz");
    EXPECT_EQ(ReportLayout::LineaNombre("   "), "Nombre: (sin persona)");
    // The name is trimmed before it is tested. With a name the caption joins the short title and
    // the name; with only blanks it falls back to the long title.
    EXPECT_EQ(ReportLayout::ReportCaption("Dispositores", "Control por Dispositores", " Ana "),
              "Dispositores | Ana");
    EXPECT_EQ(ReportLayout::ReportCaption("Dispositores", "Control por Dispositores", "  "),
              "Control por Dispositores");
}

TEST(ReportLayout, PersonHeaderSkipsAnEmptyAgeLine) {
    TReportPersonHeader h;
    h.Titulo = "Control por Dispositores";
    h.LineaEdad = "  ";
    TRecordingCanvas c;
    const int next = ReportLayout::DrawPersonHeader(&c, h, "Natal Ecliptica");
    const auto t = c.Of(TRecordedOp::Text);
    // Without the age line eight header lines are drawn, at steps 0 to 7, and the subtitle takes
    // step 8.
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t.front().b, 1200);
    EXPECT_EQ(t.back().text, "Natal Ecliptica");
    EXPECT_EQ(t.back().b, 1200 + 8 * 420);
    // The value returned is the top of the last line drawn, 1200 + 3360 = 4560, not the first free
    // position below it. A caller has to add its own gap.
    EXPECT_EQ(next, 1200 + 8 * 420);
    h.LineaEdad = "34 años, 2 meses, 11 días";
    TRecordingCanvas c2;
    // The age line adds one step and the missing subtitle takes one away, so the result is again
    // 4560.
    EXPECT_EQ(ReportLayout::DrawPersonHeader(&c2, h, ""), 1200 + 8 * 420);
}

TEST(ReportLayout, TableScaleAndEdges) {
    // Wider paper grows the table; narrower paper keeps it at its nominal size.
    EXPECT_DOUBLE_EQ(ReportLayout::TableScale(29700, 1065), 27300.0 / 1065);
    // The margins take 2 x 1200, so 29700 leaves 27300 for the table. Here 3000 leaves 600, a
    // factor of about 0.56, which is raised to 1.
    EXPECT_DOUBLE_EQ(ReportLayout::TableScale(3000, 1065), 1.0);
    const auto xs = ReportLayout::ColumnEdges({70, 70, 150, 130}, 2.5);
    // 175 each, 375, 325: 70 x 2.5 = 175 exactly; ties go to even.
    EXPECT_EQ(xs, (std::vector<int>{1200, 1375, 1550, 1925, 2250}));
    // The tiny excess over one half makes this no longer a tie, so 1 x 0.5 goes up to 1 instead of
    // to the even 0.
    EXPECT_EQ(ReportLayout::ColumnEdges({1, 3}, 0.5 + 1e-12)[1], 1201);
    EXPECT_EQ(ReportLayout::ColumnEdges({1}, 1.5)[1], 1202);  // 1.5 -> 2
    EXPECT_EQ(ReportLayout::ColumnEdges({5}, 0.5)[1], 1202);  // 2.5 -> 2
    const auto ys = ReportLayout::RowEdges(5000, 520, 480, 2);
    // The first height, 520, is the heading row; the two data rows of 480 follow. There is always
    // one edge more than there are rows.
    EXPECT_EQ(ys, (std::vector<int>{5000, 5520, 6000, 6480}));

    TRecordingCanvas c;
    ReportLayout::DrawGrid(&c, {1200, 1375, 1550}, ys);
    const auto lines = c.Of(TRecordedOp::Line);
    // Four row edges and three column edges make seven lines. The horizontal ones come first, so
    // index 4 is the first vertical, running the full height from 5000 to 6480.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].a, 1200);
    EXPECT_EQ(lines[0].c, 1550);
    EXPECT_EQ(lines[4].b, 5000);
    EXPECT_EQ(lines[4].d, 6480);
}

// --- window -----------------------------------------------------------------

TEST(ReportPrintWindow, NoDataShowsTheMessageAndNoWindow) {
    TMessages msgs;
    TSeams seams;
    bool shown = false;
    ReportPrintWindow::SetShowForTests([&](TFormReportPrint&) { shown = true; });
    // The false says the report has no data. The message then names the report kind, and neither
    // the window nor the show hook is reached.
    ReportPrintWindow::OpenReport(ReportPrintWindow::Regencias, false, "x", Pages(1));
    EXPECT_FALSE(shown);
    ASSERT_EQ(msgs.seen.size(), 1u);
    EXPECT_EQ(msgs.seen[0].Kind, MsgDlg::TKind::Information);
    EXPECT_EQ(msgs.seen[0].Text, "No hay datos de Regencias para imprimir.");
}

TEST(ReportPrintWindow, OnePageDisablesNavigation) {
    TSeams seams;
    // The hook runs in place of the window's own showing, so the test can drive the form without
    // blocking. The form is used only inside the hook.
    ReportPrintWindow::SetShowForTests([&](TFormReportPrint& f) {
        f.show();
        // Showing the form queues layout and resize events. They are handled here so the preview
        // has its real size before anything is read or clicked.
        QApplication::processEvents();
        EXPECT_EQ(Child<QLabel>(&f, "lblPage")->text(), "Pagina 1 / 1");
        for (const char* b : {"btnFirst", "btnPrev", "btnNext", "btnLast"})
            EXPECT_FALSE(Child<QToolButton>(f.fraPreview, b)->isEnabled()) << b;
        EXPECT_TRUE(Child<QToolButton>(f.fraPreview, "btnPdf")->isEnabled());
        EXPECT_EQ(f.fraPreview->Model().ZoomState(), Model::zsFitWidth);
    });
    ReportPrintWindow::OpenReport(ReportPrintWindow::Speculum, true, "Speculum", Pages(1));
}

TEST(ReportPrintWindow, NavigatesExportsAndPrints) {
    TMessages msgs;
    TSeams seams;
    const fs::path pdf = ReportArtifactDir() / "reporte_prueba.pdf";
    const fs::path printed = ReportArtifactDir() / "reporte_impreso.pdf";
    // Files left by an earlier run would satisfy the PDF checks at the end even if nothing had
    // been written this time.
    fs::remove(pdf);
    fs::remove(printed);
    bool shown = false;
    ReportPrintWindow::SetShowForTests([&](TFormReportPrint& f) {
        shown = true;
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(f.windowTitle(), "Dispositores | Ana");
        EXPECT_EQ(f.size(), QSize(900, 650));
        auto* lbl = Child<QLabel>(&f, "lblPage");
        EXPECT_EQ(lbl->text(), "Pagina 1 / 3");
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnNext"), Qt::LeftButton);
        EXPECT_EQ(lbl->text(), "Pagina 2 / 3");
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnLast"), Qt::LeftButton);
        EXPECT_EQ(lbl->text(), "Pagina 3 / 3");
        EXPECT_FALSE(Child<QToolButton>(f.fraPreview, "btnNext")->isEnabled());
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnFirst"), Qt::LeftButton);
        EXPECT_EQ(lbl->text(), "Pagina 1 / 3");

        // Zoom in leaves the fit state for a free percentage.
        const int fitted = f.fraPreview->Model().Zoom();
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnZoomIn"), Qt::LeftButton);
        EXPECT_EQ(f.fraPreview->Model().ZoomState(), Model::zsFree);
        // The step is 10 points, but the fitted zoom depends on the window's size and may already
        // lie within 10 of the maximum.
        EXPECT_EQ(f.fraPreview->Model().Zoom(), std::min(fitted + 10, Model::ZoomMax));

        // PDF: written, opened; when the opener fails, the saved message.
        seams.chosen = QString::fromStdString(pdf.string());
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnPdf"), Qt::LeftButton);
        EXPECT_EQ(seams.opened, 1);
        EXPECT_TRUE(msgs.seen.empty());
        // The export itself still succeeds. Only the opener fails, so the user is told that the
        // file was saved instead of seeing it open.
        seams.openOk = false;
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnPdf"), Qt::LeftButton);
        // A failed ASSERT inside this lambda leaves the lambda only. The rest of the test, after
        // OpenReport, still runs.
        ASSERT_EQ(msgs.seen.size(), 1u);
        EXPECT_EQ(msgs.seen[0].Text, "PDF guardado correctamente.");

        // A folder as target: the error box, the window stays.
        msgs.seen.clear();
        seams.chosen = QString::fromStdString(ReportArtifactDir().string());
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnPdf"), Qt::LeftButton);
        ASSERT_EQ(msgs.seen.size(), 1u);
        EXPECT_EQ(msgs.seen[0].Kind, MsgDlg::TKind::Error);
        // rfind with position 0 tests for a prefix. What follows the prefix is the reason for the
        // failure and is not fixed here.
        EXPECT_EQ(msgs.seen[0].Text.rfind("Error al exportar PDF: ", 0), 0u) << msgs.seen[0].Text;
        EXPECT_TRUE(f.isVisible());

        // Cancelled dialog: nothing.
        msgs.seen.clear();
        seams.chosen.clear();
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnPdf"), Qt::LeftButton);
        EXPECT_TRUE(msgs.seen.empty());

        // No printer: the warning; with one, every page on the paper.
        seams.printer = false;
        QTest::mouseClick(Child<QToolButton>(f.fraPreview, "btnPrint"), Qt::LeftButton);
        ASSERT_EQ(msgs.seen.size(), 1u);
        EXPECT_EQ(msgs.seen[0].Kind, MsgDlg::TKind::Warning);
        EXPECT_EQ(msgs.seen[0].Text, "No hay impresora instalada.");
        seams.printer = true;
        seams.printTo = printed;
        // This click uses the button held by the window itself, while the one before went through
        // the preview frame. The list is not cleared in between, so a size of 1 is still the
        // earlier warning and no new message.
        QTest::mouseClick(f.btnPrint, Qt::LeftButton);
        EXPECT_EQ(msgs.seen.size(), 1u);

        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_FALSE(f.isVisible());
    });
    ReportPrintWindow::OpenReport(
        ReportPrintWindow::Dispositores, true,
        ReportLayout::ReportCaption("Dispositores", "Control por Dispositores", "Ana"), Pages(3));
    // All the checks above live in the hook. Without this one, a window that never opened would
    // leave them unrun and unnoticed.
    ASSERT_TRUE(shown);
    for (const fs::path& file : {pdf, printed}) {
        const TPdfCheck check = CheckPdf(file);
        QV_SKIP_WITHOUT_PDF_TOOLS(check);
        EXPECT_TRUE(check.QpdfOk) << file << check.Output;
        EXPECT_EQ(check.Pages, 3) << file;
        EXPECT_NE(check.PageSize.find("(A4)"), std::string::npos) << file << ": " << check.PageSize;
        // Landscape: wider than high.
        const double pw = std::stod(check.PageSize),
                     ph = std::stod(check.PageSize.substr(check.PageSize.find('x') + 1));
        // The size text starts like "842 x 595": stod stops at the first character that is not
        // part of a number, so the whole text gives the width and the part after the x gives the
        // height.
        EXPECT_GT(pw, ph) << file;
    }
}
