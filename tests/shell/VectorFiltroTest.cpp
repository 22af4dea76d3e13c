// The vector filter panel on the main window (record bytes, group buttons,
// held refreshes) and the settings window and orb editor as the window opens
// them, with the wheel and table refreshes counted.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "../chartedit/CartasFixture.h"
#include "AppVersion.h"
#include "DateTimeRtl.h"
#include "FormToleranciasAspectos.h"
#include "IniFile.h"
#include "MainForm.h"
#include "MainForm_SucesosPanel.h"
#include "MainForm_VectorFiltro.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "RuedaSetupForm.h"
#include "ShellFixtures.h"
#include "VectorFiltroPanel.h"

namespace {

namespace fs = std::filesystem;

// Answers that both the vectors table and the rulerships grid exist, so a count that stays at 0
// comes from the window's own conditions and not from an absent view.
struct TVistasContadas : TVistasRefresco {
    bool HayTablaVectores() const override { return true; }
    void RefrescarTablaVectores() override { ++Tabla; }
    bool HayGrillaRegencias() const override { return true; }
    void RellenarRegencias() override { ++Regencias; }
    void InvalidarRueda() override { ++Rueda; }
    void RepintarGrillas() override { ++Grillas; }
    int Tabla = 0, Regencias = 0, Rueda = 0, Grillas = 0;
};

// Overrides only the date format refresh; the other panel calls keep the null panel's behaviour.
struct TPanelContado : TSucesosPanelNulo {
    void RefrescarFormatoFecha() override { ++Refrescos; }
    int Refrescos = 0;
};

// Copies the record's raw memory, so its layout is compared byte by byte without going through
// field names. The record has to be trivially copyable and fit in 41 bytes, since sizeof f decides
// how much is copied.
std::array<Byte, 41> Bytes(const TFiltroAgenda& f) {
    std::array<Byte, 41> b{};
    std::memcpy(b.data(), &f, sizeof f);
    return b;
}

// Runs accion on the first modal window of type W once it is up.
template <class W>
void AlAbrirse(std::function<void(W*)> accion) {
    // Must be called before the command that opens the window: a modal window holds its caller
    // until it closes, and this timer is what still runs inside its event loop.
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget())) {
            // Stopped before accion runs, because accion may open another modal window whose event
            // loop would fire this timer again. deleteLater is used since this code runs inside
            // the timer's own signal.
            t->stop();
            t->deleteLater();
            accion(w);
        }
    });
    t->start(5);
}

void Pulsar(QWidget* w, const char* nombre) {
    // ASSERT_NE leaves only this helper, not the calling test; with a wrong name the click is
    // skipped and the failure shows the name.
    auto* b = w->findChild<QAbstractButton*>(nombre);
    ASSERT_NE(b, nullptr) << nombre;
    b->click();
}

class VectorFiltroTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder, the message handler, the splash hook and the view counters are in place
        // before the window is built, so its constructor already runs against them.
        carpeta_ = CarpetaTemporal("filtro");
        ProgramFolder::SetForTests(carpeta_);
        // Keeps the text and gives false as the answer, so a test can check which messages
        // appeared without a box waiting for a user.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes_.push_back(r.Text);
            return false;
        });
        TFormMain::SetSplashForTests([] {});
        MainFormVistas::SetForTests(&vistas_);
        form_ = std::make_unique<TFormMain>();
        form_->SetPanelSucesos(&panel_);
        // Clears whatever construction counted. Assigning to the same object keeps the address
        // handed to SetForTests valid.
        vistas_ = {};
    }
    void TearDown() override {
        // The window goes first, while the view counters and hooks it may still call are in place.
        // The folder is deleted last, and the error_code form keeps a failed delete from throwing.
        form_.reset();
        MainFormVistas::SetForTests(nullptr);
        TFormMain::SetSplashForTests({});
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        std::error_code ec;
        fs::remove_all(carpeta_, ec);
    }
    QCheckBox* Caja(const char* nombre) { return form_->findChild<QCheckBox*>(nombre); }
    // A chart chosen in a data file of one person, or that file alone.
    void ConCarta(bool carta) {
        // Opening the data file again also has to drop an earlier chart: ConCarta(false) after
        // ConCarta(true) must end with no active chart, which the assertion below checks.
        form_->CambiarArchivoDatos(archivo_.Ruta().string());
        if (carta) form_->SeleccionarCarta(ana_);
        ASSERT_EQ(form_->HayCartaActiva(), carta);
    }

    fs::path carpeta_;
    std::vector<std::string> mensajes_;
    TVistasContadas vistas_;
    TArchivoCartas archivo_{"filtro_cartas"};
    // Initialised through archivo_, so it has to stay declared after it. The person is therefore
    // already stored when SetUp builds the window.
    const Int32 ana_ = archivo_.Persona("Ana", "Real", DateTimeRtl::EncodeDate(1999, 6, 1),
                                        DateTimeRtl::EncodeTime(14, 30, 0, 0), 3);
    TPanelContado panel_;
    std::unique_ptr<TFormMain> form_;
};

