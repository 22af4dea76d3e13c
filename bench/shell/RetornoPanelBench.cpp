// A minute step of the event panel in a return mode with the return window
// open: the controller's Refresh re-places the held return and the double
// wheel is repainted (offscreen). The Moon's return, analytic back-end.
#include <benchmark/benchmark.h>


#include <QPushButton>

#include "AgeFile.h"
#include "FormRetorno.h"
#include "MainForm.h"
#include "MainForm_Retornos.h"
#include "PanelBenchForm.h"

namespace {

void PasoPanelRetorno(benchmark::State& state) {
    TCarpetaBench carpeta("qv_bench_retorno");
    {
        TFormMain form;
        form.show();
        const TCartaData e = CargarCarta1985(form);
        form.FijarSuceso(form.GetMomentoSuceso(), 40.4168, -3.7038);

        // The window opened as the command opens it, past its checks.
        TRetornoMainGlue& glue = form.Retorno(Retornos::TCuerpo::Luna);
        TPersona persona;
        persona.FechaNac = e.FechaLocal;
        persona.Hora = e.HoraLocal;
        persona.TZHoras = 2;
        FormRetornoModelo::TDatosNatalesRetorno datos;
        glue.ComputeNatal(datos);
        FormRetornoModelo::TCallbacksRetorno cb;
        cb.OnReubicacion = [&](double& la, double& lo, double& z) {
            return glue.GetPlace(la, lo, z);
        };
        cb.OnFechaPanel = [&](double& m) { return glue.GetEventJD(m); };
        cb.OnPrepararDatosNatales = [&](FormRetornoModelo::TDatosNatalesRetorno& d) {
            glue.ComputeNatal(d);
        };
        cb.OnResultado = [&](void*) { glue.ApplyResult(); };
        FormRetorno::MostrarRetorno(Retornos::TCuerpo::Luna, &form, persona, datos, 40.4168,
                                    -3.7038, 2, cb);
        FormRetorno::GetInstancia(Retornos::TCuerpo::Luna)
            ->findChild<QPushButton*>("btnIterar")
            ->click();
        if (!form.Sesion().Modos().Es(TModoCarta::RetornoLunar))
            state.SkipWithError("no return was found");
        for (auto _ : state) {
            form.FijarSuceso(form.GetMomentoSuceso() + 1.0 / 1440, 40.4168, -3.7038);
            glue.Refresh();
            form.pbxRueda->repaint();
        }
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Luna);
    }
}
BENCHMARK(PasoPanelRetorno)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
