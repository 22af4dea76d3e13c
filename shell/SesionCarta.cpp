/*
 * Keeps a chart set, its event ring, an outer chart and a mode consistent while tools replace
 * them. An entry is taken with Elegir, computed with CalcularCarta and moved in time with
 * RecalcularEnMomento; the event ring comes from a cast, a return, a re-cast ring or a synastry
 * chart. Two flags, sucesoCalculado_ and cartaAlDia_, decide whether a repeated request is
 * skipped, so an operation that makes a result stale has to clear the matching one. Write
 * operations do not call Avisar themselves: the caller announces the change afterwards.
 */
#include "SesionCarta.h"

#include <cmath>
#include <exception>

#include "CartaActivaMgr.h"

namespace {

// Moments and places closer than this count as unchanged.
constexpr double kSinCambio = 1e-9;

// A NaN compares false here, so a moment that is not a number is never taken as unchanged.
bool Igual(double a, double b) { return std::fabs(a - b) <= kSinCambio; }

// The panel's local date and time, where they read valid, into the event chart.
void FechaHoraLocalDelPanel(const TSucesoPanel& panel, TCartaData& carta) {
    // An unread date or time leaves the chart's own value in place instead of writing the struct's
    // default 0.
    if (panel.ConFecha) carta.FechaLocal = panel.FechaLocal;
    if (panel.ConHora) carta.HoraLocal = panel.HoraLocal;
}

}  // namespace

// ---------------------------------------------------------------------------
// Subscribers

void TSesionCarta::Avisar(TCambioSesion cambio) const {
    // A counter and not a flag: if a subscriber announces another change, the end of the inner
    // call must not end the outer one. It is lowered on an exception too, or every later write
    // would count as made during a notice.
    ++avisando_;
    try {
        avisos_.Avisar(cambio);
    } catch (...) {
        --avisando_;
        throw;
    }
    --avisando_;
}

// Only counts; the write still goes ahead. CalcularCartaSuceso and SetCartaSuceso add two each,
// because they also pass through FijarSuceso.
void TSesionCarta::Escritura() const {
    if (avisando_ > 0) ++escriturasAlAvisar_;
}

// ---------------------------------------------------------------------------
// Active chart

void TSesionCarta::Olvidar() {
    Escritura();
    // The event cache, the outer chart and the mode are left as they are; only the entry, its
    // chart set and the skip flags start over.
    cartaActual_ = TCarta{};
    cartaCargada_ = cartaCalculada_ = false;
    sucesoCalculado_ = false;
    cartaAlDia_ = false;
    calculo_ = TCalculoCarta{};
}

// Puts back the entry and its two flags, not the chart set. That is enough after a failed
// CalcularCarta, which leaves calculo_ untouched. The skip flags cleared by Elegir stay cleared,
// so the next casts run.
void TSesionCarta::VolverA(const TEleccion& e) {
    Escritura();
    cartaActual_ = e.Carta;
    cartaCargada_ = e.Cargada;
    cartaCalculada_ = e.Calculada;
}

void TSesionCarta::IniciarCartaDelMomento(double& inicio) {
    Escritura();
    // At Greenwich, so that the wheel has a chart before any entry is chosen.
    CartaActivaMgr::IniciarCartaAhora(calculo_, inicio);
}

// calculo_ still holds the previous entry's charts after this, until CalcularCarta succeeds;
// CartaCalculada tells the two states apart.
void TSesionCarta::Elegir(const TCarta& carta) {
    Escritura();
    cartaActual_ = carta;
    cartaCargada_ = true;
    cartaCalculada_ = false;
    sucesoCalculado_ = false;
    cartaAlDia_ = false;
}

