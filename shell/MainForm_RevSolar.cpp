/*
 * Runs the solar return between the main window and the return window. Execute brings the event
 * tab and the double wheel forward, opens the window and gives it callbacks; AplicarResultado
 * later takes the chart back, shows the summary and loads it through the event panel. Refresh
 * recasts the ring when the panel's moment changes, using the ModoPolich that the last command or
 * result left. The window holds callbacks into this object, so the destructor clears them. The
 * static helpers also serve the planet returns, and TAccesosFormMain turns the abstract writes
 * into calls on the real window.
 */
#include "MainForm_RevSolar.h"

#include <cmath>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "AgeFile.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "HistoricoTime.h"
#include "MainForm.h"
#include "MainForm_AgendaHost.h"
#include "MainForm_RuedaView.h"
#include "MsgDlg.h"
#include "RevSolarGeoForm.h"

namespace {

constexpr const char* TextoSinCarta = "Primero selecciona una carta (doble-clic en la lista).";
constexpr const char* TextoSinPersona = "No se pudo leer la persona del archivo .age.";

// The main window's controls and commands as the controllers use them.
class TAccesosFormMain : public TAccesosRevSolar {
public:
    // The window is borrowed, not owned, and must outlive this object.
    explicit TAccesosFormMain(TFormMain* f) : f_(f) {}
    QWidget* Ventana() const override { return f_; }
    // Filled anew on each call, so callers get the window's pointers as they are at that moment;
    // they may be null and are tested before use.
    TControlesRetorno Controles() const override {
        TControlesRetorno c;
        c.Paginas = f_->PCDatosCartas;
        c.Sucesos = f_->TSSucesos;
        c.TablaDoble = f_->Tablas.TablaDoble;
        c.RuedaDoble = f_->Boton(MainForm::TOrden::RuedaDoble);
        c.RuedaExterna = f_->cmbRuedaExterna;
        c.ResumenRS = f_->ResumenRevSolar;
        c.Rueda = f_->pbxRueda;
        return c;
    }
    bool AsegurarCartaCalculada() override { return f_->AsegurarCartaCalculada(); }
    void SeleccionarModoRueda(bool doble) override { f_->SeleccionarModoRueda(doble); }
    void RefrescarRueda() override { f_->RefrescarRueda(); }
    // Index 0 is the wheel's page; the wheel view redraws when this stack changes to the same
    // index.
    void MostrarPaginaRueda() override { f_->nbkMainInfo->setCurrentIndex(0); }
    void CargarSucesoEnPanel(const TCartaData& carta, const InfoCasas& cus, const InfoCasas& ar,
                             double momento, bool) override {
        // The cusps received replace those of the chart in a copy, because the window's method
        // takes them as part of the chart. The last flag of the call is not used here.
        TCartaData c = carta;
        c.Casas = cus;
        c.CasasAR = ar;
        f_->CargarSucesoEnPanel(c, momento);
    }
    void SetFechaHoraPanel(double momento, double zona) override {
        f_->SetFechaHoraPanel(momento, zona);
    }
    void ColocarRetorno(TModoCarta modo, const std::string& titulo, const TCartaData& carta,
                        const InfoCasas& cus, const InfoCasas& ar, double momento,
                        double zona) override {
        TFormMain::TRetornoColocado r;
        r.Modo = modo;
        r.TituloLunacion = titulo;
        r.Carta = carta;
        r.Casas = cus;
        r.CasasAR = ar;
        r.Momento = momento;
        r.Zona = zona;
        f_->ColocarRetorno(r);
    }
    void ActivarModoRevSolar() override { f_->ActivarModo(TModoCarta::RevSolar); }
    void CargarLugarEnPanel(const std::string& nombre, double lat, double lon,
                            const std::string& pais, const std::string& localidad) override {
        // The country moves ahead of the coordinates in the window's method. The three strings
        // share a type, so a swapped order would still compile.
        f_->CargarLugarEnPanel(nombre, pais, lat, lon, localidad);
    }
    void FijarSuceso(double momento, double lat, double lonEste) override {
        f_->FijarSuceso(momento, lat, lonEste);
    }
    void SetMomentoCartaActiva(double v) override { f_->SetMomentoCartaActiva(v); }
    void SetCartaSecundaria(const TCartaData& c) override { f_->SetAnilloSuceso(c); }

private:
    TFormMain* f_;
};

}  // namespace

