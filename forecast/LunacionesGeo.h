#pragma once
// New and full Moons of a month: the return scan on the Moon's elongation
// from the Sun, and the chart of a lunation at a place.
#include <optional>
#include <vector>

#include "ComunData.h"
#include "RetornosGeo.h"

namespace LunacionesGeo {

using RetornosGeo::TProgresoRetorno;

// Moon minus Sun (0..360), the Sun corrected for aberration: from the
// covering DE file, or from the series on days a file covers but cannot
// serve; none outside every installed file.
std::optional<Extended> ElongacionEnDiaJuliano(double JD);
std::optional<Extended> ElongacionEnMomento(Extended Momento);
std::optional<Extended> DiferenciaConFase(Extended Momento, Extended Fase);
std::optional<Extended> RefinarRaiz(Extended Fase, Extended A, Extended B);

// The lunations of the phase angle inside the month, at most UltimoIndice
// + 1 of them, from 35 days before to 35 after it; 0 when a sample has no
// position.
Integer BuscarLunaciones(Integer Anio, Integer Mes, std::vector<double>& Momentos, Extended Fase,
                         const TProgresoRetorno& Progreso, Integer UltimoIndice);

// Fase 0 new Moon, 1 full Moon; Cual 1 or 2. Longitud east positive.
// The installed DE files cover every day the search of the month reads (35
// days on either side of it).
bool MesCubierto(Integer Anio, Integer Mes);

void CalcularLunacion(Integer Anio, Integer Mes, Integer Fase, Integer Cual, double& Momento,
                      InfoCasas& Cuspides, InfoCasas& CirculoAR, double Latitud, double Longitud,
                      double Zona, const TProgresoRetorno& Progreso, TCartaData& Carta);

inline void CalcularCartaEnLugar(double Momento, double Latitud, double Longitud,
                                 TCartaData& Carta, InfoCasas& Cuspides, InfoCasas& CirculoAR) {
    RetornosGeo::CalcularCartaEnLugar(Momento, Latitud, Longitud, Carta, Cuspides, CirculoAR);
}

Boolean CalcularCartaLunacionParaRueda(TCartaData& Anillo, double Momento, double Latitud,
                                       double Longitud, double Zona);

}  // namespace LunacionesGeo
