/*
 * Shows a recorded report on screen, with a toolbar for zoom, paging, printing and PDF export. The
 * scrolling view and the frame around it work on one shared model that holds the current page, the
 * page count and the zoom. A click changes the model, then the view is laid out or repainted, and
 * the buttons and page label are set from the model's Controls(). A resize goes the other way: the
 * view hands the model new fit percentages and calls OnZoomChange when the zoom moved. After a
 * document is recorded anew, ResetView or UpdatePageControls has to run so that its page count is
 * read again.
 */
#include "ReportPrintPreview.h"

#include <stdexcept>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ExceptionGuard.h"
#include "MsgDlg.h"
#include "PdfExport.h"

namespace {

// Grey border around the page in the view, in pixels.
constexpr int kGap = 12;

// These replacements serve every frame of the program, not just one, and stay until set again; an
// empty function brings back the real dialog or the desktop's viewer.
TfraReportPrintPreview::TChooseFile g_chooseFile;
TfraReportPrintPreview::TOpenFile g_openFile;

// An empty result means the user cancelled, and btnPdfClick then stops without a message.
QString ChooseFile(QWidget* parent, const QString& defaultName) {
    if (g_chooseFile) return g_chooseFile(parent, defaultName);
    QFileDialog dlg(parent);
    dlg.setObjectName("dlgSavePdf");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("pdf");
    dlg.setNameFilter("PDF (*.pdf)");
    dlg.selectFile(defaultName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

bool OpenFile(const QUrl& url) {
    return g_openFile ? g_openFile(url) : QDesktopServices::openUrl(url);
}

// Our own 16 x 16 pictures: magnifiers and the zoom modes.
QIcon Drawn(int index) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPen ink(QColor(40, 40, 40), 1.5);
    p.setPen(ink);
    // The mark chooses the strokes in the lens: '-' draws the horizontal one, '+' both, and a
    // blank neither. The thick pen is for the handle only and is set back before the mark.
    const auto magnifier = [&](const char* mark) {
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        p.setPen(ink);
        if (mark[0] == '-' || mark[0] == '+') p.drawLine(QPointF(4, 6), QPointF(8, 6));
        if (mark[0] == '+') p.drawLine(QPointF(6, 4), QPointF(6, 8));
    };
    // The brush is switched off again so that shapes drawn later are not filled by accident.
    const auto page = [&](QRectF r) {
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.setBrush(Qt::NoBrush);
    };
    switch (index) {
    case 5:  // printer
        page(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        // Drawn after the grey body, so the sheet coming out covers its lower part, from 10.5 down
        // to 12.5.
        page(QRectF(4.5, 10.5, 7, 4));
        break;
    case 7: magnifier("-"); break;
    case 8: magnifier("+"); break;
    case 24: magnifier(" "); break;
    case 25: {
        QFont f = p.font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "1:1");
        break;
    }
    case 26:
        page(QRectF(2.5, 3.5, 11, 9));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        p.drawLine(QPointF(4, 8), QPointF(6, 6)), p.drawLine(QPointF(4, 8), QPointF(6, 10));
        p.drawLine(QPointF(12, 8), QPointF(10, 6)), p.drawLine(QPointF(12, 8), QPointF(10, 10));
        break;
    case 27:
        page(QRectF(3.5, 1.5, 9, 13));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(8, 3), QPointF(6, 5)), p.drawLine(QPointF(8, 3), QPointF(10, 5));
        p.drawLine(QPointF(8, 13), QPointF(6, 11)), p.drawLine(QPointF(8, 13), QPointF(10, 11));
        break;
    case 28:
        page(QRectF(2.5, 3.5, 11, 9));
        p.drawLine(QPointF(4.5, 6), QPointF(11.5, 6));
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
        p.drawLine(QPointF(4.5, 10), QPointF(9.5, 10));
        break;
    // An index without a picture gives a blank, transparent icon, not an error.
    default: break;
    }
    // Painting has to end before the pixmap is shared with the icon.
    p.end();
    return QIcon(pm);
}

}  // namespace

// --- view -------------------------------------------------------------------

TPrintPreview::TPrintPreview(TReportPreviewModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model) {
    setObjectName("PrintPreview");
    // paintEvent fills the whole viewport itself, so a background fill by Qt would be wasted and
    // could flicker.
    viewport()->setAutoFillBackground(false);
}

