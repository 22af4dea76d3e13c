#pragma once
// The input of a trial natal chart and the full aspect list, shared by the
// candidate and sweep tests.
#include "ComunData.h"
#include "DPPlanetaCasa.h"

namespace CartasDP {

// Madrid unless told otherwise; delta T applied.
inline TCartaData Natal(double ut, double lat = 40.4168, double lon = 3.7038) {
    TCartaData e;
    e.FechaHoraUT = ut;
    e.Latitud = lat;
    e.Longitud = lon;
    e.ModoDeltaT = 1.0;
    return e;
}

inline DPPlanetaCasa::TAspectosArray Todos() {
    DPPlanetaCasa::TAspectosArray a;
    for (Byte c = 0; c < DPPlanetaCasa::NumAspectos; ++c) a.push_back(c);
    return a;
}

}  // namespace CartasDP
