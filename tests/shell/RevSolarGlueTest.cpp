// The solar-return and radix-transcurrido controllers over a fake main
// window: preconditions, the wheel switched to double, the window's
// callbacks, the outer ring from the event panel and the summary labels.
#include <filesystem>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "../forecast/CartasDP.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "FormRadixTranscurridoRS.h"
#include "ImageList.h"
#include "MainForm_RadixTranscurridoRS.h"
#include "AccesosRetornoFalsos.h"
#include "MainForm_RevSolar.h"
#include "MsgDlg.h"
#include "RevSolarGeoForm.h"
#include "ShellFixtures.h"
#include "StringGrid.h"

namespace fs = std::filesystem;

namespace {

// Runs the solar-return controller against a fake window and fake accessors, and the
// radix-transcurrido controller against a fake main form. The fixture casts one natal chart into
// e, shares e and v with the controller, and builds that controller on the first call to Glue(),
// so a test can change the chart or the widgets beforehand. Message boxes are diverted into
// mensajes, where a test can check a refusal's text or that nothing was shown. The last test does
// without the fixture: it works on a temporary copy of a data file and examines each window inside
// a hook that Execute() calls.
class GlueRS : public ::testing::Test {
protected:
    void SetUp() override {
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return false;
        });
        const double ut = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
        CalcAstrol::CalcularCarta(CartasDP::Natal(ut, 41.9, -12.5), e.lee.Carta.Radix);
        // These local fields are set by hand and must agree with the moment cast above: 14:30 in
        // zone 2 is 12:30 universal time.
        e.lee.Carta.Radix.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
        e.lee.Carta.Radix.HoraLocal = DateTimeRtl::EncodeTime(14, 30, 0, 0);
        e.lee.Carta.Radix.Zona = 2;
        e.PersonaDeLaCarta();
        // The calculator's state outlives a test. A solar-return mode left on by an earlier one
        // would let the later check of ModoRevSolar pass with nothing having set it.
        CalcAstrol::Estado().Reiniciar();
    }
    void TearDown() override {
        glue.reset();
        // The window is a single instance that the fixture does not own; left alive, it would
        // break the test that expects none to exist.
        if (auto* v = RevSolarGeoForm::GetInstancia()) delete v;
        // The handler captures this, so it has to go before the fixture does.
        MsgDlg::SetHandlerForTests(nullptr);
    }
    TRevSolarMainGlue& Glue() {
        if (!glue)
            glue =
                std::make_unique<TRevSolarMainGlue>(e.lee, std::make_unique<TAccesosFalsos>(v, e));
        return *glue;
    }

    TVentanaFalsa v;
    TEstado e;
    std::vector<std::string> mensajes;
    std::unique_ptr<TRevSolarMainGlue> glue;
};

}  // namespace

TEST_F(GlueRS, SharedTestsOfTheReturnControllers) {
    // A cast chart's zone counts even when it is 0 (a chart entered in
    // universal time); the entry's zone only stands in for a chart not cast.
    struct {
        // h and m are the entry's zone, carta is the chart's own and r the result expected.
        // Minutes follow the sign of the hours: 5 and 30 give 5.5, while -3 and 30 give -3.5, not
        // -2.5.
        int h, m;
        bool calculada;
        double carta, r;
    } zonas[] = {{5, 30, true, 0, 0},       {5, 30, true, -3, -3}, {5, 30, true, 1e-10, 1e-10},
                 {5, 30, false, 0, 5.5},    {-3, 30, false, 2, -3.5}};
    for (const auto& z : zonas) {
        TCartaData c;
        // A default TCartaData plays the chart not cast. Zona is overwritten in both cases, so it
        // cannot be what tells them apart.
        if (z.calculada) c = e.lee.Carta.Radix;
        c.Zona = z.carta;
        EXPECT_EQ(TRevSolarMainGlue::ZonaNatal(z.h, z.m, c), z.r) << z.carta;
    }
    EXPECT_FALSE(TRevSolarMainGlue::PestanaActiva(nullptr, v.sucesos));
    EXPECT_FALSE(TRevSolarMainGlue::PestanaActiva(v.paginas, v.sucesos));
    v.paginas->setCurrentWidget(v.sucesos);
    EXPECT_TRUE(TRevSolarMainGlue::PestanaActiva(v.paginas, v.sucesos));
    EXPECT_FALSE(TRevSolarMainGlue::ControlMarcado(nullptr));
    EXPECT_FALSE(TRevSolarMainGlue::ControlMarcado(v.doble));
    v.doble->setChecked(true);
    EXPECT_TRUE(TRevSolarMainGlue::ControlMarcado(v.doble));
    EXPECT_TRUE(Glue().ModoPolich);  // right after creation
}

