// The agenda sweep: ecliptic transits of bodies 1-11 against the natal Sun,
// every vector, 30', three months, analytic back-end.
#include <benchmark/benchmark.h>

#include "AgendaBarrido.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

namespace {

void BM_AgendaTransitos3Meses(benchmark::State& state) {
    JPLEngine::LiberarCatalogo();
    TCartaData entrada;
    entrada.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    entrada.Latitud = 40.4168;
    entrada.Longitud = 3.7038;
    entrada.ModoDeltaT = 1.0;
    TCartaData natal;
    CalcAstrol::CalcularCarta(entrada, natal);
    std::vector<Int32> moviles;
    for (Int32 k = 1; k <= 11; ++k) moviles.push_back(k);
    AgendaBarrido::TBlancoAgenda sol;
    sol.Indice = 1;
    sol.Longitud = natal.Planetas[1].Longitud;
    TFiltroAgenda filtro;
    filtro.VectoresAngulo.fill(1);
    const double desde = DateTimeRtl::EncodeDate(2025, 1, 1);
    const double hasta = DateTimeRtl::EncodeDate(2025, 4, 1);
    AgendaBarrido::TArrEventos eventos;
    for (auto _ : state) {
        AgendaBarrido::Barrer(natal, moviles, {sol}, filtro, TTablasOrbes{}, desde, hasta, 0.5L,
                              nullptr, false, 40.4168, -3.7038, false, AgendaBarrido::tbTransito,
                              0, 0, false, eventos);
        benchmark::DoNotOptimize(eventos.data());
    }
    state.counters["eventos"] = static_cast<double>(eventos.size());
}

}  // namespace

BENCHMARK(BM_AgendaTransitos3Meses)->Unit(benchmark::kMillisecond)->Iterations(3);
