// End-to-end: a chart drawn offscreen into a PNG, single and double wheel,
// probed at the ring radii, on the cusp lines and in the sign band. The PNGs
// stay in <build>/tests/artifacts for a person to look at.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "GlyphImages.h"
#include "JPLEngine.h"
#include "Rueda.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 640;

TCartaData Computed(int y, int m, int d, int h, int mi, double lat, double lonWest) {
    TCartaData in;
    in.FechaHoraUT = DateTimeRtl::EncodeDateTime(y, m, d, h, mi, 0, 0);
    in.Latitud = lat;
    in.Longitud = lonWest;
    in.ModoDeltaT = 1.0;
    TCartaData out;
    CalcAstrol::CalcularCarta(in, out);
    return out;
}

QImage Render(const TCartaData& inner, const TCartaData& outer, bool dbl,
              const TImageList& glyphs) {
    QImage img(kSide, kSide, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    TQtCanvas canvas(painter);
    canvas.Font.Name = "MS Sans Serif";
    canvas.Font.Size = 9;
    Rueda::TRuedaOpciones o;
    o.Orbs = WideOrbs();
    o.Filter = FullFilter();
    o.ImagenVector = true;
    o.DoubleWheel = dbl;
    o.Outer = &outer;
    o.Glyphs = &glyphs;
    o.FillWhite = true;
    Rueda::DrawRueda(&canvas, {0, 0, kSide, kSide}, inner, o);
    painter.end();
    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    img.save(
        QString::fromStdString((dir / (dbl ? "rueda_doble.png" : "rueda_simple.png")).string()));
    return img;
}

QRgb Pixel(const QImage& img, TPoint p) { return img.pixel(p.X, p.Y) & 0xFFFFFF; }

// A black line drawn smooth shades its pixels: dark, not pure black.
bool BlackNear(const QImage& img, TPoint p) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(Pixel(img, {p.X + dx, p.Y + dy})) < 128) return true;
    return false;
}

void ProbeWheel(const QImage& img, const TCartaData& chart, int64_t rg) {
    Rueda::TRuedaGeom g;
    Rueda::CalcRuedaGeom(rg, g);
    const TPoint c{kSide / 2, kSide / 2};
    const long double giro = Rueda::GiroDeCuspide(chart.Casas[1].Longitud);

    // Ring circles: black on most rays (labels and glyphs may cover a few).
    for (int r : {g.ROut2, g.ROut1, g.RCasasOut, g.RNumCasa, g.RCentro}) {
        int hits = 0;
        for (int a = 0; a < 360; a += 5) {
            TPoint p;
            Rueda::PolarPoint(c, r, p, a + 2.5);
            if (BlackNear(img, p)) ++hits;
        }
        EXPECT_GE(hits, 60) << "circle of radius " << r;
    }
    // Cusp lines: black from the central circle to the house ring (labels may cover a little).
    for (int k = 1; k <= 12; ++k) {
        const long double a = CalcAstron::Normalizar360(giro + chart.Casas[k].Longitud);
        int hits = 0, total = 0;
        for (int r = g.RCentro + 2; r <= g.RCasasOut - 2; r += 2) {
            TPoint p;
            Rueda::PolarPoint(c, r, p, a);
            ++total;
            if (BlackNear(img, p)) ++hits;
        }
        EXPECT_GE(hits * 10, total * 8) << "cusp " << k;
    }
    // Sign band: each sector mostly in its element colour, just inside the band.
    for (int i = 0; i < 12; ++i) {
        const TColor want = Rueda::ElementColorOfSign(i);
        const QRgb rgb = (QRgb(ColorRed(want)) << 16) | (ColorGreen(want) << 8) | ColorBlue(want);
        int hits = 0, total = 0;
        for (int d = 3; d <= 27; ++d) {
            TPoint p;
            Rueda::PolarPoint(c, g.RSignos + 10, p, giro + 30 * i + d);
            ++total;
            if (Pixel(img, p) == rgb) ++hits;
        }
        EXPECT_GE(hits * 2, total) << "sign " << i;
    }
}

}  // namespace

TEST(RuedaPng, SingleAndDoubleWheelOfAComputedChart) {
    RuedaDefaults d;
    const TImageList glyphs = GlyphImages::CreateImgGlifos();
    JPLEngine::LiberarCatalogo();  // the analytic series, whatever files lie about
    // Madrid, 1985-03-10 14:30 UT, and a transit at Buenos Aires.
    const TCartaData chart = Computed(1985, 3, 10, 14, 30, 40.4168, 3.7038);
    const TCartaData outer = Computed(2026, 12, 17, 3, 0, -34.6037, 58.3816);
    ASSERT_EQ(chart.Planetas.size(), 13u);
    ASSERT_EQ(outer.Casas.size(), 13u);

    const QImage single = Render(chart, outer, false, glyphs);
    ProbeWheel(single, chart, Rueda::WheelRadius(kSide / 2, false));
    // Body glyphs are tinted pictures in the body colours: the Sun's colour appears.
    const TColor sun = ComunData::ColorPlaneta(1);
    const QRgb sunRgb = (QRgb(ColorRed(sun)) << 16) | (ColorGreen(sun) << 8) | ColorBlue(sun);
    int sunPixels = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if ((single.pixel(x, y) & 0xFFFFFF) == sunRgb) ++sunPixels;
    EXPECT_GT(sunPixels, 10);

    const QImage dbl = Render(chart, outer, true, glyphs);
    ProbeWheel(dbl, chart, kSide / 2);
    // Outer cusps in navy beyond the outermost circle of the inner wheel.
    Rueda::TRuedaGeom g;
    Rueda::CalcRuedaGeom(kSide / 2, g);
    const long double giro = Rueda::GiroDeCuspide(chart.Casas[1].Longitud);
    for (int k = 1; k <= 12; ++k) {
        int hits = 0, total = 0;
        for (int r = g.RBaseExt + 2; r <= g.RCuspideExt - 2; r += 2) {
            TPoint p;
            Rueda::PolarPoint({kSide / 2, kSide / 2}, r, p,
                              CalcAstron::Normalizar360(giro + outer.Casas[k].Longitud));
            bool navy = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (const QRgb q = dbl.pixel(p.X + dx, p.Y + dy);  // navy, shaded
                        qBlue(q) > qRed(q) + 48 && qBlue(q) > qGreen(q) + 48 && qRed(q) < 160)
                        navy = true;
            ++total;
            if (navy) ++hits;
        }
        EXPECT_GE(hits * 10, total * 6) << "outer cusp " << k;
    }
}
