/*
 * Finds the moment a body comes back to its natal longitude and casts the chart for it.
 * CalcularRetorno obtains the natal longitude, picks a starting moment by the member's TInicio,
 * and lets Escanear step through time until the signed difference changes sign; RefinarRaiz then
 * narrows that bracket. Searches run on the continuous day count, with AContinuo on the way in and
 * ACalendario on the way out. An empty optional means a position could not be computed and ends
 * the search, while a moment of 0 means no return.
 */
#include "RetornosGeo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "Biseccion.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"
#include "Paralelo.h"

namespace RetornosGeo {

namespace {

using CalcAstron::Normalizar360;

double Limite(int anio) { return DateTimeRtl::EncodeDate(anio, 1, 1); }

// Sets the moment and the delta T mode only; a caller that needs a place must add it, as
// CalcularCartaEnLugar does.
TCartaData Entrada(Extended momento) {
    TCartaData e;
    e.FechaHoraUT = static_cast<double>(momento);
    e.ModoDeltaT = 1.0;
    return e;
}

}  // namespace

//                 body source         start            step        window  period    lead  k
const TMiembro Venus{4, TFuente::JPL, TInicio::Anio, 1.0L / 6, 700, 0, 0, 0, false};
const TMiembro Mercurio{3, TFuente::JPL, TInicio::Anio, 1.0L / 6, 450, 0, 0, 0, false};
const TMiembro Marte{5, TFuente::JPL, TInicio::Anio, 0.25L, 1000, 0, 0, 0, false};
const TMiembro Jupiter{6, TFuente::JPL, TInicio::Ciclo, 1, 900, 4332.59L, 400, 8, true};
const TMiembro Saturno{7, TFuente::JPL, TInicio::Ciclo, 1, 1200, 10759.22L, 500, 3, true};
const TMiembro Nodo{11, TFuente::Carta, TInicio::Ciclo, 1, 120, 6798.3835L, 60, 5, true};
// The window is 0 because the ends of the month bound this search. A step of 1/12 day is two
// hours, so a 31-day month takes 372 steps.
const TMiembro Luna{2, TFuente::Carta, TInicio::Mes, 1.0L / 12, 0, 0, 0, 0, false};

std::optional<Extended> LongitudEnDiaJuliano(Integer Cuerpo, double JD) {
    InfoPlanetas crudos, aparentes;
    Extended nodo = 0;
    JPLEngine::CalcularCuerposJPL(crudos, aparentes, nodo, JD);
    // The negative test comes first because the cast would turn a negative body into a huge index.
    if (Cuerpo < 0 || static_cast<size_t>(Cuerpo) >= crudos.size()) return std::nullopt;
    return Normalizar360(crudos[Cuerpo].Longitud);
}

// The JPL route needs a Julian day in TT, so the UT moment is converted first; the other route
// passes the UT entry to the chart calculator.
std::optional<Extended> LongitudEnMomento(const TMiembro& M, Extended Momento) {
    const TCartaData e = Entrada(Momento);
    if (M.Fuente == TFuente::JPL) return LongitudEnDiaJuliano(M.Cuerpo, CalcAstrol::DiaJulianoTT(e));
    TCartaData s;
    CalcAstrol::CalcularPosicionesC(e, s, true);
    if (M.Cuerpo < 0 || static_cast<size_t>(M.Cuerpo) >= s.Planetas.size()) return std::nullopt;
    return Normalizar360(s.Planetas[M.Cuerpo].Longitud);
}

std::optional<Extended> DiferenciaConNatal(const TMiembro& M, Extended Momento, Extended Natal) {
    const auto l = LongitudEnMomento(M, Momento);
    if (!l) return std::nullopt;
    return RevSolarGeo::DiferenciaAngular(Natal, *l);
}

// A and B must bracket a sign change, which Escanear checks before calling.
std::optional<Extended> RefinarRaiz(const TDiferencia& F, Extended A, Extended B) {
    const auto fa = F(A);
    if (!fa) return std::nullopt;
    // A moment the calculator refuses ends the halving and the search.
    bool fallo = false;
    const auto hasta = Biseccion::HastaSegundos(0.01L);
    const Extended r = Biseccion::RaizPorSigno(
        A, B, *fa,
        [&](Extended m) -> Extended {
            const auto fm = F(m);
            // The halving needs a number, so a refused moment returns a filler 0 and raises the
            // flag. The stop test sees the flag, and the result is then discarded so that the
            // filler cannot pass for a root.
            if (!fm) fallo = true;
            return fm.value_or(0);
        },
        [&](Extended a, Extended b) { return fallo || hasta(a, b); });
    if (fallo) return std::nullopt;
    return r;
}

// Takes N steps, hence up to N + 1 samples, and passes roots to the callback in time order. False
// means a position failed; true covers both a finished scan and one the callback stopped, so the
// caller must record what it received.
bool Escanear(const TDiferencia& F, Extended T0, Extended Paso, Integer N, Extended Tope,
              const std::function<bool(Extended Raiz)>& Raiz, const TProgresoRetorno& Progreso) {
    Extended tPrev = T0;
    auto fPrev = F(T0);
    if (!fPrev) return false;
    if (Progreso) Progreso(0, *fPrev);
    bool previaAceptada = false;
    for (Integer i = 1; i <= N; ++i) {
        // Multiplying from T0 avoids accumulated rounding and reproduces the moments that
        // ConMuestrasParalelas stores.
        Extended t = T0 + i * Paso;
        if (t > Tope) t = Tope;
        const auto f = F(t);
        if (!f) return false;
        if (Progreso && i % 20 == 0) Progreso(i, *f);
        // A jump of the difference between +180 and -180 is the opposite
        // place, not a crossing. A zero on the left sample closed the bracket
        // before.
        const bool cambio = *fPrev * *f <= 0 && std::fabs(*fPrev - *f) < 180;
        // For samples -0.1, 0 and 0.1 the first bracket reports the middle one; the second also
        // has a product of 0 and would report it again.
        const bool repetida = *fPrev == 0 && previaAceptada;
        previaAceptada = false;
        if (cambio && !repetida) {
            std::optional<Extended> r;
            // A sample that is exactly zero is already the root, so no halving is needed.
            if (*fPrev == 0)
                r = tPrev;
            else if (*f == 0)
                r = t;
            else
                r = RefinarRaiz(F, tPrev, t);
            if (!r) return false;
            previaAceptada = true;
            if (!Raiz(*r)) return true;
        }
        tPrev = t;
        fPrev = f;
    }
    return true;
}

Extended BuscarPrimera(const TDiferencia& F, Extended Inicio, Extended Paso, Extended Ventana,
                       const TProgresoRetorno& Progreso) {
    // Rounds up without adding a step to an exact multiple: a ratio of 4200 stays 4200, and 10.3
    // becomes 11. The last sample may therefore pass the window by less than one step.
    const auto n = static_cast<Integer>(std::trunc(Ventana / Paso + 0.999999L));
    // Roots come in time order, so the first is the earliest of the window.
    Extended hallado = 0;
    const bool completo = Escanear(
        F, Inicio, Paso, n, Inicio + n * Paso,
        [&](Extended r) {
            hallado = r;
            return false;
        },
        Progreso);
    if (!completo) return 0;
    // Closes the progress at step n even when the scan stopped early, with the difference
    // recomputed at the root, or 0 if there is none.
    if (Progreso) {
        const auto d = hallado != 0 ? F(hallado) : std::nullopt;
        Progreso(n, d.value_or(0));
    }
    return hallado;
}

// Counts the roots in the interval but keeps only the first two, so the result can exceed 2. A
// failed scan discards partial finds and leaves both outputs and the count at 0.
Integer BuscarEnIntervalo(const TDiferencia& F, Extended Desde, Extended Hasta, Extended Paso,
                          const TProgresoRetorno& Progreso, Extended& Primero, Extended& Segundo) {
    Primero = Segundo = 0;
    const auto n = static_cast<Integer>(std::trunc((Hasta - Desde) / Paso + 0.999999L));
    Extended p = 0, s = 0;
    Integer c = 0;
    const bool completo = Escanear(
        F, Desde, Paso, n, Hasta,
        [&](Extended r) {
            // The end is excluded, so a return at the first instant of the next month belongs to
            // that month alone.
            if (r >= Desde && r < Hasta) {
                if (c == 0) p = r;
                if (c == 1) s = r;
                ++c;
            }
            return true;
        },
        Progreso);
    if (!completo) return 0;
    Primero = p;
    Segundo = s;
    return c;
}

Extended BuscarRetorno(const TMiembro& M, Extended Natal, Extended Inicio,
                       const TProgresoRetorno& Progreso) {
    return BuscarPrimera([&](Extended t) { return DiferenciaConNatal(M, t, Natal); }, Inicio,
                         M.Paso, M.Ventana, Progreso);
}

// Wraps F so that the scan's samples are computed beforehand in parallel, while other moments,
// such as those of the halving, still go to F. F must tolerate simultaneous calls. The returned
// function shares ownership of the samples, so it can be copied and can outlive this call.
TDiferencia ConMuestrasParalelas(const TDiferencia& F, Extended Desde, Extended Hasta,
                                 Extended Paso) {
    struct TMuestra {
        Extended t = 0;
        std::optional<Extended> Valor;
        std::exception_ptr Error;
    };
    // The moments exactly as the scan forms them.
    const auto n = static_cast<Integer>(std::trunc((Hasta - Desde) / Paso + 0.999999L));
    // Even an empty or reversed interval gets one sample, because the scan evaluates its starting
    // moment before any step.
    auto muestras = std::make_shared<std::vector<TMuestra>>(static_cast<size_t>(std::max(n, 0) + 1));
    for (Integer i = 0; i <= n; ++i) {
        Extended t = Desde + i * Paso;
        // The first sample is not clamped, since Escanear uses T0 as given.
        if (i > 0 && t > Hasta) t = Hasta;
        (*muestras)[i].t = t;
    }
    Paralelo::ParaCada(muestras->size(), Paralelo::HilosDisponibles(), [&](std::size_t i) {
        TMuestra& m = (*muestras)[i];
        try {
            m.Valor = F(m.t);
        } catch (...) {
            // The exception is kept with its sample and thrown again when that moment is
            // requested, so a scan that ends earlier does not meet it.
            m.Error = std::current_exception();
        }
    });
    return [F, muestras, Desde, Paso](Extended t) -> std::optional<Extended> {
        const Extended k = std::nearbyint((t - Desde) / Paso);
        if (k >= 0 && k < static_cast<Extended>(muestras->size())) {
            const TMuestra& m = (*muestras)[static_cast<size_t>(k)];
            // Rounding only proposes a slot; the times must be equal. A moment 4.3 steps in
            // proposes slot 4, does not match and is computed by F, so a miss costs time but does
            // not change the value.
            if (m.t == t) {
                if (m.Error) std::rethrow_exception(m.Error);
                return m.Valor;
            }
        }
        return F(t);
    };
}

void BuscarRetornosDelMes(Extended Natal, Extended Desde, Extended Hasta,
                          const TProgresoRetorno& Progreso, Extended& Primero, Extended& Segundo,
                          Integer& Cuenta) {
    // Every sample of the month is needed: they are computed on all cores.
    const TDiferencia f =
        ConMuestrasParalelas([Natal](Extended t) { return DiferenciaConNatal(Luna, t, Natal); },
                             Desde, Hasta, Luna.Paso);
    Cuenta = BuscarEnIntervalo(f, Desde, Hasta, Luna.Paso, Progreso, Primero, Segundo);
}

Extended LongitudNatal(const TMiembro& M, const TPersona& Persona,
                       const TDatosNatalesRetorno& Datos, Boolean& Ok) {
    // Zero is a valid longitude, so failure is told through Ok and not through the returned value.
    Ok = false;
    if (!AgeFile::PersonaTieneFechaHora(Persona)) return 0;
    const double b = RevSolarGeo::MomentoNacimiento(Persona, Datos);
    // Written as a negation so that a NaN moment is refused too.
    if (!(b > Limite(1800))) return 0;
    const auto l = LongitudEnMomento(M, b);
    if (!l) return 0;
    Ok = true;
    return *l;
}

void CalcularCartaEnLugar(double Momento, double Latitud, double Longitud, TCartaData& Carta,
                          InfoCasas& Cuspides, InfoCasas& CirculoAR) {
    // Momento arrives as a calendar value and is converted here, so callers must not pass the
    // continuous count.
    TCartaData e = Entrada(RevSolarGeo::AContinuo(Momento));
    e.Latitud = Latitud;
    // The chart entry takes the opposite longitude sign from this function's parameter.
    e.Longitud = -Longitud;
    Carta = TCartaData{};
    CalcAstrol::CalcularCarta(e, Carta);
    Cuspides = Carta.Casas;
    CirculoAR = Carta.CasasAR;
}

Boolean Aceptado(const TMiembro& M, double Momento) {
    if (!HistoricoTime::FechaValida(Momento)) return false;
    return !M.Posterior1900 || Momento > Limite(1900);
}

// Limits the cycle to 1..KMax: for Jupiter, 0 becomes 1 and 12 becomes 8.
Integer AjustarCiclo(const TMiembro& M, Integer K) {
    if (K < 1) return 1;
    return K > M.KMax ? M.KMax : K;
}

// The outputs are emptied first and Momento is set last, so an early return leaves 0 with an empty
// chart, and a nonzero Momento comes with its chart already cast.
void CalcularRetorno(const TMiembro& M, const TPersona& Persona, const TParametro& Parametro,
                     double& Momento, InfoCasas& Cuspides, InfoCasas& CirculoAR,
                     const TDatosNatalesRetorno& Datos, double Latitud, double Longitud,
                     double /*Zona: the chart is cast in UT*/, const TProgresoRetorno& Progreso,
                     TCartaData& Carta) {
    Carta = TCartaData{};
    Momento = 0;
    Cuspides.clear();
    CirculoAR.clear();
    if (M.Fuente == TFuente::JPL && !JPLEngine::Activo()) return;
    if (!AgeFile::PersonaTieneFechaHora(Persona)) return;
    // A coordinate of exactly -999 is replaced by 0. The place affects only the chart, not the
    // moment of the return.
    if (Latitud == -999) Latitud = 0;
    if (Longitud == -999) Longitud = 0;
    Boolean ok = false;
    const Extended natal = LongitudNatal(M, Persona, Datos, ok);
    if (!ok) return;

    Extended r = 0;
    switch (M.Inicio) {
        case TInicio::Anio:
            r = BuscarRetorno(M, natal, RevSolarGeo::AContinuo(Parametro.Momento), Progreso);
            break;
        case TInicio::Ciclo: {
            const double b = RevSolarGeo::MomentoNacimiento(Persona, Datos);
            const Integer k = AjustarCiclo(M, Parametro.K);
            // For Nodo with k = 2 the search starts 13536.767 days after birth, 60 days before two
            // full periods.
            r = BuscarRetorno(M, natal, b + k * M.Periodo - M.Adelanto, Progreso);
            break;
        }
        case TInicio::Mes: {
            if (Parametro.Mes < 1 || Parametro.Mes > 12) return;
            double desde = 0;
            if (!DateTimeRtl::TryEncodeDate(Parametro.Anio, Parametro.Mes, 1, desde)) return;
            // The first day of the next month serves as the excluded end, and December runs on
            // into January.
            const double hasta = DateTimeRtl::IncMonth(desde, 1);
            Extended primero = 0, segundo = 0;
            Integer cuenta = 0;
            BuscarRetornosDelMes(natal, RevSolarGeo::AContinuo(desde),
                                 RevSolarGeo::AContinuo(hasta), Progreso, primero, segundo,
                                 cuenta);
            // Asking for the second return in a month with only one leaves r at 0; the first is
            // not offered in its place.
            if (Parametro.Cual == 2 && cuenta >= 2)
                r = segundo;
            else if (Parametro.Cual == 1 && cuenta >= 1)
                r = primero;
            break;
        }
    }
    if (r == 0) return;
    // The date limits in Aceptado are calendar values, so the conversion must come before that
    // check.
    const double m = RevSolarGeo::ACalendario(static_cast<double>(r));
    if (!Aceptado(M, m)) return;
    CalcularCartaEnLugar(m, Latitud, Longitud, Carta, Cuspides, CirculoAR);
    Momento = m;
}

void ArmarAnillo(TCartaData& Anillo, const TCartaData& Carta, const InfoCasas& Cuspides,
                 const InfoCasas& CirculoAR, double Zona) {
    CalcAstrol::ArmarCartaRetorno(Anillo, Carta, Cuspides, CirculoAR, CalcAstrol::TZona(Zona));
}

}  // namespace RetornosGeo
