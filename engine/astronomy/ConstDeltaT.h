#pragma once
// Delta T (terrestrial minus universal time): a yearly table from 1620 that a
// text file beside the program may extend or override, the 2016 spline of
// Stephenson, Morrison and Hohenkerk before 1955, and older models kept for
// completeness. Public results in seconds, internal ones in days.
#include <cstdint>
#include <filesystem>
#include <string>

#include "ConstDeltaTTablas.h"
#include "RtlTypes.h"

namespace ConstDeltaT {

constexpr int SlotsTabla = 509;  // years 1620 .. 2128

// The unit's process-wide state. The settings keep their start values in the
// program; tests change them.
// Delta T models before the yearly table (from 1955 on all use the table).
constexpr Int32 ModeloParabola = 1;    // two parabolas, no tidal correction
constexpr Int32 ModeloTabla50 = 2;     // 50-year table from -500
constexpr Int32 ModeloTabla100 = 3;    // 100-year table from -1000
constexpr Int32 ModeloPolinomios = 4;  // piecewise polynomials
constexpr Int32 ModeloSpline2016 = 5;  // the 2016 spline, the one in use

struct TEstadoDeltaT {
    double TablaDeltaT[SlotsTabla] = {};
    bool Cargada = false;
    Int32 ModeloDeltaT = ModeloSpline2016;
    double AceleracionMarea = -25.8;  // n-dot, arcsec/century^2
    bool UsarDeltaTFijo = false;
    double DeltaTFijo = 0;  // days
    bool UsarCarpetaDeltaT = false;
    std::string CarpetaDeltaT;
};

// The state, initialised on first use as the unit's start-up does (start
// values, then the override file).
TEstadoDeltaT& Estado();
// Start values again and the override file read anew (tests).
void Reiniciar();

double DeltaTSegundos(double jd);
double DeltaTDeFecha(TDateTime fecha);
// Julian day with the switch from the Julian to the Gregorian calendar on
// 1582-10-15; feeds delta T only.
double DiaJulianoDeFechaHora(TDateTime fecha);

// Inside the unit, exposed for tests.
double DeltaTDias(double jd);
double DeltaTTablaAnual(double jd);
double DeltaTSpline2016(double jd);
double DeltaTPolinomios(double jd);
double DeltaTTabla50(double jd);
double DeltaTTabla100(double jd);
double DeltaTParabola(double jd);
double CorreccionMarea(bool siempre, double nDot0, double nDot, double y, double v);
void AsegurarTabla();
int EntradasTabla();
void CargarArchivoDeltaT();
// Largest override file read; a larger one leaves the table as it is.
constexpr uint64_t kMaxBytesArchivo = uint64_t{64} << 20;
bool LeerArchivo(const std::filesystem::path& archivo);
std::filesystem::path CarpetaPrograma();

}  // namespace ConstDeltaT
