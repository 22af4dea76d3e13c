// The main window's views: the wheel view's choices (kind captions, ring
// contexts, event local time, wheel rectangle), the notebook pages' choices
// (movement filter, ephemeris steps, meta labels) as plain functions, and
// the wheel page, the vectors table page, printing and the ephemeris page on
// the real window offscreen, with pictures of the wheel page.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include "../chartedit/CartasFixture.h"
#include "../support/FakeFormMain.h"
#include "CalcAstrol.h"
#include "CartaActivaMgr.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MainForm_Notebook.h"
#include "MainForm_RuedaView.h"
#include "MainForm_SucesosPanel.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "ReportPrintWindow.h"
#include "RuedaSidePanelDraw.h"
#include "ShellFixtures.h"
#include "Sinergia.h"
#include "TablaVectores.h"

namespace {

namespace fs = std::filesystem;
using TNb = TNotebookReportGlue;
using TWv = TWheelViewGlue;

// ---------------------------------------------------------------------------
// Choices

TEST(VistasEleccion, KindCaptionsAndMovementFilter) {
    // Kinds 11 and -1 have no caption of their own and take that of kind 0.
    const std::pair<Int32, const char*> titulos[] = {
        {0, "Natal Ecliptico"}, {3, "Transito Ascensional"}, {4, "DP Directa"},
        {8, "Radix Transcurrido"}, {10, "Transito KVL"}, {11, "Natal Ecliptico"},
        {-1, "Natal Ecliptico"}};
    for (const auto& [k, t] : titulos) EXPECT_EQ(TWv::KindCaption(k), t) << k;

    // The limits are fractions of one unit: 1/6 is 10 minutes, 2/15 is 8 minutes, and 59/60 +
    // 8/3600 is 59 minutes 8 seconds, about 0.98556. 999 stands for no limit, and an unknown
    // button name gives it too.
    const std::pair<const char*, long double> filtros[] = {
        {"rbTablaOrbeMovFiltrar6", 1.0L / 6}, {"rbTablaOrbeMovFiltrar2", 2.0L / 15},
        {"rbTablaOrbeMovFiltrar4", 59.0L / 60 + 8.0L / 3600}, {"rbTablaOrbeMovTodos", 999},
        {"rbTablaOrbeMovFiltrar9", 3}, {"rbOtro", 999}};
    for (const auto& [n, g] : filtros) EXPECT_NEAR(double(TNb::FiltroDeBoton(n)), double(g), 1e-12) << n;
    EXPECT_EQ(TNb::BotonesFiltro().size(), 11u);
}

TEST(VistasEleccion, EphemerisStepsAndMetaLabels) {
    struct Caso {
        int paso, mes, anio;
        bool ok;
        int mesFin, anioFin;
    };
    // Only the starting year is checked. January of year 1 may step back to December of year 0,
    // but a start in year 0 or 10000 is refused. A step of 0 succeeds and changes nothing.
    const Caso casos[] = {
        {-1, 3, 2026, true, 2, 2026},  {1, 12, 2026, true, 1, 2027},
        {-1, 1, 1, true, 12, 0},       {0, 5, 2026, true, 5, 2026},
        {1, 5, 0, false, 5, 0},        {-1, 5, 10000, false, 5, 10000},
    };
    for (const Caso& c : casos) {
        // Copies, because PasoMes changes month and year in place; when it refuses, both must keep
        // their values.
        int mes = c.mes, anio = c.anio;
        EXPECT_EQ(TNb::PasoMes(c.paso, mes, anio), c.ok);
        EXPECT_EQ(mes, c.mesFin) << c.paso << " " << c.mes << "/" << c.anio;
        EXPECT_EQ(anio, c.anioFin);
    }
    // The columns start at x = 8 and each one moves the next by its width plus 24: 8 + 100 + 24 =
    // 132, and 132 + 50 + 24 = 206. A width of 0 takes no room, so the third column stays at 132.
    // The last width moves nothing.
    EXPECT_EQ(TNb::PosicionesMeta({100, 0, 50, 30}), (std::vector<int>{8, 132, 132, 206}));
    EXPECT_EQ(TNb::TituloTabla("Ana Ruiz"), "Tabla de vectores | Ana Ruiz");
    EXPECT_EQ(TNb::TituloTabla(""), "Tabla de vectores");
}

TEST(VistasEleccion, EventLocalDateTime) {
    TFakeFormMain host;
    double fecha = 0, hora = 0;
    // Before 1900 on the continuous day count: midnight crossed backwards.
    TWv::EventLocalDateTime(host, DateTimeRtl::EncodeDateTime(1850, 3, 1, 0, 10, 0, 0), -1, fecha,
                            hora);
    // 00:10 on 1 March less one hour is 23:10 on the day before, and 1850 has no 29 February. Date
    // and time come back as separate values.
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd/mm/yyyy", fecha), "28/02/1850");
    EXPECT_EQ(DateTimeRtl::FormatDateTime("hh:nn", hora), "23:10");
    // For this date the two parts are joined by CombinarFechaHora, which takes the time first; the
    // later dates in this test are simply added.
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd/mm/yyyy, hh:nn",
                                          HistoricoTime::CombinarFechaHora(hora, fecha)),
              "28/02/1850, 23:10");
    // Forwards over midnight, month and year at once: 23:30 plus 2 hours is 01:30 on 1 January
    // 2021.
    TWv::EventLocalDateTime(host, DateTimeRtl::EncodeDateTime(2020, 12, 31, 23, 30, 0, 0), 2,
                            fecha, hora);
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd/mm/yyyy, hh:nn", fecha + hora), "01/01/2021, 01:30");
    // No valid moment: the panel's date and time, milliseconds dropped.
    host.FechaValida = host.HoraValida = true;
    host.Fecha = {2024, 5, 6};
    host.Hora = {7, 8, 9, 500};
    // The zone of 3 is not applied here: the panel already shows local time, so 07:08:09 stays as
    // typed.
    TWv::EventLocalDateTime(host, 0, 3, fecha, hora);
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", fecha + hora),
              "06/05/2024 07:08:09.000");
}

