#pragma once
// The cross vector matrix between two charts; points 1..12 are the bodies,
// 13..24 the house cusps 1..12.
#include <array>

#include "ComunData.h"
#include "FormMainServicios.h"

namespace MatrizVectoresCruzada {

constexpr int NumPuntos = 24;

struct TMatrizCruzadaParams {
    TCartaData CartaFilas;
    TCartaData CartaColumnas;
    TTablasOrbes Orbes{};
    TFiltroAgenda Filtro{};
    bool AscFilas = false;
    bool AscColumnas = false;
    Single OrbeFijo = 0;  // above 0: this orb for all 13 vectors
};

struct TCeldaCruzada {
    Int32 Vector = -1;        // 0..12, -1 for none
    Single Desviacion = 999;  // degrees from the exact angle, 999 for none
};

// Indexed [row point][column point], 1..24; index 0 stays empty.
struct TMatrizCruzada {
    std::array<std::array<TCeldaCruzada, NumPuntos + 1>, NumPuntos + 1> Celdas{};
    TCeldaCruzada& operator()(int fila, int columna) { return Celdas[fila][columna]; }
    const TCeldaCruzada& operator()(int fila, int columna) const { return Celdas[fila][columna]; }
};

void LimpiarMatriz(TMatrizCruzada& matriz);
// Number of cells filled.
Int32 CalcularMatriz(const TMatrizCruzadaParams& params, TMatrizCruzada& matriz);
// Filled cells, only those within limit unless limit >= 999.
Int32 ContarDentroDeOrbe(const TMatrizCruzada& matriz, Extended limite);
// The orb table of one pair; a cusp argument is the cusp number, 0 for a body.
void ElegirOrbes(const TTablasOrbes& orbes, bool ascFila, bool ascColumna, bool filaEsCuerpo,
                 bool columnaEsCuerpo, Integer cuspideFila, Integer cuspideColumna,
                 TTablaOrbes& tabla);
// Either point enabled and the pair's mode on.
bool ParPermitido(const TFiltroAgenda& filtro, Integer punto1, Integer punto2);

// Position and retrograde flag of a point in one frame. The caller keeps the
// point within 1..24 and the arrays read at 13 entries.
void GetPointPosition(const TCartaData& chart, Integer point, bool ascensional, bool& retrograde,
                      Extended& position);

}  // namespace MatrizVectoresCruzada
