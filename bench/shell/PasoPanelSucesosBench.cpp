// One minute step of the event panel with a chart active and the transit on
// the outer ring of the double wheel, offscreen: the minute field written,
// the throttle's shot fired at once, the transit and the chart set
// recomputed, the wheel repainted.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QComboBox>

#include "AgeFileDatos.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "MainForm_Sucesos.h"
#include "ProgramFolder.h"
#include "SpinEdit.h"

namespace fs = std::filesystem;

namespace {

void PasoPanelSucesos(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("qv_bench_sucesos_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path datos = AgeFileDatos::Datos().Copia("cartas.qvx");
    {
        TIniFile ini(dir / "Quorvalind.ini");
        ini.WriteString("Archivos", "Data", datos.string());
        ini.WriteInteger("Startup", "ShowSplash", 0);
        ini.WriteInteger("Startup", "CheckUpdateOnStartup", 0);
        ini.WriteInteger("General", "HoraFormato24", 1);
    }
    ProgramFolder::SetForTests(dir);
    JPLEngine::LiberarCatalogo();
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
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(PasoPanelSucesos)->Unit(benchmark::kMillisecond)->UseRealTime();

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
