#pragma once
// The chart wheel: its settings (fonts, radii in thousandths of the wheel
// radius, colours, layout tolerances), the configured glyph routines shared by
// the tables and reports, and the drawing of a single or double wheel with its
// rings, cusps, body stacks and vector chords.
#include <array>
#include <string>
#include <vector>

#include <QImage>

#include "Canvas.h"
#include "ComunData.h"
#include "FormMainServicios.h"
#include "ImageList.h"
#include "RuedaLayout.h"

class TIniFile;

struct TRuedaConfig {
    std::string DmsFontName = "Arial Narrow";
    Int32 DmsFontPt = 8;
    Int32 GrosorCuerda = 1;
    double MinGap = 6.0;
    bool NumExtMedio = false;
    Int32 ExtOffsetPct = 0;
    Int32 PosGlifoExt = 780;
    Int32 ConectorLenPct = 25;
    Int32 ConectorGap = 1;
    double ConectorGroupEpsDeg = 0.2;
    double ConectorGroupEpsDegExt = 1.0;
    Int32 PosGlifo = 610;
    Int32 PosDeg = 540;
    Int32 PosMin = 480;
    Int32 PosSec = 420;
    Int32 PosSig = 360;
    Int32 PosRx = 300;
    Int32 PosDegExt = 820;
    Int32 PosMinExt = 858;
    Int32 PosSecExt = 896;
    Int32 PosSigExt = 934;
    Int32 PosRxExt = 972;
    Int32 PlanetBlockShiftPx = -4;
    Int32 PlanetBlockShiftExtPx = 4;
    Int32 PosCentro = 230;
    Int32 PosNumCasa = 280;
    Int32 PosCasasOut = 660;
    Int32 PosSignos = 670;
    Int32 PosOut1 = 710;
    Int32 PosOut2 = 720;
    TColor BandaColor = ColorRGB(220, 240, 255);
    Byte SignRingMode = 1;
    TColor ElementColorFire = ColorRGB(255, 255, 183);
    TColor ElementColorEarth = ColorRGB(255, 220, 185);
    TColor ElementColorAir = ColorRGB(183, 255, 183);
    TColor ElementColorWater = ColorRGB(183, 219, 255);
    bool UseWindowsGlyphs = true;
    std::string GlyphFontName = "StarFont Sans";
    Int32 GlyphFontPt = 12;
    std::array<TColor, 13> PlanetColor = {0,
                                          ColorRGB(243, 137, 31),
                                          ColorRGB(0, 0, 255),
                                          ColorRGB(2, 162, 32),
                                          ColorRGB(255, 3, 192),
                                          ColorRGB(255, 34, 0),
                                          ColorRGB(255, 128, 0),
                                          ColorRGB(128, 64, 0),
                                          ColorRGB(0, 170, 255),
                                          ColorRGB(24, 24, 235),
                                          ColorRGB(10, 59, 165),
                                          ColorRGB(194, 146, 0),
                                          ColorRGB(132, 30, 162)};  // [1..12]
    TColor SignColorFire = ColorRGB(255, 0, 0);
    TColor SignColorEarth = ColorRGB(0, 128, 0);
    TColor SignColorAir = ColorRGB(128, 128, 0);
    TColor SignColorWater = ColorRGB(0, 0, 128);
    std::array<TColor, 12> SignColor = {
        ColorRGB(255, 0, 0), ColorRGB(0, 128, 0), ColorRGB(128, 128, 0), ColorRGB(0, 0, 128),
        ColorRGB(255, 0, 0), ColorRGB(0, 128, 0), ColorRGB(128, 128, 0), ColorRGB(0, 0, 128),
        ColorRGB(255, 0, 0), ColorRGB(0, 128, 0), ColorRGB(128, 128, 0), ColorRGB(0, 0, 128)};
    Byte DmsColorMode = 1;
    TColor DmsFixedColor = ColorRGB(0, 0, 0);
    Byte SignColorMode = 0;
    TColor ConectorColor = ColorRGB(0, 0, 0);

    friend bool operator==(const TRuedaConfig&, const TRuedaConfig&) = default;
};

