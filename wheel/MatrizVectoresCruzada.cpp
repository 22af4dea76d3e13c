/*
 * Compares every point of a row chart with those of a column chart and stores the aspect found for
 * each pair in a matrix. Points up to 12 are bodies and higher ones are cusps, numbered from 13.
 * CalcularMatriz filters each pair, reads both positions, chooses the orbs and then tests for an
 * aspect. ContarDentroDeOrbe can afterwards count the filled cells under a narrower limit without
 * recomputing.
 */
#include "MatrizVectoresCruzada.h"

#include "CalcAstrol.h"

namespace MatrizVectoresCruzada {

namespace {

bool EsCuerpo(Integer p) { return p <= 12; }

bool PuntoHabilitado(const TFiltroAgenda& f, Integer p) {
    // The range test must come first, since EsCuerpo also accepts zero and negatives, which would
    // index before the array.
    if (p < 1 || p > NumPuntos) return false;
    return EsCuerpo(p) ? f.Planetas[p - 1] != 0 : f.Casas[p - 13] != 0;
}

}  // namespace

void LimpiarMatriz(TMatrizCruzada& matriz) {
    for (auto& fila : matriz.Celdas) fila.fill(TCeldaCruzada{});
}

// One enabled point is enough to admit the pair. The mode then decides by kind, and either mixed
// mode admits body-cusp pairs in both orientations.
bool ParPermitido(const TFiltroAgenda& filtro, Integer punto1, Integer punto2) {
    if (!PuntoHabilitado(filtro, punto1) && !PuntoHabilitado(filtro, punto2)) return false;
    const bool c1 = EsCuerpo(punto1), c2 = EsCuerpo(punto2);
    if (c1 && c2) return filtro.ModoPlanetaPlaneta != 0;
    if (!c1 && !c2) return filtro.ModoCasaCasa != 0;
    return filtro.ModoPlanetaCasa != 0 || filtro.ModoCasaPlaneta != 0;
}

void ElegirOrbes(const TTablasOrbes& orbes, bool ascFila, bool ascColumna, bool filaEsCuerpo,
                 bool columnaEsCuerpo, Integer cuspideFila, Integer cuspideColumna,
                 TTablaOrbes& tabla) {
    const bool ambasAsc = ascFila && ascColumna;
    if (filaEsCuerpo == columnaEsCuerpo) {
        tabla = ambasAsc ? orbes.TPA : (filaEsCuerpo ? orbes.TPE : orbes.TCE);
        return;
    }
    const Integer c = filaEsCuerpo ? cuspideColumna : cuspideFila;
    const bool ascCuspide = filaEsCuerpo ? ascColumna : ascFila;
    // The order decides: in a mixed pair with only the cusp ascensional, cusp 5 takes TPA, but the
    // ascendant or midheaven has already taken TPE. With both charts in longitude, cusp 5 falls
    // through to TCE.
    if (ambasAsc)
        tabla = orbes.TPA;
    else if (c == ComunData::cAscendente || c == ComunData::cMedioCielo)
        tabla = orbes.TPE;
    else if (ascFila != ascColumna && ascCuspide)
        tabla = orbes.TPA;
    else
        tabla = orbes.TCE;
}

Int32 CalcularMatriz(const TMatrizCruzadaParams& params, TMatrizCruzada& matriz) {
    LimpiarMatriz(matriz);
    const TFiltroAgenda& f = params.Filtro;
    Int32 cuenta = 0;
    for (Integer i = 1; i <= NumPuntos; ++i) {
        for (Integer j = 1; j <= NumPuntos; ++j) {
            // A cusp is not compared with its own number in the other chart, but a body is, as
            // when a planet returns to its own place.
            if (j == i && !EsCuerpo(i)) continue;
            if (!ParPermitido(f, i, j)) continue;
            // Required by GetPointPosition; the matrix does not use it.
            bool retro = false;
            Extended a = 0, b = 0;
            GetPointPosition(params.CartaFilas, i, params.AscFilas, retro, a);
            GetPointPosition(params.CartaColumnas, j, params.AscColumnas, retro, b);
            TTablaOrbes orbes;
            if (params.OrbeFijo > 0)
                orbes.fill(params.OrbeFijo);
            else
                ElegirOrbes(params.Orbes, params.AscFilas, params.AscColumnas, EsCuerpo(i),
                            EsCuerpo(j), EsCuerpo(i) ? 0 : i - 12, EsCuerpo(j) ? 0 : j - 12, orbes);
            // A switched-off vector takes no orb, so it neither fills nor hides another.
            for (int k = 0; k < ComunData::NumAspectos; ++k)
                if (f.VectoresAngulo[k] == 0) orbes[k] = 0;
            CalcAstrol::TAspectoHallado h;
            if (!CalcAstrol::HayAspecto(orbes, CalcAstrol::THabilitados{}, a, b, h)) continue;
            // Such a hit is neither stored nor counted, so its cell stays as cleared.
            if (h.Aspecto > 12) continue;
            matriz(i, j) = TCeldaCruzada{h.Aspecto, h.Desviacion};
            ++cuenta;
        }
    }
    return cuenta;
}

Int32 ContarDentroDeOrbe(const TMatrizCruzada& matriz, Extended limite) {
    Int32 n = 0;
    for (Integer i = 1; i <= NumPuntos; ++i)
        for (Integer j = 1; j <= NumPuntos; ++j) {
            const TCeldaCruzada& c = matriz(i, j);
            // A limit of 999 or more means no limit. With limit 1, a deviation of 0.8 counts and
            // 1.2 does not; vector 0 is a real aspect, hence >= 0.
            if (c.Vector >= 0 && (limite >= 999 || c.Desviacion <= limite)) ++n;
        }
    return n;
}

// Point 22 reads cusp 10. Cusps report no retrograde motion, and the point is not range-checked,
// so callers must pass 1 or higher.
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
