// The side panel drawn on a recording canvas (texts, reserved heights, glyph
// cells) and on an image beside a double wheel for a person to look at.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "DateTimeRtl.h"
#include "GlyphImages.h"
#include "RecordingCanvas.h"
#include "Rueda.h"
#include "RuedaSidePanelDraw.h"
#include "WheelFixtures.h"

namespace {

using namespace RuedaSidePanel;
namespace fs = std::filesystem;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kLh = TRecordingCanvas::kTextHeight + 2;

struct PanelFixture : ::testing::Test {
    RuedaDefaults defaults;
    TImageList glifos = GlyphImages::CreateImgGlifos();
    TRecordingCanvas canvas;

    void SetUp() override { Rueda::RuedaCfg.UseWindowsGlyphs = false; }

    TSidePanelContext Inner(Int32 kind, bool valida) {
        TSidePanelContext c;
        c.TipoCarta = kind;
        c.Titulo = ChartKindTitle(kind);
        c.Nombre = "Ana";
        c.FechaLocal = DateTimeRtl::EncodeDate(1990, 3, 15);
        c.HoraLocal = DateTimeRtl::EncodeTime(14, 20, 0, 0);
        c.Lugar = "Rosario";
        c.Pais = "Argentina";
        c.Latitud = -32.95;
        c.Longitud = 60.65;
        c.Zona = -3;
        c.LongitudOeste = true;
        c.CartaValida = valida;
        c.MostrarPassword = c.MostrarPuntajes = valida;
        c.Carta = FixedChart(10, SpreadBodies());
        c.Carta.ARMC = 95;
        c.PlanetasVista = c.PlanetasRadix = c.Carta.Planetas;
        c.CasasRadix = c.Carta.Casas;
        c.CasasARRadix = c.Carta.CasasAR;
        c.Glifos = &glifos;
        c.ArcoTransposicion = 12.5;
        return c;
    }

    TSidePanelExtContext Outer(Int32 kind) {
        TSidePanelExtContext e;
        e.Valido = e.CartaValida = e.MostrarCuspides = true;
        e.TipoCarta = kind;
        e.Titulo = ChartKindTitle(kind);
        e.FechaLocal = DateTimeRtl::EncodeDate(2024, 5, 26);
        e.Carta = FixedChart(100, SpreadBodies());
        e.Casas = e.Carta.Casas;
        e.Glifos = &glifos;
        e.ArcoTransposicion = 3;
        return e;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const TRecordedOp& op : canvas.Of(TRecordedOp::Text))
            out.push_back(op.text.toStdString());
        return out;
    }
    bool HasText(const std::string& t) const {
        const auto v = Texts();
        return std::find(v.begin(), v.end(), t) != v.end();
    }
    int IndexOf(const std::string& prefix) const {
        const auto v = Texts();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    }
    int Pictures() const {
        return static_cast<int>(canvas.Of(TRecordedOp::Draw).size() +
                                canvas.Of(TRecordedOp::Stretch).size());
    }
};

TEST_F(PanelFixture, Geometry) {
    TRect r;
    ContentRect({0, 0, 1000, 700}, r);
    EXPECT_EQ(r, (TRect{10, 28, 990, 670}));
    ContentRect({0, 0, 50, 50}, r);
    EXPECT_EQ(r.Width(), 80);
    EXPECT_EQ(r.Height(), 80);
    TRect c;
    LeftColumnRect({10, 28, 990, 670}, 280, c);
    EXPECT_EQ(c, (TRect{10, 28, 310, 670}));
    LeftColumnRect({10, 28, 990, 670}, 40, c);
    EXPECT_EQ(c.Width(), 300);
    RightColumnRect({10, 28, 990, 670}, true, c);
    EXPECT_EQ(c, (TRect{690, 28, 990, 670}));
    RightColumnRect({10, 28, 990, 670}, false, c);
    EXPECT_EQ(c.Width(), 0);
    const int s = BeginClip(&canvas, c);
    EndClip(&canvas, s);
    EndClip(&canvas, 0);
    EXPECT_EQ(canvas.Of(TRecordedOp::ClipRestore).size(), 1u);
}