void TPrintPreview::SetDocument(const TReportDocument* doc) {
    doc_ = doc;
    Relayout();
    viewport()->update();
}

// Page size in screen pixels at 100 %. Landscape A4 on a 96 dpi screen gives 29700 * 96 / 2540 =
// 1122.5 by 793.7. Without a document or with a paper side of 0 the size is empty, which Relayout
// tests before dividing by it.
QSizeF TPrintPreview::pageSizeAt100() const {
    if (!doc_ || doc_->PaperWidth() <= 0 || doc_->PaperHeight() <= 0) return {};
    return {doc_->PaperWidth() * logicalDpiX() / double(ReportPages::kUnitsPerInch),
            doc_->PaperHeight() * logicalDpiY() / double(ReportPages::kUnitsPerInch)};
}

QSize TPrintPreview::pageSizePx() const {
    const QSizeF s = pageSizeAt100() * (model_.Zoom() / 100.0);
    return {qRound(s.width()), qRound(s.height())};
}

// The fit percentages go to the model first because they may change its zoom, and the page size
// and scroll ranges below depend on that zoom. The result says whether this call changed the zoom,
// so a caller knows if the buttons are out of date.
bool TPrintPreview::Relayout() {
    const int before = model_.Zoom();
    const QSizeF page = pageSizeAt100();
    if (!page.isEmpty()) {
        // Room as if no scroll bar were shown, less the bar the other side
        // will need, so a fitted page does not bring up a second bar.
        const QSize room = maximumViewportSize();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With room for 1000 x 700, a bar of 16 and the A4 page at 96 dpi, the width fits at (1000
        // - 16 - 24) * 100 / 1122.5, about 85.5 %, and the height at about 83.2 %.
        model_.SetFit((room.width() - bar - 2 * kGap) * 100.0 / page.width(),
                      (room.height() - bar - 2 * kGap) * 100.0 / page.height());
    }
    const QSize px = pageSizePx();
    const QSize vp = viewport()->size();
    // The range is what the page and its two borders exceed the viewport by: a page 1123 wide in a
    // viewport of 1000 scrolls from 0 to 147. When everything fits it is 0, and paintEvent centres
    // the page instead.
    horizontalScrollBar()->setRange(0, std::max(0, px.width() + 2 * kGap - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, px.height() + 2 * kGap - vp.height()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    viewport()->update();
    return model_.Zoom() != before;
}

void TPrintPreview::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // Qt does not support exceptions leaving an event handler, so the work here and in paintEvent
    // goes through the guard.
    ExceptionGuard::Run(this, [&] {
        // Relayout stands first in the test so that it runs even when no callback is set.
        if (Relayout() && OnZoomChange) OnZoomChange();
    });
}

void TPrintPreview::paintEvent(QPaintEvent*) {
    ExceptionGuard::Run(this, [&] {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), QColor(128, 128, 128));
        // The model counts pages from 1 and the document from 0, hence the - 1 below. With no page
        // to show, only the grey background is left.
        if (!doc_ || model_.CurrentPage() < 1 || model_.CurrentPage() > doc_->PageCount()) return;
        const QSize px = pageSizePx();
        const QSize vp = viewport()->size();
        // Centred while it fits, else from the scroll position.
        const int x = px.width() + 2 * kGap <= vp.width() ? (vp.width() - px.width()) / 2
                                                          : kGap - horizontalScrollBar()->value();
        // Each direction is decided by itself. In a viewport 700 high, a page of 600 needs 624 and
        // is centred at y = 50; a page of 900 scrolled by 30 starts at 12 - 30 = -18.
        const int y = px.height() + 2 * kGap <= vp.height() ? (vp.height() - px.height()) / 2
                                                            : kGap - verticalScrollBar()->value();
        const QRect page(x, y, px.width(), px.height());
        // The shadow goes first, so the white page covers all of it but a strip 3 pixels wide at
        // the right and bottom.
        p.fillRect(page.translated(3, 3), QColor(70, 70, 70));
        p.fillRect(page, Qt::white);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // Keeps anything recorded beyond the paper's edge off the grey surround. It has to follow
        // the shadow, which lies partly outside the page.
        p.setClipRect(page);
        ReportPages::ReplayPage(p, doc_->Page(model_.CurrentPage() - 1), QRectF(page));
    });
}

