#pragma once
// The event panel controller ("Control de Sucesos"): date, time and place of
// the event that the outer wheel, the vectors table, the progression list and
// the active return follow. It talks to the page through a view, to time
// through a clock and to the main window through a host, so that tests can
// drive it without widgets; the main window's binding of the three lives in
// MainForm_SucesosVista.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "CartasCarta.h"
#include "ComunData.h"
#include "FormMainServicios.h"
#include "MainForm_SucesosPanel.h"
#include "ModosCarta.h"
#include "SesionCarta.h"
#include "SucesosCalc.h"

class TFormMain;
class TSucesosPanelGlue;

namespace MainForm_Sucesos {

enum class TControl {
    Ninguno,
    seDay, cboMonth, seYear,
    seHora, seMin, seSeg, seMS,
    rbAM, rbPM, rb12h, rb24h,
    cbPais, cbLugar,
    seLatDeg, seLatMin, seLatSeg, seLatMSec, rbLatN, rbLatS,
    seLonDeg, seLonMin, seLonSeg, seLonMSec, rbLonE, rbLonW,
    seTZGra, seTZMin,
};

const char* Nombre(TControl c);
bool IsDateTimeControl(TControl c);
bool IsPlaceControl(TControl c);

// Milliseconds between time edits that start a recalculation.
inline constexpr int kIntervaloMs = 85;

inline constexpr const char* kNotaVectores =
    "La Tabla de vectores muestra cartas natales (Nat Ecl / Nat Asc).\r\n\r\n"
    "Los cambios en Control de Sucesos no modifican esta tabla.\r\n\r\n"
    "Para vincular Sucesos con la tabla, elija Transito o Progresiones en el combo de rueda.";

// The page's controls as the controller reads and writes them.
class TVistaSucesos {
public:
    virtual ~TVistaSucesos() = default;
    virtual bool Existe(TControl c) const = 0;
    // Spin edits: their text as typed.
    virtual std::string Texto(TControl c) const = 0;
    virtual void SetTexto(TControl c, const std::string& t) = 0;
    // Radio buttons: checking one unchecks its partner.
    virtual bool Marcado(TControl c) const = 0;
    virtual void Marcar(TControl c) = 0;
    virtual void MostrarAMPM(bool visible) = 0;
    // The date trio.
    virtual bool AnioEnBlanco() const = 0;
    virtual bool LeerFecha(int& y, int& m, int& d) const = 0;
    virtual bool LeerFechaEra(int& y, int& m, int& d) = 0;
    virtual void EscribirFecha(int y, int m, int d) = 0;
    virtual std::string FechaTexto() const = 0;
    virtual void FechaDesdeTexto(const std::string& t) = 0;
    virtual void AsegurarFechaValida() = 0;
    virtual void PrepararFecha() = 0;
    virtual void RefrescarRangoAnio() = 0;
    // Drop-down lists (cbPais, cbLugar); index -1 leaves no item and no text.
    virtual std::vector<std::string> Items(TControl c) const = 0;
    virtual void SetItems(TControl c, const std::vector<std::string>& items) = 0;
    virtual int Indice(TControl c) const = 0;
    virtual void SetIndice(TControl c, int i) = 0;
    virtual std::string TextoLista(TControl c) const = 0;
    // The spin links (carries, ranges) and their remembered values.
    virtual void EnlazarHora(bool modo24) = 0;
    virtual void EnlazarLugar() = 0;
    virtual void SincronizarEnlaces() = 0;
    // Raises (true) or lowers the spin links' suppression counter.
    virtual void Suprimir(bool s) = 0;
    // A value beyond the spin's link maximum runs round to 0 (a negative one to the maximum).
    virtual void EnvolverPorTag(TControl c) = 0;
    // The controls' events to the controller's handlers.
    virtual void Conectar(TSucesosPanelGlue& g) = 0;
};

// Milliseconds and the one throttle shot.
class TRelojSucesos {
public:
    virtual ~TRelojSucesos() = default;
    virtual uint32_t Ticks() const = 0;
    virtual void Armar(int ms) = 0;
    virtual void Matar() = 0;
};

using TModo = TModoCarta;

using TOnLugarMapa = std::function<void(const std::string& texto, double lat, double lonEste,
                                        const std::string& pais, const std::string& lugar)>;
using TOnEstadoPanel = std::function<void(TSucesoPanelState& estado, Int32& locId)>;
using TOnEvento = std::function<void(const TPersonaEvent& evento)>;

// What the controller asks of the main window and of the other tools, beside
// what it reads through the window's read interface.
class THostSucesos {
public:
    virtual ~THostSucesos() = default;
    virtual void SetAjustesGeneralesYGuardar(bool hora24, bool pm) = 0;
    virtual std::string RutaAjustes() const = 0;
    virtual double AhoraUTC() const = 0;
    // The computer's local clock, for a place lookup without a panel date.
    virtual double AhoraLocal() const = 0;

