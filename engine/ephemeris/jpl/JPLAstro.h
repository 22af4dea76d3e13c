#pragma once
// Apparent geocentric ecliptic positions of date from a JPL DE reader:
// precession (IAU 1976 within two centuries of J2000.0, long-term outside),
// nutation and obliquity from the file, light time; 3x3 matrix helpers and
// calendar <-> Julian day with a Gregorian flag. No aberration here.
#include "JPLBin.h"
#include "JPLPrecessVondrak.h"

namespace JPLAstro {

using JPLPrecessVondrak::TMatriz3;
using JPLPrecessVondrak::TVector3;

// Body numbers of this unit.
enum : int {
    CuerpoSol = 0,
    CuerpoLuna = 1,
    CuerpoMercurio = 2,
    CuerpoVenus = 3,
    CuerpoMarte = 4,
    CuerpoJupiter = 5,
    CuerpoSaturno = 6,
    CuerpoUrano = 7,
    CuerpoNeptuno = 8,
    CuerpoPluton = 9
};

// Speed of light in astronomical units per day.
constexpr double VelocidadLuz = 173.1446326741;

void MatrizPorVector(const TMatriz3& M, const TVector3& V, TVector3& R);
void MatrizPorMatriz(const TMatriz3& A, const TMatriz3& B, TMatriz3& C);
TMatriz3 RotacionX(double a);
TMatriz3 RotacionY(double a);
TMatriz3 RotacionZ(double a);

double DiaJulianoCal(int Anio, int Mes, int Dia, bool Gregoriano, double Horas);
void CalendarioDeDiaJuliano(double JD, bool Gregoriano, int& Anio, int& Mes, int& Dia,
                            double& Horas);

// From J2000.0 to the date.
TMatriz3 PrecesionIAU1976(double JD);
TMatriz3 MatrizPrecesion(double JD);

// Radians.
void Nutacion(JPLBin::TDE431Reader& Lector, double JD, double& DPsi, double& DEps,
              double& EpsVerdadera, double& EpsMedia);
TMatriz3 MatrizNutacion(double EpsVerdadera, double EpsMedia, double DPsi);
// Degrees.
double OblicuidadVerdaderaGrados(JPLBin::TDE431Reader& Lector, double JD);
double NutacionLongitudGrados(JPLBin::TDE431Reader& Lector, double JD);

// Cuerpo 0..9 as above; astronomical units, equatorial J2000.
void PosicionBaricentrica(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD, TVector3& V);
void PosicionGeocentrica(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD, double& X, double& Y,
                         double& Z);
// The same with the Earth at JD already known (barycentric, equatorial J2000).
void PosicionGeocentrica(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD,
                         const TVector3& Tierra, double& X, double& Y, double& Z);
void CartesianasAEsfericas(double X, double Y, double Z, double& Longitud, double& Latitud,
                           double& Distancia);
// Equatorial J2000 to ecliptic of date (precession, nutation, true obliquity).
TMatriz3 MatrizEclipticaDeFecha(JPLBin::TDE431Reader& Lector, double JD);
void PosicionEclipticaDeFecha(JPLBin::TDE431Reader& Lector, double X, double Y, double Z, double JD,
                              double& Longitud, double& Latitud, double& Distancia);
void PosicionAparente(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD, double& Longitud,
                      double& Latitud, double& Distancia);
// Bodies 0..9 at one moment, sharing the Earth and the matrix of the moment;
// each equal to PosicionAparente.
struct TPosicionAparente {
    double Longitud = 0, Latitud = 0, Distancia = 0;
};
// Cuerpos: bit c = body c; the others are left as they are.
void PosicionesAparentes(JPLBin::TDE431Reader& Lector, double JD, TPosicionAparente (&P)[10],
                         unsigned Cuerpos = 0x3FF);

}  // namespace JPLAstro
