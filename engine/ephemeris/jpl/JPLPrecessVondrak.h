#pragma once
// Long-term precession of Vondrak, Capitaine and Wallace (2011): general
// precession and mean obliquity, ecliptic and equator poles, and the
// precession matrix built from the two poles. Angles in radians.
#include <array>

namespace JPLPrecessVondrak {

using TVector3 = std::array<double, 3>;
using TMatriz3 = std::array<TVector3, 3>;  // row by row

// True when the date lies more than two Julian centuries from J2000.0
// (outside the range of the IAU 1976 model).
bool FueraDeIAU1976(double JD);

void PrecesionLongitudOblicuidad(double JD, double& pA, double& epsA);
double OblicuidadMedia(double JD);

// Unit vectors in the J2000 equatorial frame.
TVector3 PoloEcliptica(double JD);
TVector3 PoloEcuador(double JD);

// From the date to J2000.0: the transpose of the matrix with rows x, y, n.
TMatriz3 MatrizPrecesion(double JD);

void ProductoVectorial(const TVector3& A, const TVector3& B, TVector3& C);

}  // namespace JPLPrecessVondrak