// --- frame ------------------------------------------------------------------

void TfraReportPrintPreview::SetChooseFileForTests(TChooseFile f) { g_chooseFile = std::move(f); }
void TfraReportPrintPreview::SetOpenFileForTests(TOpenFile f) { g_openFile = std::move(f); }

// Common actions take the icons of the current style; every other index goes to Drawn.
QIcon TfraReportPrintPreview::ToolbarImage(int index) {
    QStyle* st = QApplication::style();
    switch (index) {
    case 2: return st->standardIcon(QStyle::SP_DialogSaveButton);
    case 9: return st->standardIcon(QStyle::SP_MediaSkipBackward);
    case 10: return st->standardIcon(QStyle::SP_ArrowLeft);
    case 11: return st->standardIcon(QStyle::SP_ArrowRight);
    case 12: return st->standardIcon(QStyle::SP_MediaSkipForward);
    default: return Drawn(index);
    }
}

// Buttons appear in the order of the calls, and toolBar_ must exist already. Every click runs
// inside ExceptionGuard, so the handlers need no guard of their own. The slot is captured by value
// because the connection outlives this call.
QToolButton* TfraReportPrintPreview::addButton(const char* name, const char* hint, int image,
                                               void (TfraReportPrintPreview::*slot)()) {
    auto* b = new QToolButton(toolBar_);
    b->setObjectName(name);
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(ToolbarImage(image));
    b->setAutoRaise(true);
    b->setFixedSize(23, 22);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(b, &QToolButton::clicked, this,
            [this, slot] { ExceptionGuard::Run(this, [&] { (this->*slot)(); }); });
    toolBar_->addWidget(b);
    return b;
}

TfraReportPrintPreview::TfraReportPrintPreview(QWidget* parent) : QWidget(parent) {
    setObjectName("fraPreview");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTop_ = new QWidget(this);
    pnlTop_->setObjectName("pnlTop");
    pnlTop_->setFixedHeight(27);
    auto* top = new QHBoxLayout(pnlTop_);
    top->setContentsMargins(2, 0, 8, 0);
    toolBar_ = new QToolBar(pnlTop_);
    toolBar_->setObjectName("ToolBar");
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(false);
    btnZoomOut_ = addButton("btnZoomOut", "Alejar", 7, &TfraReportPrintPreview::btnZoomOutClick);
    btnZoomMode_ =
        addButton("btnZoomMode", "Modo de zoom", 24, &TfraReportPrintPreview::btnZoomModeClick);
    btnZoomIn_ = addButton("btnZoomIn", "Acercar", 8, &TfraReportPrintPreview::btnZoomInClick);
    toolBar_->addSeparator()->setObjectName("tbSepZoom");
    btnPrint_ = addButton("btnPrint", "Imprimir", 5, &TfraReportPrintPreview::btnPrintClick);
    btnPdf_ = addButton("btnPdf", "Exportar a PDF", 2, &TfraReportPrintPreview::btnPdfClick);
    toolBar_->addSeparator()->setObjectName("tbSepNav");
    btnFirst_ = addButton("btnFirst", "Primera pagina", 9, &TfraReportPrintPreview::btnFirstClick);
    btnPrev_ = addButton("btnPrev", "Pagina anterior", 10, &TfraReportPrintPreview::btnPrevClick);
    btnNext_ = addButton("btnNext", "Pagina siguiente", 11, &TfraReportPrintPreview::btnNextClick);
    btnLast_ = addButton("btnLast", "Ultima pagina", 12, &TfraReportPrintPreview::btnLastClick);
    top->addWidget(toolBar_);
    top->addStretch(1);
    lblPage_ = new QLabel("Pagina 1 / 1", pnlTop_);
    lblPage_->setObjectName("lblPage");
    lblPage_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(lblPage_);
    layout->addWidget(pnlTop_);

    // The view works on the frame's own model, so a zoom or page change made by a button is seen
    // at its next layout or paint.
    preview_ = new TPrintPreview(model_, this);
    // Reached when a resize changes the zoom; zoom clicks refresh the controls through afterZoom
    // instead.
    preview_->OnZoomChange = [this] { PrintPreviewZoomChange(); };
    layout->addWidget(preview_, 1);
    UpdateZoomButtons();
}

