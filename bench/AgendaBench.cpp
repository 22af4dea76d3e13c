// The agenda's ecliptic transits for three months, as the window runs them
// from its defaults (see AgendaVentanaDatos.h): the bodies the Sun focus
// marks, every vector, 30', the natal place; on the analytic series and on
// the DE file the set-up installs, catalogued as the main window does.
#include <benchmark/benchmark.h>

#include "AgendaVentanaDatos.h"
#include "EfemerideBench.h"
#include "JPLEngine.h"

namespace {

void BM_AgendaTransitos3Meses(benchmark::State& state, bool jpl) {
    const double desde = DateTimeRtl::EncodeDate(2025, 1, 1);
    if (!EfemerideBench::Preparar(state, jpl, EfemerideBench::DiaJuliano(desde))) return;
    const AgendaVentanaDatos::TCalculo c = AgendaVentanaDatos::Calculo(
        AgendaVentanaDatos::NatalMadrid1985(), AgendaAstrologicaModelo::mTransitoEcliptico, desde,
        3);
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

BENCHMARK_CAPTURE(BM_AgendaTransitos3Meses, Analitico, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_AgendaTransitos3Meses, JPL, true)->Unit(benchmark::kMillisecond)->Iterations(3);
