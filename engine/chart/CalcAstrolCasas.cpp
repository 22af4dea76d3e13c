// House and sign rules of the points of a chart.
#include "CalcAstrol.h"

#include <cmath>
#include <string>

#include "CalcAstron.h"

#include "CalcAstrolInterno.h"

namespace CalcAstrol {

using namespace Interno;

namespace {

// Sign 0..11 and degrees within it of a normalised longitude.
struct TSignoGrados {
    int Signo = 0;
    Extended Grados = 0;
};

// Expects p already normalised to 0..360. 95.5 gives sign 3 and 5.5 degrees. The clamp keeps Signo
// usable as an index at the edge: 360 would give 12, and becomes sign 11 with 30 degrees.
TSignoGrados SignoYGrados(Extended p) {
    TSignoGrados r;
    const Extended q = std::trunc(p / 30);
    r.Signo = q < 0 ? 0 : (q > 11 ? 11 : static_cast<int>(q));
    r.Grados = p - 30.0L * r.Signo;
    return r;
}

// Does no bounds check, so callers test the table size first.
Extended Cuspide(const InfoCasas& casas, int h) {
    return CalcAstron::Normalizar360(casas[h].Longitud);
}

}  // namespace

// ---- House and sign rules --------------------------------------------------

Integer CasaDePunto(const InfoCasas& casas, const TTablasOrbes& orbes, bool ascensional,
                    Extended lon) {
    using namespace ComunData;
    // A short table or an invalid longitude answers house 1, which a caller can't tell from a real
    // house 1.
    if (casas.size() < N || !ComunData::EsNumeroValido(lon)) return 1;
    const Extended orbCuspide = ascensional ? OrbeConjuncionTPA(orbes) : OrbeConjuncionTCE(orbes);
    const Extended orbAsc = ascensional ? OrbeConjuncionTPA(orbes) : OrbeConjuncionTPE(orbes);
    const Extended p = CalcAstron::Normalizar360(lon);
    int casa = 1;
    for (int h = 1; h <= NumCasas; ++h) {
        const Extended a = Cuspide(casas, h);
        const Extended b = Cuspide(casas, h == NumCasas ? 1 : h + 1);
        // Each house holds its opening cusp but not its closing one. When the house spans 0 Aries,
        // b is below a: with cusps 350 and 20, a point at 5 passes through p < b.
        const bool dentro = b < a ? (p >= a || p < b) : (a <= p && p < b);
        if (dentro) {
            casa = h;
            break;
        }
    }
    const int siguiente = casa == NumCasas ? 1 : casa + 1;
    // The distance runs forward from the point to the next cusp. With the cusp at 100 and the
    // point at 97 it is 3, so an orb of 5 moves the point on; a point just past the cusp measures
    // almost 360 and stays.
    if (CalcAstron::Normalizar360(casas[siguiente].Longitud - lon) <= orbCuspide) casa = siguiente;
    // Tests the house left by the step above, so a point just promoted from 11 to 12 can still
    // move on to the ascendant, this time by orbAsc.
    if (casa == NumCasas && CalcAstron::Normalizar360(casas[cAscendente].Longitud - lon) <= orbAsc)
        casa = cAscendente;
    return casa;
}

// The second and third decanates answer the signs 4 and 8 further on, and the first answers -1.
// Longitude 285 is 15 degrees of sign 9, so the result is 13 % 12 = 1.
Integer SignoDeDecanato(Extended lon) {
    if (!ComunData::EsNumeroValido(lon)) return -1;
    const TSignoGrados sg = SignoYGrados(CalcAstron::Normalizar360(lon));
    if (sg.Grados < 10) return -1;
    if (sg.Grados < 20) return (sg.Signo + 4) % 12;
    return (sg.Signo + 8) % 12;
}

// Answers a sign just when the cusp lies in the last three degrees of its own: a cusp at 358 is 28
// degrees of sign 11 and gives sign 0.
Integer SignoSiguienteDeCuspide(Integer casa, const InfoCasas& casas) {
    if (casa < 1 || casa > ComunData::NumCasas || casas.size() < N) return -1;
    if (!ComunData::EsNumeroValido(casas[casa].Longitud)) return -1;
    const TSignoGrados sg = SignoYGrados(Cuspide(casas, casa));
    if (sg.Grados < 27) return -1;
    return (sg.Signo + 1) % 12;
}

void TextoCasasRegidas(Integer cuerpo, const InfoCasas& casas, std::string& texto) {
    using namespace ComunData;
    texto = "---";
    if (cuerpo < 1 || cuerpo > NumPlanetas || casas.size() < N) return;
    TConjuntoSignos domicilio;
    CopiarDignidad(cuerpo, ConjuntoDomicilio, domicilio);
    std::string r;
    for (int h = 1; h <= NumCasas; ++h) {
        if (!ComunData::EsNumeroValido(casas[h].Longitud)) continue;
        const TSignoGrados sg = SignoYGrados(Cuspide(casas, h));
        // A cusp from 27 degrees on also counts for the following sign, the same limit as in
        // SignoSiguienteDeCuspide. The single condition lists a house once even if both signs are
        // domiciles.
        if (domicilio[sg.Signo] || (sg.Grados >= 27 && domicilio[(sg.Signo + 1) % 12])) {
            if (!r.empty()) r += ", ";
            r += std::to_string(h);
        }
    }
    if (!r.empty()) texto = r;
}

namespace {

// One pass finds the nearest body on each side of the reference, plus the lowest and highest
// longitudes for the wrap. An excluido of 0 excludes nobody, since bodies count from 1.
bool Vecinos(const InfoPlanetas& planetas, int excluido, Extended referencia, Integer& anterior,
             Integer& siguiente) {
    using namespace ComunData;
    anterior = siguiente = 0;
    const Extended p = CalcAstron::Normalizar360(referencia);
    int menor = 0, mayor = 0;
    Extended xMenor = 0, xMayor = 0, xAnterior = 0, xSiguiente = 0;
    for (int i = 1; i <= NumPlanetas; ++i) {
        if (i == excluido || !ComunData::EsNumeroValido(planetas[i].Longitud)) continue;
        const Extended x = CalcAstron::Normalizar360(planetas[i].Longitud);
        if (menor == 0 || x < xMenor) {
            menor = i;
            xMenor = x;
        }
        if (mayor == 0 || x > xMayor) {
            mayor = i;
            xMayor = x;
        }
        if (x < p && (anterior == 0 || x > xAnterior)) {
            anterior = i;
            xAnterior = x;
        }
        if (x > p && (siguiente == 0 || x < xSiguiente)) {
            siguiente = i;
            xSiguiente = x;
        }
    }
    // With bodies at 10, 200 and 300 and a reference of 350, nothing lies above, so the next one
    // is the body at 10. If no body qualifies both stay 0 and the result is false.
    if (anterior == 0) anterior = mayor;
    if (siguiente == 0) siguiente = menor;
    return anterior >= 1 && anterior <= NumPlanetas && siguiente >= 1 && siguiente <= NumPlanetas;
}

}  // namespace

bool PlanetasVecinosDePlaneta(const InfoPlanetas& planetas, Integer cuerpo, Integer& anterior,
                              Integer& siguiente) {
    anterior = siguiente = 0;
    if (planetas.size() < N || cuerpo < 1 || cuerpo > ComunData::NumPlanetas) return false;
    if (!ComunData::EsNumeroValido(planetas[cuerpo].Longitud)) return false;
    return Vecinos(planetas, cuerpo, planetas[cuerpo].Longitud, anterior, siguiente);
}

bool PlanetasVecinosDeLongitud(const InfoPlanetas& planetas, Integer& anterior, Integer& siguiente,
                               Extended lon) {
    anterior = siguiente = 0;
    if (planetas.size() < N || !ComunData::EsNumeroValido(lon)) return false;
    return Vecinos(planetas, 0, lon, anterior, siguiente);
}

Integer CuadranteDeCasa(Integer casa) {
    if (casa >= 10 && casa <= 12) return 1;
    if (casa >= 1 && casa <= 3) return 2;
    if (casa >= 4 && casa <= 6) return 3;
    if (casa >= 7 && casa <= 9) return 4;
    return 0;
}

// The weight climbs by 30 per house from 0 at houses 10 and 4 to 90 at 1 and 7, then falls again.
// Opposite houses weigh the same, and an unknown house also gives 0.
Integer PesoAngularDeCasa(Integer casa) {
    switch (casa) {
    case 10:
    case 4: return 0;
    case 11:
    case 5: return 30;
    case 12:
    case 6: return 60;
    case 1:
    case 7: return 90;
    case 2:
    case 8: return 60;
    case 3:
    case 9: return 30;
    default: return 0;
    }
}

}  // namespace CalcAstrol