class VistasContexto : public ::testing::Test {
protected:
    void SetUp() override {
        // Synastry is state shared by the whole process, so it is cleared before each test. The
        // chart is cast for a fixed moment, which keeps the results independent of the clock.
        Sinergia::Reset();
        double inicio = DateTimeRtl::EncodeDateTime(2024, 1, 1, 12, 0, 0, 0);
        CartaActivaMgr::IniciarCartaAhora(host_.Carta, inicio);
        // A fatal failure in SetUp skips the test body, so the tests can rely on a full radix.
        ASSERT_GE(host_.Carta.Radix.Planetas.size(), 13u);
    }
    TFakeFormMain host_;
};

TEST_F(VistasContexto, WithoutAChartTheInnerPanelIsTheChartOfTheDayAtGreenwich) {
    // Latitude and longitude both 0 are what make the chart count as the one at Greenwich;
    // changing the latitude alone, further down, is enough to lose the place name.
    host_.Carta.Radix.Latitud = host_.Carta.Radix.Longitud = 0;
    for (Int32 kind : {0, 1}) {
        const TSidePanelContext c = TWv::InnerContext(host_, kind, nullptr);
        EXPECT_EQ(c.Nombre, "Carta del Dia");
        EXPECT_EQ(c.Lugar, "Greenwich");
        EXPECT_EQ(c.Pais, "Reino Unido");
        EXPECT_TRUE(c.CartaValida && c.MostrarPuntajes && c.LongitudOeste);
        // Kind 1 differs from kind 0 here only in being ascensional.
        EXPECT_EQ(c.Ascensional, kind == 1);
    }
    // A natal chart somewhere else keeps that place empty rather than lying.
    host_.Carta.Radix.Latitud = 40;
    EXPECT_EQ(TWv::InnerContext(host_, 0, nullptr).Lugar, "");
}

