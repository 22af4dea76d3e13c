/*
 * Records report pages as pictures and plays them back on another painter at any size. BeginDoc
 * and NewPage open a page, drawing through Canvas() goes into the last entry of pages_, and the
 * next page, EndDoc or Clear closes it.
 */
#include "ReportPages.h"

#include <algorithm>
#include <cmath>

#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>

namespace ReportPages {

void DefaultPaper(int& width, int& height) {
    // A4 is set first, so every early return leaves a usable size.
    width = kA4Width;
    height = kA4Height;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) return;
    const QPageSize size = printer.defaultPageSize();
    if (!size.isValid()) return;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const int a = static_cast<int>(std::nearbyint(mm.width() * 100.0));
    const int b = static_cast<int>(std::nearbyint(mm.height() * 100.0));
    if (a <= 0 || b <= 0) return;
    width = std::max(a, b);
    height = std::min(a, b);
}

void ReplayPage(QPainter& painter, const TReportPage& page, const QRectF& target) {
    if (page.Width <= 0 || page.Height <= 0 || target.width() <= 0 || target.height() <= 0) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.Width, target.height() / page.Height);
    painter.drawPicture(0, 0, page.Picture);
    painter.restore();
}

// A4's width of 29700 gives 841.89, so 842 points.
int UnitsToPoints(int units) {
    // Ties to even, as every rounding of the program.
    return static_cast<int>(std::nearbyint(static_cast<double>(units) * 72.0 / kUnitsPerInch));
}

}  // namespace ReportPages

TReportDocument::TReportDocument() { ReportPages::DefaultPaper(paperWidth_, paperHeight_); }

TReportDocument::TReportDocument(int paperWidth, int paperHeight)
    : paperWidth_(paperWidth), paperHeight_(paperHeight) {}

TReportDocument::~TReportDocument() { finishPage(); }

void TReportDocument::Clear() {
    finishPage();
    pages_.clear();
}

void TReportDocument::BeginDoc() {
    Clear();
    startPage();
}

TCanvas* TReportDocument::Canvas() { return canvas_.get(); }

void TReportDocument::NewPage() {
    finishPage();
    startPage();
}

void TReportDocument::EndDoc() { finishPage(); }

void TReportDocument::startPage() {
    // The page must be in the vector before the painter opens on its picture, and the previous
    // painter must have ended, since growing the vector may move the pictures.
    pages_.push_back({QPicture(), paperWidth_, paperHeight_});
    painter_ = std::make_unique<QPainter>(&pages_.back().Picture);
    canvas_ = std::make_unique<TQtCanvas>(*painter_, ReportPages::kUnitsPerInch);
    canvas_->SetThinPenCosmetic(true);
}

void TReportDocument::finishPage() {
    // The canvas draws through the painter, so it goes first. Calling this with no open page does
    // nothing.
    canvas_.reset();
    if (painter_) painter_->end();
    painter_.reset();
}
