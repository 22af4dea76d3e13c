// The active chart: how a chart-list entry becomes active, how its chart set
// is computed and for which moment, the event chart that follows the event
// panel, and the accessors tools, tables and reports read.
#include <cmath>
#include <stdexcept>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QWidget>

#include "AgeFile.h"
#include "CalcAstrol.h"
#include "CartaActivaMgr.h"
#include "Cartas.h"
#include "DateTimeRtl.h"
#include "MainForm.h"
#include "MainForm_RevSolar.h"
#include "MainForm_RuedaView.h"
#include "MainForm_SucesosPanel.h"
#include "MsgDlg.h"
#include "RuedaSidePanel.h"
#include "Sinergia.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace {

// Built on first use and kept until the program ends, so the reference handed out stays valid.
TSucesosPanelNulo& PanelNulo() {
    static TSucesosPanelNulo nulo;
    return nulo;
}

}  // namespace

// Lets the rest of the window use the event panel without a null check, also before the panel
// exists or after it is gone.
TSucesosPanelServicios& TFormMain::PanelSucesos() const {
    return panelSucesos_ ? *panelSucesos_ : PanelNulo();
}

// ---------------------------------------------------------------------------
// Selection

void TFormMain::clbListadoCartasClick() {
    // Only a double click or a chart command makes an entry active.
    (void)Sinergia::ModeActive();
}

// While synastry is choosing its second chart it takes the double click, and the active chart
// stays as it is.
void TFormMain::clbListadoCartasDblClick() {
    if (Sinergia::PickChartB()) return;
    SeleccionarCartaDeLista();
}

// True means that an entry was read and passed on, not that it became active: SeleccionarCarta
// goes back to the earlier chart when the computation fails.
bool TFormMain::SeleccionarCartaDeLista() {
    TCarta carta;
    if (!CartaActivaMgr::LeerCartaSeleccionada(CartasCrud.get(), carta)) return false;
    SeleccionarCarta(carta.Id);
    return true;
}

// Makes a chart active in one piece: read it, choose it, compute it, and only then move the event
// and notify. An id that cannot be read changes nothing, and a failed computation restores the
// earlier choice without notifying.
void TFormMain::SeleccionarCarta(Int32 id) {
    TCarta carta;
    if (!CartaActivaMgr::LeerCartaPorId(CartasCrud.get(), id, carta)) return;
    // Taken before Elegir replaces the choice, since VolverA needs it on failure.
    const TSesionCarta::TEleccion antes = sesion_.Eleccion();
    sesion_.Elegir(carta);
    Sinergia::ListClick(id);
    if (!AsegurarCartaCalculada()) {
        // The chart set was left whole: the previous chart stays active.
        sesion_.VolverA(antes);
        return;
    }
    // The event back to now, and the chart set for it, before anybody is told.
    PanelSucesos().ResetToNow();
    // Must follow ResetToNow, because the moment is read back from the panel through
    // GetMomentoYLugar.
    RecalcularCartaActivaEnSuceso();
    sesion_.Avisar(TCambioSesion::CartaElegida);
}

// Returns at once when the chart set is already computed, so callers may ask as often as they
// like. Otherwise it computes for the moment GetMomentoYLugar gives. It fails with a message when
// no chart is loaded, and without one when the session gives no error text.
bool TFormMain::AsegurarCartaCalculada() {
    if (!sesion_.CartaCargada()) {
        MsgDlg::Information(this, "Primero selecciona una carta (doble-clic en la lista).");
        return false;
    }
    if (sesion_.CartaCalculada()) return true;
    TMomentoYLugar ml;
    GetMomentoYLugar(ml);
    std::string error;
    if (sesion_.CalcularCarta(ArchivoDatos, ml.Momento, error)) return true;
    if (!error.empty()) MsgDlg::Warning(this, error, "Quorvalind");
    return false;
}

// ---------------------------------------------------------------------------
// Moment and event chart