namespace Rueda {

// The program's one instance; the wheel, the tables and the reports read it.
extern TRuedaConfig RuedaCfg;

// ---- Settings ----
void DefaultRuedaSettings(TRuedaConfig& config);
void LoadRuedaSettings(TIniFile* ini);
// One rewrite of section Rueda; false when the file could not be saved (the
// ini object's LastError says why). Without an ini object nothing happens.
bool SaveRuedaSettings(TIniFile* ini);
void ApplyRuedaColors();
TColor ElementColorOfSign(Integer sign, const TRuedaConfig& config = RuedaCfg);

// ---- Configured glyph routines ----
void DrawGlyph(TCanvas* canvas, const TRect& rect, const TImageList* imageList, int n,
               TColor colour);
int MeasureGlyph(TCanvas* canvas, const TImageList* imageList, int n);
void DrawWheelGlyph(TCanvas* canvas, int x, int y, const TImageList* imageList, int n,
                    TColor colour);
// The same with the glyph font of the given settings.
void DrawWheelGlyph(const TRuedaConfig& config, TCanvas* canvas, int x, int y,
                    const TImageList* imageList, int n, TColor colour);
// The cached tinted picture (white transparent), or nullptr; owned by the cache.
const QImage* GetTintedGlyphBitmap(const TImageList* imageList, int n, TColor colour);
void FreeGlyphBitmapCache();
int GlyphBitmapCacheCount();

// ---- Geometry ----
struct TRuedaGeom {
    Integer RCasasOut = 0, RCentro = 0, RNumCasa = 0, RNumCasaTexto = 0, RSignos = 0, ROut1 = 0,
            ROut2 = 0, RGradoCuspide = 0, RMinutoCuspide = 0, RSegundoCuspide = 0;
    Integer RGlifo = 0, RDeg = 0, RMin = 0, RSec = 0, RSig = 0, RRx = 0;
    Integer RBaseExt = 0, RCuspideExt = 0, RNumCasaExt = 0;
    Integer RGlifoExt = 0, RDegExt = 0, RMinExt = 0, RSecExt = 0, RSigExt = 0, RRxExt = 0;
};

struct TRuedaCtx {
    TCanvas* Canvas = nullptr;
    TPoint Centro;
    TRuedaGeom Geom;
    Extended Giro = 0;
    const TImageList* Glifos = nullptr;
    const TRuedaConfig* Cfg = nullptr;  // the program's settings when null
    const TRuedaConfig& Config() const { return Cfg ? *Cfg : RuedaCfg; }
};

// Radii are computed in 64 bits from the settings as read and limited to
// this magnitude, so a damaged settings file cannot overflow the painting.
constexpr Integer kMaxRadius = 1 << 24;

void CalcRuedaGeom(int64_t Rg, TRuedaGeom& geom, const TRuedaConfig& config = RuedaCfg);
// Wheel radius of a rectangle's half side R (the single wheel is enlarged so
// that its outermost circle lies at 88 % of R).
int64_t WheelRadius(int64_t R, bool doubleWheel, const TRuedaConfig& config = RuedaCfg);
void GetCasas(const TCartaData& chart, bool ascensional, InfoCasas& cusps);
// Rotation that puts cusp 1 on the left.
Extended GiroDeCuspide(Extended cusp1);
void PolarPoint(TPoint centre, int64_t r, TPoint& point, Extended angle);
void Circle(TCanvas* canvas, TPoint centre, int64_t r);
void TextAtPolar(TCanvas* canvas, TPoint centre, int64_t r, const QString& text, Extended angle);
void SplitDMS(Extended longitude, Integer& deg, Integer& min, Integer& sec);
void SetDmsFont(TCanvas* canvas, TColor colour, const TRuedaConfig& config = RuedaCfg);

// ---- Drawing ----

// How DrawRueda draws: the outer chart and the rings' frames, and what the
// vector chords read. The charts are read, never changed.
struct TRuedaOpciones {
    TTablasOrbes Orbs{};                // the chords' orbs
    TFiltroAgenda Filter{};             // the chords' vector filter
    bool ImagenVector = false;          // the vector's glyph at the middle of each chord
    bool DoubleWheel = false;           // geometry of the double wheel, the outer ring drawn
    const TCartaData* Outer = nullptr;  // the outer ring's chart (double wheel only)
    bool InnerAscensional = false;      // ring frame: right ascension instead of longitude
    bool OuterAscensional = false;
    const TImageList* Glyphs = nullptr;
    bool FillWhite = false;  // white background over the rectangle first
    bool InnerKVL = false;   // the chart kinds "Natal KVL" and "Transito KVL"
    bool OuterKVL = false;
    const TRuedaConfig* Config = nullptr;  // the wheel settings; the program's when null
};

void DrawRueda(TCanvas* canvas, const TRect& rect, const TCartaData& inner,
               const TRuedaOpciones& opciones);
void DrawRings(const TRuedaCtx& ctx);
void DrawElementSectors(const TRuedaCtx& ctx);
void DrawBandRing(const TRuedaCtx& ctx);
void DrawCuspSigns(const TRuedaCtx& ctx, const InfoCasas& cusps, bool kvl);
void DrawCusps(const TRuedaCtx& ctx, const InfoCasas& cusps, bool kvl);
void DrawOuterCusps(const TRuedaCtx& ctx, const InfoCasas& cusps);

// ---- Planet stacks (the layout: RuedaLayout.h) ----
Extended GroupAnchor(const TRuedaCtx& ctx, const TPlanetaVisArray& vis, int p, bool outer);
void DrawPlanetStacks(const TRuedaCtx& ctx, const TPlanetaVisArray& vis, int rGlifo, int rDeg,
                      int rMin, int rSec, int rSig, int rRx, int base, bool outer, bool kvl);

// ---- Vector chords ----
struct TCuerdaVector {
    Int32 Vector = 0;
    int64_t Key = 0;
    Extended LonA = 0, LonB = 0;
    char KindA = 'P', KindB = 'P';
};
constexpr int kMaxCuerdas = 400;

void DrawAspectChords(const TRuedaCtx& ctx, const TCartaData& chart, const TPlanetaVisArray& vis,
                      const TTablasOrbes& orbs, const TFiltroAgenda& filter, bool imagenVector,
                      bool ascensional);
void CollectChords(const TCartaData& chart, const TPlanetaVisArray& vis, const InfoCasas& cusps,
                   Extended giro, bool ascensional, const TTablasOrbes& orbs,
                   const TFiltroAgenda& filter, std::vector<TCuerdaVector>& chords, int& count);
void DrawChords(const TRuedaCtx& ctx, const std::vector<TCuerdaVector>& chords, int count,
                bool imagenVector);
TColor VectorColor(Integer vector);

}  // namespace Rueda
