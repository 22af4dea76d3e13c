// The agenda's sweep as it was before the sweep engine was made faster: one
// thread, a four-slot cache of whole moving charts, every body of a transit
// chart at every moment. Kept on purpose, as the reference the faster sweep
// is compared with; nothing but the tests uses it.
#include "BarridoPlano.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "AgendaFiltro.h"
#include "AgendaOrbes.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"

namespace BarridoPlano {

using namespace AgendaBarrido;

namespace {


// Finds the stretches of time in which a moving body or house cusp stays within orb of an aspect
// to a target, and reports them as events with entry, exit and closest moment. Barrer fills the
// parameters and runs TBarrido, which gets its charts from TFuentePlena through a small cache
// keyed by time. Preparar must succeed first, since it sets up movers, targets and vectors. The
// main loop then samples step by step; a change between two samples is refined by bisection, and a
// closed interval goes to Emitir. Open flags and entry times carry the state between steps.
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr double UnaHora = 1.0 / 24.0;
constexpr double UnMinuto = 0.000694444;
// Turns a daily rate into that of a day-for-a-year progression: 1.1 degrees a day becomes about
// 0.0030 degrees per day of life.
constexpr double DiaDeAnio = 0.00273790927831923;  // 1/365.2422
// The 0.05 degree daily fallback of Velocidad, scaled by DiaDeAnio: 0.05 * 0.0027379 =
// 0.000136895.
constexpr double SinIndice = 0.000136895;

// Degrees a day by body number; slot 0 is not used. Velocidad falls back on it at a standstill,
// and PasoLejano derives its steps from it.
constexpr std::array<double, 13> MaxDiario = {0,   1.1, 15.4, 2.3,  1.3,  0.9, 0.3,
                                              0.14, 0.07, 0.05, 0.05, 0.2, 15.4};

// NaN marks a position that could not be had; infinities and absurdly large values are refused
// too.
bool Usable(Extended x) { return !std::isnan(x) && std::fabs(x) < 1e9L; }

Extended Norm(Extended x) { return CalcAstron::Normalizar360(x); }

// Separation folded to 0..180.
Extended Separacion(Extended a, Extended b) {
    // Positions 350 and 10 differ by 340, which folds to 20, so crossing 0 degrees makes no jump.
    Extended d = std::fabs(Norm(a) - Norm(b));
    if (d > 180) d = 360 - d;
    return d;
}

// Solar arc counts as a progression here, so it takes planet-governed orbs and the long steps of
// PasoLejano.
bool EsProgresion(Int32 tipo) { return tipo == tbSecundaria || tipo == tbArcoSolar; }
bool EsDireccion(Int32 tipo) { return tipo == tbDPDirecta || tipo == tbDPConversa; }


// Angulo is what separations are compared with; Indice is the aspect number that the event
// reports.
struct TVectorLista {
    Extended Angulo;
    Int32 Indice;
};


// The whole moving chart at a moment, as the chart calculator casts it.
class TFuentePlena {
public:
    TFuentePlena(const TCartaData& Carta, const TTablasOrbes& Orbes, Int32 Tipo, bool MovilEsCasa,
                 bool Ascensional, double Latitud, double Longitud, double NacimientoLocal,
                 double ZonaHoras)
        : Natal(Carta),
          Orbes(Orbes),
          Tipo(Tipo),
          MovilEsCasa(MovilEsCasa),
          Ascensional(Ascensional),
          Latitud(Latitud),
          Longitud(Longitud),
          NacimientoLocal(NacimientoLocal),
          ZonaHoras(ZonaHoras) {}
    std::uint16_t Calcular(double t, std::uint16_t Pedidos, TCartaMovil& Carta);
    Extended PosicionEnFecha(double t, Integer Movil);
    bool SoloIndirecta(Integer Cuerpo, Integer Casa) {
        return AgendaFiltro::IsRelatedIndirectOnly(Natal, Cuerpo, Casa, Orbes);
    }

private:
    // Held by reference, so the natal chart must outlive the source; the orb tables are copied.
    const TCartaData& Natal;
    TTablasOrbes Orbes;
    Int32 Tipo;
    bool MovilEsCasa, Ascensional;
    double Latitud, Longitud, NacimientoLocal, ZonaHoras;
};

// One object serves one sweep: Preparar appends to Moviles and Vectores without clearing them. The
// parameters and the natal chart are held by reference and must outlive it.
class TBarrido {
public:
    TBarrido(TFuentePlena& f, const TCartaData& natal, const TParametros& p)
        : F(&f), Natal(natal), P(p) {}
    TResultadoBarrido Ejecutar(TArrEventos& eventos);

private:
    TFuentePlena* F;
    const TCartaData& Natal;
    const TParametros& P;
    std::vector<Integer> Moviles;
    TArrBlancos Blancos;
    std::vector<TVectorLista> Vectores;
    // Target position per mover and target, [m][j]. It depends on the mover because a cusp may be
    // compared in longitude with one target and in right ascension with another.
    std::array<std::array<Extended, 12>, 13> PosBlanco{};
    // Indexed by natal planet, then moving cusp. True means the pair is compared in longitude;
    // Posicion and PosBlanco must both follow it or they would mix two coordinates.
    std::array<std::array<bool, 13>, 13> Indirecta{};
    // Indexed by mover, target and vector. Preparar keeps movers within 1 to 12, targets to 12 and
    // vectors to 13, which is what these bounds rely on.
    bool Abierto[13][12][13] = {};
    // Has a meaning only while the matching Abierto flag is true.
    double Entrada[13][12][13] = {};
    TArrEventos* Salida = nullptr;

