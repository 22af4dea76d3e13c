#pragma once
// The progression list: the twelve bodies and twelve cusps of the active
// chart in eleven chart kinds for one target moment (radix, transits, Naibod
// directions, secondary progression, solar arc, radix transcurrido), with the
// age and arcs text. The table is computed without widgets and kept in one
// state object; the grid draws from it and the printed list copies it.
#include <array>
#include <span>
#include <string>

#include "Canvas.h"
#include "ComunData.h"
#include "FormMainServicios.h"
#include "StringGrid.h"

class QLabel;
class TImageList;

// One cell: a zodiac position (sign 0..11) or a KVL value (sign -1).
struct TListProgPrintCell {
    std::string Texto;
    Int32 Signo = -1;
    Byte Retrogrado = 0;
    Byte Valida = 0;
};

// One row for printing: label (empty for bodies, "Casa n" for cusps) and the
// eleven chart-kind columns.
struct TListProgPrintRow {
    std::string Etiqueta;
    std::array<TListProgPrintCell, 11> Celdas{};
};

namespace ListProg {

constexpr int kColumnas = 12;  // grid columns: labels, then 11 chart kinds
constexpr int kFilas = 25;     // header, 12 bodies, 12 cusps

struct TEstado {
    // Rows 1..24 (index 0 unused), columns 1..11 (index 0 unused).
    // Every cell default-constructed (no "{}": clang 14 crashes on it).
    std::array<std::array<TListProgPrintCell, kColumnas>, kFilas> Tabla;
    bool HasData = false;
};
TEstado& Estado();
void Reset();

bool HasData();

void InitGrid(TStringGrid* grid);
// Columns at their set widths where the grid's page holds them, else at the
// widths of their contents (called when the grid is resized).
void AjustarAnchos(TStringGrid* grid);
// Recomputes every column; the active and outer charts of the calculator are
// set as a side effect. Nothing raises.
void ComputeAll(const TCalculoCarta& calculo, const TMomentoYLugar& evento);
// Refresh of the moving columns (4..11) of a computed list, then a repaint.
void Compute(TStringGrid* grid, const TCalculoCarta& calculo, const TMomentoYLugar& evento);
// Layout, marks cleared, full computation, labels, repaint.
void FillGrid(TStringGrid* grid, const TCalculoCarta& calculo, const TMomentoYLugar& evento);
// The 24 rows of a full computation; false (rows untouched) when there is no
// room for 24 rows or nothing was computed.
bool BuildPrintRows(const TCalculoCarta& calculo, std::span<TListProgPrintRow> rows,
                    const TMomentoYLugar& evento);
void UpdateCaptions(QLabel* title, QLabel* info, const TCalculoCarta& calculo,
                    const std::string& name);
// Age, arcs and progressed date; lines separated by CR LF; empty without
// valid birth and target moments.
std::string InfoText(const TCalculoCarta& calculo);
void GridClick(TStringGrid* grid, int col, int row);
void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, const TRect& rect,
              TGridDrawState state);

// The label of row 1..24 ("Casa n" for the cusp rows 13..24).
std::string RowLabel(int row);

}  // namespace ListProg
