/*
 * Measures and draws numbered glyphs on a canvas, either as characters of a font or as tinted
 * pictures from an image list. The font name is first reduced to a kind, and the kind picks the
 * character table; CanDrawGlyph then decides between text and picture. DrawGlyphInRect and
 * DrawGlyphAt make that choice for callers, with the Rx mark split off before it. No state is kept
 * between calls: the work is done by changing the caller's canvas font, which is put back before
 * returning.
 */
#include "WheelGlyphs.h"

#include <algorithm>

#include "GlyphFontLoad.h"
#include "TextUtil.h"
#include "Win1252.h"

namespace WheelGlyphs {

namespace {

// Characters of the two symbol fonts by glyph number 0..36 (0: none).
constexpr unsigned char kHamburg[37] = {
    'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', 'z', 'x', 'c',      // signs
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 139, '<',      // bodies
    'q', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};  // vectors
// The gaps are not those of the table above: glyph 28 is 'r' here and 0 there, so whether a glyph
// exists depends on the kind as well as the number.
constexpr unsigned char kStarFont[37] = {
    'x', 'c', 'v', 'b', 'n', 'm', 'X', 'C', 'V', 'B', 'N', 'M', 's', 'd', 'f', 'g', 'h', 'j', 'S',
    'F', 'G', 'J', 'k', 'L', 'q', 0,   0,   0,   'r', 0,   't', 0,   'u', 0,   0,   0,   'p'};
constexpr char16_t kUnicode[24] = {0x2648, 0x2649, 0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F,
                                   0x2650, 0x2651, 0x2652, 0x2653, 0x2609, 0x263D, 0x263F, 0x2640,
                                   0x2642, 0x2643, 0x2644, 0x2645, 0x2646, 0x2BD3, 0x260A, 0x2295};

// Text of a glyph for font kinds 0..2; empty when the font has none. The
// symbol fonts' characters are 8-bit codes of the Windows code page (the
// node's 139 is U+2039).
QString GlyphText(int kind, int n) {
    if (kind == kFuenteHamburg || kind == kFuenteStarFont) {
        const int c = GlyphChar(kind, n);
        return c ? QString(QChar(static_cast<char16_t>(
                       Win1252::ByteToCodePoint(static_cast<unsigned char>(c)))))
                 : QString();
    }
    if (kind == kFuenteUnicode) return UnicodeGlyph(n);
    return QString();
}

int CanvasPpi(TCanvas* canvas) {
    const int ppi = canvas->PixelsPerInch();
    // The result is used as a divisor, so a canvas that reports no resolution counts as 96.
    return ppi < 1 ? 96 : ppi;
}

// Puts the whole font back when the scope ends, on early returns too. It must be declared before
// the first change to the font, since it saves what it finds then.
struct FontSaver {
    TCanvas* c;
    TFont saved;
    explicit FontSaver(TCanvas* canvas) : c(canvas), saved(canvas->Font) {}
    ~FontSaver() { c->Font = saved; }
};

}  // namespace

std::string NormalizeGlyphFontName(const std::string& name) {
    std::string s = TextUtil::Trim(name);
    return s.empty() ? std::string("StarFont Sans") : s;
}

// Exact names are tried first, ignoring case, then the older symbol fonts, and any other name
// counts as a Unicode font. A blank name has already become StarFont Sans by then.
int GlyphFontKind(const std::string& name) {
    const std::string n = NormalizeGlyphFontName(name);
    if (TextUtil::SameText(n, "HamburgSymbols")) return kFuenteHamburg;
    if (TextUtil::SameText(n, "StarFont Sans")) return kFuenteStarFont;
    const std::string up = TextUtil::UpperCase(n);
    for (const char* legacy : {"WINGDING", "ASTROMTX", "ASTROM", "WINSTAR"})
        if (up.find(legacy) != std::string::npos) return kFuenteSimboloAntigua;
    // Compared whole, unlike the names above: "Wingdings 2" matches by its part, but "Segoe UI
    // Symbol" stays a Unicode font.
    if (up == "SYMBOL") return kFuenteSimboloAntigua;
    return kFuenteUnicode;
}

bool IsGlyphIndex(int n) { return n >= 0 && n <= 36; }

// Returns 0 both for a number outside the tables and for a glyph the font lacks, so callers need a
// single test.
int GlyphChar(int kind, int n) {
    if (!IsGlyphIndex(n)) return 0;
    if (kind == kFuenteHamburg) return kHamburg[n];
    if (kind == kFuenteStarFont) return kStarFont[n];
    return 0;
}

QString UnicodeGlyph(int n) {
    // This table ends at 23, so the wider range of IsGlyphIndex would read past it.
    if (n < 0 || n > 23) return QString();
    return QString(QChar(kUnicode[n]));
}

bool CanDrawGlyph(int n, bool useFont, const std::string& fontName) {
    if (!useFont || !IsGlyphIndex(n)) return false;
    switch (GlyphFontKind(fontName)) {
    case kFuenteHamburg:
        return GlyphFontLoad::HamburgSymbolsAvailable() && GlyphChar(kFuenteHamburg, n) != 0;
    case kFuenteStarFont:
        return GlyphFontLoad::StarFontAvailable() && GlyphChar(kFuenteStarFont, n) != 0;
    case kFuenteUnicode: return n < GlifoDeVector(0);  // signs and bodies only
    // The older symbol fonts have no character table here, so their glyphs are drawn from the
    // image list.
    default: return false;
    }
}

// Point size that fills the rectangle's height less 2 pixels, kept within 8 to 36. At 96 pixels
// per inch a height of 24 gives 22 * 72 / 96 = 16. The size argument counts only without a canvas
// or when the rectangle is under 8 high; 0 or less then means 12.
int GlyphSizeForRect(TCanvas* canvas, const TRect& rect, int size) {
    const int base = size > 0 ? size : 12;
    if (!canvas || rect.Height() < 8) return base;
    return std::clamp((rect.Height() - 2) * 72 / CanvasPpi(canvas), 8, 36);
}

// Returns one number that serves as both width and height of a square holding the glyph. It starts
// from the picture's width, at least 17, and grows if the character turns out larger.
int MeasureGlyph(TCanvas* canvas, const TImageList* imageList, int n, bool useFont,
                 const std::string& fontName, int size) {
    if (n == kRxGlyph) {
        // Measured as DrawRxMark draws it: bold, 2 pixels in from the left.
        if (!canvas) return 18;
        const bool negrita = canvas->Font.Bold;
        canvas->Font.Bold = true;
        const int w = canvas->TextExtent(QStringLiteral("Rx")).cx + 4;
        canvas->Font.Bold = negrita;
        return std::max(18, w);
    }
    int r = 17;
    if (imageList && imageList->Width() > r) r = imageList->Width();
    // The pictures are screen pixels; a page canvas of finer units measures
    // them at the same physical size.
    if (canvas) r = r * CanvasPpi(canvas) / 96;
    if (!CanDrawGlyph(n, useFont, fontName)) return std::max(r, 20);
    const int kind = GlyphFontKind(fontName);
    const QString text = GlyphText(kind, n);
    if (!canvas || text.isEmpty()) return r;
    FontSaver keep(canvas);
    canvas->Font.Name = NormalizeGlyphFontName(fontName);
    canvas->Font.Bold = false;
    // Sized by the same rule as DrawGlyphInRect, for a square of side r, so that measuring and
    // drawing agree.
    canvas->Font.Size = GlyphSizeForRect(canvas, TRect{0, 0, r, r}, size);
    canvas->Font.Charset =
        kind == kFuenteSimboloAntigua ? TFontCharset::Symbol : TFontCharset::Default;
    const TSize ext = canvas->TextExtent(text);
    return std::max({r, ext.cx, ext.cy, 14});
}

// Half the height of glyph 12, which stands for the whole font: 'Q', 's' and U+2609 below are
// entry 12 of the three tables. Never under 6, and 8 without a canvas.
int GlyphHalfHeight(TCanvas* canvas, const std::string& fontName, int size) {
    if (!canvas) return 8;
    const int kind = GlyphFontKind(fontName);
    FontSaver keep(canvas);
    canvas->Font.Name = NormalizeGlyphFontName(fontName);
    canvas->Font.Bold = false;
    canvas->Font.Size = std::clamp(size, 6, 36);
    QString text;
    switch (kind) {
    case kFuenteHamburg:
        text = QStringLiteral("Q");
        canvas->Font.Charset = TFontCharset::Default;
        break;
    case kFuenteStarFont:
        text = QStringLiteral("s");
        canvas->Font.Charset = TFontCharset::Default;
        break;
    case kFuenteSimboloAntigua:
        text = QStringLiteral("Q");
        canvas->Font.Charset = TFontCharset::Symbol;
        break;
    default: text = QString(QChar(char16_t(0x2609))); break;
    }
    return std::max(6, canvas->TextExtent(text).cy / 2);
}

namespace {

// The canvas font DrawGlyphText writes a glyph of the font kind with.
void SetGlyphTextFont(TCanvas* canvas, int kind, const std::string& fontName, int size) {
    // Shared by GlyphTextExtent and DrawGlyphText so that the extent reported is that of the text
    // drawn; a change made in only one of them would break this.
    canvas->Font.Name = NormalizeGlyphFontName(fontName).substr(0, 31);
    canvas->Font.Size = std::clamp(size, 6, 36);
    canvas->Font.Bold = false;
    canvas->Font.Charset =
        kind == kFuenteSimboloAntigua ? TFontCharset::Symbol : TFontCharset::Default;
}

}  // namespace

// An empty size means that there is no canvas or that the font has no such glyph.
TSize GlyphTextExtent(TCanvas* canvas, int n, const std::string& fontName, int size) {
    if (!canvas) return {};
    const int kind = GlyphFontKind(fontName);
    const QString text = GlyphText(kind, n);
    if (text.isEmpty()) return {};
    FontSaver keep(canvas);
    SetGlyphTextFont(canvas, kind, fontName, size);
    return canvas->TextExtent(text);
}

// The point x, y is the centre of the text, not its corner. A glyph the font lacks draws nothing,
// so callers wanting the picture instead must ask CanDrawGlyph first.
void DrawGlyphText(TCanvas* canvas, int x, int y, int n, TColor colour, const std::string& fontName,
                   int size) {
    if (!canvas) return;
    const int kind = GlyphFontKind(fontName);
    const QString text = GlyphText(kind, n);
    if (text.isEmpty()) return;
    FontSaver keep(canvas);
    const TBrush brush = canvas->Brush;
    SetGlyphTextFont(canvas, kind, fontName, size);
    canvas->Font.Color = colour;
    canvas->Brush.Style = TBrushStyle::Clear;
    // Measured only after the font is set, because the offset depends on it: an extent of 15 by 20
    // centred on 100, 50 is written at 93, 40.
    const TSize ext = canvas->TextExtent(text);
    canvas->TextOut(x - ext.cx / 2, y - ext.cy / 2, text);
    canvas->Brush = brush;
}

// Uses the name and size of the canvas's current font and changes just weight and colour, so the
// caller's font decides how large the mark is.
void DrawRxMark(TCanvas* canvas, const TRect& rect, TColor colour, bool centred) {
    if (!canvas) return;
    const TColor oldColour = canvas->Font.Color;
    const bool oldBold = canvas->Font.Bold;
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Font.Color = colour;
    canvas->Font.Bold = true;
    const QString rx = QStringLiteral("Rx");
    const TSize ext = canvas->TextExtent(rx);
    const int y = rect.Top + (rect.Height() - ext.cy) / 2;
    const int x = centred ? rect.Left + (rect.Width() - ext.cx) / 2 : rect.Left + 2;
    canvas->TextOut(x, y, rx);
    canvas->Font.Color = oldColour;
    canvas->Font.Bold = oldBold;
}

// The Rx mark is tested first so that its number never reaches the font tables or the image list.
// The size passed on is worked out from the rectangle's height.
void DrawGlyphInRect(TCanvas* canvas, const TRect& rect, const TImageList* imageList, int n,
                     TColor colour, bool useFont, const std::string& fontName, int size) {
    if (n == kRxGlyph) {
        DrawRxMark(canvas, rect, colour, false);
    } else if (useFont && CanDrawGlyph(n, useFont, fontName)) {
        DrawGlyphText(canvas, (rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2, n, colour,
                      fontName, GlyphSizeForRect(canvas, rect, size));
    } else {
        DrawGlyphFromImageList(canvas, rect, imageList, n, colour);
    }
}

void DrawGlyphAt(TCanvas* canvas, int x, int y, const TImageList* imageList, int n, TColor colour,
                 bool useFont, const std::string& fontName, int size) {
    if (n == kRxGlyph) {
        DrawRxMark(canvas, TRect{x - 12, y - 8, x + 12, y + 8}, colour, true);
    } else if (useFont && CanDrawGlyph(n, useFont, fontName)) {
        // There is no rectangle to fit here, so the requested size is used plus one point: 0 gives
        // 13.
        DrawGlyphText(canvas, x, y, n, colour, fontName, (size > 0 ? size : 12) + 1);
    } else if (imageList && imageList->Has(n)) {
        const int w = imageList->Width(), h = imageList->Height();
        // The rectangle is twice the picture's size, so at 96 pixels per inch the picture is
        // centred on the point without scaling: a width of 16 starts at x - 8.
        DrawGlyphFromImageList(canvas, TRect{x - w, y - h, x + w, y + h}, imageList, n, colour);
    }
}

// Recolours by darkness: white stays white, black becomes the full colour and greys mix the two.
// The conversion drops any alpha channel and gives the three bytes per pixel that the loop steps
// by. The caller's picture is not altered.
QImage TintGlyph(const QImage& picture, TColor colour) {
    QImage img = picture.convertToFormat(QImage::Format_RGB888);
    const int cr = ColorRed(colour), cg = ColorGreen(colour), cb = ColorBlue(colour);
    for (int y = 0; y < img.height(); ++y) {
        uchar* px = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x, px += 3) {
            // The darkest channel sets the mix, so the picture's own hue is lost. A grey of 155
            // tinted pure red gives m = 155 and d = 100, hence 255, 155, 155.
            const int m = std::min({int(px[0]), int(px[1]), int(px[2])});
            const int d = 255 - m;
            if (d <= 0) continue;
            px[0] = static_cast<uchar>((m * 255 + cr * d) / 255);
            px[1] = static_cast<uchar>((m * 255 + cg * d) / 255);
            px[2] = static_cast<uchar>((m * 255 + cb * d) / 255);
        }
    }
    return img;
}

// Centres the tinted picture at its physical size when it fits and otherwise shrinks it, keeping
// its proportions. Rectangles under 4 units on a side are left blank.
void DrawGlyphFromImageList(TCanvas* canvas, const TRect& rect, const TImageList* imageList, int n,
                            TColor colour) {
    if (!canvas || !imageList || !imageList->Has(n)) return;
    const int rw = rect.Width(), rh = rect.Height();
    if (rw < 4 || rh < 4) return;
    const QImage tinted = TintGlyph(imageList->Image(n), colour);
    const int ppi = CanvasPpi(canvas);
    const int w = tinted.width() * ppi / 96, h = tinted.height() * ppi / 96;
    if (w <= 0 || h <= 0) return;
    if (ppi != 96 && w <= rw && h <= rh) {
        // Finer units than the screen: the picture at its physical size.
        const int left = rect.Left + (rw - w) / 2, top = rect.Top + (rh - h) / 2;
        canvas->StretchDraw(TRect{left, top, left + w, top + h}, tinted, true);
    } else if (w <= rw && h <= rh) {
        canvas->Draw(rect.Left + (rw - w) / 2, rect.Top + (rh - h) / 2, tinted, true);
    } else if (w <= rw + 1 && h <= rh + 1) {
        // One pixel too large is still drawn unscaled. The offset -1 / 2 rounds to 0, so the
        // picture starts at the rectangle's edge.
        canvas->Draw(rect.Left + (rw - w) / 2, rect.Top + (rh - h) / 2, tinted, true, &rect);
    } else {
        // Fits the width first, then the height if that is still too tall. A 40 by 20 picture in a
        // 20 by 20 rectangle becomes 20 by 10, set 5 down from the top.
        int dw = rw, dh = h * rw / w;
        if (dh > rh) {
            dh = rh;
            dw = w * rh / h;
        }
        // A very long, thin picture can round to 0 on its short side; this keeps at least one unit
        // of it.
        dw = std::max(dw, 1);
        dh = std::max(dh, 1);
        const int left = rect.Left + (rw - dw) / 2, top = rect.Top + (rh - dh) / 2;
        canvas->StretchDraw(TRect{left, top, left + dw, top + dh}, tinted, true);
    }
}

}  // namespace WheelGlyphs
