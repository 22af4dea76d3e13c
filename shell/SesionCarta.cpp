#include "SesionCarta.h"

#include <cmath>
#include <exception>

#include "CartaActivaMgr.h"

namespace {

// Moments and places closer than this count as unchanged.
constexpr double kSinCambio = 1e-9;

bool Igual(double a, double b) { return std::fabs(a - b) <= kSinCambio; }

// The panel's local date and time, where they read valid, into the event chart.
void FechaHoraLocalDelPanel(const TSucesoPanel& panel, TCartaData& carta) {
    if (panel.ConFecha) carta.FechaLocal = panel.FechaLocal;
    if (panel.ConHora) carta.HoraLocal = panel.HoraLocal;
}

}  // namespace

// ---------------------------------------------------------------------------
// Subscribers

TSesionCarta::TSuscripcion::TSuscripcion(TSuscripcion&& otra) noexcept
    : lista_(std::move(otra.lista_)), id_(otra.id_) {
    otra.lista_.reset();
}

TSesionCarta::TSuscripcion& TSesionCarta::TSuscripcion::operator=(TSuscripcion&& otra) noexcept {
    if (this != &otra) {
        Terminar();
        lista_ = std::move(otra.lista_);
        id_ = otra.id_;
        otra.lista_.reset();
    }
    return *this;
}

void TSesionCarta::TSuscripcion::Terminar() {
    if (auto lista = lista_.lock())
        std::erase_if(*lista, [this](const auto& s) { return s.first == id_; });
    lista_.reset();
}

TSesionCarta::TSuscripcion TSesionCarta::Suscribir(TAviso aviso) {
    TSuscripcion s;
    s.id_ = ++siguiente_;
    s.lista_ = avisos_;
    avisos_->emplace_back(s.id_, std::move(aviso));
    return s;
}

void TSesionCarta::Avisar(TCambioSesion cambio) const {
    // A subscriber may end its own or another's subscription meanwhile: each
    // is looked up again before it is told.
    std::vector<int> ids;
    for (const auto& s : *avisos_) ids.push_back(s.first);
    for (int id : ids) {
        TAviso aviso;
        for (const auto& s : *avisos_)
            if (s.first == id) aviso = s.second;
        if (aviso) aviso(cambio);
    }
}

// ---------------------------------------------------------------------------
// Active chart

void TSesionCarta::Olvidar() {
    CartaActual = TCarta{};
    CartaCargada = CartaCalculada = false;
    SucesoCalculado = false;
    CartaAlDia = false;
    Calculo = TCalculoCarta{};
}

void TSesionCarta::Elegir(const TCarta& carta) {
    CartaActual = carta;
    CartaCargada = true;
    CartaCalculada = false;
    SucesoCalculado = false;
    CartaAlDia = false;
}

bool TSesionCarta::CalcularCarta(const std::string& archivoDatos, double momento,
                                 std::string& error) {
    // Computed aside: a failure midway leaves the previous chart set whole.
    TCalculoCarta calculo = Calculo;
    bool ok = false;
    try {
        ok = CartaActivaMgr::ActivarCarta(CartaActual, archivoDatos, calculo, error, momento);
    } catch (const std::exception& e) {
        ok = false;
        error = std::string("Error en el calculo: ") + e.what();
    }
    if (!ok) return false;
    Calculo = std::move(calculo);
    CalcAstrol::FijarCartaActiva(Calculo.Radix);
    CartaCalculada = true;
    return true;
}

void TSesionCarta::RecalcularEnMomento(double momento) {
    if (CartaAlDia && Igual(momento, CartaUltMomento)) return;
    CartaActivaMgr::RecalcularCarta(Calculo, momento);
    CartaUltMomento = momento;
    CartaAlDia = true;
}

// ---------------------------------------------------------------------------
// The event

void TSesionCarta::FijarSuceso(double momento, double latitud, double longitudEste) {
    SucesoMomento = momento;
    SucesoLatitud = latitud;
    SucesoLongitud = longitudEste;
    SucesoValido = true;
}

