/*
 * Evaluates long-term precession as a cubic in Julian centuries from J2000.0 plus periodic terms.
 * Serie sums a pair of values in arcseconds from one of three tables, and each caller turns them
 * into radians. The two pole functions complete their pair to a unit vector, and MatrizPrecesion
 * builds its axes from both poles. Nothing is kept between calls.
 */
#include "JPLPrecessVondrak.h"
#include "CalcAstronFormulas.h"

#include <cmath>
#include <numbers>

#include "JPLPrecessVondrakTablas.h"

namespace JPLPrecessVondrak {
namespace {

using namespace JPLPrecessVondrakTablas;

constexpr double SegundosARadianes = std::numbers::pi / (180.0 * 3600.0);
constexpr double Eps0 =
    84381.406 * SegundosARadianes;  // obliquity at J2000.0 for the ecliptic pole

double Siglos(double JD) { return CalcAstron::SiglosJ2000(JD); }

// Cubic polynomial plus periodic terms, both values in arcseconds.
void Serie(double T, const double (&pol)[4][2], const TTerminoPeriodico* per, int n, double& a,
           double& b) {
    // Periodo is in centuries, like T: with T = 1 and Periodo = 4 the angle is pi/2, so the term
    // adds S1 to a and S2 to b.
    const double w = 2.0 * std::numbers::pi * T;
    a = 0;
    b = 0;
    for (int i = 0; i < n; ++i) {
        const double ang = w / per[i].Periodo;
        const double c = std::cos(ang), s = std::sin(ang);
        a += c * per[i].C1 + s * per[i].S1;
        b += c * per[i].C2 + s * per[i].S2;
    }
    double tk = 1;
    for (int k = 0; k < 4; ++k) {
        a += pol[k][0] * tk;
        b += pol[k][1] * tk;
        tk *= T;
    }
}

// Keeps a sum of squares slightly above 1 from turning the third component into NaN.
double RaizNoNegativa(double x) { return x < 0 ? 0 : std::sqrt(x); }

}  // namespace

bool FueraDeIAU1976(double JD) { return std::fabs(Siglos(JD)) > 2.0; }

void PrecesionLongitudOblicuidad(double JD, double& pA, double& epsA) {
    Serie(Siglos(JD), PolinomioPEps, PeriodicosPEps, NumeroTerminosPEps, pA, epsA);
    pA *= SegundosARadianes;
    epsA *= SegundosARadianes;
}

double OblicuidadMedia(double JD) {
    double pA, epsA;
    PrecesionLongitudOblicuidad(JD, pA, epsA);
    return epsA;
}

TVector3 PoloEcliptica(double JD) {
    double p, q;
    Serie(Siglos(JD), PolinomioPoloEcl, PeriodicosPoloEcl, NumeroTerminosPoloEcl, p, q);
    p *= SegundosARadianes;
    q *= SegundosARadianes;
    const double w = RaizNoNegativa(1.0 - p * p - q * q);
    const double s = std::sin(Eps0), c = std::cos(Eps0);
    // Turns the pole from the J2000.0 ecliptic to the equator about the x axis; p = q = 0 gives
    // (0, -sin Eps0, cos Eps0).
    return {p, -q * c - w * s, -q * s + w * c};
}

TVector3 PoloEcuador(double JD) {
    double x, y;
    Serie(Siglos(JD), PolinomioPoloEcu, PeriodicosPoloEcu, NumeroTerminosPoloEcu, x, y);
    x *= SegundosARadianes;
    y *= SegundosARadianes;
    return {x, y, RaizNoNegativa(1.0 - x * x - y * y)};
}

TMatriz3 MatrizPrecesion(double JD) {
    const TVector3 n = PoloEcuador(JD);
    const TVector3 e = PoloEcliptica(JD);
    TVector3 x, y;
    // The order n, e sets the sign of x, and through it that of y. The product's length is the
    // sine of the angle between the poles, hence the division; y needs none, since n and x are
    // perpendicular unit vectors.
    ProductoVectorial(n, e, x);
    const double m = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& v : x) v /= m;
    ProductoVectorial(n, x, y);
    // Rows x, y, n carry J2000.0 to the date; the columns carry the date back.
    TMatriz3 r;
    for (int i = 0; i < 3; ++i) {
        r[i][0] = x[i];
        r[i][1] = y[i];
        r[i][2] = n[i];
    }
    return r;
}

// C is written only after all three components are computed, so it may be the same vector as A or
// B.
void ProductoVectorial(const TVector3& A, const TVector3& B, TVector3& C) {
    const double c0 = A[1] * B[2] - A[2] * B[1];
    const double c1 = A[2] * B[0] - A[0] * B[2];
    const double c2 = A[0] * B[1] - A[1] * B[0];
    C = {c0, c1, c2};
}

}  // namespace JPLPrecessVondrak
