#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <QPainter>

#include "CalcAstron.h"
#include "EtiquetasRueda.h"
#include "GlyphImages.h"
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

// ---------------------------------------------------------------------------
// Labels kept apart by their size

namespace {

// A ring's labels as a wheel of radius rg draws them: 17-pixel glyph
// pictures, degree, minute and second texts 15, 13 and 15 pixels wide, "Rx"
// 12 wide, all 13 high; the retrograde bodies of the list show "Rx".
Rueda::TEtiquetasAnillo Etiquetas(int64_t rg, bool outer, Extended giro,
                                  const std::vector<int>& retro = {}) {
    Rueda::TRuedaGeom g;
    Rueda::CalcRuedaGeom(rg, g);
    Rueda::TEtiquetasAnillo e;
    e.Giro = giro;
    e.Radio = outer ? std::array{g.RGlifoExt, g.RDegExt, g.RMinExt, g.RSecExt, g.RSigExt, g.RRxExt}
                    : std::array{g.RGlifo, g.RDeg, g.RMin, g.RSec, g.RSig, g.RRx};
    for (int p = 0; p < 12; ++p) {
        e.Tamano[p] = {{{17, 17}, {15, 13}, {13, 13}, {15, 13}, {17, 17}, {0, 0}}};
        if (std::find(retro.begin(), retro.end(), p + 1) != retro.end())
            e.Tamano[p][Rueda::FilaRx] = {12, 13};
    }
    return e;
}

// The pairs of labels of different bodies that overlap, placed as the stacks
// draw them (Rueda::PolarPoint, then half the size back).
std::string Solapes(const Rueda::TPlanetaVisArray& vis, const Rueda::TEtiquetasAnillo& e) {
    std::vector<std::pair<int, TRect>> cajas;
    for (int p = 0; p < 12; ++p) {
        if (!vis[p].Visible) continue;
        for (int f = 0; f < Rueda::kFilasEtiqueta; ++f) {
            const auto& t = e.Tamano[p][f];
            if (t.Ancho == 0) continue;
            TPoint c;
            Rueda::PolarPoint({0, 0}, e.Radio[f], c,
                              CalcAstron::Normalizar360(e.Giro + vis[p].DrawLon));
            const int x = c.X - t.Ancho / 2, y = c.Y - t.Alto / 2;
            cajas.push_back({p + 1, {x, y, x + t.Ancho, y + t.Alto}});
        }
    }
    std::ostringstream s;
    for (size_t i = 0; i < cajas.size(); ++i)
        for (size_t j = i + 1; j < cajas.size(); ++j) {
            const TRect& a = cajas[i].second;
            const TRect& b = cajas[j].second;
            if (cajas[i].first != cajas[j].first && a.Left < b.Right && b.Left < a.Right &&
                a.Top < b.Bottom && b.Top < a.Bottom)
                s << "body " << cajas[i].first << " meets body " << cajas[j].first << "; ";
        }
    return s.str();
}

}  // namespace

