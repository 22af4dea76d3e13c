#pragma once
// The choice of ephemeris for one moment: the catalogued JPL DE file that
// covers it, or the analytic theories. Obliquity, nutation and a chart's
// bodies all follow the one decision; the back-ends below only compute.
#include <cstdint>
#include <functional>
#include <string>

#include "ComunData.h"
#include "JPLBin.h"
#include "PasosRetrogrado.h"
#include "RtlTypes.h"

namespace Efemerides {

// A chart reads the file before its own day by the light time of the farthest
// body (Pluto: under 0.3 day) and after it by the longest retrograde step.
constexpr double LecturaAntes = 0.5;
constexpr double LecturaDespues = PasoRetrogradoJPL[10];

// The back-ends serving one moment.
struct TMomento {
    double JD = 0;  // terrestrial time
    // The covering DE file (obliquity, nutation); nullptr: analytic theories.
    JPLBin::TDE431Reader* Archivo = nullptr;
    // The same file when it also holds every moment a chart's bodies read;
    // near either end of a file the bodies are analytic.
    JPLBin::TDE431Reader* ArchivoCuerpos = nullptr;
};

// A moment whose records of the file are damaged (or whose file no longer
// opens) is served by the analytic series, as a moment outside the file; the
// user hears of a damaged file once, through the notice handler.
TMomento Decidir(double jd);

// The covering file of jd when its records over desde..hasta serve; nullptr
// (outside every file) otherwise.
JPLBin::TDE431Reader* ArchivoSano(double jd, double desde, double hasta);

// The notice that a DE file cannot serve some moments. The user interface
// installs the handler; it may be called from any computing thread.
using TManejadorAviso = std::function<void(const std::string& Texto)>;
void EstablecerManejadorAviso(TManejadorAviso Manejador);
void Avisar(const std::string& Texto);

// Degrees. A read that fails after all (the file changed under the program)
// falls back to the analytic series, here and below.
Extended OblicuidadVerdadera(const TMomento& m);
Extended NutacionLongitud(const TMomento& m);

// Bodies 1..11 of a chart at the moment (jd: the same day, kept in 80 bits
// for the analytic series; fechaTT is not read). Returns the Sun's apparent
// longitude before aberration.
Extended CalcularPlanetas(const TMomento& m, InfoPlanetas& planetas, TDateTime fechaTT, Extended jd,
                          Extended oblicuidad);

// The bodies of mascara (bit n = body n, 1..11): what CalcularPlanetas gives
// them, computed alone (the series: longitude and latitude; a file: with the
// equatorial coordinates and retrograde flags, and the Sun too when a
// planet's aberration reads it). Returns the bits written.
std::uint16_t CalcularCuerpos(const TMomento& m, InfoPlanetas& planetas, Extended jd,
                              Extended oblicuidad, std::uint16_t mascara);

}  // namespace Efemerides
