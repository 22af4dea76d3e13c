#include "RevSolarSucesos.h"

#include <cmath>
#include <cstdio>

#include "AgendaRtf.h"
#include "CalcAstrol.h"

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

bool CalcularRespaldo(const TCartaData& CartaNatal, Integer Indice, bool EsCasa,
                      TRevSolarProgresionEventos& Lista, TBanderasRespaldo& Banderas,
                      double Desde, double Hasta) {
    Lista.clear();
    Banderas.fill(false);
    if (Indice < 1 || Indice > 12 || CartaNatal.Planetas.size() < N || CartaNatal.Casas.size() < N)
        return false;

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

    const double nacimiento = CartaNatal.FechaLocal + CartaNatal.HoraLocal;
    bool alguno = false;
    for (Int32 tipo = AgendaBarrido::tbDPDirecta; tipo <= AgendaBarrido::tbArcoSolar; ++tipo) {
        TArrEventos eventos;
        AgendaBarrido::Barrer(CartaNatal, {Indice}, blancos, filtro, TTablasOrbes{}, Desde, Hasta,
                              1.0L, {}, EsCasa, 0, 0, false, tipo, nacimiento, CartaNatal.Zona,
                              false, eventos);
        Banderas[static_cast<std::size_t>(tipo - 1)] = !eventos.empty();
        for (const AgendaBarrido::TEventoAgenda& e : eventos)
            Lista.push_back({tipo, e.Inicio, e.Partil, e.Fin});
        alguno = alguno || !eventos.empty();
    }
    return alguno;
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