std::unique_ptr<TAccesosRevSolar> AccesosDeFormMain(TFormMain* owner) {
    return std::make_unique<TAccesosFormMain>(owner);
}

// The window plays both parts here: the services that are read and, through the adapter, the
// target of the writes.
TRevSolarMainGlue::TRevSolarMainGlue(TFormMain* owner)
    : TRevSolarMainGlue(*owner, AccesosDeFormMain(owner)) {}

TRevSolarMainGlue::TRevSolarMainGlue(const TFormMainServicios& f,
                                     std::unique_ptr<TAccesosRevSolar> accesos)
    : f_(f), a_(std::move(accesos)) {
    ReiniciarEstadoPanel();
}

TCalculoCarta TRevSolarMainGlue::CartaActiva() const {
    TCalculoCarta c;
    f_.GetCartaActiva(c);
    return c;
}

TRevSolarMainGlue::~TRevSolarMainGlue() {
    // The window's callbacks point here.
    if (auto* v = RevSolarGeoForm::GetInstancia()) {
        v->Modelo().Callbacks = {};
        v->OnMarcador = nullptr;
        v->OnConfirmarLugar = nullptr;
    }
}

// Thirteen or more bodies mark a chart that has been cast, and its own zone then wins. For
// example, a cast chart with zone 0 gives 0 even if the list entry says -3 hours; with an empty
// chart the same entry goes through ZonaHorariaEnHoras(-3, 0).
double TRevSolarMainGlue::ZonaNatal(Int32 horas, Int32 minutos, const TCartaData& carta) {
    // A zone of 0 is a chart cast in universal time (or local mean time at
    // Greenwich), not a missing zone.
    if (carta.Planetas.size() >= 13) return carta.Zona;
    return RevSolarGeo::ZonaHorariaEnHoras(horas, minutos);
}

// A null pointer or a widget of another class gives false, since qobject_cast yields null for
// both; callers may pass controls the window lacks.
bool TRevSolarMainGlue::PestanaActiva(const QWidget* paginas, const QWidget* pestana) {
    auto* p = qobject_cast<const QTabWidget*>(paginas);
    return p && pestana && p->currentWidget() == pestana;
}

// Like PestanaActiva, it answers false for a missing control, so a window without the button
// counts as not double.
bool TRevSolarMainGlue::ControlMarcado(const QWidget* control) {
    auto* b = qobject_cast<const QAbstractButton*>(control);
    return b && b->isChecked();
}

bool TRevSolarMainGlue::PestanaSucesosActiva() const {
    const TControlesRetorno c = a_->Controles();
    return PestanaActiva(c.Paginas, c.Sucesos);
}

bool TRevSolarMainGlue::RuedaDobleActiva() const {
    return ControlMarcado(a_->Controles().TablaDoble);
}

// Takes the entry and the set from the same host, so the stored zone and the cast chart belong to
// the same active chart.
double TRevSolarMainGlue::ZonaNatalActiva(const TFormMainServicios& f) {
    TCarta e;
    f.GetPersonaActiva(e);
    TCalculoCarta c;
    f.GetCartaActiva(c);
    return ZonaNatal(e.TZHoras, e.TZMinutos, c.Radix);
}

// Draws nothing by itself as far as the caller should rely on: whoever calls it must place a chart
// or refresh the wheel afterwards, as PonerRuedaDoble does.
void TRevSolarMainGlue::PrepararRuedaDoble(TAccesosRevSolar& a) {
    const TControlesRetorno controles = a.Controles();
    if (auto* b = controles.RuedaDoble) {
        if (b->isCheckable()) b->setChecked(true);
    }
    a.SeleccionarModoRueda(true);
    // Index 2 exists only in a list of at least three entries; a shorter list keeps its selection.
    if (auto* c = controles.RuedaExterna; c && c->count() > 2) c->setCurrentIndex(2);
}

void TRevSolarMainGlue::PonerRuedaDoble(TAccesosRevSolar& a) {
    PrepararRuedaDoble(a);
    a.RefrescarRueda();
}

void TRevSolarMainGlue::PonerRuedaDoble() { PonerRuedaDoble(*a_); }

void TRevSolarMainGlue::ReiniciarEstadoPanel() { Panel = TRevSolarRsPanelState{}; }

