#pragma once
// The shared cell painting of every table: header and plain cells in one
// style, focus and selection frames, text placement, and suspending a
// control's repainting while it is filled. Every routine does nothing for a
// missing grid, control or canvas.
#include <functional>
#include <span>
#include <string>

#include "Canvas.h"

class QWidget;
class TImageList;
class TStringGrid;

namespace ReportGridUtils {

void SetCanvasFont(TCanvas* canvas, const std::string& name, int size);
void BeginGridRedraw(QWidget* control);
void EndGridRedraw(QWidget* control, bool invalidate);
// The standard drawing of a cell; true when the row is a fixed (header) row.
bool DrawGridCell(TStringGrid* grid, int column, int row, const TRect& rect, bool paintDataRows);
void FillGridCell(TStringGrid* grid, const TRect& rect, TColor colour);
void DrawFocusFrame(TStringGrid* grid, const TRect& rect, bool focused);
void DrawCellText(TStringGrid* grid, int column, int row, const TRect& rect, bool centred);
void DrawFrame(TCanvas* canvas, const TRect& rect, TColor colour, TPenStyle style, int width,
               int inset);
void DrawThickFrame(TCanvas* canvas, const TRect& rect);
// The tables' common grid: owner-drawn, "MS Sans Serif" 9, rows of 20, one
// fixed row, lines and tab navigation, a tab stop with the default cursor;
// one column per width, with the header texts given (the rest empty).
void SetupTableGrid(TStringGrid* grid, int rows, int fixedCols,
                    std::span<const char* const> headers, std::span<const int> widths);
// A position cell of the progression and ephemeris tables: the text 4 pixels
// in, vertically centred; 4 pixels after it the sign glyph (sign 0..11) in its
// element colour; 3 pixels after that, when retro, the retrograde glyph.
// Glyphs at their measured size but at least 20, vertically centred, and
// only with an image list.
void DrawPositionCell(TCanvas* canvas, const TImageList* glyphs, const TRect& rect,
                      const std::string& text, int sign, bool retro, TColor retroColour);
// Text height of "Wg" in the canvas's current font, the tables' line measure.
int TextHeightWg(TCanvas* canvas);
// The widest degree text of the tables, 359° 59' 59".
std::string WidestDegrees();
// The width a position cell needs for a text drawn as DrawPositionCell draws
// it in the grid's font: with a sign glyph and, when retro, the retrograde
// glyph, and 3 pixels to spare on the right.
int PositionCellWidth(TStringGrid* grid, const TImageList* glyphs, const std::string& text,
                      bool sign, bool retro);
// Runs a measure on a scratch canvas set to the grid's font, as its cells start.
int MeasureInGridFont(TStringGrid* grid, const std::function<int(TCanvas&)>& measure);
// Widens a column of the grid to at least width pixels.
void GrowColumn(TStringGrid* grid, int col, int width);

}  // namespace ReportGridUtils