TEST_F(VistasContexto, TransitKindsReadTheEventAndTheirZoneFallsBackToThePanel) {
    host_.CartaActiva = true;
    host_.NombreCompleto = "Ana Ruiz";
    // A zone of 0 in the event counts as not set, so the panel's -3 is used. Once the event has
    // -4, that wins although the panel still says -3.
    host_.Carta.Transito.Zona = 0;
    host_.ZonaPanel = -3;
    host_.MomentoSuceso = DateTimeRtl::EncodeDateTime(2024, 3, 10, 2, 0, 0, 0);
    TSidePanelContext c = TWv::InnerContext(host_, 2, nullptr);
    // It reads the event as it is: the wheel casts it before.
    EXPECT_EQ(host_.LlamadasActualizar, 0);
    EXPECT_EQ(c.Zona, -3);
    EXPECT_FALSE(c.LongitudOeste);  // east positive
    EXPECT_FALSE(c.MostrarPuntajes);
    EXPECT_EQ(c.Nombre, "Ana Ruiz");
    EXPECT_EQ(c.FechaHoraUT, host_.MomentoSuceso);
    // 02:00 UT on the 10th with zone -3 is 23:00 on the 9th, so the date has to move with the
    // hour.
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn", c.FechaLocal + c.HoraLocal),
              "09/03/2024 23:00");
    // The panel's place is taken only once the host reports it as identified; until then the
    // context says Greenwich.
    EXPECT_EQ(c.Lugar, "Greenwich");
    host_.LugarIdentificado = true;
    host_.PaisPanel = "Chile";
    host_.LugarPanel = "Arica";
    host_.Carta.Transito.Zona = -4;
    c = TWv::InnerContext(host_, 3, nullptr);
    EXPECT_EQ(c.Zona, -4);
    EXPECT_EQ(c.Lugar, "Arica");
    EXPECT_EQ(c.Pais, "Chile");
    EXPECT_TRUE(c.Ascensional);

    // The outer transit context takes the mode's title, else the panel's status.
    TWv::TExtrasExternos extras;
    extras.EstadoPanel = "Luna Nueva";
    EXPECT_EQ(TWv::OuterContext(host_, 2, nullptr, extras).TituloModo, "Luna Nueva");
    // The callback edits the context itself. EstadoPanel still holds "Luna Nueva", so the title
    // below shows that the callback has the last word.
    extras.EncabezadoReporte = [](TSidePanelExtContext& e) {
        e.TituloModo = "Revolucion Solar Geometrica";
    };
    const TSidePanelExtContext e = TWv::OuterContext(host_, 3, nullptr, extras);
    EXPECT_EQ(e.TituloModo, "Revolucion Solar Geometrica");
    EXPECT_TRUE(e.Valido && e.MostrarCuspides);
    // Guards the index used below. Kind 3 is ascensional, so its cusps must be those of CasasAR
    // and equal in number.
    ASSERT_GE(e.Casas.size(), 13u);
    ASSERT_EQ(e.Casas.size(), e.Carta.CasasAR.size());
    EXPECT_EQ(e.Casas[1].Longitud, e.Carta.CasasAR[1].Longitud);
}

// The wheel's rectangle of a paint box lies between the two side columns.
void EsperarRuedaEntreColumnas(int w, int h) {
    // Works out the columns with the side panel's own functions and compares them with the wheel's
    // rectangle, so the two calculations cannot drift apart unseen. Touching edges are allowed;
    // top and bottom must fill the content area.
    const TRect full{0, 0, w, h};
    const TRect r = TWv::WheelRect(full, true);
    TRect c, izq, der;
    RuedaSidePanel::ContentRect(full, c);
    RuedaSidePanel::LeftColumnRect(c, 280, izq);
    RuedaSidePanel::RightColumnRect(c, true, der);
    EXPECT_GE(r.Left, izq.Right) << w << "x" << h;
    EXPECT_LE(r.Right, der.Left) << w << "x" << h;
    EXPECT_EQ(r.Top, c.Top);
    EXPECT_EQ(r.Bottom, c.Bottom);
}

