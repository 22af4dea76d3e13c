#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Biseccion.h"

namespace {

// Roots in days, each searched down to a tolerance in seconds: the answer is
// within half the final bracket, and the far end is never evaluated.
TEST(Biseccion, SignChangeWithinTheTolerance) {
    struct Caso {
        double a, b, raiz, tolSeg;
    };
    const Caso casos[] = {
        {0.0, 1.0, 0.3, 1.0},          // rising through zero
        {10.0, 11.0, 10.999, 0.001},   // root near the far end
        {-3.0, 5.0, -2.9999, 0.01},    // root near the near end, negative days
        {2.0, 2.5, 2.25, 1.0},         // root on the first midpoint
    };
    for (const Caso& c : casos) {
        for (const double signo : {1.0, -1.0}) {
            int llamadasEnB = 0;
            auto f = [&](double t) {
                if (t == c.b) ++llamadasEnB;
                return signo * (t - c.raiz);
            };
            const double r = Biseccion::RaizPorSigno(c.a, c.b, f(c.a), f,
                                                     Biseccion::HastaSegundos(c.tolSeg));
            EXPECT_LE(std::fabs(r - c.raiz) * 86400, c.tolSeg / 2 + 1e-9)
                << c.a << ".." << c.b << " sign " << signo;
            EXPECT_EQ(llamadasEnB, 0);
        }
    }
}

// A jump (the ±180° wrap of a difference seen from one side) is found as a
// sign change, at the jump itself.
TEST(Biseccion, StepIsLocated) {
    auto f = [](long double t) { return t < 0.625L ? -1.0L : 1.0L; };
    const long double r = Biseccion::RaizPorSigno(0.0L, 1.0L, f(0.0L), f,
                                                  Biseccion::HastaSegundos(0.01L));
    EXPECT_LE(std::fabs(r - 0.625L) * 86400, 0.005L);
}

// A fixed number of halvings, with the kept end after the other (an edge
// searched backwards): a ends inside the set, b outside, 2^-n apart.
TEST(Biseccion, FixedHalvingsEitherOrder) {
    struct Caso {
        double dentro, fuera, borde;
        int n;
    };
    const Caso casos[] = {
        {0.0, 8.0, 3.3, 45},
        {8.0, 0.0, 3.3, 45},
        {100.0, 97.0, 98.123456, 40},
    };
    for (const Caso& c : casos) {
        auto enOrbe = [&](double t) { return c.dentro < c.fuera ? t <= c.borde : t >= c.borde; };
        double a = c.dentro, b = c.fuera;
        int llamadas = 0;
        Biseccion::Bisecar(a, b, Biseccion::Veces(c.n), [&](double m) {
            ++llamadas;
            return enOrbe(m);
        });
        EXPECT_EQ(llamadas, c.n);
        EXPECT_TRUE(enOrbe(a));
        EXPECT_FALSE(enOrbe(b));
        EXPECT_LE(std::fabs(a - c.borde), std::ldexp(std::fabs(c.fuera - c.dentro), -c.n) * 1.0001);
    }
}

}  // namespace