TEST_F(VectorFiltroTest, FreshStartRecordAndPanelPicture) {
    const auto b = Bytes(form_->LeerFiltroRueda());
    for (int i = 0; i < 41; ++i) {
        // Bytes 0 to 11 are the planets, 12 to 23 the houses, 24 to 36 the angles from 0 to 180 in
        // steps of 15, and 37 to 40 the four modes. A fresh start ticks every angle and the first
        // two modes.
        const bool marcado = (i >= 24 && i <= 38);
        EXPECT_EQ(b[i], marcado ? 1 : 0) << "byte " << i;
    }
    // Set up without refreshing anything.
    EXPECT_EQ(vistas_.Rueda, 0);
    auto* principales = Caja("chkVectoresPrincipales");
    ASSERT_NE(principales, nullptr);
    EXPECT_TRUE(principales->isChecked());
    EXPECT_TRUE(principales->isHidden());
    EXPECT_EQ(form_->findChild<QLabel*>("lblVectoresCount")->text(), "Vectores: 0");
    EXPECT_EQ(Caja("chkPlaneta12")->text(), "Rue");
    EXPECT_EQ(Caja("chkVectorAngulo180")->text(), "180°");
    QWidget* panel = form_->TWFiltro->widget();
    panel->resize(278, 207);
    GuardarVentana(*panel, "TWFiltro");
}

TEST_F(VectorFiltroTest, GroupButtonsSetTheirBytesWithOneRefresh) {
    ConCarta(true);
    struct Caso {
        const char* Boton;
        int Desde, Hasta;
        Byte Valor;
    };
    // The cases share one window and build on each other: the angles start ticked, so they are
    // cleared first and ticked again last, and the houses are ticked before they are cleared. Each
    // click thus has something to change.
    for (const Caso& c : {Caso{"sbsDeseleccionarTodosVectores", 24, 36, 0},
                          Caso{"sbsSeleccionarTodosPlanetas", 0, 11, 1},
                          Caso{"sbsSeleccionarTodasCasas", 12, 23, 1},
                          Caso{"sbsDeseleccionarTodasCasas", 12, 23, 0},
                          Caso{"sbsSeleccionarTodosVectores", 24, 36, 1}}) {
        const auto antes = Bytes(form_->LeerFiltroRueda());
        // Cleared for each case, so the counts of 1 below stand for a whole group of 12 or 13
        // boxes changed by one click.
        vistas_ = {};
        form_->findChild<QToolButton*>(c.Boton)->click();
        const auto despues = Bytes(form_->LeerFiltroRueda());
        for (int i = 0; i < 41; ++i)
            EXPECT_EQ(despues[i], i >= c.Desde && i <= c.Hasta ? c.Valor : antes[i])
                << c.Boton << " byte " << i;
        EXPECT_EQ(vistas_.Tabla, 1) << c.Boton;
        EXPECT_EQ(vistas_.Rueda, 1) << c.Boton;
        // The hold that keeps the single boxes from refreshing must be released once the group is
        // done.
        EXPECT_FALSE(form_->SuspenderRefresco);
    }
}