    // The event (longitude east positive) and the charts that follow it,
    // through the chart session's operations.
    // The event cache alone; an outer-wheel mode's refresh follows.
    virtual void FijarSuceso(double momento, double latitud, double longitudEste) = 0;
    virtual void RecalcularCartaActivaEnSuceso() = 0;
    // The one write of a moved event, with what the panel read: the event
    // cache and the event chart; with cambio the chart set for it, then every
    // view that follows the session is told.
    virtual void MoverSuceso(double momento, double latitud, double longitudEste,
                             std::optional<TCambioSesion> cambio) = 0;
    // The views told that the active mode's chart followed the event.
    virtual void AvisarCambio(TCambioSesion cambio) = 0;
    // A solar return loaded in the panel placed on the outer wheel, the views told.
    virtual void ColocarRetorno(const TCartaData& carta, double momento, double zona) = 0;
    virtual void InvalidarCacheSuceso() = 0;
    virtual void InvalidarCacheCartaActiva() = 0;

    // Outer-wheel modes: the one on, the mode's refresh with its open window
    // told of the new place, every flag off, and the return tools put back.
    virtual TModo ModoActivo() const = 0;
    virtual void RefrescarModo(TModo m) = 0;
    virtual void LimpiarModos() = 0;
    virtual void ReiniciarRetornos() = 0;

    // For the note on the vectors table: whether it follows the event, and
    // whether its page is on screen.
    virtual bool TablaVectoresSigueSuceso() const = 0;
    virtual bool TablaVectoresEnPantalla() const = 0;
    virtual int GetPaginaInfo() const = 0;
    virtual void SetPaginaInfo(int p) = 0;
    // The outer wheel on the transit kind, double wheel, wheel page.
    virtual void MostrarTransitoEnRuedaExterna() = 0;

    virtual void Mensaje(const std::string& texto) = 0;
    virtual void Informacion(const std::string& texto) = 0;
    virtual void CursorEspera(bool activo) = 0;

    // The other windows and services.
    virtual void AbrirEventos(const std::string& ruta, Int32 id, TOnEstadoPanel alLeer,
                              TOnEvento alElegir) = 0;
    virtual void AbrirMapa(double lat, double lonEste, TOnLugarMapa alElegir) = 0;
    // "País y lugar": false unless confirmed; then pais and lugar hold the answer.
    virtual bool PedirLugarNuevo(std::string& pais, std::string& lugar, double zona) = 0;
    virtual void ReverseGeocode(std::string& texto, std::string& pais, std::string& lugar,
                                double lat, double lonEste) = 0;
    virtual bool LookupUtcOffset(double& horas, std::string& tzId, std::string& fuente,
                                 double lat, double lonEste, double fechaLocal,
                                 std::string& mensaje) = 0;
};

}  // namespace MainForm_Sucesos

class TSucesosPanelGlue : public TSucesosPanelServicios {
public:
    using TControl = MainForm_Sucesos::TControl;

    // The main window's page, clock and host; installs itself as the window's panel.
    explicit TSucesosPanelGlue(TFormMain* owner);
    TSucesosPanelGlue(const TFormMainServicios& lee, MainForm_Sucesos::THostSucesos& host,
                      MainForm_Sucesos::TVistaSucesos& vista, MainForm_Sucesos::TRelojSucesos& reloj);
    ~TSucesosPanelGlue() override;
    TSucesosPanelGlue(const TSucesosPanelGlue&) = delete;
    TSucesosPanelGlue& operator=(const TSucesosPanelGlue&) = delete;

    // ---- Life cycle ----
    void Attach();
    void InitDateControls();
    // The refresh of the date controls after the settings changed.
    void RefrescarFormatoFecha() override;
    void StopTimer();

    // ---- Date and time ----
    bool ReadDate(Word& anio, Word& mes, Word& dia) const override;
    bool ReadTime(Int32& hora, Int32& minuto, Int32& segundo, Int32& ms) const override;
    bool ReadEventJD(double& momento) const override;
    void ShowDateTime(double local);
    void ShowDateTimeOfJD(double momento, double zona) override;
    void ShowHour(int h24);
    void ApplyHourMode();

    // ---- Change handling ----
    void ControlChanged(TControl sender);
    void MinuteWrap(bool arriba, int anterior);
    void SecondWrap(bool arriba, int anterior);
    void HourStep(bool arriba, int anterior);
    void TimeControlExit(TControl sender);
    void DateControlChanged(TControl sender);
    void DateControlExit(TControl sender);
    void RadioClick(TControl sender);
    void HourModeClick(TControl sender);
    void TimerFired() override;

