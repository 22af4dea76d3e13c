#include "EfemeridesPrint.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "ReportPrintWindow.h"
#include "Rueda.h"
#include "WheelGlyphs.h"

namespace EfemeridesPrint {
namespace {

using namespace ReportLayout;

constexpr int kHeaderHeight = 480;
constexpr int kRowHeight = 340;
constexpr int kTextInset = 35;
constexpr int kRxGlyph = 42;

void DrawDataCell(TCanvas* c, const TImageList* glyphs, const TRect& r,
                  const TEfemeridesPrintCell& cell) {
    if (!cell.Valida || cell.Texto.empty()) return;
    const QString t = QString::fromStdString(cell.Texto);
    const int w = r.Width();
    c->Font.Size = w < 900 ? 6 : w < 1200 ? 7 : 9;
    const int side = cell.ConGlifo ? GlyphSquareSide(c, glyphs, cell.Signo, kRowHeight) : 0;
    // The mark is a bold text, as wide as it measures whatever the row's height.
    const int rxSide =
        cell.ConGlifo && cell.Retrogrado ? Rueda::MeasureGlyph(c, glyphs, kRxGlyph) : 0;
    // Our fonts run wider: keep text and glyphs inside the cell.
    FitFontToWidth(c, t, w - 2 * kTextInset - (side ? 45 + side : 0) - (rxSide ? 30 + rxSide : 0));
    const TSize ext = c->TextExtent(t);
    const int x = r.Left + kTextInset;
    c->TextOut(x, r.Top + (r.Height() - ext.cy) / 2, t);
    if (!cell.ConGlifo) return;
    const int gx = x + ext.cx + 45, gy = r.Top + (r.Height() - side) / 2;
    Rueda::DrawGlyph(c, {gx, gy, gx + side, gy + side}, glyphs, cell.Signo, clBlack);
    if (cell.Retrogrado) {
        const int rx = gx + side + 30;
        Rueda::DrawGlyph(c, {rx, r.Top, rx + rxSide, r.Bottom}, glyphs, kRxGlyph, clBlack);
    }
}

int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

}  // namespace

bool Gather(const TFormMainServicios* host, TEfemeridesPrintInfo& info) {
    if (!host) return false;
    TEfemeridesControles ctl;
    host->GetEfemeridesControles(ctl);
    const int month = ctl.MesIndice + 1;
    const int year = Efemerides::ParseYear(ctl.AnioTexto, CurrentYear());
    if (month < 1 || month > 12) return false;
    const int mode = (ctl.ModoIndice == 1 || ctl.ModoIndice == 2) ? ctl.ModoIndice : 0;
    info.Mes = static_cast<Word>(month);
    info.Anio = static_cast<Word>(year);
    info.Modo = static_cast<Byte>(mode);
    info.Titulo = Efemerides::Title(month, year, mode);
    int dias = 0;
    Efemerides::BuildPrintRows(year, month, mode, info.Filas, dias);
    info.NumDias = std::clamp(dias, 0, static_cast<int>(info.Filas.size()));
    return info.NumDias > 0;
}

void LayoutEfemerides(TReportPages& preview, const TEfemeridesPrintInfo& info,
                      const TImageList* glyphs) {
    TCanvas* c = BeginReport(preview);
    const int step = HeaderLineStep(c);
    c->Font.Bold = true;
    c->TextOut(kMargin, kMargin, "Efemerides del mes");
    c->Font.Bold = false;
    const int titleY = kMargin + step;
    c->TextOut(kMargin, titleY, QString::fromStdString(info.Titulo));
    const int top = titleY + step + 150;

    std::vector<int> widths(12, 105);
    widths[0] = 80;
    const auto xs = ColumnEdges(widths, TableScale(preview.PaperWidth(), kWidthBase));
    const int days = std::clamp<int>(info.NumDias, 0, static_cast<int>(info.Filas.size()));
    const auto ys = RowEdges(top, kHeaderHeight, kRowHeight, days);
    DrawGrid(c, xs, ys);
    c->Font.Size = 8;
    DrawCentered(c, {xs[0], top, xs[1], top + kHeaderHeight}, "Dia");
    SetupReportCanvas(c);
    if (glyphs)
        for (int col = 1; col <= 11; ++col)
            Rueda::DrawGlyph(c,
                             {xs[static_cast<size_t>(col)], top, xs[static_cast<size_t>(col + 1)],
                              top + kHeaderHeight},
                             glyphs, WheelGlyphs::GlifoDeCuerpo(col), clBlack);
    SetupReportCanvas(c);

    for (int d = 0; d < days; ++d) {
        const TEfemeridesPrintRow& row = info.Filas[static_cast<size_t>(d)];
        const int rowTop = ys[static_cast<size_t>(d + 1)];
        c->Font.Size = 7;
        const QString label = QString::fromStdString(row.Etiqueta);
        c->TextOut(xs[0] + kTextInset, rowTop + (kRowHeight - c->TextExtent(label).cy) / 2, label);
        SetupReportCanvas(c);
        for (int col = 1; col <= 11; ++col) {
            const TRect r{xs[static_cast<size_t>(col)], rowTop, xs[static_cast<size_t>(col + 1)],
                          rowTop + kRowHeight};
            DrawDataCell(c, glyphs, r, row.Celdas[static_cast<size_t>(col - 1)]);
            SetupReportCanvas(c);
        }
    }
    DrawReportFooter(c, &preview);
    preview.EndDoc();
}

void ShowEfemeridesReport(TFormMainServicios* host, const TImageList* glyphs) {
    auto info = std::make_shared<TEfemeridesPrintInfo>();
    const bool hayDatos = Gather(host, *info);
    ReportPrintWindow::OpenReport(
        ReportPrintWindow::Efemerides, hayDatos, "Efemerides | " + info->Titulo,
        [info, glyphs](TReportPages& pages) { LayoutEfemerides(pages, *info, glyphs); });
}

}  // namespace EfemeridesPrint
