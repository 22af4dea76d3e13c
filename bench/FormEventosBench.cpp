// The events window's model on the busy practice's data file, with one
// person of 1,000 events: loading the person with the list filled, and
// "Aceptar" of an edited event (whole-file rewrite, places re-read, list
// and place combo refilled).
#include <benchmark/benchmark.h>

#include <string>

#include "AgeFileDatos.h"
#include "FormEventosModelo.h"

namespace {

using namespace AgeFileDatos;
using namespace FormEventosModelo;

constexpr int kEventos = 1000;

// The data file with person 1 given kEventos events, half at stored places.
fs::path ArchivoConMilSucesos(const char* nombre) {
    const fs::path p = Datos().Copia(nombre);
    TAgeLocationList lugares;
    AgeFile::CargarLugares(p, lugares);
    TPersona persona;
    if (!AgeFile::LeerPersona(p, 1, &lugares, persona)) return {};
    TSucesoPanelState panel;
    SucesosCalc::InicializarPanelState(panel);
    panel.Fecha = "05.03.1950";
    panel.Lugar = "Sevilla";
    persona.Eventos.clear();
    for (int k = 0; k < kEventos; ++k) {
        TPersonaEvent e;
        e.Titulo = "Suceso " + std::to_string(k);
        e.FechaHora = 20000 + (k * 7919) % 30000 + 0.25;
        e.Version = 1;
        if (k % 2) {
            e.TipoLugar = 1;
            e.LocID = 1 + k % kLugares;
        } else {
            e.TipoLugar = 2;
            e.DatosLugar = SucesosCalc::PanelStateATexto(panel);
        }
        persona.Eventos.push_back(e);
    }
    if (!AgeFile::ActualizarPersona(p, 1, persona)) return {};
    return p;
}

void BM_EventosCargarPersona(benchmark::State& state) {
    const fs::path p = ArchivoConMilSucesos("eventos_cargar.qvx");
    if (p.empty()) return state.SkipWithError("no se pudo preparar el archivo");
    size_t filas = 0;
    for (auto _ : state) {
        TEventosModelo m;
        if (!m.CargarPersona(p, 1)) state.SkipWithError("persona no encontrada");
        const auto items = ItemsLugares(m.Lugares);
        benchmark::DoNotOptimize(items.data());
        filas = m.Filas.size();
    }
    state.counters["filas"] = static_cast<double>(filas);
}
BENCHMARK(BM_EventosCargarPersona)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EventosAceptarEditado(benchmark::State& state) {
    const fs::path p = ArchivoConMilSucesos("eventos_aceptar.qvx");
    if (p.empty()) return state.SkipWithError("no se pudo preparar el archivo");
    TEventosModelo m;
    if (!m.CargarPersona(p, 1)) return state.SkipWithError("persona no encontrada");
    int k = 0;
    for (auto _ : state) {
        m.Editado = 500;
        const TFechaHoraEdicion f{1980, 1 + k % 12, 1 + k % 28, 10, k % 60, 0, 0};
        const Int32 lugar = 1 + k % kLugares;
        if (m.Aceptar("Suceso editado " + std::to_string(k), lugar, f, {}) != TResultado::Ok)
            state.SkipWithError("no se pudo guardar");
        const auto items = ItemsLugares(m.Lugares);
        benchmark::DoNotOptimize(items.data());
        ++k;
    }
}
BENCHMARK(BM_EventosAceptarEditado)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
