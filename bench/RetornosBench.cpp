// One search of each return and of a lunation: a 1985 birth, the JPL members
// and the lunation on the 1960-2059 DE file the set-up installs, catalogued as
// the main window does (skipped without it); the Moon and the node on the
// analytic series and on that file.
#include <benchmark/benchmark.h>

#include "DateTimeRtl.h"
#include "EfemerideBench.h"
#include "JPLEngine.h"
#include "LunacionesGeo.h"
#include "RetornosGeo.h"

namespace {

TPersona Persona() {
    TPersona p;
    p.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 1);
    p.Hora = DateTimeRtl::EncodeTime(14, 30, 0, 0);
    p.TZHoras = 2;
    return p;
}

bool Efemerides(benchmark::State& state, bool jpl) {
    return EfemerideBench::Preparar(state, jpl,
                                    EfemerideBench::DiaJuliano(DateTimeRtl::EncodeDate(2026, 3, 1)));
}

void Retorno(benchmark::State& state, const RetornosGeo::TMiembro* m, bool jpl) {
    if (!Efemerides(state, jpl || m->Fuente == RetornosGeo::TFuente::JPL)) return;
    RetornosGeo::TParametro p;
    p.Momento = DateTimeRtl::EncodeDate(2026, 1, 1);
    p.K = 2;
    p.Anio = 2026;
    p.Mes = 3;
    const TPersona persona = Persona();
    RevSolarGeo::TDatosNatalesRetorno datos;
    for (auto _ : state) {
        double momento = 0;
        InfoCasas cus, ar;
        TCartaData carta;
        RetornosGeo::CalcularRetorno(*m, persona, p, momento, cus, ar, datos, 40.4, -3.7, 1,
                                     nullptr, carta);
        benchmark::DoNotOptimize(momento);
    }
    JPLEngine::LiberarCatalogo();
}
BENCHMARK_CAPTURE(Retorno, Venus, &RetornosGeo::Venus, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Mercurio, &RetornosGeo::Mercurio, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Marte, &RetornosGeo::Marte, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Jupiter, &RetornosGeo::Jupiter, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Saturno, &RetornosGeo::Saturno, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Nodo, &RetornosGeo::Nodo, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Luna, &RetornosGeo::Luna, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Nodo_JPL, &RetornosGeo::Nodo, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Retorno, Luna_JPL, &RetornosGeo::Luna, true)->Unit(benchmark::kMillisecond);

void Lunacion(benchmark::State& state) {
    if (!Efemerides(state, true)) return;
    for (auto _ : state) {
        double momento = 0;
        InfoCasas cus, ar;
        TCartaData carta;
        LunacionesGeo::CalcularLunacion(2026, 3, 1, 1, momento, cus, ar, 40.4, -3.7, 1, nullptr,
                                        carta);
        benchmark::DoNotOptimize(momento);
    }
    JPLEngine::LiberarCatalogo();
}
BENCHMARK(Lunacion)->Unit(benchmark::kMillisecond);

}  // namespace
