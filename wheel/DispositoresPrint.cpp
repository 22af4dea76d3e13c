/*
 * Collects and draws the printed report of a chart's rulers: a twelve-row table of sign, degree
 * and rulers, then a comparison of vectors in two frames that may run over several pages. Gather
 * takes the person header, the active chart and the orbs from the main window and passes the chart
 * to GatherRows, which fills a TDispositoresPrintInfo. LayoutDispositores then draws from that
 * structure without going back to the chart. ShowDispositoresReport hands both functions to the
 * report window. The two tables share one scale, so their columns shrink or grow together.
 */
#include "DispositoresPrint.h"

#include <algorithm>

#include "CalcAstrol.h"
#include "FormMainServicios.h"
#include "NumText.h"
#include "ReportPrintWindow.h"
#include "Rueda.h"
#include "WheelGlyphs.h"

namespace DispositoresPrint {
namespace {

using namespace ReportLayout;

const std::vector<int> kWidthsDisp = {70, 70, 150, 130};
// Four columns per frame (end, angle, end, deviation) on either side of the 45-wide mark column:
// 510 + 45 + 510 = 1065, which is kWidthBase. A change to these widths needs kWidthBase changed
// with it.
const std::vector<int> kWidthsComp = {190, 55, 190, 75, 45, 190, 55, 190, 75};
constexpr int kRowHeight = 480;
constexpr int kGapBetweenTables = 400;
constexpr int kMinGlyphSide = 19;
const char* const kGrado = "\u00B0";

// A row that isn't valid leaves its ruled cells empty. Body numbers pass through GlifoDeCuerpo to
// become glyph indexes, while the sign number is used as an index directly.
void DrawDispRow(TCanvas* c, const TImageList* glyphs, const std::vector<int>& xs, int top,
                 const TFilaDisp& f) {
    if (!f.Valida) return;
    const auto cell = [&](int k) { return TRect{xs[k], top, xs[k + 1], top + kRowHeight}; };
    Rueda::DrawGlyph(c, GlyphBox(c, glyphs, cell(0), WheelGlyphs::GlifoDeCuerpo(f.Planeta)), glyphs,
                     WheelGlyphs::GlifoDeCuerpo(f.Planeta), clBlack);
    Rueda::DrawGlyph(c, GlyphBox(c, glyphs, cell(1), f.Signo), glyphs, f.Signo, clBlack);
    DrawCentered(c, cell(2), QString::fromStdString(f.TextoGrado));
    const TRect r = cell(3);
    if (f.NumRegentes == 1) {
        Rueda::DrawGlyph(c, GlyphBox(c, glyphs, r, WheelGlyphs::GlifoDeCuerpo(f.Regente1)), glyphs,
                         WheelGlyphs::GlifoDeCuerpo(f.Regente1), clBlack);
    } else if (f.NumRegentes >= 2) {
        const auto side = [&](int n) {
            // Holds the side between 19 and the row height: a measured 600 becomes 480, a measured
            // 10 becomes 19.
            return std::max(std::min(Rueda::MeasureGlyph(c, glyphs, n), r.Height()), kMinGlyphSide);
        };
        const int l1 = side(WheelGlyphs::GlifoDeCuerpo(f.Regente1)),
                  l2 = side(WheelGlyphs::GlifoDeCuerpo(f.Regente2));
        // The pair is centred as one block with a gap of 4: sides of 100 and 120 in a cell 500
        // wide start at (500 - 224) / 2 = 138. The max makes a pair wider than its cell start at
        // the left edge.
        const int x = r.Left + std::max(0, (r.Width() - (l1 + 4 + l2)) / 2);
        const int y1 = r.Top + (r.Height() - l1) / 2, y2 = r.Top + (r.Height() - l2) / 2;
        Rueda::DrawGlyph(c, {x, y1, x + l1, y1 + l1}, glyphs,
                         WheelGlyphs::GlifoDeCuerpo(f.Regente1), clBlack);
        Rueda::DrawGlyph(c, {x + l1 + 4, y2, x + l1 + 4 + l2, y2 + l2}, glyphs,
                         WheelGlyphs::GlifoDeCuerpo(f.Regente2), clBlack);
    }
}

// Text centred horizontally, 3 below the cell top.
void TopCentred(TCanvas* c, const TRect& r, const QString& t) {
    c->Font.Color = clBlack;
    c->TextOut(r.Left + (r.Width() - c->TextExtent(t).cx) / 2, r.Top + 3, t);
}

void DrawCompRow(TCanvas* c, const TImageList* glyphs, const std::vector<int>& xs, int top,
                 const TFilaComp& f) {
    const auto cell = [&](int k) { return TRect{xs[k], top, xs[k + 1], top + kRowHeight}; };
    // Draws one frame's four cells from column first on, so it reads edges xs[first] to xs[first +
    // 4]. An invalid half stays blank while the other half still prints.
    const auto half = [&](const TMediaComp& h, int first) {
        if (!h.Valida) return;
        Dispositores::DrawCompHalf(c, glyphs, cell(first), h.RetroA, h.TextoA, h.SignoA, h.IndiceA,
                                   h.TipoA);
        TopCentred(c, cell(first + 1),
                   QString::fromStdString(NumText::FormatInt(h.Angulo) + kGrado));
        Dispositores::DrawCompHalf(c, glyphs, cell(first + 2), h.RetroB, h.TextoB, h.SignoB,
                                   h.IndiceB, h.TipoB);
        TopCentred(c, cell(first + 3),
                   QString::fromStdString(NumText::FormatScreen(h.Desviacion, 2) + kGrado));
    };
    half(f.Ecliptica, 0);
    half(f.Ascensional, 5);
    // "D" wins over the arrow, even when both halves are valid. The arrow needs both halves; a row
    // with one half and no ruler gets no mark.
    const char* mark = f.PorDispositor                                ? "D"
                       : (f.Ecliptica.Valida && f.Ascensional.Valida) ? "=>"
                                                                      : "";
    if (*mark) TopCentred(c, cell(4), mark);
}

// The comparison's header band: its two lines and the two frame captions.
void DrawCompBand(TCanvas* c, const std::vector<int>& xs, int top) {
    c->Line(xs.front(), top, xs.back(), top);
    c->Line(xs.front(), top + kHeaderRowHeight, xs.back(), top + kHeaderRowHeight);
    // The captions sit over columns 0 and 5, where DrawCompRow starts its two halves.
    DrawCentered(c, {xs[0], top, xs[1], top + kHeaderRowHeight}, "Carta Ecliptica");
    DrawCentered(c, {xs[5], top, xs[6], top + kHeaderRowHeight}, "Carta Ascensional");
}

// Closes this page's part of the comparison: bottom line, the column lines
// from the page's band to the bottom, the footer.
void ClosePage(TCanvas* c, const TReportPages& preview, const std::vector<int>& xs, int bandTop,
               int bottom) {
    c->Line(xs.front(), bottom, xs.back(), bottom);
    for (int x : xs) c->Line(x, bandTop, x, bottom);
    DrawReportFooter(c, &preview);
}

}  // namespace

bool GatherRows(const TCartaData& radix, const TTablasOrbes& orbs, TDispositoresPrintInfo& info) {
    // Bodies are numbered 1 to 12, so the list needs 13 records for index 12 to exist.
    if (radix.Planetas.size() < 13) return false;
    info.Cabecera.Titulo = kTitulo;
    info.Subtitulo = "Natal Ecliptica";
    // Starts from blank rows, so a reused info carries nothing over from an earlier chart.
    info.FilasDisp.fill(TFilaDisp{});
    Dispositores::BuildDispositorRows(radix.Planetas, info.FilasDisp);
    TVectores vectors;
    CalcAstrol::CalcularVectores(radix.Planetas, radix.Casas, radix.CasasAR, orbs, vectors);
    // Sized before the call because BuildCompRows writes into a span and can't grow it. The list
    // is then cut to the clamped count, so NumComp equals its size: 40 vectors with 25 rows
    // written leave 25.
    info.FilasComp.assign(vectors.size(), TFilaComp{});
    int count = 0;
    Dispositores::BuildCompRows(vectors, radix.Planetas, radix.CasasAR, count, info.FilasComp, orbs,
                                radix.Casas);
    count = std::clamp(count, 0, static_cast<int>(info.FilasComp.size()));
    info.FilasComp.resize(static_cast<size_t>(count));
    info.NumComp = count;
    return true;
}

bool Gather(TFormMainServicios* host, TDispositoresPrintInfo& info) {
    if (!BuildPersonHeader(host, info.Cabecera)) return false;
    TCalculoCarta set;
    host->GetCartaActiva(set);
    TTablasOrbes orbs;
    host->GetTolerancias(orbs);
    return GatherRows(set.Radix, orbs, info);
}

void ShowDispositoresReport(TFormMainServicios* host, const TImageList* glyphs) {
    ReportPrintWindow::OpenPersonReport(ReportPrintWindow::Dispositores, host, glyphs, &Gather,
                                        &LayoutDispositores);
}

void LayoutDispositores(TReportPages& preview, const TDispositoresPrintInfo& info,
                        const TImageList* glyphs) {
    TCanvas* c = BeginReport(preview);
    const int lastLine = DrawPersonHeader(c, info.Cabecera, info.Subtitulo);
    const double s = TableScale(preview.PaperWidth(), kWidthBase);

    // Table 1: the dispositors of the twelve bodies.
    const int top1 = lastLine + ReportLineHeight(c) + 200;
    const auto xs1 = ColumnEdges(kWidthsDisp, s);
    const auto ys1 = RowEdges(top1, kHeaderRowHeight, kRowHeight, 12);
    DrawGrid(c, xs1, ys1);
    DrawHeaderCaptions(c, xs1, top1, kHeaderRowHeight,
                       {"Planeta", "Signo", "Grado en signo", "Dispositor"});
    for (int r = 0; r < 12; ++r) {
        // ys1[0] is the top of the header, so body row r starts at ys1[r + 1].
        DrawDispRow(c, glyphs, xs1, ys1[static_cast<size_t>(r + 1)],
                    info.FilasDisp[static_cast<size_t>(r)]);
        // Puts the report's canvas setup back, so settings left by the row's glyphs and text don't
        // reach the next one.
        SetupReportCanvas(c);
    }

    // The comparison, continued on new pages below the bottom limit.
    const auto xs = ColumnEdges(kWidthsComp, s);
    const int limit = preview.PaperHeight() - kMargin - kFooterReserve;
    int bandTop = ys1.back() + kGapBetweenTables;
    DrawCompBand(c, xs, bandTop);
    int rowTop = bandTop + kHeaderRowHeight;
    // The smaller of count and list size, so a mismatched info can't index past its rows.
    const int n = std::min<int>(info.NumComp, static_cast<int>(info.FilasComp.size()));
    for (int i = 0; i < n; ++i) {
        // Tests the row's bottom edge: with a limit of 15000, a row top of 14600 would end at
        // 15080 and moves to a new page. The old page is closed at rowTop, the bottom of its last
        // row, and before NewPage, while c still refers to that page.
        if (rowTop + kRowHeight > limit) {
            ClosePage(c, preview, xs, bandTop, rowTop);
            preview.NewPage();
            // The canvas is fetched again and set up before drawing on the new page. bandTop moves
            // as well, because ClosePage starts this page's column lines there.
            c = preview.Canvas();
            SetupReportCanvas(c);
            c->TextOut(kMargin, kMargin, kContinuacion);
            bandTop = kMargin + ReportLineHeight(c) + 200;
            DrawCompBand(c, xs, bandTop);
            rowTop = bandTop + kHeaderRowHeight;
        } else if (rowTop > bandTop + kHeaderRowHeight) {
            // Separators go between rows only; the first row on a page already has the band's
            // lower line above it.
            c->Line(xs.front(), rowTop, xs.back(), rowTop);
        }
        DrawCompRow(c, glyphs, xs, rowTop, info.FilasComp[static_cast<size_t>(i)]);
        SetupReportCanvas(c);
        rowTop += kRowHeight;
    }
    // Closes the last page. With no rows, rowTop is still the bottom of the band, so the bare band
    // is closed there.
    ClosePage(c, preview, xs, bandTop, rowTop);
    preview.EndDoc();
}

}  // namespace DispositoresPrint
