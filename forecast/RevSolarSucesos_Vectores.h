#pragma once
// The natal vectors of a solar-return year that involve a point with support
// (an active direction or progression), their order, and their test in the
// ascensional frame; also the rows of the window that lists them.
#include <array>
#include <string>
#include <vector>

#include "RevSolarSucesos.h"

namespace RevSolarSucesos {

// Position in 120, 60, 0, 150, 30, 15, 45, 75, 105, 135, 165, 90, 180
// degrees; 99 for anything else.
Integer RangoVector(Integer Vector);
// The natal vectors with a supported end (never cusp with cusp), by rank,
// then by deviation; ties keep the chart's order.
void VectoresConRespaldo(const TCartaData& CartaNatal, const TTablasOrbes& Orbes,
                         const std::vector<Int32>& Planetas, const std::vector<Int32>& Cuspides,
                         TVectores& Vectores);
// NaN when the chart lacks the point.
Extended PosicionAscensionalPunto(bool EsCasa, Integer Indice, const TCartaData& CartaNatal);
bool AspectoAscensionalPuntos(const TCartaData& CartaNatal, const TTablasOrbes& Orbes,
                              bool EsCasaA, Integer IndiceA, bool EsCasaB, Integer IndiceB,
                              Byte& Vector, Single& Desviacion);

// ---- The progressions window's rows ----

// "d°mm'ss\"" of the absolute value, seconds rounded.
std::string TextoGMS(Extended Grados);

struct TDatosProgresiones {
    TCartaData CartaNatal;
    TTablasOrbes Orbes;
    std::vector<Int32> Planetas, Cuspides;
    std::array<TBanderasRespaldo, 13> BanderasPlanetas{}, BanderasCuspides{};  // 1..12
    TVectores Vectores;
};
// One row of five cells per vector.
std::vector<std::array<std::string, 5>> FilasProgresiones(const TDatosProgresiones& Datos);

}  // namespace RevSolarSucesos
