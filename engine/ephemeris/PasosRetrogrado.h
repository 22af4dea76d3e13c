#pragma once
// Time steps of the retrograde tests of both back-ends.
#include "RtlTypes.h"

namespace Efemerides {

// Retrograde test steps in days, bodies 3 (Mercury) to 11 (lunar node): each
// back-end keeps its own steps of nearly the same lengths. The analytic one
// counts them in days, hours, minutes and seconds and also tests the node.
constexpr Extended PasoDHMS(int d, int h, int m, int s) {
    return d + (h * 3600 + m * 60 + s) / 86400.0L;
}
constexpr Extended PasoRetrogradoAnalitico[12] = {
    0,
    0,
    0,
    PasoDHMS(0, 3, 27, 16),  // Mercury
    PasoDHMS(0, 5, 42, 0),   // Venus
    PasoDHMS(0, 9, 28, 1),   // Mars
    PasoDHMS(1, 5, 55, 0),   // Jupiter
    PasoDHMS(2, 17, 30, 0),  // Saturn
    PasoDHMS(4, 11, 30, 0),  // Uranus
    PasoDHMS(6, 23, 30, 0),  // Neptune
    PasoDHMS(9, 17, 0, 0),   // Pluto
    PasoDHMS(4, 21, 0, 0),   // lunar node
};
constexpr double PasoRetrogradoJPL[11] = {0,       0,       0,       0.14393, 0.2375, 0.39445,
                                          1.24653, 2.72917, 4.47917, 6.97917, 9.70833};

}  // namespace Efemerides
