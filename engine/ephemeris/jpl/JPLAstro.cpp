/*
 * Carries bodies from the barycentric vectors of a DE file to longitude and latitude of date. The
 * vector is first made geocentric with light time, then multiplied by one matrix that combines
 * precession, nutation and the true obliquity, and finally split into angles and distance.
 * PosicionAparente does this for one body; PosicionesAparentes reads the Earth and builds the
 * matrix once for several. Errors of the reader, such as a date outside the file, pass through as
 * exceptions.
 */
#include "JPLAstro.h"
#include "CalcAstronFormulas.h"

#include <cmath>
#include <numbers>

namespace JPLAstro {
namespace {

constexpr double GradosARadianes = std::numbers::pi / 180.0;
constexpr double SegundosARadianes = GradosARadianes / 3600.0;

// Reader items of the bodies 0..9.
constexpr int ItemDeCuerpo[10] = {JPLBin::ItemSol,     JPLBin::ItemLuna,  JPLBin::ItemMercurio,
                                  JPLBin::ItemVenus,   JPLBin::ItemMarte, JPLBin::ItemJupiter,
                                  JPLBin::ItemSaturno, JPLBin::ItemUrano, JPLBin::ItemNeptuno,
                                  JPLBin::ItemPluton};

// The range is checked before the table is indexed, so a bad body number throws instead of reading
// past the array.
int Item(int Cuerpo) {
    if (Cuerpo < 0 || Cuerpo > 9) throw JPLBin::EDE431Error("DE431: cuerpo no valido");
    return ItemDeCuerpo[Cuerpo];
}

double Siglos(double JD) { return CalcAstron::SiglosJ2000(JD); }

// The product applies B first and A second; chains of rotations below therefore read from right to
// left.
TMatriz3 Producto(const TMatriz3& A, const TMatriz3& B) {
    TMatriz3 C;
    MatrizPorMatriz(A, B, C);
    return C;
}

double Norma(const TVector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// The result is built in a local, so R may be the same object as V.
void MatrizPorVector(const TMatriz3& M, const TVector3& V, TVector3& R) {
    TVector3 r;
    for (int i = 0; i < 3; ++i) r[i] = M[i][0] * V[0] + M[i][1] * V[1] + M[i][2] * V[2];
    R = r;
}

// As above, C may alias A or B.
void MatrizPorMatriz(const TMatriz3& A, const TMatriz3& B, TMatriz3& C) {
    TMatriz3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
    C = r;
}

// These three turn the axes, not the vector: RotacionZ of 90 degrees takes (1, 0, 0) to (0, -1,
// 0). Swapping the sign of an angle gives the inverse.
TMatriz3 RotacionX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}

TMatriz3 RotacionY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}

TMatriz3 RotacionZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

double DiaJulianoCal(int Anio, int Mes, int Dia, bool Gregoriano, double Horas) {
    return CalcAstron::DiaJulianoDeCalendario<double>(Anio, Mes, Dia, Horas / 24.0, Gregoriano);
}

// Inverse of the Julian day by integer steps. For JD 2451545.0, z = 2451545 and f = 0.5; the
// Gregorian step gives alfa = 15 and a = 2451558; then b = 2453082, c = 6715, d = 2452653 and e =
// 14, which yields day 1, month 1, year 2000 and 12 hours.
void CalendarioDeDiaJuliano(double JD, bool Gregoriano, int& Anio, int& Mes, int& Dia,
                            double& Horas) {
    // Julian days begin at noon; the added half day makes the whole part change at midnight.
    const double z = std::trunc(JD + 0.5);
    const double f = JD + 0.5 - z;
    double a = z;
    // Days before 2299161 (15 October 1582) stay in the Julian calendar even with the flag set.
    if (Gregoriano && z >= 2299161) {
        const double alfa = std::trunc((z - 1867216.25) / 36524.25);
        a = z + 1 + alfa - std::trunc(alfa / 4);
    }
    const double b = a + 1524;
    const double c = std::trunc((b - 122.1) / 365.25);
    const double d = std::trunc(365.25 * c);
    const double e = std::trunc((b - d) / 30.6001);
    Dia = static_cast<int>(b - d - std::trunc(30.6001 * e));
    // Months are counted from March, so January and February come out as e = 14 and 15 and belong
    // to the following year.
    Mes = e < 14 ? static_cast<int>(e) - 1 : static_cast<int>(e) - 13;
    Anio = Mes > 2 ? static_cast<int>(c) - 4716 : static_cast<int>(c) - 4715;
    Horas = 24.0 * f;
}

// The angles have no constant term, so at J2000.0 the matrix is the identity. A century later
// theta is 2004.3109 - 0.42665 - 0.041833 = 2003.842 arcseconds.
TMatriz3 PrecesionIAU1976(double JD) {
    const double T = Siglos(JD);
    // Lieske (1977), arcseconds, interval from J2000.0.
    const double zeta = ((0.017998 * T + 0.30188) * T + 2306.2181) * T * SegundosARadianes;
    const double z = ((0.018203 * T + 1.09468) * T + 2306.2181) * T * SegundosARadianes;
    const double theta = ((-0.041833 * T - 0.42665) * T + 2004.3109) * T * SegundosARadianes;
    return Producto(Producto(RotacionZ(-z), RotacionY(theta)), RotacionZ(-zeta));
}

// The long-term matrix is transposed so that both branches give the same direction, J2000.0 to
// date, when multiplied by a column vector.
TMatriz3 MatrizPrecesion(double JD) {
    if (!JPLPrecessVondrak::FueraDeIAU1976(JD)) return PrecesionIAU1976(JD);
    const TMatriz3 m = JPLPrecessVondrak::MatrizPrecesion(JD);
    TMatriz3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = m[j][i];
    return t;
}

// The file supplies only the two nutation angles; the mean obliquity comes from a formula chosen
// by date, the IAU 1980 one up to 200 years from J2000.0. The third output of the reader has no
// meaning here and is dropped.
void Nutacion(JPLBin::TDE431Reader& Lector, double JD, double& DPsi, double& DEps,
              double& EpsVerdadera, double& EpsMedia) {
    double z;
    Lector.Posicion(JPLBin::ItemNutaciones, JD, DPsi, DEps, z);
    const double T = Siglos(JD);
    if (std::fabs(T) <= 2.0)
        EpsMedia = CalcAstron::OblicuidadMediaIAU1980Segundos(T) * SegundosARadianes;
    else
        EpsMedia = JPLPrecessVondrak::OblicuidadMedia(JD);
    EpsVerdadera = EpsMedia + DEps;
}

// Goes to the mean ecliptic, shifts the longitude by DPsi, and returns to the equator with the
// true obliquity.
TMatriz3 MatrizNutacion(double EpsVerdadera, double EpsMedia, double DPsi) {
    return Producto(Producto(RotacionX(-EpsVerdadera), RotacionZ(-DPsi)), RotacionX(EpsMedia));
}

double OblicuidadVerdaderaGrados(JPLBin::TDE431Reader& Lector, double JD) {
    double dpsi, deps, epsV, epsM;
    Nutacion(Lector, JD, dpsi, deps, epsV, epsM);
    return epsV / GradosARadianes;
}

double NutacionLongitudGrados(JPLBin::TDE431Reader& Lector, double JD) {
    double dpsi, deps, epsV, epsM;
    Nutacion(Lector, JD, dpsi, deps, epsV, epsM);
    return dpsi / GradosARadianes;
}

// The file stores the Moon relative to the Earth, so the Earth has to be added; the other items
// are already barycentric.
void PosicionBaricentrica(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD, TVector3& V) {
    const int item = Item(Cuerpo);
    if (item == JPLBin::ItemLuna) {
        double ex, ey, ez, lx, ly, lz;
        Lector.PosicionTierra(JD, ex, ey, ez);
        Lector.Posicion(JPLBin::ItemLuna, JD, lx, ly, lz);
        V = {ex + lx, ey + ly, ez + lz};
        return;
    }
    Lector.Posicion(item, JD, V[0], V[1], V[2]);
}

// The Moon needs no Earth vector, so that read is spared and the zero vector passed on is ignored.
void PosicionGeocentrica(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD, double& X, double& Y,
                         double& Z) {
    TVector3 E{};
    if (Item(Cuerpo) != JPLBin::ItemLuna) Lector.PosicionTierra(JD, E[0], E[1], E[2]);
    PosicionGeocentrica(Lector, Cuerpo, JD, E, X, Y, Z);
}

// The Earth stays at JD while the body is moved back to JD - tau, and tau is refined three times
// from the new distance. At 5 au, tau is 5 / 173.1446 = 0.0289 days, some 42 minutes. Just after
// the file's first day, JD - tau can fall outside its range and the reader throws. The Moon is
// returned without light time.
void PosicionGeocentrica(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD,
                         const TVector3& Tierra, double& X, double& Y, double& Z) {
    if (Item(Cuerpo) == JPLBin::ItemLuna) {
        Lector.Posicion(JPLBin::ItemLuna, JD, X, Y, Z);
        return;
    }
    const TVector3& E = Tierra;
    TVector3 P, D;
    PosicionBaricentrica(Lector, Cuerpo, JD, P);
    D = {P[0] - E[0], P[1] - E[1], P[2] - E[2]};
    double tau = Norma(D) / VelocidadLuz;
    for (int i = 0; i < 3; ++i) {
        PosicionBaricentrica(Lector, Cuerpo, JD - tau, P);
        D = {P[0] - E[0], P[1] - E[1], P[2] - E[2]};
        tau = Norma(D) / VelocidadLuz;
    }
    X = D[0];
    Y = D[1];
    Z = D[2];
}

// atan2 gives -180..180, so -90 becomes 270. A zero vector gives latitude 0 instead of dividing by
// zero.
void CartesianasAEsfericas(double X, double Y, double Z, double& Longitud, double& Latitud,
                           double& Distancia) {
    Distancia = std::sqrt(X * X + Y * Y + Z * Z);
    Longitud = std::atan2(Y, X) / GradosARadianes;
    if (Longitud < 0) Longitud += 360.0;
    Latitud = Distancia > 0 ? std::asin(Z / Distancia) / GradosARadianes : 0.0;
}

TMatriz3 MatrizEclipticaDeFecha(JPLBin::TDE431Reader& Lector, double JD) {
    double dpsi, deps, epsV, epsM;
    Nutacion(Lector, JD, dpsi, deps, epsV, epsM);
    const TMatriz3 P = MatrizPrecesion(JD);
    const TMatriz3 N = MatrizNutacion(epsV, epsM, dpsi);
    // The last rotation goes from the true equator to the true ecliptic, so it must use the same
    // true obliquity that N ended with.
    return Producto(Producto(RotacionX(epsV), N), P);
}

void PosicionEclipticaDeFecha(JPLBin::TDE431Reader& Lector, double X, double Y, double Z, double JD,
                              double& Longitud, double& Latitud, double& Distancia) {
    TVector3 V;
    MatrizPorVector(MatrizEclipticaDeFecha(Lector, JD), {X, Y, Z}, V);
    CartesianasAEsfericas(V[0], V[1], V[2], Longitud, Latitud, Distancia);
}

void PosicionAparente(JPLBin::TDE431Reader& Lector, int Cuerpo, double JD, double& Longitud,
                      double& Latitud, double& Distancia) {
    double x, y, z;
    PosicionGeocentrica(Lector, Cuerpo, JD, x, y, z);
    PosicionEclipticaDeFecha(Lector, x, y, z, JD, Longitud, Latitud, Distancia);
}

// The Earth and the matrix are computed even for an empty mask, so JD must be covered by the file
// in any case.
void PosicionesAparentes(JPLBin::TDE431Reader& Lector, double JD, TPosicionAparente (&P)[10],
                         unsigned Cuerpos) {
    TVector3 E;
    Lector.PosicionTierra(JD, E[0], E[1], E[2]);
    const TMatriz3 M = MatrizEclipticaDeFecha(Lector, JD);
    for (int c = 0; c < 10; ++c) {
        if (!(Cuerpos & (1u << c))) continue;
        TVector3 G, V;
        PosicionGeocentrica(Lector, c, JD, E, G[0], G[1], G[2]);
        MatrizPorVector(M, G, V);
        CartesianasAEsfericas(V[0], V[1], V[2], P[c].Longitud, P[c].Latitud, P[c].Distancia);
    }
}

}  // namespace JPLAstro
