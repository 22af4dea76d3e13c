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
#include "DateTimeRtl.h"
#include "Cartas.h"
#include "MainForm.h"
#include "MainForm_AgendaHost.h"
#include "MainForm_Notebook.h"
#include "MainForm_RevSolar.h"
#include "MainForm_RuedaView.h"
#include "MainForm_SucesosPanel.h"
#include "MsgDlg.h"
#include "RuedaSidePanel.h"
#include "Sinergia.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace {

// Moments and places closer than this count as unchanged.
constexpr double kSinCambio = 1e-9;

bool Igual(double a, double b) { return std::fabs(a - b) <= kSinCambio; }

TSucesosPanelNulo& PanelNulo() {
    static TSucesosPanelNulo nulo;
    return nulo;
}

}  // namespace

TSucesosPanelServicios& TFormMain::PanelSucesos() const {
    return panelSucesos_ ? *panelSucesos_ : PanelNulo();
}

// ---------------------------------------------------------------------------
// Selection

void TFormMain::clbListadoCartasClick() {
    // Only a double click or a chart command makes an entry active.
    (void)Sinergia::ModeActive();
}

void TFormMain::clbListadoCartasDblClick() {
    if (Sinergia::PickChartB()) return;
    SeleccionarCartaDeLista();
}

bool TFormMain::SeleccionarCartaDeLista() {
    TCarta carta;
    if (!CartaActivaMgr::LeerCartaSeleccionada(CartasCrud.get(), carta)) return false;
    SeleccionarCarta(carta.Id);
    return true;
}

void TFormMain::SeleccionarCarta(Int32 id) {
    const TCarta cartaAntes = CartaActual;
    const bool cargadaAntes = CartaCargada;
    const bool calculadaAntes = CartaCalculada;
    if (!CartaActivaMgr::LeerCartaPorId(CartasCrud.get(), id, CartaActual)) {
        CartaActual = cartaAntes;
        return;
    }
    CartaCargada = true;
    CartaCalculada = false;
    SucesoCalculado = false;
    CartaAlDia = false;
    Sinergia::ListClick(id);
    if (AsegurarCartaCalculada()) {
        PanelSucesos().ResetToNow();
        if (NotebookReportGlue) NotebookReportGlue->RefreshAllLists();
        AgendaHost::RefrescarAbierta();
    } else {
        CartaActual = cartaAntes;
        CartaCargada = cargadaAntes;
        CartaCalculada = calculadaAntes;
    }
    RefrescarRueda();
    ActualizarTitulo();
}

bool TFormMain::AsegurarCartaCalculada() {
    if (!CartaCargada) {
        MsgDlg::Information(this, "Primero selecciona una carta (doble-clic en la lista).");
        return false;
    }
    if (CartaCalculada) return true;
    TMomentoYLugar ml;
    GetMomentoYLugar(ml);
    std::string error;
    bool ok = false;
    try {
        ok = CartaActivaMgr::ActivarCarta(CartaActual, ArchivoDatos, Cartas.Calculo, error,
                                          ml.Momento);
    } catch (const std::exception& e) {
        ok = false;
        error = std::string("Error en el calculo: ") + e.what();
    }
    if (ok) {
        CalcAstrol::FijarCartaActiva(Cartas.Calculo.Radix);
        CartaCalculada = true;
        return true;
    }
    if (!error.empty()) MsgDlg::Warning(this, error, "Quorvalind");
    return false;
}

// ---------------------------------------------------------------------------
// Moment and event chart

void TFormMain::GetMomentoYLugar(TMomentoYLugar& ml) const {
    ml = TMomentoYLugar{};
    ml.ModoDeltaT = Cartas.Calculo.Radix.ModoDeltaT;
    double momento = 0;
    if (PanelSucesos().ReadEventJD(momento)) {
        ml.Momento = momento;
        ml.Latitud = PanelSucesos().GetLatitude();
        ml.LongitudEste = -PanelSucesos().GetLongitude();
    } else if (SucesoValido && SucesosCalc::FechaValidaD(SucesoMomento)) {
        ml.Momento = SucesoMomento;
        ml.Latitud = SucesoLatitud;
        ml.LongitudEste = SucesoLongitud;
    } else {
        ml.Momento = Cartas.Calculo.FechaObjetivo;
        ml.Latitud = Cartas.Calculo.Transito.Latitud;
        // The event chart keeps its longitude east positive.
        ml.LongitudEste = Cartas.Calculo.Transito.Longitud;
    }
}

