/*
 * Turns natal positions and a return's sidereal time into places on Earth. Natal values are first
 * reduced to their place within a 30-degree sector, the chosen ones can be averaged on that small
 * circle, and the mean is then spread over twelve ARMC targets 30 degrees apart. Each target gives
 * one east-positive longitude.
 */
#include "RevSolarLugarFavorable.h"

#include <cmath>
#include <cstdio>

#include "CalcAstron.h"
#include "SucesosCalc.h"

namespace RevSolarLugarFavorable {

// For example, 95 lies in the sector starting at 90 and gives 5.
Extended PosicionEnSector(Extended x) {
    const Extended v = CalcAstron::Normalizar360(x);
    Extended r = v - 30 * std::trunc(v / 30);
    if (r < 0) r += 30;
    return r;
}

// Local ARMC is Greenwich sidereal time in degrees plus east longitude, so the longitude is their
// difference. With 20 h and a target of 100, 100 - 300 = -200 becomes 160 east; with 10 h and 350,
// 200 becomes -160.
Extended LongitudParaSector(Extended HoraSidereaGreenwich, Extended ARMCObjetivo) {
    Extended l = CalcAstron::Normalizar360(ARMCObjetivo - 15 * HoraSidereaGreenwich);
    if (l > 180) l -= 360;
    return l;
}

void LongitudesCandidatas(std::array<Extended, 12>& Candidatas, Extended HoraSidereaGreenwich,
                          Extended Media) {
    for (int i = 0; i < 12; ++i)
        Candidatas[i] = LongitudParaSector(HoraSidereaGreenwich, Media + 30 * i);
}

// Multiplying by 12 stretches 30 degrees to a full circle, so values on both sides of a sector
// edge average correctly: 28 and 4 become 336 and 48, their mean direction is 12, and the result
// is 1, not 16.
Extended MediaCircular30(const std::vector<Extended>& Valores) {
    if (Valores.empty()) return 0;
    const Extended rad = 3.14159265358979323846264338327950288L / 180;
    Extended c = 0, s = 0;
    for (Extended v : Valores) {
        c += std::cos(12 * v * rad);
        s += std::sin(12 * v * rad);
    }
    return CalcAstron::Normalizar360(std::atan2(s, c) / rad) / 12;
}

// Hay is needed because 0 is a valid position and cannot mark a missing one.
TObjetivosAsc CalcularObjetivosAsc(const TCartaData& Natal) {
    TObjetivosAsc r;
    for (int k = 1; k <= 12; ++k) {
        if (k < static_cast<int>(Natal.Planetas.size())) {
            const Extended v = Natal.Planetas[k].PosicionAscensional;
            if (std::isfinite(v)) {
                r.Valor[k] = PosicionEnSector(v);
                r.Hay[k] = true;
            }
        }
        if (k < static_cast<int>(Natal.CasasAR.size())) {
            const Single v = Natal.CasasAR[k].Longitud;
            if (std::isfinite(v)) {
                r.Valor[12 + k] = PosicionEnSector(v);
                r.Hay[12 + k] = true;
            }
        }
    }
    return r;
}

// Not reduced to 0..24: ARMC 10 at 70 east gives -4, which LongitudParaSector treats like 20
// because it normalizes.
Extended HoraSidereaDeRetorno(const TCartaData& Retorno) {
    return (static_cast<Extended>(Retorno.ARMC) - Retorno.Longitud) / 15;
}

std::string TextoCandidata(Extended Longitud) {
    Int32 g = 0, m = 0, s = 0;
    SucesosCalc::SepararGMS(static_cast<double>(std::fabs(Longitud)), g, m, s);
    char b[64];
    std::snprintf(b, sizeof b, "%.2d\xC2\xB0 %.2d' %.2d\" %s", g, m, s, Longitud >= 0 ? "E" : "W");
    return b;
}

}  // namespace RevSolarLugarFavorable