void TSesionCarta::CalcularCartaSuceso(TSucesoPanel p,
                                       const std::function<void(TSucesoPanel&)>& detalles) {
    FijarSuceso(p.Momento, p.Latitud, p.LongitudEste);
    if (SucesoCalculado && Igual(p.Momento, SucesoUltMomento) &&
        Igual(p.Latitud, SucesoUltLatitud) && Igual(p.LongitudEste, SucesoUltLongitud)) {
        // From the session's own outer chart: the calculator's may be another tool's.
        CalcAstrol::CopiarCartaExterna(Externa, Calculo.Transito);
        return;
    }
    double modoDeltaT = Calculo.Radix.ModoDeltaT;
    if (modoDeltaT == 0) modoDeltaT = 1.0;
    // A cast that gives no number keeps the arrays and marks the chart invalid.
    CalcAstrol::CalcularCartaExternaFijaB(CalcAstrol::TFechaUT(p.Momento),
                                          CalcAstrol::TLatitud(p.Latitud),
                                          CalcAstrol::TLongitudEste(p.LongitudEste),
                                          CalcAstrol::TModoDeltaT(modoDeltaT), Externa);
    PonerExternaEnCalculador();
    if (detalles) detalles(p);
    TCartaData& evento = Calculo.Transito;
    CalcAstrol::CopiarCartaExterna(Externa, evento);
    evento.FechaHoraUT = p.Momento;
    evento.Latitud = p.Latitud;
    evento.Longitud = p.LongitudEste;
    evento.Zona = p.Zona;
    evento.EsLMT = p.EsLMT ? 1 : 0;
    FechaHoraLocalDelPanel(p, evento);

    Calculo.FechaObjetivo = p.Momento;
    SucesoUltMomento = p.Momento;
    SucesoUltLatitud = p.Latitud;
    SucesoUltLongitud = p.LongitudEste;
    SucesoCalculado = true;
    CartaAlDia = false;
}

void TSesionCarta::SetCartaSuceso(const TCartaData& carta, const InfoCasas& casas,
                                  const InfoCasas& casasAR, double momentoUT, double zona,
                                  const TSucesoPanel& panel) {
    TCartaData& evento = Calculo.Transito;
    CalcAstrol::PrepararRetorno(evento, carta, casas, casasAR, CalcAstrol::TFechaUT(momentoUT),
                                CalcAstrol::TZona(zona), Externa);
    PonerExternaEnCalculador();
    FechaHoraLocalDelPanel(panel, evento);
    evento.Zona = zona;
    evento.EsLMT = panel.EsLMT ? 1 : 0;
    FijarSuceso(momentoUT, carta.Latitud, carta.Longitud);
    SucesoCalculado = false;
    Calculo.FechaObjetivo = momentoUT;
}

void TSesionCarta::SetAnilloSuceso(const TCartaData& anillo, const TSucesoPanel& panel) {
    TCartaData& evento = Calculo.Transito;
    evento = anillo;
    CalcAstrol::FijarCartaExternaDesdeArrays(evento, evento.Casas, evento.CasasAR, Externa);
    PonerExternaEnCalculador();
    FechaHoraLocalDelPanel(panel, evento);
}

void TSesionCarta::PonerExternaEnCalculador() const { CalcAstrol::FijarCartaExterna(Externa); }

// ---------------------------------------------------------------------------
// Outer-wheel modes

void TSesionCarta::ActivarModo(TModoCarta m) {
    modos_.Modo = m;
    SeguirModoEnCalculador();
}

void TSesionCarta::SetModo(TModoCarta m, bool valor) {
    if (valor)
        modos_.Modo = m;
    else if (modos_.Modo == m)
        modos_.Modo = TModoCarta::Ninguno;
    SeguirModoEnCalculador();
}

void TSesionCarta::LimpiarModos() { ActivarModo(TModoCarta::Ninguno); }

void TSesionCarta::SeguirModoEnCalculador() const {
    CalcAstrol::Estado().ModoRevSolar = modos_.Es(TModoCarta::RevSolar);
}
