/*
 * Takes one planet's return from the command to the outer wheel. Execute checks the preconditions
 * and hands the body's window the natal data and callbacks that capture this controller. When the
 * window reports a result, ApplyResult reads the chart back from it and AplicarEnPanel places it
 * on the wheel. Refresh takes a shorter path: it recasts the ring for the panel's moment and
 * neither opens the window nor reads its result. Reads go through TFormMainServicios and writes
 * through TAccesosRevSolar, so the two must describe the same window.
 */
#include "MainForm_Retornos.h"

#include <QAbstractButton>
#include <QTabWidget>

#include "FormRetorno.h"
#include "HistoricoTime.h"
#include "MsgDlg.h"
#include "SesionCarta.h"

namespace MainForm_Retornos {

namespace {

constexpr const char* TextoSinCarta = "Primero selecciona una carta (doble-clic en la lista).";
constexpr const char* TextoSinPersona = "No se pudo leer la persona del archivo .age.";
constexpr const char* TextoRuedaDoble =
    "Active la vista de rueda doble (botón de rueda externa en la barra superior).";

}  // namespace

bool SucesosActiva(const TAccesosRevSolar& a) {
    const TControlesRetorno c = a.Controles();
    return TRevSolarMainGlue::PestanaActiva(c.Paginas, c.Sucesos);
}

// The table's radio button decides here, not the toolbar's double-wheel button.
bool RuedaDoble(const TAccesosRevSolar& a) {
    return TRevSolarMainGlue::ControlMarcado(a.Controles().TablaDoble);
}

void AplicarEnPanel(const TFormMainServicios& f, TAccesosRevSolar& a, TModoCarta modo,
                    const std::string& tituloLunacion, const TCartaData& carta,
                    const InfoCasas& cuspides, const InfoCasas& circulo, double momento) {
    TRevSolarMainGlue::PrepararRuedaDoble(a);
    // Read once, so that the panel's date and the placed chart use the same zone.
    const double zona = f.GetZonaHorariaPanel();
    a.SetFechaHoraPanel(momento, zona);
    a.ColocarRetorno(modo, tituloLunacion, carta, cuspides, circulo, momento, zona);
}

// The checks run in order and stop at the first failure, so the user gets one message at a time.
bool PuedeEjecutar(const TFormMainServicios& f, TAccesosRevSolar& a, const char* textoPestana) {
    if (!f.HayCartaActiva()) {
        MsgDlg::Information(a.Ventana(), TextoSinCarta);
        return false;
    }
    if (!SucesosActiva(a)) {
        MsgDlg::Information(a.Ventana(), textoPestana);
        return false;
    }
    if (!RuedaDoble(a)) {
        MsgDlg::Information(a.Ventana(), TextoRuedaDoble);
        return false;
    }
    return true;
}

}  // namespace MainForm_Retornos

using namespace MainForm_Retornos;

// The row is kept by reference and must outlive the controller: the destructor still reads its
// Cuerpo to find the window.
TRetornoMainGlue::TRetornoMainGlue(const TFormMainServicios& f,
                                   std::unique_ptr<TAccesosRevSolar> accesos,
                                   const Retornos::TRetorno& fila)
    : f_(f), a_(std::move(accesos)), m_(fila) {}

TCalculoCarta TRetornoMainGlue::CartaActiva() const {
    TCalculoCarta c;
    f_.GetCartaActiva(c);
    return c;
}

TRetornoMainGlue::~TRetornoMainGlue() {
    // The window's callbacks point here.
    if (auto* v = FormRetorno::GetInstancia(m_.Cuerpo)) v->Modelo().Callbacks = {};
}

bool TRetornoMainGlue::IsSucesosTabActive() const { return SucesosActiva(*a_); }

bool TRetornoMainGlue::IsDoubleWheel() const { return RuedaDoble(*a_); }

// The same three conditions as PuedeEjecutar, but silent, so it can be asked without showing a
// message.
bool TRetornoMainGlue::CanRun() const {
    return f_.HayCartaActiva() && IsSucesosTabActive() && IsDoubleWheel();
}

