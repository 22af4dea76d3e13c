// The main window's active chart offscreen, on a small data file and a fake
// event panel: a listed chart made active and computed for the panel's
// moment, the rollback of a failed selection, the event chart's two
// memories, the accessors' contracts and the chart list's drawing.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include "../chartedit/CartasFixture.h"
#include "../support/RecordingCanvas.h"
#include "AgendaAstrologica.h"
#include "CalcAstrol.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MainForm_AgendaHost.h"
#include "MainForm_RuedaView.h"
#include "MainForm_SucesosPanel.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "RuedaSidePanel.h"
#include "ShellFixtures.h"
#include "Sinergia.h"

namespace {

namespace fs = std::filesystem;

// An event panel that answers from fields and records what it was asked.
class TPanelFalso : public TSucesosPanelNulo {
public:
    // While this is false, ReadEventJD hands back 0 and false whatever Momento holds, which is how
    // a test plays an event panel with no usable moment.
    bool HayMomento = false;
    double Momento = 0;
    // LonOeste counts degrees west as positive, while the session's charts count east as positive.
    // A place at 3.7 here must therefore turn up as -3.7 in the chart.
    double Lat = 0, LonOeste = 0;
    std::string Pais, Lugar;
    bool LugarElegido = false;
    // Mutable because the const ReadEventJD also logs here. The order of the entries matters: the
    // first test checks that a read comes before the reset.
    mutable std::vector<std::string> Llamadas;

    bool ReadEventJD(double& m) const override {
        Llamadas.push_back("ReadEventJD");
        m = HayMomento ? Momento : 0;
        return HayMomento;
    }
    double GetLatitude() const override { return Lat; }
    double GetLongitude() const override { return LonOeste; }
    bool HasPlaceSelected() const override { return LugarElegido; }
    std::string GetPaisTexto() const override { return Pais; }
    std::string GetLugarTexto() const override { return Lugar; }
    // Only the call is logged. Momento keeps its value, so a test can still compare the computed
    // chart with the moment it had set before the double click.
    void ResetToNow() override { Llamadas.push_back("ResetToNow"); }
};

class CartaActivaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder and the message handler have to be in place, and the three people
        // stored, before the main window is built further down.
        carpeta_ = CarpetaParaMainForm("cartaactiva", archivo_.Ruta(), mensajes_);
        ana_ = archivo_.Persona("Ana", "", DateTimeRtl::EncodeDate(1985, 3, 10),
                                DateTimeRtl::EncodeTime(12, 0, 0, 0));
        beto_ = archivo_.Persona("Beto", "Ruiz", DateTimeRtl::EncodeDate(1990, 7, 1),
                                 DateTimeRtl::EncodeTime(8, 30, 0, 0), 3);
        // Place id 99 is the point of this entry: choosing it makes the main window fail to find a
        // birth place. The 0.5 is a day fraction, so noon.
        sinLugar_ = archivo_.Persona("Sin", "Lugar", DateTimeRtl::EncodeDate(1970, 1, 1), 0.5, 99);
        form_ = std::make_unique<TFormMain>();
        // The window gets a plain pointer to a member of this fixture. TearDown destroys the
        // window first, so the panel outlives its user.
        form_->SetPanelSucesos(&panel_);
    }
    void TearDown() override {
        // The window goes first, while the message handler, the folder setting and the files it
        // may still use are in place.
        form_.reset();
        MsgDlg::SetHandlerForTests({});
        ProgramFolder::SetForTests({});
        // With an error code, remove_all reports a failed cleanup here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(carpeta_, ec);
    }
    // The event moved to what the panel reads, nobody told.
    void MoverAlPanel() {
        // The longitude changes sign on the way, from the panel's west positive to the east
        // positive that MoverSuceso takes: 3.7 becomes -3.7.
        form_->MoverSuceso(panel_.Momento, panel_.Lat, -panel_.LonOeste, std::nullopt);
    }
    // Selects the list item of a chart id and double-clicks it.
    void DobleClic(Int32 id) {
        // The handler is called directly, without a mouse event, and works on the list's current
        // item, so the selection must come first.
        form_->GetCartasCrud()->SelectById(id);
        form_->clbListadoCartasDblClick();
    }

    TArchivoCartas archivo_{"cartaactiva_main"};
    fs::path carpeta_;
    TPanelFalso panel_;
    std::unique_ptr<TFormMain> form_;
    std::vector<std::string> mensajes_;
    Int32 ana_ = 0, beto_ = 0, sinLugar_ = 0;
};

