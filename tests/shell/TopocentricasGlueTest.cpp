// The prediction by ascensional transits and the topocentric rectification,
// reached as a user does: a chart made active in the main window, the hidden
// Herramientas entries triggered, each modal window inspected and closed from
// a zero-time timer.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "../chartedit/CartasFixture.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "FormPrediccionTA.h"
#include "FormRectificacion.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "PrediccionVentanaTA.h"
#include "ProgramFolder.h"
#include "RectificacionTopo.h"
#include "ShellFixtures.h"
#include "SpinEdit.h"
#include "StringGrid.h"

namespace {

namespace fs = std::filesystem;

// The defaults describe an event with a stored place and the current layout, so the list in SetUp
// spells out `tipo` or `version` only where an event departs from that: "Sin lugar" passes place
// -1 with type 0, "Antiguo" passes version 0.
TPersonaEvent Suceso(const char* titulo, double fechaHora, Int32 lugar, Int32 tipo = 1,
                     Int32 version = 1) {
    TPersonaEvent e;
    e.Titulo = titulo;
    e.FechaHora = fechaHora;
    e.LocID = lugar;
    e.TipoLugar = tipo;
    e.Version = version;
    return e;
}

// Each test gets its own data file, folder and main window. Messages the program shows are
// gathered in `mensajes_`, which tests compare as a whole list, so a test that activates a chart
// first clears it before the part it wants to check.
class TopocentricasTest : public ::testing::Test {
protected:
    void SetUp() override {
        carpeta_ = CarpetaParaMainForm("topocentricas", archivo_.Ruta(), mensajes_);
        // Born in Madrid (place 3): the chart stands at its stored coordinates.
        ana_ = archivo_.Persona("Ana", "Topo", DateTimeRtl::EncodeDate(1985, 6, 15),
                                DateTimeRtl::EncodeTime(12, 0, 0, 0), 3);
        TAgeLocationList lugares;
        AgeFile::CargarLugares(archivo_.Ruta(), lugares);
        TPersona p;
        ASSERT_TRUE(AgeFile::LeerPersona(archivo_.Ruta(), ana_, &lugares, p));
        // Five events, of which the rectification window lists three: the one without a place and
        // the one with version 0 are left out. "Lugar borrado" is listed but points to place 99,
        // which cannot be resolved, so only "Boda" and "Mudanza" can be calculated.
        p.Eventos = {
            Suceso("Boda", DateTimeRtl::EncodeDateTime(2010, 5, 10, 20, 0, 0, 0), 3),
            Suceso("Sin lugar", DateTimeRtl::EncodeDateTime(2011, 1, 1, 9, 0, 0, 0), -1, 0),
            Suceso("Mudanza", DateTimeRtl::EncodeDateTime(2015, 9, 1, 9, 30, 0, 0), 1),
            Suceso("Antiguo", DateTimeRtl::EncodeDateTime(2016, 2, 2, 9, 0, 0, 0), 3, 1, 0),
            Suceso("Lugar borrado", DateTimeRtl::EncodeDateTime(2018, 3, 3, 9, 0, 0, 0), 99),
        };
        // The events are saved before the main window is built, so the window works from a file
        // that already holds them.
        ASSERT_TRUE(AgeFile::ActualizarPersona(archivo_.Ruta(), ana_, p));
        form_ = std::make_unique<TFormMain>();
    }
    void TearDown() override {
        // The window goes first, while the message handler, program folder and files it may use
        // are still in place. Leaving it to the destructor would be too late, because `mensajes_`
        // is declared after `form_` and would be destroyed before it.
        form_.reset();
        // The handler and the program folder are set through static calls and would outlast this
        // fixture, so both are put back to empty for the next test.
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        // With an error code `remove_all` does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(carpeta_, ec);
    }
    // Selects the person by id and calls the double-click handler directly, without a mouse event.
    // If no chart becomes active, the failure prints the messages gathered so far.
    void Activar() {
        form_->GetCartasCrud()->SelectById(ana_);
        form_->clbListadoCartasDblClick();
        ASSERT_TRUE(form_->HayCartaActiva()) << testing::PrintToString(mensajes_);
    }
    // Triggers a menu entry; the modal window it opens goes to inspeccionar,
    // then is closed with "Cerrar".
    template <class TVentana>
    int Abrir(const char* entrada, const std::function<void(TVentana&)>& inspeccionar) {
        // The result tells whether a window opened: the tests expect 0 when the launcher refuses
        // and 1 when the window was shown. The inspection runs while `trigger()` is still waiting
        // on the modal window, so lambdas may capture the test's locals by reference.
        return EnModal<TVentana>([&] { form_->findChild<QAction*>(entrada)->trigger(); },
                                 [&](TVentana& w) {
                                     inspeccionar(w);
                                     // A failed ASSERT inside `inspeccionar` only leaves that
                                     // lambda, so this click still closes the window and the modal
                                     // loop ends. The word `template` is required because the type
                                     // of `w` depends on `TVentana`.
                                     w.template findChild<QPushButton*>("btnCerrar")->click();
                                 });
    }

