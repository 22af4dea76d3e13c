// Changing the active chart on a busy practice's data file (10,000 persons),
// offscreen: two persons alternately made active, each time up to the
// repainted wheel.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "AgeFileDatos.h"
#include "IniFile.h"
#include "MainForm.h"
#include "PanelBenchForm.h"

namespace {

void CambioCartaActiva(benchmark::State& state) {
    TCarpetaBench carpeta("qv_bench_cambiocarta", AgeFileDatos::Datos().Copia("cartas.qvx"));
    {
        TFormMain form;
        form.resize(1280, 900);
        form.show();
        QApplication::processEvents();
        const Int32 ids[] = {1234, 8765};
        int i = 0;
        for (auto _ : state) {
            form.SeleccionarCarta(ids[i++ % 2]);
            form.pbxRueda->repaint();
        }
        state.counters["calculada"] = form.Sesion().CartaCalculada() ? 1 : 0;
    }
}
BENCHMARK(CambioCartaActiva)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
