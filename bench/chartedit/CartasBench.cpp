// The chart list and the chart editor on a busy practice's data file
// (10,000 persons, 2,000 places), offscreen: a full refill of the list from a
// cold and from a warm cache, a refill filtered by one keystroke, and the
// editor opened on a chart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "AgeFileDatos.h"
#include "Cartas.h"
#include "FormDatosCarta.h"

using namespace AgeFileDatos;

namespace {

struct TLista {
    QListWidget lista;
    QLineEdit buscar;
    QLabel cuenta;
    TCartasCrud crud;
    explicit TLista(const fs::path& p) : crud(p.string(), &lista, &buscar, &cuenta) {
        lista.resize(278, 400);
        lista.show();
    }
};

void BM_CartasReloadFrio(benchmark::State& state) {
    const LocaleDelUsuario locale;
    TLista l(Datos().Copia("cartas.qvx"));
    for (auto _ : state) {
        AgeFile::InvalidarCache();
        l.crud.Reload(5000);
    }
    state.counters["items"] = l.lista.count();
}
BENCHMARK(BM_CartasReloadFrio)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CartasReloadCache(benchmark::State& state) {
    const LocaleDelUsuario locale;
    TLista l(Datos().Copia("cartas.qvx"));
    l.crud.Reload();
    for (auto _ : state) l.crud.Reload(5000);
    state.counters["items"] = l.lista.count();
}
BENCHMARK(BM_CartasReloadCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke in the search edit: a single letter matches most names.
void BM_CartasReloadFiltrado(benchmark::State& state) {
    const LocaleDelUsuario locale;
    TLista l(Datos().Copia("cartas.qvx"));
    l.crud.Reload();
    l.buscar.setText("e");
    for (auto _ : state) l.crud.Reload();
    state.counters["items"] = l.lista.count();
}
BENCHMARK(BM_CartasReloadFiltrado)->Unit(benchmark::kMillisecond)->UseRealTime();

// From creating the window to its first show, with the places of the file.
void BM_CartasAbrirEditor(benchmark::State& state) {
    const LocaleDelUsuario locale;
    const fs::path p = Datos().Copia("editor.qvx");
    AgeFile::ArchivoDatosActual() = p;
    for (auto _ : state) {
        TAgeLocationList lugares;
        AgeFile::CargarLugares(p, lugares);
        TPersona persona;
        AgeFile::LeerPersona(p, 5000, &lugares, persona);
        TFormDatosCarta f;
        f.SetLugares(&lugares);
        f.SetPersona(persona);
        f.show();
        QApplication::processEvents();
        f.close();
    }
    state.counters["lugares"] = kLugares;
}
BENCHMARK(BM_CartasAbrirEditor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