TEST_F(PanelFixture, InnerHeaderLinesAndFontColour) {
    canvas.Font.Color = ColorRGB(255, 0, 0);
    TSidePanelContext c = Inner(0, true);
    c.Nombre = "  ";
    const int y = DrawInnerHeader(&canvas, 10, 8, c);
    const auto t = Texts();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0], "Natal Ecliptica");
    EXPECT_EQ(t[1], "Nombre: (sin persona)");
    EXPECT_EQ(t[2], "Fecha: jueves, 15-mar-1990");
    EXPECT_EQ(t[3], "HL: 02:20:00 pm, TU: 05:20:00 pm");
    EXPECT_EQ(t[4], "Rosario,\u00A0Argentina");
    EXPECT_EQ(t[6], "Carta ecliptica");
    EXPECT_EQ(t[7], "Casas: Topocentricas");
    EXPECT_EQ(canvas.Of(TRecordedOp::Text)[1].font.Color, ColorRGB(0, 0, 128));
    // Eight lines, two gaps of 6 and the extra advance.
    EXPECT_EQ(y, 8 + 9 * kLh + 12);
    EXPECT_EQ(canvas.Font.Color, ColorRGB(255, 0, 0));
}

TEST_F(PanelFixture, InvalidChartReservesPassword) {
    int y = 200, yb = -1;
    DrawInnerBlock(&canvas, 10, y, yb, Inner(0, false));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(yb, 200 + kLh);
    EXPECT_EQ(y, yb + kAltoPassword);
}

TEST_F(PanelFixture, ValidNatalBlock) {
    int y = 200, yb = 0;
    DrawInnerBlock(&canvas, 10, y, yb, Inner(0, true));
    EXPECT_EQ(IndexOf("ARMC: "), 0);
    EXPECT_TRUE(HasText("Password Astrologico"));
    EXPECT_TRUE(HasText("Emociones"));
    EXPECT_TRUE(HasText("Accion"));
    EXPECT_TRUE(HasText("Interaccion"));
    EXPECT_TRUE(HasText("Motivacion"));
    EXPECT_EQ(IndexOf("Arco de Transposición"), -1);
    EXPECT_GT(y, yb + kAltoPassword);
}

TEST_F(PanelFixture, TranspositionArcInBothColumns) {
    int y = 200, yb = 0;
    DrawInnerBlock(&canvas, 10, y, yb, Inner(8, true));
    EXPECT_EQ(IndexOf("ARMC: "), 0);
    EXPECT_EQ(IndexOf("Arco de Transposición: 012° 30' 00\""), 1);
    canvas.ops.clear();
    int y2 = 200;
    DrawOuterBlock(&canvas, {690, 28, 990, 900}, y2, yb, Outer(8), 978);
    EXPECT_EQ(IndexOf("ARMC: "), 0);
    EXPECT_EQ(IndexOf("Arco de Transposición: 003° 00' 00\""), 1);
    EXPECT_TRUE(HasText("Cúspides de Casas"));
}

TEST_F(PanelFixture, KvlKindsHaveNoSignGlyphNorCusps) {
    for (Int32 kind : {9, 10}) {
        canvas.ops.clear();
        int y = 200;
        DrawOuterBlock(&canvas, {690, 28, 990, 900}, y, 300, Outer(kind), 978);
        EXPECT_EQ(Pictures(), 0) << kind;
        EXPECT_FALSE(HasText("Cúspides de Casas"));
        canvas.ops.clear();
        int yi = 200, yb = 0;
        TSidePanelContext c = Inner(kind, true);
        c.MostrarPassword = c.MostrarPuntajes = false;
        DrawInnerBlock(&canvas, 10, yi, yb, c);
        EXPECT_EQ(Pictures(), 0);
        EXPECT_EQ(IndexOf("ARMC: 282° 00' 00\""), 0);
    }
    // Other kinds put the glyph right after the ARMC text.
    canvas.ops.clear();
    int y = 200;
    DrawOuterBlock(&canvas, {690, 28, 990, 900}, y, 0, Outer(0), 978);
    EXPECT_EQ(Pictures(), 1);
}

TEST_F(PanelFixture, CuspTableCapsTheDegree) {
    TSidePanelExtContext e = Outer(0);
    e.Casas[1].Longitud = 29.0f + 59.0f / 60 + 59.7f / 3600;
    e.Casas[1].Signo = 1;
    int y = 100;
    DrawOuterBlock(&canvas, {690, 28, 990, 900}, y, 300, e, 978);
    EXPECT_TRUE(HasText("[29° 59' 59\"]"));
    EXPECT_FALSE(HasText("[29° 00' 00\"]"));
    // Only cusps 1..6 write their positions; the numbers 1..12 all appear.
    int posiciones = 0;
    for (const std::string& t : Texts()) posiciones += t.rfind("[", 0) == 0;
    EXPECT_EQ(posiciones, 6);
    EXPECT_TRUE(HasText("12"));
    // A column too short for six lines leaves the table out.
    canvas.ops.clear();
    y = 100;
    DrawOuterBlock(&canvas, {690, 28, 990, 300 + 6 + 2 * kLh + 3 + 5 * kLh}, y, 300, e, 978);
    EXPECT_TRUE(HasText("Cúspides de Casas"));
    EXPECT_FALSE(HasText("[29° 59' 59\"]"));
}

