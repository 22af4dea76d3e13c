#pragma once
// The preview's zoom and page state and the rules of its tool bar, without
// widgets. Zoom is a percentage of the real paper size on screen, from 10 to
// 400 in steps of 10; the fit states keep it equal to the fitted percentage.
#include <string>

class TReportPreviewModel {
public:
    static constexpr int ZoomMin = 10;
    static constexpr int ZoomMax = 400;
    static constexpr int ZoomStep = 10;
    // Zoom states.
    static constexpr int zsFree = 0, zsFitWidth = 1, zsFitHeight = 2, zsWholePage = 3;
    // Images of the zoom-mode button.
    static constexpr int imgZoomMode = 24, imgRealSize = 25, imgFitWidth = 26, imgFitHeight = 27,
                         imgWholePage = 28;

    struct TControls {
        bool ZoomOut = false, ZoomIn = false;
        int ZoomModeImage = imgZoomMode;
        std::string ZoomModeHint;
        std::string PageLabel;
        bool First = false, Prev = false, Next = false, Last = false, Pdf = false;
    };

    int Zoom() const { return zoom_; }
    int ZoomState() const { return state_; }
    int PageCount() const { return pages_; }
    int CurrentPage() const { return current_; }

    // A percentage returns to the free state; clamped to ZoomMin..ZoomMax.
    void SetZoom(int percent);
    void SetZoomState(int state);
    // The percentages that fit the page's width and height in the view; the
    // fit states take theirs.
    void SetFit(double fitWidthPercent, double fitHeightPercent);

    void ZoomIn() { SetZoom(zoom_ + ZoomStep); }
    void ZoomOut() { SetZoom(zoom_ - ZoomStep); }
    // 100 % -> fit width -> fit height -> whole page -> 100 %.
    void ZoomModeClick();

    void SetPageCount(int count);
    // Clamped to 1..page count.
    void SetCurrentPage(int page);
    void First() { SetCurrentPage(1); }
    void Prev() {
        if (current_ > 1) SetCurrentPage(current_ - 1);
    }
    void Next() {
        if (current_ < pages_) SetCurrentPage(current_ + 1);
    }
    void Last() {
        if (pages_ > 0) SetCurrentPage(pages_);
    }

    TControls Controls() const;

private:
    void applyFit();
    int zoom_ = 100;
    int state_ = zsFitWidth;
    double fitWidth_ = 100, fitHeight_ = 100;
    int pages_ = 0;
    int current_ = 0;
};