    TArchivoCartas archivo_{"topocentricas"};
    fs::path carpeta_;
    std::unique_ptr<TFormMain> form_;
    std::vector<std::string> mensajes_;
    Int32 ana_ = 0;
};

// Finds a child widget by type and object name. It uses EXPECT because ASSERT macros need a
// function returning void; the failure names the widget.
template <class T>
T* Hijo(QWidget& w, const char* nombre) {
    T* c = w.findChild<T*>(nombre);
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

}  // namespace

TEST_F(TopocentricasTest, TheLaunchersCheckTheChartAndTheDataFile) {
    for (const char* entrada : {"mniHerramientasPrediccionTA", "mniHerramientasRectificacion"})
        EXPECT_FALSE(form_->findChild<QAction*>(entrada)->isVisible()) << entrada;
    auto abrir = [this](const char* entrada) { return Abrir<QDialog>(entrada, [](QDialog&) {}); };
    EXPECT_EQ(abrir("mniHerramientasPrediccionTA"), 0);
    EXPECT_EQ(abrir("mniHerramientasRectificacion"), 0);
    Activar();
    const std::string archivo = form_->ArchivoDatos;
    // A path made only of blanks counts as no file loaded.
    form_->ArchivoDatos = "   ";
    EXPECT_EQ(abrir("mniHerramientasPrediccionTA"), 0);
    // A path that is set but leads to no file gets the same message as a blank one.
    form_->ArchivoDatos = (carpeta_ / "no-existe.qvx").string();
    EXPECT_EQ(abrir("mniHerramientasRectificacion"), 0);
    const std::vector<std::string> esperados = {
        "Seleccione una carta (doble clic en la lista) antes de buscar predicciones.",
        "Seleccione una carta (doble clic en la lista) antes de rectificar.",
        "No hay archivo de datos cargado.", "No hay archivo de datos cargado."};
    // The list was never cleared, so this also proves that each refusal gives exactly one message
    // and that activating the chart gives none.
    EXPECT_EQ(mensajes_, esperados);
}

TEST_F(TopocentricasTest, PredictionSearchesADayAndSortsByItsHeaders) {
    Activar();
    mensajes_.clear();
    std::size_t encontrados = 0;
    const int abiertas =
        Abrir<TFormPrediccionTA>("mniHerramientasPrediccionTA", [&](TFormPrediccionTA& w) {
            EXPECT_EQ(w.size(), QSize(680, 560));
            EXPECT_EQ(w.windowTitle(), "Prediccion - Transitos Ascensionales");
            EXPECT_EQ(Hijo<QComboBox>(w, "cboUbicacion")->currentText(), "Madrid");
            EXPECT_TRUE(Hijo<QRadioButton>(w, "rbCartaNatal")->isChecked());
            // The targets are the active chart's.
            EXPECT_EQ(w.Objetivos(),
                      PrediccionVentanaTA::ObjetivosDeCarta(form_->Sesion().Calculo().Radix));
            // Two lists full of zeros would also compare equal; a nonzero Sun target shows that
            // the chart was really calculated.
            EXPECT_NE(w.Objetivos()[1], 0);
            EXPECT_FALSE(Hijo<QComboBox>(w, "cboPlanetaTransito")->isEnabled());
            auto* grid = Hijo<TStringGrid>(w, "sgResultados");
            EXPECT_EQ(grid->RowCount(), 1);

            // One day: Hasta := Desde.
            Hijo<TSpinEdit>(w, "seDesdeDay")->SetValue(10);
            // The month lists count from 0, so index 2 is March and the search covers 10 March
            // 2024 alone.
            Hijo<QComboBox>(w, "cboDesdeMonth")->setCurrentIndex(2);
            Hijo<TSpinEdit>(w, "seDesdeYear")->SetValue(2024);
            Hijo<TSpinEdit>(w, "seHastaDay")->SetValue(10);
            Hijo<QComboBox>(w, "cboHastaMonth")->setCurrentIndex(2);
            Hijo<TSpinEdit>(w, "seHastaYear")->SetValue(2024);
            Hijo<QPushButton>(w, "btnBuscar")->click();
            encontrados = w.Resultados().size();
            // At least 433 results are needed. ASSERT leaves the lambda here on a short list,
            // before the code below takes its first and last elements.
            ASSERT_GT(encontrados, 144u * 3);
            EXPECT_EQ(grid->RowCount(), static_cast<int>(encontrados) + 1);
            EXPECT_EQ(Hijo<QLabel>(w, "lblResultado")->text().toStdString(),
                      std::to_string(encontrados) + " Transitos Ascensionales encontrados.");
            for (std::size_t i = 1; i < encontrados; ++i)
                ASSERT_LE(w.Resultados()[i - 1].Momento, w.Resultados()[i].Momento);
            GuardarVentana(w, "FormPrediccionTA");

            // The date header clicked: descending now (it was ascending).
            auto centro = [grid](int col) {
                const TRect r = grid->CellRect(col, 0);
                return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            };
            // Column 2 already orders the list, so clicking its header reverses the direction.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centro(2));
            EXPECT_GT(w.Resultados().front().Momento, w.Resultados().back().Momento);
            // Grid row 1 shows result 0, because row 0 holds the headers. This checks that the
            // grid was refilled from the reordered results.
            EXPECT_EQ(grid->Cell(2, 1), PrediccionVentanaTA::FilaCruce(w.Resultados()[0])[2]);
            // "Planeta transito": by name, ascending.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centro(0));
            // (the Part of Fortune turns with the horizon and meets little).
            EXPECT_EQ(grid->Cell(0, 1), "Jupiter");
            for (int f = 2; f <= static_cast<int>(encontrados); ++f)
                ASSERT_LE(grid->Cell(0, f - 1), grid->Cell(0, f)) << f;
            EXPECT_EQ(grid->Cell(0, static_cast<int>(encontrados)), "Venus");

            // A window over 30 days in natal mode is refused; the list stays.
            Hijo<QComboBox>(w, "cboHastaMonth")->setCurrentIndex(3);
            Hijo<QPushButton>(w, "btnBuscar")->click();
            EXPECT_EQ(w.Resultados().size(), encontrados);
        });
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(mensajes_, std::vector<std::string>{
                             "La ventana no puede superar los 30 dias en modo Carta Natal."});

    // A second run is a fresh window.
    EXPECT_EQ(
        Abrir<TFormPrediccionTA>("mniHerramientasPrediccionTA",
                                 [](TFormPrediccionTA& w) {
                                     EXPECT_TRUE(w.Resultados().empty());
                                     EXPECT_EQ(Hijo<TStringGrid>(w, "sgResultados")->RowCount(), 1);
                                     EXPECT_TRUE(Hijo<QLabel>(w, "lblResultado")->text().isEmpty());
                                 }),
        1);
}

TEST_F(TopocentricasTest, PredictionReturnModeSearchesOnePairOverTheReturnYear) {
    Activar();
    mensajes_.clear();
    Abrir<TFormPrediccionTA>("mniHerramientasPrediccionTA", [&](TFormPrediccionTA& w) {
        // A copy, so the natal targets remain available for comparison after the window switches
        // to the return's.
        const auto natales = w.Objetivos();
        // The year is set before the mode is chosen, so the click fills the search dates from
        // 2024.
        Hijo<TSpinEdit>(w, "seAnioRS")->SetValue(2024);
        Hijo<QRadioButton>(w, "rbRevolucionSolar")->click();
        EXPECT_TRUE(Hijo<QComboBox>(w, "cboPlanetaTransito")->isEnabled());
        EXPECT_NE(w.Objetivos()[1], natales[1]);
        // The return of June 2024 to the next one.
        EXPECT_EQ(Hijo<QComboBox>(w, "cboDesdeMonth")->currentIndex(), 5);
        EXPECT_EQ(Hijo<TSpinEdit>(w, "seDesdeYear")->Value(), 2024);
        EXPECT_EQ(Hijo<TSpinEdit>(w, "seHastaYear")->Value(), 2025);
        // The Moon against the return's Sun over a week.
        Hijo<QComboBox>(w, "cboPlanetaTransito")->setCurrentIndex(1);
        Hijo<QComboBox>(w, "cboPuntoObjetivo")->setCurrentIndex(0);
        Hijo<QComboBox>(w, "cboHastaMonth")->setCurrentIndex(5);
        Hijo<TSpinEdit>(w, "seHastaYear")->SetValue(2024);
        // Six days after the start makes seven days counting both ends, hence the minimum of 7 x 3
        // = 21 results. The return falls near the 15 June birthday, so the sum stays within June.
        Hijo<TSpinEdit>(w, "seHastaDay")->SetValue(Hijo<TSpinEdit>(w, "seDesdeDay")->Value() + 6);
        Hijo<QPushButton>(w, "btnBuscar")->click();
        ASSERT_GE(w.Resultados().size(), 7u * 3);
        for (const auto& c : w.Resultados()) {
            EXPECT_EQ(c.Planeta, 2);
            EXPECT_EQ(c.Punto, 1);
        }
        // Back to the natal chart: its targets again.
        Hijo<QRadioButton>(w, "rbCartaNatal")->click();
        EXPECT_EQ(w.Objetivos()[1], natales[1]);
        EXPECT_FALSE(Hijo<QComboBox>(w, "cboPlanetaTransito")->isEnabled());
    });
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

TEST_F(TopocentricasTest, RectificationListsEventsAtStoredPlacesAndNeedsTwo) {
    Activar();
    mensajes_.clear();
    Abrir<TFormRectificacion>("mniHerramientasRectificacion", [&](TFormRectificacion& w) {
        EXPECT_EQ(w.size(), QSize(632, 506));
        EXPECT_EQ(w.windowTitle(), "Rectificacion Topocentrica");
        EXPECT_EQ(Hijo<QLabel>(w, "lblArmcProvisoria")->text().toStdString(),
                  RectificacionTopo::TextoARMCProvisoria(form_->Sesion().Calculo().Radix.ARMC));
        auto* lista = Hijo<QListWidget>(w, "clbSucesos");
        auto* calcular = Hijo<QPushButton>(w, "btnCalcular");
        // ASSERT, because the items read next would be null pointers in a shorter list.
        ASSERT_EQ(lista->count(), 3);
        EXPECT_EQ(lista->item(0)->text(), "Boda");
        EXPECT_EQ(lista->item(1)->text(), "Mudanza");
        EXPECT_EQ(lista->item(2)->text(), "Lugar borrado");
        EXPECT_FALSE(calcular->isEnabled());
        lista->item(0)->setCheckState(Qt::Checked);
        EXPECT_FALSE(calcular->isEnabled());
        // The button counts ticks only. Two are enough to enable it, even though one of these
        // events has no usable place; that is found out when calculating.
        lista->item(2)->setCheckState(Qt::Checked);
        EXPECT_TRUE(calcular->isEnabled());
        // The vanished place leaves one event: refused.
        calcular->click();
        EXPECT_EQ(mensajes_, std::vector<std::string>{
                                 "No se pudieron calcular al menos 2 de los sucesos elegidos "
                                 "(revise su lugar guardado)."});
        // Three events are now ticked and two can be calculated, which is enough, so the unusable
        // one is skipped without a message.
        lista->item(1)->setCheckState(Qt::Checked);
        calcular->click();
        auto* grid = Hijo<TStringGrid>(w, "sgResultados");
        // One header row plus twelve points; the columns are the point's name and one for each of
        // the two calculated events.
        EXPECT_EQ(grid->RowCount(), 13);
        EXPECT_EQ(grid->ColCount(), 3);
        EXPECT_EQ(grid->Cell(0, 0), "Punto");
        EXPECT_EQ(grid->Cell(2, 0), "Suceso 2");
        // `rfind` from position 0 returning 0 means the text starts with "Sol", whatever follows
        // it.
        EXPECT_EQ(grid->Cell(0, 1).rfind("Sol", 0), 0u);
        EXPECT_FALSE(Hijo<QLabel>(w, "lblResultado")->text().isEmpty());
        // Two corrections for three ticked events: the skipped event leaves no entry.
        EXPECT_EQ(w.Resultado().Puntos[0].Correcciones.size(), 2u);
        GuardarVentana(w, "FormRectificacion");
    });
    // Still just the earlier refusal, so the successful calculation added no message.
    EXPECT_EQ(mensajes_.size(), 1u);
}
