#pragma once
// Chart computations on the chart records.
#include <string>
#include <vector>

#include "ComunData.h"
#include "FormMainServicios.h"

namespace CalcAstrol {

// ---- Vectors with orbs -----------------------------------------------------

// Enabled vectors by index 0..12; consulted only when it has 13 entries or more
// (an empty array enables all).
using THabilitados = std::vector<bool>;

// The best vector found between two points.
struct TAspectoHallado {
    Byte Aspecto = 0;          // 0..12
    Single Desviacion = 0;     // degrees from the exact angle
    Single Fuerza = 0;         // percent of the orb left
};

// The closest angle within its orb (tolerance 1e-6; a tie keeps the lower
// index). False, with zeros, when none fits or a longitude is not usable.
bool HayAspecto(const TTablaOrbes& orbes, const THabilitados& habilitados, Extended lonA,
                Extended lonB, TAspectoHallado& hallado);
bool AspectoEntrePuntos(const TTablaOrbes& orbes, Extended lonA, Extended lonB,
                        TAspectoHallado& hallado);

// Every vector of one chart in one frame (0 zodiacal, 1 ascensional):
// body-body, then body-cusp, then cusp-cusp, each in ascending index order.
void ListarVectores(const InfoPlanetas& planetas, const InfoCasas& casas, const InfoCasas& casasAR,
                    const TTablasOrbes& orbes, Byte marco, const THabilitados& habilitados,
                    TVectores& lista);
void ListarVectoresTodos(const InfoPlanetas& planetas, const InfoCasas& casas,
                         const InfoCasas& casasAR, const TTablasOrbes& orbes, Byte marco,
                         TVectores& lista);
// The zodiacal list followed by the ascensional list.
void ListarVectoresAmbos(const InfoPlanetas& planetas, const InfoCasas& casas,
                         const InfoCasas& casasAR, const TTablasOrbes& orbes,
                         const THabilitados& habilitados, TVectores& lista);
void CalcularVectores(const InfoPlanetas& planetas, const InfoCasas& casas,
                      const InfoCasas& casasAR, const TTablasOrbes& orbes, TVectores& lista);
void AgregarVectores(TVectores& destino, const TVectores& origen);
// The vector passes the filter panel's switches.
bool VectorPermitido(const TVector& v, const TFiltroAgenda& filtro);

// ---- House and sign rules --------------------------------------------------

// House 1..12 of a point; a point within the conjunction orb before the next
// cusp counts in that house (the Ascendant with the TPE orb).
Integer CasaDePunto(const InfoCasas& casas, const TTablasOrbes& orbes, bool ascensional,
                    Extended lon);
// -1 in the first decan, else the sign 0..11 of the decan.
Integer SignoDeDecanato(Extended lon);
// The next sign 0..11 when the cusp lies 27 degrees or more into its sign, else -1.
Integer SignoSiguienteDeCuspide(Integer casa, const InfoCasas& casas);
// "1, 12" or "---".
void TextoCasasRegidas(Integer cuerpo, const InfoCasas& casas, std::string& texto);
// The bodies just before and after a body (itself excluded) or a longitude.
bool PlanetasVecinosDePlaneta(const InfoPlanetas& planetas, Integer cuerpo, Integer& anterior,
                              Integer& siguiente);
bool PlanetasVecinosDeLongitud(const InfoPlanetas& planetas, Integer& anterior,
                               Integer& siguiente, Extended lon);
Integer CuadranteDeCasa(Integer casa);
Integer PesoAngularDeCasa(Integer casa);

}  // namespace CalcAstrol
