/*
 * Evaluates a coordinate as a polynomial in time whose coefficients are themselves cosine sums:
 * Evaluar runs Horner over the series and SumaCosenos sends each one to the path held in Estado().
 * That state is shared by the whole process and starts at the best path the CPU supports. Whoever
 * sets another path has to ask Disponible first, since SumaCosenos does not check.
 */
#include "SeriesVSOP.h"

#include <cmath>

#include "SeriesVSOPKernels.h"

namespace SeriesVSOP {

namespace {

// Same eight partial sums and the same final order as the vector kernels.
double SumaCosenosEscalar(const TSerieVSOP& s, double tau) {
    double p[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // The loop takes whole blocks of eight, so A, B and C must be readable up to a multiple of
    // eight.
    for (int i = 0; i < s.Relleno; i += 8)
        for (int j = 0; j < 8; ++j) p[j] += s.A[i + j] * std::cos(s.B[i + j] + s.C[i + j] * tau);
    return ((p[0] + p[4]) + (p[2] + p[6])) + ((p[1] + p[5]) + (p[3] + p[7]));
}

}  // namespace

bool Disponible(Ruta ruta) {
    switch (ruta) {
    case Ruta::Escalar: return true;
    // The kernel is built with both extensions, so both are required.
    case Ruta::AVX2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case Ruta::AVX512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

Ruta MejorRuta() {
    if (Disponible(Ruta::AVX512)) return Ruta::AVX512;
    if (Disponible(Ruta::AVX2)) return Ruta::AVX2;
    return Ruta::Escalar;
}

const char* NombreRuta(Ruta ruta) {
    switch (ruta) {
    case Ruta::Escalar: return "escalar";
    case Ruta::AVX2: return "avx2";
    case Ruta::AVX512: return "avx512";
    }
    return "?";
}

void TEstado::Reset() { ruta = MejorRuta(); }

TEstado& Estado() {
    static TEstado estado{MejorRuta()};
    return estado;
}

double SumaCosenos(const TSerieVSOP& serie, double tau) {
    switch (Estado().ruta) {
    case Ruta::AVX512: return SumaCosenosAVX512(serie, tau);
    case Ruta::AVX2: return SumaCosenosAVX2(serie, tau);
    case Ruta::Escalar: break;
    }
    return SumaCosenosEscalar(serie, tau);
}

Extended Evaluar(const TCoordenadaVSOP& coord, Extended tau) {
    const double t = static_cast<double>(tau);
    Extended x = 0;
    // With three series this is (S2*tau + S1)*tau + S0; with none it stays 0.
    for (int k = coord.NumSeries - 1; k >= 0; --k) x = x * tau + SumaCosenos(coord.Serie[k], t);
    return x;
}

}  // namespace SeriesVSOP
