// One analytic pass of a chart (bodies 1..11 with their retrograde tests).
#include <benchmark/benchmark.h>

#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "SeriesVSOP.h"

namespace {

void PasoAnalitico(benchmark::State& state, SeriesVSOP::Ruta ruta) {
    if (!SeriesVSOP::Disponible(ruta)) {
        state.SkipWithError("path not supported by this CPU");
        return;
    }
    SeriesVSOP::Estado().ruta = ruta;
    InfoPlanetas planetas(13);
    Extended jd = 2460000.5L;
    const Extended oblicuidad = CalcAstron::Oblicuidad(true, jd);
    for (auto _ : state) {
        CalcAstron::CalcularPlanetasAnaliticos(planetas, 0, jd, oblicuidad);
        benchmark::DoNotOptimize(planetas.data());
        jd += 0.001L;  // a new moment each time
    }
    SeriesVSOP::Estado().Reset();
}

}  // namespace

BENCHMARK_CAPTURE(PasoAnalitico, avx512, SeriesVSOP::Ruta::AVX512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PasoAnalitico, avx2, SeriesVSOP::Ruta::AVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PasoAnalitico, escalar, SeriesVSOP::Ruta::Escalar)->Unit(benchmark::kMicrosecond);