// The double click has two effects that could spoil each other: it computes the chart for the
// panel's moment and sends the panel back to the present. The log of the fake panel shows which
// came first.
TEST_F(CartaActivaTest, ADoubleClickComputesTheEntryForThePanelMomentBeforeTheReset) {
    panel_.HayMomento = true;
    panel_.Momento = DateTimeRtl::EncodeDateTime(2020, 1, 1, 12, 0, 0, 0);
    DobleClic(ana_);
    ASSERT_TRUE(form_->Sesion().CartaCargada() && form_->Sesion().CartaCalculada())
        << testing::PrintToString(mensajes_);
    EXPECT_EQ(form_->Sesion().CartaActual().Id, ana_);
    EXPECT_EQ(form_->Sesion().Calculo().FechaObjetivo, panel_.Momento);
    // Bodies are indexed from 1, as in Planetas[1] for the Sun, so 13 slots are what indexes 1 to
    // 12 need.
    EXPECT_GE(form_->Sesion().Calculo().ProgresionSecundaria.Planetas.size(), 13u);
    // The moment was read before the panel went back to the present.
    ASSERT_FALSE(panel_.Llamadas.empty());
    // (the lists refilled after the reset read the panel again).
    const auto reset = std::find(panel_.Llamadas.begin(), panel_.Llamadas.end(), "ResetToNow");
    ASSERT_NE(reset, panel_.Llamadas.end());
    // The search stops at the reset and returns that same position when nothing is found. A read
    // made after the reset therefore can't satisfy the check.
    EXPECT_NE(std::find(panel_.Llamadas.begin(), reset, "ReadEventJD"), reset);

    // The same entry again is computed again: for the panel's new moment.
    panel_.Momento = DateTimeRtl::EncodeDateTime(2021, 6, 1, 0, 0, 0, 0);
    // Ana is already active, so a shortcut for an unchanged id would leave the 2020 target date in
    // place and fail the next line.
    DobleClic(ana_);
    EXPECT_EQ(form_->Sesion().Calculo().FechaObjetivo, panel_.Momento);
    EXPECT_TRUE(mensajes_.empty());
}

TEST_F(CartaActivaTest, ANewActiveChartClearsAnOpenAgendasResults) {
    DobleClic(ana_);
    form_->AgendaHostBinder->OpenAgenda();
    ASSERT_NE(AgendaAstrologica::GetInstancia(), nullptr);
    auto* resultado = AgendaAstrologica::GetInstancia()->findChild<QLabel*>("lblResultado");
    ASSERT_NE(resultado, nullptr);
    // The text is planted by hand, without running a search, so the label can only become empty
    // through the change of chart that follows.
    resultado->setText("12 eventos");
    DobleClic(beto_);
    EXPECT_TRUE(resultado->text().isEmpty());
    // The agenda is a shared instance reached through a static function, so it is released here
    // and not left for the next test.
    AgendaAstrologica::LiberarInstancia();
}

// Selecting an entry whose place can't be found must be undone as a whole: id, loaded and computed
// flags, positions and window title all have to be Beto's again after one message.
TEST_F(CartaActivaTest, AMissingBirthPlaceWarnsAndKeepsThePreviousChart) {
    DobleClic(beto_);
    ASSERT_TRUE(form_->Sesion().CartaCalculada());
    const double sol = form_->Sesion().Calculo().Radix.Planetas[1].Longitud;
    const QString titulo = form_->windowTitle();
    DobleClic(sinLugar_);
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(form_->Sesion().CartaActual().Id, beto_);
    EXPECT_TRUE(form_->Sesion().CartaCargada() && form_->Sesion().CartaCalculada());
    // The small tolerance accepts a previous chart that was computed again as well as one that was
    // simply kept.
    EXPECT_NEAR(form_->Sesion().Calculo().Radix.Planetas[1].Longitud, sol, 1e-6);
    EXPECT_EQ(form_->windowTitle(), titulo);

    // No entry read (an unknown id): nothing changes, nothing is said.
    form_->SeleccionarCarta(12345);
    EXPECT_EQ(form_->Sesion().CartaActual().Id, beto_);
    EXPECT_EQ(mensajes_.size(), 1u);
}

