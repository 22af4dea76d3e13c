// The solar-return year's events: transits of bodies 1-11 over the 12 cusps
// of a 1985 return, 366 days; and "Buscar progresiones": the support of the
// 24 natal points of a 1985 birth in its 2026 return's year. On the analytic
// series and on the 1960-2059 DE file the set-up installs, catalogued as the
// main window does (skipped without it).
#include <benchmark/benchmark.h>

#include "CalcAstrol.h"
#include "EfemerideBench.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "RevSolarSucesos.h"

namespace {

// Madrid, 1 June 1985, 09:12 UT: the return chart of the year's events and
// the birth chart of "Buscar progresiones".
double Fecha1985() { return DateTimeRtl::EncodeDateTime(1985, 6, 1, 9, 12, 0, 0); }

TCartaData Carta1985() {
    TCartaData entrada;
    entrada.FechaHoraUT = Fecha1985();
    entrada.Latitud = 40.4168;
    entrada.Longitud = 3.7038;
    entrada.ModoDeltaT = 1.0;
    TCartaData carta;
    CalcAstrol::CalcularCarta(entrada, carta);
    return carta;
}

void SucesosAnioRS(benchmark::State& state, bool jpl) {
    if (!EfemerideBench::Preparar(state, jpl, EfemerideBench::DiaJuliano(Fecha1985()))) return;
    const TCartaData rs = Carta1985();
    std::vector<Int32> planetas;
    for (Int32 k = 1; k <= 11; ++k) planetas.push_back(k);
    RevSolarSucesos::TArrEventos eventos;
    for (auto _ : state) {
        RevSolarSucesos::BarrerTransitosCuspidesRS(rs, rs.Casas, planetas, rs.FechaHoraUT, 366,
                                                   nullptr, eventos);
        benchmark::DoNotOptimize(eventos.data());
    }
    std::size_t luna = 0;
    for (const auto& e : eventos) luna += e.Movil == 2;
    state.counters["eventos"] = static_cast<double>(eventos.size());
    state.counters["luna"] = static_cast<double>(luna);
    JPLEngine::LiberarCatalogo();
}
BENCHMARK_CAPTURE(SucesosAnioRS, Analitico, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(SucesosAnioRS, JPL, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BuscarProgresionesRS(benchmark::State& state, bool jpl) {
    if (!EfemerideBench::Preparar(state, jpl, EfemerideBench::DiaJuliano(Fecha1985()))) return;
    TCartaData natal = Carta1985();
    natal.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
    natal.HoraLocal = DateTimeRtl::EncodeTime(11, 12, 0, 0);
    natal.Zona = 2;
    const double desde = DateTimeRtl::EncodeDateTime(2026, 6, 1, 3, 40, 0, 0);
    std::vector<RevSolarSucesos::TPuntoRespaldo> puntos;
    for (bool casa : {false, true})
        for (Integer k = 1; k <= 12; ++k) puntos.push_back({k, casa});
    std::size_t con = 0, registros = 0;
    for (auto _ : state) {
        const auto r = RevSolarSucesos::CalcularRespaldos(natal, puntos, desde, desde + 366);
        con = registros = 0;
        for (const auto& p : r) {
            con += p.Hay;
            registros += p.Lista.size();
        }
    }
    state.counters["con_respaldo"] = static_cast<double>(con);
    state.counters["registros"] = static_cast<double>(registros);
    JPLEngine::LiberarCatalogo();
}
BENCHMARK_CAPTURE(BuscarProgresionesRS, Analitico, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BuscarProgresionesRS, JPL, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