TEST_F(VectorFiltroTest, ABoxClickRefreshesUnlessHeldAndTheTableOnlyWithAChart) {
    struct Caso {
        const char* Nombre;
        bool Carta, Suspendido;
        int Byte_, Tabla, Rueda;
    };
    // The three boxes start unticked, so one click gives 1. Their bytes follow the layout: house 3
    // is 11 + 3 = 14, the last mode is 37 + 3 = 40, planet 1 is 0.
    for (const Caso& c : {Caso{"chkCasa3", true, false, 14, 1, 1},
                          Caso{"chkModoCasaCasa", true, true, 40, 0, 0},
                          Caso{"chkPlaneta1", false, false, 0, 0, 1}}) {
        ConCarta(c.Carta);
        // The hold is set after the chart is chosen and the counts are cleared after both, so only
        // the click itself is counted.
        form_->SetSuspenderRefresco(c.Suspendido);
        vistas_ = {};
        Caja(c.Nombre)->click();
        // The record changes whether or not the views follow.
        EXPECT_EQ(Bytes(form_->LeerFiltroRueda())[c.Byte_], 1) << c.Nombre;
        EXPECT_EQ(vistas_.Tabla, c.Tabla) << c.Nombre;
        EXPECT_EQ(vistas_.Rueda, c.Rueda) << c.Nombre;
    }
    form_->SetSuspenderRefresco(false);
    vistas_ = {};
    const auto antes = Bytes(form_->LeerFiltroRueda());
    // This box has no byte in the record, yet it changes the picture, so the wheel alone follows.
    // The last case left no chart active.
    Caja("chkImagenVector")->click();
    EXPECT_EQ(Bytes(form_->LeerFiltroRueda()), antes);
    EXPECT_EQ(vistas_.Rueda, 1);
    EXPECT_EQ(vistas_.Tabla, 0);
}

TEST(VectorFiltroPanelTest, EachBoxLandsInItsOwnByte) {
    QWidget panel;
    const VectorFiltroPanel::TControlesFiltro c = VectorFiltroPanel::CrearControles(&panel);
    // The byte of a box, from the name the user's settings and tests know it by.
    auto byteDe = [](const std::string& n) {
        const auto numero = [&](const char* prefijo) {
            return std::stoi(n.substr(std::strlen(prefijo)));
        };
        // Numbers in the names start at 1 for planets and houses: chkPlaneta12 gives byte 11 and
        // chkCasa12 gives 23. Angles are in degrees, so chkVectorAngulo180 gives 24 + 180 / 15 =
        // 36.
        if (n.rfind("chkPlaneta", 0) == 0) return numero("chkPlaneta") - 1;
        if (n.rfind("chkCasa", 0) == 0) return 11 + numero("chkCasa");
        if (n.rfind("chkVectorAngulo", 0) == 0) return 24 + numero("chkVectorAngulo") / 15;
        const char* modos[] = {"chkModoPlanetalPlaneta", "chkModoPlanetalCasa",
                               "chkModoCasaPlaneta", "chkModoCasaCasa"};
        for (int i = 0; i < 4; ++i)
            if (n == modos[i]) return 37 + i;
        // Matches no index, so a box with an unknown name fails on the byte it does set.
        return -1;
    };
    const std::vector<QCheckBox*> cajas = c.CajasDelFiltro();
    ASSERT_EQ(cajas.size(), 41u);
    for (QCheckBox* caja : cajas) ASSERT_NE(caja, nullptr);
    for (QCheckBox* caja : cajas) {
        // Exactly one box is ticked at a time, so a box wired to a neighbour's byte shows up as
        // two wrong bytes.
        for (QCheckBox* otra : cajas) otra->setChecked(otra == caja);
        const auto b = Bytes(VectorFiltroPanel::LeerFiltro(c));
        const std::string n = caja->objectName().toStdString();
        for (int i = 0; i < 41; ++i) EXPECT_EQ(b[i], i == byteDe(n) ? 1 : 0) << n << " byte " << i;
    }
    // A missing box reads as not ticked.
    VectorFiltroPanel::TControlesFiltro sinCasa12 = c;
    // Ticked before the pointer is dropped from the copy, so the 0 comes from the missing box and
    // not from its state.
    c.Casas[11]->setChecked(true);
    sinCasa12.Casas[11] = nullptr;
    EXPECT_EQ(VectorFiltroPanel::LeerFiltro(sinCasa12).Casas[11], 0);

    bool guarda = false;
    int llamadas = 0;
    bool guardaEnLlamada = true;
    // The callback has to run once, after the last box is set and with the guard already lowered;
    // otherwise the refresh it stands for would be held back too.
    VectorFiltroPanel::MarcarGrupo(
        {c.Planetas.begin(), c.Planetas.end()}, true,
        [&] {
            ++llamadas;
            guardaEnLlamada = guarda;
        },
        guarda);
    EXPECT_EQ(llamadas, 1);
    EXPECT_FALSE(guardaEnLlamada);
    EXPECT_TRUE(c.Planetas[9]->isChecked());

    // The last name has a lower-case v and is not ticked, although angle 0 starts ticked in the
    // record: the names are matched with their case.
    for (const auto& [nombre, esperado] :
         {std::pair{"chkModoPlanetalPlaneta", true}, std::pair{"chkModoPlanetalCasa", true},
          std::pair{"chkVectorAngulo180", true}, std::pair{"chkModoCasaPlaneta", false},
          std::pair{"chkModoCasaCasa", false}, std::pair{"chkPlaneta1", false},
          std::pair{"chkvectorAngulo0", false}})
        EXPECT_EQ(VectorFiltroPanel::MarcadoInicial(nombre), esperado) << nombre;
}

