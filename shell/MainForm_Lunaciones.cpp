#include "MainForm_Lunaciones.h"

#include "FormLunaciones.h"
#include "HistoricoTime.h"
#include "LunacionesGeo.h"
#include "MainForm_Retornos.h"
#include "SesionCarta.h"

namespace {
constexpr const char* TextoPestana = "Abra la pestaña Control de Sucesos para usar Lunaciones.";
}

TLunacionesMainGlue::TLunacionesMainGlue(TFormMain* owner) : a_(AccesosDeFormMain(owner)) {}

TLunacionesMainGlue::TLunacionesMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
    : a_(std::move(accesos)) {}

TLunacionesMainGlue::~TLunacionesMainGlue() {
    // The window's callback points here.
    if (auto* v = FormLunaciones::GetInstancia()) v->OnResultado = nullptr;
}

bool TLunacionesMainGlue::IsSucesosTabActive() const {
    return MainForm_Retornos::SucesosActiva(*a_);
}

bool TLunacionesMainGlue::IsDoubleWheel() const { return MainForm_Retornos::RuedaDoble(*a_); }

bool TLunacionesMainGlue::CanRun() const {
    return a_->HayCartaActiva() && IsSucesosTabActive() && IsDoubleWheel();
}

void TLunacionesMainGlue::Execute() {
    if (!MainForm_Retornos::PuedeEjecutar(*a_, TextoPestana)) return;
    a_->MostrarPaginaRueda();
    FormLunaciones::MostrarLunaciones(a_->Ventana(), a_->GetLatitudPanel(),
                                      -a_->GetLongitudPanel(), a_->GetZonaHorariaPanel(),
                                      [this](TFormLunaciones*) { ApplyResult(); });
}

void TLunacionesMainGlue::ApplyResult() {
    auto* v = FormLunaciones::GetInstancia();
    TCartaData carta;
    if (!v || !v->GetCartaLunacion(carta)) return;
    const double momento = HistoricoTime::NormalizarFechaHora(v->GetMomentoLunacion());
    if (!HistoricoTime::FechaValida(momento)) return;
    InfoCasas cus, ar;
    if (!v->GetPosicionesLunacion(cus, ar)) {
        cus = carta.Casas;
        ar = carta.CasasAR;
    }
    a_->Sesion().ActivarModo(TModoCarta::Lunacion);
    a_->Sesion().SetTituloLunacion(v->GetNombreFase());
    MainForm_Retornos::AplicarEnPanel(*a_, carta, cus, ar, momento);
    TRevSolarMainGlue::PonerRuedaDoble(*a_);
}

void TLunacionesMainGlue::Refresh() {
    const double momento = a_->GetMomentoSuceso();
    if (!HistoricoTime::FechaValida(momento)) return;
    TCartaData anillo = a_->GetCartaSecundaria();
    if (!LunacionesGeo::CalcularCartaLunacionParaRueda(anillo, momento, a_->GetLatitudPanel(),
                                                       -a_->GetLongitudPanel(),
                                                       a_->GetZonaHorariaPanel()))
        return;
    a_->SetCartaSecundaria(anillo);
    a_->RefrescarRueda();
}
