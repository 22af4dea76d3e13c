#pragma once
// Whether a data record of a DE file gives an ephemeris at all: finite values
// of a damaged disk (a coefficient of 1e300, a body moved by thousands of
// kilometres) pass the format's checks but must not serve.
#include "JPLBin.h"

namespace JPLVerosimil {

// True when the record (its 1018 values, the header's layout) joins up
// between its own sub-intervals and puts the bodies and the nutation, at its
// first day, where they can be: near the analytic series within their span,
// each body at a distance it can have outside it.
bool RegistroVerosimil(const JPLBin::TDE431Header& h, const double* registro);

}  // namespace JPLVerosimil
