// The agenda window's "Calcular" in each mode from its defaults (see
// AgendaVentanaDatos.h), from 2025-01-01 for 3 and 12 months, and 10 years
// for the growth with the range; on the analytic series and on the DE file
// the set-up installs, catalogued as the main window does (jpl:1); a Madrid
// birth, and the same birth at 64 N (lugar:1). The preparation and the sweep
// are the window's own routines.
#include <benchmark/benchmark.h>

#include "AgendaVentanaDatos.h"
#include "EfemerideBench.h"
#include "JPLEngine.h"

namespace {

void BM_AgendaVentana(benchmark::State& state) {
    const int modo = static_cast<int>(state.range(0));
    const int meses = static_cast<int>(state.range(1));
    const bool jpl = state.range(2) != 0;
    const double desde = DateTimeRtl::EncodeDate(2025, 1, 1);
    if (!EfemerideBench::Preparar(state, jpl, EfemerideBench::DiaJuliano(desde))) return;
    const TCartaData natal = state.range(3) ? AgendaVentanaDatos::NatalReykjavik1985()
                                            : AgendaVentanaDatos::NatalMadrid1985();
    const AgendaVentanaDatos::TCalculo c = AgendaVentanaDatos::Calculo(natal, modo, desde, meses);
    if (!c.Error.empty()) {
        state.SkipWithError(c.Error.c_str());
        JPLEngine::LiberarCatalogo();
        return;
    }
    AgendaBarrido::TArrEventos eventos;
    for (auto _ : state) {
        AgendaAstrologicaModelo::BarrerAgenda(c.Entrada, c.Barrido, eventos);
        benchmark::DoNotOptimize(eventos.data());
    }
    state.counters["eventos"] = static_cast<double>(eventos.size());
    state.counters["moviles"] = static_cast<double>(c.Barrido.Parametros.Moviles.size());
    JPLEngine::LiberarCatalogo();
}

}  // namespace

BENCHMARK(BM_AgendaVentana)
    ->ArgNames({"modo", "meses", "jpl", "lugar"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {3, 12}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// Ten years, once each: forty times the range of three months.
BENCHMARK(BM_AgendaVentana)
    ->ArgNames({"modo", "meses", "jpl", "lugar"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {120}, {0, 1}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
