// The chart data file of a busy practice: 10,000 persons with events, 2,000
// places, 200 countries, generated into a temporary folder at start.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "SucesosCalc.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPaises = 200, kLugares = 2000, kPersonas = 10000;

std::string Linea(const std::vector<std::string>& campos) { return AgeFile::UnirCampos(campos); }

std::string GenerarArchivo() {
    static const char* const nombres[] = {"Ana",
                                          "Jos\xE9",
                                          "Mar\xED"
                                          "a",
                                          "Juan",
                                          "Luc\xED"
                                          "a",
                                          "\xC1"
                                          "ngel",
                                          "Sof\xED"
                                          "a",
                                          "Pedro",
                                          "Elena",
                                          "Iker"};
    static const char* const apellidos[] = {
        "Garc\xED"
        "a",
        "P\xE9rez",
        "Mu\xF1oz",
        "L\xF3pez",
        "S\xE1"
        "nchez",
        "Ib\xE1\xF1"
        "ez",
        "Ruiz",
        "Ortega"};
    std::string s = AgeFile::TextoCabecera() + "\r\n";
    for (int i = 1; i <= kPaises; ++i)
        s += "P\xE2" + std::to_string(i) +
             "\xE2Pa\xED"
             "s " +
             std::to_string(i) + "\xE2\r\n";
    for (int i = 1; i <= kLugares; ++i)
        s += AgeFile::LineaLugar(i, "Lugar " + std::to_string(i), 1 + i % kPaises,
                                 (i % 25) - 12 + 0.5 * (i % 2), -60 + (i * 7919 % 12000) / 100.0,
                                 -170 + (i * 104729 % 34000) / 100.0) +
             "\r\n";
    TSucesoPanelState panel;
    SucesosCalc::InicializarPanelState(panel);
    panel.Fecha = "05.03.1950";
    panel.Pais =
        "Espa\xC3\xB1"
        "a";
    panel.Lugar = "Sevilla";
    const std::string lugarPropio = SucesosCalc::PanelStateATexto(panel);
    const std::string legado =
        "\xDF-1\xDF\xDF\xDF\xDF\xDF\xDF"
        "0\xDF\xDF";
    for (int i = 1; i <= kPersonas; ++i) {
        TPersonaEventList ev;
        for (int k = 0; k < 1 + i % 5; ++k) {
            TPersonaEvent e;
            e.Titulo = "Suceso n\xC3\xBAmero " + std::to_string(k);
            e.FechaHora = 20000 + i + k * 365.25 + 0.3;
            e.LocID = k % 2 ? 1 + (i + k) % kLugares : -1;
            e.TipoLugar = k % 2 ? 1 : 2;
            e.Version = 1;
            if (e.TipoLugar == 2) e.DatosLugar = lugarPropio;
            ev.push_back(e);
        }
        s +=
            Linea({"I", std::to_string(i), nombres[i % 10], apellidos[i % 8],
                   std::to_string(1 + i % kLugares), "1", "1",
                   AgeFile::RealATexto(10000 + i * 3.7 + 0.4375), std::to_string(i % 3),
                   std::to_string(i % 2), legado, legado, "\xDF", AgeFile::SucesosATexto(ev), ""}) +
            "\r\n";
    }
    return s;
}

// The generated file, written once per process and removed at exit.
struct Archivos {
    fs::path dir;
    std::string bytes;
    Archivos() {
        dir = fs::temp_directory_path() / ("qv_bench_agefile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        bytes = GenerarArchivo();
    }
    ~Archivos() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Copia(const char* nombre) const {
        const fs::path p = dir / nombre;
        AtomicFile::WriteFileAtomic(p, bytes);
        return p;
    }
};

// The listing sorts and filters by the user's locale, as the program sets it
// (collation and character classes from the environment, numbers in "C").
struct LocaleDelUsuario {
    LocaleDelUsuario() {
        std::setlocale(LC_COLLATE, "");
        std::setlocale(LC_CTYPE, "");
    }
    ~LocaleDelUsuario() {
        std::setlocale(LC_COLLATE, "C");
        std::setlocale(LC_CTYPE, "C");
    }
};

const Archivos& Datos() {
    static Archivos a;
    return a;
}

void BM_AgeFileListadoFrio(benchmark::State& state) {
    const fs::path p = Datos().Copia("listado.qvx");
    const LocaleDelUsuario locale;
    std::vector<TItemLista> lista;
    for (auto _ : state) {
        AgeFile::InvalidarCache();
        AgeFile::LlenarListaPersonas(p, lista, "");
        benchmark::DoNotOptimize(lista.data());
    }
    state.counters["personas"] = static_cast<double>(lista.size());
    state.counters["MB"] = static_cast<double>(Datos().bytes.size()) / 1e6;
}
BENCHMARK(BM_AgeFileListadoFrio)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AgeFileListadoCache(benchmark::State& state) {
    const fs::path p = Datos().Copia("listado.qvx");
    const LocaleDelUsuario locale;
    std::vector<TItemLista> lista;
    AgeFile::LlenarListaPersonas(p, lista, "");
    for (auto _ : state) {
        AgeFile::LlenarListaPersonas(p, lista, "");
        benchmark::DoNotOptimize(lista.data());
    }
    state.counters["personas"] = static_cast<double>(lista.size());
}
BENCHMARK(BM_AgeFileListadoCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AgeFileLeerPersonaPorId(benchmark::State& state) {
    const fs::path p = Datos().Copia("leer.qvx");
    TAgeLocationList lugares;
    AgeFile::CargarLugares(p, lugares);
    TPersona persona;
    int id = 0;
    for (auto _ : state) {
        id = id % kPersonas + 1;
        if (!AgeFile::LeerPersona(p, id, &lugares, persona))
            state.SkipWithError("persona no encontrada");
        benchmark::DoNotOptimize(persona.Eventos.data());
    }
}
BENCHMARK(BM_AgeFileLeerPersonaPorId)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Read a person, add one event, rewrite the whole file (temporary file,
// fsync, rename), as the events window does.
void BM_AgeFileAgregarEvento(benchmark::State& state) {
    const fs::path p = Datos().Copia("evento.qvx");
    TPersona persona;
    int id = 0;
    for (auto _ : state) {
        id = id % kPersonas + 1;
        if (!AgeFile::LeerPersona(p, id, nullptr, persona))
            state.SkipWithError("persona no encontrada");
        TPersonaEvent e;
        e.Titulo = "Nuevo suceso";
        e.FechaHora = 45000.25;
        e.LocID = 7;
        e.TipoLugar = 1;
        e.Version = 1;
        AgeFile::AgregarEventoPersona(persona.Eventos, e);
        if (!AgeFile::ActualizarPersona(p, id, persona)) state.SkipWithError("no se pudo guardar");
    }
}
BENCHMARK(BM_AgeFileAgregarEvento)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
