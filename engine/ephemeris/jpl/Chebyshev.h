#pragma once
// Chebyshev series of the ephemeris readers: `componentes` consecutive blocks
// of `cuenta` coefficients, each summed over T0..T(cuenta-1) at t.
namespace Chebyshev {

constexpr int MaximoCoeficientes = 64;

// cuenta must be 1..MaximoCoeficientes (the readers check it first).
inline void Evaluar(const double* coeficientes, int cuenta, int componentes, double t,
                    double* resultado) {
    double T[MaximoCoeficientes];
    T[0] = 1;
    if (cuenta > 1) T[1] = t;
    for (int n = 2; n < cuenta; ++n) T[n] = 2 * t * T[n - 1] - T[n - 2];
    for (int k = 0; k < componentes; ++k) {
        double suma = 0;
        for (int n = 0; n < cuenta; ++n) suma += coeficientes[k * cuenta + n] * T[n];
        resultado[k] = suma;
    }
}

}  // namespace Chebyshev