    // Cuerpos holds the bodies already computed for moment t. Resto says the chart has been filled
    // at least once, which is the only test left for moving cusps, whose request mask is zero.
    struct TEntradaCache {
        bool Valida = false;
        double t = 0;
        std::uint16_t Cuerpos = 0;
        bool Resto = false;
        TCartaMovil Carta;
    };
    // Filled in a ring: the slot taken first is reused first, however recently it was read.
    std::array<TEntradaCache, 4> Cache;
    std::size_t Proxima = 0;
    std::uint16_t CuerposUsados = 0;

    const TCartaMovil& CartaEn(double t, std::uint16_t pedidos);
    const TCartaMovil& CartaEn(double t, Integer m) {
        return CartaEn(t, static_cast<std::uint16_t>(1u << m));
    }
    Extended Posicion(Integer m, Integer j, double t);
    Extended OrbeEn(Integer m, double t);
    bool EnOrbe(Integer m, Integer j, std::size_t v, double t);
    Extended Velocidad(Integer m, double t);
    double PasoPrincipal(Integer m, double t);
    double PasoMinimo(double t);
    double PasoLejano(Integer m, double t);
    double PasoFijo(Integer m, double t);
    double Biseccion(Integer m, Integer j, std::size_t v, double dentro, double fuera);
    bool Acotar(Integer m, Integer j, std::size_t v, double interior, double& exterior,
                double paso);
    double BordeMasAlla(Integer m, Integer j, std::size_t v, double extremo, int sentido);
    void Emitir(Integer m, Integer j, std::size_t v, double entrada, double salida);
    double RefinarEntrada(Integer m, Integer j, std::size_t v, double t0, double t1);
    double RefinarSalida(Integer m, Integer j, std::size_t v, double t0, double t1);
    bool Preparar();
};

// The reference points into a cache slot, so it holds only until that slot is reused. Copy the
// values out before asking for other moments.
const TCartaMovil& TBarrido::CartaEn(double t, std::uint16_t pedidos) {
    if (P.MovilEsCasa) pedidos = 0;
    TEntradaCache* hit = nullptr;
    // Moments within 1e-6 day, about 0.09 seconds, share one chart. This also limits how finely
    // the bisection can tell two moments apart.
    for (TEntradaCache& e : Cache)
        if (e.Valida && std::fabs(e.t - t) <= 1e-6) {
            hit = &e;
            break;
        }
    if (hit && (hit->Cuerpos & pedidos) == pedidos && hit->Resto) return hit->Carta;
    if (!hit) {
        hit = &Cache[Proxima];
        Proxima = (Proxima + 1) % Cache.size();
        hit->Valida = true;
        hit->t = t;
        hit->Cuerpos = 0;
    }
    // Computes at the slot's own time, not at t, so that a chart is never a blend of two nearby
    // moments.
    hit->Cuerpos |= F->Calcular(hit->t, static_cast<std::uint16_t>(pedidos & ~hit->Cuerpos),
                               hit->Carta);
    hit->Resto = true;
    return hit->Carta;
}

// Chooses the coordinate in which mover m is compared with target j, matching what Preparar stored
// in PosBlanco. A chart with too few entries gives NaN, which EnOrbe takes as out of orb.
Extended TBarrido::Posicion(Integer m, Integer j, double t) {
    const TCartaMovil& c = CartaEn(t, m);
    const TBlancoAgenda& b = Blancos[j];
    if (!P.MovilEsCasa) {
        if (static_cast<int>(c.Planetas.size()) <= m) return NaN;
        const RecPlaneta& pl = c.Planetas[m];
        if (!P.Ascensional) return pl.Longitud;
        if (b.EsCasa) return b.Ecliptico ? pl.Longitud : pl.AscensionRecta;
        return pl.PosicionAscensional;
    }
    // Outside ascensional mode cusps are read in longitude; within it they are read in right
    // ascension unless the target planet is flagged in Indirecta for this cusp.
    const bool ecl = !P.Ascensional || (!b.EsCasa && b.Indice >= 1 && b.Indice <= 12 &&
                                        Indirecta[b.Indice][m]);
    const InfoCasas& casas = ecl ? c.Casas : c.CasasAR;
    if (static_cast<int>(casas.size()) <= m) return NaN;
    return casas[m].Longitud;
}

// Only progressions vary the orb: it follows the moving planet, or for a cusp the ruler of the
// sign the cusp is in at that moment. An unusable cusp position falls back to Jupiter's orb.
Extended TBarrido::OrbeEn(Integer m, double t) {
    if (!EsProgresion(P.Tipo)) return P.Orbe;
    Integer gobierna = m;
    if (P.MovilEsCasa) {
        const Extended pos = Posicion(m, 0, t);
        gobierna = Usable(pos) ? AgendaOrbes::RegenteDeSigno(
                                     ComunData::SignoDeLongitud(static_cast<double>(pos)))
                               : ComunData::cJupiter;
    }
    return AgendaOrbes::OrbePorPlaneta(gobierna, P.OrbesEstrechos);
}

bool TBarrido::EnOrbe(Integer m, Integer j, std::size_t v, double t) {
    const Extended pos = Posicion(m, j, t);
    if (!Usable(pos)) return false;
    // The separation is folded, so one test covers both sides of the target: at 268 degrees apart
    // it is 92, which is 2 from a square. The 1e-6 slack keeps a position lying exactly on the
    // edge inside despite rounding.
    return std::fabs(Separacion(pos, PosBlanco[m][j]) - Vectores[v].Angulo) <=
           OrbeEn(m, t) + 1e-6L;
}

// Measures degrees per day from the motion over one hour, without its sign. Near a station or on a
// failed position the result would be close to zero and the step huge, so a fixed rate replaces
// it.
Extended TBarrido::Velocidad(Integer m, double t) {
    const Extended a = Posicion(m, 0, t);
    const Extended b = Posicion(m, 0, t + UnaHora);
    Extended vel = (Usable(a) && Usable(b)) ? Separacion(b, a) * 24 : 0;
    if (vel < 1e-9L) {
        if (EsDireccion(P.Tipo))
            vel = 0.0026986129978703497L;
        else if (EsProgresion(P.Tipo))
            vel = (m >= 1 && m <= 12) ? MaxDiario[m] * DiaDeAnio : SinIndice;
        else
            vel = (m >= 1 && m <= 12) ? MaxDiario[m] : 0.05;
    }
    return vel;
}

// The step is about a third of the time the mover needs to cross its orb. With orb 1 and 1 degree
// a day that is 0.35 days, so the 2 degree window gets five or six samples.
double TBarrido::PasoPrincipal(Integer m, double t) {
    if (P.Ascensional && !P.MovilEsCasa && Blancos.size() == 1 && !Blancos[0].EsCasa)
        return 0.003472222;
    const bool cuspideTransito = P.MovilEsCasa && P.Tipo == tbTransito;
    Extended vel;
    // A cusp in transit gets a fixed rate and a smaller share of the orb: orb 1 gives 0.14 / 800 =
    // 0.000175 days, which the clamp raises to one minute.
    if (cuspideTransito)
        vel = 800;
    else if (P.MovilEsCasa && EsProgresion(P.Tipo))
        vel = 2.190327422655384L;
    else
        vel = Velocidad(m, t);
    Extended parte = OrbeEn(m, t) * 0.35L;
    if (cuspideTransito) parte *= 0.4L;
    // Written as a negation so that a NaN orb is caught along with a zero one.
    if (!(parte > 0)) parte = 0.01L;
    const double maximo = EsDireccion(P.Tipo) ? 3.0 : 7.0;
    return std::clamp(static_cast<double>(parte / vel), UnMinuto, maximo);
}
double TBarrido::PasoMinimo(double t) {
    double paso = std::numeric_limits<double>::infinity();
    if (!(P.Ascensional && Blancos.size() == 1 && !Blancos[0].EsCasa) && !P.MovilEsCasa) {
        // Loads the two charts Velocidad reads, for the whole set of movers, before the loop asks
        // body by body.
        CartaEn(t, CuerposUsados);
        CartaEn(t + UnaHora, CuerposUsados);
    }
    // The fastest mover sets the pace for the whole sweep, since one sample time serves them all.
    for (Integer m : Moviles) paso = std::min(paso, PasoPrincipal(m, t));
    return paso;
}


double TBarrido::PasoLejano(Integer m, double t) {
    double vel = (m >= 1 && m <= 12) ? MaxDiario[m] * DiaDeAnio : SinIndice;
    vel = std::max(vel, 1e-9);
    return std::clamp(static_cast<double>(OrbeEn(m, t) / vel * 0.45L), 1.0, 120.0);
}

double TBarrido::PasoFijo(Integer m, double t) {
    if (EsDireccion(P.Tipo)) return 3.0;
    if (EsProgresion(P.Tipo)) return PasoLejano(m, t);
    return 7.0;
}

// Keeps dentro in orb and fuera out of it while halving the gap; either may be the later moment.
// It returns the inner side, so the reported edge is one that tested within orb.
double TBarrido::Biseccion(Integer m, Integer j, std::size_t v, double dentro, double fuera) {
    const int n = EsDireccion(P.Tipo) ? 55 : 45;
    for (int i = 0; i < n; ++i) {
        const double medio = (dentro + fuera) / 2;
        if (EnOrbe(m, j, v, medio))
            dentro = medio;
        else
            fuera = medio;
    }
    return dentro;
}

// Makes sure the bracket is valid before bisecting. The sign of paso sets the direction in which
// exterior is pushed, at most 80 steps; false means no moment out of orb was found, or interior
// was not within orb.
bool TBarrido::Acotar(Integer m, Integer j, std::size_t v, double interior, double& exterior,
                      double paso) {
    if (!EnOrbe(m, j, v, interior)) return false;
    for (int i = 0; i < 80 && EnOrbe(m, j, v, exterior); ++i) exterior += paso;
    return !EnOrbe(m, j, v, exterior);
}

// The far edge of an interval open at a range end: stepping away from it
// (sentido -1 back, +1 forth) while within orb, then bisecting.
double TBarrido::BordeMasAlla(Integer m, Integer j, std::size_t v, double extremo, int sentido) {
    if (!EnOrbe(m, j, v, extremo)) return extremo;
    // A 400-day step would jump over whole intervals of a fast body and bisect
    // into the wrong one: no step here exceeds the body's own main step.
    const double paso = EsProgresion(P.Tipo) ? PasoLejano(m, extremo)
                                             : std::min(400.0, PasoPrincipal(m, extremo));
    double dentro = extremo, t = extremo;
    for (int i = 0; i < 100; ++i) {
        t += sentido * paso;
        if (!EnOrbe(m, j, v, t)) return Biseccion(m, j, v, dentro, t);
        dentro = t;
    }
    // Still within orb after 100 steps: the range end itself stands as the edge.
    return extremo;
}

void TBarrido::Emitir(Integer m, Integer j, std::size_t v, double entrada, double salida) {
    // Drops empty intervals, and NaN edges too, since a comparison with NaN is false.
    if (!(salida > entrada)) return;
    const Extended angulo = Vectores[v].Angulo;
    auto desvio = [&](double t) {
        const Extended pos = Posicion(m, j, t);
        return Usable(pos) ? std::fabs(Separacion(pos, PosBlanco[m][j]) - angulo)
                           : std::numeric_limits<Extended>::infinity();
    };
    // Ternary search for the closest approach. Each round keeps two thirds, so 24 rounds leave
    // about 0.00006 of the length: under a minute for a ten-day interval. If a body passes
    // exactness more than once in an interval, the search settles on one passage.
    double lo = entrada, hi = salida;
    for (int i = 0; i < 24; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (desvio(m1) < desvio(m2))
            hi = m2;
        else
            lo = m1;
    }
    const TBlancoAgenda& b = Blancos[j];
    TEventoAgenda e;
    e.Partil = (lo + hi) / 2;
    e.PosPartil = Posicion(m, j, e.Partil);
    e.Movil = m;
    e.MovilEsCasa = P.MovilEsCasa;
    e.Blanco = b.Indice;
    e.BlancoEsCasa = b.EsCasa;
    e.PosBlanco = PosBlanco[m][j];
    e.Vector = Vectores[v].Indice;
    e.Inicio = entrada;
    e.Fin = salida;
    e.Ascensional = P.Ascensional;
    if (!P.Ascensional) {
        e.PosInicio = Norm(F->PosicionEnFecha(entrada, m));
        e.PosFin = Norm(F->PosicionEnFecha(salida, m));
        // Direction is read from the motion around the exact moment. From 359.9 to 0.1 the raw
        // difference is -359.8, which becomes 0.2, so crossing 0 degrees is not taken for
        // retrograde motion.
        Extended d = Posicion(m, j, e.Partil + 0.02) - Posicion(m, j, e.Partil - 0.02);
        while (d > 180) d -= 360;
        while (d <= -180) d += 360;
        e.Retrogrado = d < 0;
    } else {
        const Extended o = P.Orbe;
        if (!P.MovilEsCasa && b.EsCasa) {
            if (b.Ecliptico) {
                e.PosInicio = PosBlanco[m][j] - o;
                e.PosFin = PosBlanco[m][j] + o;
            } else if (e.Vector == 12) {
                // For the opposition the two ends are swapped: the position starts above the exact
                // one and finishes below it.
                e.PosInicio = e.PosPartil + o;
                e.PosFin = e.PosPartil - o;
            } else {
                e.PosInicio = e.PosPartil - o;
                e.PosFin = e.PosPartil + o;
            }
        } else if (!P.MovilEsCasa) {
            e.PosInicio = Posicion(m, j, entrada);
            // For a conjunction the end mirrors the start around the target: start 99 and target
            // 100 give 101. The opposition reads the real position at the exit.
            e.PosFin = e.Vector == 0 ? 2 * b.Longitud - e.PosInicio : Posicion(m, j, salida);
        } else if (!b.EsCasa) {
            e.PosInicio = PosBlanco[m][j] - o;
            e.PosFin = PosBlanco[m][j] + o;
        } else {
            e.PosInicio = Posicion(m, j, entrada);
            e.PosFin = Posicion(m, j, salida);
        }
        // Adding or taking away the orb can leave the circle, as 359.5 + 1 does, so both ends are
        // folded back.
        e.PosInicio = Norm(e.PosInicio);
        e.PosFin = Norm(e.PosFin);
        if (!P.MovilEsCasa) {
            const TCartaMovil& c = CartaEn(e.Partil, m);
            if (static_cast<int>(c.Planetas.size()) > m) {
                e.NombreMovil = c.Planetas[m].ModoAscension;
                e.Retrogrado = b.EsCasa && c.Planetas[m].Retrogrado != 0;
            }
        }
        e.NombreBlanco = b.Nombre;
    }
    Salida->push_back(std::move(e));
}
// t1 is the first sample within orb and t0 the one before it. If no bracket is found, t1 stands as
// the entry.
double TBarrido::RefinarEntrada(Integer m, Integer j, std::size_t v, double t0, double t1) {
    double fuera = t0;
    return Acotar(m, j, v, t1, fuera, -PasoFijo(m, t1)) ? Biseccion(m, j, v, t1, fuera) : t1;
}

// The mirror of RefinarEntrada: t0 is the last sample within orb and also the fallback.
double TBarrido::RefinarSalida(Integer m, Integer j, std::size_t v, double t0, double t1) {
    double fuera = t1;
    return Acotar(m, j, v, t0, fuera, PasoFijo(m, t0)) ? Biseccion(m, j, v, t0, fuera) : t0;
}
// Refuses what the sweep cannot index or step through: a short natal chart, an empty or reversed
// range, ascensional mode outside transits, or no mover, target or vector left.
bool TBarrido::Preparar() {
    if (Natal.Planetas.size() < 13 || !(P.Hasta > P.Desde)) return false;
    if (P.Ascensional && P.Tipo != tbTransito) return false;
    for (Int32 m : P.Moviles)
        if (m >= 1 && m <= 12) Moviles.push_back(m);
    Blancos.assign(P.Blancos.begin(), P.Blancos.begin() + std::min<std::size_t>(12, P.Blancos.size()));
    if (Moviles.empty() || Blancos.empty()) return false;
    if (P.Ascensional) {
        // Ascensional mode knows only conjunction and opposition and ignores the filter. The
        // numbers 0 and 12 are the ones Emitir tests for.
        Vectores = {{0, 0}, {180, 12}};
    } else {
        for (Int32 k = 0; k < 13; ++k)
            if (P.Filtro.VectoresAngulo[k])
                Vectores.push_back({static_cast<Extended>(ComunData::AnguloAspecto(k)), k});
    }
    if (Vectores.empty()) return false;

    for (Integer m : Moviles) CuerposUsados |= static_cast<std::uint16_t>(1u << m);
    // Must come before the PosBlanco loop, which reads these flags.
    if (P.Ascensional && P.MovilEsCasa)
        for (const TBlancoAgenda& b : Blancos)
            if (!b.EsCasa && b.Indice >= 1 && b.Indice <= 12)
                for (Integer m : Moviles) Indirecta[b.Indice][m] = F->SoloIndirecta(b.Indice, m);
    for (Integer m : Moviles)
        for (std::size_t j = 0; j < Blancos.size(); ++j) {
            const TBlancoAgenda& b = Blancos[j];
            Extended pos = b.Longitud;
            if (P.Ascensional && P.MovilEsCasa && !b.EsCasa && b.Indice >= 1 && b.Indice <= 12) {
                const RecPlaneta& n = Natal.Planetas[b.Indice];
                pos = Indirecta[b.Indice][m] ? n.Longitud : n.AscensionRecta;
            }
            PosBlanco[m][j] = pos;
        }
    return true;
}

// Samples the range, compares each sample with the open flags and emits an event when an interval
// closes. Refused input returns with Alcanzado still at Desde.
TResultadoBarrido TBarrido::Ejecutar(TArrEventos& eventos) {
    TResultadoBarrido r;
    r.Alcanzado = P.Desde;
    Salida = &eventos;
    if (!Preparar()) return r;

    const Integer nb = static_cast<Integer>(Blancos.size());
    const std::size_t nv = Vectores.size();
    const double desde = P.Desde, hasta = P.Hasta;

    const double primero = PasoMinimo(desde);
    // Spreads the progress calls to roughly 300 per sweep. A year at 0.35 days is 1043 steps, so
    // one call every 3.
    const Integer intervalo =
        std::max<Integer>(1, static_cast<Integer>(std::nearbyint((hasta - desde) / primero)) / 300);

    CartaEn(desde, CuerposUsados);
    for (Integer m : Moviles)
        for (Integer j = 0; j < nb; ++j)
            for (std::size_t v = 0; v < nv; ++v)
                if (EnOrbe(m, j, v, desde)) {
                    Abierto[m][j][v] = true;
                    // The interval began before the range, so its true entry is sought backwards;
                    // an event may therefore start before Desde.
                    Entrada[m][j][v] = BordeMasAlla(m, j, v, desde, -1);
                }

    double t0 = desde, t1 = desde + primero;
    Integer pasos = 0;
    const Integer limite = P.LimitePasos;
    while (t0 < hasta && pasos < limite) {
        ++pasos;
        if (pasos % intervalo == 0 && P.Progreso &&
            !P.Progreso((t0 - desde) / (hasta - desde), static_cast<Integer>(eventos.size()))) {
            r.Fin = TFinBarrido::Detenido;
            break;
        }
        // Shortens the last step so that the end of the range is itself sampled.
        if (t1 > hasta) t1 = hasta;
        CartaEn(t1, CuerposUsados);
        for (Integer m : Moviles)
            for (Integer j = 0; j < nb; ++j)
                for (std::size_t v = 0; v < nv; ++v) {
                    // Only samples are seen: an interval lying wholly between t0 and t1 leaves no
                    // trace, which is why steps stay a fraction of the orb.
                    const bool dentro = EnOrbe(m, j, v, t1);
                    if (dentro == Abierto[m][j][v]) continue;
                    if (dentro) {
                        Abierto[m][j][v] = true;
                        Entrada[m][j][v] = RefinarEntrada(m, j, v, t0, t1);
                    } else {
                        const double salida = RefinarSalida(m, j, v, t0, t1);
                        Emitir(m, j, v, Entrada[m][j][v], salida);
                        Abierto[m][j][v] = false;
                    }
                }
        t0 = t1;
        if (t1 >= hasta) break;
        t1 = t1 + PasoMinimo(t1);
    }
    r.Alcanzado = t0;
    // A stop asked for by the progress call keeps its own code; this covers a loop that ran out of
    // steps.
    if (r.Fin == TFinBarrido::Completo && t0 < hasta) r.Fin = TFinBarrido::Limite;

    for (Integer m : Moviles)
        for (Integer j = 0; j < nb; ++j)
            for (std::size_t v = 0; v < nv; ++v)
                if (Abierto[m][j][v]) {
                    Emitir(m, j, v, Entrada[m][j][v], BordeMasAlla(m, j, v, hasta, +1));
                    Abierto[m][j][v] = false;
                }
    // Events were added in the order their intervals closed, not in that of their exact moments.
    OrdenarPorPartil(eventos);
    return r;
}

// The mask is ignored: the whole chart is cast and bits 1 to 12 are returned, so CartaEn finds any
// later body of that moment already there.
std::uint16_t TFuentePlena::Calcular(double t, std::uint16_t, TCartaMovil& c) {
    using namespace CalcAstrol;
    constexpr std::uint16_t Todos = 0x1FFE;
    const TZona zona(ZonaHoras);
    const TFechaLocal local(NacimientoLocal);
    const TFechaObjetivo objetivo(t);
    switch (Tipo) {
        case tbArcoSolar:
            if (MovilEsCasa)
                ArcoSolarSimpleB(Natal, c.Casas, zona, local, objetivo);
            else
                ArcoSolarSimple(Natal, c.Planetas, zona, local, objetivo);
            return Todos;
        case tbSecundaria:
            if (MovilEsCasa)
                ProgresionSimpleB(Natal, c.Casas, zona, local, objetivo);
            else
                ProgresionSimple(Natal, c.Planetas, zona, local, objetivo);
            return Todos;
        case tbDPDirecta:
        case tbDPConversa:
            if (MovilEsCasa)
                CalcularDireccionRectifConversa(Natal, Tipo == tbDPConversa, c.Casas, objetivo);
            else
                CalcularDireccionRectif(Natal, Tipo == tbDPConversa, c.Planetas, objetivo);
            return Todos;
        default:
            break;
    }
    const TFechaUT ut(t);
    if (Ascensional) {
        PlanetasYCircloRA(Natal, c.Planetas, c.CasasAR, ut, TLatitud(Latitud),
                          TLongitudEste(Longitud));
        // Both house lists are needed, as Posicion picks longitude or right ascension according to
        // the target.
        if (MovilEsCasa)
            CasasEnFecha(c.Casas, TModoDeltaT(Natal.ModoDeltaT), TLatitud(Latitud),
                         TLongitudEste(Longitud), ut);
        return Todos;
    }
    if (MovilEsCasa) {
        CasasEnFecha(c.Casas, TModoDeltaT(Natal.ModoDeltaT), TLatitud(Latitud),
                     TLongitudEste(Longitud), ut);
        return Todos;
    }
    PlanetasEnFecha(Natal, c.Planetas, ut);
    return Todos;
}

// Gives the edge positions for Emitir without touching the cache. Transits are cast for the given
// place; the other techniques go through Calcular, as the sweep does.
Extended TFuentePlena::PosicionEnFecha(double t, Integer Movil) {
    if (Movil < 1 || Movil > 12) return NaN;
    if (Tipo == tbTransito && !MovilEsCasa && Movil <= ComunData::cNodoLunar) {
        // The outer-chart cast's longitude, computing only this body.
        std::array<Extended, 13> lon{};
        if (!CalcAstrol::LongitudesEnFecha(CalcAstrol::TFechaUT(t), CalcAstrol::TLatitud(Latitud),
                                           CalcAstrol::TLongitudEste(Longitud),
                                           CalcAstrol::TModoDeltaT(1.0),
                                           static_cast<std::uint16_t>(1u << Movil), lon))
            return NaN;
        return lon[Movil];
    }
    if (Tipo == tbTransito) {
        // The outer-chart cast, into a record of its own.
        TCartaData r;
        const double modo = MovilEsCasa ? Natal.ModoDeltaT : 1.0;
        if (!CalcAstrol::CalcularCartaEnRegistro(CalcAstrol::TFechaUT(t),
                                                 CalcAstrol::TLatitud(Latitud),
                                                 CalcAstrol::TLongitudEste(Longitud),
                                                 CalcAstrol::TModoDeltaT(modo), r))
            return NaN;
        if (MovilEsCasa) return r.Casas.size() > 12 ? Extended(r.Casas[Movil].Longitud) : NaN;
        return r.Planetas[Movil].Longitud;
    }
    // A local chart, so the cache slots the sweep is using stay as they are.
    TCartaMovil c;
    Calcular(t, static_cast<std::uint16_t>(1u << Movil), c);
    if (MovilEsCasa) return c.Casas.size() > 12 ? Extended(c.Casas[Movil].Longitud) : NaN;
    return c.Planetas.size() > 12 ? c.Planetas[Movil].Longitud : NaN;
}

}  // namespace

TResultadoBarrido Barrer(const TCartaData& Carta, const std::vector<Int32>& Moviles,
                         const TArrBlancos& Blancos, const TFiltroAgenda& Filtro,
                         const TTablasOrbes& Orbes, double Desde, double Hasta, Extended Orbe,
                         bool MovilEsCasa, double Latitud, double Longitud, bool Ascensional,
                         Int32 Tipo, double NacimientoLocal, double ZonaHoras,
                         bool OrbesEstrechos, TArrEventos& Eventos) {
    // Results replace whatever the caller's list held.
    Eventos.clear();
    TParametros p;
    p.Moviles = Moviles;
    p.Blancos = Blancos;
    p.Filtro = Filtro;
    p.Desde = Desde;
    p.Hasta = Hasta;
    p.Orbe = Orbe;
    p.MovilEsCasa = MovilEsCasa;
    p.Ascensional = Ascensional;
    p.Tipo = Tipo;
    p.OrbesEstrechos = OrbesEstrechos;
    // The sweep keeps a pointer to fuente and a reference to p, so both must live until Ejecutar
    // returns.
    TFuentePlena fuente(Carta, Orbes, Tipo, MovilEsCasa, Ascensional, Latitud, Longitud,
                        NacimientoLocal, ZonaHoras);
    TBarrido b(fuente, Carta, p);
    return b.Ejecutar(Eventos);
}

}  // namespace BarridoPlano
