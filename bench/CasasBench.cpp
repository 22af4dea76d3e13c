// House cusps and the placement of the twelve bodies of one chart.
#include "CalcAstron.h"

#include <benchmark/benchmark.h>

namespace {

InfoPlanetas DoceCuerpos(Extended eps) {
    InfoPlanetas pl(13);
    for (int b = 1; b <= 12; ++b) {
        RecPlaneta& p = pl[b];
        p.Longitud = CalcAstron::Normalizar360(37.0L * b + 11.3L);
        p.Latitud = (b % 5) - 2.0L;
        CalcAstron::EclipticaAEcuatorial(p.AscensionRecta, p.Declinacion, p.Longitud, p.Latitud,
                                         eps);
        p.AscensionRecta = CalcAstron::Normalizar360(p.AscensionRecta);
    }
    return pl;
}

void BM_CasasYUbicacion12(benchmark::State& state) {
    const Extended eps = 23.4366L, lat = 40.4168L;
    InfoPlanetas pl = DoceCuerpos(eps);
    InfoCasas casas(13), ar(13);
    Extended armc = 0;
    for (auto _ : state) {
        CalcAstron::CalcularCasas(casas, ar, lat, eps, armc);
        CalcAstron::UbicarPlanetasEnCasas(pl, casas, ar, lat);
        benchmark::DoNotOptimize(pl[12].PosicionAscensional);
        armc += 7.77L;
        if (armc >= 360) armc -= 360;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CasasYUbicacion12);

void BM_CalcularCasas(benchmark::State& state) {
    InfoCasas casas(13), ar(13);
    Extended armc = 0;
    for (auto _ : state) {
        CalcAstron::CalcularCasas(casas, ar, 40.4168L, 23.4366L, armc);
        benchmark::DoNotOptimize(casas[1].Longitud);
        armc += 7.77L;
        if (armc >= 360) armc -= 360;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcularCasas);

}  // namespace
