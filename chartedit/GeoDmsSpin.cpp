#include "GeoDmsSpin.h"

#include <algorithm>

#include "SucesosCalc.h"

namespace GeoDmsSpin {
namespace {

void ClampDms(int Max, int& D, int& M, int& S) {
    D = std::clamp(D, 0, Max);
    M = std::clamp(M, 0, 59);
    S = std::clamp(S, 0, 59);
    if (D == Max) {
        M = 0;
        S = 0;
    }
}

void Clamp(int MaxGrados, int& D, int& M, int& S) { ClampDms(MaxGrados == 90 ? 90 : 180, D, M, S); }

// A carry out of the seconds goes into the minutes and on into the degrees,
// which stay within 0..MaxGrados; true when a degree limit stopped it.
bool LlevarAMinutos(int MaxGrados, int& D, int& M, int& S, int Carry) {
    if (Carry == 0) return false;
    Int32 m2 = 0, c = 0;
    SucesosCalc::AjustarMinutos(M + Carry, m2, c);
    M = m2;
    if (c > 0) {
        if (D >= MaxGrados) {
            D = MaxGrados;
            M = 0;
            S = 0;
            return true;
        }
        ++D;
    } else if (c < 0) {
        if (D <= 0) {
            D = 0;
            M = 0;
            S = 0;
            return true;
        }
        --D;
    }
    return false;
}

// One step of a field 0..Max: a value that already ran round counts from the
// end it came from; the result runs round with a carry of +1 or -1.
int PasoCampo(int& v, int Anterior, bool Arriba, int Max) {
    if (Arriba) {
        if (v == 0 && Anterior >= Max) v = Max;
        ++v;
    } else {
        if (v == Max && Anterior < 1) v = 0;
        --v;
    }
    if (v > Max) {
        v = 0;
        return 1;
    }
    if (v < 0) {
        v = Max;
        return -1;
    }
    return 0;
}

}  // namespace

void ClampLatDms(int& D, int& M, int& S) { ClampDms(90, D, M, S); }
void ClampLonDms(int& D, int& M, int& S) { ClampDms(180, D, M, S); }

void ClampTzHM(int& H, int& M) {
    H = std::clamp(H, -12, 14);
    M = std::clamp(M, 0, 59);
}

void StepSeconds(int MaxGrados, int& D, int& M, int Anterior, bool Arriba, int& S) {
    const int c = PasoCampo(S, Anterior, Arriba, 59);
    LlevarAMinutos(MaxGrados, D, M, S, c);
    Clamp(MaxGrados, D, M, S);
}

void StepMinutes(int MaxGrados, int& D, int& M, int, bool Arriba, int& S) {
    if (Arriba) {
        if (D < MaxGrados) {
            ++D;
            M = 0;
        } else {
            M = 59;
        }
    } else {
        if (D >= 1) {
            --D;
            M = 59;
        } else {
            M = 0;
        }
    }
    Clamp(MaxGrados, D, M, S);
}

void StepTenths(int MaxGrados, int& D, int& M, int Anterior, bool Arriba, int& T, int& S) {
    const int c = PasoCampo(T, Anterior, Arriba, 9);
    if (c != 0) {
        Int32 s2 = 0, cs = 0;
        SucesosCalc::AjustarMinutos(S + c, s2, cs);
        S = s2;
        // Stopped at a degree limit: the lower fields are 0.
        if (LlevarAMinutos(MaxGrados, D, M, S, cs)) T = 0;
    }
    Clamp(MaxGrados, D, M, S);
    T = std::clamp(T, 0, 9);
    // Nothing lies beyond the limit itself (90° 00' 00.5" is no latitude).
    if (D == (MaxGrados == 90 ? 90 : 180)) T = 0;
}

void StepTzMinutes(int& H, int& M, bool Arriba) {
    if (Arriba) {
        if (H < 14) {
            ++H;
            M = 0;
        } else {
            M = 59;
        }
    } else {
        if (H >= -11) {
            --H;
            M = 59;
        } else {
            M = 0;
        }
    }
    ClampTzHM(H, M);
}

}  // namespace GeoDmsSpin