TEST(VistasEleccion, TheWheelLiesBetweenTheSideColumns) {
    // A narrow box, a large one and a very wide, flat one, where height and not width would limit
    // the wheel.
    for (const auto& [w, h] : {std::pair{862, 700}, std::pair{1634, 1000}, std::pair{2400, 800}})
        EsperarRuedaEntreColumnas(w, h);
    // Without side columns the wheel gets the whole box, with no margin taken off.
    EXPECT_EQ(TWv::WheelRect({0, 0, 500, 400}, false), (TRect{0, 0, 500, 400}));
}

// ---------------------------------------------------------------------------
// The window

class TPanelQuieto : public TSucesosPanelNulo {
public:
    // Mutable because ReadEventJD is const and still has to record its call.
    mutable std::vector<std::string> Llamadas;
    // Offers no valid moment, so nothing the window does can depend on what this panel reads.
    bool ReadEventJD(double& m) const override {
        Llamadas.push_back("ReadEventJD");
        m = 0;
        return false;
    }
    // Records the request without computing anything, so a test can count how often the window
    // asked for the event to be cast.
    void ActualizarSucesoDesdePanel() override { Llamadas.push_back("ActualizarSucesoDesdePanel"); }
};

class VistasVentana : public ::testing::Test {
protected:
    void SetUp() override {
        carpeta_ = CarpetaParaMainForm("vistas", archivo_.Ruta(), mensajes_);
        Sinergia::Reset();
        // The person is stored before the window is built, so the list it loads already holds her.
        ana_ = archivo_.Persona("Ana", "Ruiz", DateTimeRtl::EncodeDate(1985, 3, 10),
                                DateTimeRtl::EncodeTime(12, 0, 0, 0));
        form_ = std::make_unique<TFormMain>();
        form_->SetPanelSucesos(&panel_);
    }
    void TearDown() override {
        // The window is destroyed before the process-wide state and hooks are put back, since it
        // may still use them while closing.
        form_.reset();
        Sinergia::Reset();
        // The calculator's copy of the window's solar-return mode.
        CalcAstrol::Estado().ModoRevSolar = false;
        // The show hook may hold references to a test's local variables, so it must not outlive
        // the test.
        ReportPrintWindow::SetShowForTests({});
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        std::error_code ec;
        fs::remove_all(carpeta_, ec);
    }
    void Activar() {
        // The same route as a user: select the row, then double-click it. On failure the collected
        // messages are printed, as they usually tell why no chart was cast.
        form_->GetCartasCrud()->SelectById(ana_);
        form_->clbListadoCartasDblClick();
        ASSERT_TRUE(form_->Sesion().CartaCalculada()) << testing::PrintToString(mensajes_);
    }
    template <class W>
    W* Hijo(const char* n) {
        W* w = form_->findChild<W*>(n);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has a
        // result. A missing child is reported by name and comes back as null.
        EXPECT_NE(w, nullptr) << n;
        return w;
    }
    // Not hidden by the window itself (the window is not shown).
    bool Visible(const char* n) { return !Hijo<QWidget>(n)->isHidden(); }
    QString Texto(const char* n) { return Hijo<QLabel>(n)->text(); }

    TArchivoCartas archivo_{"vistas_main"};
    fs::path carpeta_;
    // Declared before form_, which keeps a pointer to it, so the panel outlives the window when
    // members are destroyed in reverse order.
    TPanelQuieto panel_;
    std::unique_ptr<TFormMain> form_;
    std::vector<std::string> mensajes_;
    Int32 ana_ = 0;
};

