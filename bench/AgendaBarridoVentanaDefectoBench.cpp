// The agenda sweep as the window runs it from its defaults: the main window's
// orb tables, focus on the Sun, body to body, the filter boxes the focus
// marks, the mode's orb, the natal place as the event place, 1 January 2025
// plus 3, 12 or 120 months; directional modes on the widened window, keeping
// the range. Madrid, 10 March 1985, 14:30 UT; analytic back-end. The counters
// give the events kept and the moving points the focus marked.
#include <benchmark/benchmark.h>

#include "AgendaAstrologicaModelo.h"
#include "AgendaBarrido.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

namespace {

using namespace AgendaAstrologicaModelo;

void BM_AgendaBarridoVentanaDefecto(benchmark::State& state) {
    JPLEngine::LiberarCatalogo();
    const int modo = static_cast<int>(state.range(0));
    const int meses = static_cast<int>(state.range(1));
    TCartaData entrada;
    entrada.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    entrada.Latitud = 40.4168;
    entrada.Longitud = 3.7038;
    entrada.ModoDeltaT = 1.0;
    TEntradaCalculo e;
    CalcAstrol::CalcularCarta(entrada, e.Natal);
    ComunData::OrbesPorDefecto(e.Orbes);
    e.Modo = modo;
    e.Relacion = rPlaPla;
    e.Foco = 1;
    const TMarcado marca = MarcadoDeFoco(e.Natal, e.Orbes, modo, rPlaPla, 1);
    for (int i = 1; i <= 12; ++i) {
        e.Filtro.Planetas[i - 1] = marca.Planetas[i];
        e.Filtro.Casas[i - 1] = marca.Casas[i];
    }
    for (int a = 0; a <= 12; ++a) e.Filtro.VectoresAngulo[a] = marca.Vectores[a];
    std::vector<Int32> moviles;
    AgendaBarrido::TArrBlancos blancos;
    if (!MovilesYBlancos(e, moviles, blancos).empty()) {
        state.SkipWithError("no moving points");
        return;
    }
    TEstadoOrbes orbes;
    AjustarOrbes(modo, false, 1, orbes);
    const double desde = DateTimeRtl::EncodeDate(2025, 1, 1);
    const double hasta = DateTimeRtl::IncMonth(desde, meses);
    const bool direccional = EsDireccional(modo);
    AgendaBarrido::TParametros p;
    p.Moviles = moviles;
    p.Blancos = blancos;
    p.Filtro = e.Filtro;
    p.Desde = desde;
    p.Hasta = hasta;
    if (direccional) {
        if (!VentanaAmpliada(e.Natal, desde, hasta, p.Desde, p.Hasta).empty()) {
            state.SkipWithError("window refused");
            return;
        }
        p.RangoDesde = desde;
        p.RangoHasta = hasta;
    }
    p.Orbe = OrbeDeGrupo(orbes);
    p.Ascensional = EsAscensional(modo);
    p.Tipo = TipoBarrido(modo);
    p.OrbesEstrechos = direccional && orbes.Seleccion == o0300;
    const double lat = direccional ? 0 : entrada.Latitud;
    const double lon = direccional ? 0 : -entrada.Longitud;
    AgendaBarrido::TArrEventos eventos;
    for (auto _ : state) {
        AgendaBarrido::TFuenteCarta fuente(e.Natal, e.Orbes, p.Tipo, false, p.Ascensional, lat, lon,
                                           direccional ? NacimientoLocal(e.Natal) : 0,
                                           direccional ? e.Natal.Zona : 0);
        AgendaBarrido::BarrerCon(fuente, e.Natal, p, eventos);
        if (direccional) AgendaBarrido::FiltrarRango(eventos, desde, hasta);
        benchmark::DoNotOptimize(eventos.data());
    }
    state.counters["eventos"] = static_cast<double>(eventos.size());
    state.counters["moviles"] = static_cast<double>(moviles.size());
}

}  // namespace

BENCHMARK(BM_AgendaBarridoVentanaDefecto)
    ->ArgNames({"modo", "meses"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {3, 12, 120}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
