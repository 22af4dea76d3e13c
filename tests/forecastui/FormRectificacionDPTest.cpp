// The rectification window offscreen, driven by its controls' names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "../forecast/CartasDP.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "FormRectificacionDP.h"
#include "GlyphImages.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "StringGrid.h"

namespace fs = std::filesystem;
using namespace FormRectificacionDP;

namespace {

class VentanaDP : public ::testing::Test {
protected:
    void SetUp() override {
        NumText::SetScreenDecimalSeparator('.');
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return respuesta;
        });
        CalcAstrol::CalcularCartaB(
            CartasDP::Natal(DateTimeRtl::EncodeDateTime(1975, 6, 14, 15, 20, 0, 0)), sesion.Natal);
        sesion.Persona = "Ana Prueba";
        sesion.Eventos = {
            {1, "Nacimiento de hijo.", DateTimeRtl::EncodeDate(2001, 5, 10), 0, false}};
        glifos = GlyphImages::CreateImgGlifos();
        w = new TFormRectificacionDP(nullptr);
        w->Inicializar(&sesion, &glifos);
    }
    void TearDown() override {
        delete w;
        MsgDlg::SetHandlerForTests(nullptr);
        RestaurarDialogos();
    }
    template <class T>
    T* Hijo(const char* nombre) {
        T* c = w->findChild<T*>(nombre);
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    void Pulsar(const char* boton) { Hijo<QPushButton>(boton)->click(); }
    std::string Ultimo() const { return mensajes.empty() ? "" : mensajes.back(); }

    TRectifDPSesion sesion;
    TImageList glifos;
    TFormRectificacionDP* w = nullptr;
    std::vector<std::string> mensajes;
    bool respuesta = true;
};

}  // namespace

TEST_F(VentanaDP, PestaniasYCandidatosConGlifos) {
    EXPECT_EQ(w->size(), QSize(1040, 700));
    EXPECT_EQ(w->windowTitle(), "Rectificacion asistida (DP)");
    EXPECT_FALSE(w->isModal());
    auto* tabs = Hijo<QTabWidget>("pcRectificacion");
    const char* titulos[] = {"Natal",
                             "Eventos",
                             "Configurar Orbe",
                             "Analisis de Direcciones",
                             "Consolidado / Grupos",
                             "Resultado",
                             "Barrido (Metodo B)"};
    ASSERT_EQ(tabs->count(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), titulos[i]);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_NE(Hijo<QLabel>("lblNatal")->text().toStdString().find("Planetas calculados: 13"),
              std::string::npos);
    EXPECT_EQ(Hijo<TStringGrid>("sgEventos")->Cell(1, 1), "Nacimiento de hijo.");

    Hijo<QLineEdit>("edtOrbe")->setText("10");
    EXPECT_EQ(sesion.OrbeGlobal, 10.0L);
    Pulsar("btnGenerar");
    EXPECT_TRUE(mensajes.empty()) << Ultimo();
    EXPECT_TRUE(sesion.Eventos[0].Bloqueado);
    auto* sg = Hijo<TStringGrid>("sgCandidatos");
    ASSERT_GT(sg->RowCount(), 1);
    EXPECT_FALSE(sg->Cell(1, 1).empty());
    EXPECT_GE(sg->ColWidth(1), 70);

    tabs->setCurrentIndex(3);
    w->show();
    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    ASSERT_TRUE(w->grab().save(QString::fromStdString((dir / "FormRectificacionDP.png").string())));
}