    // ---- Recalculation ----
    void Recalculate(TControl sender);
    void CalcularTransito();
    void NowClick();
    void ResetToNow() override;
    void ActualizarSucesoDesdePanel() override;
    void LoadEventRecord(const TCartaData& carta, double momento) override;
    std::string GetStatusText() const override { return statusText_; }

    // ---- Events list ----
    void AbrirListaSucesos();
    void EstadoPanelParaEvento(TSucesoPanelState& estado, Int32& locId);
    void MomentoPanelParaEvento(double& momento, Int32& locId);
    void MostrarEvento(const TPersonaEvent& evento);

    // ---- Place, coordinates and zone ----
    double GetLatitude() const override;
    double GetLongitude() const override;
    double GetLongitudeEast() const { return -GetLongitude(); }
    double GetTZHours() const override;
    double TZForEventDate(bool& esLMT) const override;
    void ResyncTZ();
    bool HasPlaceSelected() const override;
    std::string GetPaisTexto() const override;
    std::string GetLugarTexto() const override;
    void FillCountries();
    void EnsureCountries();
    void FillCountriesIfEmpty() override { EnsureCountries(); }
    void SelectCountryAndPlace(const std::string& pais, const std::string& lugar);
    void CountryChanged();
    void PlaceChanged();
    void ShowLocation(const TAgeLocation& lugar);
    void ShowCoordinates(double zona, double lonEste, double lat);
    void ApplyPlace(const std::string& texto, double lat, double lonEste, const std::string& pais,
                    const std::string& lugar) override;
    void OpenMapPicker();
    void ValidarZonaOnline();
    void GuardarLugarEnArchivo();
    void FillPlaceIfZoneUnset();
    // The carry of a coordinate or zone spin that passed its range.
    void PlaceWrap(TControl spin, bool arriba, int anterior);
    TSucesoPanelState ReadPanelState() const;
    void ApplyPanelState(const TSucesoPanelState& estado);
    void GuardarPanel();
    void CargarPanel();

    bool Modo24() const { return mode24_; }
    bool Ocupado() const { return busy_; }

private:
    friend class TEscrituraPanel;
    void ArmTimer();
    void ScheduleRecalc();
    void RunPending();
    void SaveMeridian();
    void ShowVectorsTableNote();
    void ReiniciarRuedaExterna(bool invalidarCaches);
    // The controls at the universal moment given, zone 0:00, 0° N 0° W and
    // country "*" (no place).
    void MostrarAhoraSinLugar(double ahora);
    bool ReadLocalDateTime(double& local) const;
    int GetHour24() const;
    // The hour field in the current form (with AM/PM in 12-hour form).
    void WriteHour(int h24);
    void Carry(double horas, bool arriba, int anterior, TControl campo);
    int Entero(TControl c) const;
    void WriteDms(bool latitud, int g, int m, int s, int t);
    void WriteZoneHM(double zona);
    void WriteCoordinate(bool latitud, double valor);
    void SyncPlacesToCountry();
    void ResetCoordinates();
    bool LugarGuardado(TAgeLocation& loc) const;
    bool LugarDeEvento(Int32 locId, TAgeLocation& loc) const;
    Int32 IdLugarPanel() const;
    double MomentoLocalParaZona() const;
    void LookupZoneForPlace(double lat, double lonEste);

    // The active chart-list entry, from the read interface.
    TCarta PersonaActiva() const {
        TCarta c;
        lee_->GetPersonaActiva(c);
        return c;
    }

    struct TPropio;
    std::unique_ptr<TPropio> propio_;  // the main window's view, clock and host
    TFormMain* owner_ = nullptr;
    const TFormMainServicios* lee_;
    MainForm_Sucesos::THostSucesos* host_;
    MainForm_Sucesos::TVistaSucesos* vista_;
    MainForm_Sucesos::TRelojSucesos* reloj_;

    bool busy_ = false;
    bool mode24_ = false;
    bool timerArmed_ = false;
    bool pending_ = false;
    bool timeChanged_ = false;
    std::optional<uint32_t> lastRunTick_;  // empty: never run
    std::string pickText_, pickCountry_, pickPlace_;
    bool vectorsNoteShown_ = false;
    std::string statusText_;
};

// busy and the spin links' suppression around the controller's own writes;
// both come back when an exception passes.
class TEscrituraPanel {
public:
    explicit TEscrituraPanel(TSucesosPanelGlue& g, bool suprimir = true)
        : g_(g), previo_(g.busy_), suprimir_(suprimir) {
        g_.busy_ = true;
        if (suprimir_) g_.vista_->Suprimir(true);
    }
    ~TEscrituraPanel() {
        if (suprimir_) g_.vista_->Suprimir(false);
        g_.busy_ = previo_;
    }
    TEscrituraPanel(const TEscrituraPanel&) = delete;
    TEscrituraPanel& operator=(const TEscrituraPanel&) = delete;

private:
    TSucesosPanelGlue& g_;
    bool previo_;
    bool suprimir_;
};
