/*
 * Evaluates a table of degree-five Chebyshev series to place Pluto at a given Julian date.
 */
#include "ConstPluto1550.h"

namespace ConstPluto1550 {

bool PosicionPluton(double jd, double& x, double& y, double& z) {
  x = y = z = 0;
  // The negated test also turns away a NaN date, which would otherwise reach the integer cast
  // below.
  if (!(jd >= JDInicio && jd < JDFin)) return false;
  int i = static_cast<int>((jd - JDInicio) / DiasIntervalo);
  if (i > NumIntervalos - 1) i = NumIntervalos - 1;
  const double t = (jd - (JDInicio + DiasIntervalo * i)) * 2 / DiasIntervalo - 1;
  double T[6];
  T[0] = 1;
  T[1] = t;
  for (int k = 1; k < 5; ++k) T[k + 1] = 2 * t * T[k] - T[k - 1];
  const double* c = Coeficientes[i];
  for (int k = 0; k < 6; ++k) {
    x += c[k] * T[k];
    y += c[6 + k] * T[k];
    z += c[12 + k] * T[k];
  }
  return true;
}

}  // namespace ConstPluto1550
