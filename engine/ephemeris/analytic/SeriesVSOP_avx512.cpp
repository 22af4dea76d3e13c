// Built with -mavx512f. Keep this file free of inline library code (no
// standard headers): an inline function compiled here could be picked by the
// linker for callers on CPUs without these instructions.
#include <immintrin.h>
#include <sleef.h>

#include "SeriesVSOPKernels.h"

namespace SeriesVSOP {

double SumaCosenosAVX512(const TSerieVSOP& s, double tau) {
    const __m512d t = _mm512_set1_pd(tau);
    __m512d acc = _mm512_setzero_pd();
    for (int i = 0; i < s.Relleno; i += 8) {
        __m512d arg =
            _mm512_add_pd(_mm512_load_pd(s.B + i), _mm512_mul_pd(_mm512_load_pd(s.C + i), t));
        acc =
            _mm512_add_pd(acc, _mm512_mul_pd(_mm512_load_pd(s.A + i), Sleef_cosd8_u10avx512f(arg)));
    }
    alignas(64) double p[8];
    _mm512_store_pd(p, acc);
    return ((p[0] + p[4]) + (p[2] + p[6])) + ((p[1] + p[5]) + (p[3] + p[7]));
}

}  // namespace SeriesVSOP
