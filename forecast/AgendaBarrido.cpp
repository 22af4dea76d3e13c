#include "AgendaBarrido.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "AgendaFiltro.h"
#include "AgendaOrbes.h"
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


struct TVectorLista {
    Extended Angulo;
    Int32 Indice;
};

class TEspeculacion;
class TRonda;
struct TModeloCache;

// One lookup of a sweep's cache, for the model of its slots.
struct TConsulta {
    double t;
    std::uint16_t Pedidos;
};

// The working state of one sweep.
class TBarrido {
public:
    TBarrido(TFuenteMovil& f, const TCartaData& natal, const TParametros& p)
        : F(&f), Natal(natal), P(p) {}

    // With esp the refinements go to its workers (phase one of a sweep on
    // several cores) and eventos receives blank events in their place.
    TResultadoBarrido Ejecutar(TArrEventos& eventos, TEspeculacion* esp = nullptr);

private:
    friend class TEspeculacion;
    friend class TRonda;
    friend struct TModeloCache;
    TFuenteMovil* F;
    const TCartaData& Natal;
    const TParametros& P;
    std::vector<Integer> Moviles;
    TArrBlancos Blancos;
    std::vector<TVectorLista> Vectores;
    std::array<std::array<Extended, 12>, 13> PosBlanco{};
    std::array<std::array<bool, 13>, 13> Indirecta{};
    bool Abierto[13][12][13] = {};
    double Entrada[13][12][13] = {};
    TArrEventos* Salida = nullptr;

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
    // Phase one: the cache lookups in order (a lookup of the moment just
    // looked up is folded into it unless a refinement came between).
    std::vector<TConsulta>* Registro = nullptr;
    bool CorteRegistro = false;
    void Anotar(double t, std::uint16_t pedidos) {
        if (!CorteRegistro && !Registro->empty() && Registro->back().t == t)
            Registro->back().Pedidos |= pedidos;
        else
            Registro->push_back({t, pedidos});
        CorteRegistro = false;
    }

    // The cache as a refinement finds it; the sweeps that run on several
    // cores read only the bodies' longitudes.
    struct TInstantanea {
        struct TEntrada {
            bool Valida = false;
            double t = 0;
            std::uint16_t Cuerpos = 0;
            bool Resto = false;
            std::size_t Tamano = 0;
            std::array<Extended, 13> Longitud{};
        };
        std::array<TEntrada, 4> Entradas;
        std::size_t Proxima = 0;
    };
    TInstantanea Instantanea() const;
    void Restaurar(const TInstantanea& i);

    std::uint16_t CuerposUsados = 0;

    // Bounded sources: the moving bodies fastest first, and for each the
    // last moment its orb states were tested with their distance (degrees)
    // to the nearest orb boundary.
    bool Acotado = false;
    std::vector<Integer> PorVelocidad;
    std::array<double, 13> Evaluado{};
    std::array<Extended, 13> Margen{};
    static double Cota(Integer m) { return m >= 1 && m <= 11 ? 2 * MaxDiario[m] : 0; }
    bool Fijo(Integer m, double t) const {
        return Acotado && Cota(m) > 0 && !std::isnan(Evaluado[m]) &&
               (t - Evaluado[m]) * Cota(m) < Margen[m] - 1e-9L;
    }
    Extended MargenEn(Integer m, double t);

    // Moving bodies: at least those of pedidos.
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
    // The exact entry and exit of an orb interval that changed between t0 and t1.
    double RefinarEntrada(Integer m, Integer j, std::size_t v, double t0, double t1);
    double RefinarSalida(Integer m, Integer j, std::size_t v, double t0, double t1);
    bool Preparar();
};

const TCartaMovil& TBarrido::CartaEn(double t, std::uint16_t pedidos) {
    if (P.MovilEsCasa) pedidos = 0;
    if (Registro) Anotar(t, pedidos);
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
    hit->Cuerpos |= F->Calcular(hit->t, static_cast<std::uint16_t>(pedidos & ~hit->Cuerpos),
                               hit->Carta);
    hit->Resto = true;
    return hit->Carta;
}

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
    const bool ecl = !P.Ascensional || (!b.EsCasa && b.Indice >= 1 && b.Indice <= 12 &&
                                        Indirecta[b.Indice][m]);
    const InfoCasas& casas = ecl ? c.Casas : c.CasasAR;
    if (static_cast<int>(casas.size()) <= m) return NaN;
    return casas[m].Longitud;
}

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
    return std::fabs(Separacion(pos, PosBlanco[m][j]) - Vectores[v].Angulo) <=
           OrbeEn(m, t) + 1e-6L;
}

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

