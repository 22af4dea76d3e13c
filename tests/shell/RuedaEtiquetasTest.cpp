// The double wheel on the real main window, with a crowd of bodies in each
// ring: on a laptop's 1366 x 768 screen and on 1600 x 1000 no label of one
// body's stack meets a label of another's; and a wheel whose labels fit is
// drawn as the configured spreading alone draws it.
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>

#include "../wheel/EtiquetasRueda.h"
#include "MainForm_RuedaView.h"
#include "VentanaReal.h"

namespace {

namespace fs = std::filesystem;

// The most bodies of a chart within an arc of the given width.
int MasCercanos(const InfoPlanetas& b, double arco) {
    int mas = 0;
    for (int p = 1; p <= 12; ++p) {
        int n = 0;
        for (int q = 1; q <= 12; ++q)
            n += CalcAstron::Normalizar360(b[q].Longitud - b[p].Longitud) <= arco;
        mas = std::max(mas, n);
    }
    return mas;
}

class RuedaEtiquetas : public VentanaReal {
protected:
    void SetUp() override {
        nombre_ = "rueda_etiquetas";
        // Madrid (place 3), zone -3 as the fixture writes it. In May 2000
        // seven bodies lie in Taurus, five of them within 6 degrees; in May
        // 2002 five lie within 11 degrees of Gemini.
        eva_ = archivo_.Persona("Eva", "Tauro", DateTimeRtl::EncodeDate(2000, 5, 4),
                                DateTimeRtl::EncodeTime(12, 0, 0, 0), 3);
        // On 6 October 2001 at noon, universal time, no two bodies lie within 13
        // degrees.
        ulises_ = archivo_.Persona("Ulises", "Libra", DateTimeRtl::EncodeDate(2001, 10, 6),
                                   DateTimeRtl::EncodeTime(14, 0, 0, 0), 3);
        VentanaReal::SetUp();
    }
    void Doble() {
        Hijo<QRadioButton>("rbTablaVectoresDoble")->click();
        ASSERT_TRUE(form_->RuedaDoble);
        ASSERT_EQ(form_->WheelViewGlue->OuterKind(), 2);
    }
    void Tamano(int ancho, int alto) {
        form_->setWindowState(Qt::WindowNoState);
        form_->resize(ancho, alto);
        form_->show();
        form_->nbkMainInfo->setCurrentIndex(0);
        Esperar(50);
    }
    TRect Caja() const { return {0, 0, form_->pbxRueda->width(), form_->pbxRueda->height()}; }
    static void Guardar(const QImage& img, const std::string& nombre) {
        fs::create_directories(QV_ARTIFACTS_DIR);
        img.save(QString::fromStdString((fs::path(QV_ARTIFACTS_DIR) / (nombre + ".png")).string()));
    }
    Int32 eva_ = 0, ulises_ = 0;
};

TEST_F(RuedaEtiquetas, CrowdedRingsKeepTheLabelsOfTheirBodiesApart) {
    Activar(eva_);
    ElegirPais("España");
    PonerFechaHora(2002, 5, 10, 12, 0);
    Doble();
    const TWheelScene& escena = form_->WheelViewGlue->Scene();
    ASSERT_GE(MasCercanos(escena.Interna.Planetas, 10), 3);
    ASSERT_GE(MasCercanos(escena.Externa.Planetas, 10), 3);

    for (const auto& [ancho, alto] : {std::pair{1366, 768}, std::pair{1600, 1000}}) {
        const std::string caso = std::to_string(ancho) + "x" + std::to_string(alto);
        Tamano(ancho, alto);
        GuardarVentana(*form_, "RuedaDoble_agrupada_" + caso);
        const TRect caja = Caja();
        QImage img(caja.Width(), caja.Height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        TRecordingQtCanvas canvas(p);
        form_->WheelViewGlue->PaintWheelOn(canvas, caja.Width(), caja.Height());
        p.end();
        Guardar(img, "pbxRueda_agrupada_" + caso);

        const auto pilas = PilasDibujadas(canvas.trazos, TWheelViewGlue::WheelRect(caja, true),
                                          true, escena.Config);
        // Every body of both rings shows its stack, the labels of each on one ray.
        EXPECT_EQ(pilas[0].size(), 12u) << caso;
        EXPECT_EQ(pilas[1].size(), 12u) << caso;
        EXPECT_EQ(EtiquetasQueSeTocan(pilas), "") << caso;
        // Spread by their size, they keep the configured text size.
        EXPECT_EQ(TamanosDeTexto(pilas, 0), std::set{escena.Config.DmsFontPt}) << caso;
        EXPECT_EQ(TamanosDeTexto(pilas, 1), std::set{escena.Config.DmsFontPt}) << caso;
    }
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

TEST_F(RuedaEtiquetas, AWheelWhoseLabelsFitIsDrawnAsTheConfiguredSpreadingDrawsIt) {
    Activar(ulises_);
    ElegirPais("España");
    PonerFechaHora(2001, 10, 6, 14, 0);
    Doble();
    Tamano(1920, 1080);
    const TWheelScene& escena = form_->WheelViewGlue->Scene();
    const TRect rueda = TWheelViewGlue::WheelRect(Caja(), true);
    Rueda::TRuedaOpciones o = escena.Opciones;
    o.Outer = &escena.Externa;
    o.Config = &escena.Config;
    const auto pintar = [&](auto&& dibujar) {
        QImage img(Caja().Width(), Caja().Height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        TQtCanvas canvas(p);
        dibujar(canvas);
        p.end();
        return img;
    };
    const QImage ahora =
        pintar([&](TCanvas& c) { Rueda::DrawRueda(&c, rueda, escena.Interna, o); });
    const QImage antes =
        pintar([&](TCanvas& c) { DrawRuedaSoloSeparacion(&c, rueda, escena.Interna, o); });
    Guardar(ahora, "pbxRueda_holgada_1920x1080");
    EXPECT_TRUE(ahora == antes);
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

}  // namespace
