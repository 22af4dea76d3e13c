// The sweep of the birth day of the rectification by primary directions.
#include <benchmark/benchmark.h>

#include <vector>

#include "DPPCBarrido.h"
#include "DateTimeRtl.h"
#include "EfemerideBench.h"
#include "JPLEngine.h"
#include "MarrEventSignificators.h"

namespace {

// Ten events with catalogue titles over 30 years of a 1985 natal chart, the
// window's step of 15 minutes, every aspect; on the analytic series and on
// the DE file the set-up installs, catalogued as the main window does.
void BM_DPBarrer24h(benchmark::State& state, bool jpl) {
    if (!EfemerideBench::Preparar(state, jpl,
                                  EfemerideBench::DiaJuliano(DateTimeRtl::EncodeDate(1985, 3, 10))))
        return;
    TCartaData natal;
    natal.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    natal.Latitud = 40.4168;
    natal.Longitud = 3.7038;
    natal.Zona = 1;
    natal.ModoDeltaT = 1.0;
    const struct {
        const char* titulo;
        int anio, mes, dia;
    } sucesos[] = {
        {"Nacimiento de hermana.", 1988, 6, 2},
        {"Cambio de domicilio.", 1993, 9, 15},
        {"Graduación o publicación.", 2003, 7, 1},
        {"Trabajo o empleo.", 2004, 2, 9},
        {"Viaje transoceánico (positivo).", 2006, 8, 20},
        {"Boda (para un hombre).", 2009, 5, 23},
        {"Nacimiento de hijo.", 2011, 11, 4},
        {"Fallecimiento del padre o abuelo.", 2013, 1, 17},
        {"Accidente.", 2016, 4, 3},
        {"Hospitalización o enfermedad.", 2019, 10, 28},
    };
    std::vector<DPPCBarrido::TEventoBarridoDP> eventos;
    for (const auto& s : sucesos) {
        Int32 fila = 0;
        MarrEventSignificators::MapearEvento(s.titulo, fila);
        DPPCBarrido::TEventoBarridoDP e;
        e.Fecha = DateTimeRtl::EncodeDate(s.anio, s.mes, s.dia);
        MarrEventSignificators::MascarasDeEvento(fila, true, e.MascaraCasas, e.MascaraPlanetas);
        eventos.push_back(e);
    }
    DPPlanetaCasa::TAspectosArray aspectos;
    for (Byte c = 0; c < DPPlanetaCasa::NumAspectos; ++c) aspectos.push_back(c);
    std::vector<DPPCBarrido::TResultadoBarridoDP> filas(DPPCBarrido::CapacidadResultados);
    Int32 cuenta = 0;
    for (auto _ : state) {
        DPPCBarrido::Barrer(natal, eventos, cuenta, filas, 15, aspectos);
        benchmark::DoNotOptimize(filas.data());
    }
    state.counters["filas"] = cuenta;
    JPLEngine::LiberarCatalogo();
}
BENCHMARK_CAPTURE(BM_DPBarrer24h, Analitico, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DPBarrer24h, JPL, true)->Unit(benchmark::kMillisecond);

}  // namespace
