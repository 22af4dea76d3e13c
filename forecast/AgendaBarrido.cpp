#include "AgendaBarrido.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "AgendaFiltro.h"
#include "AgendaOrbes.h"
#include "Biseccion.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "Paralelo.h"

namespace AgendaBarrido {

namespace {

constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr double UnaHora = 1.0 / 24.0;
constexpr double UnMinuto = 0.000694444;
constexpr double DiaDeAnio = 0.00273790927831923;  // 1/365.2422
constexpr double SinIndice = 0.000136895;

constexpr std::array<double, 13> MaxDiario = {0,   1.1, 15.4, 2.3,  1.3,  0.9, 0.3,
                                              0.14, 0.07, 0.05, 0.05, 0.2, 15.4};

bool Usable(Extended x) { return !std::isnan(x) && std::fabs(x) < 1e9L; }

Extended Norm(Extended x) { return CalcAstron::Normalizar360(x); }

// Separation folded to 0..180.
Extended Separacion(Extended a, Extended b) {
    Extended d = std::fabs(Norm(a) - Norm(b));
    if (d > 180) d = 360 - d;
    return d;
}

bool EsProgresion(Int32 tipo) { return tipo == tbSecundaria || tipo == tbArcoSolar; }
bool EsDireccion(Int32 tipo) { return tipo == tbDPDirecta || tipo == tbDPConversa; }

// Directional sweeps of bodies: every body sizes its steps by its own speed,
// whose steps never carry it across an orb, so each body is swept alone (on
// several cores where the source allows it) and finds what the sweep of all
// finds; a slow body need not be cast at the steps of the Part of Fortune,
// some 20 times shorter. Its speed is read from its own last two steps.
bool PorMoviles(const TParametros& p) {
    return !p.MovilEsCasa && !p.Ascensional && (EsProgresion(p.Tipo) || EsDireccion(p.Tipo));
}

struct TVectorLista {
    Extended Angulo;
    Int32 Indice;
};

// What a sweep settles before it starts; its refinements only read it.
struct TPreparado {
    std::vector<Integer> Moviles;
    TArrBlancos Blancos;
    std::vector<TVectorLista> Vectores;
    std::array<std::array<Extended, 12>, 13> PosBlanco{};
    std::array<std::array<bool, 13>, 13> Indirecta{};
    std::uint16_t CuerposUsados = 0;
};

// Positions, orbs, steps and refinements at any moment, with a cache of its
// own: the sweep's stepping has one, and every orb interval is refined by a
// fresh one, so a result depends only on its own moments, never on what was
// refined before it or on which thread.
class TEvaluador {
public:
    TEvaluador(TFuenteMovil& f, const TParametros& p, const TPreparado& s)
        : F(&f),
          P(p),
          Moviles(s.Moviles),
          Blancos(s.Blancos),
          Vectores(s.Vectores),
          PosBlanco(s.PosBlanco),
          Indirecta(s.Indirecta),
          CuerposUsados(s.CuerposUsados) {}

    // Moving bodies: at least those of pedidos (Entera: with every field).
    const TCartaMovil& CartaEn(double t, std::uint16_t pedidos);
    const TCartaMovil& CartaEn(double t, Integer m) {
        return CartaEn(t, static_cast<std::uint16_t>(1u << m));
    }
    Extended Posicion(Integer m, Integer j, double t);
    Extended OrbeEn(Integer m, double t);
    bool EnOrbe(Integer m, Integer j, std::size_t v, double t);
    // EnOrbe for every target and vector of body m at once: the position,
    // separation and orb computed once, not once per pair.
    void EnOrbeTodos(Integer m, double t, std::array<std::array<bool, 13>, 12>& dentro);
    Extended Velocidad(Integer m, double t);
    double PasoPrincipal(Integer m, double t);
    double PasoLejano(Integer m, double t);
    double PasoFijo(Integer m, double t);
    double Biseccion(Integer m, Integer j, std::size_t v, double dentro, double fuera);
    bool Acotar(Integer m, Integer j, std::size_t v, double interior, double& exterior,
                double paso);
    double BordeMasAlla(Integer m, Integer j, std::size_t v, double extremo, int sentido);
    // False when the interval is empty.
    bool Emitir(Integer m, Integer j, std::size_t v, double entrada, double salida,
                TEventoAgenda& e);
    // The exact entry and exit of an orb interval that changed between t0 and t1.
    double RefinarEntrada(Integer m, Integer j, std::size_t v, double t0, double t1);
    double RefinarSalida(Integer m, Integer j, std::size_t v, double t0, double t1);

    // The stepping's own: the step from t, and for bounded sources the
    // distance (degrees) of body m from its nearest orb boundary.
    double PasoMinimo(double t);
    Extended MargenEn(Integer m, double t);
    // The main step of a progressed or solar-arc cusp whose orb is orbe.
    static double PasoCuspideProgresada(Extended orbe);
    // Bounded progressed cusps: how far (degrees) the cusp may move before
    // an orb state or its sign (which sets its orb) can change.
    Extended MargenCuspideEn(Integer m, double t);
    bool Acotado = false;
    std::vector<Integer> PorVelocidad;
    // The stepping of a body swept alone: its speed from its position at the
    // step before instead of one more chart an hour on.
    bool Retrospectiva = false;
    void AnotarPaso(Integer m, double t) { Previo[m] = {t, Posicion(m, 0, t)}; }
    static double Cota(Integer m) { return m >= 1 && m <= 11 ? 2 * MaxDiario[m] : 0; }

private:
    TFuenteMovil* F;
    const TParametros& P;
    const std::vector<Integer>& Moviles;
    const TArrBlancos& Blancos;
    const std::vector<TVectorLista>& Vectores;
    const std::array<std::array<Extended, 12>, 13>& PosBlanco;
    const std::array<std::array<bool, 13>, 13>& Indirecta;
    std::uint16_t CuerposUsados;

