// Changing the active chart on a busy practice's data file (10,000 persons),
// offscreen: two persons alternately made active, each time up to the
// repainted wheel.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <QApplication>

#include "AgeFileDatos.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "MainForm.h"
#include "ProgramFolder.h"

namespace fs = std::filesystem;

namespace {

void CambioCartaActiva(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("qv_bench_cambiocarta_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path datos = AgeFileDatos::Datos().Copia("cartas.qvx");
    {
        TIniFile ini(dir / "Quorvalind.ini");
        ini.WriteString("Archivos", "Data", datos.string());
        ini.WriteInteger("Startup", "ShowSplash", 0);
        ini.WriteInteger("Startup", "CheckUpdateOnStartup", 0);
    }
    ProgramFolder::SetForTests(dir);
    JPLEngine::LiberarCatalogo();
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
        state.counters["calculada"] = form.CartaCalculada ? 1 : 0;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(CambioCartaActiva)->Unit(benchmark::kMillisecond)->UseRealTime();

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
