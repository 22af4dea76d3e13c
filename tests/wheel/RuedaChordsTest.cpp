/*
 * Checks the lines drawn across the centre of the wheel, from picking the chords of a chart to the
 * colours and glyph pictures they are painted with. Small helpers build a drawing context and
 * single chords, the drawing routine runs on a recording canvas, and the recorded end points are
 * compared with points computed from the expected angles. Chords that share a key form a group and
 * are spread by small angles, so most of the arithmetic here is about those offsets. Settings come
 * from a shared configuration that some tests change before drawing.
 */
#include <vector>

#include <gtest/gtest.h>

#include "CalcAstron.h"
#include "RecordingCanvas.h"
#include "Rueda.h"
#include "WheelFixtures.h"

using Rueda::TCuerdaVector;

namespace {

// The turn is 0, so a longitude is used directly as the drawing angle. The outer radius rg matters
// here only through the RCentro it yields: 400 gives 92, 217 gives 50 and 87 gives 20.
Rueda::TRuedaCtx Ctx(TCanvas* canvas, int rg = 400) {
    Rueda::TRuedaCtx ctx;
    ctx.Canvas = canvas;
    ctx.Centro = {500, 500};
    ctx.Giro = 0;
    Rueda::CalcRuedaGeom(rg, ctx.Geom);
    return ctx;
}

// Chords made without an explicit key all get 7 and so fall into one group. Pass different keys to
// keep them apart.
TCuerdaVector Chord(int vector, double a, double b, char ka, char kb, int64_t key = 7) {
    TCuerdaVector c;
    c.Vector = vector;
    c.LonA = a;
    c.LonB = b;
    c.KindA = ka;
    c.KindB = kb;
    c.Key = key;
    return c;
}

// Uses the same PolarPoint as the drawing, so both sides round to pixels alike. Offsets can push
// an angle below zero, hence the normalising: -0.125 becomes 359.875.
TPoint At(const Rueda::TRuedaCtx& ctx, long double angle) {
    TPoint p;
    Rueda::PolarPoint(ctx.Centro, ctx.Geom.RCentro, p, CalcAstron::Normalizar360(angle));
    return p;
}

}  // namespace

