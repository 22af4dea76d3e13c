#pragma once
// The "Tabla" page: the 24 x 24 vectors table of one chart or of two (rows
// from the inner chart, columns from the outer), with the position columns,
// the counts, the selection and the movement limit. The state and the fill
// work without a grid; the grid routines only lay it out and draw from the
// state. One table per program.
#include <array>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ComunData.h"
#include "FormMainServicios.h"
#include "StringGrid.h"

class TImageList;

namespace TablaVectores {

constexpr int NumPuntos = 24;
// Grid columns: 0 labels, 1..24 the matrix, 25 the labels again, 26 the
// inner positions, 27 the outer positions (double mode).
constexpr int ColEspaciador = 25, ColPosInterna = 26, ColPosExterna = 27;
constexpr Extended SinLimite = 999.0;

// Kind of a matrix cell.
constexpr Byte CeldaVacia = 0, CeldaCruzada = 1, CeldaPropia = 2;

template <class T>
using TMatriz = std::array<std::array<T, NumPuntos + 1>, NumPuntos + 1>;

struct TPosicionPunto {
    Extended Posicion = 0;
    Byte Retrogrado = 0;
    std::string Texto;  // the KVL kinds' position text
};

// What the vector detail reads after a fill.
struct TContextoDetalle {
    TCartaData Interna;
    TCartaData Externa;
    TCartaData Natal;
    TTablasOrbes Orbes{};
    TFiltroAgenda Filtro{};
    bool AscInterna = false;
    bool AscExterna = false;
    bool ExternaMostrada = false;
};

struct TEstado {
    // [row point][column point], 1..24. Aspect: vector 0..12 or, in the KVL
    // kinds, the quadrant relation 0..3; -1 empty.
    TMatriz<Int32> Aspecto{};
    TMatriz<Single> Desviacion{};
    TMatriz<Byte> TipoCelda{};
    std::array<Int32, NumPuntos + 1> ClaseFila{};  // quadrant classes, -1 none
    std::array<Int32, NumPuntos + 1> ClaseColumna{};
    std::array<TPosicionPunto, NumPuntos + 1> PosInterna{};
    std::array<TPosicionPunto, NumPuntos + 1> PosExterna{};
    bool InternaKVL = false;
    bool ExternaKVL = false;
    bool Doble = false;
    bool ExternaMostrada = false;
    bool ParNatal = false;
    bool ParCruzado = false;
    Int32 FilaSel = -1;
    Int32 ColSel = -1;
    Extended LimiteMovimiento = SinLimite;
    TContextoDetalle Contexto;
};
TEstado& Estado();
// Back to the state at program start (the movement limit too).
void Reset();
// Does nothing (the main window's hook for an empty refresh).
void Noop();

// Everything a fill reads.
struct TEntradaTabla {
    const TCartaData* Interna = nullptr;
    const TTablasOrbes* Orbes = nullptr;
    const TFiltroAgenda* Filtro = nullptr;
    bool AscInterna = false;
    bool Doble = false;
    const TCartaData* Externa = nullptr;
    bool AscExterna = false;
    Int32 TipoInterno = 0;
    Int32 TipoExterno = 0;
    const TCartaData* Natal = nullptr;
};

// The filter's 13 vector switches, as the vector lists take them.
std::vector<bool> VectoresDelFiltro(const TFiltroAgenda& f);

// 13 bodies, 13 cusps and 13 right-ascension cusps.
bool CartaCompleta(const TCartaData& chart);

// The fill without a grid: matrices, position data, the detail context.
// Number of vectors shown; 0 with the state untouched when the inner chart
// is incomplete.
Int32 FillModel(const TEntradaTabla& e);

// Rebuilds the whole table into the grid. 0, grid untouched, without a grid
// or with an incomplete inner chart.
Int32 Fill(TStringGrid* grid, const TCartaData& inner, const TTablasOrbes& orbs,
           const TFiltroAgenda& filter, bool innerAsc, const std::string& innerTitle, bool doble,
           const TCartaData& outer, bool outerAsc, const std::string& outerTitle, Int32 innerKind,
           Int32 outerKind, const TCartaData& natal);

void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, const TRect& rect,
              bool selected);

// Column and row of the grid; outside 1..24 clears the selection. The detail
// is rebuilt either way.
void SelectCell(int col, int row);
struct TSeleccion {
    Int32 Fila = -1;
    Int32 Columna = -1;
};
TSeleccion GetSelection();
// The detail of the current selection again (after the movement limit changed).
void RefreshSelection();
// 0 < limit < 999 sets it; anything else (negative, zero, huge, not finite)
// means no limit.
void SetOrbFilter(Extended limit);
Int32 CountVisible();
bool IsCellShown(int row, int col);
// The vectors of one chart in one frame that the filter lets through; 0 for
// an incomplete chart.
Int32 ComputeVectors(const TCartaData& chart, const TTablasOrbes& orbs, const TFiltroAgenda& filter,
                     bool ascensional);

// The detail grid, reached through this unit by the main window.
void InitGrid(TStringGrid* grid);
void SetChartNames(bool on, const std::string& titleA, const std::string& titleB);
void ClearDetail();

// Quadrant relation of two classes 1..4 (0 same, 1 {1,3} {2,4}, 2 {1,4}
// {2,3}, 3 {1,2} {3,4}); -1 when either is outside 1..4.
Int32 RelacionKVL(Int32 a, Int32 b);
// Quadrant class of cusp 1..12 (-1 outside).
Int32 ClaseDeCuspide(Int32 cusp);

}  // namespace TablaVectores
