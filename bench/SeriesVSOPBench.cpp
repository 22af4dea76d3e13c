// One full evaluation of every VSOP87D series (L, B, R of the eight planets).
#include <benchmark/benchmark.h>

#include "ConstEarth.h"
#include "ConstJupiter.h"
#include "ConstMars.h"
#include "ConstMercury.h"
#include "ConstNeptune.h"
#include "ConstSaturn.h"
#include "ConstUrano.h"
#include "ConstVenus.h"
#include "SeriesVSOP.h"

namespace {

void EvaluarTodas(benchmark::State& state, SeriesVSOP::Ruta ruta) {
    if (!SeriesVSOP::Disponible(ruta)) {
        state.SkipWithError("path not supported by this CPU");
        return;
    }
    SeriesVSOP::Estado().ruta = ruta;
    const TTeoriaVSOP* teorias[] = {
        &ConstMercury::Teoria, &ConstVenus::Teoria,  &ConstEarth::Teoria, &ConstMars::Teoria,
        &ConstJupiter::Teoria, &ConstSaturn::Teoria, &ConstUrano::Teoria, &ConstNeptune::Teoria};
    Extended tau = 0.0246;
    for (auto _ : state) {
        for (const auto* t : teorias) {
            benchmark::DoNotOptimize(SeriesVSOP::Evaluar(t->L, tau));
            benchmark::DoNotOptimize(SeriesVSOP::Evaluar(t->B, tau));
            benchmark::DoNotOptimize(SeriesVSOP::Evaluar(t->R, tau));
        }
        benchmark::ClobberMemory();
    }
    SeriesVSOP::Estado().Reset();
}

}  // namespace

BENCHMARK_CAPTURE(EvaluarTodas, avx512, SeriesVSOP::Ruta::AVX512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EvaluarTodas, avx2, SeriesVSOP::Ruta::AVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EvaluarTodas, escalar, SeriesVSOP::Ruta::Escalar)->Unit(benchmark::kMicrosecond);
