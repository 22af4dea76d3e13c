/*
 * Shared helpers for grids that paint their own cells: setup, redraw locking, cell backgrounds,
 * texts, frames and position cells with glyphs. They work on the grid's own canvas and, apart from
 * DrawFrame, leave brush or font settings changed, so a caller sets what it needs before drawing
 * further. DrawPositionCell and PositionCellWidth are a pair: one paints the layout whose width
 * the other computes.
 */
#include "ReportGridUtils.h"

#include <algorithm>
#include <functional>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "ComunData.h"
#include "Rueda.h"
#include "StringGrid.h"
#include "WheelGlyphs.h"

namespace ReportGridUtils {

namespace {

// The grid's font in the window-text colour, normal style.
void GridFont(TStringGrid& grid, TCanvas& canvas) {
    const TFont& f = grid.Font();
    canvas.Font.Name = f.Name;
    canvas.Font.Charset = f.Charset;
    canvas.Font.Size = f.Size;
    canvas.Font.Bold = false;
    canvas.Font.Color = clWindowText;
}

}  // namespace

// A fixed sample with a tall letter and a descender gives the same height for any text, so texts
// in a row share one baseline. Without a canvas the height is 0.
int TextHeightWg(TCanvas* canvas) {
    return canvas ? canvas->TextExtent(QStringLiteral("Wg")).cy : 0;
}

void SetCanvasFont(TCanvas* canvas, const std::string& name, int size) {
    if (!canvas) return;
    canvas->Font.Name = name;
    canvas->Font.Charset = TFontCharset::Default;
    canvas->Font.Bold = false;
    canvas->Font.Size = size;
}

// Each call needs a matching EndGridRedraw on the same control, or its painting stays suspended. A
// TStringGrid uses its own update pair, any other widget Qt's updates flag.
void BeginGridRedraw(QWidget* control) {
    if (auto* grid = dynamic_cast<TStringGrid*>(control))
        grid->BeginUpdate();
    else if (control)
        control->setUpdatesEnabled(false);
}

void EndGridRedraw(QWidget* control, bool invalidate) {
    if (auto* grid = dynamic_cast<TStringGrid*>(control)) {
        grid->EndUpdate(invalidate);
    } else if (control) {
        control->setUpdatesEnabled(true);
        if (invalidate) control->update();
    }
}

// The result tells whether the cell lies in a fixed row, not whether it was painted: a data row
// painted through paintDataRows still returns false. Fixed columns are not considered.
bool DrawGridCell(TStringGrid* grid, int column, int row, const TRect& rect, bool paintDataRows) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return false;
    const int h = TextHeightWg(canvas);
    const QString text = QString::fromStdString(grid->Cell(column, row));
    const bool fixed = row < grid->FixedRows();
    if (!fixed && !paintDataRows) return false;
    canvas->Brush.Style = TBrushStyle::Solid;
    canvas->Brush.Color = fixed ? clBtnFace : clWindow;
    canvas->FillRect(rect);
    if (!text.isEmpty()) {
        // The clear brush keeps TextOut from filling a box behind the letters.
        canvas->Brush.Style = TBrushStyle::Clear;
        GridFont(*grid, *canvas);
        const int x =
            fixed ? rect.Left + (rect.Width() - canvas->TextExtent(text).cx) / 2 : rect.Left + 2;
        canvas->TextOut(x, rect.Top + (rect.Height() - h) / 2, text);
    }
    return fixed;
}

void FillGridCell(TStringGrid* grid, const TRect& rect, TColor colour) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return;
    canvas->Brush.Style = TBrushStyle::Solid;
    canvas->Brush.Color = colour;
    canvas->FillRect(rect);
}

void DrawFocusFrame(TStringGrid* grid, const TRect& rect, bool focused) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas || !focused) return;
    canvas->Pen.Color = clBlack;
    canvas->Pen.Width = 1;
    canvas->Pen.Style = TPenStyle::Dot;
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Rectangle(rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1);
    // Only the pen style is put back, so that later lines are not dotted; the pen's colour and
    // width and the clear brush remain.
    canvas->Pen.Style = TPenStyle::Solid;
}

void DrawCellText(TStringGrid* grid, int column, int row, const TRect& rect, bool centred) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return;
    const QString text = QString::fromStdString(grid->Cell(column, row));
    if (text.isEmpty()) return;
    // Paints no background and keeps the canvas's current font except for its colour, so the cell
    // must have been filled beforehand.
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Font.Color = clWindowText;
    const int h = TextHeightWg(canvas);
    const int x =
        centred ? rect.Left + (rect.Width() - canvas->TextExtent(text).cx) / 2 : rect.Left + 2;
    canvas->TextOut(x, rect.Top + (rect.Height() - h) / 2, text);
}

