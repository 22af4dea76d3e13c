// Opening the assistant on a computed chart with a 200-record knowledge file:
// the first call (window made, file read), a second call, and the AI prompt.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <QApplication>

#include "AsistenteIAPrompt.h"
#include "AsistenteOstrelData.h"
#include "AtomicFile.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "FormAsistenteAstrologico.h"
#include "ProgramFolder.h"

namespace fs = std::filesystem;
namespace A = AsistenteOstrelData;

namespace {

struct TEntorno {
    fs::path dir = fs::temp_directory_path() / ("qv_bench_asistente_" + std::to_string(::getpid()));
    TCartaData carta;
    TTablasOrbes orbes{};

    TEntorno() {
        fs::create_directories(dir);
        ProgramFolder::SetForTests(dir);
        // 12 planets, 144 planets in signs, 44 generic entries.
        A::TContenido c;
        const std::string texto = "Una línea de texto del método.\r\nOtra línea más.";
        for (const char* p : A::NombresPlanetas) {
            c.Planetas.push_back({p, 1, "Leo", "Oro", "Amarillo", "Corazón", texto, texto});
            for (const char* s : A::NombresSignos)
                c.PlanetaSignos.push_back({p, s, 0, "Domicilio", texto});
        }
        for (int i = 0; i < 44; ++i)
            c.Categorias.push_back({A::TablasGenericas[i % 6], std::to_string(i), i, texto});
        AtomicFile::WriteFileAtomic(dir / A::NombreArchivo, A::Escribir(c), nullptr);
        TCartaData e;
        e.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
        e.Latitud = 40.4168;
        e.Longitud = 3.7038;
        e.Zona = 2;
        e.ModoDeltaT = 1.0;
        CalcAstrol::CalcularCarta(e, carta);
        ComunData::OrbesPorDefecto(orbes);
    }
    ~TEntorno() {
        FormAsistenteAstrologico::Liberar();
        ProgramFolder::SetForTests({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEntorno& Entorno() {
    static TEntorno e;
    return e;
}

void Mostrar() {
    auto& e = Entorno();
    FormAsistenteAstrologico::MostrarAsistente(nullptr, e.carta.Planetas, e.carta.Casas, true,
                                               e.orbes);
}

void AbrirAsistente(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FormAsistenteAstrologico::Liberar();
        A::Reset();
        state.ResumeTiming();
        Mostrar();
    }
}
BENCHMARK(AbrirAsistente)->Unit(benchmark::kMillisecond)->UseRealTime();

void AbrirAsistenteOtraVez(benchmark::State& state) {
    Mostrar();
    for (auto _ : state) Mostrar();
}
BENCHMARK(AbrirAsistenteOtraVez)->Unit(benchmark::kMillisecond)->UseRealTime();

void ConstruirPrompt(benchmark::State& state) {
    auto& e = Entorno();
    for (auto _ : state) benchmark::DoNotOptimize(AsistenteIAPrompt::Construir(e.carta, "Ana Ruiz"));
}
BENCHMARK(ConstruirPrompt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FormAsistenteAstrologico::Liberar();
    return 0;
}
