#pragma once
// Pluto 1549-12-31 .. 1750-01-07 from a table of Chebyshev polynomials:
// heliocentric equatorial J2000 coordinates, kilometres.

namespace ConstPluto1550 {

inline constexpr int NumIntervalos = 2283;
inline constexpr double JDInicio = 2287184.5;
inline constexpr double JDFin = 2360240.5;      // exclusive
inline constexpr double DiasIntervalo = 32.0;

// Per interval: six coefficients for x, then y, then z.
extern const double Coeficientes[NumIntervalos][18];

// True and the position (km) when JDInicio <= jd < JDFin; otherwise false and zeros.
bool PosicionPluton(double jd, double& x, double& y, double& z);

}  // namespace ConstPluto1550
