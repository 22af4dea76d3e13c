#include "MatrizVectoresCruzada.h"

namespace MatrizVectoresCruzada {

void GetPointPosition(const TCartaData& chart, Integer point, bool ascensional, bool& retrograde,
                      Extended& position) {
    retrograde = false;
    position = 0;
    if (point <= 12) {
        const RecPlaneta& b = chart.Planetas[point];
        position = ascensional ? b.PosicionAscensional : b.Longitud;
        retrograde = b.Retrogrado != 0;
    } else {
        const InfoCasas& cusps = ascensional ? chart.CasasAR : chart.Casas;
        position = cusps[point - 12].Longitud;
    }
}

}  // namespace MatrizVectoresCruzada