namespace {

// The panel's local date and time, where they read valid, into the event chart.
void FechaHoraLocalDelPanel(const TSucesosPanelServicios& panel, TCartaData& carta) {
    Word anio = 0, mes = 0, dia = 0;
    if (panel.ReadDate(anio, mes, dia)) {
        double fecha = 0;
        if (DateTimeRtl::TryEncodeDate(anio, mes, dia, fecha)) carta.FechaLocal = fecha;
    }
    Int32 h = 0, m = 0, s = 0, ms = 0;
    if (panel.ReadTime(h, m, s, ms)) carta.HoraLocal = SucesosCalc::CodificarHora(h, m, s, 0);
}

}  // namespace

void TFormMain::CalcularCartaSuceso() {
    if (Sinergia::IsReady()) return;
    TSucesosPanelServicios& panel = PanelSucesos();
    double momento = 0;
    if (!panel.ReadEventJD(momento)) return;
    const double lat = panel.GetLatitude();
    const double lonEste = -panel.GetLongitude();
    if (!SucesosCalc::CoordenadasValidas(lat, lonEste)) return;

    SucesoMomento = momento;
    SucesoLatitud = lat;
    SucesoLongitud = lonEste;
    SucesoValido = true;

    if (SucesoCalculado && Igual(momento, SucesoUltMomento) && Igual(lat, SucesoUltLatitud) &&
        Igual(lonEste, SucesoUltLongitud)) {
        // From the window's own outer chart: the calculator's may be another tool's.
        CalcAstrol::CopiarCartaExterna(Cartas.Externa, Cartas.Calculo.Transito);
        return;
    }
    double modoDeltaT = Cartas.Calculo.Radix.ModoDeltaT;
    if (modoDeltaT == 0) modoDeltaT = 1.0;
    try {
        CalcAstrol::CalcularCartaExternaB(CalcAstrol::TFechaUT(momento), CalcAstrol::TLatitud(lat),
                                          CalcAstrol::TLongitudEste(lonEste),
                                          CalcAstrol::TModoDeltaT(modoDeltaT));
    } catch (const CalcAstrol::ECalculoAstral&) {
        // A result that is not a number: the event chart stays as it was.
        return;
    }
    Cartas.TomarCartaExternaCalculada();
    TCartaData& evento = Cartas.Calculo.Transito;
    CalcAstrol::CopiarCartaExterna(Cartas.Externa, evento);
    evento.FechaHoraUT = momento;
    evento.Latitud = lat;
    evento.Longitud = lonEste;
    bool esLMT = false;
    evento.Zona = panel.TZForEventDate(esLMT);
    evento.EsLMT = esLMT ? 1 : 0;
    FechaHoraLocalDelPanel(panel, evento);

    Cartas.Calculo.FechaObjetivo = momento;
    SucesoUltMomento = momento;
    SucesoUltLatitud = lat;
    SucesoUltLongitud = lonEste;
    SucesoCalculado = true;
    CartaAlDia = false;
}

void TFormMain::RecalcularCartaActivaEnSuceso() {
    TMomentoYLugar ml;
    GetMomentoYLugar(ml);
    if (CartaAlDia && Igual(ml.Momento, CartaUltMomento)) return;
    CartaActivaMgr::RecalcularCarta(Cartas.Calculo, ml.Momento);
    CartaUltMomento = ml.Momento;
    CartaAlDia = true;
}

void TFormMain::SetCartaSuceso(const TCartaData& carta, const InfoCasas& casas,
                               const InfoCasas& casasAR, double momentoUT, double zona) {
    TSucesosPanelServicios& panel = PanelSucesos();
    TCartaData& evento = Cartas.Calculo.Transito;
    CalcAstrol::PrepararRetorno(evento, carta, casas, casasAR, CalcAstrol::TFechaUT(momentoUT),
                                CalcAstrol::TZona(zona));
    Cartas.TomarRetornoPreparado();
    FechaHoraLocalDelPanel(panel, evento);
    evento.Zona = zona;
    bool esLMT = false;
    (void)panel.TZForEventDate(esLMT);
    evento.EsLMT = esLMT ? 1 : 0;
    SucesoMomento = momentoUT;
    SucesoLatitud = carta.Latitud;
    SucesoLongitud = carta.Longitud;
    SucesoValido = true;
    SucesoCalculado = false;
    Cartas.Calculo.FechaObjetivo = momentoUT;
    Trazar("CartaSuceso");
}

