// A minute step of the event panel in solar-return mode with the window
// open: the controller's Refresh re-places the return and the double wheel
// is repainted (offscreen).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QPushButton>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MainForm_RevSolar.h"
#include "ProgramFolder.h"
#include "RevSolarGeoForm.h"

namespace fs = std::filesystem;

namespace {

void PasoPanelRevSolar(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("qv_bench_revsolar_" + std::to_string(::getpid()));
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
        form.CartaCargada = true;
        form.SucesoLatitud = 40.4168;
        form.SucesoLongitud = 3.7038;
        form.SucesoMomento = DateTimeRtl::EncodeDateTime(2026, 6, 1, 10, 0, 0, 0);
        form.RevSolarGlue->Execute(false);
        RevSolarGeoForm::GetInstancia()->findChild<QPushButton*>("btnIterar")->click();
        for (auto _ : state) {
            form.SucesoMomento += 1.0 / 1440;
            form.RevSolarGlue->Refresh();
            form.pbxRueda->repaint();
        }
        delete RevSolarGeoForm::GetInstancia();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(PasoPanelRevSolar)->Unit(benchmark::kMillisecond)->UseRealTime();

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