bool TSesionCarta::CalcularCarta(const std::string& archivoDatos, double momento,
                                 std::string& error) {
    Escritura();
    // Computed aside: a failure midway leaves the previous chart set whole.
    TCalculoCarta calculo = calculo_;
    bool ok = false;
    // An exception not derived from std::exception goes on to the caller, with calculo_ still
    // unchanged.
    try {
        ok = CartaActivaMgr::ActivarCarta(cartaActual_, archivoDatos, calculo, error, momento);
    } catch (const std::exception& e) {
        ok = false;
        error = std::string("Error en el calculo: ") + e.what();
    }
    if (!ok) return false;
    calculo_ = std::move(calculo);
    // Published only after the new set is in place, so a failed calculation never reaches the
    // calculator's active radix through this call.
    CalcAstrol::FijarCartaActiva(calculo_.Radix);
    cartaCalculada_ = true;
    return true;
}

// Records the moment without recomputing anything.
void TSesionCarta::FijarMomentoCarta(double momento) {
    Escritura();
    calculo_.FechaObjetivo = momento;
}

void TSesionCarta::InvalidarSuceso() {
    Escritura();
    sucesoCalculado_ = false;
}

void TSesionCarta::InvalidarCarta() {
    Escritura();
    cartaAlDia_ = false;
}

void TSesionCarta::RecalcularEnMomento(double momento) {
    Escritura();
    // Both tests are needed: the moment catches a change of time, the flag a change of entry or
    // event at the same time. After a run for 100, a request for 100 is skipped unless the flag
    // was cleared in between.
    if (cartaAlDia_ && Igual(momento, cartaUltMomento_)) return;
    CartaActivaMgr::RecalcularCarta(calculo_, momento);
    cartaUltMomento_ = momento;
    cartaAlDia_ = true;
}

// ---------------------------------------------------------------------------
// The event

void TSesionCarta::FijarSuceso(double momento, double latitud, double longitudEste) {
    Escritura();
    sucesoMomento_ = momento;
    sucesoLatitud_ = latitud;
    sucesoLongitud_ = longitudEste;
    sucesoValido_ = true;
}

// The event cache is updated even when the cast is skipped. A skip needs moment, latitude and
// longitude all within tolerance of the last cast.
void TSesionCarta::CalcularCartaSuceso(TSucesoPanel p,
                                       const std::function<void(TSucesoPanel&)>& detalles) {
    Escritura();
    FijarSuceso(p.Momento, p.Latitud, p.LongitudEste);
    if (sucesoCalculado_ && Igual(p.Momento, sucesoUltMomento_) &&
        Igual(p.Latitud, sucesoUltLatitud_) && Igual(p.LongitudEste, sucesoUltLongitud_)) {
        // From the session's own outer chart: the calculator's may be another tool's.
        CalcAstrol::CopiarCartaExterna(externa_, calculo_.Transito);
        return;
    }
    // The event follows the radix's own mode; only 0 is replaced, by 1.0.
    double modoDeltaT = calculo_.Radix.ModoDeltaT;
    if (modoDeltaT == 0) modoDeltaT = 1.0;
    // A cast that gives no number keeps the arrays and marks the chart invalid.
    CalcAstrol::CalcularCartaExternaFijaB(CalcAstrol::TFechaUT(p.Momento),
                                          CalcAstrol::TLatitud(p.Latitud),
                                          CalcAstrol::TLongitudEste(p.LongitudEste),
                                          CalcAstrol::TModoDeltaT(modoDeltaT), externa_);
    PonerExternaEnCalculador();
    // p is a by-value copy: what detalles fills in reaches the event chart below but not the
    // caller's panel. It therefore has to run before zone, date and time are copied.
    if (detalles) detalles(p);
    TCartaData& evento = calculo_.Transito;
    CalcAstrol::CopiarCartaExterna(externa_, evento);
    evento.FechaHoraUT = p.Momento;
    evento.Latitud = p.Latitud;
    evento.Longitud = p.LongitudEste;
    evento.Zona = p.Zona;
    evento.EsLMT = p.EsLMT ? 1 : 0;
    FechaHoraLocalDelPanel(p, evento);

    calculo_.FechaObjetivo = p.Momento;
    sucesoUltMomento_ = p.Momento;
    sucesoUltLatitud_ = p.Latitud;
    sucesoUltLongitud_ = p.LongitudEste;
    sucesoCalculado_ = true;
    // The chart set contains the event ring just replaced, so the next RecalcularEnMomento must
    // run even for an unchanged moment.
    cartaAlDia_ = false;
}