// Unlike the planet returns, which stop with a message, this command switches to the event tab and
// the double wheel itself. It still stops without an active chart, a calculated chart or a
// readable person.
void TRevSolarMainGlue::Execute(bool modoPolich) {
    ModoPolich = modoPolich;
    if (!f_.HayCartaActiva()) {
        MsgDlg::Information(a_->Ventana(), TextoSinCarta);
        return;
    }
    if (!PestanaSucesosActiva()) {
        const TControlesRetorno c = a_->Controles();
        if (c.Paginas && c.Sucesos) c.Paginas->setCurrentWidget(c.Sucesos);
    }
    // Done only when the wheel is single, so a double wheel keeps the outer kind the user chose
    // until a result is placed.
    if (!RuedaDobleActiva()) PonerRuedaDoble();
    if (!a_->AsegurarCartaCalculada()) return;
    TCarta activa;
    f_.GetPersonaActiva(activa);
    TPersona persona;
    if (!f_.LeerPersona(activa.Id, persona)) {
        MsgDlg::Information(a_->Ventana(), TextoSinPersona);
        return;
    }
    a_->MostrarPaginaRueda();
    RevSolarGeo::TDatosNatalesRetorno datos;
    OnPrepararDatosNatales(datos);
    RevSolarGeo::TCallbacksRetorno cb;
    // The lambdas capture this and outlive the call, which is why the destructor has to empty
    // them.
    cb.OnReubicacion = [this](double& la, double& lo, double& z) {
        return OnReubicacion(la, lo, z);
    };
    cb.OnFechaPanel = [this](double& m) { return OnFechaPanel(m); };
    cb.OnPrepararDatosNatales = [this](RevSolarGeo::TDatosNatalesRetorno& d) {
        OnPrepararDatosNatales(d);
    };
    cb.OnResultado = [this](void*) { AplicarResultado(); };
    // The panel's longitude is west positive and the window's is east positive: 58.4 in the panel
    // is passed as -58.4.
    RevSolarGeoForm::MostrarRevSolar(a_->Ventana(), persona, datos, f_.GetLatitudPanel(),
                                     -f_.GetLongitudPanel(), f_.GetZonaHorariaPanel(), cb,
                                     f_.GetImgGlifos(), ModoPolich);
    // These need the window to exist, so they come after MostrarRevSolar: the natal chart, the
    // orbs and the two hooks that are not among the callbacks.
    if (auto* v = RevSolarGeoForm::GetInstancia()) {
        v->AsignarCartaNatal(CartaActiva().Radix);
        TTablasOrbes orbes;
        f_.GetTolerancias(orbes);
        v->AsignarTolerancias(orbes);
        v->OnMarcador = [this](QObject* s, const std::string& n, double la, double lo,
                               const std::string& p,
                               const std::string& l) { OnMarcador(s, n, la, lo, p, l); };
        v->OnConfirmarLugar = [this] { return ConfirmarLugar(); };
    }
}

bool TRevSolarMainGlue::OnReubicacion(double& lat, double& lon, double& zona) {
    lat = f_.GetLatitudPanel();
    lon = -f_.GetLongitudPanel();  // the window wants east positive
    zona = f_.GetZonaHorariaPanel();
    return true;
}

// The panel's answer is passed on as it is, so a false reaches the window when the panel gives no
// date.
bool TRevSolarMainGlue::OnFechaPanel(double& momento) { return f_.GetFechaPanelSucesos(momento); }

// Returns with datos unchanged when no chart is active or it could not be calculated.
void TRevSolarMainGlue::OnPrepararDatosNatales(RevSolarGeo::TDatosNatalesRetorno& datos) {
    if (!f_.HayCartaActiva() || !a_->AsegurarCartaCalculada()) return;
    RevSolarGeo::DatosNatalesDeRadix(CartaActiva().Radix, datos);
}

// Only an unidentified place at 0/0 raises the question. With latitude 0 and panel longitude 78.5,
// lon becomes -78.5 and the answer is true without asking.
bool TRevSolarMainGlue::ConfirmarLugar() {
    if (f_.LugarPanelIdentificado()) return true;
    const double lat = f_.GetLatitudPanel();
    const double lon = -f_.GetLongitudPanel();
    if (std::fabs(lat) > 1e-9 || std::fabs(lon) > 1e-9) return true;
    // No place in the panel: the return would be cast at Greenwich.
    return MsgDlg::Confirm(a_->Ventana(), AgendaHost::PreguntaLugar(f_.GetTextoLugar(), lat, lon));
}

void TRevSolarMainGlue::OnMarcador(QObject*, const std::string& nombre, double lat, double lon,
                                   const std::string& pais, const std::string& localidad) {
    a_->CargarLugarEnPanel(nombre, lat, lon, pais, localidad);
}