    // A few recent moments: the speed probe and the bisections would evict a
    // single one that the next step reads again.
    struct TEntradaCache {
        bool Valida = false;
        double t = 0;
        std::uint16_t Cuerpos = 0;
        bool Resto = false;  // the source was asked once at this moment
        TCartaMovil Carta;
    };
    std::array<TEntradaCache, 4> Cache;
    std::size_t Proxima = 0;
    struct TPosicionPrevia {
        double t = std::numeric_limits<double>::quiet_NaN();
        Extended Pos = 0;
    };
    std::array<TPosicionPrevia, 13> Previo{};
    // The step's own position and the one before it, when both are usable.
    bool VelocidadRetrospectiva(Integer m, double t, Extended& vel);
};

bool TEvaluador::VelocidadRetrospectiva(Integer m, double t, Extended& vel) {
    if (!Retrospectiva) return false;
    const TPosicionPrevia& a = Previo[m];
    if (!(t > a.t) || !Usable(a.Pos)) return false;
    const Extended b = Posicion(m, 0, t);
    if (!Usable(b)) return false;
    vel = Separacion(b, a.Pos) / (t - a.t);
    return true;
}

const TCartaMovil& TEvaluador::CartaEn(double t, std::uint16_t pedidos) {
    if (P.MovilEsCasa) pedidos &= Entera;
    TEntradaCache* hit = nullptr;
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
    const std::uint16_t faltan = static_cast<std::uint16_t>(pedidos & ~hit->Cuerpos);
    hit->Cuerpos |= F->Calcular(hit->t, faltan & Entera ? pedidos : faltan, hit->Carta);
    hit->Resto = true;
    return hit->Carta;
}

Extended TEvaluador::Posicion(Integer m, Integer j, double t) {
    const TCartaMovil& c = CartaEn(t, m);
    const TBlancoAgenda& b = Blancos[j];
    if (!P.MovilEsCasa) {
        if (static_cast<int>(c.Planetas.size()) <= m) return NaN;
        const RecPlaneta& pl = c.Planetas[m];
        if (!P.Ascensional) return pl.Longitud;
        if (b.EsCasa) return b.Ecliptico ? pl.Longitud : pl.AscensionRecta;
        return pl.PosicionAscensional;
    }
    const bool ecl = !P.Ascensional || (!b.EsCasa && b.Indice >= 1 && b.Indice <= 12 &&
                                        Indirecta[b.Indice][m]);
    const InfoCasas& casas = ecl ? c.Casas : c.CasasAR;
    if (static_cast<int>(casas.size()) <= m) return NaN;
    return casas[m].Longitud;
}

Extended TEvaluador::OrbeEn(Integer m, double t) {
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

bool TEvaluador::EnOrbe(Integer m, Integer j, std::size_t v, double t) {
    const Extended pos = Posicion(m, j, t);
    if (!Usable(pos)) return false;
    return std::fabs(Separacion(pos, PosBlanco[m][j]) - Vectores[v].Angulo) <=
           OrbeEn(m, t) + 1e-6L;
}

void TEvaluador::EnOrbeTodos(Integer m, double t, std::array<std::array<bool, 13>, 12>& dentro) {
    const Extended limite = OrbeEn(m, t) + 1e-6L;
    for (std::size_t j = 0; j < Blancos.size(); ++j) {
        const Extended pos = Posicion(m, static_cast<Integer>(j), t);
        if (!Usable(pos)) {
            dentro[j].fill(false);
            continue;
        }
        const Extended sep = Separacion(pos, PosBlanco[m][j]);
        for (std::size_t v = 0; v < Vectores.size(); ++v)
            dentro[j][v] = std::fabs(sep - Vectores[v].Angulo) <= limite;
    }
}

Extended TEvaluador::Velocidad(Integer m, double t) {
    Extended vel = 0;
    if (!VelocidadRetrospectiva(m, t, vel)) {
        const Extended a = Posicion(m, 0, t);
        const Extended b = Posicion(m, 0, t + UnaHora);
        vel = (Usable(a) && Usable(b)) ? Separacion(b, a) * 24 : 0;
    }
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

double TEvaluador::PasoPrincipal(Integer m, double t) {
    if (P.Ascensional && !P.MovilEsCasa && Blancos.size() == 1 && !Blancos[0].EsCasa)
        return 0.003472222;
    if (P.MovilEsCasa && EsProgresion(P.Tipo)) return PasoCuspideProgresada(OrbeEn(m, t));
    const bool cuspideTransito = P.MovilEsCasa && P.Tipo == tbTransito;
    const Extended vel = cuspideTransito ? 800 : Velocidad(m, t);
    Extended parte = OrbeEn(m, t) * 0.35L;
    if (cuspideTransito) parte *= 0.4L;
    if (!(parte > 0)) parte = 0.01L;
    const double maximo = EsDireccion(P.Tipo) ? 3.0 : 7.0;
    return std::clamp(static_cast<double>(parte / vel), UnMinuto, maximo);
}

// Their speed is taken as a transiting cusp's, per year.
double TEvaluador::PasoCuspideProgresada(Extended orbe) {
    Extended parte = orbe * 0.35L;
    if (!(parte > 0)) parte = 0.01L;
    return std::clamp(static_cast<double>(parte / 2.190327422655384L), UnMinuto, 7.0);
}

double TEvaluador::PasoLejano(Integer m, double t) {
    double vel = (m >= 1 && m <= 12) ? MaxDiario[m] * DiaDeAnio : SinIndice;
    vel = std::max(vel, 1e-9);
    return std::clamp(static_cast<double>(OrbeEn(m, t) / vel * 0.45L), 1.0, 120.0);
}

double TEvaluador::PasoFijo(Integer m, double t) {
    if (EsDireccion(P.Tipo)) return 3.0;
    if (EsProgresion(P.Tipo)) return PasoLejano(m, t);
    return 7.0;
}

double TEvaluador::Biseccion(Integer m, Integer j, std::size_t v, double dentro, double fuera) {
    // Once the ends are neighbouring dates the midpoint is one of them and
    // the halvings left change nothing: they are not computed.
    auto veces = Biseccion::Veces(EsDireccion(P.Tipo) ? 55 : 45);
    Biseccion::Bisecar(
        dentro, fuera,
        [&](double a, double b) {
            const double medio = (a + b) / 2;
            return veces(a, b) || medio == a || medio == b;
        },
        [&](double medio) { return EnOrbe(m, j, v, medio); });
    return dentro;
}

bool TEvaluador::Acotar(Integer m, Integer j, std::size_t v, double interior, double& exterior,
                      double paso) {
    if (!EnOrbe(m, j, v, interior)) return false;
    for (int i = 0; i < 80 && EnOrbe(m, j, v, exterior); ++i) exterior += paso;
    return !EnOrbe(m, j, v, exterior);
}

// The far edge of an interval open at a range end: stepping away from it
// (sentido -1 back, +1 forth) while within orb, then bisecting.
double TEvaluador::BordeMasAlla(Integer m, Integer j, std::size_t v, double extremo, int sentido) {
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
    return extremo;
}

bool TEvaluador::Emitir(Integer m, Integer j, std::size_t v, double entrada, double salida,
                        TEventoAgenda& e) {
    if (!(salida > entrada)) return false;
    const Extended angulo = Vectores[v].Angulo;
    auto desvio = [&](double t) {
        const Extended pos = Posicion(m, j, t);
        return Usable(pos) ? std::fabs(Separacion(pos, PosBlanco[m][j]) - angulo)
                           : std::numeric_limits<Extended>::infinity();
    };
    double lo = entrada, hi = salida;
    for (int i = 0; i < 24; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (desvio(m1) < desvio(m2))
            hi = m2;
        else
            lo = m1;
    }
    const TBlancoAgenda& b = Blancos[j];
    e = TEventoAgenda{};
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
                e.PosInicio = e.PosPartil + o;
                e.PosFin = e.PosPartil - o;
            } else {
                e.PosInicio = e.PosPartil - o;
                e.PosFin = e.PosPartil + o;
            }
        } else if (!P.MovilEsCasa) {
            e.PosInicio = Posicion(m, j, entrada);
            e.PosFin = e.Vector == 0 ? 2 * b.Longitud - e.PosInicio : Posicion(m, j, salida);
        } else if (!b.EsCasa) {
            e.PosInicio = PosBlanco[m][j] - o;
            e.PosFin = PosBlanco[m][j] + o;
        } else {
            e.PosInicio = Posicion(m, j, entrada);
            e.PosFin = Posicion(m, j, salida);
        }
        e.PosInicio = Norm(e.PosInicio);
        e.PosFin = Norm(e.PosFin);
        if (!P.MovilEsCasa) {
            // The retrograde flag, read against a cusp, needs the whole
            // chart; the body's mode of ascension is the light one's too.
            const TCartaMovil& c =
                CartaEn(e.Partil, static_cast<std::uint16_t>((1u << m) | (b.EsCasa ? Entera : 0)));
            if (static_cast<int>(c.Planetas.size()) > m) {
                e.NombreMovil = c.Planetas[m].ModoAscension;
                e.Retrogrado = b.EsCasa && c.Planetas[m].Retrogrado != 0;
            }
        }
        e.NombreBlanco = b.Nombre;
    }
    return true;
}

// Steps follow the fastest moving point, so no body's interval falls between
// two steps because a slower one sized them.
double TEvaluador::PasoMinimo(double t) {
    double paso = std::numeric_limits<double>::infinity();
    // A point that cannot move would read speed 0 and step at its table's
    // fastest motion; it sizes the steps only when nothing else moves.
    const bool todosInmoviles = std::all_of(Moviles.begin(), Moviles.end(),
                                            [&](Integer m) { return F->Inmovil(m); });
    auto cuenta = [&](Integer m) { return todosInmoviles || !F->Inmovil(m); };
    if (Acotado) {
        // A body whose fastest motion still gives a longer step than the one
        // found so far need not be measured.
        for (Integer m : PorVelocidad) {
            if (!cuenta(m)) continue;
            if (Cota(m) > 0) {
                Extended parte = OrbeEn(m, t) * 0.35L;
                if (!(parte > 0)) parte = 0.01L;
                const double minimo =
                    std::clamp(static_cast<double>(parte / Cota(m)), UnMinuto, 7.0);
                if (minimo >= paso) continue;
            }
            paso = std::min(paso, PasoPrincipal(m, t));
        }
        return paso;
    }
    // Every moving body at both moments of the speed probe, in one call each.
    const bool previos = Retrospectiva && std::all_of(Moviles.begin(), Moviles.end(),
                                                      [&](Integer m) { return Previo[m].t < t; });
    if (!(P.Ascensional && Blancos.size() == 1 && !Blancos[0].EsCasa) && !P.MovilEsCasa &&
        !previos) {
        CartaEn(t, CuerposUsados);
        CartaEn(t + UnaHora, CuerposUsados);
    }
    for (Integer m : Moviles)
        if (cuenta(m)) paso = std::min(paso, PasoPrincipal(m, t));
    return paso;
}

Extended TEvaluador::MargenEn(Integer m, double t) {
    Extended margen = std::numeric_limits<Extended>::infinity();
    const Extended orbe = OrbeEn(m, t) + 1e-6L;
    for (std::size_t j = 0; j < Blancos.size(); ++j) {
        const Extended pos = Posicion(m, static_cast<Integer>(j), t);
        if (!Usable(pos) || !Usable(PosBlanco[m][j])) return 0;
        const Extended sep = Separacion(pos, PosBlanco[m][j]);
        for (const TVectorLista& v : Vectores)
            margen = std::min(margen, std::fabs(std::fabs(sep - v.Angulo) - orbe));
    }
    return margen;
}

Extended TEvaluador::MargenCuspideEn(Integer m, double t) {
    const Extended pos = Posicion(m, 0, t);
    if (!Usable(pos)) return 0;
    const Extended enSigno = std::fmod(Norm(pos), 30.0L);
    return std::min({MargenEn(m, t), enSigno, 30 - enSigno});
}

double TEvaluador::RefinarEntrada(Integer m, Integer j, std::size_t v, double t0, double t1) {
    double fuera = t0;
    return Acotar(m, j, v, t1, fuera, -PasoFijo(m, t1)) ? Biseccion(m, j, v, t1, fuera) : t1;
}

double TEvaluador::RefinarSalida(Integer m, Integer j, std::size_t v, double t0, double t1) {
    double fuera = t1;
    return Acotar(m, j, v, t0, fuera, PasoFijo(m, t0)) ? Biseccion(m, j, v, t0, fuera) : t0;
}

// One orb interval as the stepping closes it: its entry lies between the
// moments of Entrada (or before Desde when EnDesde), its exit between those
// of Salida (or after Hasta when EnHasta).
struct TIntervalo {
    Integer m, j;
    std::size_t v;
    double Entrada0, Entrada1;
    bool EnDesde;
    double Salida0, Salida1;
    bool EnHasta;
};

// The sweep: the calling thread steps through the range and alone reports
// progress; the intervals it closes are refined in batches on every core.
class TBarrido {
public:
    TBarrido(TFuenteMovil& f, const TCartaData& natal, const TParametros& p, unsigned hilos)
        : F(f), Natal(natal), P(p), Hilos(hilos) {}
    TResultadoBarrido Ejecutar(TArrEventos& eventos);
    // A stretch of a longer sweep: its intervals are kept as the stepping
    // closes them, unrefined, those open at its end among them.
    bool Crudo = false;
    std::vector<TIntervalo>& Intervalos() { return Pendientes; }
    // The whole sweep's refinement of the stretches' intervals, joined.
    void RefinarIntervalos(std::vector<TIntervalo> intervalos, TArrEventos& eventos);
    // The constant step of a sweep whose steps never depend on a position
    // (transiting cusps; ascensional bodies against one body), else 0.
    double PasoConstante();

private:
    TFuenteMovil& F;
    const TCartaData& Natal;
    const TParametros& P;
    unsigned Hilos;
    TPreparado S;
    bool Abierto[13][12][13] = {};
    // Where the open interval's entry lies.
    double Entrada0[13][12][13] = {}, Entrada1[13][12][13] = {};
    bool EnDesde[13][12][13] = {};
    std::vector<TIntervalo> Pendientes;

