#pragma once
// The two ephemerides a sweep benchmark runs on: the analytic series, and the
// DE file the set-up installs, catalogued as the main window catalogues it at
// start (the program folder's jpl/, here build/bin/jpl/).
#include <benchmark/benchmark.h>

#include <string>

#include "JPLEngine.h"

namespace EfemerideBench {

// jd: a Julian day the file must cover. False, with the benchmark skipped
// and saying why (no figure is printed for it), when no catalogued file does.
inline bool Preparar(benchmark::State& state, bool jpl, double jd) {
    JPLEngine::LiberarCatalogo();
    if (!jpl) return true;
    std::string error;
    JPLEngine::Inicializar(error);
    if (JPLEngine::Activo() && JPLEngine::ElegirArchivo(jd)) return true;
    JPLEngine::LiberarCatalogo();
    const std::string texto = "no DE file in " + JPLEngine::CarpetaJPL() +
                              " covers these dates (scripts/setup.sh installs DE405): no figure";
    state.SkipWithError(texto.c_str());
    return false;
}

// The Julian day of a universal date-time (days since 1899-12-30).
inline double DiaJuliano(double fecha) { return fecha + 2415018.5; }

}  // namespace EfemerideBench