void DrawFrame(TCanvas* canvas, const TRect& rect, TColor colour, TPenStyle style, int width,
               int inset) {
    if (!canvas) return;
    const TRect r{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
    // An inset can use up the whole cell: a width of 10 with an inset of 5 leaves nothing, and no
    // frame is drawn.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    // The whole pen and the brush style are saved here and put back at the end, so the caller's
    // drawing settings survive.
    const TPen pen = canvas->Pen;
    const TBrushStyle brush = canvas->Brush.Style;
    canvas->Pen.Color = colour;
    canvas->Pen.Style = style;
    canvas->Pen.Width = width;
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Rectangle(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
    canvas->Pen = pen;
    canvas->Brush.Style = brush;
}

void SetupTableGrid(TStringGrid* grid, int rows, int fixedCols,
                    std::span<const char* const> headers, std::span<const int> widths) {
    if (!grid) return;
    // The widths decide the number of columns; a column beyond the end of headers gets an empty
    // caption.
    const int columns = static_cast<int>(widths.size());
    // With default drawing off, the cells' look is left to the owner's draw code, such as
    // DrawGridCell.
    grid->SetDefaultDrawing(false);
    TFont f;
    f.Name = "MS Sans Serif";
    f.Size = 9;
    grid->SetFont(f);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->unsetCursor();
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goTabs);
    grid->SetColCount(columns);
    grid->SetRowCount(rows);
    grid->SetFixedRows(1);
    grid->SetFixedCols(fixedCols);
    grid->SetDefaultRowHeight(20);
    for (int c = 0; c < columns; ++c) {
        grid->SetColWidth(c, widths[static_cast<size_t>(c)]);
        grid->SetCell(
            c, 0, static_cast<size_t>(c) < headers.size() ? headers[static_cast<size_t>(c)] : "");
    }
}

void DrawPositionCell(TCanvas* canvas, const TImageList* glyphs, const TRect& rect,
                      const std::string& text, int sign, bool retro, TColor retroColour) {
    // An empty text suppresses the glyphs as well, so a sign or retrograde mark does not appear
    // alone.
    if (!canvas || text.empty()) return;
    const QString t = QString::fromStdString(text);
    const int alto = rect.Height();
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Font.Color = clWindowText;
    canvas->TextOut(rect.Left + 4, rect.Top + (alto - TextHeightWg(canvas)) / 2, t);
    if (!glyphs) return;
    // With a text 50 wide the first glyph starts at Left + 58. If the sign measures 24, the
    // retrograde mark starts 27 further on, at Left + 85.
    int x = rect.Left + 4 + canvas->TextExtent(t).cx + 4;
    auto glifo = [&](int n, TColor colour) {
        const int lado = std::max(Rueda::MeasureGlyph(canvas, glyphs, n), 20);
        const int y = rect.Top + (alto - lado) / 2;
        Rueda::DrawGlyph(canvas, TRect{x, y, x + lado, y + lado}, glyphs, n, colour);
        x += lado + 3;
    };
    if (sign >= 0 && sign <= 11)
        glifo(WheelGlyphs::GlifoDeSigno(sign), ComunData::ColorElemento(sign));
    if (retro) glifo(WheelGlyphs::kRxGlyph, retroColour);
}

// The divisors are floating point on purpose: 59 / 60 in integers would be 0 and the minutes would
// be lost.
std::string WidestDegrees() { return ComunData::FormatearGMS(359 + 59 / 60.0 + 59 / 3600.0); }

int MeasureInGridFont(TStringGrid* grid, const std::function<int(TCanvas&)>& measure) {
    if (!grid || !measure) return 0;
    // A scratch canvas in the grid's font measures as the cells will draw.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    // Measuring needs the font and not the pixels, so a 1 x 1 image is enough. The painter must
    // live until measure returns.
    QPainter painter(&scratch);
    TQtCanvas canvas(painter);
    canvas.Font = grid->Font();
    canvas.Font.Bold = false;
    return measure(canvas);
}

int PositionCellWidth(TStringGrid* grid, const TImageList* glyphs, const std::string& text,
                      bool sign, bool retro) {
    return MeasureInGridFont(grid, [&](TCanvas& canvas) {
        // Repeats the steps of DrawPositionCell, and the two must change together. Text 50, sign
        // 24 and a retrograde mark of 16 raised to 20 give 58 + 27 + 23 = 108.
        int w = 4 + canvas.TextExtent(QString::fromStdString(text)).cx + 4;
        auto lado = [&](int n) { return std::max(Rueda::MeasureGlyph(&canvas, glyphs, n), 20); };
        if (sign) {
            int signo = 0;
            // Takes the widest of the twelve signs, so the column also fits when another sign
            // appears in it.
            for (int s = 0; s < 12; ++s) signo = std::max(signo, lado(WheelGlyphs::GlifoDeSigno(s)));
            w += signo + 3;
        }
        if (retro) w += lado(WheelGlyphs::kRxGlyph) + 3;
        return w;
    });
}

void GrowColumn(TStringGrid* grid, int col, int width) {
    // Widens only, so calling it for each row in turn leaves the column at the largest width asked
    // for. A column outside the grid is ignored.
    if (grid && col >= 0 && col < grid->ColCount() && grid->ColWidth(col) < width)
        grid->SetColWidth(col, width);
}

void DrawThickFrame(TCanvas* canvas, const TRect& rect) {
    DrawFrame(canvas, rect, clBlack, TPenStyle::Solid, 2, 0);
}

}  // namespace ReportGridUtils
