#pragma once
// Astrological glyphs by number: 0..11 signs, 12..23 bodies 1..12, 24..36
// vectors 0..12, 38..41 dignities, 42 the retrograde mark "Rx". A glyph is
// written with a symbol font or a Unicode font when that font has it, or else
// drawn from the glyph image list tinted to the wanted colour.
#include <string>

#include <QImage>
#include <QString>

#include "Canvas.h"
#include "ImageList.h"

namespace WheelGlyphs {

// Glyph numbers of a sign 0..11, a body 1..12, a vector 0..12 (dignities:
// ComunData::ImagenDignidad).
constexpr int GlifoDeSigno(int signo) { return signo; }
constexpr int GlifoDeCuerpo(int cuerpo) { return 11 + cuerpo; }
constexpr int GlifoDeVector(int vector) { return 24 + vector; }
constexpr int kRxGlyph = 42;

// Font kinds of GlyphFontKind.
constexpr int kFuenteHamburg = 0;         // "HamburgSymbols"
constexpr int kFuenteStarFont = 1;        // "StarFont Sans"
constexpr int kFuenteUnicode = 2;         // any other font: Unicode characters
constexpr int kFuenteSimboloAntigua = 3;  // a legacy symbol font

std::string NormalizeGlyphFontName(const std::string& name);
int GlyphFontKind(const std::string& name);
bool IsGlyphIndex(int n);
// Character code (0..255) of the glyph in font kind 0 or 1; 0 when none.
int GlyphChar(int kind, int n);
QString UnicodeGlyph(int n);
bool CanDrawGlyph(int n, bool useFont, const std::string& fontName);

int GlyphSizeForRect(TCanvas* canvas, const TRect& rect, int size);
int MeasureGlyph(TCanvas* canvas, const TImageList* imageList, int n, bool useFont,
                 const std::string& fontName, int size);
int GlyphHalfHeight(TCanvas* canvas, const std::string& fontName, int size);

void DrawGlyphInRect(TCanvas* canvas, const TRect& rect, const TImageList* imageList, int n,
                     TColor colour, bool useFont, const std::string& fontName, int size);
void DrawGlyphAt(TCanvas* canvas, int x, int y, const TImageList* imageList, int n, TColor colour,
                 bool useFont, const std::string& fontName, int size);
void DrawGlyphFromImageList(TCanvas* canvas, const TRect& rect, const TImageList* imageList, int n,
                            TColor colour);
void DrawGlyphText(TCanvas* canvas, int x, int y, int n, TColor colour, const std::string& fontName,
                   int size);
// The size of what DrawGlyphText writes for the glyph; 0 × 0 when nothing.
TSize GlyphTextExtent(TCanvas* canvas, int n, const std::string& fontName, int size);
void DrawRxMark(TCanvas* canvas, const TRect& rect, TColor colour, bool centred);

// The picture re-coloured: black ink becomes the colour, white stays white,
// greys blend (24-bit result).
QImage TintGlyph(const QImage& picture, TColor colour);

}  // namespace WheelGlyphs
