#pragma once
// Recording pages that measure text with the real fonts at the page
// resolution, to check a layout's geometry as printed.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// Each drawn text equal to texto, measured in its own font, must keep at
// least margen from the vertical lines of the cell it stands in (the row is
// the one its middle lies in); one line per text that does not.
inline std::string TextosPegadosASuCelda(TMeasuringCanvas& c, const QString& texto, int margen) {
    std::vector<int> xs, ys;
    for (const auto& l : c.Of(TRecordedOp::Line)) {
        if (l.a == l.c) xs.push_back(l.a);
        if (l.b == l.d) ys.push_back(l.b);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    std::ostringstream s;
    for (const auto& t : c.Of(TRecordedOp::Text)) {
        if (t.text != texto) continue;
        c.Font = t.font;
        const TSize e = c.TextExtent(t.text);
        const auto der = std::upper_bound(xs.begin(), xs.end(), t.a);
        const auto aba = std::upper_bound(ys.begin(), ys.end(), t.b + e.cy / 2);
        if (der == xs.begin() || der == xs.end() || aba == ys.begin() || aba == ys.end()) {
            s << t.text.toStdString() << " fuera de la tabla\n";
            continue;
        }
        const int izq = *(der - 1);
        if (t.a - izq < margen || *der - (t.a + e.cx) < margen)
            s << t.text.toStdString() << " en [" << izq << ", " << *der << ") fila "
              << *(aba - 1) << " ocupa [" << t.a << ", " << t.a + e.cx << ")\n";
    }
    return s.str();
}
