// A minute step of the event panel in a return mode with the return window
// open: the controller's Refresh re-places the held return and the double
// wheel is repainted (offscreen). The Moon's return, analytic back-end.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QPushButton>

#include "AgeFile.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "FormLunarReturn.h"
#include "FormRetorno.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MainForm_LunarReturn.h"
#include "ProgramFolder.h"

namespace fs = std::filesystem;

namespace {

void PasoPanelRetorno(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("qv_bench_retorno_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        TIniFile ini(dir / "Quorvalind.ini");
        ini.WriteInteger("Startup", "ShowSplash", 0);
        ini.WriteInteger("Startup", "CheckUpdateOnStartup", 0);
    }
    ProgramFolder::SetForTests(dir);
    JPLEngine::LiberarCatalogo();
    {
        TFormMain form;
        form.show();
        TCartaData e;
        e.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
        e.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
        e.HoraLocal = DateTimeRtl::EncodeTime(14, 30, 0, 0);
        e.Zona = 2;
        e.Latitud = 40.4168;
        e.Longitud = 3.7038;
        e.ModoDeltaT = 1.0;
        CalcAstrol::CalcularCarta(e, form.CalculoCarta.Radix);
        form.CalculoCarta.Radix.FechaLocal = e.FechaLocal;
        form.CalculoCarta.Radix.HoraLocal = e.HoraLocal;
        form.CalculoCarta.Radix.Zona = e.Zona;
        form.CartaActual.FechaNac = e.FechaLocal;
        form.CartaActual.Hora = e.HoraLocal;
        form.CartaActual.TZHoras = 2;
        form.CartaCargada = true;
        form.CartaCalculada = true;
        form.SucesoLatitud = 40.4168;
        form.SucesoLongitud = -3.7038;
        form.SucesoMomento = DateTimeRtl::EncodeDateTime(2026, 6, 1, 10, 0, 0, 0);

        // The window opened as the command opens it, past its checks.
        TLunarReturnMainGlue& glue = *form.LunarReturnGlue;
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
        MainForm_Retornos::Luna.Mostrar(&form, persona, datos, 40.4168, -3.7038, 2, cb);
        FormLunarReturn::GetInstancia()->findChild<QPushButton*>("btnIterar")->click();
        if (!CalcAstrol::Estado().ModoRetornoLunar) state.SkipWithError("no return was found");
        for (auto _ : state) {
            form.SucesoMomento += 1.0 / 1440;
            glue.Refresh();
            form.pbxRueda->repaint();
        }
        delete FormLunarReturn::GetInstancia();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(PasoPanelRetorno)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
