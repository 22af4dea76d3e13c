// Ascensional transits: a 1985 chart, every body against every target over a
// 30-day window (the natal limit), analytic ephemeris. Topocentric
// rectification: loading the person from the 10,000-person file and
// "Calcular" over 2 and 20 events.
#include <benchmark/benchmark.h>

#include "AgeFileDatos.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "EfemerideBench.h"
#include "JPLEngine.h"
#include "Paralelo.h"
#include "PrediccionVentanaTA.h"
#include "RectificacionTopo.h"

namespace {

TCartaData Natal1985() {
    TCartaData e, natal;
    e.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
    e.Latitud = 40.4168;
    e.Longitud = 3.7038;
    e.ModoDeltaT = 1.0;
    CalcAstrol::CalcularCarta(e, natal);
    return natal;
}

// Arg: threads (0 = every core the search window uses); jpl: on the DE file
// the set-up installs, catalogued as the main window does.
void PrediccionTA30Dias(benchmark::State& state) {
    const double desde = DateTimeRtl::EncodeDate(2026, 3, 1);
    if (!EfemerideBench::Preparar(state, state.range(1) != 0, EfemerideBench::DiaJuliano(desde)))
        return;
    const auto obj = PrediccionVentanaTA::ObjetivosDeCarta(Natal1985());
    const auto hilos = state.range(0) == 0 ? Paralelo::HilosDisponibles()
                                           : static_cast<unsigned>(state.range(0));
    PrediccionVentanaTA::TPrediccionCruceArray r;
    for (auto _ : state) {
        PrediccionVentanaTA::BuscarCrucesMotor(obj, r, desde,
                                          desde + 29.999988, 40.4168, -3.7038, 1, 0, 0, {}, hilos);
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["cruces"] = static_cast<double>(r.size());
    state.counters["hilos"] = hilos;
    JPLEngine::LiberarCatalogo();
}
BENCHMARK(PrediccionTA30Dias)
    ->ArgNames({"hilos", "jpl"})
    ->ArgsProduct({{0, 1, 2, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void RectificacionTopo(benchmark::State& state) {
    JPLEngine::LiberarCatalogo();
    const auto ruta = AgeFileDatos::Datos().Copia("rectificacion.dat");
    // A person with two events at stored places.
    int id = 4990;
    for (TPersona p; id < 5010; ++id) {
        TAgeLocationList lugares;
        AgeFile::CargarLugares(ruta, lugares);
        if (AgeFile::LeerPersona(ruta, id, &lugares, p) &&
            RectificacionTopo::SucesosListables(p).size() >= 2)
            break;
    }
    const TCartaData natal = Natal1985();
    const int sucesos = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TAgeLocationList lugares;
        AgeFile::CargarLugares(ruta, lugares);
        TPersona p;
        AgeFile::LeerPersona(ruta, id, &lugares, p);
        const std::vector<int> listables = RectificacionTopo::SucesosListables(p);
        std::vector<int> elegidos;
        for (int k = 0; k < sucesos && !listables.empty(); ++k)
            elegidos.push_back(listables[k % listables.size()]);
        RectificacionTopo::TResultadoRectificacionTopo res;
        int n = 0;
        std::string msg;
        RectificacionTopo::Calcular(natal, p, lugares, elegidos, &RectificacionTopo::FilaTopo, res,
                                    n, msg);
        benchmark::DoNotOptimize(res.Correccion);
        if (n != sucesos) state.SkipWithError("sucesos no calculados");
    }
}
BENCHMARK(RectificacionTopo)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
