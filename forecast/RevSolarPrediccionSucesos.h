#pragma once
// Events of a solar-return year dated by ascensional control: each return body
// is carried by oblique ascension or descension under the pole of a natal
// point into conjunction or opposition with it; the remaining orb becomes time
// at the Naibod rate. A hit counts only when the pair (or the natal ruler of a
// cusp significator) also forms a zodiacal vector. Also the rows of the
// window that lists them: order, groups and texts.
#include <string>
#include <vector>

#include "ComunData.h"

namespace RevSolarPrediccionSucesos {

struct TSucesoRSPrediccion {
    Int32 Promisor = 0;      // return body 1..12
    Int32 Significador = 0;  // natal body 1..12, or cusp 1..12 as 13..24
    Byte Vector = 0;         // 0 conjunction, 12 opposition
    Single Orbe = 0;         // ascensional deviation, degrees
    Extended OrbeMinutos = 0;
    double Momento = 0;  // universal date-time
};
using TSucesosRSPrediccionArray = std::vector<TSucesoRSPrediccion>;

// Days per arc-minute of orb: 365.2422 / (60 * 0.98564734).
constexpr Extended DiasPorMinutoDeOrbe = 6.1760121513605L;
constexpr Extended OrbeAscensional = 1.0L;
constexpr Extended OrbeActivacion = 1.0L;
constexpr Extended ToleranciaGrupo = 0.0001L;

// Point 1..24 ("Sol" .. "Rueda", "C1" .. "C12"); "?" outside.
std::string NombrePunto(Integer punto);
// "Conjunción", "Oposición", else "?".
std::string NombreVector(Integer vector);

void CalcularSucesosRS(const TCartaData& CartaRS, const TCartaData& CartaNatal,
                       TSucesosRSPrediccionArray& Lista, double MomentoRS);
void ListarHitsAscensionales(const TCartaData& CartaRS, const TCartaData& CartaNatal,
                             TSucesosRSPrediccionArray& Lista);
bool ActivacionZodiacal(const TCartaData& CartaRS, const TCartaData& CartaNatal, Integer Promisor,
                        Integer Significador);
void FecharSucesos(TSucesosRSPrediccionArray& Lista, double MomentoRS);

Extended TanGrados(Extended x);
// Signed distance of the point's ascensional position from the nearer end of
// the meridian (Referencia or Referencia + 180), -180..180; NaN when missing.
Extended DistanciaMeridiana(const TCartaData& Carta, Integer Punto, Extended Referencia);
Extended PoloDePunto(Extended DistanciaMeridiana, Extended Latitud);
// "AO" oblique ascension, anything else oblique descension; 0..360.
Extended AscensionOblicua(const std::string& Tipo, Extended Declinacion,
                          Extended DiferenciaAscensional, Extended AscensionRecta);

// Position of point 1..24 of a chart in one frame; NaN when the chart lacks it.
Extended PosicionPunto(const TCartaData& Carta, Integer Punto, bool Ascensional);

// ---- The window's rows ----

// Stable, by Momento ascending.
void OrdenarPorMomento(TSucesosRSPrediccionArray& Lista);
// Indices into the sorted list: same Vector and Orbe within ToleranciaGrupo
// of the group's first hit.
std::vector<std::vector<int>> Agrupar(const TSucesosRSPrediccionArray& Lista);
// "%d° %.2d' %.2d\"" with truncated degrees and minutes, rounded seconds.
std::string FormatoOrbe(Single Orbe);

struct TFilaPrediccion {
    std::string Celdas[5];
    int Cantidad = 0;  // hits in the group, 0 for the empty-list row
    int Primero = -1;  // index of the group's first hit
};
constexpr const char* TextoSinSucesos =
    "No hay sucesos activos (sin vectores ascensionales con activación zodiacal).";
// One row per group; the one empty-list row when there are none.
std::vector<TFilaPrediccion> Filas(const TSucesosRSPrediccionArray& Lista,
                                   const std::vector<std::vector<int>>& Grupos, double ZonaHoras);
// "Predicción de sucesos (Control Ascensional RS) -- <name> -- RS dd-mmm-yyyy".
std::string Titulo(const std::string& Nombre, double MomentoRS);

}  // namespace RevSolarPrediccionSucesos