TEST_F(CartaActivaTest, WithoutAnEntryToolsAreAskedToChooseOne) {
    EXPECT_FALSE(form_->AsegurarCartaCalculada());
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0], "Primero selecciona una carta (doble-clic en la lista).");
}

// Three sources are tried in order: the panel, the cached event, the chart set. The test visits
// the last one before the cache, because FijarSuceso fills the cache and would hide the chart set
// from then on.
TEST_F(CartaActivaTest, MomentAndPlaceComeFromThePanelThenTheCacheThenTheChartSet) {
    DobleClic(ana_);
    const double modoRadix = form_->Sesion().Calculo().Radix.ModoDeltaT;
    TMomentoYLugar ml;

    panel_.HayMomento = true;
    panel_.Momento = DateTimeRtl::EncodeDate(2024, 5, 5);
    panel_.Lat = 40.4;
    panel_.LonOeste = 3.7;  // 3° 42′ W
    form_->GetMomentoYLugar(ml);
    EXPECT_EQ(ml.Momento, panel_.Momento);
    EXPECT_DOUBLE_EQ(ml.LongitudEste, -3.7);
    EXPECT_EQ(ml.Latitud, 40.4);
    // The panel supplies moment and place only. The delta T mode still comes from the radix, and
    // the chart set case below expects the same value.
    EXPECT_EQ(ml.ModoDeltaT, modoRadix);

    // No event yet: the chart set's moment at its event chart's place.
    panel_.HayMomento = false;
    // This is a precondition of the step: with a valid cached event, the answer would not come
    // from the chart set.
    ASSERT_FALSE(form_->Sesion().SucesoValido());
    TCartaData anillo = form_->Sesion().Calculo().Transito;
    anillo.Latitud = 10;
    anillo.Longitud = 20;
    // The ring's chart supplies just the place, 10 and 20. The moment expected below is the chart
    // set's target date, not a date from the ring.
    form_->SetAnilloSuceso(anillo);
    form_->GetMomentoYLugar(ml);
    EXPECT_EQ(ml.Momento, form_->Sesion().Calculo().FechaObjetivo);
    EXPECT_EQ(ml.Latitud, 10);
    EXPECT_EQ(ml.LongitudEste, 20);
    EXPECT_EQ(ml.ModoDeltaT, modoRadix);

    // The event cache before the chart set.
    form_->FijarSuceso(DateTimeRtl::EncodeDate(2010, 1, 1), -12, -77);
    form_->GetMomentoYLugar(ml);
    EXPECT_EQ(ml.Momento, DateTimeRtl::EncodeDate(2010, 1, 1));
    // FijarSuceso already takes east positive degrees, so -77 comes back unchanged, unlike the
    // panel's 3.7, which came back as -3.7.
    EXPECT_EQ(ml.LongitudEste, -77);
}

