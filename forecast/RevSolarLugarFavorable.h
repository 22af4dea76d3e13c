#pragma once
// Favourable places of a solar return: the longitudes at which the return's
// local ARMC brings the chosen natal points back to their place within their
// 30-degree sector, one candidate per sector (named by the signs,
// AsistenteOstrelData::NombresSignos).
#include <array>
#include <string>
#include <vector>

#include "ComunData.h"

namespace RevSolarLugarFavorable {

// Targets 1..12 are the bodies, 13..24 the house cusps.
inline constexpr int kObjetivos = 24;

struct TObjetivosAsc {
    std::array<Extended, kObjetivos + 1> Valor{};  // 0..30, index 1..24
    std::array<bool, kObjetivos + 1> Hay{};        // a number was there
};

// 0 <= result < 30.
Extended PosicionEnSector(Extended x);
// Longitude east positive in (-180, 180].
Extended LongitudParaSector(Extended HoraSidereaGreenwich, Extended ARMCObjetivo);
void LongitudesCandidatas(std::array<Extended, 12>& Candidatas, Extended HoraSidereaGreenwich,
                          Extended Media);
// Mean on a 30-degree circle, 0 <= result < 30; an empty list gives 0.
Extended MediaCircular30(const std::vector<Extended>& Valores);

// Bodies from their ascensional position, cusps from the right-ascension
// house circle; only values that are numbers are kept.
TObjetivosAsc CalcularObjetivosAsc(const TCartaData& Natal);
// Greenwich sidereal time in hours of a return chart, whose longitude field
// holds the east-positive longitude of its place.
Extended HoraSidereaDeRetorno(const TCartaData& Retorno);
// "%.2d° %.2d' %.2d\" E" of the absolute value; "W" below 0.
std::string TextoCandidata(Extended Longitud);

}  // namespace RevSolarLugarFavorable