TEST_F(PanelFixture, PasswordAscensionalColumn) {
    InfoPlanetas p = FixedChart(10, SpreadBodies()).Planetas;
    p[1].Longitud = 125;  // Sun in Leo: a dignity picture
    p[1].PosicionAscensional = kNaN;
    p[2].Longitud = 65;  // Moon in Gemini, none
    p[2].PosicionAscensional = 65;
    p[3].Longitud = 200;  // Mercury in Libra, none
    p[3].PosicionAscensional = 1.0e9;
    DrawPassword(&canvas, 10, 100, p, &glifos);
    // Body + sign each row, the Sun's dignity, and only the Moon's Asc. sign.
    std::vector<int> xs;
    for (const TRecordedOp& op : canvas.Of(TRecordedOp::Draw)) xs.push_back(op.a);
    for (const TRecordedOp& op : canvas.Of(TRecordedOp::Stretch)) xs.push_back(op.a);
    EXPECT_EQ(Pictures(), 3 * 2 + 1 + 1);
    EXPECT_EQ(std::count_if(xs.begin(), xs.end(), [](int x) { return x >= 10 + 74; }), 1);
}

TEST_F(PanelFixture, PlanetTableRows) {
    const TCartaData c = FixedChart(10, SpreadBodies());
    DrawPlanetTable(&canvas, {690, 28, 990, 700}, 978, false, c, &glifos);
    EXPECT_TRUE(HasText("Planeta"));
    EXPECT_TRUE(HasText("Dispositor"));
    EXPECT_TRUE(HasText("Regencia"));
    EXPECT_EQ(Texts().size(), 3u + 12u);
    // Too short a column: nothing.
    canvas.ops.clear();
    DrawPlanetTable(&canvas, {690, 28, 990, 28 + 30 + 234}, 978, false, c, &glifos);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST_F(PanelFixture, DoubleWheelPicture) {
    constexpr int W = 1240, H = 760;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    TQtCanvas qc(painter);
    TRect r, left, right;
    ContentRect({0, 0, W, H}, r);
    LeftColumnRect(r, 280, left);
    RightColumnRect(r, true, right);
    // The headers start above the content rectangle, as on the main window.
    left.Top = right.Top = 0;
    const TSidePanelContext in = Inner(0, true);
    const TSidePanelExtContext out = Outer(2);
    Rueda::TRuedaOpciones o;
    o.Orbs = WideOrbs();
    o.Filter = FullFilter();
    o.DoubleWheel = true;
    o.Outer = &out.Carta;
    o.Glyphs = &glifos;
    Rueda::DrawRueda(&qc, {left.Right, r.Top, right.Left, r.Top + (right.Left - left.Right)},
                     in.Carta, o);
    int s = BeginClip(&qc, left);
    int y = DrawInnerHeader(&qc, kMargenX, 8, in), yb = 0;
    DrawInnerBlock(&qc, kMargenX, y, yb, in);
    EndClip(&qc, s);
    s = BeginClip(&qc, right);
    int derecha = 0;
    int y2 = DrawOuterHeader(&qc, right, 8, derecha, out);
    DrawOuterBlock(&qc, right, y2, yb, out, derecha);
    DrawPlanetTable(&qc, right, derecha, false, out.Carta, &glifos);
    EndClip(&qc, s);
    painter.end();
    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    EXPECT_TRUE(img.save(QString::fromStdString((dir / "RuedaSidePanel.png").string())));
    // Something inked in both columns.
    auto inked = [&](const TRect& c) {
        for (int yy = c.Top; yy < c.Bottom; yy += 2)
            for (int xx = c.Left; xx < c.Right; xx += 2)
                if ((img.pixel(xx, yy) & 0xFFFFFF) != 0xFFFFFF) return true;
        return false;
    };
    EXPECT_TRUE(inked(left));
    EXPECT_TRUE(inked(right));
}

}  // namespace
