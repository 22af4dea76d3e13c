#pragma once
// Formulas shared by the time scales, the back-ends and the chart rules, one
// home each. Templates keep each caller's precision (double or 80 bits), so a
// result does not change with the caller that asks.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "RtlTypes.h"

namespace CalcAstron {

constexpr Extended DiaJ2000 = 2451545.0L;  // 2000-01-01 12:00 TT, Julian day

// std::trunc of an 80-bit value, the same result, without switching the x87
// rounding mode (which costs more than the rest of a normalisation): adding
// and removing 1.5 * 2^63 rounds to the nearest integer, then one step back
// toward zero where that went past.
inline Extended Truncar(Extended y) {
    if (!(std::fabs(y) < 0x1p62L)) return std::trunc(y);
    constexpr Extended magia = 0x1.8p63L;
    Extended t = (y + magia) - magia;
    if (y >= 0) {
        if (t > y) t -= 1;
    } else if (t < y) {
        t += 1;
    }
    return t == 0 ? y * 0 : t;  // keeps the sign of a zero
}

// Julian centuries of 36525 days from J2000.0 (Meeus, Astronomical Algorithms, 22.1).
template <class Real>
Real SiglosJ2000(Real jd) {
    return (jd - Real(2451545.0L)) / Real(36525.0L);
}

// Julian millennia from J2000.0, the time argument of VSOP87 (Bretagnon and Francou 1988).
template <class Real>
Real MilenariosJ2000(Real jd) {
    return (jd - Real(2451545.0L)) / Real(365250.0L);
}

// Julian day of a calendar date, day dia plus fraccion of a day (Meeus,
// Astronomical Algorithms, 7.1); the Gregorian correction when gregoriano.
// Months 1..12; a year of 0 or below is astronomical.
template <class Real>
Real DiaJulianoDeCalendario(int32_t anio, int32_t mes, Real dia, Real fraccion, bool gregoriano) {
    // Literals of the caller's precision: a long double literal rounded to
    // double may differ from the double literal.
    Real k30;
    if constexpr (std::is_same_v<Real, double>)
        k30 = 30.6001;
    else
        k30 = 30.6001L;
    if (mes <= 2) {
        anio -= 1;
        mes += 12;
    }
    int32_t b = 0;
    if (gregoriano) {
        const int32_t a = anio / 100;  // toward zero
        b = 2 - a + a / 4;
    }
    return std::trunc(Real(365.25L) * (anio + 4716)) + std::trunc(k30 * (mes + 1)) + dia +
           fraccion + b - Real(1524.5L);
}

// Mean longitude of the Moon's ascending node, degrees, T in Julian centuries
// from J2000.0 (Meeus, Astronomical Algorithms, 47.7); not reduced to 0..360.
inline Extended LongitudMediaNodo(Extended t) {
    const Extended t2 = t * t, t3 = t2 * t, t4 = t3 * t;
    return 125.0445479L - 1934.1362891L * t + 0.0020754L * t2 + t3 / 467441.0L - t4 / 60616000.0L;
}

// Mean obliquity of the ecliptic, IAU 1980 (Lieske et al. 1977; Meeus 22.2),
// T in Julian centuries from J2000.0. In degrees with the coefficients
// rounded to degrees, as the analytic theories use it:
inline Extended OblicuidadMediaIAU1980Grados(Extended t) {
    return 23.43929111L - (46.8150L * t + 0.00059L * t * t - 0.001813L * t * t * t) / 3600.0L;
}
// and in arcseconds, as the JPL back-end's nutation uses it.
inline double OblicuidadMediaIAU1980Segundos(double t) {
    return 84381.448 + ((0.001813 * t - 0.00059) * t - 46.815) * t;
}

// Annual aberration in ecliptic longitude and latitude, degrees, of a body at
// (longitud, latitud) with the Sun at longitudSol, T in Julian centuries from
// J2000.0 (Meeus, Astronomical Algorithms, 23.2, with the Earth's eccentricity
// and perihelion of 23.3 and 23.4). Trig is the precision of the sines and
// cosines. False, with no correction, when the body is at an ecliptic pole.
template <class Trig>
bool AberracionAnual(Extended longitud, Extended latitud, Extended longitudSol, Extended t,
                     Extended& dl, Extended& db) {
    constexpr Extended rad = 3.141592653589793238462643383279502884L / 180.0L;
    constexpr Extended kappa = 0.0056932L;  // 20.49552"
    const auto coseno = [](Extended x) -> Extended { return std::cos(static_cast<Trig>(x)); };
    const auto seno = [](Extended x) -> Extended { return std::sin(static_cast<Trig>(x)); };
    dl = db = 0;
    const Extended e = 0.016708634L - 0.000042037L * t - 0.0000001267L * t * t;
    const Extended pi = 102.93735L + 1.71946L * t + 0.00046L * t * t;
    const Extended cb = coseno(latitud * rad);
    if (std::fabs(cb) <= 1e-12L) return false;
    const Extended lam = longitud * rad, sol = longitudSol * rad, per = pi * rad;
    dl = (-kappa * coseno(sol - lam) + e * kappa * coseno(per - lam)) / cb;
    db = -kappa * seno(latitud * rad) * (seno(sol - lam) - e * seno(per - lam));
    return true;
}

}  // namespace CalcAstron