void TFormMain::GetMomentoYLugar(TMomentoYLugar& ml) const {
    const TSesionCarta& s = sesion_;
    ml = TMomentoYLugar{};
    // The Delta T mode comes from the natal chart whichever source gives the moment below.
    ml.ModoDeltaT = s.Calculo().Radix.ModoDeltaT;
    double momento = 0;
    // Three sources in order: the panel when its date reads valid, then the session's stored event
    // if it is valid, and last the target date with the transit chart's place. Moment and place
    // are taken from the same source and never mixed.
    if (PanelSucesos().ReadEventJD(momento)) {
        ml.Momento = momento;
        ml.Latitud = PanelSucesos().GetLatitude();
        // The panel counts longitude west positive and ml counts it east positive, so a panel
        // value of 3.7 becomes -3.7.
        ml.LongitudEste = -PanelSucesos().GetLongitude();
    } else if (s.SucesoValido() && SucesosCalc::FechaValidaD(s.SucesoMomento())) {
        ml.Momento = s.SucesoMomento();
        ml.Latitud = s.SucesoLatitud();
        ml.LongitudEste = s.SucesoLongitud();
    } else {
        ml.Momento = s.Calculo().FechaObjetivo;
        ml.Latitud = s.Calculo().Transito.Latitud;
        // The event chart keeps its longitude east positive.
        ml.LongitudEste = s.Calculo().Transito.Longitud;
    }
}

namespace {

// The panel's local date and time where they read valid.
void FechaHoraDelPanel(const TSucesosPanelServicios& panel, TSucesoPanel& p) {
    Word anio = 0, mes = 0, dia = 0;
    double fecha = 0;
    // ReadDate alone is not enough: the encoding also has to accept the day, and FechaLocal is
    // written only when both succeed.
    p.ConFecha =
        panel.ReadDate(anio, mes, dia) && DateTimeRtl::TryEncodeDate(anio, mes, dia, fecha);
    if (p.ConFecha) p.FechaLocal = fecha;
    Int32 h = 0, m = 0, sec = 0, ms = 0;
    p.ConHora = panel.ReadTime(h, m, sec, ms);
    // Milliseconds are dropped, so 10:20:30.500 is kept as 10:20:30.
    if (p.ConHora) p.HoraLocal = SucesosCalc::CodificarHora(h, m, sec, 0);
}

// With the panel's zone for the event's date.
void DetallesDelPanel(TSucesosPanelServicios& panel, TSucesoPanel& p) {
    p.Zona = panel.TZForEventDate(p.EsLMT);
    FechaHoraDelPanel(panel, p);
}

}  // namespace

// Only the moment is used here; the place that GetMomentoYLugar also fills is ignored.
void TFormMain::RecalcularCartaActivaEnSuceso() {
    TMomentoYLugar ml;
    GetMomentoYLugar(ml);
    sesion_.RecalcularEnMomento(ml.Momento);
}

// Moves the event chart to a moment and place, with longitude east positive. Without cambio it
// stops after the event, leaving recalculation and notice to the caller. With cambio the chart set
// is recalculated and listeners are told, even when invalid coordinates left the event where it
// was.
void TFormMain::MoverSuceso(double momento, double latitud, double longitudEste,
                            std::optional<TCambioSesion> cambio) {
    TSucesoPanel p;
    p.Momento = momento;
    p.Latitud = latitud;
    p.LongitudEste = longitudEste;
    // A place that is no place moves nothing; synastry holds chart B where
    // the event chart goes.
    if (!SucesosCalc::CoordenadasValidas(latitud, longitudEste)) {
    } else if (Sinergia::IsReady()) {
        // Only the moment and place are stored, so chart B is not replaced by a computed event
        // chart.
        sesion_.FijarSuceso(momento, latitud, longitudEste);
    } else {
        TSucesosPanelServicios& panel = PanelSucesos();
        // p carries just the moment and place; the panel's zone and local date and time are filled
        // in by the callback.
        sesion_.CalcularCartaSuceso(p, [&panel](TSucesoPanel& d) { DetallesDelPanel(panel, d); });
    }
    if (!cambio) return;
    RecalcularCartaActivaEnSuceso();
    sesion_.Avisar(*cambio);
}

void TFormMain::FijarSuceso(double momento, double latitud, double longitudEste) {
    sesion_.FijarSuceso(momento, latitud, longitudEste);
}

// Places a finished return or lunation chart as the event chart. The mode and its title are set
// first and the notice comes last, so listeners find the mode, the chart and the recalculated set
// already in agreement.
void TFormMain::ColocarRetorno(const TRetornoColocado& r) {
    // Ninguno leaves the current mode as it is; it does not switch a mode off.
    if (r.Modo != TModoCarta::Ninguno) sesion_.ActivarModo(r.Modo);
    if (r.Modo == TModoCarta::Lunacion) sesion_.SetTituloLunacion(r.TituloLunacion);
    TSucesoPanel p;
    DetallesDelPanel(PanelSucesos(), p);
    sesion_.SetCartaSuceso(r.Carta, r.Casas, r.CasasAR, r.Momento, r.Zona, p);
    Trazar("CartaSuceso");
    RecalcularCartaActivaEnSuceso();
    sesion_.Avisar(TCambioSesion::RetornoColocado);
}

