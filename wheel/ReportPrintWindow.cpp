/*
 * Opens a recorded report in a modal preview window and prints it. OpenReport stops with a message
 * when there is no data; otherwise it builds the window, has the layout function record the pages
 * and shows the result. The preview and the printer both work from the window's one document, so
 * the paper gets the pages that were recorded for the screen. Two test hooks replace the printer
 * check and prepare the printer, and a third takes the place of the modal showing.
 */
#include "ReportPrintWindow.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MsgDlg.h"

namespace ReportPrintWindow {

const TReportKind Speculum{"FormSpeculumPrint", "Speculum", "Speculum",
                           "No hay datos de Speculum para imprimir."};
const TReportKind Dispositores{"FormDispositoresPrint", "Dispositores", "Control por Dispositores",
                               "No hay datos de Dispositores para imprimir."};
const TReportKind ListProg{"FormListProgPrint", "Progresiones", "Listado de Progresiones",
                           "No hay datos de Progresiones para imprimir."};
const TReportKind Regencias{"FormRegenciasPrint", "Regencias", "Regencias y Ocupancias",
                            "No hay datos de Regencias para imprimir."};
const TReportKind Efemerides{"FormEfemeridesPrint", "Efemerides", "Efemerides",
                             "No hay datos de efemerides para imprimir."};

namespace {

// Empty in normal use; each caller tests its hook before calling it, since an empty std::function
// throws when called.
std::function<bool()> g_installed;
std::function<void(QPrinter&)> g_prepare;
std::function<void(TFormReportPrint&)> g_show;

}  // namespace

bool PrinterInstalled() {
    if (g_installed) return g_installed();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void SetPrinterForTests(std::function<bool()> installed, std::function<void(QPrinter&)> prepare) {
    g_installed = std::move(installed);
    g_prepare = std::move(prepare);
}

void PrintDocument(const TReportDocument& doc, QPrinter& printer) {
    // Both settings come before begin, which opens the first page with them. They also override an
    // orientation chosen by the preparation hook.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("No se pudo iniciar la impresión.");
    for (int i = 0; i < doc.PageCount(); ++i) {
        // begin has already opened the first page, so a new one is requested only from the second
        // on.
        if (i > 0) printer.newPage();
        // With full page set, the origin is the corner of the paper, not of the printable area, so
        // the target starts at 0,0. A landscape A4 sheet at 600 dots per inch is about 7016 by
        // 4961 pixels.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        ReportPages::ReplayPage(painter, doc.Page(i), QRectF(0, 0, paper.width(), paper.height()));
    }
    painter.end();
}

void SetShowForTests(std::function<void(TFormReportPrint&)> show) { g_show = std::move(show); }

void OpenReport(const TReportKind& kind, bool hayDatos, const std::string& caption,
                TReportLayout layout) {
    if (!hayDatos) {
        MsgDlg::Information(nullptr, kind.NoDataMessage);
        return;
    }
    // The window lives on the stack: exec returns only once it is closed, and the document goes
    // with it.
    TFormReportPrint form(kind, std::move(layout));
    form.setWindowTitle(QString::fromStdString(caption));
    form.BuildPages();
    if (g_show)
        g_show(form);
    else
        form.exec();
}

}  // namespace ReportPrintWindow

TFormReportPrint::TFormReportPrint(const TReportKind& kind, TReportLayout layout, QWidget* parent)
    : QDialog(parent), kind_(kind), layout_(std::move(layout)) {
    setObjectName(kind.ObjectName);
    setFont(FontMap::MapFont("MS Sans Serif", 8));
    resize(900, 650);
    setModal(true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    fraPreview = new TfraReportPrintPreview(this);
    fraPreview->SetDocument(&doc_);
    fraPreview->OnPrint = [this] { btnPrintClick(); };
    main->addWidget(fraPreview, 1);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName("pnlButtons");
    pnlButtons->setFixedHeight(41);
    btnPrint = new QPushButton("Imprimir", pnlButtons);
    btnPrint->setObjectName("btnPrint");
    btnPrint->setGeometry(8, 8, 97, 25);
    btnClose = new QPushButton("Cerrar", pnlButtons);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(112, 8, 97, 25);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    btnClose->setAutoDefault(false);
    btnPrint->setAutoDefault(false);
    main->addWidget(pnlButtons);

    connect(btnPrint, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [&] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [&] { btnCloseClick(); }); });
}

void TFormReportPrint::BuildPages() {
    // Cleared first so that building twice does not append the pages to the old ones. An empty
    // layout leaves a document without pages, which btnPrintClick refuses to print.
    doc_.Clear();
    if (layout_) layout_(doc_);
    fraPreview->SetDocument(&doc_);
    fraPreview->ResetView();
}

void TFormReportPrint::btnPrintClick() {
    if (doc_.PageCount() <= 0) return;
    if (!ReportPrintWindow::PrinterInstalled()) {
        MsgDlg::Warning(this, "No hay impresora instalada.");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (ReportPrintWindow::g_prepare) ReportPrintWindow::g_prepare(printer);
    ReportPrintWindow::PrintDocument(doc_, printer);
}

void TFormReportPrint::btnCloseClick() { reject(); }
