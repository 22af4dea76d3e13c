/*
 * Prints the rulerships table as a report page. Gather collects the person header, the active
 * chart and the orbs from the main window, and GatherRows turns them into a TRegenciasPrintInfo
 * through Regencias::BuildPrintRows. LayoutRegencias then draws from that structure alone, without
 * going back to the window. ShowRegenciasReport hands both functions to the report window as
 * callbacks.
 */
#include "RegenciasPrint.h"

#include "FormMainServicios.h"
#include "ReportPrintWindow.h"
#include "Rueda.h"
#include "WheelGlyphs.h"

namespace RegenciasPrint {
namespace {

using namespace ReportLayout;

// One width per table column, equal to those of the screen grid. They add up to 762, against the
// kWidthBase of 812 used for scaling.
const std::vector<int> kWidths = {50, 44, 52, 62, 62, 58, 58, 58, 12, 38, 44, 50, 58, 58, 58};
constexpr int kRowHeight = 480;
constexpr int kTextInset = 40;
// Drawn for a body value outside 1..12 other than the empty value.
constexpr int kOtherGlyph = 44;

bool BodyColumn(int col) { return col == 0 || col == 6 || col == 7 || col == 13 || col == 14; }
bool SignColumn(int col) { return col == 1 || col == 5 || col == 10 || col == 11 || col == 12; }

}  // namespace

bool GatherRows(const TCartaData& radix, const TTablasOrbes& orbs, bool ascensional,
                TRegenciasPrintInfo& info) {
    if (radix.Planetas.size() < 13) return false;
    info.Cabecera.Titulo = kTitulo;
    info.Subtitulo = ascensional ? "Natal Ascensional" : "Natal Ecliptica";
    // Kind 1 selects the ascensional frame and 0 the ecliptic one. If this fails, the titles in
    // info are already set, so the caller must go by the result.
    return Regencias::BuildPrintRows(radix, orbs, ascensional ? 1 : 0, info.Filas);
}

bool Gather(TFormMainServicios* host, TRegenciasPrintInfo& info) {
    // The header comes first: when it fails, no chart is fetched.
    if (!BuildPersonHeader(host, info.Cabecera)) return false;
    TCalculoCarta set;
    host->GetCartaActiva(set);
    TTablasOrbes orbs;
    host->GetTolerancias(orbs);
    return GatherRows(set.Radix, orbs, host->NatalAscensionalMarcada(), info);
}

void ShowRegenciasReport(TFormMainServicios* host, const TImageList* glyphs) {
    ReportPrintWindow::OpenPersonReport(ReportPrintWindow::Regencias, host, glyphs, &Gather,
                                        &LayoutRegencias);
}

void LayoutRegencias(TReportPages& preview, const TRegenciasPrintInfo& info,
                     const TImageList* glyphs) {
    TCanvas* c = BeginReport(preview);
    const int lastLine = DrawPersonHeader(c, info.Cabecera, info.Subtitulo);
    const int top = lastLine + ReportLineHeight(c) + 200;
    const auto xs = ColumnEdges(kWidths, TableScale(preview.PaperWidth(), kWidthBase));
    const auto ys = RowEdges(top, kHeaderRowHeight, kRowHeight, 12);
    DrawGrid(c, xs, ys);
    DrawHeaderCaptions(
        c, xs, top, kHeaderRowHeight,
        {"Planeta", "Signo", "Dignidad", "Regencia", "Ocupancia", "Decanato", "Intencion",
         "Ejecucion", "", "Casa", "Signo", "Co-Reg", "Decanato", "Intencion", "Ejecucion"});
    for (int row = 0; row < 12; ++row) {
        const TRegenciasPrintRow& f = info.Filas[static_cast<size_t>(row)];
        // ys[0] is the top of the caption row, so data row 0 starts at ys[1].
        const int rowTop = ys[static_cast<size_t>(row + 1)];
        for (int col = 0; col < Regencias::kColumnas; ++col) {
            const TRect r{xs[static_cast<size_t>(col)], rowTop, xs[static_cast<size_t>(col + 1)],
                          rowTop + kRowHeight};
            const Int32 v = f.Valores[static_cast<size_t>(col)];
            if (col == 3) {
                const QString t = QString::fromStdString(f.TextoRegencia);
                if (!t.isEmpty()) {
                    // The font is fitted before TextExtent is read, so the text is centred by its
                    // final height. The inset is taken off on both sides, 80 units in all.
                    FitFontToWidth(c, t, r.Width() - 2 * kTextInset);
                    c->TextOut(r.Left + kTextInset, r.Top + (r.Height() - c->TextExtent(t).cy) / 2,
                               t);
                }
            } else if (col == 4 || col == 9) {
                const QString t = QString::fromStdString(col == 4 ? f.TextoOcupancia : f.TextoCasa);
                DrawCentered(c, r, t);
            } else if (BodyColumn(col)) {
                // Unlike the screen grid, an empty value draws nothing here; only other values
                // outside 1..12 get kOtherGlyph.
                if (v >= 1 && v <= 12)
                    Rueda::DrawGlyph(c, r, glyphs, WheelGlyphs::GlifoDeCuerpo(v), clBlack);
                else if (v != Regencias::kVacio)
                    Rueda::DrawGlyph(c, r, glyphs, kOtherGlyph, clBlack);
            } else if (SignColumn(col)) {
                if (v >= 0 && v <= 11) Rueda::DrawGlyph(c, r, glyphs, v, clBlack);
            } else if (col == 2) {
                if (v >= 0) Rueda::DrawGlyph(c, r, glyphs, v, clBlack);
            }
            // Sets the canvas up again after each cell, because fitting the font for column 3 may
            // have changed it.
            SetupReportCanvas(c);
        }
    }
    DrawReportFooter(c, &preview);
    preview.EndDoc();
}

}  // namespace RegenciasPrint
