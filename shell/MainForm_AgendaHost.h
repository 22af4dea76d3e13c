#pragma once
// Attaches the astrological agenda to the main window: fills the agenda's
// host record with callbacks over the main window's accessors. Three carry
// logic of their own: the event-place question, the RTF header block and the
// zone of displayed times.
#include <memory>
#include <string>

#include "AgendaAstrologica.h"
#include "CartasCarta.h"
#include "ComunData.h"
#include "FormMainServicios.h"
#include "SesionCarta.h"

class QWidget;
class TFormMain;
struct THostAgenda;

// The agenda's commands and controls on the main window; what it reads
// comes through TFormMainServicios. Tests use a fake.
class TAccesosAgenda {
public:
    virtual ~TAccesosAgenda() = default;
    virtual void FiltroCambiado() = 0;
    virtual void SetSuspenderRefresco(bool suspender) = 0;
    virtual QWidget* GetPaginaAgenda() const = 0;
    virtual void MostrarListado(int pagina) = 0;
    virtual bool EsModoAgenda() const = 0;
    virtual QWidget* Ventana() const = 0;
    // The filter boxes the agenda saves, marks and restores.
    virtual TCajasFiltroHost CajasFiltro() const { return {}; }
};

namespace AgendaHost {

// The person's two name texts joined and trimmed; empty without a chart.
std::string NombrePersona(const TFormMainServicios& f);
// The event panel's zone when an event is calculated after 1900, else the
// person's birth zone, else 0.
double ZonaHoraria(const TFormMainServicios& f);
std::string EncabezadoRtf(const TFormMainServicios& f);
// The question "El calculo usa el LUGAR del suceso: ..." for a place text
// ("(sin lugar)" when empty) and its coordinates (longitude east positive).
std::string PreguntaLugar(const std::string& lugar, double lat, double lon);
std::string MensajeLugar(const TFormMainServicios& f);
// A newly active chart: an open agenda drops its results.
void RefrescarAbierta();

}  // namespace AgendaHost

class TAgendaHostBinder {
public:
    explicit TAgendaHostBinder(TFormMain* owner);
    // f must outlive the binder.
    TAgendaHostBinder(TFormMainServicios& f, std::unique_ptr<TAccesosAgenda> accesos);
    ~TAgendaHostBinder();
    TAgendaHostBinder(const TAgendaHostBinder&) = delete;
    TAgendaHostBinder& operator=(const TAgendaHostBinder&) = delete;

    void OpenAgenda();
    THostAgenda Registro();

private:
    TFormMainServicios& f_;
    std::unique_ptr<TAccesosAgenda> accesos_;
    TSesionCarta::TSuscripcion suscripcion_;
};
