#pragma once
// Analytic ephemeris: the Sun and the planets from the VSOP87 series, the Moon
// from its periodic terms, Pluto from its two theories, and the pass that
// fills bodies 1..11 of a chart without any ephemeris file. Part of the
// CalcAstron unit; jd always in terrestrial time.
#include <cstdint>

#include "ComunData.h"
#include "RtlTypes.h"

namespace CalcAstron {

// Heliocentric ecliptic coordinates of the date: L and B in degrees in
// [0, 360) (a southern latitude comes out near 360), R in au.
// tau in Julian millennia from J2000.
void VSOPMercurio(Extended tau, Extended& L, Extended& B, Extended& R);
void VSOPVenus(Extended tau, Extended& L, Extended& B, Extended& R);
void VSOPMarte(Extended tau, Extended& L, Extended& B, Extended& R);
void VSOPJupiter(Extended tau, Extended& L, Extended& B, Extended& R);
void VSOPSaturno(Extended tau, Extended& L, Extended& B, Extended& R);
void VSOPUrano(Extended tau, Extended& L, Extended& B, Extended& R);
void VSOPNeptuno(Extended tau, Extended& L, Extended& B, Extended& R);

// The Sun's apparent geocentric position into sol (longitude, latitude,
// distance in au); L0, B0 (radians) and R0 (au) are the Earth's heliocentric
// position the planets need. Returns the Sun's longitude before aberration.
Extended SolYTierra(Extended& L0, Extended& B0, Extended& R0, RecPlaneta& sol, Extended jd);

// Apparent geocentric longitude and latitude of body 3..9, with light time.
// Body 1 must already hold the Sun of the same moment.
void PlanetaGeocentrico(Int32 planeta, InfoPlanetas& planetas, Extended L0, Extended B0,
                        Extended R0, Extended jd);

// The Moon into body 2: longitude with nutation, latitude, distance in km.
void Luna(InfoPlanetas& planetas, Extended jd);

// Pluto into body 10 (longitude and latitude; 0 and 0 outside both theories).
// TeoriaPluton: which gives it at jd: 1 the series (1700-2100), 2 the table
// (1550-1700), 0 none.
int TeoriaPluton(Extended jd);
void Pluton(InfoPlanetas& planetas, Extended oblicuidad, Extended radioTierra, Extended jd);
// Poisson series 1700-2100: heliocentric equatorial J2000, au.
void PlutonSerie(Extended jd, Extended& x, Extended& y, Extended& z);
// The Sun's geocentric equatorial J2000 position, au.
void SolJ2000(Extended& X, Extended& Y, Extended& Z, Extended radioTierra, Extended jd);

// Retrograde flag from a body's longitude now and a little later: the change
// is wrapped into [-180, 180], so crossing 0 degrees of Aries forwards is direct.
Byte RetrogradoPorDiferencia(Extended ahora, Extended despues);

// Bodies 1..11 of a chart at jd (the Julian day of fechaTT): longitude,
// latitude, distance where a theory gives one, right ascension and
// declination; retrograde flags of bodies 3..11. Body 12 is left alone.
// Returns the Sun's longitude before aberration.
Extended CalcularPlanetasAnaliticos(InfoPlanetas& planetas, TDateTime fechaTT, Extended jd,
                                    Extended oblicuidad);

// Longitude and latitude of the bodies 1..11 whose bit is set in mascara
// (bit n = body n), the same values as CalcularPlanetasAnaliticos gives, with
// neither equatorial coordinates nor retrograde flags: a date sweep that
// reads one fast body need not pay for the others. Returns the bits written
// (the Sun's too when the planets needed it).
std::uint16_t CuerposAnaliticos(InfoPlanetas& planetas, Extended jd, Extended oblicuidad,
                                std::uint16_t mascara);

}  // namespace CalcAstron
