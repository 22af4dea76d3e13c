#include "Canvas.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygon>

#include "FontMap.h"

QColor ToQColor(TColor c) {
    if (IsSystemColor(c)) {
        const QPalette pal = QGuiApplication::palette();
        switch (static_cast<uint32_t>(c)) {
        case 0x8000000Fu: return pal.color(QPalette::Button);
        case 0x80000005u: return pal.color(QPalette::Base);
        case 0x80000008u: return pal.color(QPalette::Text);
        case 0x80000011u: return pal.color(QPalette::Disabled, QPalette::Text);
        default: return pal.color(QPalette::WindowText);
        }
    }
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

namespace Canvas {

int ClampPenWidth(int64_t w) { return static_cast<int>(std::clamp<int64_t>(w, 1, kMaxPenWidth)); }

int ClampFontPt(int64_t pt) {
    return static_cast<int>(std::clamp<int64_t>(pt, kMinFontPt, kMaxFontPt));
}

QImage WhiteTransparent(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = 0;
    }
    return out;
}

}  // namespace Canvas

TQtCanvas::TQtCanvas(QPainter& painter, int pixelsPerInch) : p_(painter), ppi_(pixelsPerInch) {
    // Grids and tables keep crisp one-pixel lines; the wheel asks for smoothing.
    p_.setRenderHint(QPainter::Antialiasing, false);
}

bool TQtCanvas::SetAntialiasing(bool on) {
    const bool antes = p_.testRenderHint(QPainter::Antialiasing);
    p_.setRenderHint(QPainter::Antialiasing, on);
    p_.setRenderHint(QPainter::TextAntialiasing, on);
    return antes;
}

void TQtCanvas::applyPen() {
    if (Pen.Style == TPenStyle::Clear) {
        p_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(Pen.Color));
    pen.setWidth(Canvas::ClampPenWidth(Pen.Width));
    if (thinPenCosmetic_ && pen.width() == 1) pen.setCosmetic(true);
    pen.setStyle(Pen.Style == TPenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    p_.setPen(pen);
}

void TQtCanvas::applyBrush() {
    if (Brush.Style == TBrushStyle::Clear)
        p_.setBrush(Qt::NoBrush);
    else
        p_.setBrush(ToQColor(Brush.Color));
}

void TQtCanvas::applyFont() {
    QFont f = FontMap::MapFont(Font.Name, Canvas::ClampFontPt(Font.Size), ppi_);
    f.setBold(Font.Bold);
    p_.setFont(f);
}

void TQtCanvas::Line(int x1, int y1, int x2, int y2) {
    applyPen();
    p_.drawLine(x1, y1, x2, y2);
}

void TQtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    applyPen();
    applyBrush();
    // Corners exclusive at right and bottom: a circle of radius r about c has
    // corners (c - r, c + r + 1) and its outline through c +- r.
    p_.drawEllipse(
        QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized().adjusted(0, 0, -1, -1));
}

void TQtCanvas::FillRect(const TRect& r) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    p_.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(Brush.Color));
}

void TQtCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    applyPen();
    applyBrush();
    p_.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized().adjusted(0, 0, -1, -1));
}

void TQtCanvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    applyFont();
    const QFontMetrics fm(p_.font());
    if (Brush.Style == TBrushStyle::Solid)
        p_.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToQColor(Brush.Color));
    p_.setPen(ToQColor(Font.Color));
    p_.drawText(x, y + fm.ascent(), text);
}

TSize TQtCanvas::TextExtent(const QString& text) {
    applyFont();
    const QFontMetrics fm(p_.font());
    return {fm.horizontalAdvance(text), fm.height()};
}

void TQtCanvas::FillRing(TPoint c, int rOuter, int rInner, const std::vector<TPoint>* polygon,
                         TColor colour) {
    // The two circles under the odd-even rule are the ring, and the polygon
    // limits it as a clip: path boolean operations cost many times more, and
    // the wheel fills twelve sectors on every paint.
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    for (int r : {rOuter, rInner})
        ring.addEllipse(QRectF(c.X - r, c.Y - r, 2.0 * r + 1, 2.0 * r + 1));
    p_.save();
    if (polygon) {
        QPolygon poly;
        for (const TPoint& pt : *polygon) poly << QPoint(pt.X, pt.Y);
        QPainterPath clip;
        clip.setFillRule(Qt::WindingFill);
        clip.addPolygon(poly);
        clip.closeSubpath();
        p_.setClipPath(clip, Qt::IntersectClip);
    }
    p_.fillPath(ring, ToQColor(colour));
    p_.restore();
}

void TQtCanvas::Draw(int x, int y, const QImage& image, bool transparentWhite, const TRect* clip) {
    if (image.isNull()) return;
    p_.save();
    if (clip) p_.setClipRect(QRect(clip->Left, clip->Top, clip->Width(), clip->Height()));
    p_.drawImage(x, y, transparentWhite ? Canvas::WhiteTransparent(image) : image);
    p_.restore();
}

void TQtCanvas::StretchDraw(const TRect& dest, const QImage& image, bool transparentWhite) {
    if (image.isNull() || dest.Width() <= 0 || dest.Height() <= 0) return;
    p_.save();
    p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p_.drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()),
                 transparentWhite ? Canvas::WhiteTransparent(image) : image);
    p_.restore();
}

void TQtCanvas::SaveClip() {
    p_.save();
    ++savedClips_;
}

void TQtCanvas::IntersectClip(const TRect& r) {
    const QRect q(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    p_.setClipRect(q, p_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TQtCanvas::RestoreClip() {
    // An unmatched restore must not pop a save made by the painter's owner.
    if (savedClips_ == 0) return;
    --savedClips_;
    p_.restore();
}
