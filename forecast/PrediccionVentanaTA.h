#pragma once
// Ascensional transits: the moments in a window at which a transiting body
// reaches the mundane position (meridian distance over semi-arc, times 90) of
// a target point of a natal or solar-return chart. An hourly scan finds the
// sign changes, a bisection narrows each to a second. The window's rules
// (dates, return targets, sorting, texts) are plain functions here so the
// dialog only binds them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "ComunData.h"

namespace PrediccionVentanaTA {

struct TPrediccionCruce {
    Int32 Planeta = 0;  // transiting body 1..12
    Int32 Punto = 0;    // target point 1..12
    double Momento = 0; // universal date-time (calendar convention)
};
using TPrediccionCruceArray = std::vector<TPrediccionCruce>;

// Mundane positions of bodies 1..12; index 0 unused.
using TPosicionesTA = std::array<Extended, 13>;

// Positions at a moment (continuous day count, UT) and place (east positive).
using TCalcularPosicionesTA =
    std::function<void(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                       double LongitudEste, double ModoDeltaT)>;

// The same positions for the bodies of Mascara (bit n = body n) only; the
// others may be left 0. A search that follows one body asks for that one.
using TCalcularCuerposTA =
    std::function<void(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                       double LongitudEste, double ModoDeltaT, std::uint16_t Mascara)>;
constexpr std::uint16_t TodosLosCuerpos = 0x1FFE;

// Progress of a long search (fraction done, crossings so far); false stops it.
using TProgresoTA = std::function<bool(double Fraccion, std::size_t Encontrados)>;

constexpr double PasoBusqueda = 1.0 / 24;  // one hour
constexpr double Aceptacion = 0.01;        // degrees, strict
constexpr int DiasMaxNatal = 30;
// Return mode has no limit of its own; this keeps a typed far year from
// freezing the program for hours.
constexpr int DiasMaxRevolucion = 3660;

// The engine's chart at the moment; Ok false when it cannot be cast or a
// value is not a finite number. Leaves the outer chart alone.
void PosicionesTA(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                  double LongitudEste, double ModoDeltaT);
// The same values from the engine, computing only the bodies asked for.
void PosicionesCuerposTA(TPosicionesTA& Posiciones, bool& Ok, double Momento, double Latitud,
                         double LongitudEste, double ModoDeltaT, std::uint16_t Mascara);

// Desde and Hasta in the calendar convention; the scan runs on the continuous
// count. A filter of 0 means every body or every target.
void BuscarCruces(const TPosicionesTA& Objetivos, const TCalcularPosicionesTA& Calcular,
                  TPrediccionCruceArray& Cruces, double Desde, double Hasta, double Latitud,
                  double LongitudEste, double ModoDeltaT, int FiltroPlaneta, int FiltroPunto);
// The same search asking each moment only for the bodies it needs: the same
// crossings, bit for bit, when Calcular gives each body as a whole chart
// would. False when Progreso stopped it (Cruces then holds what was found).
// With Hilos > 1 the samples and bisections run on that many threads
// (Calcular must then be safe to call from several at once); the crossings
// and the progress calls are the same as on one.
bool BuscarCruces(const TPosicionesTA& Objetivos, const TCalcularCuerposTA& Calcular,
                  TPrediccionCruceArray& Cruces, double Desde, double Hasta, double Latitud,
                  double LongitudEste, double ModoDeltaT, int FiltroPlaneta, int FiltroPunto,
                  const TProgresoTA& Progreso = {}, unsigned Hilos = 1);
// The search on the engine's positions (PosicionesCuerposTA), with the same
// crossings bit for bit, faster: most midpoints are decided from the series
// values interpolated between the hourly samples, and a midpoint whose
// difference to the target is not clearly away from zero is computed in full.
bool BuscarCrucesMotor(const TPosicionesTA& Objetivos, TPrediccionCruceArray& Cruces,
                       double Desde, double Hasta, double Latitud, double LongitudEste,
                       double ModoDeltaT, int FiltroPlaneta, int FiltroPunto,
                       const TProgresoTA& Progreso = {}, unsigned Hilos = 1);
// a and b on the continuous count; the result too.
double BisecarCruce(const TPosicionesTA& Objetivos, int Planeta, int Punto, double a, double b,
                    const TCalcularPosicionesTA& Calcular, double Latitud, double LongitudEste,
                    double ModoDeltaT);
// 0 when the positions fail.
Extended DiferenciaCruce(const TPosicionesTA& Objetivos, int Planeta, int Punto, double t,
                         const TCalcularPosicionesTA& Calcular, double Latitud,
                         double LongitudEste, double ModoDeltaT);

// ---- The window's rules ----------------------------------------------------

// "Sol".."Fortuna" for 1..12; empty outside.
std::string NombreCuerpo(int n);
// The chart's mundane positions; zeros when it has fewer than 13 bodies.
TPosicionesTA ObjetivosDeCarta(const TCartaData& Carta);
// The first place within 0.0001 degree of the chart's latitude and stored
// longitude, else 0 (the first), -1 when there is none.
int LugarPreseleccionado(const TAgeLocationList& Lugares, const TCartaData& Carta);

struct TFechasIniciales {
    int DesdeDia = 1, DesdeMes = 1, DesdeAnio = 1;
    int HastaDia = 1, HastaMes = 1, HastaAnio = 1;
    int AnioRS = 1;
};
TFechasIniciales FechasIniciales(double Hoy);

// The search window from the date fields: [Desde 00:00, Hasta 23:59:59].
// False with the message when it cannot be searched.
bool VentanaBusqueda(int DesdeDia, int DesdeMes, int DesdeAnio, int HastaDia, int HastaMes,
                     int HastaAnio, bool ModoNatal, double& Desde, double& Hasta,
                     std::string& Mensaje);

// Targets of a solar return of Anio at a place (longitude west positive, as
// stored). False with the message; then the outputs are unchanged.
struct TObjetivosRetorno {
    TPosicionesTA Objetivos{};
    double Desde = 0;  // date of the return
    double Hasta = 0;  // date of the end: the next return, at least 366 days on
};
bool ObjetivosRevolucion(const TPersona& Persona, const TCartaData& CartaNatal,
                         const TAgeLocation* Lugar, int Anio, bool ModoPolich,
                         TObjetivosRetorno& Resultado, std::string& Mensaje);

// Sort state of the grid: a click on column c.
struct TOrden {
    int Columna = -1;
    bool Ascendente = true;
    void Clic(int c);
};
// Bubble sort by column: 0 body names, 1 target names, others the moments.
void OrdenarCruces(TPrediccionCruceArray& Cruces, int Columna, bool Ascendente);

// Grid cells of a result: body, target, moment.
std::array<std::string, 3> FilaCruce(const TPrediccionCruce& c);
extern const std::array<const char*, 3> Encabezados;
std::string TextoResultado(std::size_t Encontrados);

}  // namespace PrediccionVentanaTA