TEST(RuedaLayout, CrowdedRingsKeepTheLabelsOfDifferentBodiesApart) {
    RuedaDefaults d;
    // Giro 90 puts longitude 0 at the top of the wheel, 0 on the right, 45 on a diagonal.
    const struct {
        const char* name;
        bool outer;
        int64_t rg;
        Extended giro, reference;
        std::vector<double> lons;
        std::vector<int> retro;
    } cases[] = {
        {"four at the top, small wheel", false, 140, 90, 200, {40, 42, 45, 47, 120, 250}, {3}},
        {"five on the right side", false, 188, 0, 200, {0, 1, 2, 3, 4, 100}, {}},
        {"on a diagonal, retrograde", false, 188, 45, 200, {0, 2, 4, 6}, {1, 2, 3, 4}},
        {"across the reference", false, 140, 90, 100, {97, 99, 101, 103, 230}, {}},
        {"seven in Taurus", false, 305, 200, 25, {34, 38.8, 44.3, 47, 48.1, 49.6, 60.5}, {}},
        {"outer, four at the top", true, 140, 90, 200, {40, 41, 42, 43}, {2}},
        {"outer, five on the left", true, 188, 180, 200, {0, 1, 2, 3, 4, 60}, {}},
        {"outer, on a diagonal", true, 188, 135, 200, {10, 10, 12, 13}, {}},
        {"outer, across 0 Aries", true, 188, 90, 180, {357, 359, 1, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rueda::TEtiquetasAnillo e = Etiquetas(c.rg, c.outer, c.giro, c.retro);
        Rueda::TPlanetaVisArray vis;
        InfoPlanetas bodies = Bodies(c.lons);
        for (int p : c.retro) bodies[p].Retrogrado = 1;
        EXPECT_EQ(Rueda::LayoutPlanets(bodies, vis, false, c.reference, 6, c.outer, &e), 0);
        EXPECT_EQ(Solapes(vis, e), "");

        // The configured gap stays the least (the outer ring's pushing, where
        // it is enough, only nears it), and the bodies keep their order around
        // the wheel: walked from the widest empty arc, every step between
        // drawn neighbours goes forward.
        std::vector<std::pair<double, double>> orden;  // true, drawn
        for (size_t i = 0; i < c.lons.size(); ++i)
            orden.push_back({double(vis[i].TrueLon), double(vis[i].DrawLon)});
        // Bodies at one place may go either way round.
        const auto desvio = [](const std::pair<double, double>& x) {
            return CalcAstron::Normalizar360(x.second - x.first + 180);
        };
        std::sort(orden.begin(), orden.end(), [&](const auto& x, const auto& y) {
            return x.first != y.first ? x.first < y.first : desvio(x) < desvio(y);
        });
        const size_t n = orden.size();
        size_t desde = 0;
        for (size_t i = 0; i < n; ++i)
            if (CalcAstron::Normalizar360(orden[i].first - orden[(i + n - 1) % n].first) >
                CalcAstron::Normalizar360(orden[desde].first - orden[(desde + n - 1) % n].first))
                desde = i;
        for (size_t k = 0; k + 1 < n; ++k) {
            const double a = orden[(desde + k) % n].second, b = orden[(desde + k + 1) % n].second;
            EXPECT_GE(Gap(a, b), 6 - (c.outer ? 0.01 : 1e-6)) << k;
            EXPECT_GT(CalcAstron::Normalizar360(b - a), 0) << k;
            EXPECT_LT(CalcAstron::Normalizar360(b - a), 180) << k;
        }
    }
}

TEST(RuedaLayout, LabelsThatFitKeepTheConfiguredSpreadingBitForBit) {
    RuedaDefaults d;
    const struct {
        const char* name;
        bool outer;
        int64_t rg;
        Extended giro;
        std::vector<double> lons;
        double gap;
    } cases[] = {
        {"thirty degrees apart, small wheel", false, 140, 90, {5, 35, 65, 95, 125, 155, 185}, 6},
        {"a close pair at the top, large wheel", false, 600, 50, {40, 42, 200}, 6},
        {"outer, close on a diagonal, large wheel", true, 305, 135, {10, 10, 12, 13}, 6},
        {"a wide configured gap", false, 300, 0, {40, 42, 45}, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rueda::TEtiquetasAnillo e = Etiquetas(c.rg, c.outer, c.giro);
        Rueda::TPlanetaVisArray sin, con;
        Rueda::LayoutPlanets(Bodies(c.lons), sin, false, 0, c.gap, c.outer);
        EXPECT_EQ(Rueda::LayoutPlanets(Bodies(c.lons), con, false, 0, c.gap, c.outer, &e), 0);
        for (size_t i = 0; i < c.lons.size(); ++i) EXPECT_EQ(con[i].DrawLon, sin[i].DrawLon) << i;
    }
}

TEST(RuedaLayout, ARingTooSmallForItsLabelsKeepsTheLayoutThatLeavesTheFewestMeeting) {
    RuedaDefaults d;
    std::vector<double> doce;
    for (int i = 0; i < 12; ++i) doce.push_back(100 + i);
    const Rueda::TEtiquetasAnillo e = Etiquetas(60, false, 90);
    Rueda::TPlanetaVisArray configurada, vis;
    Rueda::LayoutPlanets(Bodies(doce), configurada, false, 0, 6, false);
    const int quedan = Rueda::LayoutPlanets(Bodies(doce), vis, false, 0, 6, false, &e);
    EXPECT_GT(quedan, 0);
    EXPECT_EQ(quedan, Rueda::ChoquesEtiquetas(vis, e));
    EXPECT_LT(quedan, Rueda::ChoquesEtiquetas(configurada, e));
    for (const auto& v : vis) {
        EXPECT_TRUE(v.Visible);
        EXPECT_TRUE(std::isfinite(double(v.DrawLon)));
    }
}

namespace {

// The chart drawn with real fonts and the glyph pictures into a square of the
// given side; the canvas kept what went where, and the picture is saved when
// named.
const TImageList& GlifosDePrueba() {
    static const TImageList glyphs = GlyphImages::CreateImgGlifos();
    return glyphs;
}

std::array<std::vector<TPilaDibujada>, 2> Dibujar(const TCartaData& inner, const TCartaData* outer,
                                                  int lado, const std::string& png = "") {
    QImage img(lado, lado, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    TRecordingQtCanvas canvas(p);
    canvas.Font.Name = "MS Sans Serif";
    canvas.Font.Size = 9;
    Rueda::TRuedaOpciones o;
    o.DoubleWheel = outer != nullptr;
    o.Outer = outer;
    o.Glyphs = &GlifosDePrueba();
    o.FillWhite = true;
    const TRect rect{0, 0, lado, lado};
    Rueda::DrawRueda(&canvas, rect, inner, o);
    p.end();
    if (!png.empty()) {
        std::filesystem::create_directories(QV_ARTIFACTS_DIR);
        img.save(QString::fromStdString(
            (std::filesystem::path(QV_ARTIFACTS_DIR) / (png + ".png")).string()));
    }
    return PilasDibujadas(canvas.trazos, rect, o.DoubleWheel, Rueda::RuedaCfg);
}

}  // namespace

TEST(RuedaStacks, CrowdedDoubleWheelsDrawTheLabelsOfTheirBodiesApart) {
    RuedaDefaults d;
    // Six bodies within 10 degrees in each ring, the retrograde node among them.
    const std::array<double, 12> dentro{40, 42, 45, 47, 48, 130, 170, 220, 270, 300, 49, 330};
    const std::array<double, 12> fuera{100, 160, 101, 103, 210, 104, 250, 106, 290, 320, 108, 0};
    const auto cartas = [&](double cusp1) {
        std::pair c{FixedChart(cusp1, dentro), FixedChart(cusp1, fuera)};
        c.first.Planetas[4].Retrogrado = c.second.Planetas[6].Retrogrado = 1;
        return c;
    };
    // 376 pixels is the wheel of a 1366 x 768 screen.
    for (const auto& [lado, cusp1] :
         {std::pair{376, 0.0}, std::pair{376, 60.0}, std::pair{376, 135.0}, std::pair{470, 250.0},
          std::pair{610, 300.0}, std::pair{900, 200.0}}) {
        const std::string caso = std::to_string(lado) + "_" + std::to_string(int(cusp1));
        SCOPED_TRACE(caso);
        const auto [inner, outer] = cartas(cusp1);
        const auto pilas = Dibujar(inner, &outer, lado, "rueda_agrupada_" + caso);
        EXPECT_EQ(pilas[0].size(), 12u);
        EXPECT_EQ(pilas[1].size(), 12u);
        EXPECT_EQ(EtiquetasQueSeTocan(pilas), "");
        EXPECT_EQ(TamanosDeTexto(pilas, 0), std::set{8});
        EXPECT_EQ(TamanosDeTexto(pilas, 1), std::set{8});
    }
    // A smaller wheel cannot hold the inner crowd apart, even with a smaller
    // text: it takes the smallest, and fewer labels meet than the configured
    // spreading alone leaves.
    const auto [inner, outer] = cartas(0);
    const auto pilas = Dibujar(inner, &outer, 280, "rueda_agrupada_280_0");
    EXPECT_EQ(TamanosDeTexto(pilas, 0), std::set{6});
    EXPECT_EQ(TamanosDeTexto(pilas, 1), std::set{8});
    QImage img(280, 280, QImage::Format_RGB32);
    QPainter p(&img);
    TRecordingQtCanvas antes(p);
    Rueda::TRuedaOpciones o;
    o.DoubleWheel = true;
    o.Outer = &outer;
    o.Glyphs = &GlifosDePrueba();
    DrawRuedaSoloSeparacion(&antes, {0, 0, 280, 280}, inner, o);
    p.end();
    const auto lineas = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_LT(lineas(EtiquetasQueSeTocan(pilas)),
              lineas(EtiquetasQueSeTocan(
                  PilasDibujadas(antes.trazos, {0, 0, 280, 280}, true, Rueda::RuedaCfg))));
}

TEST(RuedaStacks, ARingThatCannotHoldItsLabelsAtTheConfiguredSizeDrawsThemSmaller) {
    RuedaDefaults d;
    Rueda::RuedaCfg.DmsFontPt = 12;
    // Twelve bodies within 22 degrees on a small single wheel.
    std::array<double, 12> apinados{};
    for (int i = 0; i < 12; ++i) apinados[i] = 100 + 2 * i;
    const auto pilas = Dibujar(FixedChart(0, apinados), nullptr, 240, "rueda_letra_menor");
    const std::set<int> tamanos = TamanosDeTexto(pilas, 0);
    ASSERT_EQ(tamanos.size(), 1u);
    EXPECT_LT(*tamanos.begin(), 12);
    EXPECT_GE(*tamanos.begin(), 6);
    EXPECT_EQ(EtiquetasQueSeTocan(pilas), "");
    // Bodies well apart on a large wheel keep the configured size.
    EXPECT_EQ(TamanosDeTexto(Dibujar(FixedChart(0, SpreadBodies()), nullptr, 900), 0),
              std::set{12});
}
