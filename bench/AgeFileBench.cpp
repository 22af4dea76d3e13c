// The chart data file of a busy practice: 10,000 persons with events, 2,000
// places, 200 countries, generated into a temporary folder at start; the cold
// listing also on ten times as many persons, to show it grows linearly, and
// on files whose names are nearly all different.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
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

// The first listing in a fresh process, as at the program's start: every
// iteration runs qv_listado_frio (beside this program), which lists once and
// reports the time of that listing alone, without its own start.
void ListadoProcesoNuevo(benchmark::State& state, bool distintos) {
    const fs::path p = Datos(static_cast<int>(state.range(0)), distintos).Copia("proceso.qvx");
    std::error_code ec;
    const fs::path programa = fs::read_symlink("/proc/self/exe", ec).parent_path() / "qv_listado_frio";
    if (ec || !fs::exists(programa)) {
        state.SkipWithError("falta qv_listado_frio");
        return;
    }
    long long personas = 0;
    for (auto _ : state) {
        int tubo[2];
        if (::pipe(tubo) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&acciones, tubo[0]);
        const std::string prog = programa.string(), arch = p.string();
        char* argv[] = {const_cast<char*>(prog.c_str()), const_cast<char*>(arch.c_str()), nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, prog.c_str(), &acciones, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&acciones);
        ::close(tubo[1]);
        std::string salida;
        char buf[256];
        ssize_t n;
        while ((n = ::read(tubo[0], buf, sizeof buf)) > 0) salida.append(buf, static_cast<size_t>(n));
        ::close(tubo[0]);
        int estado = 0;
        if (rc == 0) ::waitpid(pid, &estado, 0);
        long long ns = 0;
        if (rc != 0 || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0 ||
            std::sscanf(salida.c_str(), "%lld %lld", &ns, &personas) != 2) {
            state.SkipWithError("qv_listado_frio falló");
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    state.counters["personas"] = static_cast<double>(personas);
}

void BM_AgeFileListadoProcesoNuevo(benchmark::State& state) { ListadoProcesoNuevo(state, false); }
BENCHMARK(BM_AgeFileListadoProcesoNuevo)
    ->Arg(kPersonas)
    ->Arg(10 * kPersonas)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

// The same on a file whose names are nearly all different, as in a real
// practice, where the locale's sort keys of every name are made and sorted.
void BM_AgeFileListadoProcesoNuevoDistintos(benchmark::State& state) {
    ListadoProcesoNuevo(state, true);
}
BENCHMARK(BM_AgeFileListadoProcesoNuevoDistintos)
    ->Arg(kPersonas)
    ->Arg(10 * kPersonas)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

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