TEST_F(VentanaDP, EventosPorLosControles) {
    auto* fecha = Hijo<QLineEdit>("edtFecha");
    auto* nombre = Hijo<QLineEdit>("edtNombre");
    fecha->setText("31/02/2020");
    nombre->setText("Boda");
    Pulsar("btnAgregar");
    EXPECT_EQ(Ultimo(), "Fecha invalida. Use dd/mm/aaaa.");
    EXPECT_EQ(sesion.Eventos.size(), 1u);
    fecha->setText("1/2/2020");
    Pulsar("btnAgregar");
    ASSERT_EQ(sesion.Eventos.size(), 2u);
    EXPECT_EQ(sesion.Eventos[1].Id, 2);
    EXPECT_EQ(Hijo<QComboBox>("cbEvento")->count(), 2);
    EXPECT_EQ(Hijo<TStringGrid>("sgEventos")->Cell(0, 2), "01/02/2020");

    // A locked event: neither edited nor removed.
    sesion.Eventos[0].Bloqueado = true;
    auto* sg = Hijo<TStringGrid>("sgEventos");
    sg->SetCurrent(1, 1);
    Pulsar("btnEditar");
    EXPECT_EQ(Ultimo(), TextoEventoBloqueado);
    Pulsar("btnQuitar");
    EXPECT_EQ(Ultimo(), TextoEventoBloqueado);
    EXPECT_EQ(sesion.Eventos.size(), 2u);

    // The key and the custom factor reach the session.
    Hijo<QComboBox>("cbClave")->setCurrentIndex(3);
    EXPECT_EQ(sesion.Clave, 3);
    Hijo<QLineEdit>("edtFactor")->textEdited("0,5");
    EXPECT_EQ(sesion.FactorPersonalizado, 0.5L);
}

TEST_F(VentanaDP, AplicarSinHostYConHost) {
    TDPPCGrupo g;
    g.Id = 1;
    g.FechaHoraMedia = DateTimeRtl::EncodeDateTime(1975, 6, 14, 15, 0, 0, 0);
    g.DARMCMedio = 12;
    sesion.Grupos = {g};
    Pulsar("btnAplicarCarta");
    EXPECT_EQ(Ultimo(), "Seleccione un grupo primero.");
    w->Inicializar(&sesion, &glifos);
    Hijo<QListWidget>("lbGrupos")->setCurrentRow(0);
    Pulsar("btnAplicarCarta");
    EXPECT_EQ(Ultimo(), TextoHoraLista(g.FechaHoraMedia));
    double fecha = 0;
    Extended armc = 0;
    w->OnAplicarHora = [&](double f, Extended a) {
        fecha = f;
        armc = a;
    };
    respuesta = false;
    Pulsar("btnAplicarCarta");
    EXPECT_EQ(fecha, 0);
    respuesta = true;
    Pulsar("btnAplicarCarta");
    EXPECT_EQ(fecha, g.FechaHoraMedia);
    EXPECT_NEAR(static_cast<double>(armc), std::fmod(sesion.Natal.ARMC + 0.2, 360.0), 1e-9);
}

TEST_F(VentanaDP, VersionesPorLosDialogos) {
    std::string dir = (fs::temp_directory_path() / "qv-dpwin-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::string propuesto;
    std::vector<std::string> respuestas = {"  antes  "};
    Dialogos().ArchivoGuardar = [&](QWidget*, const std::string&, const std::string& p) {
        propuesto = p;
        return (fs::path(dir) / p).string();
    };
    Dialogos().PedirTexto = [&](QWidget*, const std::string&, const std::string&, std::string& t) {
        if (respuestas.empty()) return false;
        t = respuestas.front();
        respuestas.erase(respuestas.begin());
        return true;
    };
    Pulsar("btnGuardarVersion");
    EXPECT_EQ(propuesto, "Ana Prueba.rdp");
    EXPECT_EQ(Ultimo(), "Version \"antes\" guardada.");
    EXPECT_TRUE(fs::exists(fs::path(dir) / "Ana Prueba.rdp.rdpv-antes"));

    sesion.Eventos.clear();
    respuestas = {"antes"};
    Pulsar("btnRecuperarVersion");
    EXPECT_EQ(Ultimo(), "Version \"antes\" recuperada.");
    EXPECT_EQ(sesion.Eventos.size(), 1u);

    // A damaged file offered by the open dialog leaves the session in hand.
    TRectifDPSesion otra;
    w->Inicializar(&otra, &glifos);
    otra.Persona = "En mano";
    const fs::path danado = fs::path(dir) / "danado.rdp";
    std::ofstream(danado, std::ios::binary) << "RDP1\x02";
    Dialogos().ArchivoAbrir = [&](QWidget*, const std::string&) { return danado.string(); };
    Pulsar("btnRecuperarVersion");
    EXPECT_EQ(Ultimo(),
              "No se pudo abrir la sesion: " + std::string(RectificacionDPSesion::TextoCorrupto));
    EXPECT_EQ(otra.Persona, "En mano");
    EXPECT_FALSE(otra.TieneRuta());
    fs::remove_all(dir);
}
