// The chart data file: listing, reading a person, adding an event.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AgeFileBenchDatos.h"

namespace fs = std::filesystem;

namespace {

using namespace AgeFileBenchDatos;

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