    bool Preparar();
    bool FueraDelRango(const TIntervalo& i) const;
    void Cerrar(Integer m, Integer j, std::size_t v, double t0, double t1, bool enHasta);
    void Refinar(TArrEventos& eventos);
};

bool TBarrido::Preparar() {
    S = TPreparado{};
    if (Natal.Planetas.size() < 13 || !(P.Hasta > P.Desde)) return false;
    if (P.Ascensional && P.Tipo != tbTransito) return false;
    for (Int32 m : P.Moviles)
        if (m >= 1 && m <= 12) S.Moviles.push_back(m);
    S.Blancos.assign(P.Blancos.begin(),
                     P.Blancos.begin() + std::min<std::size_t>(12, P.Blancos.size()));
    if (S.Moviles.empty() || S.Blancos.empty()) return false;
    if (P.Ascensional) {
        S.Vectores = {{0, 0}, {180, 12}};
    } else {
        for (Int32 k = 0; k < 13; ++k)
            if (P.Filtro.VectoresAngulo[k])
                S.Vectores.push_back({static_cast<Extended>(ComunData::AnguloAspecto(k)), k});
    }
    if (S.Vectores.empty()) return false;

    for (Integer m : S.Moviles) S.CuerposUsados |= static_cast<std::uint16_t>(1u << m);
    if (P.Ascensional && P.MovilEsCasa)
        for (const TBlancoAgenda& b : S.Blancos)
            if (!b.EsCasa && b.Indice >= 1 && b.Indice <= 12)
                for (Integer m : S.Moviles)
                    S.Indirecta[b.Indice][m] = F.SoloIndirecta(b.Indice, m);
    for (Integer m : S.Moviles)
        for (std::size_t j = 0; j < S.Blancos.size(); ++j) {
            const TBlancoAgenda& b = S.Blancos[j];
            Extended pos = b.Longitud;
            if (P.Ascensional && P.MovilEsCasa && !b.EsCasa && b.Indice >= 1 && b.Indice <= 12) {
                const RecPlaneta& n = Natal.Planetas[b.Indice];
                pos = S.Indirecta[b.Indice][m] ? n.Longitud : n.AscensionRecta;
            }
            S.PosBlanco[m][j] = pos;
        }
    return true;
}

// An interval whose refined ends cannot overlap the range asked for: its
// exit lies before it, or its entry after it (with a day to spare).
bool TBarrido::FueraDelRango(const TIntervalo& i) const {
    constexpr double Margen = 1;
    if (!i.EnHasta && i.Salida1 < P.RangoDesde - Margen) return true;
    if (!i.EnDesde && i.Entrada0 > P.RangoHasta + Margen) return true;
    return false;
}

void TBarrido::Cerrar(Integer m, Integer j, std::size_t v, double t0, double t1, bool enHasta) {
    TIntervalo i{m, j, v, Entrada0[m][j][v], Entrada1[m][j][v], EnDesde[m][j][v], t0, t1, enHasta};
    if (!FueraDelRango(i)) Pendientes.push_back(i);
    Abierto[m][j][v] = false;
}

void TBarrido::RefinarIntervalos(std::vector<TIntervalo> intervalos, TArrEventos& eventos) {
    if (!Preparar()) return;
    for (const TIntervalo& i : intervalos)
        if (!FueraDelRango(i)) Pendientes.push_back(i);
    Refinar(eventos);
    OrdenarPorPartil(eventos);
}

double TBarrido::PasoConstante() {
    if (!Preparar()) return 0;
    const bool cuspides = P.MovilEsCasa && P.Tipo == tbTransito;
    const bool ascensional =
        P.Ascensional && !P.MovilEsCasa && S.Blancos.size() == 1 && !S.Blancos[0].EsCasa;
    if (!cuspides && !ascensional) return 0;
    TEvaluador e(F, P, S);
    return e.PasoMinimo(P.Desde);
}

void TBarrido::Refinar(TArrEventos& eventos) {
    const std::size_t n = Pendientes.size();
    if (!n || Crudo) return;
    std::vector<std::optional<TEventoAgenda>> hechos(n);
    Paralelo::ParaCada(n, Hilos, [&](std::size_t k) {
        const TIntervalo& i = Pendientes[k];
        TEvaluador e(F, P, S);
        // Open at a range end: its moments are that end.
        const double entrada = i.EnDesde ? e.BordeMasAlla(i.m, i.j, i.v, i.Entrada0, -1)
                                         : e.RefinarEntrada(i.m, i.j, i.v, i.Entrada0, i.Entrada1);
        const double salida = i.EnHasta ? e.BordeMasAlla(i.m, i.j, i.v, i.Salida0, +1)
                                        : e.RefinarSalida(i.m, i.j, i.v, i.Salida0, i.Salida1);
        TEventoAgenda ev;
        if (e.Emitir(i.m, i.j, i.v, entrada, salida, ev)) hechos[k] = std::move(ev);
    });
    for (auto& h : hechos)
        if (h) eventos.push_back(std::move(*h));
    Pendientes.clear();
}

TResultadoBarrido TBarrido::Ejecutar(TArrEventos& eventos) {
    TResultadoBarrido r;
    r.Alcanzado = P.Desde;
    if (!Preparar()) return r;

    const Integer nb = static_cast<Integer>(S.Blancos.size());
    const std::size_t nv = S.Vectores.size();
    const double desde = P.Desde, hasta = P.Hasta;
    // Enough refinements at once to keep every core busy for a while.
    const std::size_t lote = Hilos > 1 ? 32 * Hilos : 1;

    TEvaluador paso(F, P, S);
    paso.Acotado = F.Acotada() && P.Tipo == tbTransito && !P.Ascensional && !P.MovilEsCasa;
    paso.Retrospectiva = PorMoviles(P);
    paso.PorVelocidad = S.Moviles;
    std::stable_sort(paso.PorVelocidad.begin(), paso.PorVelocidad.end(),
                     [](Integer a, Integer b) { return MaxDiario[a] > MaxDiario[b]; });
    // Bounded sources: for each moving body the last moment its orb states
    // were tested, with its margin to the nearest orb boundary then.
    std::array<double, 13> evaluado;
    evaluado.fill(std::numeric_limits<double>::quiet_NaN());
    std::array<Extended, 13> margen{};
    // A point that cannot move keeps the orb states of the opening pass.
    auto fijo = [&](Integer m, double t) {
        if (F.Inmovil(m)) return true;
        return paso.Acotado && TEvaluador::Cota(m) > 0 && !std::isnan(evaluado[m]) &&
               (t - evaluado[m]) * TEvaluador::Cota(m) < margen[m] - 1e-9L;
    };

    // Bounded progressed cusps: likewise, with the orb each had then (its
    // sign's ruler's) and the speed bound measured so far.
    const bool cuspides = F.CuspidesAcotadas() && P.MovilEsCasa && EsProgresion(P.Tipo);
    const Extended cotaCuspide =
        2 * MaxDiario[ComunData::cSol] * DiaDeAnio * (P.Tipo == tbSecundaria ? 800 / 360.9856L : 1);
    std::array<Extended, 13> orbeCuspide{}, posCuspide{}, cota{};
    auto cuspideFija = [&](Integer m, double t) {
        return cuspides && !std::isnan(evaluado[m]) &&
               (t - evaluado[m]) * cota[m] < margen[m] - 1e-9L;
    };
    auto anotarCuspide = [&](Integer m, double t) {
        const Extended pos = paso.Posicion(m, 0, t);
        // Nothing is skipped before the cusp's speed has been measured once;
        // a cusp found faster than the bound raises its own.
        cota[m] = std::numeric_limits<Extended>::infinity();
        if (!std::isnan(evaluado[m]) && t > evaluado[m] && Usable(pos) && Usable(posCuspide[m]))
            cota[m] = std::max(cotaCuspide, 2 * Separacion(pos, posCuspide[m]) / (t - evaluado[m]));
        evaluado[m] = t;
        posCuspide[m] = pos;
        orbeCuspide[m] = paso.OrbeEn(m, t);
        margen[m] = paso.MargenCuspideEn(m, t);
    };

    const double primero = paso.PasoMinimo(desde);
    const Integer intervalo =
        std::max<Integer>(1, static_cast<Integer>(std::nearbyint((hasta - desde) / primero)) / 300);

    paso.CartaEn(desde, S.CuerposUsados);
    std::array<std::array<bool, 13>, 12> dentro{};
    for (Integer m : S.Moviles) {
        paso.EnOrbeTodos(m, desde, dentro);
        for (Integer j = 0; j < nb; ++j)
            for (std::size_t v = 0; v < nv; ++v)
                if (dentro[j][v]) {
                    Abierto[m][j][v] = EnDesde[m][j][v] = true;
                    Entrada0[m][j][v] = Entrada1[m][j][v] = desde;
                }
        if (cuspides) anotarCuspide(m, desde);
        if (paso.Retrospectiva) paso.AnotarPaso(m, desde);
    }

    double t0 = desde, t1 = desde + primero;
    Integer pasos = 0;
    const Integer limite = P.LimitePasos;
    while (t0 < hasta && pasos < limite) {
        ++pasos;
        if (pasos % intervalo == 0) {
            if (P.Progreso &&
                !P.Progreso((t0 - desde) / (hasta - desde),
                            static_cast<Integer>(eventos.size() + Pendientes.size()))) {
                r.Fin = TFinBarrido::Detenido;
                break;
            }
        }
        if (t1 > hasta) t1 = hasta;
        if (cuspides && std::all_of(S.Moviles.begin(), S.Moviles.end(),
                                    [&](Integer m) { return cuspideFija(m, t1); })) {
            // The cusps' chart is not computed: every orb is the one it had.
            t0 = t1;
            if (t1 >= hasta) break;
            double siguiente = std::numeric_limits<double>::infinity();
            for (Integer m : S.Moviles)
                siguiente = std::min(siguiente, TEvaluador::PasoCuspideProgresada(orbeCuspide[m]));
            t1 = t1 + siguiente;
            continue;
        }
        std::uint16_t pedir = 0;
        for (Integer m : S.Moviles)
            if (!fijo(m, t1)) pedir |= static_cast<std::uint16_t>(1u << m);
        if (pedir) paso.CartaEn(t1, pedir);
        for (Integer m : S.Moviles) {
            // No orb state of this body can have changed since it was last tested.
            if (fijo(m, t1)) continue;
            paso.EnOrbeTodos(m, t1, dentro);
            for (Integer j = 0; j < nb; ++j)
                for (std::size_t v = 0; v < nv; ++v) {
                    if (dentro[j][v] == Abierto[m][j][v]) continue;
                    if (dentro[j][v]) {
                        Abierto[m][j][v] = true;
                        EnDesde[m][j][v] = false;
                        Entrada0[m][j][v] = t0;
                        Entrada1[m][j][v] = t1;
                    } else {
                        Cerrar(m, j, v, t0, t1, false);
                    }
                }
            if (paso.Acotado) {
                evaluado[m] = t1;
                margen[m] = paso.MargenEn(m, t1);
            }
            if (cuspides) anotarCuspide(m, t1);
        }
        if (Pendientes.size() >= lote) Refinar(eventos);
        t0 = t1;
        if (t1 >= hasta) break;
        t1 = t1 + paso.PasoMinimo(t1);
        if (paso.Retrospectiva)
            for (Integer m : S.Moviles) paso.AnotarPaso(m, t0);
    }
    r.Alcanzado = t0;
    if (r.Fin == TFinBarrido::Completo && t0 < hasta) r.Fin = TFinBarrido::Limite;

    for (Integer m : S.Moviles)
        for (Integer j = 0; j < nb; ++j)
            for (std::size_t v = 0; v < nv; ++v)
                if (Abierto[m][j][v]) Cerrar(m, j, v, hasta, hasta, true);
    Refinar(eventos);
    OrdenarPorPartil(eventos);
    return r;
}

// Pieces of one sweep, one after another or on several threads; on several
// the calling one only reports progress (the mean of the pieces' fractions)
// and passes a stop on. barrer(k, progreso) runs piece k.
using TPieza = std::function<void(std::size_t, const TProgresoAgenda&)>;
void EjecutarPiezas(std::size_t n, unsigned hilos, const TProgresoAgenda& progreso,
                    const TPieza& barrer) {
    std::vector<std::atomic<double>> fracciones(n);
    std::vector<std::atomic<Integer>> cuentas(n);
    for (std::size_t k = 0; k < n; ++k) {
        fracciones[k] = 0;
        cuentas[k] = 0;
    }
    std::atomic<bool> detener{false};
    auto fraccion = [&] {
        double suma = 0;
        for (const auto& x : fracciones) suma += x;
        return suma / static_cast<double>(n);
    };
    auto eventos = [&] {
        Integer suma = 0;
        for (const auto& x : cuentas) suma += x;
        return suma;
    };
    const bool paralelo = hilos > 1 && n > 1;
    auto pieza = [&](std::size_t k) {
        barrer(k, [&, k](double x, Integer e) {
            fracciones[k] = x;
            cuentas[k] = e;
            // One thread: the caller hears from every piece in turn.
            if (!paralelo && progreso && !progreso(fraccion(), eventos())) detener = true;
            return !detener;
        });
        fracciones[k] = 1;
    };
    if (!paralelo) {
        for (std::size_t k = 0; k < n; ++k) pieza(k);
        return;
    }
    Paralelo::ParaCadaVigilando(
        n, hilos, std::chrono::milliseconds(50),
        [&](std::size_t k) {
            try {
                pieza(k);
            } catch (...) {
                detener = true;  // the other pieces stop too
                throw;
            }
        },
        [&] {
            if (progreso && !detener && !progreso(fraccion(), eventos())) detener = true;
        });
}

// How pieces ended, as one sweep: a stop outranks the step limit; an
// unfinished sweep reports the earliest moment reached.
TResultadoBarrido Juntar(const std::vector<TResultadoBarrido>& resultados, double desde) {
    TResultadoBarrido r;
    r.Alcanzado = desde;
    double parcial = std::numeric_limits<double>::infinity();
    for (const TResultadoBarrido& x : resultados) {
        if (x.Fin == TFinBarrido::Completo) {
            r.Alcanzado = std::max(r.Alcanzado, x.Alcanzado);
        } else {
            if (r.Fin != TFinBarrido::Detenido) r.Fin = x.Fin;
            parcial = std::min(parcial, x.Alcanzado);
        }
    }
    if (r.Fin != TFinBarrido::Completo) r.Alcanzado = parcial;
    return r;
}

// The bodies of a directional sweep one by one, each alone.
TResultadoBarrido BarrerPorMoviles(TFuenteMovil& f, const TCartaData& natal, const TParametros& p,
                                   unsigned hilos, TArrEventos& eventos) {
    std::vector<Int32> moviles;
    for (Int32 m : p.Moviles)
        if (m >= 1 && m <= 12 && std::find(moviles.begin(), moviles.end(), m) == moviles.end())
            moviles.push_back(m);
    const std::size_t n = moviles.size();
    std::vector<TArrEventos> hallados(n);
    std::vector<TResultadoBarrido> resultados(n);
    EjecutarPiezas(n, hilos, p.Progreso, [&](std::size_t k, const TProgresoAgenda& progreso) {
        TParametros q = p;
        q.Moviles = {moviles[k]};
        q.Hilos = 1;
        q.Progreso = progreso;
        TBarrido b(f, natal, q, 1);
        resultados[k] = b.Ejecutar(hallados[k]);
    });
    for (TArrEventos& h : hallados)
        eventos.insert(eventos.end(), std::make_move_iterator(h.begin()),
                       std::make_move_iterator(h.end()));
    OrdenarPorPartil(eventos);
    return Juntar(resultados, p.Desde);
}

// A sweep of constant steps in stretches, each from one of the whole sweep's
// own step moments, on several threads where the source allows it: a
// moment's orb states never depend on the moments before it. The intervals
// open across a stretch's end are joined to their continuation before the
// whole sweep refines them, so the result is the whole sweep's. False when
// the sweep is too short to share out.
bool BarrerPorTramos(TFuenteMovil& f, const TCartaData& natal, const TParametros& p, unsigned hilos,
                     TArrEventos& eventos, TResultadoBarrido& r) {
    constexpr std::size_t Tramos = 16;
    TBarrido todo(f, natal, p, hilos);
    const double c = todo.PasoConstante();
    if (!(c > 0)) return false;
    // The step moments m(1..n) as the whole sweep takes them.
    auto recorrer = [&](const auto& cada) {
        double t1 = p.Desde + c;
        for (Integer pasos = 1; pasos <= p.LimitePasos; ++pasos) {
            if (t1 > p.Hasta) t1 = p.Hasta;
            cada(pasos, t1);
            if (t1 >= p.Hasta) break;
            t1 = t1 + c;
        }
    };
    Integer n = 0;
    recorrer([&](Integer k, double) { n = k; });
    if (n < static_cast<Integer>(4 * Tramos)) return false;
    std::array<Integer, Tramos> indice{};
    std::array<double, Tramos> inicio{};
    for (std::size_t k = 1; k < Tramos; ++k)
        indice[k] = static_cast<Integer>(static_cast<long long>(n) * static_cast<long long>(k) /
                                         static_cast<long long>(Tramos));
    inicio[0] = p.Desde;
    recorrer([&](Integer k, double t) {
        for (std::size_t j = 1; j < Tramos; ++j)
            if (indice[j] == k) inicio[j] = t;
    });
    std::vector<std::vector<TIntervalo>> tramos(Tramos);
    std::vector<TResultadoBarrido> resultados(Tramos);
    EjecutarPiezas(Tramos, hilos, p.Progreso, [&](std::size_t k, const TProgresoAgenda& progreso) {
        TParametros q = p;
        q.Desde = inicio[k];
        if (k + 1 < Tramos) q.Hasta = inicio[k + 1];
        // The last stretch stops where the whole sweep's step limit would.
        else
            q.LimitePasos = p.LimitePasos - indice[k];
        q.RangoDesde = -1e300;
        q.RangoHasta = 1e300;
        q.Hilos = 1;
        q.Progreso = progreso;
        TBarrido b(f, natal, q, 1);
        b.Crudo = true;
        TArrEventos nada;
        resultados[k] = b.Ejecutar(nada);
        tramos[k] = std::move(b.Intervalos());
    });
    // After a stop (or the step limit) only what the stretches before it and
    // the stopped one found counts, as a whole sweep stopped there finds.
    std::size_t ultimo = Tramos - 1;
    for (std::size_t k = 0; k < Tramos; ++k)
        if (resultados[k].Fin != TFinBarrido::Completo) {
            ultimo = k;
            break;
        }
    // Each interval open at a stretch's end continues from the next one's
    // start.
    using TClave = std::tuple<Integer, Integer, std::size_t>;
    std::map<TClave, TIntervalo> abiertos;
    std::vector<TIntervalo> juntos;
    for (std::size_t k = 0; k <= ultimo; ++k) {
        const bool sigue = k < ultimo;
        for (TIntervalo i : tramos[k]) {
            const TClave clave{i.m, i.j, i.v};
            if (i.EnDesde && k > 0) {
                const auto it = abiertos.find(clave);
                if (it != abiertos.end()) {
                    i.Entrada0 = it->second.Entrada0;
                    i.Entrada1 = it->second.Entrada1;
                    i.EnDesde = it->second.EnDesde;
                    abiertos.erase(it);
                }
            }
            if (i.EnHasta && sigue)
                abiertos[clave] = i;
            else
                juntos.push_back(i);
        }
    }
    todo.RefinarIntervalos(std::move(juntos), eventos);
    resultados.resize(ultimo + 1);
    r = Juntar(resultados, p.Desde);
    return true;
}

}  // namespace

