#include <benchmark/benchmark.h>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "TablaVectores.h"

namespace {

TCartaData Natal(int year, double lat, double lonOeste) {
    JPLEngine::LiberarCatalogo();
    TCartaData in;
    in.FechaHoraUT = DateTimeRtl::EncodeDateTime(year, 3, 10, 14, 30, 0, 0);
    in.Latitud = lat;
    in.Longitud = lonOeste;
    in.ModoDeltaT = 1.0;
    TCartaData out;
    CalcAstrol::CalcularCarta(in, out);
    return out;
}

TFiltroAgenda Completo() {
    TFiltroAgenda f;
    f.Planetas.fill(1);
    f.Casas.fill(1);
    f.VectoresAngulo.fill(1);
    f.ModoPlanetaPlaneta = f.ModoPlanetaCasa = f.ModoCasaPlaneta = f.ModoCasaCasa = 1;
    return f;
}

// The table's model as the main window refills it, without a grid: a double
// table of two natal charts read as a cross pair (natal against transit).
void TablaVectoresFill(benchmark::State& state, bool doble) {
    const TCartaData a = Natal(1985, 40.4168, 3.7038), b = Natal(1990, 41.39, -2.17);
    TTablasOrbes orbes;
    ComunData::OrbesPorDefecto(orbes);
    const TFiltroAgenda filtro = Completo();
    const TablaVectores::TEntradaTabla e{&a, &orbes, &filtro, false,         doble,
                                         &b, false,  0,       doble ? 2 : 0, &a};
    Int32 n = 0;
    for (auto _ : state) {
        n = TablaVectores::FillModel(e);
        benchmark::DoNotOptimize(n);
    }
    state.counters["vectores"] = n;
    TablaVectores::Reset();
}
BENCHMARK_CAPTURE(TablaVectoresFill, doble, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TablaVectoresFill, simple, false)->Unit(benchmark::kMillisecond);

}  // namespace
