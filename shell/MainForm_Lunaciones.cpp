/*
 * Lets the user pick a lunation and places it as the event chart on the wheel. Execute opens the
 * lunation window with the panel's place and zone, and that window reports back through a callback
 * to ApplyResult, which checks the result and hands it to the code shared with the returns.
 * Refresh works without the window, computing the ring again for the current event moment.
 */
#include "MainForm_Lunaciones.h"

#include "FormLunaciones.h"
#include "HistoricoTime.h"
#include "LunacionesGeo.h"
#include "MainForm.h"
#include "MainForm_Retornos.h"
#include "SesionCarta.h"

namespace {
constexpr const char* TextoPestana = "Abra la pestaña Control de Sucesos para usar Lunaciones.";
}

TLunacionesMainGlue::TLunacionesMainGlue(TFormMain* owner)
    : TLunacionesMainGlue(*owner, AccesosDeFormMain(owner)) {}

TLunacionesMainGlue::TLunacionesMainGlue(const TFormMainServicios& f,
                                         std::unique_ptr<TAccesosRevSolar> accesos)
    : f_(f), a_(std::move(accesos)) {}

TLunacionesMainGlue::~TLunacionesMainGlue() {
    // The window's callback points here.
    if (auto* v = FormLunaciones::GetInstancia()) v->OnResultado = nullptr;
}

bool TLunacionesMainGlue::IsSucesosTabActive() const {
    return MainForm_Retornos::SucesosActiva(*a_);
}

bool TLunacionesMainGlue::IsDoubleWheel() const { return MainForm_Retornos::RuedaDoble(*a_); }

// A silent check of the conditions, for callers that must not show a message.
bool TLunacionesMainGlue::CanRun() const {
    return f_.HayCartaActiva() && IsSucesosTabActive() && IsDoubleWheel();
}

void TLunacionesMainGlue::Execute() {
    if (!MainForm_Retornos::PuedeEjecutar(f_, *a_, TextoPestana)) return;
    a_->MostrarPaginaRueda();
    // The panel's longitude is west positive, so it is negated for the window, as in Refresh.
    FormLunaciones::MostrarLunaciones(a_->Ventana(), f_.GetLatitudPanel(),
                                      -f_.GetLongitudPanel(), f_.GetZonaHorariaPanel(),
                                      [this](TFormLunaciones*) { ApplyResult(); });
}

void TLunacionesMainGlue::ApplyResult() {
    auto* v = FormLunaciones::GetInstancia();
    TCartaData carta;
    // Nothing is placed when the window is gone or holds no lunation.
    if (!v || !v->GetCartaLunacion(carta)) return;
    const double momento = HistoricoTime::NormalizarFechaHora(v->GetMomentoLunacion());
    if (!HistoricoTime::FechaValida(momento)) return;
    InfoCasas cus, ar;
    if (!v->GetPosicionesLunacion(cus, ar)) {
        // Without separate house positions, those stored in the chart are used.
        cus = carta.Casas;
        ar = carta.CasasAR;
    }
    MainForm_Retornos::AplicarEnPanel(f_, *a_, TModoCarta::Lunacion, v->GetNombreFase(), carta,
                                      cus, ar, momento);
}

void TLunacionesMainGlue::Refresh() {
    const double momento = f_.GetMomentoSuceso();
    if (!HistoricoTime::FechaValida(momento)) return;
    // Works on a copy, so a failed computation leaves the ring on the wheel as it was.
    TCartaData anillo = f_.GetCartaSecundaria();
    if (!LunacionesGeo::CalcularCartaLunacionParaRueda(anillo, momento, f_.GetLatitudPanel(),
                                                       -f_.GetLongitudPanel(),
                                                       f_.GetZonaHorariaPanel()))
        return;
    a_->SetCartaSecundaria(anillo);
    a_->RefrescarRueda();
}