double TRetornoMainGlue::NatalZone() const { return TRevSolarMainGlue::ZonaNatalActiva(f_); }

void TRetornoMainGlue::Execute() {
    if (!PuedeEjecutar(f_, *a_, m_.TextoPestana)) return;
    if (!a_->AsegurarCartaCalculada()) return;
    TCarta activa;
    f_.GetPersonaActiva(activa);
    TPersona persona;
    if (!f_.LeerPersona(activa.Id, persona)) {
        MsgDlg::Information(a_->Ventana(), TextoSinPersona);
        return;
    }
    // Reached only after the checks and the person's reading have succeeded; a command that stops
    // earlier leaves the current page showing.
    a_->MostrarPaginaRueda();
    FormRetornoModelo::TDatosNatalesRetorno datos;
    ComputeNatal(datos);
    FormRetornoModelo::TCallbacksRetorno cb;
    cb.OnReubicacion = [this](double& la, double& lo, double& z) { return GetPlace(la, lo, z); };
    cb.OnFechaPanel = [this](double& m) { return GetEventJD(m); };
    cb.OnPrepararDatosNatales = [this](FormRetornoModelo::TDatosNatalesRetorno& d) {
        ComputeNatal(d);
    };
    // The callback's pointer is ignored; ApplyResult fetches the result from the window instance
    // of this body.
    cb.OnResultado = [this](void*) { ApplyResult(); };
    FormRetorno::MostrarRetorno(m_.Cuerpo, a_->Ventana(), persona, datos, f_.GetLatitudPanel(),
                                -f_.GetLongitudPanel(), f_.GetZonaHorariaPanel(), cb);
}

bool TRetornoMainGlue::GetPlace(double& lat, double& lon, double& zona) {
    lat = f_.GetLatitudPanel();
    lon = -f_.GetLongitudPanel();  // the window wants east positive
    zona = f_.GetZonaHorariaPanel();
    return true;
}

bool TRetornoMainGlue::GetEventJD(double& momento) { return f_.GetFechaPanelSucesos(momento); }

// Without an active, calculated chart it returns early and datos keeps what the caller put in it.
void TRetornoMainGlue::ComputeNatal(FormRetornoModelo::TDatosNatalesRetorno& datos) {
    if (!f_.HayCartaActiva() || !a_->AsegurarCartaCalculada()) return;
    RevSolarGeo::DatosNatalesDeRadix(CartaActiva().Radix, datos);
}

void TRetornoMainGlue::ApplyResult() {
    auto* v = FormRetorno::GetInstancia(m_.Cuerpo);
    TCartaData carta;
    if (!v || !v->GetCartaRetorno(carta)) return;
    const double momento = HistoricoTime::NormalizarFechaHora(v->GetMomentoRetorno());
    if (!HistoricoTime::FechaValida(momento)) return;
    InfoCasas cus, ar;
    // A window without separate positions gives the cusps of the chart itself, so both sets are
    // filled before placing.
    if (!v->GetPosicionesRetorno(cus, ar)) {
        cus = carta.Casas;
        ar = carta.CasasAR;
    }
    AplicarEnPanel(f_, *a_, m_.Modo, "", carta, cus, ar, momento);
}

void TRetornoMainGlue::Refresh() {
    const double momento = f_.GetMomentoSuceso();
    if (!HistoricoTime::FechaValida(momento)) return;
    double lat = 0, lon = 0, zona = 0;
    GetPlace(lat, lon, zona);
    FormRetornoModelo::TDatosNatalesRetorno datos;
    ComputeNatal(datos);
    // Works on a copy of the current ring, so a failed calculation leaves the wheel as it was.
    TCartaData anillo = f_.GetCartaSecundaria();
    if (!FormRetorno::CalcularCartaRetornoParaRueda(m_.Cuerpo, anillo, momento, lat, lon, zona))
        return;
    a_->SetCartaSecundaria(anillo);
    a_->RefrescarRueda();
}
