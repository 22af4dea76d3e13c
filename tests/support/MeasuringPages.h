#pragma once
// Recording pages that measure text with the real fonts at the page
// resolution, to check a layout's geometry as printed.
#include <memory>

#include <QPainter>
#include <QPicture>

#include "RecordingPages.h"
#include "ReportPages.h"

class TMeasuringCanvas : public TRecordingCanvas {
public:
    TMeasuringCanvas() : painter_(&picture_), real_(painter_, ReportPages::kUnitsPerInch) {}
    ~TMeasuringCanvas() override { painter_.end(); }
    int PixelsPerInch() const override { return ReportPages::kUnitsPerInch; }
    TSize TextExtent(const QString& text) override {
        real_.Font = Font;
        return real_.TextExtent(text);
    }

private:
    QPicture picture_;
    QPainter painter_;
    TQtCanvas real_;
};

class TMeasuringPages : public TRecordingPages {
public:
    using TRecordingPages::TRecordingPages;
    void NewPage() override { pages.push_back(std::make_unique<TMeasuringCanvas>()); }
    void BeginDoc() override {
        pages.clear();
        NewPage();
    }
};
