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
#include <string>

#include "AvisosSesion.h"
#include "CalcAstrol.h"
#include "CartasCarta.h"
#include "ModosCarta.h"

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
    using TAviso = TAvisoSesion;
    using TSuscripcion = TSuscripcionSesion;

    // ---- State: views read it; the operations below are its only writes ----
    // The chart-list entry of the active chart.
    const TCarta& CartaActual() const { return cartaActual_; }
    bool CartaCargada() const { return cartaCargada_; }
    bool CartaCalculada() const { return cartaCalculada_; }
    const TCalculoCarta& Calculo() const { return calculo_; }
    // Empty until the session places its first outer chart: the transit ring
    // is then the set's own event chart.
    const CalcAstrol::TCartaExternaFija& Externa() const { return externa_; }
    // The event cache (longitude east positive) ...
    double SucesoMomento() const { return sucesoMomento_; }
    double SucesoLatitud() const { return sucesoLatitud_; }
    double SucesoLongitud() const { return sucesoLongitud_; }
    bool SucesoValido() const { return sucesoValido_; }
    // ... and what the last cast of the event chart and of the chart set used.
    double SucesoUltMomento() const { return sucesoUltMomento_; }
    bool SucesoCalculado() const { return sucesoCalculado_; }
    double CartaUltMomento() const { return cartaUltMomento_; }
    bool CartaAlDia() const { return cartaAlDia_; }

    // ---- Subscribers ----
    // aviso is told of every change until the returned subscription ends.
    [[nodiscard]] TSuscripcion Suscribir(TAviso aviso) const {
        return avisos_.Suscribir(std::move(aviso));
    }
    void Avisar(TCambioSesion cambio) const;
    // Write operations called while a change was being told: a subscriber
    // only reads, so this stays 0.
    int EscriturasAlAvisar() const { return escriturasAlAvisar_; }

    // ---- Active chart ----
    // No chart: the entry, the chart set and both memories cleared.
    void Olvidar();
    // The entry becomes the active one, not yet computed.
    void Elegir(const TCarta& carta);
    // Which entry is active and how far it got, to put back when a chosen
    // chart cannot be computed.
    struct TEleccion {
        TCarta Carta;
        bool Cargada = false, Calculada = false;
    };
    TEleccion Eleccion() const { return {cartaActual_, cartaCargada_, cartaCalculada_}; }
    void VolverA(const TEleccion& e);
    // Computes the chart set of the chosen entry for the moment; the set
    // changes only when it succeeds. False with the error text, if any.
    bool CalcularCarta(const std::string& archivoDatos, double momento, std::string& error);
    // The chart set of the moment, as at start-up; inicio takes the moment.
    void IniciarCartaDelMomento(double& inicio);
    // The chart set at the moment, unless it was last computed for it.
    void RecalcularEnMomento(double momento);
    // The moment the chart set is computed for.
    void FijarMomentoCarta(double momento);
    // The next cast of the event chart, or of the chart set, is not skipped.
    void InvalidarSuceso();
    void InvalidarCarta();

    // ---- The event ----
    // The event cache alone.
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

    // ---- Synastry ----
    // Chart B in the outer ring of the chart set (empty when it could not be cast).
    void FijarCartaSinergia(const TCartaData& cartaB);
    // The outer ring is the event chart again: its next cast is not skipped.
    void QuitarCartaSinergia();

    // ---- Outer-wheel modes ----
    const TModosCarta& Modos() const { return modos_; }
    bool Modo(TModoCarta m) const { return modos_.Es(m); }
    // The mode on, every other off.
    void ActivarModo(TModoCarta m);
    // On as ActivarModo; off only when it is the one on.
    void SetModo(TModoCarta m, bool valor);
    void LimpiarModos();
    void SetTituloLunacion(const std::string& titulo);

private:
    // Every write operation first: counts a write while a change is told.
    void Escritura() const;
    void PonerExternaEnCalculador() const;
    void SeguirModoEnCalculador() const;

    TCarta cartaActual_;
    bool cartaCargada_ = false;
    bool cartaCalculada_ = false;
    TCalculoCarta calculo_;
    CalcAstrol::TCartaExternaFija externa_{{}, {}, {}, {}, false};
    double sucesoMomento_ = 0, sucesoLatitud_ = 0, sucesoLongitud_ = 0;
    bool sucesoValido_ = false;
    double sucesoUltMomento_ = 0, sucesoUltLatitud_ = 0, sucesoUltLongitud_ = 0;
    bool sucesoCalculado_ = false;
    double cartaUltMomento_ = 0;
    bool cartaAlDia_ = false;
    TModosCarta modos_;
    TAvisosSesion avisos_;
    mutable int avisando_ = 0;
    mutable int escriturasAlAvisar_ = 0;
};
