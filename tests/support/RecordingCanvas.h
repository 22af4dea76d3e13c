/*
 * Stands in for a real canvas: each drawing or clip call appends one record to ops, in call order,
 * through add, which also copies the current pen, brush and font. A test runs the drawing code
 * first and then reads ops, or takes one kind of record with Of. Nothing is painted and clips are
 * noted without being applied, so a shape outside the clip is still recorded.
 */
#pragma once
// A canvas that records every drawing call with the pen, brush and font in
// force, and measures text with fixed metrics (7 pixels a character, 13
// high), so drawing code can be checked on exact integers without fonts.
#include <string>
#include <vector>

#include "Canvas.h"

struct TRecordedOp {
    enum Kind {
        Line,
        Ellipse,
        FillRect,
        Rectangle,
        Text,
        Ring,
        Draw,
        Stretch,
        ClipSave,
        ClipIntersect,
        ClipRestore
    } kind = Line;
    // A text leaves c and d at 0; a ring holds its centre, then the outer and inner radius; Draw
    // and Stretch hold left, top, width and height.
    int a = 0, b = 0, c = 0, d = 0;  // corners, or position and size
    QString text;
    TPen pen;
    TBrush brush;
    TFont font;
    TColor colour = 0;  // ring fill colour
    std::vector<TPoint> polygon;
    bool clipped = false;
};

class TRecordingCanvas : public TCanvas {
public:
    static constexpr int kCharWidth = 7;
    static constexpr int kTextHeight = 13;
    std::vector<TRecordedOp> ops;

    void Line(int x1, int y1, int x2, int y2) override { add(TRecordedOp::Line, x1, y1, x2, y2); }
    void Ellipse(int x1, int y1, int x2, int y2) override {
        add(TRecordedOp::Ellipse, x1, y1, x2, y2);
    }
    void FillRect(const TRect& r) override {
        add(TRecordedOp::FillRect, r.Left, r.Top, r.Right, r.Bottom);
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        add(TRecordedOp::Rectangle, x1, y1, x2, y2);
    }
    void TextOut(int x, int y, const QString& text) override {
        add(TRecordedOp::Text, x, y, 0, 0).text = text;
    }
    // "Luna" has four characters and measures 28 by 13, whatever Font is set.
    TSize TextExtent(const QString& text) override {
        return {static_cast<int>(text.size()) * kCharWidth, kTextHeight};
    }
    void FillRing(TPoint c, int rOuter, int rInner, const std::vector<TPoint>* polygon,
                  TColor colour) override {
        TRecordedOp& op = add(TRecordedOp::Ring, c.X, c.Y, rOuter, rInner);
        op.colour = colour;
        // Copied, so the record stays valid after the caller's polygon is gone.
        if (polygon) op.polygon = *polygon;
    }
    void Draw(int x, int y, const QImage& image, bool, const TRect* clip) override {
        add(TRecordedOp::Draw, x, y, image.width(), image.height()).clipped = clip != nullptr;
    }
    void StretchDraw(const TRect& r, const QImage&, bool) override {
        add(TRecordedOp::Stretch, r.Left, r.Top, r.Width(), r.Height());
    }

    void SaveClip() override { add(TRecordedOp::ClipSave, 0, 0, 0, 0); }
    void IntersectClip(const TRect& r) override {
        add(TRecordedOp::ClipIntersect, r.Left, r.Top, r.Right, r.Bottom);
    }
    void RestoreClip() override { add(TRecordedOp::ClipRestore, 0, 0, 0, 0); }

    std::vector<TRecordedOp> Of(TRecordedOp::Kind k) const {
        std::vector<TRecordedOp> out;
        for (const auto& op : ops)
            if (op.kind == k) out.push_back(op);
        return out;
    }

private:
    // The reference points into ops and may dangle after the next add, so callers fill in their
    // extra fields at once.
    TRecordedOp& add(TRecordedOp::Kind k, int a, int b, int c, int d) {
        TRecordedOp op;
        op.kind = k;
        op.a = a, op.b = b, op.c = c, op.d = d;
        op.pen = Pen, op.brush = Brush, op.font = Font;
        ops.push_back(op);
        return ops.back();
    }
};