TEST_F(GlueRS, NoChartShowsOnlyTheMessage) {
    e.lee.CartaActiva = false;
    Glue().Execute(false);
    EXPECT_EQ(mensajes,
              std::vector<std::string>{"Primero selecciona una carta (doble-clic en la lista)."});
    // The refusal comes before any side effect: no window, no change of page and no switch to the
    // double wheel.
    EXPECT_EQ(RevSolarGeoForm::GetInstancia(), nullptr);
    EXPECT_EQ(v.paginas->currentWidget(), v.carta);
    EXPECT_EQ(e.seleccionesDoble, 0);
}

TEST_F(GlueRS, OpensOnTheEventsPageAndPutsTheResultOnTheOuterWheel) {
    Glue().Execute(false);
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(v.paginas->currentWidget(), v.sucesos);
    EXPECT_TRUE(v.sbsDoble->isChecked());
    EXPECT_EQ(v.externa->currentIndex(), 2);
    auto* w = RevSolarGeoForm::GetInstancia();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Modelo().ModoPolich);
    // The panel's place, east positive.
    EXPECT_EQ(w->Modelo().Longitud, -3.5);
    double la, lo, z;
    // The three variables are plain outputs and start uninitialised, so they may be read only
    // after a true result.
    ASSERT_TRUE(Glue().OnReubicacion(la, lo, z));
    EXPECT_EQ(lo, -3.5);

    w->findChild<QPushButton*>("btnIterar")->click();
    EXPECT_EQ(e.sucesosCargados, 1);
    EXPECT_EQ(e.llamadas, std::vector<std::string>{"CargarSucesoEnPanel"});
    EXPECT_TRUE(e.cartas.Modos().Es(TModoCarta::RevSolar));
    EXPECT_TRUE(CalcAstrol::Estado().ModoRevSolar);  // the progression list reads it there
    // Compared exactly: the event takes the window's moment as it is, with no rounding on the way.
    EXPECT_EQ(e.lee.MomentoSuceso, w->GetMomentoRS());
    EXPECT_TRUE(Glue().Panel.Valido);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(v.Etiqueta(i).isEmpty()) << i;

    // A place chosen on the window goes to the event panel.
    w->OnMarcador(w, "", 10, 20, "", "");
    ASSERT_EQ(e.lugares.size(), 1u);
    EXPECT_EQ(std::get<1>(e.lugares[0]), 20);
}

TEST_F(GlueRS, DoubleViewAlreadyOnIsLeftAlone) {
    v.doble->setChecked(true);
    v.externa->setCurrentIndex(5);
    Glue().Execute(true);
    // The double view is already on through v.doble, so Execute() does not press this button, and
    // the outer selector keeps its 5 instead of moving to 2.
    EXPECT_FALSE(v.sbsDoble->isChecked());
    EXPECT_EQ(v.externa->currentIndex(), 5);
    EXPECT_EQ(e.seleccionesDoble, 0);
    EXPECT_TRUE(RevSolarGeoForm::GetInstancia()->Modelo().ModoPolich);
}

TEST_F(GlueRS, RefreshWithTheWindowClosedFillsTheRingAndTheLabels) {
    e.Momento(DateTimeRtl::EncodeDateTime(2026, 6, 1, 10, 0, 0, 0));
    Glue().ModoPolich = false;
    Glue().Refresh();
    // Bodies are numbered from 1 to 12, so a full chart needs 13 entries.
    ASSERT_GE(e.lee.Carta.Transito.Planetas.size(), 13u);
    // A solar return has the Sun, body 1, back at its natal longitude. The match is exact, with no
    // tolerance for where a search might stop.
    EXPECT_EQ(e.lee.Carta.Transito.Planetas[1].Longitud, e.lee.Carta.Radix.Planetas[1].Longitud);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(v.Etiqueta(i).isEmpty()) << i;
    Glue().ReiniciarEstadoPanel();
    EXPECT_FALSE(Glue().Panel.Valido);
    EXPECT_TRUE(Glue().Panel.SolNatalTxt.empty());
}

