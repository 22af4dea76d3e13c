// One minute step of the event panel with a chart active and the transit on
// the outer ring of the double wheel, offscreen: the minute field written,
// the throttle's shot fired at once, the transit and the chart set
// recomputed, the wheel repainted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include "AgeFileDatos.h"
#include "IniFile.h"
#include "MainForm.h"
#include "MainForm_Sucesos.h"
#include "PanelBenchForm.h"
#include "SpinEdit.h"

namespace {

void PasoPanelSucesos(benchmark::State& state) {
    TCarpetaBench carpeta("qv_bench_sucesos", AgeFileDatos::Datos().Copia("cartas.qvx"));
    TIniFile(carpeta.Ini()).WriteInteger("General", "HoraFormato24", 1);
    {
        TFormMain form;
        form.resize(1280, 900);
        form.show();
        QApplication::processEvents();
        form.SeleccionarCarta(1234);
        if (form.cmbRuedaExterna->count() > 2) form.cmbRuedaExterna->setCurrentIndex(2);
        form.SeleccionarModoRueda(true);
        auto* minuto = form.findChild<TSpinEdit*>("seMin");
        int m = 0;
        for (auto _ : state) {
            m = (m + 1) % 60;
            minuto->SetText(QString::number(m));
            form.SucesosPanelGlue->TimerFired();
            form.pbxRueda->repaint();
        }
        state.counters["suceso"] = form.HaySucesoCalculado() ? 1 : 0;
    }
}
BENCHMARK(PasoPanelSucesos)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
