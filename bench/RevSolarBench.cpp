// One "Calcular" of the solar-return window's search: a 1985 birth, the
// return of 2026, on the analytic series and on the DE file the set-up
// installs, catalogued as the main window does.
#include <benchmark/benchmark.h>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "EfemerideBench.h"
#include "JPLEngine.h"
#include "RevSolarGeoFormModelo.h"

namespace {

void RevSolarCalcular(benchmark::State& state, bool jpl) {
    if (!EfemerideBench::Preparar(state, jpl,
                                  EfemerideBench::DiaJuliano(DateTimeRtl::EncodeDate(2026, 6, 1))))
        return;
    TCartaData e, natal;
    e.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
    e.Latitud = 40.4168;
    e.Longitud = 3.7038;
    e.ModoDeltaT = 1.0;
    CalcAstrol::CalcularCarta(e, natal);
    RevSolarGeoForm::TRevSolarGeoModelo m;
    m.Persona.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 1);
    m.Persona.Hora = DateTimeRtl::EncodeTime(14, 30, 0, 0);
    m.Persona.TZHoras = 2;
    RevSolarGeo::DatosNatalesDeCarta(natal, m.Datos);
    m.AsignarCartaNatal(natal);
    m.Latitud = 40.4168;
    m.Longitud = -3.7038;
    for (auto _ : state) {
        m.Calcular(2026, [](Integer, Extended d) { benchmark::DoNotOptimize(d); });
        benchmark::DoNotOptimize(m.MomentoRS);
    }
    JPLEngine::LiberarCatalogo();
}
BENCHMARK_CAPTURE(RevSolarCalcular, Analitico, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RevSolarCalcular, JPL, true)->Unit(benchmark::kMillisecond);

}  // namespace
