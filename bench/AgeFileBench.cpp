// The chart data file of a busy practice: 10,000 persons with events, 2,000
// places, 200 countries, generated into a temporary folder at start; the cold
// listing also on ten times as many persons, to show it grows linearly.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "AgeFileDatos.h"

namespace fs = std::filesystem;
using namespace AgeFileDatos;

namespace {

void BM_AgeFileListadoFrio(benchmark::State& state) {
    const fs::path p = Datos(static_cast<int>(state.range(0))).Copia("listado.qvx");
    const LocaleDelUsuario locale;
    std::vector<TItemLista> lista;
    for (auto _ : state) {
        AgeFile::InvalidarCache();
        AgeFile::LlenarListaPersonas(p, lista, "");
        benchmark::DoNotOptimize(lista.data());
    }
    state.counters["personas"] = static_cast<double>(lista.size());
    state.counters["MB"] =
        static_cast<double>(Datos(static_cast<int>(state.range(0))).bytes.size()) / 1e6;
}
BENCHMARK(BM_AgeFileListadoFrio)
    ->Arg(kPersonas)
    ->Arg(10 * kPersonas)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