// Replaces the event ring with the panel's local date and time, but without its zone. Unlike
// ColocarRetorno it neither recalculates the chart set nor notifies, so redrawing is left to the
// caller.
void TFormMain::SetAnilloSuceso(const TCartaData& anillo) {
    TSucesoPanel p;
    FechaHoraDelPanel(PanelSucesos(), p);
    sesion_.SetAnilloSuceso(anillo, p);
    Trazar("CartaSuceso");
}

void TFormMain::ActualizarSucesoDesdePanel() { PanelSucesos().ActualizarSucesoDesdePanel(); }

// ---------------------------------------------------------------------------
// Accessors

bool TFormMain::CartaNatalCompleta() const {
    // A chart that has not been computed has too few positions, or none, and so counts as
    // incomplete.
    return sesion_.Calculo().Radix.Planetas.size() >= 13;
}

void TFormMain::GetNombreCompleto(std::string& nombre) const {
    nombre.clear();
    if (!sesion_.CartaCargada()) return;
    const TCarta& c = sesion_.CartaActual();
    // Trimming removes the joining space when one part is empty: "Ana" with no surname gives
    // "Ana", not "Ana ".
    nombre = TextUtil::Trim(c.Nombre + " " + c.Apellidos);
}

double TFormMain::GetMomentoNatalLocal() const {
    return CartaActivaMgr::FechaHoraCarta(sesion_.Calculo().Radix);
}

void TFormMain::GetAjustesGenerales(bool& cartaDelDiaHL, bool& hora24, bool& pm) const {
    cartaDelDiaHL = AjustesGenerales.ArranqueCartaDelDiaHL;
    hora24 = AjustesGenerales.HoraFormato24;
    pm = AjustesGenerales.HoraMeridianoPM;
}

// This is the session's stored event place, east positive, which can differ from what the panel
// shows at the moment.
void TFormMain::GetLugarSuceso(double& lat, double& lonEste) const {
    lat = sesion_.SucesoLatitud();
    lonEste = sesion_.SucesoLongitud();
}

bool TFormMain::GetFechaPanelSucesos(double& momento) const {
    return PanelSucesos().ReadEventJD(momento);
}

bool TFormMain::GetFechaPanelYMD(TFechaPanel& fecha) const {
    // Cleared first, so that a date the caller held from before does not survive a failed read.
    fecha = TFechaPanel{};
    return PanelSucesos().ReadDate(fecha.Anio, fecha.Mes, fecha.Dia);
}

bool TFormMain::GetHoraPanelHMS(THoraPanel& hora) const {
    hora = THoraPanel{};
    return PanelSucesos().ReadTime(hora.Hora, hora.Minuto, hora.Segundo, hora.Milisegundo);
}

double TFormMain::GetZonaHorariaPanel() const { return PanelSucesos().GetTZHours(); }
double TFormMain::GetLatitudPanel() const { return PanelSucesos().GetLatitude(); }
// Passed on with the panel's own sign, west positive; callers that need east positive must negate
// it.
double TFormMain::GetLongitudPanel() const { return PanelSucesos().GetLongitude(); }
bool TFormMain::LugarPanelIdentificado() const { return PanelSucesos().HasPlaceSelected(); }
std::string TFormMain::GetEstadoPanelSucesos() const { return PanelSucesos().GetStatusText(); }

// Joins place and country for display: "Madrid" and "España" give "Madrid, España", an empty place
// gives "España" alone, and a country of "*" leaves "Madrid".
std::string TFormMain::GetTextoLugar() const {
    std::string texto = TextUtil::Trim(PanelSucesos().GetLugarTexto());
    const std::string pais = TextUtil::Trim(PanelSucesos().GetPaisTexto());
    // "*" is the list's "no country".
    if (!pais.empty() && pais != "*") texto += (texto.empty() ? "" : ", ") + pais;
    return texto;
}

// Looks a place up by its id and loads the place list from the data file on each call, so it is
// not meant for tight loops. Both texts come back empty for an id of zero or less and for an id
// that is not found.
void TFormMain::GetPaisYLugar(Int32 lugarId, std::string& lugar, std::string& pais) const {
    lugar.clear();
    pais.clear();
    if (lugarId <= 0) return;
    TAgeLocationList lugares;
    AgeFile::CargarLugares(ArchivoDatos, lugares);
    TAgeLocation loc;
    if (!AgeFile::BuscarLugarPorId(&lugares, lugarId, loc)) return;
    lugar = TextUtil::Trim(loc.Lugar);
    pais = TextUtil::Trim(loc.Pais);
}

