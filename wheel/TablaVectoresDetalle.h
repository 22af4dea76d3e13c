#pragma once
// The narrow grid beside the vectors table that explains the selected cell:
// the vector of the two points in the ecliptic frame, in the ascensional
// frame (or the one that stands in for it through the dispositors) and the
// movement vector between the two charts of a double table; the quadrant
// relation in the KVL kinds; in synastry each point's vectors within its own
// chart. The table gathers the sections (TablaVectores::SelectCell); this
// unit keeps them and draws them.
#include <array>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ComunData.h"
#include "StringGrid.h"

class TImageList;

// One end of a vector as shown.
struct TDetExtremo {
    Int32 Punto = 0;  // 1..24
    bool EsCuerpo = false;
    Extended PosicionEcl = 0;
    Extended PosicionAsc = 0;
    Int32 SignoEcl = 0;  // 0..11
    Int32 SignoAsc = 0;
    std::string RigeEcl;  // houses ruled among the cusps, or the cusp's number
    std::string RigeAsc;
    Int32 CasaEcl = 0;
    Int32 CasaAsc = 0;
};

struct TDetVectorCorto {
    Int32 Punto = 0;  // the other point
    Int32 Vector = 0;
    Extended Desviacion = 0;
};
using TDetVectorCortoArr = std::vector<TDetVectorCorto>;

namespace TablaVectoresDetalle {

constexpr int MaxGrids = 4;

// A vector between two ends: the ecliptic, ascensional and movement sections.
struct TSeccionVector {
    bool Valida = false;
    Int32 Vector = -1;
    TDetExtremo Fila;
    TDetExtremo Columna;
    bool AscFila = false;  // frame of each end (movement section)
    bool AscColumna = false;
    std::string TextoSeparacion;
    Extended Desviacion = 0;
    bool PorDispositor = false;  // ascensional section only
};

struct TSeccionKVL {
    bool Valida = false;
    Int32 Relacion = -1;  // 0..3
    Extended Distancia = 0;
    Int32 PuntoFila = 0, PuntoColumna = 0;
    Int32 ClaseFila = -1, ClaseColumna = -1;
};

struct TEstado {
    std::vector<TStringGrid*> Grids;
    bool Sinergia = false;
    std::string TituloA, TituloB;
    bool ExternaMostrada = false;
    bool KVL = false;
    TSeccionVector Ecliptica, Ascensional, Movimiento;
    TSeccionKVL Kvl;
    TDetVectorCortoArr ListaA, ListaB;
};
TEstado& Estado();
// Program-start state; the grids are forgotten.
void Reset();

extern const char* const NombreRelacion[4];
inline constexpr const char* HeaderEcliptico = "Natal Ecliptico";
inline constexpr const char* HeaderAscensional = "Natal Ascensional";
inline constexpr const char* HeaderMovimiento = "Movimiento Planetario";
inline constexpr const char* HeaderDispositores = "Natal Ascensional - Control por Dispositores";

// Registers the grid (up to four, once each) and sets it up.
void InitGrid(TStringGrid* grid);
void SetSynastryHeaders(bool on, const std::string& titleA, const std::string& titleB);
// Lays out and repaints every registered grid.
void Relayout();
// The sections emptied before a fill of the table.
void ResetForFill();
// Empties the sections, the lists and the KVL flag (a new selection).
void ClearSections();
// After a fill: the outer-shown and KVL flags, the default headers again
// (unless synastry headers are on), layout and repaint.
void AfterFill(bool outerShown, bool kvl);
// The three header texts, the row-2 one following the dispositor flag.
void RefreshHeaders();
void Layout(TStringGrid* grid);

void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, const TRect& rect);
inline void DrawLatCell(TStringGrid* grid, const TImageList* glyphs, int col, int row,
                        const TRect& rect) {
    DrawCell(grid, glyphs, col, row, rect);
}

// One end read from a chart (positions 0 when the chart lacks its arrays).
TDetExtremo Extremo(const TCartaData& chart, Int32 point, const TTablasOrbes& orbs);
// |b - a| folded to 0..180.
Extended Separacion(Extended a, Extended b);
// The orb table of a pair by its kind: two bodies TPE, two cusps TCE, a body
// and a cusp by the cusp's number (ecliptic frame).
void OrbesDePar(const TTablasOrbes& orbs, Int32 p1, Int32 p2, TTablaOrbes& t);
// Best vector 0..12 for a separation (orb above 0, within it, nearest,
// ties to the lower index); false when none.
bool MejorVector(Extended sep, const TTablaOrbes& t, Int32& vector, Extended& desviacion);
// Every other point of the chart within orb of p, ordered by point.
TDetVectorCortoArr ListaSinergia(const TCartaData& chart, Int32 p, const TTablasOrbes& orbs);

}  // namespace TablaVectoresDetalle
