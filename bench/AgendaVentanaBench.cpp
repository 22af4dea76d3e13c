// The agenda window's "Calcular" in each mode from its defaults (see
// AgendaVentanaDatos.h), from 2025-01-01 for 3 and 12 months, and 10 years
// for the growth with the range; analytic back-end. The preparation and the
// sweep are the window's own routines.
#include <benchmark/benchmark.h>

#include "AgendaVentanaDatos.h"
#include "JPLEngine.h"

namespace {

void BM_AgendaVentana(benchmark::State& state) {
    JPLEngine::LiberarCatalogo();
    const int modo = static_cast<int>(state.range(0));
    const int meses = static_cast<int>(state.range(1));
    const AgendaVentanaDatos::TCalculo c = AgendaVentanaDatos::Calculo(
        AgendaVentanaDatos::NatalMadrid1985(), modo, DateTimeRtl::EncodeDate(2025, 1, 1), meses);
    if (!c.Error.empty()) {
        state.SkipWithError(c.Error.c_str());
        return;
    }
    AgendaBarrido::TArrEventos eventos;
    for (auto _ : state) {
        AgendaAstrologicaModelo::BarrerAgenda(c.Entrada, c.Barrido, eventos);
        benchmark::DoNotOptimize(eventos.data());
    }
    state.counters["eventos"] = static_cast<double>(eventos.size());
    state.counters["moviles"] = static_cast<double>(c.Barrido.Parametros.Moviles.size());
}

}  // namespace

BENCHMARK(BM_AgendaVentana)
    ->ArgNames({"modo", "meses"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {3, 12}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// Ten years, once each: forty times the range of three months.
BENCHMARK(BM_AgendaVentana)
    ->ArgNames({"modo", "meses"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {120}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
