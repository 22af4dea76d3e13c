#pragma once
// Attaches the geometric solar return to the main window: opens its window,
// answers the window's callbacks, shows the return's summary in the event
// panel and puts the return on the outer wheel; also the small tests every
// return controller shares.
#include <array>
#include <memory>
#include <string>

#include "ComunData.h"
#include "FormMainServicios.h"
#include "ModosCarta.h"
#include "RevSolarGeo.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QObject;
class QTabWidget;
class QWidget;
class TSesionCarta;
class TFormMain;

// The main window's controls the return controllers read and set.
struct TControlesRetorno {
    QTabWidget* Paginas = nullptr;          // PCDatosCartas
    QWidget* Sucesos = nullptr;             // its "Control de Sucesos" tab
    QAbstractButton* TablaDoble = nullptr;  // kept in step with the double wheel
    QAbstractButton* RuedaDoble = nullptr;  // the toolbar's double-wheel button
    QComboBox* RuedaExterna = nullptr;
    // The solar return's summary: natal Sun, return Sun, obliquity, delta T, ARMC.
    std::array<QLabel*, 5> ResumenRS{};
    QWidget* Rueda = nullptr;
};

// What the return controllers ask of the main window: its controls, the
// chart set and the writes to the wheel, the event panel and the event cache.
// What they read comes through TFormMainServicios. Tests fake both.
class TAccesosRevSolar {
public:
    virtual ~TAccesosRevSolar() = default;
    virtual QWidget* Ventana() const = 0;
    virtual TControlesRetorno Controles() const = 0;
    // False when it could not (it has shown its own message).
    virtual bool AsegurarCartaCalculada() = 0;
    virtual void SeleccionarModoRueda(bool doble) = 0;
    virtual void RefrescarRueda() = 0;
    virtual void MostrarPaginaRueda() = 0;
    // The solar return through the event panel's own loading: its moment and
    // place into the panel, then the event chart and the outer ring.
    virtual void CargarSucesoEnPanel(const TCartaData& carta, const InfoCasas& cuspides,
                                     const InfoCasas& circulo, double momento, bool fresco) = 0;
    // A planet return or lunation: the moment into the panel's date and time
    // controls, then the result placed on the outer wheel (in that order, so
    // that the chart takes the panel's new local date): its mode on, the
    // result as the event chart, the chart set at its moment, the views told.
    virtual void SetFechaHoraPanel(double momento, double zona) = 0;
    virtual void ColocarRetorno(TModoCarta modo, const std::string& tituloLunacion,
                                const TCartaData& carta, const InfoCasas& cuspides,
                                const InfoCasas& circulo, double momento, double zona) = 0;
    // The solar return's mode on, before its chart is loaded in the panel.
    virtual void ActivarModoRevSolar() = 0;
    // A place for the event panel, which recalculates; longitude east positive.
    virtual void CargarLugarEnPanel(const std::string& nombre, double lat, double lon,
                                    const std::string& pais, const std::string& localidad) = 0;
    // The event cache alone (longitude east positive), and the moment of the chart set.
    virtual void FijarSuceso(double momento, double lat, double lonEste) = 0;
    virtual void SetMomentoCartaActiva(double v) = 0;
    // The outer ring re-cast for the panel's moment; it takes the panel's local date.
    virtual void SetCartaSecundaria(const TCartaData& c) = 0;
};

// The main window's commands as every return controller uses them.
std::unique_ptr<TAccesosRevSolar> AccesosDeFormMain(TFormMain* owner);

class TRevSolarMainGlue {
public:
    explicit TRevSolarMainGlue(TFormMain* owner);
    // f must outlive the controller.
    TRevSolarMainGlue(const TFormMainServicios& f, std::unique_ptr<TAccesosRevSolar> accesos);
    ~TRevSolarMainGlue();
    TRevSolarMainGlue(const TRevSolarMainGlue&) = delete;
    TRevSolarMainGlue& operator=(const TRevSolarMainGlue&) = delete;

    void Execute(bool modoPolich);
    void Refresh();
    void ReiniciarEstadoPanel();
    void MostrarResumenRS(const TCartaData& carta, Extended solNatal, Extended solRS);

    // The window's host callbacks.
    bool OnReubicacion(double& lat, double& lon, double& zona);
    bool OnFechaPanel(double& momento);
    void OnPrepararDatosNatales(RevSolarGeo::TDatosNatalesRetorno& datos);
    void AplicarResultado();
    // Before a search: true when the panel holds a place, else the place
    // question's answer (a return at 0° N 0° E only when the user says so).
    bool ConfirmarLugar();
    void OnMarcador(QObject* sender, const std::string& nombre, double lat, double lon,
                    const std::string& pais, const std::string& localidad);

    struct TRevSolarRsPanelState {
        bool Valido = false;
        std::string SolNatalTxt, SolRSTxt, OblicuidadTxt, DeltaTTxt;
    } Panel;
    bool ModoPolich = true;

    // Shared with the other return controllers.
    // The zone the natal chart was cast with; the chart-list entry's stored
    // zone (hours and minutes) only for a chart not cast.
    static double ZonaNatal(Int32 horas, Int32 minutos, const TCartaData& carta);
    // ZonaNatal of the active chart.
    static double ZonaNatalActiva(const TFormMainServicios& f);
    static bool PestanaActiva(const QWidget* paginas, const QWidget* pestana);
    static bool ControlMarcado(const QWidget* control);
    // The double wheel pressed and shown, the transit kind on the outer ring.
    static void PonerRuedaDoble(TAccesosRevSolar& a);
    // The same controls set before a return is placed, which redraws the wheel.
    static void PrepararRuedaDoble(TAccesosRevSolar& a);

private:
    bool PestanaSucesosActiva() const;
    bool RuedaDobleActiva() const;
    void PonerRuedaDoble();
    TCalculoCarta CartaActiva() const;

    const TFormMainServicios& f_;
    std::unique_ptr<TAccesosRevSolar> a_;
};
