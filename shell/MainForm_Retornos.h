#pragma once
// The planet-return controllers: one design for seven bodies, each built
// from its row of the returns table. Each checks
// its preconditions, opens its window with the host callbacks, and when the
// window reports a result puts it into the event panel and the outer wheel
// and turns its outer-wheel mode on; the panel calls Refresh while that
// mode is the active one. The host is the one the solar return uses.
#include <memory>

#include "CalcAstrol.h"
#include "FormRetornoModelo.h"
#include "MainForm_RevSolar.h"
#include "Retornos.h"

namespace MainForm_Retornos {

bool SucesosActiva(const TAccesosRevSolar& a);
bool RuedaDoble(const TAccesosRevSolar& a);

// The three checks of every return and lunation command, with their
// messages; False when the command must stop.
bool PuedeEjecutar(const TFormMainServicios& f, TAccesosRevSolar& a, const char* textoPestana);

// A result placed on the double wheel: the wheel's controls set, its moment
// into the panel in the panel's zone, then the result placed with its mode on
// (the views told).
void AplicarEnPanel(const TFormMainServicios& f, TAccesosRevSolar& a, TModoCarta modo,
                    const std::string& tituloLunacion, const TCartaData& carta,
                    const InfoCasas& cuspides, const InfoCasas& circulo, double momento);

}  // namespace MainForm_Retornos

class TRetornoMainGlue {
public:
    // f must outlive the controller.
    TRetornoMainGlue(const TFormMainServicios& f, std::unique_ptr<TAccesosRevSolar> accesos,
                     const Retornos::TRetorno& fila);
    ~TRetornoMainGlue();
    TRetornoMainGlue(const TRetornoMainGlue&) = delete;
    TRetornoMainGlue& operator=(const TRetornoMainGlue&) = delete;

    const Retornos::TRetorno& Fila() const { return m_; }
    void Execute();
    void Refresh();
    bool IsSucesosTabActive() const;
    bool IsDoubleWheel() const;
    bool CanRun() const;
    double NatalZone() const;

    // The window's host callbacks.
    bool GetPlace(double& lat, double& lon, double& zona);
    bool GetEventJD(double& momento);
    void ComputeNatal(FormRetornoModelo::TDatosNatalesRetorno& datos);
    void ApplyResult();

private:
    TCalculoCarta CartaActiva() const;

    const TFormMainServicios& f_;
    std::unique_ptr<TAccesosRevSolar> a_;
    const Retornos::TRetorno& m_;
};
