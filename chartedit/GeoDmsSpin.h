#pragma once
// Clamping and carrying of degree/minute/second fields of coordinates and of
// the hour/minute fields of zones, for the wrap handlers of the editors.
// Values are changed in place.
#include "RtlTypes.h"

namespace GeoDmsSpin {

// D 0..90 (0..180), M and S 0..59; at the degree limit M and S become 0.
void ClampLatDms(int& D, int& M, int& S);
void ClampLonDms(int& D, int& M, int& S);
// H -12..14, M 0..59.
void ClampTzHM(int& H, int& M);

// MaxGrados: 90 for latitudes, otherwise longitudes (180).
void StepSeconds(int MaxGrados, int& D, int& M, int Anterior, bool Arriba, int& S);
void StepMinutes(int MaxGrados, int& D, int& M, int Anterior, bool Arriba, int& S);
void StepTenths(int MaxGrados, int& D, int& M, int Anterior, bool Arriba, int& T, int& S);
void StepTzMinutes(int& H, int& M, bool Arriba);

}  // namespace GeoDmsSpin
