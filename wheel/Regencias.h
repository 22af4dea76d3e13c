#pragma once
// Rulerships and occupancies of the radix: per body its sign, dignity, the
// houses it rules, the house it occupies, its decan and the bodies of
// intention and execution around it; beside it the house of the same number
// with its sign, co-ruling sign, decan and intention and execution bodies.
// In the ecliptic frame (longitudes, topocentric cusps) or the ascensional
// frame (ascensional positions, right-ascension circle). Rows are built
// without widgets; the grid draws from the twelve rows last filled.
#include <array>
#include <span>
#include <string>

#include "Canvas.h"
#include "ComunData.h"
#include "StringGrid.h"

class TImageList;

// One row of the table; a value of -100 is an empty cell.
struct TRegenciasPrintRow {
    std::array<Int32, 15> Valores{};
    std::string TextoRegencia;   // column 3
    std::string TextoOcupancia;  // column 4
    std::string TextoCasa;       // column 9
};

namespace Regencias {

constexpr int kColumnas = 15;
constexpr int kFilas = 13;
constexpr Int32 kVacio = -100;

struct TEstado {
    std::array<TRegenciasPrintRow, 12> Filas{};
    bool Lleno = false;  // the rows hold a filled table
};
TEstado& Estado();
void Reset();

void InitGrid(TStringGrid* grid);
// Kinds 1 and 3 are ascensional, the others ecliptic. Nothing unless the
// chart has 13 bodies and 13 cusps of the frame's circle.
void FillGrid(TStringGrid* grid, const TCartaData& radix, const TTablasOrbes& orbs, int chartKind);
// The same twelve rows for printing; false (rows untouched) when the chart
// lacks them or there is no room for 12 rows.
bool BuildPrintRows(const TCartaData& radix, const TTablasOrbes& orbs, int chartKind,
                    std::span<TRegenciasPrintRow> rows);
// Row n (body n, house n) in the given cusp circle and frame.
void BuildRow(int n, const TCartaData& chart, const TTablasOrbes& orbs, TRegenciasPrintRow& row,
              const InfoCasas& cusps, bool ascensional);
void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, TGridDrawState state,
              const TRect& rect);

}  // namespace Regencias