// Leaves everything as it was unless the window has a chart and both Suns. The summary is shown
// before the moment is checked, since it depends on the chart alone.
void TRevSolarMainGlue::AplicarResultado() {
    auto* v = RevSolarGeoForm::GetInstancia();
    TCartaData carta;
    Extended solNatal = 0, solRS = 0;
    if (!v || !v->GetCartaRS(carta) || !v->GetSolesNatalYRS(solNatal, solRS)) return;
    MostrarResumenRS(carta, solNatal, solRS);
    const double momento = v->GetMomentoRS();
    if (!HistoricoTime::FechaValida(momento)) return;
    InfoCasas cus, ar;
    if (!v->GetPosicionesRS(cus, ar)) {
        cus = carta.Casas;
        ar = carta.CasasAR;
    }
    // The controls, the mode and the active chart are set before the loading, because the loading
    // tells the views and they must find the final state.
    PrepararRuedaDoble(*a_);
    a_->ActivarModoRevSolar();
    CalcAstrol::FijarCartaActiva(CartaActiva().Radix);
    // The mode comes from the window, where the result was cast, so that a later Refresh recasts
    // the ring the same way.
    ModoPolich = v->Modelo().ModoPolich;
    // Placed through the panel's loading, which tells the views.
    a_->CargarSucesoEnPanel(carta, cus, ar, momento, v->Modelo().ResultadoNuevo);
}

void TRevSolarMainGlue::Refresh() {
    const double momento = f_.GetMomentoSuceso();
    if (!HistoricoTime::FechaValida(momento)) return;
    const double zona = f_.GetZonaHorariaPanel();
    const double lat = f_.GetLatitudPanel();
    const double lon = -f_.GetLongitudPanel();
    // The event cache is updated before the ring is cast and takes the longitude already turned
    // east positive.
    a_->FijarSuceso(momento, lat, lon);
    const TCartaData natal = f_.GetCartaNatal();
    RevSolarGeo::TDatosNatalesRetorno datos;
    RevSolarGeo::DatosNatalesDeRadix(natal, datos);
    TCartaData anillo;
    // The longitude goes before the latitude in this call, the reverse of FijarSuceso above; both
    // are doubles, so a swap would not be caught.
    if (!RevSolarGeoForm::CalcularCartaRSParaRueda(anillo, natal, datos, ModoPolich, zona, lon, lat,
                                                   momento))
        return;
    a_->SetCartaSecundaria(anillo);
    a_->SetMomentoCartaActiva(momento);
    Extended solNatal = 0, solRS = 0;
    auto* v = RevSolarGeoForm::GetInstancia();
    // Without a window result the Suns are worked out here: the natal one from the natal data, the
    // return's from the ring just stored, which is why SetCartaSecundaria has to come first.
    if (!v || !v->GetSolesNatalYRS(solNatal, solRS)) {
        solNatal = RevSolarGeo::LongitudSolNatal(datos, true,
                                                 RevSolarGeo::ResolverMomentoNatal(datos, natal));
        solRS = CalcAstron::Normalizar360(f_.GetCartaSecundaria().LongitudSolVerdadero);
    }
    MostrarResumenRS(f_.GetCartaSecundaria(), solNatal, solRS);
    a_->RefrescarRueda();
}

void TRevSolarMainGlue::MostrarResumenRS(const TCartaData& carta, Extended solNatal,
                                         Extended solRS) {
    // The ARMC text goes to its label only; the other four stay in Panel after the call.
    std::string armc;
    RevSolarGeo::FormatearResumenRS(carta, Panel.SolNatalTxt, Panel.SolRSTxt, Panel.OblicuidadTxt,
                                    Panel.DeltaTTxt, armc, solNatal, solRS);
    Panel.Valido = true;
    const TControlesRetorno c = a_->Controles();
    // The order must match ResumenRS: index 0 is the natal Sun and index 4 the ARMC. There must be
    // as many texts as labels, since the loop runs over the labels and indexes this array.
    const std::string* textos[] = {&Panel.SolNatalTxt, &Panel.SolRSTxt, &Panel.OblicuidadTxt,
                                   &Panel.DeltaTTxt, &armc};
    for (std::size_t i = 0; i < c.ResumenRS.size(); ++i)
        if (QLabel* l = c.ResumenRS[i]) l->setText(QString::fromStdString(*textos[i]));
    // The outer side panel shows the summary.
    a_->RefrescarRueda();
}