TEST_F(VectorFiltroTest, SettingsWindowClosedWithCancelStillWritesWheelAndGeneral) {
    {
        TIniFile ini(AppVersion::IniFilePath());
        // Both sections are erased first, so finding them afterwards proves that closing this
        // window wrote them.
        ini.EraseSection("Rueda");
        ini.EraseSection("General");
    }
    const TOpcionesGenerales antes = form_->AjustesGenerales;
    // A marker title: any other text afterwards shows that the window rebuilt its own.
    form_->setWindowTitle("x");
    // Armed before the command, which does not return until the settings window is closed.
    AlAbrirse<TRuedaSetupForm>([](TRuedaSetupForm* d) { Pulsar(d, "btnCancelar"); });
    EXPECT_TRUE(Ordenar(*form_, "sbsSetup"));
    const TIniFile ini(AppVersion::IniFilePath());
    EXPECT_TRUE(ini.SectionExists("Rueda"));
    EXPECT_TRUE(ini.SectionExists("General"));
    EXPECT_EQ(form_->AjustesGenerales.HoraFormato24, antes.HoraFormato24);
    EXPECT_EQ(panel_.Refrescos, 1);
    EXPECT_NE(form_->windowTitle(), "x");
    EXPECT_TRUE(mensajes_.empty());
}

TEST_F(VectorFiltroTest, OrbEditorOkRefillsRulershipsAndTableWithAnActiveChart) {
    for (const bool carta : {true, false}) {
        ConCarta(carta);
        vistas_ = {};
        // From the settings window: the orb editor over it, applied, then the
        // settings window cancelled.
        AlAbrirse<TRuedaSetupForm>([](TRuedaSetupForm* ajustes) {
            // The second timer is armed before the button is pressed, because that click returns
            // only when the orb editor has closed. The cancel below then reaches the settings
            // window again.
            AlAbrirse<TFormToleranciasAspectos>(
                [](TFormToleranciasAspectos* orbes) { Pulsar(orbes, "btnAplicar"); });
            Pulsar(ajustes, "btnTolerancias");
            Pulsar(ajustes, "btnCancelar");
        });
        EXPECT_TRUE(Ordenar(*form_, "mniConfigAjustesGenerales"));
        EXPECT_EQ(vistas_.Regencias, carta ? 1 : 0);
        EXPECT_EQ(vistas_.Tabla, carta ? 1 : 0);
        // The settings window's previews go through its apply callback
        // (wheel and grids each time); the orb editor adds one wheel repaint.
        EXPECT_GT(vistas_.Grillas, 0);
        // The difference removes the previews, whose number is not fixed here: with 3 previews the
        // grids count 3 and the wheel 4.
        EXPECT_EQ(vistas_.Rueda - vistas_.Grillas, 1);
    }
}

}  // namespace
