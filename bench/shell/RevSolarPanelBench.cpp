// A minute step of the event panel in solar-return mode with the window
// open: the controller's Refresh re-places the return and the double wheel
// is repainted (offscreen).
#include <benchmark/benchmark.h>


#include <QPushButton>

#include "MainForm.h"
#include "MainForm_RevSolar.h"
#include "PanelBenchForm.h"
#include "RevSolarGeoForm.h"

namespace {

void PasoPanelRevSolar(benchmark::State& state) {
    TCarpetaBench carpeta("qv_bench_revsolar");
    {
        TFormMain form;
        form.show();
        CargarCarta1985(form);
        // Choosing the chart leaves the panel without a place, as in the
        // program: the user picks Madrid there before the return.
        form.CargarLugarEnPanel("Madrid", "España", 40.4168, -3.7038, "Madrid");
        form.FijarSuceso(form.GetMomentoSuceso(), 40.4168, 3.7038);
        form.RevSolarGlue->Execute(false);
        RevSolarGeoForm::GetInstancia()->findChild<QPushButton*>("btnIterar")->click();
        for (auto _ : state) {
            form.FijarSuceso(form.GetMomentoSuceso() + 1.0 / 1440, 40.4168, 3.7038);
            form.RevSolarGlue->Refresh();
            form.pbxRueda->repaint();
        }
        delete RevSolarGeoForm::GetInstancia();
    }
}
BENCHMARK(PasoPanelRevSolar)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
