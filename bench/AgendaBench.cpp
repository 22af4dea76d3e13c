// The agenda's ecliptic transits for three months, as the window runs them
// from its defaults (see AgendaVentanaDatos.h): the bodies the Sun focus
// marks, every vector, 30', the natal place; analytic back-end.
#include <benchmark/benchmark.h>

#include "AgendaVentanaDatos.h"
#include "JPLEngine.h"

namespace {

void BM_AgendaTransitos3Meses(benchmark::State& state) {
    JPLEngine::LiberarCatalogo();
    const AgendaVentanaDatos::TCalculo c = AgendaVentanaDatos::Calculo(
        AgendaVentanaDatos::NatalMadrid1985(), AgendaAstrologicaModelo::mTransitoEcliptico,
        DateTimeRtl::EncodeDate(2025, 1, 1), 3);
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

BENCHMARK(BM_AgendaTransitos3Meses)->Unit(benchmark::kMillisecond)->Iterations(3);