// The country comes first here, the reverse of GetPaisYLugar. Both are strings, so swapped
// arguments would compile unnoticed. A country of "*" is passed on as it is.
void TFormMain::GetPaisYLugarPanel(std::string& pais, std::string& lugar) const {
    pais = TextUtil::Trim(PanelSucesos().GetPaisTexto());
    lugar = TextUtil::Trim(PanelSucesos().GetLugarTexto());
}

void TFormMain::SetFechaHoraPanel(double momento, double zona) {
    PanelSucesos().ShowDateTimeOfJD(momento, zona);
}

void TFormMain::CargarSucesoEnPanel(const TCartaData& carta, double momento) {
    PanelSucesos().LoadEventRecord(carta, momento);
}

void TFormMain::CargarLugarEnPanel(const std::string& nombre, const std::string& pais, double lat,
                                   double lonEste, const std::string& lugar) {
    PanelSucesos().ApplyPlace(nombre, lat, lonEste, pais, lugar);
}

namespace {

// A button that has not been built counts as not checked.
bool Marcado(const QAbstractButton* b) { return b && b->isChecked(); }

}  // namespace

bool TFormMain::FechaSucesoMarcada() const { return Marcado(Tablas.FechaSuceso); }
bool TFormMain::NatalAscensionalMarcada() const { return Marcado(Tablas.ResumenAscensional); }

void TFormMain::GetEfemeridesControles(TEfemeridesControles& c) const {
    // Starts from the defaults, which stay in place for a control that does not exist.
    c = TEfemeridesControles{};
    if (const auto* mes = Tablas.EfemMes) c.MesIndice = mes->currentIndex();
    if (const auto* anio = Tablas.EfemAnio) c.AnioTexto = anio->text().toStdString();
    if (const auto* modo = Tablas.EfemMagnitud) c.ModoIndice = modo->currentIndex();
}

void TFormMain::SeleccionarModoRueda(bool doble) {
    if (WheelViewGlue) WheelViewGlue->SetDoubleWheel(doble);
}

void TFormMain::RefrescarRueda() {
    if (WheelViewGlue) WheelViewGlue->InvalidateWheel();
}

// Page 0 when there is no notebook.
int TFormMain::GetPaginaInfo() const { return nbkMainInfo ? nbkMainInfo->currentIndex() : 0; }

bool TFormMain::ModoSinergiaActivo() const { return Sinergia::IsReady(); }

bool TFormMain::LlenarEncabezadoSinergia(TSidePanelContext& ctx) const {
    return Sinergia::FillSidePanelContext(ctx);
}

bool TFormMain::LlenarEncabezadoSinergia2(TSidePanelExtContext& ctx) const {
    return Sinergia::FillSidePanelExtContext(ctx);
}

// ---------------------------------------------------------------------------
// Outer-wheel modes

void TFormMain::LlenarEncabezadoReporte(TSidePanelExtContext& ctx) const {
    const TModosCarta& e = sesion_.Modos();
    // Outside a mode the title and ARMC fields of ctx are left as the caller passed them.
    if (e.Alguno()) {
        ctx.TituloModo = e.Titulo();
        ctx.TieneARMC = true;
        // The ARMC belongs to the outer wheel, so it is taken from the transit chart and not from
        // the natal one.
        ctx.ARMCModo = sesion_.Calculo().Transito.ARMC;
    }
    const bool revSolar = e.Es(TModoCarta::RevSolar);
    if (revSolar && sesion_.CartaCargada() && !LugarPanelIdentificado())
        ctx.TextoLugar =
            "Lugar: Lugar geografico cargado. Identifique pais y lugar en el panel antes de "
            "guardar.";
    // Reset on each call, so a reused ctx does not keep showing solar return results after the
    // mode has ended. The texts are copied only while that mode is active and its controller holds
    // valid results.
    ctx.TieneResultadosRS = false;
    if (revSolar && RevSolarGlue && RevSolarGlue->Panel.Valido) {
        const auto& p = RevSolarGlue->Panel;
        ctx.TieneResultadosRS = true;
        ctx.ResultadoRS1 = p.SolNatalTxt;
        ctx.ResultadoRS2 = p.SolRSTxt;
        ctx.ResultadoRS3 = p.OblicuidadTxt;
        ctx.ResultadoRS4 = p.DeltaTTxt;
    }
}
