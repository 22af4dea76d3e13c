#pragma once
// Calendar, fundamental astronomy and topocentric (Polich-Page) houses.
// Angles in degrees unless said; Julian days in terrestrial time except for
// sidereal time, which takes universal time. T = Julian centuries from J2000.
#include "ComunData.h"
#include "RtlTypes.h"

namespace CalcAstron {

constexpr Extended Pi = 3.141592653589793238462643383279502884L;
constexpr Extended GradARad = Pi / 180.0L;
constexpr Extended RadAGrad = 180.0L / Pi;

// ---- Calendar ----

// Julian day of a proleptic Gregorian date; the day carries the time of day
// as a fraction (noon = .5). Serves the years 1..9999.
Extended DiaJuliano(Word anio, Word mes, Extended diaConFraccion);
// Calendar date of a Julian day (Julian calendar before 1582-10-15); the time
// of day is dropped.
void FechaDeDiaJuliano(double jd, Int32& anio, Word& mes, Word& dia);
// Whole years, months and days between two dates, in either order.
void DiferenciaFechas(TDateTime a, TDateTime b, Word& anios, Word& meses, Word& dias);
bool EsBisiesto(Int32 anio);
Word DiasDelMes(Int32 anio, Word mes);

// ---- Fundamental astronomy ----

// Into [0, 360); NaN and magnitudes above 1e200 give 0.
Extended Normalizar360(Extended x);
// Direction of the point (x, y) in radians: (0, 2pi] for x > 0, pi/2 and
// -pi/2 on the y axis, atan(y/x) + pi for x < 0; 0 at the origin.
Extended AnguloDeXY(Extended y, Extended x);

// Greenwich sidereal time in hours, mean or apparent (conEcuacion); jd in UT.
Extended TiempoSidereoGreenwich(bool conEcuacion, Extended jd, Extended oblicuidad);
// RAMC in degrees; longitudes west-positive.
Extended ARMC(Extended tiempoSidereo, Extended longitudOeste);
// Nutation in longitude, degrees (abridged model).
Extended NutacionLongitud(Extended jd);
// Mean obliquity, plus the nutation in obliquity when verdadera.
Extended Oblicuidad(bool verdadera, Extended jd);

void EclipticaAEcuatorial(Extended& ascRecta, Extended& declinacion, Extended longitud,
                          Extended latitud, Extended oblicuidad);
void EcuatorialAEcliptica(Extended& longitud, Extended& latitud, Extended ascRecta,
                          Extended declinacion, Extended oblicuidad);
// Longitude- and latitude-like angles of the vector (x1 + x2, y1 + y2, z1 + z2).
void EsfericasDeSuma(Extended& longitud, Extended& latitud, Extended x1, Extended y1, Extended z1,
                     Extended x2, Extended y2, Extended z2);
// Equatorial coordinates of J2000 carried to the mean equinox of jd (IAU 1976).
void PrecesionDesdeJ2000(Extended& ascRecta, Extended& declinacion, Extended jd);
// Heliocentric VSOP87 coordinates of the date to FK5; tau in Julian millennia.
void CorreccionFK5(Extended& longitud, Extended& latitud, Extended tau);
// Annual aberration and nutation in longitude of a planet's geometric
// geocentric position. The Sun's longitude is read from body 1 of the bodies
// array being filled.
void AberracionYNutacion(Extended& longitud, Extended& latitud, Extended jd, Extended tau,
                         const InfoPlanetas& planetas);
// Mean lunar node into body 11 (longitude with nutation, latitude 1e-12).
void NodoMedio(InfoPlanetas& planetas, Extended jd);

// ---- Houses ----

// Topocentric cusps 1..12 (casas) and the house circle in right ascension
// (casasAscRecta, house h at armc + 30(h - 10)). Both arrays must hold 13
// elements. Latitude north-positive.
void CalcularCasas(InfoCasas& casas, InfoCasas& casasAscRecta, Extended latitud,
                   Extended oblicuidad, Extended armc);
// Quadrant, meridian distance, semi-arc, pole and ascensional position of
// bodies 1..12 (those of cuerpos, bit n = body n: each body's placement reads
// only its own coordinates and the cusps). Runs with every floating-point
// exception masked and leaves the floating-point environment as it found it.
void UbicarPlanetasEnCasas(InfoPlanetas& planetas, const InfoCasas& casas,
                           const InfoCasas& casasAscRecta, Extended latitud,
                           std::uint16_t cuerpos = 0x1FFE);
// Folds a sine argument of magnitude 1 or more back into [-1, 1].
Extended PlegarSeno(Extended x);

}  // namespace CalcAstron

// The analytic ephemeris of this unit (Sun, Moon, planets, Pluto, the chart pass).
#include "CalcAstronAnalitico.h"
