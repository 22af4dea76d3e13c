#pragma once
// A canvas that paints for real through a QPainter and records where every
// text and picture went, measured with the real fonts: exact geometry of
// what a window draws, and its picture to look at.
#include <vector>

#include <QPainter>
#include <QString>

#include "Canvas.h"

class TRecordingQtCanvas : public TQtCanvas {
public:
    struct TTrazo {
        QString texto;  // empty for a picture
        TRect caja;     // right and bottom exclusive
        TFont fuente;   // the font a text was written in
    };
    std::vector<TTrazo> trazos;

    explicit TRecordingQtCanvas(QPainter& p) : TQtCanvas(p) {}
    void TextOut(int x, int y, const QString& t) override {
        TQtCanvas::TextOut(x, y, t);
        const TSize s = TextExtent(t);
        trazos.push_back({t, {x, y, x + s.cx, y + s.cy}, Font});
    }
    void Draw(int x, int y, const QImage& img, bool blanco, const TRect* clip) override {
        TQtCanvas::Draw(x, y, img, blanco, clip);
        trazos.push_back({QString(), {x, y, x + img.width(), y + img.height()}, Font});
    }
};
