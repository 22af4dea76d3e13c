#pragma once
// What the views and tools read from the main window, behind an interface so
// that callers can be tested without the window.
#include <string>

#include "AvisosSesion.h"
#include "CalcAstrol.h"
#include "CartasCarta.h"
#include "ComunData.h"
#include "FiltroAgenda.h"

// Moment and place for the event computations.
struct TMomentoYLugar {
    double Momento = 0;  // universal time
    double Latitud = 0;  // north positive
    double ModoDeltaT = 0;
    double LongitudEste = 0;  // east positive
};

struct TFechaPanel {
    Word Anio = 0, Mes = 0, Dia = 0;
};

struct THoraPanel {
    Int32 Hora = 0, Minuto = 0, Segundo = 0, Milisegundo = 0;
};

// The ephemeris page's controls as the monthly report reads them.
struct TEfemeridesControles {
    Int32 MesIndice = -1;   // cmbEfemMes item index, 0 = January
    std::string AnioTexto;  // edtEfemAnio
    Int32 ModoIndice = 0;   // cmbEfemMagnitud item index
};

class TImageList;

// Everything the views, reports, tools and their controllers read of the main
// window: the chart session, the event cache, the event panel and the
// settings. Each read is declared here only; a tool's own host interface
// keeps its commands and controls. The window implements it; tests use a fake.
class TFormMainServicios {
public:
    virtual ~TFormMainServicios() = default;

    // ---- Chart session ----
    // aviso is told of every change of the session until the subscription
    // ends: a view or tool reads the session through this interface when told,
    // and writes nothing meanwhile.
    [[nodiscard]] virtual TSuscripcionSesion Suscribir(TAvisoSesion aviso) const = 0;
    virtual bool HayCartaActiva() const = 0;
    // The active chart has its thirteen bodies cast.
    virtual bool CartaNatalCompleta() const = 0;
    virtual void GetCartaActiva(TCalculoCarta& carta) const = 0;
    virtual TCartaData GetCartaNatal() const = 0;
    // The outer ring of the active chart set.
    virtual TCartaData GetCartaSecundaria() const = 0;
    // The outer chart as the window last placed it (event chart or return):
    // what its transit rings show.
    virtual void GetCartaExterna(CalcAstrol::TCartaExternaFija& externa) const = 0;
    // A copy of the active chart-list entry.
    virtual void GetPersonaActiva(TCarta& carta) const = 0;
    // The stored person of chart id, events included; false when it cannot be read.
    virtual bool LeerPersona(Int32 id, TPersona& persona) const = 0;
    // Names, a blank and surnames, trimmed; empty without a chart.
    virtual void GetNombreCompleto(std::string& nombre) const = 0;
    // The active chart's stored local birth date and time.
    virtual double GetMomentoNatalLocal() const = 0;
    virtual bool ModoSinergiaActivo() const = 0;

    // ---- Event cache ----
    virtual void GetMomentoYLugar(TMomentoYLugar& ml) const = 0;
    virtual double GetMomentoSuceso() const = 0;
    // Longitude east positive.
    virtual void GetLugarSuceso(double& lat, double& lonEste) const = 0;
    virtual bool HaySucesoCalculado() const = 0;

    // ---- Event panel ----
    virtual bool GetFechaPanelSucesos(double& momento) const = 0;
    virtual bool GetFechaPanelYMD(TFechaPanel& fecha) const = 0;
    virtual bool GetHoraPanelHMS(THoraPanel& hora) const = 0;
    virtual double GetZonaHorariaPanel() const = 0;
    virtual double GetLatitudPanel() const = 0;   // north positive
    virtual double GetLongitudPanel() const = 0;  // WEST positive
    // A stored place is chosen in the panel.
    virtual bool LugarPanelIdentificado() const = 0;
    // The panel's place and country as one text ("" when none).
    virtual std::string GetTextoLugar() const = 0;
    virtual void GetPaisYLugar(Int32 lugarId, std::string& lugar, std::string& pais) const = 0;
    // The event panel's country and place box texts, trimmed (cbPais, cbLugar).
    virtual void GetPaisYLugarPanel(std::string& pais, std::string& lugar) const = 0;
    // The panel's status line.
    virtual std::string GetEstadoPanelSucesos() const = 0;
    // The one pull: the event moved to the panel's moment and place, for a
    // command that reads it next (never while a change is being told).
    virtual void ActualizarSucesoDesdePanel() = 0;

    // ---- Settings ----
    virtual void GetTolerancias(TTablasOrbes& orbes) const = 0;
    virtual void GetAjustesGenerales(bool& cartaDelDiaHL, bool& hora24, bool& pm) const = 0;
    // The moment (universal time) the window started.
    virtual double GetMomentoInicio() const = 0;
    virtual const std::string& GetArchivoDatos() const = 0;
    virtual const TImageList* GetImgGlifos() const = 0;
    // The filter the wheel and the tables take into account.
    virtual TFiltroAgenda LeerFiltroRueda() const = 0;

    // Page controls the printed reports read.
    virtual bool FechaSucesoMarcada() const = 0;       // rbFechaEve checked
    virtual bool NatalAscensionalMarcada() const = 0;  // rbResumenNatalAsc checked
    virtual void GetEfemeridesControles(TEfemeridesControles& c) const = 0;
};
