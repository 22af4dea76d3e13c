#pragma once
// A page sink whose pages are recording canvases, for layout tests without
// pictures or widgets.
#include <memory>
#include <vector>

#include "RecordingCanvas.h"
#include "ReportPages.h"

// The first text op with exactly this text, or null.
inline const TRecordedOp* FindText(const TRecordingCanvas& c, const QString& t) {
    for (const auto& op : c.ops)
        if (op.kind == TRecordedOp::Text && op.text == t) return &op;
    return nullptr;
}

class TRecordingPages : public TReportPages {
public:
    std::vector<std::unique_ptr<TRecordingCanvas>> pages;
    int ended = 0;

    TRecordingPages(int w = 29700, int h = 21000) : w_(w), h_(h) {}
    int PaperWidth() const override { return w_; }
    int PaperHeight() const override { return h_; }
    void Clear() override { pages.clear(); }
    void BeginDoc() override {
        pages.clear();
        NewPage();
    }
    TCanvas* Canvas() override { return pages.empty() ? nullptr : pages.back().get(); }
    void NewPage() override { pages.push_back(std::make_unique<TRecordingCanvas>()); }
    void EndDoc() override { ++ended; }
    int PageCount() const override { return static_cast<int>(pages.size()); }
    TRecordingCanvas& Page(int i) { return *pages.at(static_cast<size_t>(i)); }

private:
    int w_, h_;
};