TResultadoBarrido BarrerCon(TFuenteMovil& Fuente, const TCartaData& Carta,
                            const TParametros& Parametros, TArrEventos& Eventos) {
    Eventos.clear();
    unsigned hilos = 1;
    if (Parametros.Hilos != 1 && Fuente.Concurrente())
        hilos = Parametros.Hilos > 1 ? static_cast<unsigned>(Parametros.Hilos)
                                     : Paralelo::HilosDisponibles();
    try {
        if (PorMoviles(Parametros))
            return BarrerPorMoviles(Fuente, Carta, Parametros, hilos, Eventos);
        TResultadoBarrido r;
        if (Fuente.Concurrente() && BarrerPorTramos(Fuente, Carta, Parametros, hilos, Eventos, r))
            return r;
        TBarrido b(Fuente, Carta, Parametros, hilos);
        return b.Ejecutar(Eventos);
    } catch (...) {
        // What was found before depends on how the work was shared out.
        Eventos.clear();
        throw;
    }
}

TResultadoBarrido Barrer(const TCartaData& Carta, const std::vector<Int32>& Moviles,
                         const TArrBlancos& Blancos, const TFiltroAgenda& Filtro,
                         const TTablasOrbes& Orbes, double Desde, double Hasta, Extended Orbe,
                         const TProgresoAgenda& Progreso, bool MovilEsCasa, double Latitud,
                         double Longitud, bool Ascensional, Int32 Tipo, double NacimientoLocal,
                         double ZonaHoras, bool OrbesEstrechos, TArrEventos& Eventos) {
    TParametros p;
    p.Moviles = Moviles;
    p.Blancos = Blancos;
    p.Filtro = Filtro;
    p.Desde = Desde;
    p.Hasta = Hasta;
    p.Orbe = Orbe;
    p.Progreso = Progreso;
    p.MovilEsCasa = MovilEsCasa;
    p.Ascensional = Ascensional;
    p.Tipo = Tipo;
    p.OrbesEstrechos = OrbesEstrechos;
    TFuenteCarta fuente(Carta, Orbes, Tipo, MovilEsCasa, Ascensional, Latitud, Longitud,
                        NacimientoLocal, ZonaHoras);
    return BarrerCon(fuente, Carta, p, Eventos);
}

// ---- Lists -----------------------------------------------------------------

void FiltrarRango(TArrEventos& Eventos, double Desde, double Hasta) {
    std::erase_if(Eventos, [&](const TEventoAgenda& e) {
        return !(e.Fin >= Desde - 1e-6 && e.Inicio <= Hasta + 1e-6);
    });
}

void OrdenarPorPartil(TArrEventos& Eventos) {
    std::stable_sort(Eventos.begin(), Eventos.end(),
                     [](const TEventoAgenda& a, const TEventoAgenda& b) { return a.Partil < b.Partil; });
}

}  // namespace AgendaBarrido
