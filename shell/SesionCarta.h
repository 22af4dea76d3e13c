#pragma once
// The main window's chart session, in one place: the active chart-list entry
// and its chart set, the event (moment and place) with the event chart, the
// outer chart this window placed last and the outer-wheel mode. Its write
// operations are the only ones that change them; each change the views follow
// is told to every subscriber, in the order they subscribed.
//
// The calculator keeps its own copy of the active radix and of the outer
// chart for the routines that read them there (the progression list, the
// derived charts, the "Radix Transcurrido" midheaven): the session puts its
// own there after each change, through FijarCartaActiva and
// FijarCartaExterna. Of the modes the calculator keeps only the solar-return
// flag, which the progression list reads.
//
// No Qt: the window binds the event panel's readings and the views' refreshes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CalcAstrol.h"
#include "CartasCarta.h"
#include "ModosCarta.h"

// What changed, for the views that follow the session.
enum class TCambioSesion {
    // Another chart-list entry became the active chart.
    CartaElegida,
    // The event panel moved the event; the event chart (or the active mode's
    // chart) follows it.
    SucesoMovido,
    // The event panel's explicit transit: every mode off, the event chart cast.
    TransitoCalculado,
};

// The event as the event panel reads it, with what the event chart keeps of
// the panel (zone, local date and time).
struct TSucesoPanel {
    double Momento = 0;  // universal time
    double Latitud = 0;
    double LongitudEste = 0;
    double Zona = 0;  // hours, for the event's date
    bool EsLMT = false;
    bool ConFecha = false;  // the panel's local date read valid
    double FechaLocal = 0;
    bool ConHora = false;  // the panel's time read valid (milliseconds dropped)
    double HoraLocal = 0;
};

class TSesionCarta {
public:
    using TAviso = std::function<void(TCambioSesion)>;

    // Withdraws its subscription when destroyed.
    class TSuscripcion {
    public:
        TSuscripcion() = default;
        TSuscripcion(TSuscripcion&& otra) noexcept;
        // Ends this subscription first.
        TSuscripcion& operator=(TSuscripcion&& otra) noexcept;
        ~TSuscripcion() { Terminar(); }

    private:
        friend class TSesionCarta;
        void Terminar();
        std::weak_ptr<std::vector<std::pair<int, TAviso>>> lista_;
        int id_ = 0;
    };

    // ---- State: views read it; the operations below write it ----
    // The chart-list entry of the active chart.
    TCarta CartaActual;
    bool CartaCargada = false;
    bool CartaCalculada = false;
    TCalculoCarta Calculo;
    // Empty until the session places its first outer chart: the transit ring
    // is then the set's own event chart.
    CalcAstrol::TCartaExternaFija Externa{{}, {}, {}, {}, false};
    // The event cache (longitude east positive) ...
    double SucesoMomento = 0, SucesoLatitud = 0, SucesoLongitud = 0;
    bool SucesoValido = false;
    // ... and what the last cast of the event chart and of the chart set used.
    double SucesoUltMomento = 0, SucesoUltLatitud = 0, SucesoUltLongitud = 0;
    bool SucesoCalculado = false;
    double CartaUltMomento = 0;
    bool CartaAlDia = false;

    // ---- Subscribers ----
    // aviso is told of every change until the returned subscription ends.
    [[nodiscard]] TSuscripcion Suscribir(TAviso aviso);
    void Avisar(TCambioSesion cambio) const;

    // ---- Active chart ----
    // No chart: the entry, the chart set and both memories cleared.
    void Olvidar();
    // The entry becomes the active one, not yet computed.
    void Elegir(const TCarta& carta);
    // Computes the chart set of the chosen entry for the moment; the set
    // changes only when it succeeds. False with the error text, if any.
    bool CalcularCarta(const std::string& archivoDatos, double momento, std::string& error);
    // The chart set at the moment, unless it was last computed for it.
    void RecalcularEnMomento(double momento);

    // ---- The event ----
    void FijarSuceso(double momento, double latitud, double longitudEste);
    // The event chart for the panel's event: the event cache first; cast into
    // the session's outer chart unless moment and place are those of its last
    // cast. A cast that gives no number keeps the outer chart's arrays, marked
    // invalid.
    // detalles completes the panel's zone, date and time, read only for a cast.
    void CalcularCartaSuceso(TSucesoPanel panel,
                             const std::function<void(TSucesoPanel&)>& detalles);
    // A return or lunation chart becomes the event chart.
    void SetCartaSuceso(const TCartaData& carta, const InfoCasas& casas, const InfoCasas& casasAR,
                        double momentoUT, double zona, const TSucesoPanel& panel);
    // A ring re-cast by the active outer-wheel mode becomes the event chart.
    void SetAnilloSuceso(const TCartaData& anillo, const TSucesoPanel& panel);

    // ---- Outer-wheel modes ----
    const TModosCarta& Modos() const { return modos_; }
    bool Modo(TModoCarta m) const { return modos_.Es(m); }
    // The mode on, every other off.
    void ActivarModo(TModoCarta m);
    // On as ActivarModo; off only when it is the one on.
    void SetModo(TModoCarta m, bool valor);
    void LimpiarModos();
    void SetTituloLunacion(const std::string& titulo) { modos_.TituloLunacion = titulo; }

private:
    void PonerExternaEnCalculador() const;
    void SeguirModoEnCalculador() const;
    TModosCarta modos_;
    std::shared_ptr<std::vector<std::pair<int, TAviso>>> avisos_ =
        std::make_shared<std::vector<std::pair<int, TAviso>>>();
    int siguiente_ = 0;
};
