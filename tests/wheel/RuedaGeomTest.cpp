/*
 * Checks the wheel's geometry and the drawing built on it. The first tests compare results of
 * CalcRuedaGeom, WheelRadius, PolarPoint and SplitDMS directly; the later ones run DrawRueda on a
 * recording canvas and look for operations at positions recomputed from the same functions.
 * Settings live in the global Rueda::RuedaCfg, so each test declares a RuedaDefaults before it
 * changes a field or draws. A 500 pixel square gives centre (250, 250) and, for a single wheel, Rg
 * 306.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "CalcAstron.h"
#include "RecordingCanvas.h"
#include "Rueda.h"
#include "WheelFixtures.h"

using Rueda::TRuedaGeom;

TEST(RuedaGeom, RadiiOfTheDefaultSettingsAtRg400) {
    RuedaDefaults d;
    TRuedaGeom g;
    Rueda::CalcRuedaGeom(400, g);
    // The rows copy the radii out of g, so CalcRuedaGeom has to run first. ROut2 at 288 is 72
    // percent of Rg, the share that gives 180 at Rg 250 and 220 at Rg 306 further down.
    struct {
        const char* name;
        int got, want;
    } rows[] = {{"RCentro", g.RCentro, 92},
                {"RNumCasaTexto", g.RNumCasaTexto, 102},
                {"RNumCasa", g.RNumCasa, 112},
                {"RRx", g.RRx, 116},
                {"RSig", g.RSig, 140},
                {"RSec", g.RSec, 164},
                {"RMin", g.RMin, 188},
                {"RDeg", g.RDeg, 212},
                {"RGlifo", g.RGlifo, 240},
                {"RCasasOut", g.RCasasOut, 264},
                {"RGradoCuspide", g.RGradoCuspide, 265},
                {"RSignos", g.RSignos, 268},
                {"ROut1", g.ROut1, 284},
                {"ROut2", g.ROut2, 288},
                {"RBaseExt", g.RBaseExt, 288},
                {"RCuspideExt", g.RCuspideExt, 352},
                {"RNumCasaExt", g.RNumCasaExt, 364},
                {"RGlifoExt", g.RGlifoExt, 316}};
    for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(RuedaGeom, ShiftsAreLimitedAndTheOuterOffsetMovesTheOuterRing) {
    RuedaDefaults d;
    Rueda::RuedaCfg.PlanetBlockShiftPx = -100;
    Rueda::RuedaCfg.PlanetBlockShiftExtPx = 100;
    Rueda::RuedaCfg.ExtOffsetPct = -10;
    TRuedaGeom g;
    Rueda::CalcRuedaGeom(400, g);
    // Both shifts are cut to 40 pixels at this Rg: from 244, a shift of -100 gives 204 and not
    // 144.
    EXPECT_EQ(g.RGlifo, 244 - 40);
    // The offset of -10 percent of 400 takes 40 off and the limited shift adds 40 back. RBaseExt
    // below gets the offset but no shift.
    EXPECT_EQ(g.RGlifoExt, 312 - 40 + 40);
    EXPECT_EQ(g.RBaseExt, 288 - 40);
}

TEST(RuedaGeom, WheelRadiusOfSingleAndDoubleWheels) {
    RuedaDefaults d;
    // A single wheel gets an Rg larger than its half side: ROut2 is then 220, against 180 for a
    // double wheel in the same square.
    EXPECT_EQ(Rueda::WheelRadius(250, false), 306);
    EXPECT_EQ(Rueda::WheelRadius(250, true), 250);
    TRuedaGeom g;
    Rueda::CalcRuedaGeom(306, g);
    EXPECT_EQ(g.ROut2, 220);
    Rueda::RuedaCfg.PosOut2 = 0;
    EXPECT_EQ(Rueda::WheelRadius(250, false), 250);
}

TEST(RuedaGeom, DamagedSettingsCannotOverflowTheGeometry) {
    RuedaDefaults d;
    // Results must stop at the limit with their sign kept instead of wrapping around, so the
    // smallest Int32 gives -kMaxRadius and not zero.
    Rueda::RuedaCfg.PosCasasOut = std::numeric_limits<Int32>::max();
    Rueda::RuedaCfg.PosCentro = std::numeric_limits<Int32>::min();
    // So small a PosOut2 asks for a huge Rg, which WheelRadius has to cap before CalcRuedaGeom
    // multiplies it by the settings.
    Rueda::RuedaCfg.PosOut2 = 1;
    const int64_t rg = Rueda::WheelRadius(1 << 20, false);
    EXPECT_EQ(rg, Rueda::kMaxRadius);
    TRuedaGeom g;
    Rueda::CalcRuedaGeom(rg, g);
    EXPECT_EQ(g.RCasasOut, Rueda::kMaxRadius);
    EXPECT_EQ(g.RCentro, -Rueda::kMaxRadius);
}

TEST(RuedaGeom, PolarPointAndSplitDms) {
    TPoint p;
    // Angles run counter-clockwise from the right while canvas Y grows downwards, so 270 adds the
    // radius to Y. At 45 degrees a radius of 10 is 7.07 each way, giving (7, -7).
    Rueda::PolarPoint({100, 100}, 50, p, 270);
    EXPECT_EQ(p, (TPoint{100, 150}));
    Rueda::PolarPoint({100, 100}, 50, p, 180);
    EXPECT_EQ(p, (TPoint{50, 100}));
    Rueda::PolarPoint({0, 0}, 10, p, 45);
    EXPECT_EQ(p, (TPoint{7, -7}));
    struct {
        double lon;
        int d, m, s;
    } cases[] = {// Exact 0 is Pisces by its sign, so 29 59 59 of it; carries never reach 30.
                 {45.5, 15, 30, 0},  {0, 29, 59, 59},     {29.99999, 29, 59, 59},
                 {359.5, 29, 30, 0}, {-30.25, 29, 45, 0}, {123.456789, 3, 27, 24}};
    // Longitudes wrap before they are split: -30.25 becomes 329.75, which is 29.75 within its
    // sign, so 29 45 0. For 123.456789 the rest is 3.456789, or 3 degrees, 27 minutes and 24.4
    // seconds, cut to 24.
    for (const auto& c : cases) {
        Integer d, m, s;
        Rueda::SplitDMS(c.lon, d, m, s);
        EXPECT_EQ((std::array{d, m, s}), (std::array{c.d, c.m, c.s})) << c.lon;
    }
}

namespace {

struct Drawn {
    TRecordingCanvas canvas;
    std::vector<TRecordedOp> circles;  // black outline circles
    std::vector<TRecordedOp> cuspLines;
};

// Draws into a square at the origin and sorts out the recorded operations, keeping their drawing
// order. Without an outer chart, Outer points to the chart itself. Use cuspLines only for single
// wheels of side 500, because the filter holds the fixed radius 202; its 1.5 pixel tolerance
// absorbs the rounding of the end points.
Drawn DrawSingle(const TCartaData& chart, int side = 500, bool dbl = false,
                 const TCartaData* outer = nullptr) {
    Drawn d;
    Rueda::TRuedaOpciones o;
    o.DoubleWheel = dbl;
    o.Outer = outer ? outer : &chart;
    o.FillWhite = true;
    Rueda::DrawRueda(&d.canvas, {0, 0, side, side}, chart, o);
    for (const auto& op : d.canvas.Of(TRecordedOp::Ellipse))
        if (op.pen.Style == TPenStyle::Solid && op.brush.Style == TBrushStyle::Clear &&
            op.pen.Color == clBlack)
            d.circles.push_back(op);
    // Cusp lines start on the house ring (RCasasOut 202 at Rg 306); connectors start at the glyphs.
    for (const auto& op : d.canvas.Of(TRecordedOp::Line))
        if (op.pen.Color == clBlack &&
            std::abs(std::hypot(op.a - side / 2, op.b - side / 2) - 202) < 1.5)
            d.cuspLines.push_back(op);
    return d;
}

}  // namespace

TEST(RuedaDraw, RingsOfA500PixelSingleWheel) {
    RuedaDefaults d;
    const Drawn w = DrawSingle(FixedChart(0, SpreadBodies()));
    TRuedaGeom g;
    Rueda::CalcRuedaGeom(306, g);
    ASSERT_GE(w.circles.size(), 5u);
    const int radii[] = {g.ROut2, g.ROut1, g.RCasasOut, g.RNumCasa, g.RCentro};
    for (int i = 0; i < 5; ++i) {
        const auto& c = w.circles[i];
        // The box excludes its right and bottom edges, hence the + 1: a radius of 220 spans 30 to
        // 471.
        EXPECT_EQ(
            (std::array{c.a, c.b, c.c, c.d}),
            (std::array{250 - radii[i], 250 - radii[i], 250 + radii[i] + 1, 250 + radii[i] + 1}));
    }
    // Background first, then the two discs, then twelve element sectors.
    EXPECT_EQ(w.canvas.ops[0].kind, TRecordedOp::FillRect);
    const auto rings = w.canvas.Of(TRecordedOp::Ring);
    ASSERT_EQ(rings.size(), 12u);
    // Here c and d are the outer and inner radius of the ring. The sector's polygon reaches
    // RSignos + 15, two pixels past the ring.
    EXPECT_EQ(rings[0].c, g.RSignos + 13);
    EXPECT_EQ(rings[0].d, g.RSignos - 13);
    EXPECT_EQ(rings[0].colour, Rueda::RuedaCfg.ElementColorFire);
    EXPECT_EQ(rings[1].colour, Rueda::RuedaCfg.ElementColorEarth);
    EXPECT_EQ(rings[0].polygon.size(), 18u);
    // Cusp 1 at 0: Aries starts on the left.
    TPoint first;
    Rueda::PolarPoint({250, 250}, g.RSignos + 15, first, 180);
    EXPECT_EQ(rings[0].polygon[1], first);

    Rueda::RuedaCfg.SignRingMode = 0;
    const Drawn band = DrawSingle(FixedChart(0, SpreadBodies()));
    const auto one = band.canvas.Of(TRecordedOp::Ring);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].polygon.empty());
    EXPECT_EQ(one[0].colour, Rueda::RuedaCfg.BandaColor);
}

TEST(RuedaDraw, DoubleWheelUsesTheWholeHalfSide) {
    RuedaDefaults d;
    const TCartaData chart = FixedChart(0, SpreadBodies());
    const Drawn w = DrawSingle(chart, 500, true, &chart);
    ASSERT_GE(w.circles.size(), 1u);
    EXPECT_EQ(w.circles[0].a, 250 - 180);  // ROut2 of Rg 250
    // Outer cusps in navy from RBaseExt to RCuspideExt.
    int navy = 0;
    for (const auto& op : w.canvas.Of(TRecordedOp::Line))
        if (op.pen.Color == clNavy) ++navy;
    EXPECT_EQ(navy, 12);
    // Single wheel ignores the outer chart.
    const Drawn s = DrawSingle(chart, 500, false, &chart);
    for (const auto& op : s.canvas.Of(TRecordedOp::Line)) EXPECT_NE(op.pen.Color, clNavy);
}

TEST(RuedaDraw, CuspOneOnTheLeftAndLongitudesCounterClockwise) {
    RuedaDefaults d;
    const Drawn w = DrawSingle(FixedChart(0, SpreadBodies()));
    TRuedaGeom g;
    Rueda::CalcRuedaGeom(306, g);
    ASSERT_EQ(w.cuspLines.size(), 12u);
    EXPECT_EQ((std::array{w.cuspLines[0].a, w.cuspLines[0].b}),
              (std::array{250 - g.RCasasOut, 250}));
    EXPECT_EQ((std::array{w.cuspLines[0].c, w.cuspLines[0].d}), (std::array{250 - g.RCentro, 250}));
    // Cusp 4 at longitude 90: straight below the centre (screen angle 270).
    EXPECT_EQ((std::array{w.cuspLines[3].a, w.cuspLines[3].b}),
              (std::array{250, 250 + g.RCasasOut}));
    EXPECT_EQ(Rueda::GiroDeCuspide(0), 180);
    EXPECT_EQ(CalcAstron::Normalizar360(Rueda::GiroDeCuspide(0) + 90), 270);
}

TEST(RuedaDraw, CuspLabelsAndHouseNumbers) {
    RuedaDefaults d;
    TCartaData chart = FixedChart(0, SpreadBodies());
    // Index 0 is not a cusp, so this is cusp 2. NaN drops one cusp, while a shortened list would
    // stop the drawing before all of them.
    chart.Casas[2].Longitud = std::numeric_limits<Single>::quiet_NaN();
    const Drawn w = DrawSingle(chart);
    TRuedaGeom g;
    Rueda::CalcRuedaGeom(306, g);
    // Texts are recorded by their top left corner, so the centre is moved back by half of 7 pixels
    // per character and 13 in height. Three characters start 10 pixels left of the point.
    auto textAt = [&](const QString& text, int r, double angle) {
        TPoint p;
        Rueda::PolarPoint({250, 250}, r, p, angle);
        const int x = p.X - int(text.size()) * 7 / 2, y = p.Y - 13 / 2;
        for (const auto& op : w.canvas.Of(TRecordedOp::Text))
            if (op.text == text && op.a == x && op.b == y) return true;
        return false;
    };
    // Cusp 1 at screen angle 180 takes the lower-half arrangement. At exactly
    // 0 its sign is Pisces, so it reads the end of Pisces, as the tables do.
    EXPECT_TRUE(textAt(QString::fromUtf8("29°"), g.RGradoCuspide, 176));
    // Seen from the cusp at 180, the degree lies at -4, the minutes at +4 and the seconds at +8.
    EXPECT_TRUE(textAt(QStringLiteral("59'"), g.RMinutoCuspide, 184));
    EXPECT_TRUE(textAt(QStringLiteral("59\""), g.RSegundoCuspide, 188));
    // Cusp 7 at 180 longitude: screen angle 0, upper half.
    EXPECT_TRUE(textAt(QString::fromUtf8("00°"), g.RGradoCuspide, 4));
    // The upper half mirrors the offsets: degree at +4, minutes at -4, which is 356.
    EXPECT_TRUE(textAt(QStringLiteral("00'"), g.RMinutoCuspide, 356));
    // House 1 in the middle of its house (cusp 2 missing: 15 degrees after cusp 1).
    EXPECT_TRUE(textAt(QStringLiteral("1"), g.RNumCasaTexto, 195));
    // Cusps 3 and 4 at 60 and 90 put the middle at 75, which the rotation of 180 turns into 255.
    EXPECT_TRUE(textAt(QStringLiteral("3"), g.RNumCasaTexto, 180 + 60 + 15));
    EXPECT_EQ(w.cuspLines.size(), 11u);  // the invalid cusp is skipped
    for (const auto& op : w.canvas.Of(TRecordedOp::Text)) EXPECT_NE(op.text, QStringLiteral("2"));
}

TEST(RuedaDraw, IncompleteChartsStopEarly) {
    RuedaDefaults d;
    TCartaData chart = FixedChart(0, SpreadBodies());
    // Cusps use indices 1 to 12, so a full list has 13 records. With 12 only the rings are drawn.
    chart.Casas.resize(12);
    const Drawn rings = DrawSingle(chart);
    EXPECT_TRUE(rings.cuspLines.empty());
    EXPECT_EQ(rings.circles.size(), 5u);
    EXPECT_TRUE(rings.canvas.Of(TRecordedOp::Text).empty());
    // Twelve sectors follow the rotation 0: Aries at screen angle 0.
    const auto sectors = rings.canvas.Of(TRecordedOp::Ring);
    ASSERT_FALSE(sectors.empty());
    TPoint first;
    Rueda::PolarPoint({250, 250}, 0, first, 0);
    EXPECT_EQ(sectors[0].polygon[0], (TPoint{250, 250}));

    TCartaData noBodies = FixedChart(0, SpreadBodies());
    // Bodies need 13 records too, but a short list here still leaves the twelve cusp lines drawn.
    noBodies.Planetas.resize(12);
    const Drawn cusps = DrawSingle(noBodies);
    EXPECT_EQ(cusps.cuspLines.size(), 12u);
    EXPECT_TRUE(cusps.canvas.Of(TRecordedOp::Draw).empty());  // no body glyphs (no list anyway)

    TRecordingCanvas canvas;
    Rueda::TRuedaOpciones o;
    // With FillWhite on, an empty recording shows that even the background is skipped. The short
    // house list is not the cause, since this chart drew its rings above.
    o.FillWhite = true;
    Rueda::DrawRueda(&canvas, {10, 10, 10, 50}, chart, o);
    Rueda::DrawRueda(&canvas, {0, 0, 1, 1}, chart, o);
    EXPECT_TRUE(canvas.ops.empty());  // an empty rectangle, and R = 0 for a 1 x 1 one
}

TEST(RuedaDraw, DamagedSettingsDrawWithClampedPensAndFonts) {
    RuedaDefaults d;
    Rueda::RuedaCfg.PosCasasOut = std::numeric_limits<Int32>::max();
    Rueda::RuedaCfg.DmsFontPt = std::numeric_limits<Int32>::max();
    Rueda::RuedaCfg.GlyphFontPt = std::numeric_limits<Int32>::max();
    Rueda::RuedaCfg.GrosorCuerda = std::numeric_limits<Int32>::max();
    Rueda::RuedaCfg.PosOut2 = 1;
    TRecordingCanvas canvas;
    const TCartaData chart = FixedChart(10, SpreadBodies());
    Rueda::TRuedaOpciones o;
    o.Orbs = WideOrbs();
    o.Filter = FullFilter();
    o.FillWhite = true;
    Rueda::DrawRueda(&canvas, {0, 0, 4000, 4000}, chart, o);
    // Without this check an early return would let the loop below pass with nothing to test.
    ASSERT_FALSE(canvas.ops.empty());
    for (const auto& op : canvas.ops) {
        EXPECT_LE(op.pen.Width, Canvas::kMaxPenWidth);
        EXPECT_LE(op.font.Size, Canvas::kMaxFontPt);
        // Widened before abs, because the smallest int has no positive counterpart. Twice
        // kMaxRadius leaves room for the centre's own offset of 2000.
        EXPECT_LE(std::abs(int64_t(op.a)), int64_t(2) * Rueda::kMaxRadius);
    }
}
