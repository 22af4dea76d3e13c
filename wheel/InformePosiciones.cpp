#include "InformePosiciones.h"

#include <algorithm>

#include "FormMainServicios.h"
#include "ReportPrintWindow.h"
#include "Rueda.h"
#include "Speculum.h"
#include "WheelGlyphs.h"

namespace SpeculumPrint {
namespace {

using namespace ReportLayout;

const std::vector<int> kWidths = {50, 92, 82, 82, 82, 82, 82, 82, 82, 82, 92};
constexpr int kRowHeight = 480;
constexpr int kBlockGap = 200;
constexpr int kRightInset = 40;

}  // namespace

bool Gather(TFormMainServicios* host, TSpeculumPrintInfo& info) {
    if (!BuildPersonHeader(host, info.Cabecera)) return false;
    TCalculoCarta set;
    host->GetCartaActiva(set);
    return GatherBlocks(host->FechaSucesoMarcada() ? set.Transito : set.Radix, info);
}

void ShowSpeculumReport(TFormMainServicios* host, const TImageList* glyphs) {
    ReportPrintWindow::OpenPersonReport(ReportPrintWindow::Speculum, host, glyphs, &Gather,
                                        &LayoutSpeculum);
}

bool GatherBlocks(const TCartaData& carta, TSpeculumPrintInfo& info) {
    info.Carta = carta;
    Speculum::HeaderTexts(carta, info.Bloques[0], info.Bloques[1], info.Bloques[2],
                          info.Bloques[3]);
    return !info.Bloques[0].empty();
}

void LayoutSpeculum(TReportPages& preview, const TSpeculumPrintInfo& info,
                    const TImageList* glyphs) {
    TCanvas* c = BeginReport(preview);
    const int lastLine = DrawPersonHeader(c, info.Cabecera, "");
    const int lh = ReportLineHeight(c);
    const int step = HeaderLineStep(c);

    const int blocksTop = lastLine + lh + 200;
    const int w = ((preview.PaperWidth() - 2 * kMargin) - 3 * kBlockGap) / 4;
    for (int k = 0; k < 4; ++k)
        DrawTextLines(c, kMargin + k * (w + kBlockGap), blocksTop, step,
                      info.Bloques[static_cast<size_t>(k)]);

    // Four line heights and 300 below the blocks; with our fonts the header
    // step can exceed the line height, so never less than the longest block's
    // bottom and 100.
    int longest = 0;
    for (const std::string& b : info.Bloques) longest = std::max(longest, TextLineCount(b));
    const int top = std::max(blocksTop + 4 * lh + 300, blocksTop + (longest - 1) * step + lh + 100);
    const auto xs = ColumnEdges(kWidths, TableScale(preview.PaperWidth(), kWidthBase));
    const auto ys = RowEdges(top, kHeaderRowHeight, kRowHeight, 12);
    DrawGrid(c, xs, ys);
    DrawHeaderCaptions(c, xs, top, kHeaderRowHeight,
                       {"Planeta", "Longitud", "Latitud", "Declinacion", "RA", "MD", "AD", "SA",
                        "M.D.O.", "Polo", "OA/OD"});
    const bool bodies = info.Carta.Planetas.size() >= 13;
    for (int p = 1; p <= 12; ++p) {
        const int rowTop = ys[static_cast<size_t>(p)];
        Rueda::DrawGlyph(c, {xs[0], rowTop, xs[1], rowTop + kRowHeight}, glyphs,
                         WheelGlyphs::GlifoDeCuerpo(p), clBlack);
        SetupReportCanvas(c);
        if (!bodies) continue;
        const auto texts = Speculum::BodyRowTexts(info.Carta.Planetas[static_cast<size_t>(p)]);
        for (int col = 1; col < Speculum::kColumnas; ++col) {
            const QString t = QString::fromStdString(texts[static_cast<size_t>(col)]);
            if (t.isEmpty()) continue;
            const int cellWidth = xs[static_cast<size_t>(col + 1)] - xs[static_cast<size_t>(col)];
            FitFontToWidth(c, t, cellWidth - 2 * kRightInset);
            const TSize ext = c->TextExtent(t);
            c->TextOut(xs[static_cast<size_t>(col + 1)] - kRightInset - ext.cx,
                       rowTop + (kRowHeight - ext.cy) / 2, t);
            SetupReportCanvas(c);
        }
    }
    DrawReportFooter(c, &preview);
    preview.EndDoc();
}

}  // namespace SpeculumPrint
