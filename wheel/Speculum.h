#pragma once
// The speculum table: primary-direction values of the twelve bodies of one
// chart in the grid sgSpeculum, and the four blocks of chart-wide values in
// the labels beside it (the printed speculum uses the same texts).
#include <array>
#include <string>

#include "ComunData.h"
#include "StringGrid.h"

class QLabel;
class TImageList;

namespace Speculum {

constexpr int kColumnas = 11;
constexpr int kFilas = 13;

void SetupSpeculumGrid(TStringGrid* grid);
// Nothing unless the grid exists and the chart has 13 body records.
void FillSpeculumGrid(TStringGrid* grid, const TCartaData& chart);
void DrawSpeculumCell(TStringGrid* grid, const TImageList* glyphs, int col, int row,
                      const TRect& rect, TGridDrawState state);
void ShowSpeculumCaption(QLabel* title, const std::array<QLabel*, 4>& labels,
                         const std::string& name, const TCartaData& chart);
// Blocks 0..3; all empty for fewer than 13 bodies or no valid date.
void HeaderTexts(const TCartaData& chart, std::string& block0, std::string& block1,
                 std::string& block2, std::string& block3);
TDateTime DisplayUT(const TCartaData& chart);
TDateTime DisplayTT(const TCartaData& chart);
// The texts of columns 0..10 of one body row (column 0 empty: the glyph is drawn).
std::array<std::string, kColumnas> BodyRowTexts(const RecPlaneta& body);

}  // namespace Speculum
