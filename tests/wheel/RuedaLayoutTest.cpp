#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CalcAstron.h"
#include "RecordingCanvas.h"
#include "Rueda.h"
#include "WheelFixtures.h"

namespace {

// Bodies 1..n at the given longitudes; the others invalid (hidden).
InfoPlanetas Bodies(const std::vector<double>& lons) {
    InfoPlanetas b(13);
    for (int p = 1; p <= 12; ++p)
        b[p].Longitud = p <= int(lons.size()) ? lons[p - 1] : std::nan("");
    return b;
}

std::vector<double> Layout(const std::vector<double>& lons, bool outer, double gap = 6,
                           double reference = 0) {
    Rueda::TPlanetaVisArray vis;
    Rueda::LayoutPlanets(Bodies(lons), vis, false, reference, gap, outer);
    std::vector<double> out;
    for (size_t i = 0; i < lons.size(); ++i) out.push_back(static_cast<double>(vis[i].DrawLon));
    return out;
}

double Gap(double a, double b) {
    double d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
}

}  // namespace

TEST(RuedaLayout, InnerRingSpreadsRunsAroundTheirMean) {
    RuedaDefaults d;
    struct {
        std::vector<double> in, out;
        double reference;
    } cases[] = {
        {{10, 12}, {8, 14}, 0},
        {{10, 12, 14}, {6, 12, 18}, 0},
        {{10, 16}, {10, 16}, 0},
        {{14, 10, 12}, {18, 6, 12}, 0},  // order of the bodies does not matter
        {{359, 1}, {357, 3}, 180},       // across 0 Aries
        {{359, 1}, {357, 3}, 0},         // one run around the reference keeps the order
        {{358, 1, 3}, {354.6666666666667, 0.6666666666667, 6.6666666666667}, 0},
    };
    for (const auto& c : cases) {
        const auto got = Layout(c.in, false, 6, c.reference);
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.out[i], 1e-9) << i;
    }
    // MinGap below 1 is used as 1.
    const auto small = Layout({10, 10.5}, false, 0.5);
    EXPECT_NEAR(small[0], 9.75, 1e-9);
    EXPECT_NEAR(small[1], 10.75, 1e-9);
}

TEST(RuedaLayout, RunsThatMeetOnceSpreadAreSpreadAgain) {
    RuedaDefaults d;
    // Spread once, each pair touches the next; later passes spread them
    // until neighbours are nearly a gap apart, keeping their centre.
    for (const std::vector<double>& in :
         {std::vector<double>{10, 12, 20, 22}, std::vector<double>{10, 12, 20, 22, 30, 32}}) {
        const auto got = Layout(in, false);
        double suma = 0, sumaEntrada = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            suma += got[i];
            sumaEntrada += in[i];
            if (i > 0) { EXPECT_GT(got[i] - got[i - 1], 5) << i; }  // one pass leaves 4
        }
        EXPECT_NEAR(suma, sumaEntrada, 1e-9);
    }
}

TEST(RuedaLayout, CrowdAcrossTheReferenceIsSplitOnTheInnerRingOnly) {
    RuedaDefaults d;
    const auto inner = Layout({99, 101, 200}, false, 6, 100);
    EXPECT_NEAR(inner[0], 99, 1e-9);
    EXPECT_NEAR(inner[1], 101, 1e-9);
    const auto outer = Layout({99, 101, 200}, true, 6, 100);
    EXPECT_LT(outer[0], 99);
    EXPECT_GT(outer[1], 101);
}

TEST(RuedaLayout, OuterRingPushesPairsApart) {
    RuedaDefaults d;
    const auto two = Layout({10, 12}, true);
    EXPECT_NEAR(two[0] + two[1], 22, 1e-9);  // symmetric pushes
    EXPECT_GT(Gap(two[0], two[1]), 5.9);
    EXPECT_LE(Gap(two[0], two[1]), 6.0 + 1e-9);
    // Equal positions: the later entry of the sorted list moves forward.
    const auto same = Layout({50, 50}, true);
    EXPECT_LT(same[0], 50);
    EXPECT_GT(same[1], 50);
}

TEST(RuedaLayout, VisibleBodiesAndQuadrantPositions) {
    RuedaDefaults d;
    InfoPlanetas b = Bodies({45.5, 100, 200});
    b[1].PosicionCuadrante = 45.5;
    b[2].PosicionCuadrante = -12.999999;  // magnitude; seconds carry into the minutes and degrees
    b[3].Retrogrado = 1;
    Rueda::TPlanetaVisArray vis;
    Rueda::LayoutPlanets(b, vis, false, 0, 6, false);
    EXPECT_TRUE(vis[0].Visible);
    EXPECT_FALSE(vis[3].Visible);
    EXPECT_EQ((std::array{vis[0].Deg, vis[0].Min, vis[0].Sec}), (std::array{45, 30, 0}));
    EXPECT_EQ((std::array{vis[1].Deg, vis[1].Min, vis[1].Sec}), (std::array{13, 0, 0}));
    EXPECT_EQ(vis[0].Sign, 1);
    EXPECT_EQ(vis[2].Retro, 1);
    EXPECT_EQ(vis[0].Color, ComunData::ColorPlaneta(1));
    // Ascensional frame reads PosicionAscensional.
    b[1].PosicionAscensional = 300;
    Rueda::LayoutPlanets(b, vis, true, 0, 6, false);
    EXPECT_NEAR(static_cast<double>(vis[0].TrueLon), 300, 1e-12);
    // Fewer than 13 records: nothing visible.
    b.resize(12);
    Rueda::LayoutPlanets(b, vis, false, 0, 6, false);
    for (const auto& v : vis) EXPECT_FALSE(v.Visible);
}