// The model learns the page count before the view lays out and repaints. A null document counts as
// 0 pages and leaves the view grey.
void TfraReportPrintPreview::SetDocument(TReportDocument* doc) {
    doc_ = doc;
    model_.SetPageCount(doc ? doc->PageCount() : 0);
    preview_->SetDocument(doc);
    UpdatePageControls();
}

void TfraReportPrintPreview::ResetView() {
    model_.SetPageCount(doc_ ? doc_->PageCount() : 0);
    model_.First();
    // The zoom mode is set before the view gets the document, because SetDocument runs Relayout,
    // which works out the percentage for it. The buttons follow last, when the zoom is settled.
    model_.SetZoomState(TReportPreviewModel::zsFitWidth);
    preview_->SetDocument(doc_);
    UpdateZoomButtons();
    UpdatePageControls();
}

void TfraReportPrintPreview::UpdateZoomButtons() {
    const auto c = model_.Controls();
    btnZoomOut_->setEnabled(c.ZoomOut);
    btnZoomIn_->setEnabled(c.ZoomIn);
    btnZoomMode_->setIcon(ToolbarImage(c.ZoomModeImage));
    btnZoomMode_->setToolTip(QString::fromStdString(c.ZoomModeHint));
}

void TfraReportPrintPreview::UpdatePageControls() {
    // The count is read again at each refresh, so pages recorded since the document was set are
    // taken into account.
    model_.SetPageCount(doc_ ? doc_->PageCount() : 0);
    const auto c = model_.Controls();
    lblPage_->setText(QString::fromStdString(c.PageLabel));
    btnFirst_->setEnabled(c.First);
    btnPrev_->setEnabled(c.Prev);
    btnNext_->setEnabled(c.Next);
    btnLast_->setEnabled(c.Last);
    btnPdf_->setEnabled(c.Pdf);
}

// The controls are refreshed whatever Relayout returns: the click changed the zoom before Relayout
// took its starting value, so it may well report no change.
void TfraReportPrintPreview::afterZoom() {
    preview_->Relayout();
    PrintPreviewZoomChange();
}

void TfraReportPrintPreview::btnZoomOutClick() {
    model_.ZoomOut();
    afterZoom();
}

void TfraReportPrintPreview::btnZoomModeClick() {
    model_.ZoomModeClick();
    afterZoom();
}

void TfraReportPrintPreview::btnZoomInClick() {
    model_.ZoomIn();
    afterZoom();
}

void TfraReportPrintPreview::PrintPreviewZoomChange() {
    UpdateZoomButtons();
    UpdatePageControls();
}

// The frame does not print by itself; without an OnPrint handler the button does nothing.
void TfraReportPrintPreview::btnPrintClick() {
    if (OnPrint) OnPrint();
}

void TfraReportPrintPreview::btnPdfClick() {
    if (!doc_ || doc_->PageCount() <= 0) return;
    const QString name = ChooseFile(this, "reporte.pdf");
    if (name.isEmpty()) return;
    try {
        // A plain false is turned into an exception, so that both ways of failing end in the one
        // error message below.
        if (!PdfExport::ExportPreviewToPdf(doc_, name.toStdString()))
            throw std::runtime_error("No se pudo guardar el PDF.");
        // The message appears only when the file could not be opened; otherwise the opened PDF is
        // confirmation enough.
        if (!OpenFile(QUrl::fromLocalFile(name)))
            MsgDlg::Information(this, "PDF guardado correctamente.");
    } catch (const std::exception& e) {
        MsgDlg::Error(this, std::string("Error al exportar PDF: ") + e.what());
    }
}

// A repaint is enough, with no new layout: the view takes its size from the document's paper, not
// from the single page, so zoom and scroll position carry over to the page shown next.
void TfraReportPrintPreview::showPage(void (TReportPreviewModel::*move)()) {
    (model_.*move)();
    preview_->viewport()->update();
    UpdatePageControls();
}

void TfraReportPrintPreview::btnFirstClick() { showPage(&TReportPreviewModel::First); }
void TfraReportPrintPreview::btnPrevClick() { showPage(&TReportPreviewModel::Prev); }
void TfraReportPrintPreview::btnNextClick() { showPage(&TReportPreviewModel::Next); }
void TfraReportPrintPreview::btnLastClick() { showPage(&TReportPreviewModel::Last); }