TEST_F(VistasVentana, TheDoubleButtonSwitchesWheelButtonsListsAndTable) {
    EXPECT_FALSE(Visible("cmbRuedaExterna"));
    EXPECT_FALSE(Visible("sbsSwitch"));
    EXPECT_TRUE(Hijo<QToolButton>("sbsRuedaInt")->isChecked());
    Activar();
    // Set to another kind beforehand, so the 2 found after the click shows that entering the
    // double wheel chose it.
    form_->cmbRuedaExterna->setCurrentIndex(0);
    Hijo<QRadioButton>("rbTablaVectoresDoble")->click();
    EXPECT_TRUE(form_->RuedaDoble);
    // The flag raised during the switch must be down again, or later changes in the lists would be
    // taken as part of it.
    EXPECT_FALSE(form_->RuedaEnCambio);
    EXPECT_EQ(form_->cmbRuedaExterna->currentIndex(), 2);
    // The radio button on the table page and the tool buttons on the wheel page show the same
    // mode, so either one has to move the other.
    EXPECT_TRUE(Hijo<QToolButton>("sbsRuedaDoble")->isChecked());
    EXPECT_FALSE(Hijo<QToolButton>("sbsRuedaInt")->isChecked());
    EXPECT_TRUE(Visible("cmbRuedaExterna"));
    EXPECT_TRUE(Visible("lblRuedaExterna"));
    EXPECT_TRUE(Visible("sbsSwitch"));
    EXPECT_EQ(Texto("lblTablaAsp"), "Tabla de vectores | Ana Ruiz");
    EXPECT_EQ(Texto("lblVectoresCruzados"),
              QStringLiteral("Vectores: %1").arg(TablaVectores::CountVisible()));

    // The swap exchanges the kinds; the single button undoes the mode.
    form_->cmbRuedaInterna->setCurrentIndex(1);
    EXPECT_TRUE(Ordenar(*form_, "sbsSwitch"));
    EXPECT_EQ(form_->cmbRuedaInterna->currentIndex(), 2);
    EXPECT_EQ(form_->cmbRuedaExterna->currentIndex(), 1);
    // Moved off the wheel page first, so the return to page 0 is really the button's doing.
    form_->nbkMainInfo->setCurrentIndex(1);
    EXPECT_TRUE(Ordenar(*form_, "sbsRuedaInt"));
    EXPECT_EQ(form_->nbkMainInfo->currentIndex(), 0);
    EXPECT_FALSE(form_->RuedaDoble);
    EXPECT_TRUE(Hijo<QRadioButton>("rbTablaVectoresSimple")->isChecked());
    EXPECT_FALSE(Visible("cmbRuedaExterna"));
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

// The narrowest the window can be, whatever page shows: it fits a screen
// 1366 pixels wide, and what "Doble" takes it gives back when left.
TEST_F(VistasVentana, NoPageWidensTheWindowBeyondA1366PixelScreen) {
    Activar();
    // A maximised window would ignore the resize below.
    form_->setWindowState(Qt::WindowNoState);
    form_->resize(1148, 779);
    form_->show();
    // Each layout asks its parent again through the event loop.
    auto minimo = [this] {
        // One pass is not enough: each nested layout posts its request to its parent only when its
        // own has been handled. Activating the top layout afterwards makes minimumWidth current.
        for (int i = 0; i < 8; ++i) QApplication::processEvents();
        form_->layout()->activate();
        return form_->minimumWidth();
    };
    form_->nbkMainInfo->setCurrentIndex(1);
    Hijo<QRadioButton>("rbTablaVectoresSimple")->click();
    // Kept for the comparison after "Doble" has been left: the minimum must come back to exactly
    // this value.
    const int simple = minimo();
    EXPECT_LE(simple, 1366);
    Hijo<QRadioButton>("rbTablaVectoresDoble")->click();
    ASSERT_TRUE(Visible("pnlTablaOrbeMov"));
    Hijo<QRadioButton>("rbTablaOrbeMovFiltrar6")->click();
    EXPECT_LE(minimo(), 1366);
    GuardarVentana(*form_, "Tabla_doble_1148x779");
    // A long name in the title does not push either.
    Hijo<QLabel>("lblTablaAsp")->setText(QString("Tabla de vectores | ") + QString(120, 'M'));
    EXPECT_LE(minimo(), 1366);
    Hijo<QRadioButton>("rbTablaVectoresSimple")->click();
    EXPECT_FALSE(form_->RuedaDoble);
    EXPECT_EQ(minimo(), simple);
    // The other choices in the bar keep theirs.
    EXPECT_TRUE(Hijo<QRadioButton>("rbTablaOrbeMovFiltrar6")->isChecked());
    EXPECT_TRUE(Hijo<QRadioButton>("rbSinergiaVectEcl")->isChecked());
    // Synastry shows its orb choice in the same bar.
    Sinergia::Toggle();
    form_->nbkMainInfo->setCurrentIndex(1);
    form_->NotebookReportGlue->RefrescarTablaVectores();
    EXPECT_LE(minimo(), 1366);
    // Synastry is switched off again, so the pages below are measured in the normal mode.
    Sinergia::Toggle();

    // Every page, filled as its command fills it.
    for (const char* comando :
         {"sbsRuedaInt", "sbsRuedaDoble", "mniReporteSpeculum", "mniReporteRegenciasOcup",
          "mniReporteDispositores", "mniReporteListProg", "mniReporteEfemerides",
          "mniReporteMatrizVectores"}) {
        ASSERT_TRUE(Ordenar(*form_, comando));
        EXPECT_LE(minimo(), 1366) << comando;
    }
    // Goes through every list page by index, so a page added later is measured as well.
    for (int lista = 0; lista < form_->nbkListado->count(); ++lista) {
        form_->NotebookReportGlue->ShowListPage(lista);
        EXPECT_LE(minimo(), 1366) << "listado " << lista;
    }
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

TEST_F(VistasVentana, TheMovementFilterFollowsTheModeAndTheButtons) {
    Activar();
    form_->nbkMainInfo->setCurrentIndex(1);
    form_->WheelViewGlue->SetDoubleWheel(true);
    EXPECT_TRUE(Visible("pnlTablaOrbeMov"));
    EXPECT_EQ(TablaVectores::Estado().LimiteMovimiento, 999);  // none selected
    const std::pair<const char*, long double> casos[] = {
        {"rbTablaOrbeMovFiltrar6", 1.0L / 6}, {"rbTablaOrbeMovFiltrar2", 2.0L / 15}};
    // The limit and the label have to change together: the count shown must equal what the table
    // counts as visible under the new limit.
    for (const auto& [n, g] : casos) {
        Hijo<QRadioButton>(n)->click();
        EXPECT_NEAR(double(TablaVectores::Estado().LimiteMovimiento), double(g), 1e-9) << n;
        EXPECT_EQ(Texto("lblVectoresCruzados"),
                  QStringLiteral("Vectores: %1").arg(TablaVectores::CountVisible()));
    }
    // Synastry on: no panel, no filter.
    Sinergia::Toggle();
    ASSERT_TRUE(Sinergia::ModeActive());
    // The last button clicked is still ticked here, so 999 shows that synastry sets its limit
    // aside and does not depend on the choice being cleared.
    form_->NotebookReportGlue->RefrescarTablaVectores();
    EXPECT_FALSE(Visible("pnlTablaOrbeMov"));
    EXPECT_EQ(TablaVectores::Estado().LimiteMovimiento, 999);
    // Single wheel hides it too.
    Sinergia::Toggle();
    // Synastry is off again by now, so it is the single wheel alone that hides the panel.
    form_->WheelViewGlue->SetDoubleWheel(false);
    EXPECT_FALSE(Visible("pnlTablaOrbeMov"));
}

TEST_F(VistasVentana, PrintingDispatchesByThePageShown) {
    std::vector<QString> ventanas;
    // Takes the place of showing the print window and keeps its title, which tells the reports
    // apart.
    ReportPrintWindow::SetShowForTests(
        [&](TFormReportPrint& w) { ventanas.push_back(w.windowTitle()); });
    // Outside the listings, and on "Graficos": only the message.
    Ordenar(*form_, "sbsPrinter");
    form_->NotebookReportGlue->ShowListPage(3);
    Ordenar(*form_, "sbsPrinter");
    ASSERT_EQ(mensajes_.size(), 2u);
    EXPECT_EQ(mensajes_[0], "Impresion no disponible para esta vista.");
    EXPECT_EQ(mensajes_[1], "Impresion no disponible para esta vista.");
    EXPECT_TRUE(ventanas.empty());

    // The speculum needs a chart; from here on the same print command has to open a window and not
    // a message.
    Activar();
    EXPECT_TRUE(Ordenar(*form_, "mniReporteSpeculum"));
    EXPECT_EQ(form_->nbkMainInfo->currentIndex(), 3);
    EXPECT_EQ(form_->nbkListado->currentIndex(), 1);
    Ordenar(*form_, "sbsPrinter");
    ASSERT_EQ(ventanas.size(), 1u);
    EXPECT_TRUE(ventanas[0].contains("Speculum")) << ventanas[0].toStdString();
    // The second print follows the page now shown, not the report printed before.
    Ordenar(*form_, "mniReporteEfemerides");
    Ordenar(*form_, "sbsPrinter");
    ASSERT_EQ(ventanas.size(), 2u);
    EXPECT_TRUE(ventanas[1].startsWith("Efemerides | ")) << ventanas[1].toStdString();
    // Still the two messages from the start: neither report added one.
    EXPECT_EQ(mensajes_.size(), 2u) << testing::PrintToString(mensajes_);
}

TEST_F(VistasVentana, TheEventSpeculumKeepsAHeldSolarReturn) {
    Activar();
    Hijo<QRadioButton>("rbFechaEve")->setChecked(true);
    // Choosing the chart and the event option may already have called the panel, so the count
    // starts here.
    panel_.Llamadas.clear();
    form_->NotebookReportGlue->FillSpeculum();
    // Computed from the panel.
    EXPECT_EQ(std::count(panel_.Llamadas.begin(), panel_.Llamadas.end(),
                         "ActualizarSucesoDesdePanel"),
              1);

    TCartaData anillo = form_->GetCartaSecundaria();
    ASSERT_GE(anillo.Planetas.size(), 2u);
    // A marker value: casting the event again would overwrite it, so finding 123.5 later proves
    // that the ring was kept.
    anillo.Planetas[1].Longitud = 123.5;
    // With the solar return active and its ring set, the speculum must use that ring as it is.
    // Reading the panel again would replace the return with the panel's moment.
    form_->ActivarModo(TModoCarta::RevSolar);
    form_->SetAnilloSuceso(anillo);
    panel_.Llamadas.clear();
    form_->NotebookReportGlue->FillSpeculum();
    EXPECT_EQ(std::count(panel_.Llamadas.begin(), panel_.Llamadas.end(),
                         "ActualizarSucesoDesdePanel"),
              0);
    EXPECT_EQ(form_->Sesion().Calculo().Transito.Planetas[1].Longitud, 123.5);
    EXPECT_FALSE(Texto("lblSpecMetaCol0").isEmpty());
    // The meta labels sit side by side from x = 8.
    EXPECT_EQ(Hijo<QLabel>("lblSpecMetaCol0")->x(), 8);
    // The second label starts at 8 plus the first one's width plus the gap, so its x is larger
    // than that width when they do not overlap.
    EXPECT_GT(Hijo<QLabel>("lblSpecMetaCol1")->x(), Hijo<QLabel>("lblSpecMetaCol0")->width());
}

TEST_F(VistasVentana, EphemerisNavigationAndABadYear) {
    // No chart is chosen in this test: the ephemeris page opens without one.
    Ordenar(*form_, "mniReporteEfemerides");
    EXPECT_EQ(form_->nbkListado->currentIndex(), 5);
    auto* mes = Hijo<QComboBox>("cmbEfemMes");
    auto* anio = Hijo<QLineEdit>("edtEfemAnio");
    ASSERT_EQ(mes->count(), 12);
    EXPECT_GE(mes->currentIndex(), 0);
    EXPECT_EQ(Hijo<QComboBox>("cmbEfemMagnitud")->count(), 3);

    // The list counts from 0, so index 2 is March and one step back gives February.
    mes->setCurrentIndex(2);
    anio->setText("2026");
    Hijo<QPushButton>("btnEfemMesPrev")->click();
    EXPECT_EQ(mes->currentIndex(), 1);
    EXPECT_EQ(anio->text(), "2026");
    EXPECT_TRUE(Texto("lblEfemTitulo").startsWith("Febrero 2026   -   ")) << Texto("lblEfemTitulo").toStdString();
    // From December the step has to wrap the month and raise the year, in the list and in the text
    // field alike.
    mes->setCurrentIndex(11);
    Hijo<QPushButton>("btnEfemMesSig")->click();
    EXPECT_EQ(mes->currentIndex(), 0);
    EXPECT_EQ(anio->text(), "2027");

    int y = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(DateTimeRtl::NowLocal(), y, m, d);
    // Not a number, so the refresh puts the current year in its place and shows that.
    anio->setText("20x6");
    Hijo<QPushButton>("btnEfemActualizar")->click();
    EXPECT_EQ(anio->text(), QString::number(y));
    // "<" on January of year 1 reaches year 0: the current year is shown.
    mes->setCurrentIndex(0);
    anio->setText("1");
    Hijo<QPushButton>("btnEfemMesPrev")->click();
    // The month step itself stands, giving December; only the year 0 it arrived at is replaced.
    EXPECT_EQ(mes->currentIndex(), 11);
    EXPECT_EQ(anio->text(), QString::number(y));
}

TEST_F(VistasVentana, TheListsFillOnlyWithAFullRadix) {
    // No chart chosen: the entries ask for one and stay on the wheel.
    EXPECT_TRUE(Ordenar(*form_, "mniReporteRegenciasOcup"));
    EXPECT_EQ(form_->nbkMainInfo->currentIndex(), 0);
    ASSERT_EQ(mensajes_.size(), 1u);
    // A radix cast short.
    CartaActivaMgr::SetTrasRadixForTests([](TCartaData& radix) { radix.Planetas.resize(5); });
    Activar();
    CartaActivaMgr::SetTrasRadixForTests({});
    ASSERT_EQ(form_->GetCartaNatal().Planetas.size(), 5u);
    // Called directly, since the window now has a chart and the menu's own check would no longer
    // stop them. They must leave the grids empty and not read past the five planets.
    form_->NotebookReportGlue->FillRegencias();
    form_->NotebookReportGlue->FillDispositores();
    EXPECT_TRUE(Hijo<TStringGrid>("sgRegencias")->Cell(1, 1).empty());
    form_->RefrescarRueda();
    // A box with no width gives a null image, as happens before the page has been laid out.
    EXPECT_TRUE(form_->WheelViewGlue->RenderWheel(0, 100).isNull());
    // A short radix paints the wheel without its side panel.
    const QImage img = form_->WheelViewGlue->RenderWheel(900, 700);
    ASSERT_FALSE(img.isNull());
    bool tinta = false;
    // Looks for the first pixel that is not white in the top left corner, x 10 to 199 and y 8 to
    // 59, where the side panel's text would be. The mask drops the alpha byte.
    for (int y = 8; y < 60 && !tinta; ++y)
        for (int x = 10; x < 200 && !tinta; ++x) tinta = (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_FALSE(tinta);
}

TEST_F(VistasVentana, WheelPagePictures) {
    Activar();
    form_->setWindowState(Qt::WindowNoState);
    // The smaller size is the one used for the width test, the larger a full HD screen; both are
    // drawn with the single and the double wheel.
    for (const auto& [w, h] : {std::pair{1148, 779}, std::pair{1920, 1080}}) {
        form_->resize(w, h);
        form_->show();
        QApplication::processEvents();
        for (bool doble : {false, true}) {
            Ordenar(*form_, doble ? "sbsRuedaDoble" : "sbsRuedaInt");
            // The switch and the resize reach the wheel's box through the event loop, so its size
            // is right only after this.
            QApplication::processEvents();
            const std::string nombre = std::string("pbxRueda_") + (doble ? "doble_" : "simple_") +
                                       std::to_string(w) + "x" + std::to_string(h);
            GuardarVentana(*form_, nombre);
            // The side columns stay clear of the wheel's rectangle.
            QWidget* pbx = form_->pbxRueda;
            EsperarRuedaEntreColumnas(pbx->width(), pbx->height());
            // Drawn at the box's present size, and the image must match it exactly or the wheel
            // would be stretched or cut on the page.
            const QImage img = form_->WheelViewGlue->RenderWheel(pbx->width(), pbx->height());
            EXPECT_EQ(img.size(), pbx->size());
        }
    }
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

}  // namespace
