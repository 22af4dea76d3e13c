#pragma once
// How a view follows the main window's chart session: which change happened,
// and the list of those told of it, in the order they subscribed. The session
// owns the list; a view keeps its subscription for as long as it follows.
// No Qt.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What changed, for the views that follow the session.
enum class TCambioSesion {
    // Another chart-list entry became the active chart.
    CartaElegida,
    // The event panel moved the event; the event chart (or the active mode's
    // chart) follows it.
    SucesoMovido,
    // The event panel's explicit transit: every mode off, the event chart cast.
    TransitoCalculado,
    // Another data file: no chart chosen, the chart set of the moment, every
    // mode off.
    ArchivoCambiado,
    // Synastry turned on or off, or its chart B cast into the outer ring.
    SinergiaCambiada,
    // A return or lunation placed its chart on the outer wheel, its mode on.
    RetornoColocado,
};

using TAvisoSesion = std::function<void(TCambioSesion)>;

class TAvisosSesion;

// Withdraws its subscription when destroyed.
class TSuscripcionSesion {
public:
    TSuscripcionSesion() = default;
    TSuscripcionSesion(TSuscripcionSesion&& otra) noexcept;
    // Ends this subscription first.
    TSuscripcionSesion& operator=(TSuscripcionSesion&& otra) noexcept;
    ~TSuscripcionSesion() { Terminar(); }

private:
    friend class TAvisosSesion;
    using TLista = std::vector<std::pair<int, TAvisoSesion>>;
    void Terminar();
    std::weak_ptr<TLista> lista_;
    int id_ = 0;
};

class TAvisosSesion {
public:
    // aviso is told of every change until the returned subscription ends.
    [[nodiscard]] TSuscripcionSesion Suscribir(TAvisoSesion aviso) const;
    void Avisar(TCambioSesion cambio) const;

private:
    using TLista = TSuscripcionSesion::TLista;
    // Shared with the subscriptions, which may outlive the list's owner.
    std::shared_ptr<TLista> lista_ = std::make_shared<TLista>();
    mutable int siguiente_ = 0;
};
