#pragma once
// Layout of a VSOP87 theory: per coordinate L, B, R up to six series X0..X5;
// a term contributes A*cos(B + C*tau), tau in Julian millennia from J2000.
// Terms are kept as three parallel arrays, padded with zero terms to a
// multiple of 8 and 64-byte aligned, so the sums can run on whole vectors.
#include <cstdint>

struct TSerieVSOP {
  int32_t Cuenta;     // published number of terms
  int32_t Relleno;    // Cuenta rounded up to a multiple of 8 (array length)
  const double* A;
  const double* B;
  const double* C;
};

struct TCoordenadaVSOP {
  int32_t NumSeries;  // 0 when the coordinate is absent
  TSerieVSOP Serie[6];
};

struct TTeoriaVSOP {
  TCoordenadaVSOP L, B, R;
};