double TBarrido::PasoPrincipal(Integer m, double t) {
    if (P.Ascensional && !P.MovilEsCasa && Blancos.size() == 1 && !Blancos[0].EsCasa)
        return 0.003472222;
    const bool cuspideTransito = P.MovilEsCasa && P.Tipo == tbTransito;
    Extended vel;
    if (cuspideTransito)
        vel = 800;
    else if (P.MovilEsCasa && EsProgresion(P.Tipo))
        vel = 2.190327422655384L;
    else
        vel = Velocidad(m, t);
    Extended parte = OrbeEn(m, t) * 0.35L;
    if (cuspideTransito) parte *= 0.4L;
    if (!(parte > 0)) parte = 0.01L;
    const double maximo = EsDireccion(P.Tipo) ? 3.0 : 7.0;
    return std::clamp(static_cast<double>(parte / vel), UnMinuto, maximo);
}

// Steps follow the fastest moving point, so no body's interval falls between
// two steps because a slower one sized them.
double TBarrido::PasoMinimo(double t) {
    double paso = std::numeric_limits<double>::infinity();
    if (Acotado) {
        // A body whose fastest motion still gives a longer step than the one
        // found so far need not be measured.
        for (Integer m : PorVelocidad) {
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
    if (!(P.Ascensional && Blancos.size() == 1 && !Blancos[0].EsCasa) && !P.MovilEsCasa) {
        CartaEn(t, CuerposUsados);
        CartaEn(t + UnaHora, CuerposUsados);
    }
    for (Integer m : Moviles) paso = std::min(paso, PasoPrincipal(m, t));
    return paso;
}

Extended TBarrido::MargenEn(Integer m, double t) {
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
    return extremo;
}

void TBarrido::Emitir(Integer m, Integer j, std::size_t v, double entrada, double salida) {
    if (!(salida > entrada)) return;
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

// ---- Several cores -------------------------------------------------------
//
// A sweep's results depend on the order of its evaluations (the cache answers
// for any moment within a microday), so refinements cannot simply run
// elsewhere. Phase one runs the sweep ahead, handing every refinement to a
// worker with a guess of the cache it would find, and keeps each longitude
// computed. Phase two is the plain sweep over a source that answers
// from those longitudes where moment and body match exactly: a body's
// longitude at a moment does not depend on what else is asked with it, so
// phase two gives the plain sweep's results, and phase one only makes it
// faster.

struct TClave {
    std::uint64_t t;
    Integer m;
    bool operator==(const TClave&) const = default;
};
struct THashClave {
    std::size_t operator()(const TClave& k) const noexcept {
        std::uint64_t h = k.t ^ (static_cast<std::uint64_t>(k.m) << 58);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }
};
using TMemo = std::unordered_map<TClave, Extended, THashClave>;

std::uint64_t Bits(double t) { return std::bit_cast<std::uint64_t>(t); }

// The longitudes kept at one moment (a DE file gives every body at once):
// bit m of Cuerpos = body m, stored in body order.
struct TLongitudesMomento {
    std::uint16_t Cuerpos = 0;
    std::unique_ptr<Extended[]> Valores;

    const Extended* Buscar(Integer m) const {
        if (!(Cuerpos & (1u << m))) return nullptr;
        return &Valores[std::popcount(static_cast<unsigned>(Cuerpos & ((1u << m) - 1)))];
    }
    // Adds the bodies of cuerpos not yet kept, valor(m) giving each.
    template <class F>
    void Anadir(std::uint16_t cuerpos, F valor) {
        const std::uint16_t todos = Cuerpos | cuerpos;
        if (todos == Cuerpos) return;
        auto nuevos = std::make_unique<Extended[]>(std::popcount(static_cast<unsigned>(todos)));
        std::size_t k = 0;
        for (Integer m = 0; m < 16; ++m) {
            if (!(todos & (1u << m))) continue;
            const Extended* v = Buscar(m);
            nuevos[k++] = v ? *v : valor(m);
        }
        Cuerpos = todos;
        Valores = std::move(nuevos);
    }
};
struct THashT {
    std::size_t operator()(std::uint64_t t) const noexcept { return THashClave{}(TClave{t, 0}); }
};
using TMemoCuerpos = std::unordered_map<std::uint64_t, TLongitudesMomento, THashT>;

void Juntar(TMemoCuerpos& destino, TMemoCuerpos& origen) {
    for (auto& par : origen) {
        TLongitudesMomento& d = destino[par.first];
        TLongitudesMomento& l = par.second;
        if (!d.Cuerpos) {
            d = std::move(l);
            continue;
        }
        d.Anadir(l.Cuerpos, [&](Integer m) { return *l.Buscar(m); });
    }
    origen.clear();
}

// Phase one: the source's answers, kept.
class TFuenteGrabada final : public TFuenteMovil {
public:
    explicit TFuenteGrabada(TFuenteMovil& f) : F(f) {}
    std::uint16_t Calcular(double t, std::uint16_t Pedidos, TCartaMovil& c) override {
        const std::uint16_t r = F.Calcular(t, Pedidos, c);
        std::uint16_t validos = 0;
        for (Integer m = 1; m <= 12 && m < static_cast<Integer>(c.Planetas.size()); ++m)
            validos |= static_cast<std::uint16_t>(1u << m);
        if (r & validos)
            Cuerpos[Bits(t)].Anadir(r & validos,
                                    [&](Integer m) { return c.Planetas[m].Longitud; });
        return r;
    }
    Extended PosicionEnFecha(double t, Integer Movil) override {
        const Extended p = F.PosicionEnFecha(t, Movil);
        Posiciones.emplace(TClave{Bits(t), Movil}, p);
        return p;
    }
    bool SoloIndirecta(Integer Cuerpo, Integer Casa) override { return F.SoloIndirecta(Cuerpo, Casa); }
    bool Acotada() const override { return F.Acotada(); }

    TMemoCuerpos Cuerpos;
    TMemo Posiciones;

private:
    TFuenteMovil& F;
};

// Phase two: the kept answers, the source for the rest.
class TFuenteMemo final : public TFuenteMovil {
public:
    TFuenteMemo(TFuenteMovil& f, const TMemoCuerpos& cuerpos, const TMemo& posiciones)
        : F(f), Cuerpos(cuerpos), Posiciones(posiciones) {}
    std::uint16_t Calcular(double t, std::uint16_t Pedidos, TCartaMovil& c) override {
        std::array<const Extended*, 13> hallado{};
        std::uint16_t hallados = 0;
        const auto it = Cuerpos.find(Bits(t));
        if (it != Cuerpos.end())
            for (Integer m = 1; m <= 12; ++m) {
                if (!(Pedidos & (1u << m))) continue;
                hallado[m] = it->second.Buscar(m);
                if (hallado[m]) hallados |= static_cast<std::uint16_t>(1u << m);
            }
        const std::uint16_t faltan = Pedidos & ~hallados;
        std::uint16_t r = 0;
        if (faltan || !Pedidos) r = F.Calcular(t, faltan, c);
        if (c.Planetas.size() < 13) c.Planetas.resize(13);
        for (Integer m = 1; m <= 12; ++m)
            if (hallado[m]) c.Planetas[m].Longitud = *hallado[m];
        return r | hallados;
    }
    Extended PosicionEnFecha(double t, Integer Movil) override {
        const auto it = Posiciones.find(TClave{Bits(t), Movil});
        return it != Posiciones.end() ? it->second : F.PosicionEnFecha(t, Movil);
    }
    bool SoloIndirecta(Integer Cuerpo, Integer Casa) override { return F.SoloIndirecta(Cuerpo, Casa); }
    bool Acotada() const override { return F.Acotada(); }

private:
    TFuenteMovil& F;
    const TMemoCuerpos& Cuerpos;
    const TMemo& Posiciones;
};

// Which moment each slot of a sweep's cache holds, as its lookups leave it.
struct TModeloCache {
    struct TRanura {
        bool Valida = false;
        double t = 0;
        std::uint16_t Cuerpos = 0;
    };
    std::array<TRanura, 4> Ranuras;
    std::size_t Proxima = 0;

    void Consultar(const TConsulta& c) {
        for (TRanura& r : Ranuras)
            if (r.Valida && std::fabs(r.t - c.t) <= 1e-6) {
                r.Cuerpos |= c.Pedidos;
                return;
            }
        Ranuras[Proxima] = {true, c.t, c.Pedidos};
        Proxima = (Proxima + 1) % Ranuras.size();
    }
    // Whether i holds the same moments in the same slots.
    bool Igual(const TBarrido::TInstantanea& i) const {
        if (i.Proxima != Proxima) return false;
        for (std::size_t k = 0; k < Ranuras.size(); ++k) {
            if (Ranuras[k].Valida != i.Entradas[k].Valida) return false;
            if (Ranuras[k].Valida && Bits(Ranuras[k].t) != Bits(i.Entradas[k].t)) return false;
        }
        return true;
    }
    // The cache itself, with the longitudes kept in memo.
    TBarrido::TInstantanea Instantanea(const TMemoCuerpos& memo) const {
        TBarrido::TInstantanea r;
        r.Proxima = Proxima;
        for (std::size_t k = 0; k < Ranuras.size(); ++k) {
            const TRanura& s = Ranuras[k];
            TBarrido::TInstantanea::TEntrada& d = r.Entradas[k];
            if (!s.Valida) continue;
            d.Valida = d.Resto = true;
            d.t = s.t;
            d.Tamano = 13;
            const auto it = memo.find(Bits(s.t));
            for (Integer m = 1; m <= 12; ++m) {
                if (!(s.Cuerpos & (1u << m))) continue;
                const Extended* v = it != memo.end() ? it->second.Buscar(m) : nullptr;
                if (!v) continue;
                d.Cuerpos |= static_cast<std::uint16_t>(1u << m);
                d.Longitud[static_cast<std::size_t>(m)] = *v;
            }
        }
        return r;
    }
};

// A pool of workers running refinements, each with the cache it is given,
// keeping what its source computes. An exit waits for its entry, queued
// before it, so no worker waits on a task still in the queue.
class TRonda {
public:
    enum TTipo { Inicial, Entrada, Salida, Final };
    struct TTarea {
        TTipo Tipo;
        Integer m, j;
        std::size_t v;
        double t0, t1;
        TBarrido::TInstantanea Cache;
        std::shared_ptr<std::promise<double>> Resultado{};  // entries
        std::shared_future<double> DeEntrada{};             // exits
        // Second round: an exit whose entry comes out as before is skipped.
        bool Omitible = false;
        double EntradaPrevia = 0;
        double* Guardar = nullptr;                  // entries: the result
        std::vector<TConsulta>* Consultas = nullptr;  // the cache lookups
    };

    TRonda(TFuenteMovil& fuente, const TBarrido& base, unsigned hilos) {
        for (unsigned k = 0; k < hilos; ++k) {
            auto& w = Trabajadores.emplace_back(std::make_unique<TTrabajador>(fuente, base));
            w->Hilo = std::thread([this, p = w.get()] { Trabajar(*p); });
        }
    }
    ~TRonda() { Terminar(); }

    void Encolar(TTarea&& t) {
        std::unique_lock<std::mutex> l(Mutex);
        HayLugar.wait(l, [&] { return Cola.size() < MaxCola; });
        Cola.push_back(std::move(t));
        l.unlock();
        HayTarea.notify_one();
    }
    // Waits for every queued refinement.
    void Terminar() {
        {
            std::lock_guard<std::mutex> l(Mutex);
            Cerrada = true;
        }
        HayTarea.notify_all();
        for (auto& w : Trabajadores)
            if (w->Hilo.joinable()) w->Hilo.join();
    }
    // After Terminar: what the workers computed.
    void Reunir(TMemoCuerpos& cuerpos, TMemo& posiciones) {
        for (auto& w : Trabajadores) {
            Juntar(cuerpos, w->Grabada.Cuerpos);
            posiciones.merge(w->Grabada.Posiciones);
        }
    }

private:
    struct TTrabajador {
        TTrabajador(TFuenteMovil& f, const TBarrido& base) : Grabada(f), Barrido(base) {
            Barrido.F = &Grabada;
            Barrido.Salida = &Eventos;
            Barrido.Registro = nullptr;
        }
        TFuenteGrabada Grabada;
        TBarrido Barrido;
        TArrEventos Eventos;
        std::thread Hilo;
    };
    static constexpr std::size_t MaxCola = 256;

    void Trabajar(TTrabajador& w) {
        for (;;) {
            std::unique_lock<std::mutex> l(Mutex);
            HayTarea.wait(l, [&] { return Cerrada || !Cola.empty(); });
            if (Cola.empty()) return;
            TTarea t = std::move(Cola.front());
            Cola.pop_front();
            l.unlock();
            HayLugar.notify_one();
            Ejecutar(w, t);
        }
    }

    static bool Mismo(double a, double b) { return Bits(a) == Bits(b); }

    void Ejecutar(TTrabajador& w, TTarea& t) {
        TBarrido& b = w.Barrido;
        b.Restaurar(t.Cache);
        b.Registro = t.Consultas;
        b.CorteRegistro = true;
        w.Eventos.clear();
        double r = std::numeric_limits<double>::quiet_NaN();
        // A failure here only leaves phase two something to compute.
        try {
            switch (t.Tipo) {
                case Inicial: r = b.BordeMasAlla(t.m, t.j, t.v, b.P.Desde, -1); break;
                case Entrada: r = b.RefinarEntrada(t.m, t.j, t.v, t.t0, t.t1); break;
                case Salida:
                case Final: {
                    if (!t.DeEntrada.valid()) break;
                    const double entrada = t.DeEntrada.get();
                    if (t.Omitible && Mismo(entrada, t.EntradaPrevia)) break;
                    const double salida = t.Tipo == Salida
                                              ? b.RefinarSalida(t.m, t.j, t.v, t.t0, t.t1)
                                              : b.BordeMasAlla(t.m, t.j, t.v, b.P.Hasta, +1);
                    b.Emitir(t.m, t.j, t.v, entrada, salida);
                    break;
                }
            }
        } catch (...) {
        }
        b.Registro = nullptr;
        if (t.Guardar) *t.Guardar = r;
        if (t.Resultado) t.Resultado->set_value(r);
    }

    std::vector<std::unique_ptr<TTrabajador>> Trabajadores;
    std::mutex Mutex;
    std::condition_variable HayTarea, HayLugar;
    std::deque<TTarea> Cola;
    bool Cerrada = false;
};

// Phase one. The workers start from the sweep's cache at each step, which
// lacks what the refinements before would have left in it; a model of the
// slots then replays every lookup in the plain order, and where the slots
// differ from those a refinement ran from, it runs again from the model's.
class TEspeculacion {
public:
    TEspeculacion(TFuenteMovil& fuente, unsigned hilos) : Fuente(fuente), Hilos(hilos) {
        for (auto& a : UltimaEntrada)
            for (auto& b : a) b.fill(-1);
    }
    // The workers write into the refinements' records.
    ~TEspeculacion() {
        if (Primera) Primera->Terminar();
    }

    void Arrancar(TBarrido& base) {
        base.Registro = &ConsultasBarrido;
        Base = std::make_unique<TBarrido>(base);
        Primera = std::make_unique<TRonda>(Fuente, base, Hilos);
    }
    void Inicial(TBarrido& b, Integer m, Integer j, std::size_t v) {
        Anotar(b, TRonda::Inicial, m, j, v, 0, 0);
    }
    void Entrada(TBarrido& b, Integer m, Integer j, std::size_t v, double t0, double t1) {
        Anotar(b, TRonda::Entrada, m, j, v, t0, t1);
    }
    void Salida(TBarrido& b, Integer m, Integer j, std::size_t v, double t0, double t1) {
        Anotar(b, TRonda::Salida, m, j, v, t0, t1);
        b.Salida->emplace_back();  // the count the progress shows
    }
    void Final(TBarrido& b, Integer m, Integer j, std::size_t v) {
        Anotar(b, TRonda::Final, m, j, v, 0, 0);
        b.Salida->emplace_back();
    }

    // Ends phase one: the longitudes computed, for phase two.
    void Terminar(TFuenteGrabada& barrido, TMemoCuerpos& cuerpos, TMemo& posiciones) {
        cuerpos = std::move(barrido.Cuerpos);
        posiciones = std::move(barrido.Posiciones);
        if (!Primera) return;
        Primera->Terminar();
        Primera->Reunir(cuerpos, posiciones);
        Segunda(cuerpos, posiciones);
    }

private:
    struct TRefinamiento {
        TRonda::TTipo Tipo;
        Integer m, j;
        std::size_t v;
        double t0, t1;
        TBarrido::TInstantanea Cache;
        std::size_t Paso;   // the sweep's own lookups before it
        long Entrada = -1;  // exits: their entry
        std::vector<TConsulta> Consultas{};
        double Resultado = std::numeric_limits<double>::quiet_NaN();  // entries
    };

    void Anotar(TBarrido& b, TRonda::TTipo tipo, Integer m, Integer j, std::size_t v, double t0,
                double t1) {
        auto& r = Refinamientos.emplace_back(std::make_unique<TRefinamiento>(
            TRefinamiento{tipo, m, j, v, t0, t1, b.Instantanea(), ConsultasBarrido.size()}));
        b.CorteRegistro = true;
        const bool esEntrada = tipo == TRonda::Inicial || tipo == TRonda::Entrada;
        long& ultima = UltimaEntrada[m][j][v];
        if (esEntrada)
            ultima = static_cast<long>(Refinamientos.size()) - 1;
        else
            r->Entrada = ultima;
        TRonda::TTarea t{tipo, m, j, v, t0, t1, r->Cache};
        t.Consultas = &r->Consultas;
        if (esEntrada) {
            t.Resultado = std::make_shared<std::promise<double>>();
            Futuros.push_back(t.Resultado->get_future().share());
            t.Guardar = &r->Resultado;
        } else {
            Futuros.emplace_back();
            if (r->Entrada >= 0) t.DeEntrada = Futuros[static_cast<std::size_t>(r->Entrada)];
        }
        Primera->Encolar(std::move(t));
    }

    // Each round runs again, from the slots the model gives, the refinements
    // whose slots differ from those they last ran from; a run changes the
    // lookups the model replays, hence a few rounds.
    void Segunda(TMemoCuerpos& cuerpos, TMemo& posiciones) {
        constexpr int MaxRondas = 3;
        const std::size_t n = Refinamientos.size();
        for (int ronda = 0; ronda < MaxRondas; ++ronda) {
            TModeloCache modelo;
            std::size_t paso = 0;
            std::vector<char> repetir(n, 0);
            std::vector<TBarrido::TInstantanea> caches(n);
            bool alguno = false;
            for (std::size_t k = 0; k < n; ++k) {
                TRefinamiento& r = *Refinamientos[k];
                for (; paso < r.Paso && paso < ConsultasBarrido.size(); ++paso)
                    modelo.Consultar(ConsultasBarrido[paso]);
                if (!modelo.Igual(r.Cache)) {
                    repetir[k] = 1;
                    alguno = true;
                    caches[k] = modelo.Instantanea(cuerpos);
                }
                for (const TConsulta& c : r.Consultas) modelo.Consultar(c);
            }
            if (!alguno) return;
            std::vector<std::vector<TConsulta>> consultas(n);
            std::vector<double> resultados(n);
            TFuenteMemo memo(Fuente, cuerpos, posiciones);
            TRonda pasada(memo, *Base, Hilos);
            std::vector<std::shared_future<double>> futuros(n);
            for (std::size_t k = 0; k < n; ++k) {
                TRefinamiento& r = *Refinamientos[k];
                const bool esEntrada = r.Tipo == TRonda::Inicial || r.Tipo == TRonda::Entrada;
                const bool entradaRepetida =
                    r.Entrada >= 0 && repetir[static_cast<std::size_t>(r.Entrada)];
                if (esEntrada && !repetir[k]) {
                    std::promise<double> listo;
                    listo.set_value(r.Resultado);
                    futuros[k] = listo.get_future().share();
                    continue;
                }
                if (!esEntrada && (r.Entrada < 0 || (!repetir[k] && !entradaRepetida))) continue;
                TRonda::TTarea t{r.Tipo, r.m, r.j, r.v, r.t0, r.t1,
                                 repetir[k] ? caches[k] : r.Cache};
                t.Consultas = &consultas[k];
                if (esEntrada) {
                    t.Resultado = std::make_shared<std::promise<double>>();
                    futuros[k] = t.Resultado->get_future().share();
                    t.Guardar = &resultados[k];
                } else {
                    t.DeEntrada = futuros[static_cast<std::size_t>(r.Entrada)];
                    t.Omitible = !repetir[k];
                    t.EntradaPrevia = Refinamientos[static_cast<std::size_t>(r.Entrada)]->Resultado;
                }
                pasada.Encolar(std::move(t));
            }
            pasada.Terminar();
            pasada.Reunir(cuerpos, posiciones);
            // A refinement that ran leaves its new lookups (a run always has some).
            for (std::size_t k = 0; k < n; ++k) {
                if (consultas[k].empty()) continue;
                TRefinamiento& r = *Refinamientos[k];
                if (repetir[k]) r.Cache = caches[k];
                r.Consultas = std::move(consultas[k]);
                if (r.Tipo == TRonda::Inicial || r.Tipo == TRonda::Entrada)
                    r.Resultado = resultados[k];
            }
        }
    }

    TFuenteMovil& Fuente;
    unsigned Hilos;
    std::unique_ptr<TBarrido> Base;
    std::unique_ptr<TRonda> Primera;
    std::vector<TConsulta> ConsultasBarrido;
    std::vector<std::unique_ptr<TRefinamiento>> Refinamientos;
    std::vector<std::shared_future<double>> Futuros;
    std::array<std::array<std::array<long, 13>, 12>, 13> UltimaEntrada;
};

double TBarrido::RefinarEntrada(Integer m, Integer j, std::size_t v, double t0, double t1) {
    double fuera = t0;
    return Acotar(m, j, v, t1, fuera, -PasoFijo(m, t1)) ? Biseccion(m, j, v, t1, fuera) : t1;
}

double TBarrido::RefinarSalida(Integer m, Integer j, std::size_t v, double t0, double t1) {
    double fuera = t1;
    return Acotar(m, j, v, t0, fuera, PasoFijo(m, t0)) ? Biseccion(m, j, v, t0, fuera) : t0;
}

TBarrido::TInstantanea TBarrido::Instantanea() const {
    TInstantanea r;
    r.Proxima = Proxima;
    for (std::size_t k = 0; k < Cache.size(); ++k) {
        const TEntradaCache& e = Cache[k];
        TInstantanea::TEntrada& d = r.Entradas[k];
        d.Valida = e.Valida;
        d.t = e.t;
        d.Cuerpos = e.Cuerpos;
        d.Resto = e.Resto;
        d.Tamano = e.Carta.Planetas.size();
        for (std::size_t m = 0; m < d.Longitud.size() && m < d.Tamano; ++m)
            d.Longitud[m] = e.Carta.Planetas[m].Longitud;
    }
    return r;
}

void TBarrido::Restaurar(const TInstantanea& i) {
    Proxima = i.Proxima;
    for (std::size_t k = 0; k < Cache.size(); ++k) {
        TEntradaCache& e = Cache[k];
        const TInstantanea::TEntrada& d = i.Entradas[k];
        e.Valida = d.Valida;
        e.t = d.t;
        e.Cuerpos = d.Cuerpos;
        e.Resto = d.Resto;
        e.Carta.Planetas.resize(d.Tamano);
        for (std::size_t m = 0; m < d.Longitud.size() && m < d.Tamano; ++m)
            e.Carta.Planetas[m].Longitud = d.Longitud[m];
    }
}

bool TBarrido::Preparar() {
    if (Natal.Planetas.size() < 13 || !(P.Hasta > P.Desde)) return false;
    if (P.Ascensional && P.Tipo != tbTransito) return false;
    for (Int32 m : P.Moviles)
        if (m >= 1 && m <= 12) Moviles.push_back(m);
    Blancos.assign(P.Blancos.begin(), P.Blancos.begin() + std::min<std::size_t>(12, P.Blancos.size()));
    if (Moviles.empty() || Blancos.empty()) return false;
    if (P.Ascensional) {
        Vectores = {{0, 0}, {180, 12}};
    } else {
        for (Int32 k = 0; k < 13; ++k)
            if (P.Filtro.VectoresAngulo[k])
                Vectores.push_back({static_cast<Extended>(ComunData::AnguloAspecto(k)), k});
    }
    if (Vectores.empty()) return false;

    for (Integer m : Moviles) CuerposUsados |= static_cast<std::uint16_t>(1u << m);
    Acotado = F->Acotada() && P.Tipo == tbTransito && !P.Ascensional && !P.MovilEsCasa;
    Evaluado.fill(std::numeric_limits<double>::quiet_NaN());
    PorVelocidad = Moviles;
    std::stable_sort(PorVelocidad.begin(), PorVelocidad.end(),
                     [](Integer a, Integer b) { return MaxDiario[a] > MaxDiario[b]; });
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

TResultadoBarrido TBarrido::Ejecutar(TArrEventos& eventos, TEspeculacion* esp) {
    TResultadoBarrido r;
    r.Alcanzado = P.Desde;
    Salida = &eventos;
    if (!Preparar()) return r;
    if (esp) esp->Arrancar(*this);

    const Integer nb = static_cast<Integer>(Blancos.size());
    const std::size_t nv = Vectores.size();
    const double desde = P.Desde, hasta = P.Hasta;

    const double primero = PasoMinimo(desde);
    const Integer intervalo =
        std::max<Integer>(1, static_cast<Integer>(std::nearbyint((hasta - desde) / primero)) / 300);

    CartaEn(desde, CuerposUsados);
    for (Integer m : Moviles)
        for (Integer j = 0; j < nb; ++j)
            for (std::size_t v = 0; v < nv; ++v)
                if (EnOrbe(m, j, v, desde)) {
                    Abierto[m][j][v] = true;
                    if (esp)
                        esp->Inicial(*this, m, j, v);
                    else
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
        if (t1 > hasta) t1 = hasta;
        std::uint16_t pedir = 0;
        for (Integer m : Moviles)
            if (!Fijo(m, t1)) pedir |= static_cast<std::uint16_t>(1u << m);
        if (pedir) CartaEn(t1, pedir);
        for (Integer m : Moviles) {
            // No orb state of this body can have changed since it was last tested.
            if (Fijo(m, t1)) continue;
            for (Integer j = 0; j < nb; ++j)
                for (std::size_t v = 0; v < nv; ++v) {
                    const bool dentro = EnOrbe(m, j, v, t1);
                    if (dentro == Abierto[m][j][v]) continue;
                    if (dentro) {
                        Abierto[m][j][v] = true;
                        if (esp)
                            esp->Entrada(*this, m, j, v, t0, t1);
                        else
                            Entrada[m][j][v] = RefinarEntrada(m, j, v, t0, t1);
                    } else {
                        if (esp) {
                            esp->Salida(*this, m, j, v, t0, t1);
                        } else {
                            const double salida = RefinarSalida(m, j, v, t0, t1);
                            Emitir(m, j, v, Entrada[m][j][v], salida);
                        }
                        Abierto[m][j][v] = false;
                    }
                }
            if (Acotado) {
                Evaluado[m] = t1;
                Margen[m] = MargenEn(m, t1);
            }
        }
        t0 = t1;
        if (t1 >= hasta) break;
        t1 = t1 + PasoMinimo(t1);
    }
    r.Alcanzado = t0;
    if (r.Fin == TFinBarrido::Completo && t0 < hasta) r.Fin = TFinBarrido::Limite;

    for (Integer m : Moviles)
        for (Integer j = 0; j < nb; ++j)
            for (std::size_t v = 0; v < nv; ++v)
                if (Abierto[m][j][v]) {
                    if (esp)
                        esp->Final(*this, m, j, v);
                    else
                        Emitir(m, j, v, Entrada[m][j][v], BordeMasAlla(m, j, v, hasta, +1));
                    Abierto[m][j][v] = false;
                }
    OrdenarPorPartil(eventos);
    return r;
}

}  // namespace

namespace {

unsigned HilosPara(const TFuenteMovil& f, const TParametros& p) {
    if (p.Hilos == 1 || !f.Concurrente() || p.Tipo != tbTransito || p.Ascensional ||
        p.MovilEsCasa)
        return 1;
    return p.Hilos > 1 ? static_cast<unsigned>(p.Hilos) : Paralelo::HilosDisponibles();
}

TResultadoBarrido BarrerEnParalelo(TFuenteMovil& Fuente, const TCartaData& Carta,
                                   const TParametros& P, unsigned hilos, TArrEventos& Eventos) {
    // Each phase shows half of the progress; a stop or an exception in phase
    // one ends phase two at the same call, so either phase ends where the
    // plain sweep stopped at that step ends.
    constexpr double Mitad = 0.5;
    TParametros p1 = P;
    Integer llamadas = 0, parada = 0;
    std::exception_ptr error;
    if (P.Progreso)
        p1.Progreso = [&](double f, Integer n) {
            ++llamadas;
            try {
                if (P.Progreso(f * Mitad, n)) return true;
            } catch (...) {
                error = std::current_exception();
            }
            parada = llamadas;
            return false;
        };
    TMemoCuerpos cuerpos;
    TMemo posiciones;
    {
        TFuenteGrabada grabada(Fuente);
        TEspeculacion esp(Fuente, hilos);
        TArrEventos provisionales;
        // A failure in phase one recurs in phase two, where it counts.
        try {
            TBarrido b(grabada, Carta, p1);
            b.Ejecutar(provisionales, &esp);
        } catch (...) {
        }
        esp.Terminar(grabada, cuerpos, posiciones);
    }
    TParametros p2 = P;
    if (parada)
        p2.Progreso = [&, n = Integer(0)](double, Integer) mutable {
            if (++n < parada) return true;
            if (error) std::rethrow_exception(error);
            return false;
        };
    else if (P.Progreso)
        p2.Progreso = [&](double f, Integer n) { return P.Progreso(Mitad + f * Mitad, n); };
    TFuenteMemo memo(Fuente, cuerpos, posiciones);
    TBarrido b(memo, Carta, p2);
    return b.Ejecutar(Eventos);
}

}  // namespace

TResultadoBarrido BarrerCon(TFuenteMovil& Fuente, const TCartaData& Carta,
                            const TParametros& Parametros, TArrEventos& Eventos) {
    Eventos.clear();
    const unsigned hilos = HilosPara(Fuente, Parametros);
    if (hilos > 1) return BarrerEnParalelo(Fuente, Carta, Parametros, hilos, Eventos);
    TBarrido b(Fuente, Carta, Parametros);
    return b.Ejecutar(Eventos);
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

// ---- The chart calculator's moving charts ----------------------------------

TFuenteCarta::TFuenteCarta(const TCartaData& Carta, const TTablasOrbes& Orbes, Int32 Tipo,
                           bool MovilEsCasa, bool Ascensional, double Latitud, double Longitud,
                           double NacimientoLocal, double ZonaHoras, bool Ligera)
    : Natal(Carta),
      Orbes(Orbes),
      Tipo(Tipo),
      MovilEsCasa(MovilEsCasa),
      Ascensional(Ascensional),
      Latitud(Latitud),
      Longitud(Longitud),
      NacimientoLocal(NacimientoLocal),
      ZonaHoras(ZonaHoras),
      Ligera(Ligera) {}

std::uint16_t TFuenteCarta::Calcular(double t, std::uint16_t Pedidos, TCartaMovil& c) {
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
    if (!Ligera) {
        PlanetasEnFecha(Natal, c.Planetas, ut);
        return Todos;
    }
    return CuerposEnFecha(Natal, c.Planetas, ut, Pedidos);
}

Extended TFuenteCarta::PosicionEnFecha(double t, Integer Movil) {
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
    TCartaMovil c;
    Calcular(t, static_cast<std::uint16_t>(1u << Movil), c);
    if (MovilEsCasa) return c.Casas.size() > 12 ? Extended(c.Casas[Movil].Longitud) : NaN;
    return c.Planetas.size() > 12 ? c.Planetas[Movil].Longitud : NaN;
}

bool TFuenteCarta::Acotada() const {
    return Ligera && Tipo == tbTransito && !Ascensional && !MovilEsCasa;
}

bool TFuenteCarta::Concurrente() const { return Acotada(); }

bool TFuenteCarta::SoloIndirecta(Integer Cuerpo, Integer Casa) {
    return AgendaFiltro::IsRelatedIndirectOnly(Natal, Cuerpo, Casa, Orbes);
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
