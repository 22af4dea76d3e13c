#pragma once
// Kernels of the series sums, each built in its own source file with the
// instruction set it needs; only called after the CPU check.
#include "TablaVSOP.h"

namespace SeriesVSOP {
double SumaCosenosAVX2(const TSerieVSOP& serie, double tau);
double SumaCosenosAVX512(const TSerieVSOP& serie, double tau);
}  // namespace SeriesVSOP
