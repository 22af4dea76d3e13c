// Built with -mavx2 -mfma. Keep this file free of inline library code (no
// standard headers): an inline function compiled here could be picked by the
// linker for callers on CPUs without these instructions.
#include <immintrin.h>
#include <sleef.h>

#include "SeriesVSOPKernels.h"

namespace SeriesVSOP {

double SumaCosenosAVX2(const TSerieVSOP& s, double tau) {
    const __m256d t = _mm256_set1_pd(tau);
    __m256d lo = _mm256_setzero_pd(), hi = _mm256_setzero_pd();
    for (int i = 0; i < s.Relleno; i += 8) {
        __m256d a0 =
            _mm256_add_pd(_mm256_load_pd(s.B + i), _mm256_mul_pd(_mm256_load_pd(s.C + i), t));
        __m256d a1 = _mm256_add_pd(_mm256_load_pd(s.B + i + 4),
                                   _mm256_mul_pd(_mm256_load_pd(s.C + i + 4), t));
        lo = _mm256_add_pd(lo, _mm256_mul_pd(_mm256_load_pd(s.A + i), Sleef_cosd4_u10avx2(a0)));
        hi = _mm256_add_pd(hi, _mm256_mul_pd(_mm256_load_pd(s.A + i + 4), Sleef_cosd4_u10avx2(a1)));
    }
    alignas(32) double p[8];
    _mm256_store_pd(p, lo);
    _mm256_store_pd(p + 4, hi);
    return ((p[0] + p[4]) + (p[2] + p[6])) + ((p[1] + p[5]) + (p[3] + p[7]));
}

}  // namespace SeriesVSOP
