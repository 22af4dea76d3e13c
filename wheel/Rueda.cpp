/*
 * Draws an astrological wheel on a canvas: rings, sign band, house cusps, aspect chords and a
 * stack of glyph and labels for each visible body, with an optional second chart outside.
 * DrawRueda turns the rectangle into radii, finds the rotation that puts cusp 1 at the left, then
 * paints from back to front. Bodies are laid out before the chords are drawn, because a chord ends
 * where its body's stack was moved to. The settings in RuedaCfg and the tinted glyph bitmaps
 * outlive a drawing; the rest travels in a TRuedaCtx built for each one.
 */
#include "Rueda.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "IniFile.h"
#include "NumText.h"
#include "TextUtil.h"
#include "WheelGlyphs.h"

namespace Rueda {

// Used by DrawRueda when its options carry no settings of their own; DrawGlyph and MeasureGlyph
// read it directly.
TRuedaConfig RuedaCfg;

namespace {

const char* const kSeccion = "Rueda";

int64_t Nearest(long double v) { return DateTimeRtl::Round(v); }

// Narrows a 64-bit result to Integer only after bounding it. Negative values are kept, because
// PolarPoint and Circle pass coordinates through here as well as radii.
Integer ClampRadius(int64_t r) {
    return static_cast<Integer>(std::clamp<int64_t>(r, -kMaxRadius, kMaxRadius));
}

// Angular distance folded into 0..180.
Extended Folded(Extended d) {
    // The sign of the difference does not matter: 10 - 350 = -340 becomes 340, then 20.
    d = std::fabs(std::fmod(d, 360.0L));
    return d > 180 ? 360 - d : d;
}

// A whole number, zero-padded to width, and a suffix.
QString IntText(int64_t v, int width = 0, const char* suffix = "") {
    return QString::fromStdString(NumText::FormatInt(v, width)) + QString::fromUtf8(suffix);
}

// The degree, minute and second labels of a body's stack: the quadrant
// position for a KVL chart, else the position within its sign; false when
// the body shows none.
bool TextosDMS(const TPlanetaVis& v, bool kvl, std::array<QString, 3>& t) {
    // A KVL chart shows the values already stored in the body. Otherwise they are replaced by the
    // split of TrueLon, not DrawLon, so a stack moved aside still shows the real position. When
    // this returns false, t is left as it was.
    Integer d = v.Deg, m = v.Min, s = v.Sec;
    if (!kvl) {
        if (!ComunData::EsNumeroValido(v.TrueLon)) return false;
        SplitDMS(v.TrueLon, d, m, s);
    }
    t = {IntText(d, 2, "°"), IntText(m, 2, "'"), IntText(s, 2, "\"")};
    return true;
}

}  // namespace

// ---------------------------------------------------------------- settings

void DefaultRuedaSettings(TRuedaConfig& config) { config = TRuedaConfig{}; }

TColor ElementColorOfSign(Integer sign, const TRuedaConfig& config) {
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder: sign -1 gives 3 (water), sign 5 gives 1 (earth).
    const int e = ((sign % 4) + 4) % 4;
    switch (e) {
    case 0: return config.ElementColorFire;
    case 1: return config.ElementColorEarth;
    case 2: return config.ElementColorAir;
    default: return config.ElementColorWater;
    }
}

// Copies body and element colours into the table shared through ComunData; a change to these
// fields of RuedaCfg does not reach it until this runs. The elements come from the SignColor
// fields, while the ElementColor fields colour only the sectors of the sign ring.
void ApplyRuedaColors() {
    auto& c = ComunData::Colores();
    for (int p = 1; p <= 12; ++p) c.Planetas[p] = RuedaCfg.PlanetColor[p];
    c.Elementos[0] = RuedaCfg.SignColorFire;
    c.Elementos[1] = RuedaCfg.SignColorEarth;
    c.Elementos[2] = RuedaCfg.SignColorAir;
    c.Elementos[3] = RuedaCfg.SignColorWater;
}

namespace {

// Every saved setting, in the order it is written; reading and writing both
// walk this list. Cfg is TRuedaConfig or const TRuedaConfig.
template <class Cfg, class Visit>
void VisitRuedaSettings(Cfg& c, Visit&& v) {
    // The names are the keys of the saved file: after a rename the old value is no longer found
    // and the default is used. The type of each field selects how it is read and written, so
    // changing a type changes the stored form too.
    v("DmsFontName", c.DmsFontName);
    v("DmsFontPt", c.DmsFontPt);
    v("GrosorCuerda", c.GrosorCuerda);
    v("MinGap", c.MinGap);
    v("NumExtMedio", c.NumExtMedio);
    v("ExtOffsetPct", c.ExtOffsetPct);
    v("PosGlifoExt", c.PosGlifoExt);
    v("ConectorLenPct", c.ConectorLenPct);
    v("ConectorGap", c.ConectorGap);
    v("ConectorGroupEpsDeg", c.ConectorGroupEpsDeg);
    v("ConectorGroupEpsDegExt", c.ConectorGroupEpsDegExt);
    v("PosGlifo", c.PosGlifo);
    v("PosDeg", c.PosDeg);
    v("PosMin", c.PosMin);
    v("PosSec", c.PosSec);
    v("PosSig", c.PosSig);
    v("PosRx", c.PosRx);
    v("PosDegExt", c.PosDegExt);
    v("PosMinExt", c.PosMinExt);
    v("PosSecExt", c.PosSecExt);
    v("PosSigExt", c.PosSigExt);
    v("PosRxExt", c.PosRxExt);
    v("PlanetBlockShiftPx", c.PlanetBlockShiftPx);
    v("PlanetBlockShiftExtPx", c.PlanetBlockShiftExtPx);
    v("PosCentro", c.PosCentro);
    v("PosNumCasa", c.PosNumCasa);
    v("PosCasasOut", c.PosCasasOut);
    v("PosSignos", c.PosSignos);
    v("PosOut1", c.PosOut1);
    v("PosOut2", c.PosOut2);
    v("BandaColor", c.BandaColor);
    v("SignRingMode", c.SignRingMode);
    v("ElementColorFire", c.ElementColorFire);
    v("ElementColorEarth", c.ElementColorEarth);
    v("ElementColorAir", c.ElementColorAir);
    v("ElementColorWater", c.ElementColorWater);
    v("UseWindowsGlyphs", c.UseWindowsGlyphs);
    v("GlyphFontName", c.GlyphFontName);
    v("GlyphFontPt", c.GlyphFontPt);
    // Numbered from 1 to 12 as the bodies are; the signs further down are numbered from 0 to 11.
    for (int p = 1; p <= 12; ++p) v("PlanetColor" + NumText::FormatInt(p), c.PlanetColor[p]);
    v("SignColorFire", c.SignColorFire);
    v("SignColorEarth", c.SignColorEarth);
    v("SignColorAir", c.SignColorAir);
    v("SignColorWater", c.SignColorWater);
    for (int s = 0; s < 12; ++s) v("SignColor" + NumText::FormatInt(s), c.SignColor[s]);
    v("DmsColorMode", c.DmsColorMode);
    v("DmsFixedColor", c.DmsFixedColor);
    v("SignColorMode", c.SignColorMode);
    v("ConectorColor", c.ConectorColor);
}

}  // namespace

// Starts from the defaults, so nothing of an earlier load survives, and a null ini leaves just
// those. Values are read first and corrected afterwards, and the colours are published last, once
// they are final.
void LoadRuedaSettings(TIniFile* ini) {
    TRuedaConfig& c = RuedaCfg;
    DefaultRuedaSettings(c);
    if (!ini) return;
    const TIniFile& f = *ini;
    // Each key's default is the value just reset.
    VisitRuedaSettings(c, [&](const std::string& key, auto& v) {
        using T = std::remove_reference_t<decltype(v)>;
        // The tests go from special to general: whatever is not a string, a bool or a double is
        // read as an integer and cast to the field's own type.
        if constexpr (std::is_same_v<T, std::string>)
            v = TextUtil::Trim(f.ReadString(kSeccion, key, v));
        else if constexpr (std::is_same_v<T, bool>)
            v = f.ReadBool(kSeccion, key, v);
        else if constexpr (std::is_same_v<T, double>)
            v = f.ReadFloat(kSeccion, key, v);
        else
            v = static_cast<T>(f.ReadInteger(kSeccion, key, v));
    });
    // A key that is present but blank replaces the default with an empty string, so the name is
    // filled in again here.
    if (c.DmsFontName.empty()) c.DmsFontName = "Arial Narrow";
    // Keeps hand-edited values in a workable range: a length of 0 becomes 1, and a grouping
    // tolerance of 20 degrees becomes 5 for the inner ring or 10 for the outer.
    c.ConectorLenPct = std::clamp<Int32>(c.ConectorLenPct, 1, 100);
    c.ConectorGroupEpsDeg = std::clamp(c.ConectorGroupEpsDeg, 0.01, 5.0);
    c.ConectorGroupEpsDegExt = std::clamp(c.ConectorGroupEpsDegExt, 0.01, 10.0);
    c.GlyphFontName = WheelGlyphs::NormalizeGlyphFontName(c.GlyphFontName);
    // Runs after the normalization, so it compares the name that would be used. Files that still
    // hold one of these font names are moved to HamburgSymbols.
    for (const char* legacy : {"StarFisher", "StarFish", "Star Fisher", "StarfisherUni"})
        if (TextUtil::SameText(c.GlyphFontName, legacy)) c.GlyphFontName = "HamburgSymbols";
    // An unknown mode falls back to black labels here, and on the next line to signs in their
    // body's colour, as DrawPlanetStacks reads these numbers.
    if (c.DmsColorMode > 2) c.DmsColorMode = 1;
    if (c.SignColorMode > 2) c.SignColorMode = 0;
    ApplyRuedaColors();
}

// A null ini counts as success because there is nothing to write. Otherwise the result is that of
// the single write at the end.
bool SaveRuedaSettings(TIniFile* ini) {
    if (!ini) return true;
    // One rewrite of the file: a failed or killed save leaves every old value.
    std::vector<std::pair<std::string, std::string>> valores;
    // The const view makes the visitor receive const references, so saving cannot alter a setting;
    // it is also why the type test strips const as well as the reference.
    VisitRuedaSettings(std::as_const(RuedaCfg), [&](const std::string& key, const auto& v) {
        using T = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
            valores.emplace_back(key, v);
        else if constexpr (std::is_same_v<T, bool>)
            valores.emplace_back(key, v ? "1" : "0");
        else if constexpr (std::is_same_v<T, double>)
            valores.emplace_back(key, NumText::FormatShortest(v, '.'));
        else
            valores.emplace_back(key, NumText::FormatInt(static_cast<int>(v)));
    });
    return ini->WriteValues(kSeccion, valores);
}

// ---------------------------------------------------------------- glyphs

namespace {

// Key "glyph|colour" (colour as its signed integer value); emptied at exit.
std::unordered_map<std::string, QImage>& Cache() {
    // Created on first use, so it is ready even if a static object in another source file asks for
    // a glyph during start-up.
    static std::unordered_map<std::string, QImage> cache;
    return cache;
}

}  // namespace

void DrawGlyph(TCanvas* canvas, const TRect& rect, const TImageList* imageList, int n,
               TColor colour) {
    WheelGlyphs::DrawGlyphInRect(canvas, rect, imageList, n, colour, RuedaCfg.UseWindowsGlyphs,
                                 RuedaCfg.GlyphFontName, RuedaCfg.GlyphFontPt);
}

int MeasureGlyph(TCanvas* canvas, const TImageList* imageList, int n) {
    return WheelGlyphs::MeasureGlyph(canvas, imageList, n, RuedaCfg.UseWindowsGlyphs,
                                     RuedaCfg.GlyphFontName, RuedaCfg.GlyphFontPt);
}

void DrawWheelGlyph(TCanvas* canvas, int x, int y, const TImageList* imageList, int n,
                    TColor colour) {
    DrawWheelGlyph(RuedaCfg, canvas, x, y, imageList, n, colour);
}

void DrawWheelGlyph(const TRuedaConfig& cfg, TCanvas* canvas, int x, int y,
                    const TImageList* imageList, int n, TColor colour) {
    // Draws centred on x, y. The symbol font is used only if it is enabled and can draw this
    // glyph; otherwise the tinted bitmap is used, and nothing appears if the list has no such
    // image. GlyphSize makes the same choice and must change together with this.
    if (!canvas) return;
    if (cfg.UseWindowsGlyphs && WheelGlyphs::CanDrawGlyph(n, true, cfg.GlyphFontName)) {
        WheelGlyphs::DrawGlyphAt(canvas, x, y, imageList, n, colour, cfg.UseWindowsGlyphs,
                                 cfg.GlyphFontName, Canvas::ClampFontPt(cfg.GlyphFontPt));
        return;
    }
    if (const QImage* bmp = GetTintedGlyphBitmap(imageList, n, colour))
        canvas->Draw(x - bmp->width() / 2, y - bmp->height() / 2, *bmp, false);
}

const QImage* GetTintedGlyphBitmap(const TImageList* imageList, int n, TColor colour) {
    // The returned pointer belongs to the cache. Adding entries does not move it, since
    // unordered_map keeps its elements in place, but FreeGlyphBitmapCache makes it invalid.
    if (!imageList || !imageList->Has(n)) return nullptr;
    auto& cache = Cache();
    // The bar keeps pairs apart: glyph 1 with colour 23 and glyph 12 with colour 3 would otherwise
    // share a key. The image list is not part of the key, so the cache must be emptied before
    // pictures from another list are used.
    const std::string key = NumText::FormatInt(n) + "|" + NumText::FormatInt(colour);
    auto it = cache.find(key);
    if (it != cache.end()) return &it->second;
    QImage bmp = Canvas::WhiteTransparent(WheelGlyphs::TintGlyph(imageList->Image(n), colour));
    return &cache.emplace(key, std::move(bmp)).first->second;
}

void FreeGlyphBitmapCache() { Cache().clear(); }

int GlyphBitmapCacheCount() { return static_cast<int>(Cache().size()); }

// ---------------------------------------------------------------- geometry

void CalcRuedaGeom(int64_t Rg, TRuedaGeom& g, const TRuedaConfig& c) {
    // Positions are thousandths of the wheel radius: with Rg 400, a position of 880 gives 352
    // pixels.
    auto R = [&](int64_t p) { return Nearest(static_cast<long double>(Rg * p) / 1000.0L); };
    // The shifts are in pixels, not thousandths, and bounded to 40 either way. One shift is added
    // to all six rows of a stack, which moves it as a block and leaves the rings where they are.
    const int64_t s = std::clamp<int64_t>(c.PlanetBlockShiftPx, -40, 40);
    const int64_t t = std::clamp<int64_t>(c.PlanetBlockShiftExtPx, -40, 40);
    // Extra distance for everything in the outer wheel, as a percentage of the radius: 5 % of 400
    // is 20 pixels.
    const int64_t e = Nearest(static_cast<long double>(Rg * c.ExtOffsetPct) / 100.0L);
    g.RCasasOut = ClampRadius(R(c.PosCasasOut));
    g.RCentro = ClampRadius(R(c.PosCentro));
    g.RNumCasa = ClampRadius(R(c.PosNumCasa));
    // The number sits 25 thousandths inside its ring, 10 pixels at a radius of 400.
    g.RNumCasaTexto = ClampRadius(R(int64_t(c.PosNumCasa) - 25));
    g.RSignos = ClampRadius(R(c.PosSignos));
    g.ROut1 = ClampRadius(R(c.PosOut1));
    g.ROut2 = ClampRadius(R(c.PosOut2));
    g.RGradoCuspide = ClampRadius(R(int64_t(c.PosSignos) - 8));
    g.RMinutoCuspide = ClampRadius(R(c.PosSignos));
    g.RSegundoCuspide = ClampRadius(R(c.PosSignos));
    g.RGlifo = ClampRadius(R(c.PosGlifo) + s);
    g.RDeg = ClampRadius(R(c.PosDeg) + s);
    g.RMin = ClampRadius(R(c.PosMin) + s);
    g.RSec = ClampRadius(R(c.PosSec) + s);
    g.RSig = ClampRadius(R(c.PosSig) + s);
    g.RRx = ClampRadius(R(c.PosRx) + s);
    // These three are fixed fractions of the radius, 288, 352 and 364 at a radius of 400. They
    // follow the outer offset but not the block shift, which belongs to the bodies.
    g.RBaseExt = ClampRadius(Nearest(Rg * 0.72L) + e);
    g.RCuspideExt = ClampRadius(Nearest(Rg * 0.88L) + e);
    g.RNumCasaExt = ClampRadius(Nearest(Rg * 0.91L) + e);
    g.RGlifoExt = ClampRadius(R(c.PosGlifoExt) + e + t);
    g.RDegExt = ClampRadius(R(c.PosDegExt) + e + t);
    g.RMinExt = ClampRadius(R(c.PosMinExt) + e + t);
    g.RSecExt = ClampRadius(R(c.PosSecExt) + e + t);
    g.RSigExt = ClampRadius(R(c.PosSigExt) + e + t);
    g.RRxExt = ClampRadius(R(c.PosRxExt) + e + t);
}

int64_t WheelRadius(int64_t R, bool doubleWheel, const TRuedaConfig& config) {
    // A single wheel is scaled so that its outermost ring ends at 88 % of R whatever PosOut2 says:
    // with R 400 and PosOut2 800 the radius becomes 440, and 800 thousandths of that is 352. A
    // double wheel keeps R. The test for PosOut2 also guards the division.
    if (doubleWheel || config.PosOut2 <= 0) return R;
    return std::min<int64_t>(Nearest(static_cast<long double>(R * 880) / config.PosOut2),
                             kMaxRadius);
}

void GetCasas(const TCartaData& chart, bool ascensional, InfoCasas& cusps) {
    cusps = ascensional ? chart.CasasAR : chart.Casas;
}

Extended GiroDeCuspide(Extended cusp1) {
    // The angle added to each longitude so that cusp 1 lands at 180, the left of the wheel. Cusp
    // 100 gives 80, and 80 + 100 = 180; cusp 200 gives -20, normalized to 340, and 540 is again
    // 180.
    return CalcAstron::Normalizar360(180 - CalcAstron::Normalizar360(cusp1));
}

void PolarPoint(TPoint centre, int64_t r, TPoint& point, Extended angle) {
    const Extended rad = angle * CalcAstron::GradARad;
    const int64_t x = centre.X + Nearest(std::cos(rad) * static_cast<Extended>(r));
    // Subtracted because canvas rows grow downwards while angles grow counter-clockwise: from
    // centre 200,200 with radius 100, angle 90 gives 200,100.
    const int64_t y = centre.Y - Nearest(std::sin(rad) * static_cast<Extended>(r));
    point.X = ClampRadius(x);
    point.Y = ClampRadius(y);
}

void Circle(TCanvas* canvas, TPoint c, int64_t r) {
    if (!canvas) return;
    // The extra pixel at the right and bottom makes the box 2r + 1 wide, with the centre pixel in
    // its middle: centre 100 and radius 10 span 90 to 111.
    canvas->Ellipse(ClampRadius(c.X - r), ClampRadius(c.Y - r), ClampRadius(c.X + r + 1),
                    ClampRadius(c.Y + r + 1));
}

void TextAtPolar(TCanvas* canvas, TPoint centre, int64_t r, const QString& text, Extended angle) {
    if (!canvas || text.isEmpty()) return;
    TPoint p;
    PolarPoint(centre, r, p, angle);
    // Measured with the font the canvas holds now, so the caller must set the font before calling.
    // Half the size is taken off to centre the text on the point.
    const TSize ext = canvas->TextExtent(text);
    canvas->TextOut(p.X - ext.cx / 2, p.Y - ext.cy / 2, text);
}

void SplitDMS(Extended longitude, Integer& deg, Integer& min, Integer& sec) {
    // The tables' rule, so wheel and tables never disagree on a position.
    Integer sign;
    Extended x;
    ComunData::SignoYGrado(CalcAstron::Normalizar360(longitude), sign, x);
    ComunData::DescomponerGradoEnSigno(x, deg, min, sec);
}

// Sets the brush as well as the font, so that labels leave what lies behind them visible. Drawing
// a glyph may change the canvas font, which is why DrawPlanetStacks calls this again before each
// group of labels.
void SetDmsFont(TCanvas* canvas, TColor colour, const TRuedaConfig& config) {
    if (!canvas) return;
    canvas->Font.Name = config.DmsFontName;
    canvas->Font.Size = Canvas::ClampFontPt(config.DmsFontPt);
    canvas->Font.Color = colour;
    canvas->Font.Bold = false;
    canvas->Font.Charset = TFontCharset::Default;
    canvas->Brush.Style = TBrushStyle::Clear;
}

// ---------------------------------------------------------------- drawing

namespace {

bool CuspsUsable(const InfoCasas& cusps) {
    // Index 0 is unused, so twelve houses need 13 entries. Only cusp 1 is tested because the
    // rotation depends on it; the drawing functions test each cusp before they use it.
    return cusps.size() >= 13 && ComunData::EsNumeroValido(cusps[1].Longitud);
}

void SolidPen(TCanvas* c, TColor colour, int width = 1) {
    c->Pen.Style = TPenStyle::Solid;
    c->Pen.Color = colour;
    c->Pen.Width = Canvas::ClampPenWidth(width);
}

// A line along the ray at angle a, from radius r1 to radius r2.
void RadialLine(const TRuedaCtx& ctx, int64_t r1, int64_t r2, Extended a) {
    TPoint p1, p2;
    PolarPoint(ctx.Centro, r1, p1, a);
    PolarPoint(ctx.Centro, r2, p2, a);
    ctx.Canvas->Line(p1.X, p1.Y, p2.X, p2.Y);
}

// The size of a glyph as DrawWheelGlyph draws it.
TSize GlyphSize(const TRuedaConfig& cfg, TCanvas* c, const TImageList* list, int n) {
    // The same test as in DrawWheelGlyph. The font size is taken one point up, as DrawPlanetStacks
    // does for the half height. A glyph that cannot be drawn has size zero.
    if (cfg.UseWindowsGlyphs && WheelGlyphs::CanDrawGlyph(n, true, cfg.GlyphFontName))
        return WheelGlyphs::GlyphTextExtent(c, n, cfg.GlyphFontName,
                                            Canvas::ClampFontPt(cfg.GlyphFontPt) + 1);
    if (list && list->Has(n)) return {list->Image(n).width(), list->Image(n).height()};
    return {};
}

// The labels of a ring's stacks, measured as DrawPlanetStacks draws them
// with cfg; the canvas's font and brush are left as they were.
TEtiquetasAnillo MedirEtiquetas(const TRuedaCtx& ctx, const TRuedaConfig& cfg,
                                const TPlanetaVisArray& vis,
                                const std::array<Int32, kFilasEtiqueta>& radios, bool kvl) {
    TEtiquetasAnillo e;
    e.Giro = ctx.Giro;
    e.Radio = radios;
    TCanvas* c = ctx.Canvas;
    // Measuring needs the label font on the canvas, so the font and brush are saved here and put
    // back at the end.
    const TFont font = c->Font;
    const TBrush brush = c->Brush;
    SetDmsFont(c, clBlack, cfg);
    const auto tamano = [](TSize s) { return TEtiquetasAnillo::TTamano{s.cx, s.cy}; };
    for (int p = 1; p <= 12; ++p) {
        const TPlanetaVis& v = vis[p - 1];
        // A hidden body, or a row it does not show, keeps its default size. The conditions below
        // repeat those of DrawPlanetStacks; if they differ, space is kept for labels that are not
        // drawn, or drawn labels are not counted.
        if (!v.Visible) continue;
        auto& t = e.Tamano[p - 1];
        t[FilaGlifo] = tamano(GlyphSize(cfg, c, ctx.Glifos, WheelGlyphs::GlifoDeCuerpo(p)));
        std::array<QString, 3> dms;
        // Relies on the rows for degrees, minutes and seconds following one another from
        // FilaGrados.
        if (TextosDMS(v, kvl, dms))
            for (int i = 0; i < 3; ++i) t[FilaGrados + i] = tamano(c->TextExtent(dms[i]));
        if (!kvl && ComunData::EsNumeroValido(v.TrueLon))
            t[FilaSigno] = tamano(GlyphSize(cfg, c, ctx.Glifos, v.Sign));
        if (v.Retro && p > 2) t[FilaRx] = tamano(c->TextExtent(QStringLiteral("Rx")));
    }
    c->Font = font;
    c->Brush = brush;
    return e;
}

// Smallest label font a crowded ring falls back to.
constexpr int kMinDmsPt = 6;

// Lays a ring out so that the labels of close bodies stay apart, and returns
// the settings its stacks are drawn with: the configured ones, or the same
// with a smaller label font when the ring cannot hold its labels apart at the
// configured size. When no size lets them fit, the layout and size that
// leave the fewest labels meeting.
TRuedaConfig LayoutRing(const TRuedaCtx& ctx, const InfoPlanetas& bodies, TPlanetaVisArray& vis,
                        bool ascensional, Extended reference, bool outer, bool kvl,
                        const std::array<Int32, kFilasEtiqueta>& radios) {
    const TRuedaConfig& cfg = ctx.Config();
    // This first pass without label sizes fills vis, which MedirEtiquetas needs to know the bodies
    // that show and their texts.
    LayoutPlanets(bodies, vis, ascensional, reference, cfg.MinGap, outer);
    TRuedaConfig ring = cfg;
    const int pt = Canvas::ClampFontPt(cfg.DmsFontPt);
    TPlanetaVisArray best = vis;
    // The loop below runs at least once, and a negative least makes its first result the best so
    // far. From 20 points the sizes tried are 20, 17, 14, 12, 10, 8, 7 and 6; a configured size
    // under 6 is tried alone.
    int least = -1, bestPt = pt;
    // Down by an eighth at a time (a point at a time below 16 points).
    for (int size = pt; size >= std::min(pt, kMinDmsPt); size = std::min(size - 1, size * 7 / 8)) {
        ring.DmsFontPt = size;
        const TEtiquetasAnillo e = MedirEtiquetas(ctx, ring, vis, radios, kvl);
        const int left = LayoutPlanets(bodies, vis, ascensional, reference, cfg.MinGap, outer, &e);
        // Strictly fewer, so on a tie the larger font wins. The layout is kept together with its
        // size, because vis is overwritten on the next turn.
        if (least < 0 || left < least) least = left, best = vis, bestPt = size;
        if (left == 0) break;
    }
    vis = best;
    // If the full size won, the configured number is returned as it was, not its clamped form.
    ring.DmsFontPt = bestPt == pt ? cfg.DmsFontPt : bestPt;
    return ring;
}

}  // namespace

void DrawRings(const TRuedaCtx& ctx) {
    TCanvas* c = ctx.Canvas;
    const TRuedaGeom& g = ctx.Geom;
    // The two discs are filled without an outline, the larger first so that it does not cover the
    // centre. The sign band goes over them, and the outlines come last so that no fill hides them.
    c->Pen.Style = TPenStyle::Clear;
    c->Brush.Style = TBrushStyle::Solid;
    c->Brush.Color = ColorRGB(251, 252, 252);
    Circle(c, ctx.Centro, g.RCasasOut);
    c->Brush.Color = ColorRGB(255, 255, 245);
    Circle(c, ctx.Centro, g.RCentro);
    // Mode 1 colours the band by element; other values give one plain colour.
    if (ctx.Config().SignRingMode == 1)
        DrawElementSectors(ctx);
    else
        DrawBandRing(ctx);
    c->Brush.Style = TBrushStyle::Clear;
    SolidPen(c, clBlack);
    for (Integer r : {g.ROut2, g.ROut1, g.RCasasOut, g.RNumCasa, g.RCentro})
        Circle(c, ctx.Centro, r);
}

void DrawElementSectors(const TRuedaCtx& ctx) {
    const Integer rs = ctx.Geom.RSignos;
    // The band is 26 pixels wide at any wheel size. The inner radius is held at 1 or more for very
    // small wheels.
    const int outer = ClampRadius(int64_t(rs) + 13), inner = std::max<Integer>(1, rs - 13);
    for (int i = 0; i < 12; ++i) {
        std::vector<TPoint> poly;
        poly.reserve(18);
        poly.push_back(ctx.Centro);
        // Each wedge is the centre plus 17 points over 30 degrees, 1.875 degrees apart. They lie 2
        // pixels beyond the band's edge, because the straight sides between them run slightly
        // inside their circle and would otherwise clip the band.
        for (int k = 0; k <= 16; ++k) {
            TPoint p;
            PolarPoint(ctx.Centro, int64_t(rs) + 15, p, ctx.Giro + 30.0L * i + k * 30.0L / 16.0L);
            poly.push_back(p);
        }
        ctx.Canvas->FillRing(ctx.Centro, outer, inner, &poly, ElementColorOfSign(i, ctx.Config()));
    }
}

void DrawBandRing(const TRuedaCtx& ctx) {
    const Integer rs = ctx.Geom.RSignos;
    // The null takes the place of the wedge polygon that DrawElementSectors passes, so the whole
    // band gets a single colour.
    ctx.Canvas->FillRing(ctx.Centro, ClampRadius(int64_t(rs) + 13), std::max<Integer>(1, rs - 13),
                         nullptr, ctx.Config().BandaColor);
}

void DrawCuspSigns(const TRuedaCtx& ctx, const InfoCasas& cusps, bool kvl) {
    // A KVL chart labels its cusps with house weights in DrawCusps, so no zodiac signs are placed
    // on the band.
    if (kvl) return;
    for (int k = 1; k <= 12 && k < static_cast<int>(cusps.size()); ++k) {
        if (!ComunData::EsNumeroValido(cusps[k].Longitud)) continue;
        const Extended lon = CalcAstron::Normalizar360(cusps[k].Longitud);
        const Integer s = ComunData::SignoDeLongitud(static_cast<double>(lon));
        TPoint p;
        PolarPoint(ctx.Centro, ctx.Geom.RSignos, p, CalcAstron::Normalizar360(ctx.Giro + lon));
        const TRuedaConfig& cfg = ctx.Config();
        // Only mode 2 uses a colour per sign; here both other modes give the element's colour. In
        // DrawPlanetStacks mode 0 takes the body's colour instead, which a cusp does not have.
        const TColor colour =
            cfg.SignColorMode == 2 ? cfg.SignColor[s] : ComunData::ColorElemento(s);
        DrawWheelGlyph(cfg, ctx.Canvas, p.X, p.Y, ctx.Glifos, s, colour);
    }
}

void DrawCusps(const TRuedaCtx& ctx, const InfoCasas& cusps, bool kvl) {
    TCanvas* c = ctx.Canvas;
    const TRuedaGeom& g = ctx.Geom;
    // One less than the size because index 0 is unused. An empty list gives -1, and no loop runs.
    const int n = std::min<int>(12, static_cast<int>(cusps.size()) - 1);
    auto valid = [&](int k) { return k <= n && ComunData::EsNumeroValido(cusps[k].Longitud); };
    SolidPen(c, clBlack);
    // Lines, position labels and house numbers are drawn in separate passes, so that no later cusp
    // line crosses a label already drawn.
    for (int k = 1; k <= n; ++k) {
        if (!valid(k)) continue;
        RadialLine(ctx, g.RCasasOut, g.RCentro,
                   CalcAstron::Normalizar360(ctx.Giro + cusps[k].Longitud));
    }
    SetDmsFont(c, clBlack, ctx.Config());
    for (int k = 1; k <= n; ++k) {
        if (!valid(k)) continue;
        const Extended lon = CalcAstron::Normalizar360(cusps[k].Longitud);
        const Extended a = CalcAstron::Normalizar360(ctx.Giro + lon);
        // A KVL chart shows a single number, the angular weight of the house, in place of degrees,
        // minutes and seconds.
        if (kvl) {
            TextAtPolar(c, ctx.Centro, g.RGradoCuspide,
                        IntText(CalcAstrol::PesoAngularDeCasa(k), 0, "°"), a);
            continue;
        }
        Integer d, m, s;
        SplitDMS(lon, d, m, s);
        // Keeps the labels reading from left to right in both halves. At angle 90 the degrees go
        // to 94, the minutes to 86 and the seconds to 82; at 200 they go to 196, 204 and 208.
        const Extended sgn = a >= 180 ? 1 : -1;  // lower half: degrees before the sign glyph
        TextAtPolar(c, ctx.Centro, g.RGradoCuspide, IntText(d, 2, "°"),
                    CalcAstron::Normalizar360(a - 4 * sgn));
        TextAtPolar(c, ctx.Centro, g.RMinutoCuspide, IntText(m, 2, "'"),
                    CalcAstron::Normalizar360(a + 4 * sgn));
        TextAtPolar(c, ctx.Centro, g.RSegundoCuspide, IntText(s, 2, "\""),
                    CalcAstron::Normalizar360(a + 8 * sgn));
    }
    SetDmsFont(c, clBlack, ctx.Config());
    for (int k = 1; k <= n; ++k) {
        if (!valid(k)) continue;
        const Extended lon = CalcAstron::Normalizar360(cusps[k].Longitud);
        // House 12 ends at cusp 1. If the next cusp is missing, the house is taken as 30 degrees
        // wide so that its number can still be placed.
        const int next = k == 12 ? 1 : k + 1;
        const Extended nextLon =
            CalcAstron::Normalizar360(valid(next) ? Extended(cusps[next].Longitud) : lon + 30);
        // Folding handles a house that crosses 0: from 350 to 20 the difference is -330, folded to
        // 30, so the number stands 15 degrees on, at longitude 5.
        const Extended half = Folded(nextLon - lon) / 2;
        TextAtPolar(c, ctx.Centro, g.RNumCasaTexto, IntText(k),
                    CalcAstron::Normalizar360(ctx.Giro + lon + half));
    }
}

void DrawOuterCusps(const TRuedaCtx& ctx, const InfoCasas& cusps) {
    TCanvas* c = ctx.Canvas;
    const TRuedaGeom& g = ctx.Geom;
    const int n = std::min<int>(12, static_cast<int>(cusps.size()) - 1);
    SolidPen(c, clNavy);
    for (int k = 1; k <= n; ++k) {
        if (!ComunData::EsNumeroValido(cusps[k].Longitud)) continue;
        // Uses the rotation of the inner chart, so the outer houses are seen against the inner
        // ones rather than starting at the left.
        RadialLine(ctx, g.RBaseExt, g.RCuspideExt,
                   CalcAstron::Normalizar360(ctx.Giro + cusps[k].Longitud));
    }
    c->Font.Name = "MS Sans Serif";
    c->Font.Size = 9;
    c->Font.Color = clNavy;
    c->Font.Bold = false;
    c->Brush.Style = TBrushStyle::Clear;
    for (int k = 1; k <= n; ++k) {
        if (!ComunData::EsNumeroValido(cusps[k].Longitud)) continue;
        const Extended a = CalcAstron::Normalizar360(ctx.Giro + cusps[k].Longitud);
        // The number stands on the cusp line itself, just past its end, not in the middle of the
        // house as in the inner wheel.
        TextAtPolar(c, ctx.Centro, g.RNumCasaExt, IntText(k), a);
    }
}

void DrawRueda(TCanvas* canvas, const TRect& rect, const TCartaData& inner,
               const TRuedaOpciones& opciones) {
    const bool doubleWheel = opciones.DoubleWheel;
    const bool innerAscensional = opciones.InnerAscensional;
    const bool innerKVL = opciones.InnerKVL;
    if (!canvas || rect.Left >= rect.Right || rect.Bottom <= rect.Top) return;
    // Circles, chords and glyphs drawn smooth on screen, in pictures and on paper.
    struct TSuavizado {
        // The destructor restores the canvas's earlier smoothing on every way out, including the
        // early returns below and an exception.
        TCanvas* c;
        bool antes;
        ~TSuavizado() { c->SetAntialiasing(antes); }
    } suavizado{canvas, canvas->SetAntialiasing(true)};
    const TRuedaConfig& cfg = opciones.Config ? *opciones.Config : RuedaCfg;
    TRuedaCtx ctx;
    ctx.Canvas = canvas;
    ctx.Glifos = opciones.Glyphs;
    ctx.Cfg = &cfg;
    // Added in 64 bits because the sum of two large coordinates could overflow an int.
    ctx.Centro = TPoint{static_cast<int>((int64_t(rect.Left) + rect.Right) / 2),
                        static_cast<int>((int64_t(rect.Top) + rect.Bottom) / 2)};
    // Half the shorter side, so the wheel fits an oblong area: 800 by 600 gives 300.
    const int64_t R = static_cast<int64_t>(std::trunc(
        std::min<int64_t>(int64_t(rect.Right) - rect.Left, int64_t(rect.Bottom) - rect.Top) * 0.5));
    if (R <= 0) return;
    CalcRuedaGeom(WheelRadius(R, doubleWheel, cfg), ctx.Geom, cfg);

    InfoCasas cusps;
    GetCasas(inner, innerAscensional, cusps);
    const bool usable = CuspsUsable(cusps);
    // Without a valid cusp 1 there is nothing to rotate by; the rings are still drawn, and the
    // function stops after them.
    ctx.Giro = usable ? GiroDeCuspide(cusps[1].Longitud) : 0;

    if (opciones.FillWhite) {
        canvas->Brush.Style = TBrushStyle::Solid;
        canvas->Brush.Color = clWhite;
        canvas->FillRect(rect);
    }
    DrawRings(ctx);
    if (!usable) return;
    DrawCuspSigns(ctx, cusps, innerKVL);
    DrawCusps(ctx, cusps, innerKVL);
    // Bodies are numbered 1 to 12 as well, with index 0 unused. With fewer entries the wheel ends
    // with its cusps.
    if (inner.Planetas.size() < 13) return;

    const TRuedaGeom& g = ctx.Geom;
    TPlanetaVisArray vis;
    // The radii must be listed in the order of the label rows: glyph, degrees, minutes, seconds,
    // sign and Rx. The result has to stay alive as long as innerCtx, which holds only a pointer to
    // it.
    const TRuedaConfig innerCfg =
        LayoutRing(ctx, inner.Planetas, vis, innerAscensional, cusps[10].Longitud, false, innerKVL,
                   {g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx});
    // Comes after the layout, since it reads the final DrawLon of the bodies, and before the
    // stacks, so that glyphs and labels lie over the chords.
    DrawAspectChords(ctx, inner, vis, opciones.Orbs, opciones.Filter, opciones.ImagenVector,
                     innerAscensional);
    TRuedaCtx innerCtx = ctx;
    // A reduced label font applies only to this ring's stacks. The original ctx keeps the
    // configured size for the outer ring, which then finds its own.
    innerCtx.Cfg = &innerCfg;
    DrawPlanetStacks(innerCtx, vis, g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx, g.RCasasOut,
                     false, innerKVL);

    // Both the flag and the second chart are needed. The flag alone still affects the size,
    // because WheelRadius has already used it.
    if (!doubleWheel || !opciones.Outer) return;
    const TCartaData& outer = *opciones.Outer;
    InfoCasas outerCusps;
    GetCasas(outer, opciones.OuterAscensional, outerCusps);
    if (!CuspsUsable(outerCusps)) return;
    DrawOuterCusps(ctx, outerCusps);
    if (outer.Planetas.size() < 13) return;
    TPlanetaVisArray visExt;
    // Laid out against its own cusps but drawn with the shared rotation in ctx. Chords are drawn
    // for the inner chart only.
    const TRuedaConfig outerCfg = LayoutRing(
        ctx, outer.Planetas, visExt, opciones.OuterAscensional, outerCusps[10].Longitud, true,
        opciones.OuterKVL, {g.RGlifoExt, g.RDegExt, g.RMinExt, g.RSecExt, g.RSigExt, g.RRxExt});
    TRuedaCtx outerCtx = ctx;
    outerCtx.Cfg = &outerCfg;
    DrawPlanetStacks(outerCtx, visExt, g.RGlifoExt, g.RDegExt, g.RMinExt, g.RSecExt, g.RSigExt,
                     g.RRxExt, g.RCasasOut, true, opciones.OuterKVL);
}

// ---------------------------------------------------------------- layout and stacks

Extended GroupAnchor(const TRuedaCtx& ctx, const TPlanetaVisArray& vis, int p, bool outer) {
    const TPlanetaVis& me = vis[p - 1];
    const TRuedaConfig& cfg = ctx.Config();
    const Extended eps = outer ? cfg.ConectorGroupEpsDegExt : cfg.ConectorGroupEpsDeg;
    // Adds up unit vectors instead of averaging angles, which would fail across 0: bodies at 359
    // and 1 average to 180, but their vectors point to 0.
    Extended sx = 0, sy = 0;
    int count = 0;
    for (const TPlanetaVis& q : vis) {
        // The body itself passes this test, so a count of 1 means it stands alone. The group is
        // centred on each body: at 10, 10.4 and 10.8 with a tolerance of 0.5, the first joins only
        // the second and is anchored at 10.2, while the second joins both and is anchored at 10.4.
        if (!q.Visible || Folded(q.TrueLon - me.TrueLon) > eps) continue;
        const Extended a = CalcAstron::Normalizar360(ctx.Giro + q.TrueLon) * CalcAstron::GradARad;
        sx += std::cos(a);
        sy += std::sin(a);
        ++count;
    }
    if (count < 2) return CalcAstron::Normalizar360(ctx.Giro + me.TrueLon);
    return CalcAstron::Normalizar360(std::atan2(sy, sx) * CalcAstron::RadAGrad);
}

void DrawPlanetStacks(const TRuedaCtx& ctx, const TPlanetaVisArray& vis, int rGlifo, int rDeg,
                      int rMin, int rSec, int rSig, int rRx, int base, bool outer, bool kvl) {
    TCanvas* c = ctx.Canvas;
    const TRuedaConfig& cfg = ctx.Config();
    // Half the height of a glyph, used to end the connector short of it. With neither font nor
    // image list, 10 pixels are assumed.
    int h;
    if (cfg.UseWindowsGlyphs)
        h = WheelGlyphs::GlyphHalfHeight(c, cfg.GlyphFontName,
                                         Canvas::ClampFontPt(int64_t(cfg.GlyphFontPt) + 1));
    else
        h = ctx.Glifos ? ctx.Glifos->Height() / 2 : 10;
    const int64_t w = int64_t(h) + cfg.ConectorGap;

    for (int p = 1; p <= 12; ++p) {
        const TPlanetaVis& v = vis[p - 1];
        if (!v.Visible) continue;
        // A is where the layout put the stack and B is the true position, averaged for a close
        // group. The connector joins the two, so bodies of one group can start from a common
        // point.
        const Extended A = CalcAstron::Normalizar360(ctx.Giro + v.DrawLon);
        const Extended B = GroupAnchor(ctx, vis, p, outer);
        TPoint p1, p2;
        if (!outer) {
            PolarPoint(ctx.Centro, std::max<int64_t>(1, int64_t(base) - cfg.ConectorGap), p1, B);
            // Ends on the side of the glyph that faces the base ring. With base 300, glyph radius
            // 250, half height 10 and gap 2, the line runs from 298 to 262.
            PolarPoint(ctx.Centro, rGlifo < base ? rGlifo + w : rGlifo - w, p2, A);
        } else {
            // The outer ring ignores base: its connectors start at the outer edge of the sign
            // band, which is 13 pixels past RSignos, and end below the glyph.
            PolarPoint(ctx.Centro,
                       std::max<int64_t>(1, int64_t(ctx.Geom.RSignos) + 13 - cfg.ConectorGap), p1,
                       B);
            PolarPoint(ctx.Centro, rGlifo - w, p2, A);
        }
        // A connector that spans 150 pixels or more either way is left out, and its dot with it.
        if (std::abs(int64_t(p1.X) - p2.X) < 150 && std::abs(int64_t(p1.Y) - p2.Y) < 150) {
            SolidPen(c, cfg.ConectorColor);
            c->Line(p2.X, p2.Y, p1.X, p1.Y);
            if (!outer) {
                // A small white dot marks the true position on the inner ring. The brush then
                // returns to clear, so that later shapes and labels are not filled.
                c->Brush.Style = TBrushStyle::Solid;
                c->Brush.Color = clWhite;
                c->Ellipse(p1.X - 1, p1.Y - 1, p1.X + 1, p1.Y + 1);
                c->Brush.Style = TBrushStyle::Clear;
            }
        }
        TPoint g;
        PolarPoint(ctx.Centro, rGlifo, g, A);
        DrawWheelGlyph(cfg, c, g.X, g.Y, ctx.Glifos, WheelGlyphs::GlifoDeCuerpo(p), v.Color);

        // Mode 0 follows the body's colour, mode 2 a fixed colour, and the rest is black.
        const TColor label = cfg.DmsColorMode == 0   ? v.Color
                             : cfg.DmsColorMode == 2 ? cfg.DmsFixedColor
                                                     : clBlack;
        std::array<QString, 3> dms;
        if (TextosDMS(v, kvl, dms)) {
            SetDmsFont(c, label, cfg);
            TextAtPolar(c, ctx.Centro, rDeg, dms[0], A);
            TextAtPolar(c, ctx.Centro, rMin, dms[1], A);
            TextAtPolar(c, ctx.Centro, rSec, dms[2], A);
        }
        // The sign glyph belongs to the zodiac position, so a KVL chart has none, and neither has
        // a body without a valid longitude.
        if (!kvl && ComunData::EsNumeroValido(v.TrueLon)) {
            const TColor sc = cfg.SignColorMode == 1   ? ComunData::ColorElemento(v.Sign)
                              : cfg.SignColorMode == 2 ? cfg.SignColor[std::clamp(v.Sign, 0, 11)]
                                                       : v.Color;
            TPoint sp;
            PolarPoint(ctx.Centro, rSig, sp, A);
            DrawWheelGlyph(cfg, c, sp.X, sp.Y, ctx.Glifos, v.Sign, sc);
        }
        // Bodies 1 and 2 get no mark even when flagged; MedirEtiquetas leaves out the same two.
        if (v.Retro && p > 2) {
            SetDmsFont(c, clMaroon, cfg);
            TextAtPolar(c, ctx.Centro, rRx, QStringLiteral("Rx"), A);
        }
    }
}

// ---------------------------------------------------------------- chords

TColor VectorColor(Integer vector) {
    // Blue for 0, 2, 4, 8 and 10, red for the multiples of 3 up to 12, and green for 5, 7 and 11.
    // Vector 1 and anything outside the table take the other green of the default.
    switch (vector) {
    case 0:
    case 2:
    case 4:
    case 8:
    case 10: return ColorRGB(0, 0, 255);
    case 3:
    case 6:
    case 9:
    case 12: return ColorRGB(255, 0, 0);
    case 5:
    case 7:
    case 11: return ColorRGB(0, 128, 0);
    default: return ColorRGB(34, 139, 34);
    }
}

void CollectChords(const TCartaData& chart, const TPlanetaVisArray& vis, const InfoCasas& cusps,
                   Extended giro, bool ascensional, const TTablasOrbes& orbs,
                   const TFiltroAgenda& filter, std::vector<TCuerdaVector>& chords, int& count) {
    // Reset before the early returns, so the caller never sees the chords of an earlier call.
    count = 0;
    chords.clear();
    auto any = [](const auto& arr) {
        return std::any_of(arr.begin(), arr.end(), [](Byte b) { return b != 0; });
    };
    const bool anyMode = filter.ModoPlanetaPlaneta || filter.ModoPlanetaCasa ||
                         filter.ModoCasaPlaneta || filter.ModoCasaCasa;
    // The filter must enable at least one vector, one kind of pairing and one body or house.
    // Otherwise no chord could pass, and the listing is skipped.
    if (!any(filter.VectoresAngulo) || !anyMode || !(any(filter.Planetas) || any(filter.Casas)))
        return;
    if (chart.Planetas.size() < 13 || cusps.size() < 13) return;

    CalcAstrol::THabilitados enabled(13);
    for (int k = 0; k < 13; ++k) enabled[k] = filter.VectoresAngulo[k] != 0;
    TVectores list;
    CalcAstrol::ListarVectores(chart.Planetas, chart.Casas, chart.CasasAR, orbs,
                               ascensional ? ComunData::MarcoAscensional : ComunData::MarcoZodiacal,
                               enabled, list);
    for (const TVector& v : list) {
        if (!CalcAstrol::VectorPermitido(v, filter)) continue;
        // Finds one end of a chord. A body gives its DrawLon, so the line points at the glyph as
        // drawn; a house gives its cusp. An index outside 1 to 12 or an invalid longitude drops
        // the whole chord.
        auto end = [&](Byte tipo, Byte idx, Extended& lon, char& kind) {
            if (idx < 1 || idx > 12) return false;
            if (tipo == ComunData::TipoPlaneta) {
                lon = vis[idx - 1].DrawLon;
                kind = 'P';
            } else {
                lon = cusps[idx].Longitud;
                kind = 'C';
            }
            return ComunData::EsNumeroValido(lon);
        };
        TCuerdaVector ch;
        if (!end(v.TipoA, v.IndiceA, ch.LonA, ch.KindA) ||
            !end(v.TipoB, v.IndiceB, ch.LonB, ch.KindB))
            continue;
        // Further chords are dropped in the order of the list. Tested only for a chord that is
        // otherwise ready, so rejected ones do not use up the limit.
        if (count >= kMaxCuerdas) break;
        ch.Vector = v.Aspecto;
        const int64_t ba =
            static_cast<int64_t>(std::trunc(CalcAstron::Normalizar360(giro + ch.LonA) / 3));
        const int64_t bb =
            static_cast<int64_t>(std::trunc(CalcAstron::Normalizar360(giro + ch.LonB) / 3));
        // Chords whose ends fall in the same two 3-degree steps share a key and are spread apart
        // by DrawChords. Ends at 10 and 200 give steps 3 and 66; the smaller goes in the upper
        // half, so the same chord listed from 200 to 10 has the same key.
        ch.Key = (std::min(ba, bb) << 32) | std::max(ba, bb);
        chords.push_back(ch);
        ++count;
    }
}

void DrawChords(const TRuedaCtx& ctx, const std::vector<TCuerdaVector>& chords, int count,
                bool imagenVector) {
    const Integer rc = ctx.Geom.RCentro;
    if (count <= 0 || rc <= 0) return;
    // The given count is not trusted beyond the chords actually held.
    count = std::min<int>(count, static_cast<int>(chords.size()));
    TCanvas* c = ctx.Canvas;
    const int width = Canvas::ClampPenWidth(std::max<int64_t>(1, ctx.Config().GrosorCuerda));
    // Degrees between neighbouring chords of a bundle, wider on larger wheels: a centre radius of
    // 50 gives 0.5, held between 0.25 and 0.75.
    const Extended spacing = std::clamp<Extended>(rc / 100.0L, 0.25L, 0.75L);
    c->Brush.Style = TBrushStyle::Clear;
    for (int i = 0; i < count; ++i) {
        const TCuerdaVector& ch = chords[i];
        // n is the size of this chord's bundle and j its place in it. The offsets are centred on
        // the true position: three chords 0.5 apart get -0.5, 0 and 0.5, and a single one gets 0.
        int n = 0, j = 0;
        for (int k = 0; k < count; ++k) {
            if (chords[k].Key != ch.Key) continue;
            ++n;
            if (k < i) ++j;
        }
        const Extended offset = (j - (n - 1) / 2.0L) * spacing;
        Extended a = CalcAstron::Normalizar360(ctx.Giro + ch.LonA);
        Extended b = CalcAstron::Normalizar360(ctx.Giro + ch.LonB);
        // Between a body and a house only the body's end moves, so the other end stays exactly on
        // the cusp line.
        if (ch.KindA == 'P' && ch.KindB == 'C') {
            a += offset;
        } else if (ch.KindA == 'C' && ch.KindB == 'P') {
            b += offset;
        } else {
            // The ends move by half the offset in opposite directions. This keeps the sum of the
            // two angles, and with it the direction of the line, so the chord shifts parallel to
            // itself.
            a += offset / 2;
            b -= offset / 2;
        }
        a = CalcAstron::Normalizar360(a);
        b = CalcAstron::Normalizar360(b);
        TPoint p1, p2;
        PolarPoint(ctx.Centro, rc, p1, a);
        PolarPoint(ctx.Centro, rc, p2, b);
        SolidPen(c, VectorColor(ch.Vector), width);
        c->Line(p1.X, p1.Y, p2.X, p2.Y);
        // The picture goes at the middle of the chord. It needs a vector from 0 to 12 and an image
        // list long enough to contain it.
        if (imagenVector && ch.Vector >= 0 && ch.Vector <= 12 && ctx.Glifos &&
            ctx.Glifos->Count() > WheelGlyphs::GlifoDeVector(ch.Vector)) {
            const int mx = std::min(p1.X, p2.X) + std::abs(p1.X - p2.X) / 2;
            const int my = std::min(p1.Y, p2.Y) + std::abs(p1.Y - p2.Y) / 2;
            DrawWheelGlyph(ctx.Config(), c, mx, my, ctx.Glifos,
                           WheelGlyphs::GlifoDeVector(ch.Vector), VectorColor(ch.Vector));
        }
    }
}

void DrawAspectChords(const TRuedaCtx& ctx, const TCartaData& chart, const TPlanetaVisArray& vis,
                      const TTablasOrbes& orbs, const TFiltroAgenda& filter, bool imagenVector,
                      bool ascensional) {
    // Looks up the cusps with the same frame flag that selects the marco for the vectors, so chord
    // ends and listed vectors refer to one set of houses. The rotation is taken from ctx, as for
    // the rest of the wheel.
    InfoCasas cusps;
    GetCasas(chart, ascensional, cusps);
    std::vector<TCuerdaVector> chords;
    int count = 0;
    CollectChords(chart, vis, cusps, ctx.Giro, ascensional, orbs, filter, chords, count);
    DrawChords(ctx, chords, count, imagenVector);
}

}  // namespace Rueda