// ---- Radix transcurrido ----

namespace {

const std::string kArchivo = std::string(QV_SOURCE_DIR) + "/tests/fuzz/corpus/agefile/valid.qvx";

}  // namespace

TEST(GlueRadixTranscurrido, OpensAFreshWindowOnTheDataFile) {
    std::vector<std::string> mensajes;
    MsgDlg::SetHandlerForTests([&](const MsgDlg::TRequest& r) {
        mensajes.push_back(r.Text);
        return false;
    });
    const fs::path dir = CarpetaTemporal("radixrs");
    const fs::path archivo = dir / "datos.qvx";
    fs::copy_file(kArchivo, archivo);
    TFakeFormMain lee;
    TFakeFormMain* acc = &lee;
    acc->CartaActiva = true;
    acc->PersonaActiva.Id = 1;
    acc->ArchivoDatos = archivo.string();
    // Person 1 of the file at Berlin's coordinates.
    CalcAstrol::CalcularCarta(CartasDP::Natal(20000.5, 52.5, 13.4), acc->Carta.Radix);
    TRadixTranscurridoRSMainGlue glue(lee, nullptr);

    std::vector<TFormRadixTranscurridoRS*> vistas;
    TRadixTranscurridoRSMainGlue::SetMostrarForTests([&](TFormRadixTranscurridoRS& f) {
        // The addresses are kept only to count the windows; they are not followed after Execute()
        // returns.
        vistas.push_back(&f);
        EXPECT_EQ(f.findChild<QLabel*>("lblCarta")->text(), "Carta activa cargada");
        EXPECT_EQ(f.findChild<QComboBox*>("cboUbicacion")->currentText(), "Berlin");
        // One row is the header alone. After the calculation there are 12 x 12 = 144 pairs, hence
        // 145 rows.
        EXPECT_EQ(f.findChild<TStringGrid*>("sgResultados")->RowCount(), 1);
        f.findChild<QPushButton*>("btnCalcular")->click();
        EXPECT_EQ(f.Pares().size(), 144u);
        EXPECT_EQ(f.findChild<TStringGrid*>("sgResultados")->RowCount(), 145);
        GuardarVentana(f, "FormRadixTranscurridoRS");
        // Clicking "Dentro de orbe": out-of-orb pairs first.
        f.OrdenarPorColumna(3);
        EXPECT_FALSE(f.Pares().front().DentroDeOrbe);
    });
    glue.Execute();
    // The hook expects a header-only grid each time, so the second run fails if it inherits the
    // 145 rows of the first.
    glue.Execute();
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_TRUE(mensajes.empty());

    // A place gone from the data file.
    TRadixTranscurridoRSMainGlue::SetMostrarForTests([&](TFormRadixTranscurridoRS& f) {
        // The file goes after the window has filled its list of places, so the choice still stands
        // and only the lookup on the click fails.
        fs::remove(archivo);
        f.findChild<QPushButton*>("btnCalcular")->click();
    });
    glue.Execute();
    EXPECT_EQ(mensajes, std::vector<std::string>{"No se pudo resolver la ubicacion elegida."});

    mensajes.clear();
    glue.Execute();  // the file is gone now
    // Both preconditions fail now, and the chart's message is the one expected: the active chart
    // is checked before the file.
    acc->CartaActiva = false;
    glue.Execute();
    const std::vector<std::string> esperados = {
        "No hay archivo de datos cargado.",
        "Seleccione una carta (doble clic en la lista) antes de calcular."};
    EXPECT_EQ(mensajes, esperados);
    // This hook and the message handler capture locals by reference, so both are removed before
    // the test returns.
    TRadixTranscurridoRSMainGlue::SetMostrarForTests(nullptr);
    MsgDlg::SetHandlerForTests(nullptr);
    fs::remove_all(dir);
}