void TFormMain::SetAnilloSuceso(const TCartaData& anillo) {
    TCartaData& evento = Cartas.Calculo.Transito;
    evento = anillo;
    CalcAstrol::FijarCartaExternaDesdeArrays(evento, evento.Casas, evento.CasasAR);
    Cartas.TomarArraysExternos();
    FechaHoraLocalDelPanel(PanelSucesos(), evento);
    Trazar("CartaSuceso");
}

void TFormMain::SincronizarSucesoDesdePanel() { PanelSucesos().SyncTransitFromPanel(); }

// ---------------------------------------------------------------------------
// Accessors

bool TFormMain::CartaNatalCompleta() const { return Cartas.Calculo.Radix.Planetas.size() >= 13; }

void TFormMain::GetNombreCompleto(std::string& nombre) const {
    nombre.clear();
    if (!CartaCargada) return;
    nombre = TextUtil::Trim(CartaActual.Nombre + " " + CartaActual.Apellidos);
}

double TFormMain::GetMomentoNatalLocal() const {
    return CartaActivaMgr::FechaHoraCarta(Cartas.Calculo.Radix);
}

void TFormMain::GetAjustesGenerales(bool& cartaDelDiaHL, bool& hora24, bool& pm) const {
    cartaDelDiaHL = AjustesGenerales.ArranqueCartaDelDiaHL;
    hora24 = AjustesGenerales.HoraFormato24;
    pm = AjustesGenerales.HoraMeridianoPM;
}

void TFormMain::GetLugarSuceso(double& lat, double& lonEste) const {
    lat = SucesoLatitud;
    lonEste = SucesoLongitud;
}

bool TFormMain::GetFechaPanelSucesos(double& momento) const {
    return PanelSucesos().ReadEventJD(momento);
}

bool TFormMain::GetFechaPanelYMD(TFechaPanel& fecha) const {
    fecha = TFechaPanel{};
    return PanelSucesos().ReadDate(fecha.Anio, fecha.Mes, fecha.Dia);
}

bool TFormMain::GetHoraPanelHMS(THoraPanel& hora) const {
    hora = THoraPanel{};
    return PanelSucesos().ReadTime(hora.Hora, hora.Minuto, hora.Segundo, hora.Milisegundo);
}

double TFormMain::GetZonaHorariaPanel() const { return PanelSucesos().GetTZHours(); }
double TFormMain::GetLatitudPanel() const { return PanelSucesos().GetLatitude(); }
double TFormMain::GetLongitudPanel() const { return PanelSucesos().GetLongitude(); }
bool TFormMain::LugarPanelIdentificado() const { return PanelSucesos().HasPlaceSelected(); }
std::string TFormMain::GetEstadoPanelSucesos() const { return PanelSucesos().GetStatusText(); }

std::string TFormMain::GetTextoLugar() const {
    std::string texto = TextUtil::Trim(PanelSucesos().GetLugarTexto());
    const std::string pais = TextUtil::Trim(PanelSucesos().GetPaisTexto());
    // "*" is the list's "no country".
    if (!pais.empty() && pais != "*") texto += (texto.empty() ? "" : ", ") + pais;
    return texto;
}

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

bool Marcado(const QAbstractButton* b) { return b && b->isChecked(); }

}  // namespace

bool TFormMain::FechaSucesoMarcada() const { return Marcado(Tablas.FechaSuceso); }
bool TFormMain::NatalAscensionalMarcada() const { return Marcado(Tablas.ResumenAscensional); }

void TFormMain::GetEfemeridesControles(TEfemeridesControles& c) const {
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
    const TModosCarta& e = Cartas.Modos();
    if (e.Alguno()) {
        ctx.TituloModo = e.Titulo();
        ctx.TieneARMC = true;
        ctx.ARMCModo = Cartas.Calculo.Transito.ARMC;
    }
    if (e.ModoRevSolar && CartaCargada && !LugarPanelIdentificado())
        ctx.TextoLugar =
            "Lugar: Lugar geografico cargado. Identifique pais y lugar en el panel antes de "
            "guardar.";
    ctx.TieneResultadosRS = false;
    if (e.ModoRevSolar && RevSolarGlue && RevSolarGlue->Panel.Valido) {
        const auto& p = RevSolarGlue->Panel;
        ctx.TieneResultadosRS = true;
        ctx.ResultadoRS1 = p.SolNatalTxt;
        ctx.ResultadoRS2 = p.SolRSTxt;
        ctx.ResultadoRS3 = p.OblicuidadTxt;
        ctx.ResultadoRS4 = p.DeltaTTxt;
    }
}