TEST(RuedaLayout, CloseBodiesShareOneConnectorAnchor) {
    RuedaDefaults d;
    Rueda::TPlanetaVisArray vis;
    Rueda::LayoutPlanets(Bodies({10, 10.1, 40}), vis, false, 0, 6, false);
    Rueda::TRuedaCtx ctx;
    ctx.Giro = 180;
    const double a1 = static_cast<double>(Rueda::GroupAnchor(ctx, vis, 1, false));
    const double a2 = static_cast<double>(Rueda::GroupAnchor(ctx, vis, 2, false));
    EXPECT_NEAR(a1, 190.05, 1e-9);
    EXPECT_NEAR(a2, 190.05, 1e-9);
    EXPECT_NEAR(static_cast<double>(Rueda::GroupAnchor(ctx, vis, 3, false)), 220, 1e-12);
    // The outer ring groups within 1 degree by default.
    Rueda::LayoutPlanets(Bodies({10, 10.8}), vis, false, 0, 6, true);
    EXPECT_NEAR(static_cast<double>(Rueda::GroupAnchor(ctx, vis, 1, false)), 190, 1e-9);
    EXPECT_NEAR(static_cast<double>(Rueda::GroupAnchor(ctx, vis, 1, true)), 190.4, 1e-9);
}

namespace {

std::vector<TRecordedOp> TextsOf(const TRecordingCanvas& c, const QString& t) {
    std::vector<TRecordedOp> out;
    for (const auto& op : c.Of(TRecordedOp::Text))
        if (op.text == t) out.push_back(op);
    return out;
}

}  // namespace

TEST(RuedaStacks, LabelsGlyphsAndRetrogradeMarks) {
    RuedaDefaults d;
    InfoPlanetas b = Bodies({45.5, 100, 200, 250, 300, 330, 10, 20, 30, 70, 80, 150});
    for (int p = 1; p <= 12; ++p) b[p].Retrogrado = 1;  // Sun and Moon never show it
    Rueda::TPlanetaVisArray vis;
    Rueda::LayoutPlanets(b, vis, false, 0, 6, false);
    TRecordingCanvas canvas;
    Rueda::TRuedaCtx ctx;
    ctx.Canvas = &canvas;
    ctx.Centro = {300, 300};
    ctx.Giro = 180;
    Rueda::CalcRuedaGeom(400, ctx.Geom);
    const TImageList list = [] {
        TImageList l(17, 17);
        for (int i = 0; i < 42; ++i) l.Add(QImage());
        return l;
    }();
    ctx.Glifos = &list;
    const auto& g = ctx.Geom;
    Rueda::DrawPlanetStacks(ctx, vis, g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx, g.RCasasOut,
                            false, false);
    EXPECT_EQ(TextsOf(canvas, QStringLiteral("Rx")).size(), 10u);
    for (const auto& rx : TextsOf(canvas, QStringLiteral("Rx"))) EXPECT_EQ(rx.font.Color, clMaroon);
    // Sun at 45.5: 15°30'00" in black (DmsColorMode 1), sign glyph and body glyph pictures.
    EXPECT_EQ(TextsOf(canvas, QString::fromUtf8("15°")).size(), 1u);
    EXPECT_EQ(TextsOf(canvas, QStringLiteral("30'")).front().font.Color, clBlack);
    EXPECT_EQ(canvas.Of(TRecordedOp::Draw).size(), 24u);  // 12 body glyphs + 12 sign glyphs
    // Connectors: a line and a dot per body, from the glyph towards the house ring.
    int dots = 0;
    for (const auto& e : canvas.Of(TRecordedOp::Ellipse))
        if (e.c - e.a == 2 && e.brush.Color == clWhite) ++dots;
    EXPECT_EQ(dots, 12);

    // KVL: quadrant positions, no sign glyph.
    TRecordingCanvas kvlCanvas;
    ctx.Canvas = &kvlCanvas;
    b[1].PosicionCuadrante = 45.5;
    Rueda::LayoutPlanets(b, vis, false, 0, 6, false);
    Rueda::DrawPlanetStacks(ctx, vis, g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx, g.RCasasOut,
                            false, true);
    EXPECT_EQ(TextsOf(kvlCanvas, QString::fromUtf8("45°")).size(), 1u);
    EXPECT_EQ(kvlCanvas.Of(TRecordedOp::Draw).size(), 12u);
}

TEST(RuedaStacks, LongConnectorsAreLeftOut) {
    RuedaDefaults d;
    Rueda::RuedaCfg.ConectorGap = -400;  // pushes the glyph end far out
    Rueda::TPlanetaVisArray vis;
    Rueda::LayoutPlanets(Bodies({10}), vis, false, 0, 6, false);
    TRecordingCanvas canvas;
    Rueda::TRuedaCtx ctx;
    ctx.Canvas = &canvas;
    ctx.Centro = {300, 300};
    Rueda::CalcRuedaGeom(400, ctx.Geom);
    const auto& g = ctx.Geom;
    Rueda::DrawPlanetStacks(ctx, vis, g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx, g.RCasasOut,
                            false, false);
    EXPECT_TRUE(canvas.Of(TRecordedOp::Line).empty());
    EXPECT_FALSE(canvas.Of(TRecordedOp::Text).empty());
}
