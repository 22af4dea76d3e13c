#include <benchmark/benchmark.h>

#include "CalcAstrol.h"

namespace {

// A full chart with spread-out points, as the vector tables list it.
void CalcularVectoresCartaCompleta(benchmark::State& state) {
    InfoPlanetas planetas(13);
    InfoCasas casas(13), casasAR(13);
    for (int i = 1; i <= 12; ++i) {
        planetas[i].Longitud = 17.3L + 29.1L * i;
        planetas[i].PosicionAscensional = 5.9L + 31.7L * i;
        casas[i].Longitud = static_cast<float>(12.0 + 28.4 * i);
        casasAR[i].Longitud = static_cast<float>(30.0 * i - 3.5);
    }
    TTablasOrbes orbes;
    ComunData::OrbesPorDefecto(orbes);
    TVectores lista;
    for (auto _ : state) {
        CalcAstrol::CalcularVectores(planetas, casas, casasAR, orbes, lista);
        benchmark::DoNotOptimize(lista.data());
    }
    state.counters["vectores"] = static_cast<double>(lista.size());
}
BENCHMARK(CalcularVectoresCartaCompleta);

}  // namespace