TEST_F(CartaActivaTest, TheEventChartIsRecomputedOnlyWhenThePanelMoved) {
    DobleClic(ana_);
    panel_.HayMomento = true;
    panel_.Momento = DateTimeRtl::EncodeDateTime(2024, 5, 5, 10, 0, 0, 0);
    panel_.Lat = 40.4;
    panel_.LonOeste = 3.7;
    MoverAlPanel();
    ASSERT_TRUE(form_->Sesion().SucesoCalculado());
    EXPECT_EQ(form_->Sesion().Calculo().Transito.FechaHoraUT, panel_.Momento);
    EXPECT_DOUBLE_EQ(form_->Sesion().Calculo().Transito.Longitud, -3.7);  // east positive
    EXPECT_EQ(form_->Sesion().Calculo().FechaObjetivo, panel_.Momento);

    const double luna = form_->Sesion().Calculo().Transito.Planetas[2].Longitud;
    // Steps are in days. 5e-10 is about 0.04 milliseconds and must not trigger a computation,
    // while 1/86400000 is one millisecond and must. Near day 45417 a double still resolves about
    // 7e-12, so the small step isn't lost in rounding.
    const struct {
        double paso;
        bool recalcula;
    } casos[] = {{5e-10, false}, {1.0 / 86400000.0, true}};
    for (const auto& c : casos) {
        const double antes = form_->Sesion().SucesoUltMomento();
        panel_.Momento += c.paso;
        MoverAlPanel();
        // SucesoUltMomento is the moment of the last computation, so it changes only when the
        // event chart was really computed again.
        EXPECT_EQ(form_->Sesion().SucesoUltMomento() != antes, c.recalcula) << c.paso;
        // The event's own moment follows the panel in both cases, even when the step was too small
        // to compute for.
        EXPECT_EQ(form_->Sesion().SucesoMomento(), panel_.Momento);
    }
    // In one millisecond the Moon moves roughly 0.00000015 degrees, so the values are compared
    // exactly. A tolerance such as 1e-6 would hide the change.
    EXPECT_NE(form_->Sesion().Calculo().Transito.Planetas[2].Longitud, luna);

    // A place that is no place leaves the event chart and the cache.
    const double momento = form_->Sesion().SucesoMomento();
    panel_.Momento += 1;
    // A latitude of 95 lies beyond the pole. The moment is moved by a whole day as well, so an
    // accepted event would show in SucesoMomento.
    panel_.Lat = 95;
    MoverAlPanel();
    EXPECT_EQ(form_->Sesion().SucesoMomento(), momento);
}

TEST_F(CartaActivaTest, AccessorsAnswerAsTheirContractsSay) {
    // The strings start as "x" so that an empty result proves the accessor wrote to them and
    // didn't just return.
    std::string nombre = "x";
    form_->GetNombreCompleto(nombre);
    EXPECT_EQ(nombre, "");  // no active chart
    DobleClic(ana_);
    form_->GetNombreCompleto(nombre);
    EXPECT_EQ(nombre, "Ana");

    std::string lugar = "x", pais = "x";
    form_->GetPaisYLugar(3, lugar, pais);
    EXPECT_EQ(lugar, "Madrid");
    EXPECT_EQ(pais, "España");
    // Place 3 was found a moment ago, so its empty answer in the loop can only come from the
    // missing data file. The ids 0 and -4 must give empty strings too.
    form_->ArchivoDatos = (carpeta_ / "no-existe.qvx").string();
    for (Int32 id : {0, -4, 3}) {
        lugar = pais = "x";
        form_->GetPaisYLugar(id, lugar, pais);
        EXPECT_EQ(lugar + pais, "") << id;
    }

    // Both parts are trimmed and joined by a comma only when both have text: "Lima" and " Perú"
    // give "Lima, Perú". A country of "*" counts as no country.
    const struct {
        const char* lugar;
        const char* pais;
        const char* texto;
    } textos[] = {{" Lima ", "", "Lima"}, {"", "Perú", "Perú"}, {"Lima", " Perú", "Lima, Perú"},
                   {"", "*", ""}};
    for (const auto& t : textos) {
        panel_.Lugar = t.lugar;
        panel_.Pais = t.pais;
        EXPECT_EQ(form_->GetTextoLugar(), t.texto);
    }
}