TEST(RuedaChords, ChordsWithOneKeyAreDrawnSideBySide) {
    RuedaDefaults d;
    TRecordingCanvas canvas;
    const auto ctx = Ctx(&canvas);  // RCentro 92: spacing 0.75
    ASSERT_EQ(ctx.Geom.RCentro, 92);
    const std::vector<TCuerdaVector> chords = {
        Chord(0, 10, 100, 'P', 'C'), Chord(6, 10, 100, 'P', 'C'), Chord(12, 10, 100, 'P', 'C'),
        Chord(4, 200, 300, 'P', 'P', 9)};
    Rueda::DrawChords(ctx, chords, 4, false);
    const auto lines = canvas.Of(TRecordedOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    // A group is centred on its true angle: with three chords at spacing 0.75 the positions -1, 0
    // and 1 give these offsets.
    const long double offsets[] = {-0.75L, 0, 0.75L};
    for (int i = 0; i < 3; ++i) {
        // Body-cusp: only the body end moves.
        EXPECT_EQ((TPoint{lines[i].a, lines[i].b}), At(ctx, 10 + offsets[i])) << i;
        EXPECT_EQ((TPoint{lines[i].c, lines[i].d}), At(ctx, 100)) << i;
    }
    EXPECT_EQ(lines[0].pen.Color, Rueda::VectorColor(0));
    EXPECT_EQ(lines[1].pen.Color, ColorRGB(255, 0, 0));
    // A lone chord keeps its ends.
    EXPECT_EQ((TPoint{lines[3].a, lines[3].b}), At(ctx, 200));
}

TEST(RuedaChords, PairsOfEndsMoveByHalfTheOffsetInOppositeDirections) {
    RuedaDefaults d;
    TRecordingCanvas canvas;
    Rueda::RuedaCfg.GrosorCuerda = 0;    // drawn as 1
    const auto ctx = Ctx(&canvas, 217);  // RCentro 50: spacing 0.5
    ASSERT_EQ(ctx.Geom.RCentro, 50);
    const std::vector<TCuerdaVector> chords = {Chord(2, 40, 70, 'P', 'P'),
                                               Chord(4, 40, 100, 'C', 'P')};
    Rueda::DrawChords(ctx, chords, 2, false);
    const auto lines = canvas.Of(TRecordedOp::Line);
    ASSERT_EQ(lines.size(), 2u);
    // Two chords at spacing 0.5 get the offsets -0.25 and +0.25. Between two bodies each end takes
    // half of it with opposite signs, so -0.25 becomes -0.125 at the first end and +0.125 at the
    // second.
    EXPECT_EQ((TPoint{lines[0].a, lines[0].b}), At(ctx, 40 - 0.125L));
    EXPECT_EQ((TPoint{lines[0].c, lines[0].d}), At(ctx, 70 + 0.125L));
    EXPECT_EQ((TPoint{lines[1].a, lines[1].b}), At(ctx, 40));  // cusp end stays
    // With a cusp at the other end, the body end takes the whole +0.25, because the cusp must stay
    // on its exact degree.
    EXPECT_EQ((TPoint{lines[1].c, lines[1].d}), At(ctx, 100 + 0.25L));
    EXPECT_EQ(lines[0].pen.Width, 1);
}

TEST(RuedaChords, SpacingFollowsTheCentralRadius) {
    RuedaDefaults d;
    struct {
        int rg, rc;
        long double spacing;
    } cases[] = {{87, 20, 0.25L}, {217, 50, 0.5L}, {400, 92, 0.75L}};
    for (const auto& c : cases) {
        TRecordingCanvas canvas;
        const auto ctx = Ctx(&canvas, c.rg);
        ASSERT_EQ(ctx.Geom.RCentro, c.rc);
        Rueda::DrawChords(ctx, {Chord(0, 0, 90, 'P', 'C'), Chord(0, 0, 90, 'P', 'C')}, 2, false);
        const auto lines = canvas.Of(TRecordedOp::Line);
        ASSERT_EQ(lines.size(), 2u);
        // Two chords lie half a spacing to either side, so the first one sits at -0.125, -0.25 or
        // -0.375 degrees for the three radii.
        EXPECT_EQ((TPoint{lines[0].a, lines[0].b}), At(ctx, -c.spacing / 2)) << c.rc;
    }
}

TEST(RuedaChords, VectorGlyphsOnlyWhereTheListHasThem) {
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    TImageList list(17, 17);
    for (int i = 0; i < 30; ++i) list.Add(QImage());
    TRecordingCanvas canvas;
    auto ctx = Ctx(&canvas);
    ctx.Glifos = &list;
    std::vector<TCuerdaVector> chords;
    // Each chord has its own key, so none is shifted and the glyph position can be worked out from
    // the plain line.
    for (int v = 0; v <= 12; ++v) chords.push_back(Chord(v, 10.0 * v, 10.0 * v + 90, 'P', 'P', v));
    Rueda::DrawChords(ctx, chords, int(chords.size()), true);
    EXPECT_EQ(canvas.Of(TRecordedOp::Draw).size(), 6u);  // vectors 0..5
    const auto lines = canvas.Of(TRecordedOp::Line);
    const auto draws = canvas.Of(TRecordedOp::Draw);
    // The glyph is centred on the middle of its chord. A 17 pixel picture starts 17 / 2 = 8 pixels
    // before that middle.
    const int mx = std::min(lines[0].a, lines[0].c) + std::abs(lines[0].a - lines[0].c) / 2;
    EXPECT_EQ(draws[0].a, mx - 17 / 2);
    TRecordingCanvas off;
    ctx.Canvas = &off;
    Rueda::DrawChords(ctx, chords, int(chords.size()), false);
    EXPECT_TRUE(off.Of(TRecordedOp::Draw).empty());
}

TEST(RuedaChords, CollectingFollowsTheFilter) {
    RuedaDefaults d;
    // Sun 20, Moon 110 (square), Mercury 200 (opposition to the Sun), clear of the others.
    std::array<double, 12> b = SpreadBodies();
    b[0] = 20, b[1] = 110, b[2] = 200;
    const TCartaData chart = FixedChart(0, b);
    Rueda::TPlanetaVisArray vis;
    Rueda::LayoutPlanets(chart.Planetas, vis, false, chart.Casas[10].Longitud, 6, false);
    std::vector<TCuerdaVector> chords;
    // Starts at -1 so that a count which was never written cannot pass for a result.
    int count = -1;
    TFiltroAgenda f = FullFilter();
    Rueda::CollectChords(chart, vis, chart.Casas, 180, false, WideOrbs(), f, chords, count);
    ASSERT_GT(count, 0);
    EXPECT_EQ(int(chords.size()), count);
    bool sunMoon = false;
    for (const auto& c : chords) {
        if (c.Vector == 6 && c.KindA == 'P' && c.KindB == 'P' && c.LonA == 20 && c.LonB == 110) {
            sunMoon = true;
            // 200 and 290 are the longitudes 20 and 110 plus the 180 passed to CollectChords.
            // Dividing by 3 sorts them into buckets of three degrees, 66 and 96, with the first
            // end in the upper 32 bits. Chords whose ends share both buckets get one key and are
            // drawn as a group.
            const int64_t ba = int64_t(200 / 3), bb = int64_t(290 / 3);
            EXPECT_EQ(c.Key, (ba << 32) | bb);
        }
    }
    EXPECT_TRUE(sunMoon);

    // No point switched on: nothing, even with vectors and pair modes on.
    TFiltroAgenda noPoints = FullFilter();
    noPoints.Planetas.fill(0);
    noPoints.Casas.fill(0);
    // chords and count still hold the previous result, so this also shows that each call starts
    // afresh instead of adding to them.
    Rueda::CollectChords(chart, vis, chart.Casas, 180, false, WideOrbs(), noPoints, chords, count);
    EXPECT_EQ(count, 0);
    TFiltroAgenda noModes = FullFilter();
    noModes.ModoPlanetaPlaneta = noModes.ModoPlanetaCasa = noModes.ModoCasaPlaneta =
        noModes.ModoCasaCasa = 0;
    Rueda::CollectChords(chart, vis, chart.Casas, 180, false, WideOrbs(), noModes, chords, count);
    EXPECT_EQ(count, 0);
    // Only oppositions.
    TFiltroAgenda opp = FullFilter();
    opp.VectoresAngulo.fill(0);
    // Index 12 is the opposition, as index 6 is the 90 degree square between Sun and Moon above.
    opp.VectoresAngulo[12] = 1;
    Rueda::CollectChords(chart, vis, chart.Casas, 180, false, WideOrbs(), opp, chords, count);
    ASSERT_GT(count, 0);
    for (const auto& c : chords) EXPECT_EQ(c.Vector, 12);
}

TEST(RuedaChords, VectorColours) {
    const TColor blue = ColorRGB(0, 0, 255), red = ColorRGB(255, 0, 0), green = ColorRGB(0, 128, 0),
                 forest = ColorRGB(34, 139, 34);
    const TColor want[13] = {blue,  forest, blue, red,  blue,  green, red,
                             green, blue,   red,  blue, green, red};
    for (int v = 0; v <= 12; ++v) EXPECT_EQ(Rueda::VectorColor(v), want[v]) << v;
    // Anything outside 0 to 12 gets the forest green that index 1 also has.
    EXPECT_EQ(Rueda::VectorColor(13), forest);
    EXPECT_EQ(Rueda::VectorColor(-1), forest);
}

TEST(RuedaGlyphCache, OneTintedPictureForEachGlyphAndColour) {
    RuedaDefaults d;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    TImageList list(17, 17);
    for (int i = 0; i < 42; ++i) list.Add(QImage());
    const QImage* red = Rueda::GetTintedGlyphBitmap(&list, 12, ColorRGB(255, 0, 0));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(Rueda::GetTintedGlyphBitmap(&list, 12, ColorRGB(255, 0, 0)), red);
    EXPECT_NE(Rueda::GetTintedGlyphBitmap(&list, 12, ColorRGB(0, 0, 255)), nullptr);
    // Three requests leave two pictures: the second found the first one's entry, and only the
    // other colour needed a new one.
    EXPECT_EQ(Rueda::GlyphBitmapCacheCount(), 2);
    EXPECT_EQ(Rueda::GetTintedGlyphBitmap(&list, 42, 0), nullptr);  // the list has no picture 42
    EXPECT_EQ(Rueda::GetTintedGlyphBitmap(nullptr, 1, 0), nullptr);
    // The cache that handed out red is emptied here, so the pointer is not used after this.
    Rueda::FreeGlyphBitmapCache();
    EXPECT_EQ(Rueda::GlyphBitmapCacheCount(), 0);
    TRecordingCanvas canvas;
    Rueda::DrawWheelGlyph(&canvas, 100, 50, &list, 12, ColorRGB(255, 0, 0));
    // Drawing fetches its picture through the same cache, which therefore fills again by one.
    EXPECT_EQ(Rueda::GlyphBitmapCacheCount(), 1);
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ((std::array{canvas.ops[0].a, canvas.ops[0].b}), (std::array{100 - 8, 50 - 8}));
    Rueda::DrawWheelGlyph(&canvas, 100, 50, &list, 42, 0);  // "Rx" has no picture: nothing
    EXPECT_EQ(canvas.ops.size(), 1u);
}
