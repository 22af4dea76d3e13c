#include "RevSolarSucesos.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "AgendaRtf.h"
#include "CalcAstrol.h"
#include "Paralelo.h"

namespace RevSolarSucesos {

const std::array<const char*, 13> NombresPlanetasRS = {
    "",        "Sol",     "Luna",  "Mercurio", "Venus",   "Marte", "Jupiter",
    "Saturno", "Urano",   "Neptuno", "Pluton", "Nodo",    "Rueda"};
const std::array<const char*, 13> NombresVectoresRS = {
    "0°",   "15°",  "30°",  "45°",  "60°",  "75°", "90°",
    "105°", "120°", "135°", "150°", "165°", "180°"};
const std::array<const char*, 5> NombresProgresiones = {"", "DP directa", "DP conversa",
                                                        "Dirección Secundaria", "Arco Solar"};
const std::array<const char*, 5> AbreviaturasProgresiones = {"", "DPD", "DPC", "DS", "AS"};

namespace {

constexpr std::size_t N = 13;

TFiltroAgenda FiltroCompleto() {
    TFiltroAgenda f{};
    f.Planetas.fill(1);
    f.Casas.fill(1);
    f.VectoresAngulo.fill(1);
    f.ModoPlanetaPlaneta = f.ModoPlanetaCasa = f.ModoCasaPlaneta = f.ModoCasaCasa = 1;
    return f;
}

}  // namespace

AgendaBarrido::TResultadoBarrido BarrerTransitosCuspidesRS(
    const TCartaData& CartaRS, const InfoCasas& CuspidesRS, const std::vector<Int32>& Planetas,
    double Desde, Integer Dias, const TProgresoAgenda& Progreso, TArrEventos& Eventos) {
    Eventos.clear();
    AgendaBarrido::TResultadoBarrido r;
    r.Alcanzado = Desde;
    if (Desde == 0 || CuspidesRS.size() < N) return r;
    std::vector<Int32> moviles;
    for (Int32 p : Planetas)
        if (p >= 1 && p <= 11) moviles.push_back(p);
    if (moviles.empty()) return r;

    AgendaBarrido::TArrBlancos blancos;
    for (Integer h = 1; h <= 12; ++h) {
        // A cusp that is not a number is no target: it would match anything.
        if (!ComunData::EsNumeroValido(CuspidesRS[h].Longitud)) continue;
        AgendaBarrido::TBlancoAgenda b;
        b.Indice = h;
        b.EsCasa = true;
        b.Longitud = CuspidesRS[h].Longitud;
        b.Nombre = "C" + std::to_string(h);
        blancos.push_back(b);
    }
    if (blancos.empty()) return r;
    return AgendaBarrido::Barrer(CartaRS, moviles, blancos, FiltroCompleto(), TTablasOrbes{},
                                 Desde, Desde + Dias, 1.0L, Progreso, false, 0, 0, false,
                                 AgendaBarrido::tbTransito, 0, 0, false, Eventos);
}

namespace {

// Whether CalcularRespaldo has anything to look for.
bool PuntoValido(const TCartaData& CartaNatal, Integer Indice) {
    return Indice >= 1 && Indice <= 12 && CartaNatal.Planetas.size() >= N &&
           CartaNatal.Casas.size() >= N;
}

// One of the four sweeps of a point's support.
void BarrerRespaldo(const TCartaData& CartaNatal, Integer Indice, bool EsCasa, Int32 Tipo,
                    double Desde, double Hasta, const TProgresoAgenda& Progreso,
                    TArrEventos& Eventos) {
    AgendaBarrido::TArrBlancos blancos;
    for (Integer b = 1; b <= 12; ++b) {
        if (!ComunData::EsNumeroValido(CartaNatal.Planetas[b].Longitud)) continue;
        AgendaBarrido::TBlancoAgenda t;
        t.Indice = b;
        t.EsCasa = false;
        t.Longitud = CartaNatal.Planetas[b].Longitud;
        t.Nombre = NombresPlanetasRS[b];
        blancos.push_back(t);
    }
    TFiltroAgenda filtro{};
    (EsCasa ? filtro.Casas : filtro.Planetas)[Indice - 1] = 1;
    filtro.Casas.fill(1);
    filtro.VectoresAngulo.fill(1);
    filtro.ModoPlanetaPlaneta = filtro.ModoPlanetaCasa = filtro.ModoCasaPlaneta =
        filtro.ModoCasaCasa = 1;
    AgendaBarrido::TParametros p;
    p.Moviles = {Indice};
    p.Blancos = std::move(blancos);
    p.Filtro = filtro;
    p.Desde = Desde;
    p.Hasta = Hasta;
    p.Orbe = 1.0L;
    p.Progreso = Progreso;
    p.MovilEsCasa = EsCasa;
    p.Tipo = Tipo;
    // The points' sweeps already share the cores out among themselves.
    p.Hilos = 1;
    AgendaBarrido::TFuenteCarta fuente(CartaNatal, TTablasOrbes{}, Tipo, EsCasa, false, 0, 0,
                                       CartaNatal.FechaLocal + CartaNatal.HoraLocal,
                                       CartaNatal.Zona);
    AgendaBarrido::BarrerCon(fuente, CartaNatal, p, Eventos);
}

// The sweeps of one kind, in the order the point's list takes them.
void Anotar(Int32 Tipo, const TArrEventos& Eventos, TRevSolarProgresionEventos& Lista,
            TBanderasRespaldo& Banderas) {
    Banderas[static_cast<std::size_t>(Tipo - 1)] = !Eventos.empty();
    for (const AgendaBarrido::TEventoAgenda& e : Eventos)
        Lista.push_back({Tipo, e.Inicio, e.Partil, e.Fin});
}

constexpr Int32 TiposRespaldo = AgendaBarrido::tbArcoSolar - AgendaBarrido::tbDPDirecta + 1;

}  // namespace

bool CalcularRespaldo(const TCartaData& CartaNatal, Integer Indice, bool EsCasa,
                      TRevSolarProgresionEventos& Lista, TBanderasRespaldo& Banderas,
                      double Desde, double Hasta) {
    Lista.clear();
    Banderas.fill(false);
    if (!PuntoValido(CartaNatal, Indice)) return false;
    bool alguno = false;
    for (Int32 tipo = AgendaBarrido::tbDPDirecta; tipo <= AgendaBarrido::tbArcoSolar; ++tipo) {
        TArrEventos eventos;
        BarrerRespaldo(CartaNatal, Indice, EsCasa, tipo, Desde, Hasta, {}, eventos);
        Anotar(tipo, eventos, Lista, Banderas);
        alguno = alguno || !eventos.empty();
    }
    return alguno;
}

std::vector<TRespaldoPunto> CalcularRespaldos(const TCartaData& CartaNatal,
                                              const std::vector<TPuntoRespaldo>& Puntos,
                                              double Desde, double Hasta,
                                              const TProgresoRespaldo& Progreso,
                                              unsigned Hilos) {
    const std::size_t n = Puntos.size();
    std::vector<TRespaldoPunto> r(n);
    // One piece per sweep, in the points' order so that the progress moves
    // from the first point on: a point's four sweeps differ much in cost.
    const std::size_t piezas = n * TiposRespaldo;
    std::vector<TArrEventos> eventos(piezas);
    std::vector<Int32> pendientes(n, TiposRespaldo);  // sweeps still to finish
    std::mutex m;
    std::condition_variable avance;
    std::atomic<bool> parar{false};
    std::exception_ptr error;
    std::size_t siguiente = 0;

    auto trabajar = [&] {
        for (;;) {
            std::size_t pieza;
            {
                std::lock_guard<std::mutex> l(m);
                if (parar || siguiente == piezas) return;
                pieza = siguiente++;
            }
            const std::size_t k = pieza / TiposRespaldo;
            const Int32 tipo = static_cast<Int32>(pieza % TiposRespaldo) + 1;
            bool completo = true;
            try {
                if (PuntoValido(CartaNatal, Puntos[k].Indice))
                    BarrerRespaldo(CartaNatal, Puntos[k].Indice, Puntos[k].EsCasa, tipo, Desde,
                                   Hasta,
                                   [&](double, Integer) { return !parar.load(); },
                                   eventos[pieza]);
                completo = !parar;
            } catch (...) {
                std::lock_guard<std::mutex> l(m);
                if (!error) error = std::current_exception();
                parar = true;
                completo = false;
            }
            std::lock_guard<std::mutex> l(m);
            // A sweep cut short is never counted: its point stays undone.
            if (completo) --pendientes[k];
            avance.notify_all();
        }
    };

    // The points done without a gap from the first, and those with support.
    std::size_t hechos = 0;
    Integer conRespaldo = 0, registros = 0;
    auto cerrarPrefijo = [&] {
        while (hechos < n && pendientes[hechos] == 0) {
            TRespaldoPunto& p = r[hechos];
            for (Int32 tipo = 1; tipo <= TiposRespaldo; ++tipo)
                Anotar(tipo, eventos[hechos * TiposRespaldo + static_cast<std::size_t>(tipo - 1)],
                       p.Lista, p.Banderas);
            p.Hay = !p.Lista.empty();
            p.Hecho = true;
            conRespaldo += p.Hay;
            registros += static_cast<Integer>(p.Lista.size());
            ++hechos;
        }
    };

    if (Hilos == 0) Hilos = Paralelo::HilosDisponibles();
    Hilos = static_cast<unsigned>(
        std::clamp<std::size_t>(Hilos, 1, std::max<std::size_t>(piezas, 1)));
    if (Progreso && !Progreso(0, 0, 0)) return r;
    std::vector<std::thread> hebras;
    if (Hilos > 1 || Progreso)
        for (unsigned h = 0; h < Hilos; ++h) hebras.emplace_back(trabajar);
    else
        trabajar();
    {
        std::unique_lock<std::mutex> l(m);
        for (;;) {
            cerrarPrefijo();
            const bool terminado = hechos == n;
            if (Progreso && !parar) {
                const std::size_t h = hechos;
                const Integer c = conRespaldo, q = registros;
                l.unlock();
                bool seguir = true;
                try {
                    seguir = Progreso(static_cast<Integer>(h), c, q);
                } catch (...) {
                    l.lock();
                    if (!error) error = std::current_exception();
                    parar = true;
                    continue;
                }
                l.lock();
                if (!seguir) parar = true;
            }
            if (terminado || parar) break;
            avance.wait_for(l, std::chrono::milliseconds(50));
        }
    }
    for (std::thread& h : hebras) h.join();
    if (error) std::rethrow_exception(error);
    return r;
}

bool RespaldoDePlaneta(const TCartaData& CartaNatal, Integer Indice, TBanderasRespaldo& Banderas,
                       double Desde, double Hasta) {
    TRevSolarProgresionEventos lista;
    return CalcularRespaldo(CartaNatal, Indice, false, lista, Banderas, Desde, Hasta);
}

bool RespaldoDeCuspide(const TCartaData& CartaNatal, Integer Indice, TBanderasRespaldo& Banderas,
                       double Desde, double Hasta) {
    TRevSolarProgresionEventos lista;
    return CalcularRespaldo(CartaNatal, Indice, true, lista, Banderas, Desde, Hasta);
}

void ListarRespaldoPlaneta(const TCartaData& CartaNatal, Integer Indice,
                           TRevSolarProgresionEventos& Lista, double Desde, double Hasta) {
    TBanderasRespaldo banderas{};
    CalcularRespaldo(CartaNatal, Indice, false, Lista, banderas, Desde, Hasta);
}

bool IntervalosSolapan(double A1, double A2, double B1, double B2) {
    return A1 <= B2 && B1 <= A2;
}

bool RigeUOcupa(const TCartaData& CartaNatal, Integer Planeta, Integer Casa) {
    if (Planeta < 1 || Planeta > 12 || Casa < 1 || Casa > 12) return false;
    if (CartaNatal.Planetas.size() < N || CartaNatal.Casas.size() < N) return false;
    Integer primero = 0, segundo = 0, cantidad = 0;
    ComunData::RegentesDeSigno(ComunData::SignoDeLongitudD(CartaNatal.Casas[Casa].Longitud),
                               primero, segundo, cantidad);
    if ((cantidad >= 1 && primero == Planeta) || (cantidad >= 2 && segundo == Planeta)) return true;
    const Extended lon = CartaNatal.Planetas[Planeta].Longitud;
    if (!ComunData::EsNumeroValido(lon)) return false;
    return CalcAstrol::CasaDePunto(CartaNatal.Casas, TTablasOrbes{}, false, lon) == Casa;
}

std::string TextoDuracion(double Dias) {
    std::int64_t d = 0, h = 0, m = 0, s = 0, ms = 0;
    AgendaRtf::PartesDuracion(Dias, d, h, m, s, ms);
    char b[96];
    if (d == 0)
        std::snprintf(b, sizeof b, "%.2lld:%.2lld:%.2lld.%.3lld", static_cast<long long>(h),
                      static_cast<long long>(m), static_cast<long long>(s),
                      static_cast<long long>(ms));
    else
        std::snprintf(b, sizeof b, "%lldd %.2lld:%.2lld:%.2lld.%.3lld", static_cast<long long>(d),
                      static_cast<long long>(h), static_cast<long long>(m),
                      static_cast<long long>(s), static_cast<long long>(ms));
    return b;
}

}  // namespace RevSolarSucesos