// Modes exclude each other, so the report heading has one title at most. The title is the mode's
// own text, except for a lunation, which brings its title along in TituloLunacion.
TEST_F(CartaActivaTest, TheReportTitleFollowsTheOneModeOn) {
    form_->LimpiarModos();
    TSidePanelExtContext ctx;
    form_->LlenarEncabezadoReporte(ctx);
    EXPECT_EQ(ctx.TituloModo, "");
    EXPECT_FALSE(ctx.TieneARMC);

    TFormMain::TRetornoColocado luna;
    luna.Modo = TModoCarta::Lunacion;
    luna.TituloLunacion = "Luna Llena";
    luna.Carta = form_->GetCartaSecundaria();
    luna.Momento = DateTimeRtl::EncodeDate(2024, 5, 23);
    form_->ColocarRetorno(luna);
    EXPECT_EQ(form_->Sesion().Modos().Titulo(), "Luna Llena");
    // A mode on puts the other off.
    form_->ActivarModo(TModoCarta::RetornoVenus);
    EXPECT_FALSE(form_->Sesion().Modo(TModoCarta::Lunacion));
    form_->LlenarEncabezadoReporte(ctx);
    EXPECT_EQ(ctx.TituloModo, "Retorno de Venus Geometrico");
    EXPECT_TRUE(ctx.TieneARMC);

    form_->LimpiarModos();
    form_->ActivarModo(TModoCarta::RevSolar);
    // The chart is loaded after the mode was switched on, and the heading below still names the
    // solar return, so choosing an entry leaves the mode on.
    DobleClic(ana_);
    // A fresh context is used so that no title or place text left by the earlier calls can satisfy
    // the checks.
    TSidePanelExtContext rs;
    form_->LlenarEncabezadoReporte(rs);
    EXPECT_EQ(rs.TituloModo, "Revolucion Solar Geometrica");
    EXPECT_EQ(rs.TextoLugar,
              "Lugar: Lugar geografico cargado. Identifique pais y lugar en el panel antes de "
              "guardar.");
    form_->LimpiarModos();
}

// While synastry is on, a double click fills chart B and leaves the active chart alone. The search
// then shortens the list, which must not switch the mode off.
TEST_F(CartaActivaTest, SynastryPicksChartBAndASearchKeepsItOn) {
    DobleClic(ana_);
    Sinergia::Toggle();
    ASSERT_TRUE(Sinergia::ModeActive());
    DobleClic(beto_);
    EXPECT_EQ(form_->Sesion().CartaActual().Id, ana_);
    EXPECT_TRUE(Sinergia::IsReady());

    const int antes = form_->clbListadoCartas->count();
    form_->edtBuscarCartas->setText("Beto");
    EXPECT_LT(form_->clbListadoCartas->count(), antes);
    EXPECT_TRUE(Sinergia::ModeActive());
    // Synastry's state is reached through static functions and isn't part of the window, so the
    // test switches it off before it ends.
    Sinergia::Toggle();
}

// The outer ring's side column shows its cusps: the event chart's, and in
// synastry chart B's, in the frame of the ring's kind.
TEST_F(CartaActivaTest, TheOuterRingsCuspsAreDrawnInSynastryAsOutsideIt) {
    DobleClic(ana_);
    // Paints the wheel onto a recording canvas and counts the cusp headings. The inner ring adds
    // none, so 1 means the outer ring's column drew its table once.
    auto cuspides = [this] {
        TRecordingCanvas rec;
        form_->WheelViewGlue->PaintWheelOn(rec, 1400, 900);
        int n = 0;
        for (const TRecordedOp& op : rec.Of(TRecordedOp::Text))
            n += op.text == QStringLiteral("Cúspides de Casas");
        return n;
    };
    ASSERT_TRUE(Ordenar(*form_, "sbsRuedaDoble"));
    ASSERT_EQ(form_->WheelViewGlue->OuterKind(), 2);
    EXPECT_EQ(cuspides(), 1);

    Sinergia::Toggle();
    DobleClic(beto_);
    ASSERT_TRUE(Sinergia::IsReady());
    // In synastry chart B sits in the slot that otherwise holds the event chart, so its houses are
    // read from Transito.
    const TCartaData& b = form_->Sesion().Calculo().Transito;
    for (int interna : {0, 1}) {
        form_->cmbRuedaInterna->setCurrentIndex(interna);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to make the window react.
        emit form_->cmbRuedaInterna->activated(interna);
        const Int32 externa = form_->WheelViewGlue->OuterKind();
        ASSERT_EQ(externa, interna + 2);
        const TSidePanelExtContext e = form_->WheelViewGlue->FillOuterContext(externa);
        EXPECT_EQ(e.TituloModo, "Sinergia");
        EXPECT_TRUE(e.MostrarCuspides);
        ASSERT_GE(e.Casas.size(), 13u);
        // With inner ring 1 the outer kind is 3 and the cusps must come from CasasAR; with 0 the
        // kind is 2 and they come from Casas. House 10 stands for the set.
        EXPECT_EQ(e.Casas[10].Longitud, (interna == 1 ? b.CasasAR : b.Casas)[10].Longitud);
        EXPECT_EQ(cuspides(), 1) << externa;
    }
    form_->setWindowState(Qt::WindowNoState);
    form_->resize(1148, 779);
    form_->show();
    QApplication::processEvents();
    GuardarVentana(*form_, "pbxRueda_sinergia_1148x779");
    Sinergia::Toggle();
    EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
}

