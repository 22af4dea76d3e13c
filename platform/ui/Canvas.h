#pragma once
// A small drawing surface with the device conventions the drawing code was
// written for: integer pixel coordinates, ellipse and rectangle corners with
// the right and bottom edges exclusive, text placed by its top-left corner,
// colours with red in the lowest byte. TQtCanvas paints through a QPainter;
// tests use a recording canvas to assert exact coordinates.
#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "RtlTypes.h"

constexpr int ColorRed(TColor c) { return c & 0xFF; }
constexpr int ColorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int ColorBlue(TColor c) { return (c >> 16) & 0xFF; }

constexpr TColor clBlack = ColorRGB(0, 0, 0);
constexpr TColor clWhite = ColorRGB(255, 255, 255);
constexpr TColor clNavy = ColorRGB(0, 0, 128);
constexpr TColor clMaroon = ColorRGB(128, 0, 0);

// System colours: reserved values (high bit set) resolved from the
// application palette when painting, so the tables follow the desktop theme
// and a recording canvas still sees which one was asked for.
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
constexpr TColor clGrayText = static_cast<TColor>(0x80000011u);
constexpr bool IsSystemColor(TColor c) { return (static_cast<uint32_t>(c) & 0x80000000u) != 0; }

QColor ToQColor(TColor c);

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
};

enum class TPenStyle { Solid, Dot, Clear };
enum class TBrushStyle { Solid, Clear };
enum class TFontCharset { Default, Symbol };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::Solid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::Solid;
};

struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 9;  // points
    TColor Color = clBlack;
    bool Bold = false;
    TFontCharset Charset = TFontCharset::Default;
};

class TCanvas {
public:
    TPen Pen;
    TBrush Brush;
    TFont Font;

    virtual ~TCanvas() = default;

    virtual int PixelsPerInch() const { return 96; }
    // Line from (x1, y1) towards (x2, y2) with the pen; the end pixel is left out.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Ellipse inside the corners, outlined with the pen and filled with the brush.
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    // Fills the rectangle with the brush colour; no outline.
    virtual void FillRect(const TRect& r) = 0;
    // Outlined rectangle with the pen, filled with the brush.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    // Text with its cell's top-left at (x, y), in the font; an opaque background
    // only with a solid brush.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual TSize TextExtent(const QString& text) = 0;
    // Fills, in one colour, the ring between the circles of radii rOuter and
    // rInner about the centre (corners as `Ellipse`), restricted to the inside
    // of the polygon when one is given (winding rule).
    virtual void FillRing(TPoint centre, int rOuter, int rInner, const std::vector<TPoint>* polygon,
                          TColor colour) = 0;
    // Draws the image at its own size with its top-left at (x, y); white pixels
    // are left out when transparentWhite. With a clip rectangle the output is
    // limited to it.
    virtual void Draw(int x, int y, const QImage& image, bool transparentWhite,
                      const TRect* clip = nullptr) = 0;
    // Draws the image scaled into the rectangle (smooth scaling).
    virtual void StretchDraw(const TRect& dest, const QImage& image, bool transparentWhite) = 0;
    // Clipping: SaveClip pushes the current clip, IntersectClip narrows it to
    // the rectangle, RestoreClip pops back to the last saved one.
    virtual void SaveClip() = 0;
    virtual void IntersectClip(const TRect& r) = 0;
    virtual void RestoreClip() = 0;
    // Smooth (antialiased) lines, circles and text; a canvas without it
    // ignores the request. Returns the previous setting.
    virtual bool SetAntialiasing(bool /*on*/) { return false; }
};

class QPainter;

// Paints through a QPainter onto any paint device (QImage, widget, printer).
class TQtCanvas : public TCanvas {
public:
    explicit TQtCanvas(QPainter& painter, int pixelsPerInch = 96);
    int PixelsPerInch() const override { return ppi_; }
    // A pen of width 1 drawn one device pixel wide at any scale (recorded
    // report pages are replayed far smaller than they were drawn).
    void SetThinPenCosmetic(bool on) { thinPenCosmetic_ = on; }
    void Line(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& r) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const QString& text) override;
    TSize TextExtent(const QString& text) override;
    void FillRing(TPoint centre, int rOuter, int rInner, const std::vector<TPoint>* polygon,
                  TColor colour) override;
    void Draw(int x, int y, const QImage& image, bool transparentWhite,
              const TRect* clip = nullptr) override;
    void StretchDraw(const TRect& dest, const QImage& image, bool transparentWhite) override;
    void SaveClip() override;
    void IntersectClip(const TRect& r) override;
    void RestoreClip() override;
    bool SetAntialiasing(bool on) override;

private:
    void applyPen();
    void applyBrush();
    void applyFont();
    QPainter& p_;
    int ppi_;
    int savedClips_ = 0;
    bool thinPenCosmetic_ = false;
};

namespace Canvas {
// Pen widths and font sizes that a damaged settings file could make absurd are
// limited here before they reach the painter.
constexpr int kMaxPenWidth = 64;
constexpr int kMinFontPt = 1;
constexpr int kMaxFontPt = 200;
int ClampPenWidth(int64_t w);
int ClampFontPt(int64_t pt);
// A copy of the image as ARGB with every pure-white pixel transparent.
QImage WhiteTransparent(const QImage& image);
}  // namespace Canvas
