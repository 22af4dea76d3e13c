/*
 * Keeps the preview's zoom, zoom state and current page, and derives from them what the tool bar
 * shows. A new zoom passes through ClampZoom, whether it comes from a set percentage or from a fit
 * state through applyFit. Page moves end in SetCurrentPage, which holds the page within the count.
 * Controls reads the result and changes nothing.
 */
#include "ReportPrintPreviewModel.h"

#include <algorithm>
#include <cmath>

namespace {

int ClampZoom(double z) {
    // Tested first because a NaN would pass through the clamp into the cast. Rounding down keeps a
    // fitted page inside the view: 87.9 gives 87.
    if (!std::isfinite(z)) return 100;
    return static_cast<int>(std::clamp(std::floor(z), double(TReportPreviewModel::ZoomMin),
                                       double(TReportPreviewModel::ZoomMax)));
}

}  // namespace

void TReportPreviewModel::SetZoom(int percent) {
    zoom_ = ClampZoom(percent);
    state_ = zsFree;
}

void TReportPreviewModel::SetZoomState(int state) {
    if (state < zsFree || state > zsWholePage) return;
    // zsFree keeps the present zoom, since applyFit has no case for it.
    state_ = state;
    applyFit();
}

void TReportPreviewModel::SetFit(double fitWidthPercent, double fitHeightPercent) {
    // Stored in the free state too, so a later switch to a fit state has them ready.
    fitWidth_ = fitWidthPercent;
    fitHeight_ = fitHeightPercent;
    applyFit();
}

void TReportPreviewModel::applyFit() {
    switch (state_) {
    case zsFitWidth: zoom_ = ClampZoom(fitWidth_); break;
    case zsFitHeight: zoom_ = ClampZoom(fitHeight_); break;
    case zsWholePage: zoom_ = ClampZoom(std::min(fitWidth_, fitHeight_)); break;
    default: break;
    }
}

void TReportPreviewModel::ZoomModeClick() {
    switch (state_) {
    case zsFree:
        if (zoom_ != 100)
            SetZoom(100);
        else
            SetZoomState(zsFitWidth);
        break;
    case zsFitWidth: SetZoomState(zsFitHeight); break;
    case zsFitHeight: SetZoomState(zsWholePage); break;
    default: SetZoom(100); break;
    }
}

void TReportPreviewModel::SetPageCount(int count) {
    pages_ = std::max(count, 0);
    // Brings the page back in range: page 7 of 10 becomes 3 when the count drops to 3, and page 0
    // becomes 1 when pages arrive.
    SetCurrentPage(current_);
}

void TReportPreviewModel::SetCurrentPage(int page) {
    current_ = pages_ > 0 ? std::clamp(page, 1, pages_) : 0;
}

TReportPreviewModel::TControls TReportPreviewModel::Controls() const {
    TControls c;
    c.ZoomOut = zoom_ > ZoomMin;
    c.ZoomIn = zoom_ < ZoomMax;
    switch (state_) {
    case zsFitWidth:
        c.ZoomModeImage = imgFitWidth;
        c.ZoomModeHint = "Ajustar al ancho";
        break;
    case zsFitHeight:
        c.ZoomModeImage = imgFitHeight;
        c.ZoomModeHint = "Ajustar al alto";
        break;
    case zsWholePage:
        c.ZoomModeImage = imgWholePage;
        c.ZoomModeHint = "Pagina completa";
        break;
    default:
        if (zoom_ == 100) {
            c.ZoomModeImage = imgRealSize;
            c.ZoomModeHint = "Tamaño real (100%)";
        } else {
            c.ZoomModeImage = imgZoomMode;
            c.ZoomModeHint = "Modo de zoom";
        }
        break;
    }
    if (pages_ > 0)
        c.PageLabel = "Pagina " + std::to_string(current_) + " / " + std::to_string(pages_);
    c.First = c.Prev = pages_ > 0 && current_ > 1;
    c.Next = c.Last = pages_ > current_;
    c.Pdf = pages_ > 0;
    return c;
}