void TSesionCarta::SetCartaSuceso(const TCartaData& carta, const InfoCasas& casas,
                                  const InfoCasas& casasAR, double momentoUT, double zona,
                                  const TSucesoPanel& panel) {
    Escritura();
    TCartaData& evento = calculo_.Transito;
    CalcAstrol::PrepararRetorno(evento, carta, casas, casasAR, CalcAstrol::TFechaUT(momentoUT),
                                CalcAstrol::TZona(zona), externa_);
    PonerExternaEnCalculador();
    FechaHoraLocalDelPanel(panel, evento);
    evento.Zona = zona;
    evento.EsLMT = panel.EsLMT ? 1 : 0;
    // The chart keeps west-positive longitudes; the event, east-positive ones.
    FijarSuceso(momentoUT, carta.Latitud, -carta.Longitud);
    // The outer chart now comes from the return and not from a panel cast, so the next
    // CalcularCartaSuceso has to cast again even at the same moment and place.
    sucesoCalculado_ = false;
    calculo_.FechaObjetivo = momentoUT;
}

void TSesionCarta::SetAnilloSuceso(const TCartaData& anillo, const TSucesoPanel& panel) {
    Escritura();
    TCartaData& evento = calculo_.Transito;
    // Unlike SetCartaSuceso, this leaves the event cache and the target moment alone: only the
    // ring's contents change. The copy comes first because the outer chart is then built from the
    // event chart's own arrays.
    evento = anillo;
    CalcAstrol::FijarCartaExternaDesdeArrays(evento, evento.Casas, evento.CasasAR, externa_);
    PonerExternaEnCalculador();
    FechaHoraLocalDelPanel(panel, evento);
}

// ---------------------------------------------------------------------------
// Synastry

void TSesionCarta::FijarCartaSinergia(const TCartaData& cartaB) {
    Escritura();
    // The session's outer chart and the calculator's are not touched; only the ring inside the
    // chart set shows chart B.
    calculo_.Transito = cartaB;
}

// Chart B stays in the ring until the next CalcularCartaSuceso replaces it; clearing the flag
// makes that call cast instead of skip.
void TSesionCarta::QuitarCartaSinergia() {
    Escritura();
    sucesoCalculado_ = false;
}

void TSesionCarta::PonerExternaEnCalculador() const { CalcAstrol::FijarCartaExterna(externa_); }

// ---------------------------------------------------------------------------
// Outer-wheel modes

void TSesionCarta::ActivarModo(TModoCarta m) {
    Escritura();
    modos_.Modo = m;
    SeguirModoEnCalculador();
}

// Switching off a mode that is not the current one changes nothing, so a tool closing late cannot
// clear the mode another has just set.
void TSesionCarta::SetModo(TModoCarta m, bool valor) {
    Escritura();
    if (valor)
        modos_.Modo = m;
    else if (modos_.Modo == m)
        modos_.Modo = TModoCarta::Ninguno;
    SeguirModoEnCalculador();
}

void TSesionCarta::LimpiarModos() { ActivarModo(TModoCarta::Ninguno); }

void TSesionCarta::SetTituloLunacion(const std::string& titulo) {
    Escritura();
    modos_.TituloLunacion = titulo;
}

// Has to follow every change of modos_.Modo, or the calculator's solar-return flag would keep the
// previous mode's value.
void TSesionCarta::SeguirModoEnCalculador() const {
    CalcAstrol::Estado().ModoRevSolar = modos_.Es(TModoCarta::RevSolar);
}
