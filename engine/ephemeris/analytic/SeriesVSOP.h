#pragma once
// Sums of VSOP87-style series, vectorised where the CPU allows it.
#include "RtlTypes.h"
#include "TablaVSOP.h"

namespace SeriesVSOP {

// How the cosine sums are computed. Every path sums in double with eight
// partial sums in the same order; they differ only in the cosine routine.
enum class Ruta { Escalar, AVX2, AVX512 };

struct TEstado {
    Ruta ruta;
    void Reset();  // back to the best path this CPU supports
};
TEstado& Estado();

Ruta MejorRuta();            // best path supported by this CPU
bool Disponible(Ruta ruta);  // whether this CPU can run the path
const char* NombreRuta(Ruta ruta);

// Sum of A*cos(B + C*tau) over one series.
double SumaCosenos(const TSerieVSOP& serie, double tau);

// One coordinate: S0 + S1*tau + ... + S5*tau^5 (Horner), in the series' units.
Extended Evaluar(const TCoordenadaVSOP& coord, Extended tau);

}  // namespace SeriesVSOP
