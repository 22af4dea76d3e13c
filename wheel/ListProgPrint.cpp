/*
 * Prints the progression list in two stages: Gather and GatherRows fill a TListProgPrintInfo, and
 * LayoutListProg draws that record on the preview pages. ShowListProgReport passes both stages to
 * the report window as callbacks. The layout stacks header, text block and table from the top
 * down, each vertical position derived from the one before. Drawing a cell changes the canvas
 * font, so SetupReportCanvas runs between cells.
 */
#include "ListProgPrint.h"

#include <algorithm>

#include "ReportPrintWindow.h"
#include "Rueda.h"
#include "WheelGlyphs.h"

namespace ListProgPrint {
namespace {

using namespace ReportLayout;

// One width per grid column, the label column first. They add up to 1210, the kWidthBase that the
// table scale is computed from, so a changed width needs the same change there.
const std::vector<int> kWidths = {50, 110, 110, 105, 110, 110, 105, 90, 90, 110, 110, 110};
constexpr int kRowHeight = 420;
constexpr int kTextInset = 35;
constexpr int kRxGlyph = 42;
constexpr int kRxMargin = 100;

// Body rows of these columns show the retrograde mark.
bool RetroColumn(int col) {
    return col == 1 || col == 2 || col == 4 || col == 5 || col == 9 || col == 10;
}

// Lays text, sign glyph and optional mark from left to right; a KVL value (negative sign) is
// centred alone. An invalid or empty cell stays blank.
void DrawDataCell(TCanvas* c, const TImageList* glyphs, const TRect& r,
                  const TListProgPrintCell& cell, int row, int col) {
    if (!cell.Valida || cell.Texto.empty()) return;
    const QString t = QString::fromStdString(cell.Texto);
    const int w = r.Width(), h = r.Height();
    c->Font.Size = w < 800 ? 6 : w < 1100 ? 7 : 9;
    if (cell.Signo < 0) {
        FitFontToWidth(c, t, w - 2 * kTextInset);
        DrawCentered(c, r, t);
        return;
    }
    const int x = r.Left + kTextInset;
    // 215 units are held for the glyph beside the text: in a cell 1000 wide, text over 1000 - 35 -
    // 215 - 35 = 715 drops to size 6 before the finer fit below.
    if (x + c->TextExtent(t).cx + 215 > r.Right - kTextInset && c->Font.Size > 6) c->Font.Size = 6;
    const int side = GlyphSquareSide(c, glyphs, cell.Signo, h);
    const bool retro = row <= 12 && RetroColumn(col) && cell.Retrogrado;
    // The mark is a bold text, as wide as it measures. Every cell of a column
    // that shows it keeps its room and a millimetre after it, so the
    // column's texts share one size and no mark meets the border.
    const int rxSide = RetroColumn(col) ? Rueda::MeasureGlyph(c, glyphs, kRxGlyph) : 0;
    // Our fonts run wider: keep text and glyphs inside the cell.
    FitFontToWidth(c, t,
                   w - kTextInset - 45 - side - (rxSide ? 35 + rxSide + kRxMargin : kTextInset));
    // Measured again because the fit may have shrunk the font; the glyph and mark positions follow
    // from this width.
    const TSize ext = c->TextExtent(t);
    c->TextOut(x, r.Top + (h - ext.cy) / 2, t);
    const int gx = x + ext.cx + 45;
    const int gy = r.Top + (h - side) / 2;
    Rueda::DrawGlyph(c, {gx, gy, gx + side, gy + side}, glyphs, cell.Signo, clBlack);
    if (retro) {
        const int rx = gx + side + 35;
        Rueda::DrawGlyph(c, {rx, r.Top, rx + rxSide, r.Bottom}, glyphs, kRxGlyph, clBlack);
    }
}

}  // namespace

bool GatherRows(const TCalculoCarta& calculo, const TMomentoYLugar& evento,
                TListProgPrintInfo& info) {
    // Bodies are indexed from 1, so twelve of them need thirteen entries.
    if (calculo.Radix.Planetas.size() < 13) return false;
    info.Cabecera.Titulo = kTitulo;
    if (!ListProg::BuildPrintRows(calculo, info.Filas, evento)) return false;
    info.TextoInfo = ListProg::InfoText(calculo);
    return true;
}

// The header comes first, so a failure there ends the job before any chart is fetched or computed.
bool Gather(TFormMainServicios* host, TListProgPrintInfo& info) {
    if (!BuildPersonHeader(host, info.Cabecera)) return false;
    TCalculoCarta set;
    host->GetCartaActiva(set);
    TMomentoYLugar evento;
    host->GetMomentoYLugar(evento);
    return GatherRows(set, evento, info);
}

void ShowListProgReport(TFormMainServicios* host, const TImageList* glyphs) {
    ReportPrintWindow::OpenPersonReport(ReportPrintWindow::ListProg, host, glyphs, &Gather,
                                        &LayoutListProg);
}

void LayoutListProg(TReportPages& preview, const TListProgPrintInfo& info,
                    const TImageList* glyphs) {
    TCanvas* c = BeginReport(preview);
    const int lastLine = DrawPersonHeader(c, info.Cabecera, "");
    const int lh = ReportLineHeight(c);
    const int step = HeaderLineStep(c);
    int y = lastLine + lh + 100;
    if (!info.TextoInfo.empty()) {
        DrawTextLines(c, kMargin, y, step, info.TextoInfo);
        // Five line heights are kept for the text; its lines at the header
        // step may need more with our fonts.
        const int lines = TextLineCount(info.TextoInfo);
        // With step equal to lh, three lines still take 5 lh, while seven lines take 7 lh and push
        // the table down.
        y += std::max(5 * lh, (lines - 1) * step + lh) + 100;
    }

    // Twelve widths give thirteen edges: column k spans xs[k] to xs[k + 1], and data row n starts
    // at ys[n], below the header row.
    const auto xs = ColumnEdges(kWidths, TableScale(preview.PaperWidth(), kWidthBase));
    const auto ys = RowEdges(y, kHeaderRowHeight, kRowHeight, 24);
    DrawGrid(c, xs, ys);
    static const char* const kCaptions[] = {
        "",           "Natal Ecl.", "Natal Asc.", "Natal KVL", "Trans. Ecl.", "Trans. Asc.",
        "Trans. KVL", "DirP Dir.",  "DirP Conv.", "Dir. Sec.", "Arco Solar",  "Radix Transc."};
    c->Font.Size = 7;
    for (int k = 1; k < 12; ++k) {
        const TRect r{xs[static_cast<size_t>(k)], y, xs[static_cast<size_t>(k + 1)],
                      y + kHeaderRowHeight};
        const QString t = kCaptions[k];
        FitFontToWidth(c, t, r.Width() - 2 * kTextInset);
        DrawCentered(c, r, t);
        // A long caption may have been fitted to a smaller size; without this the next one would
        // start from it.
        c->Font.Size = 7;
    }
    SetupReportCanvas(c);

    for (int row = 1; row <= 24; ++row) {
        // Rows and columns count from 1 here but are stored from 0: row 13, the first cusp, is
        // Filas[12], and column 1 is Celdas[0].
        const TListProgPrintRow& fila = info.Filas[static_cast<size_t>(row - 1)];
        const int top = ys[static_cast<size_t>(row)];
        const TRect label{xs[0], top, xs[1], top + kRowHeight};
        if (row <= 12) {
            Rueda::DrawGlyph(c, label, glyphs, WheelGlyphs::GlifoDeCuerpo(row), clBlack);
        } else {
            c->Font.Size = 7;
            const std::string text =
                fila.Etiqueta.empty() ? ListProg::RowLabel(row) : fila.Etiqueta;
            DrawCentered(c, label, QString::fromStdString(text));
        }
        SetupReportCanvas(c);
        for (int col = 1; col <= 11; ++col) {
            const TRect r{xs[static_cast<size_t>(col)], top, xs[static_cast<size_t>(col + 1)],
                          top + kRowHeight};
            DrawDataCell(c, glyphs, r, fila.Celdas[static_cast<size_t>(col - 1)], row, col);
            SetupReportCanvas(c);
        }
    }
    DrawReportFooter(c, &preview);
    preview.EndDoc();
}

}  // namespace ListProgPrint