// Both delete commands find chart B again in the refilled list.
TEST_F(CartaActivaTest, DeletingAChartKeepsSynastrysChartBOnItsEntry) {
    const Int32 antes1 = archivo_.Persona("Aaron", "", DateTimeRtl::EncodeDate(1980, 1, 1), 0.5);
    const Int32 antes2 = archivo_.Persona("Abel", "", DateTimeRtl::EncodeDate(1981, 1, 1), 0.5);
    // The two people were written to the data file behind the window's back, so the list has to be
    // read again before their rows exist.
    form_->GetCartasCrud()->Reload(-1);
    DobleClic(ana_);
    Sinergia::Toggle();
    DobleClic(beto_);
    ASSERT_TRUE(Sinergia::IsReady());
    // Finds a row by the chart id kept in the item's user data, and gives -1 when the id isn't
    // listed. Rows shift after a deletion, ids don't.
    auto fila = [this](Int32 id) {
        for (int i = 0; i < form_->clbListadoCartas->count(); ++i)
            if (form_->clbListadoCartas->item(i)->data(Qt::UserRole).toInt() == id) return i;
        return -1;
    };
    for (const auto& [comando, id] :
         {std::pair{"mniCartaEliminar", antes1}, std::pair{"sbsCrudEliminar", antes2}}) {
        // The deleted entry must stand above chart B, so that B moves up a row. Deleting one below
        // would leave the old index right even if it was never updated.
        ASSERT_LT(fila(id), fila(beto_));
        form_->GetCartasCrud()->SelectById(id);
        ASSERT_TRUE(Ordenar(*form_, comando));
        EXPECT_EQ(fila(id), -1) << comando;
        EXPECT_EQ(Sinergia::Estado().IndiceB, fila(beto_)) << comando;
        EXPECT_TRUE(Sinergia::IsReady());
    }
    Sinergia::Toggle();
    EXPECT_EQ(mensajes_, (std::vector<std::string>{"¿Eliminar Aaron?", "¿Eliminar Abel?"}));
}

TEST_F(CartaActivaTest, TheListDrawsTheSelectionInHighlightColours) {
    form_->resize(1200, 800);
    form_->show();
    // The list sits on this tab page, so the page must be current for the list to be laid out and
    // painted.
    form_->PCDatosCartas->setCurrentWidget(form_->TSCarta);
    form_->GetCartasCrud()->SelectById(beto_);
    QListWidget* l = form_->clbListadoCartas;
    QApplication::processEvents();
    const QImage img = l->viewport()->grab().toImage();
    const QRect r = l->visualItemRect(l->currentItem());
    ASSERT_FALSE(r.isEmpty());
    // One pixel in from the left edge at mid height samples the row's background. The expected
    // colour comes from the list's own palette, so the check doesn't depend on the theme.
    EXPECT_EQ(img.pixelColor(r.left() + 1, r.center().y()), l->palette().highlight().color());
    GuardarVentana(*form_->TWDatos, "TWDatos");
}

}  // namespace
