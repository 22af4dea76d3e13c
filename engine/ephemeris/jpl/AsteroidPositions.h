#pragma once
// Geocentric ecliptic positions of date of the asteroids of a NAIF SPK file,
// with the Earth (and the Sun) from the covering JPL DE file, and the house
// of each longitude among the chart's cusps.
#include <string>
#include <vector>

#include "ComunData.h"
#include "JPLBin.h"
#include "RtlTypes.h"
#include "SpkBin.h"

namespace AsteroidPositions {

struct TAsteroidPos {
    std::string Nombre;
    Int32 IdNaif = 0;
    double Longitud = 0;  // degrees, ecliptic of date
    double Latitud = 0;
    Int32 Casa = 1;  // 1..12
};
using TAsteroidPosArray = std::vector<TAsteroidPos>;

// carta must be a finished chart: its DiaJuliano and Casas are used.
bool CalcularAsteroides(const std::string& archivo, const TCartaData& carta,
                        TAsteroidPosArray& posiciones, std::string& error);
void NombreAsteroide(Int32 id, std::string& nombre);
Int32 CasaDeLongitud(const InfoCasas& casas, double longitud);
bool SegmentoParaFecha(SpkBin::TSpkReader& lector, Int32 id, SpkBin::TSpkSegmento& seg,
                       double& inicioMin, double& finMax, double et);
bool PosicionCentro(JPLBin::TDE431Reader& lectorDE, Int32 centro, double& x, double& y, double& z,
                    std::string& error, double jd);

}  // namespace AsteroidPositions
