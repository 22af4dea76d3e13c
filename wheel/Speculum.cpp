/*
 * Turns one computed chart into the texts of a grid, one row per body, and into four blocks of
 * chart-wide values for labels. FillSpeculumGrid stores the strings of BodyRowTexts in the grid,
 * and DrawSpeculumCell later paints from those strings, not from the chart, so a changed chart
 * shows only after a new fill. HeaderTexts builds the blocks, taking its times from DisplayUT and
 * DisplayTT, and ShowSpeculumCaption puts them in the labels. Column numbers are shared by the
 * headings, the widths, WidestTexts and BodyRowTexts, so a moved column must move in all four.
 */
#include "Speculum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QLabel>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "ImageList.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "SucesosCalc.h"
#include "WheelGlyphs.h"

namespace Speculum {

namespace {

const char* const kCabeceras[kColumnas] = {"Planeta", "Longitud", "Latitud", "Declinacion",
                                           "ARv",     "DM",       "DA",      "SA",
                                           "KVL",     "Polo",     "OA/OD"};
// Starting widths in pixels, index for index with kCabeceras; ApplyLayout sets them before fitting
// each column to its texts.
constexpr int kAnchos[kColumnas] = {50, 92, 82, 82, 82, 82, 82, 82, 82, 82, 92};
const char* const kCRLF = "\r\n";
constexpr int kMargenDerecho = 3;
constexpr int kMargenIzquierdo = 2;

// The widest text a column can hold: every digit of the largest values, the
// sign, the quadrant and the AO/DO label.
QStringList WidestTexts(int col) {
    // Decimal degrees of 359°59'59", about 359.99972: three digits of degrees with full minutes
    // and seconds.
    const double maximo = 359 + 59 / 60.0 + 59 / 3600.0;
    const double conSigno = 89 + 59 / 60.0 + 59 / 3600.0;
    const std::string gms = ComunData::FormatearGMS(maximo);
    // The cases must follow the formats of BodyRowTexts. Columns 2, 3 and 6 carry a sign, so both
    // signs are measured; column 0 has no text to measure.
    switch (col) {
    case 2:
    case 3:
    case 6:
        return {QString::fromStdString(ComunData::FormatearGMSConSigno(conSigno)),
                QString::fromStdString(ComunData::FormatearGMSConSigno(-conSigno))};
    case 8: return {QString::fromStdString(gms + " (4)")};
    case 10: return {QString::fromStdString("AO " + gms), QString::fromStdString("DO " + gms)};
    default: return col > 0 ? QStringList{QString::fromStdString(gms)} : QStringList{};
    }
}

// Runs at setup and again at each fill, so the headings and widths are restored together with the
// body texts.
void ApplyLayout(TStringGrid& grid) {
    grid.SetColCount(kColumnas);
    grid.SetRowCount(kFilas);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    for (int c = 0; c < kColumnas; ++c) {
        grid.SetCell(c, 0, kCabeceras[c]);
        grid.SetColWidth(c, kAnchos[c]);
        // Body texts stand 3 pixels from the right edge; headers are centred.
        grid.FitColWidth(c, WidestTexts(c), kMargenDerecho + kMargenIzquierdo);
        // A centred heading needs the small margin on both sides, 2 + 2 = 4 pixels, against 3 + 2
        // = 5 for a body text.
        grid.FitColWidth(c, {kCabeceras[c]}, 2 * kMargenIzquierdo);
    }
}

// Bodies are read by index from 1, with entry 0 unused here, so the array must have its full
// length before any row is built.
bool HasBodies(const TCartaData& chart) {
    return static_cast<int>(chart.Planetas.size()) >= ComunData::LongitudArregloCarta;
}

// The switch as the calculator reads it.
bool DeltaTActivo(const TCartaData& chart) { return chart.ModoDeltaT == 1.0; }

// "%.2d": at least two digits.
std::string Two(int v) { return NumText::FormatInt(v, 2); }

}  // namespace

// Default drawing is switched off because the cells are painted by DrawSpeculumCell. The font is
// set before ApplyLayout, which fits the columns to their texts.
void SetupSpeculumGrid(TStringGrid* grid) {
    if (!grid) return;
    grid->SetDefaultDrawing(false);
    grid->SetDefaultRowHeight(20);
    TFont f;
    f.Name = "MS Sans Serif";
    f.Size = 9;
    grid->SetFont(f);
    ApplyLayout(*grid);
}

// Only the longitude is brought into one turn first; the other values are formatted as stored.
// Column 8 joins two fields, so quadrant 2 adds " (2)" after the position, and column 10 puts the
// ascension label before its value.
std::array<std::string, kColumnas> BodyRowTexts(const RecPlaneta& b) {
    using namespace ComunData;
    std::array<std::string, kColumnas> t;
    t[1] = FormatearGMS(static_cast<double>(CalcAstron::Normalizar360(b.Longitud)));
    t[2] = FormatearGMSConSigno(static_cast<double>(b.Latitud));
    t[3] = FormatearGMSConSigno(static_cast<double>(b.Declinacion));
    t[4] = FormatearGMS(static_cast<double>(b.AscensionRecta));
    t[5] = FormatearGMS(static_cast<double>(b.DistanciaMeridiana));
    t[6] = FormatearGMSConSigno(static_cast<double>(b.DiferenciaAscensional));
    t[7] = FormatearGMS(static_cast<double>(b.SemiArco));
    t[8] = FormatearGMS(static_cast<double>(b.PosicionCuadrante)) + " (" +
           NumText::FormatInt(b.Cuadrante) + ")";
    t[9] = FormatearGMS(static_cast<double>(b.Polo));
    t[10] = b.ModoAscension + " " + FormatearGMS(static_cast<double>(b.PosicionAscensional));
    return t;
}

void FillSpeculumGrid(TStringGrid* grid, const TCartaData& chart) {
    if (!grid || !HasBodies(chart)) return;
    // The early return stands before this call, so each begin is matched by the EndGridRedraw
    // below. A chart with too few bodies therefore leaves the old texts in place.
    ReportGridUtils::BeginGridRedraw(grid);
    ApplyLayout(*grid);
    for (int p = 1; p <= ComunData::NumPlanetas; ++p) {
        const auto texts = BodyRowTexts(chart.Planetas[static_cast<size_t>(p)]);
        for (int c = 0; c < kColumnas; ++c) grid->SetCell(c, p, texts[static_cast<size_t>(c)]);
    }
    ReportGridUtils::EndGridRedraw(grid, true);
}

// Rows outside the bodies, the heading row among them, go to the shared cell drawing. The draw
// state is not used, so a selected body cell looks like the others.
void DrawSpeculumCell(TStringGrid* grid, const TImageList* glyphs, int col, int row,
                      const TRect& rect, TGridDrawState) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return;
    if (row < 1 || row > ComunData::NumPlanetas) {
        ReportGridUtils::DrawGridCell(grid, col, row, rect, false);
        return;
    }
    if (col == 0) {
        ReportGridUtils::FillGridCell(grid, rect, clBtnFace);
        // Row numbers equal body numbers, which is why the row picks the glyph. Without an image
        // list the cell keeps just its background.
        if (glyphs) Rueda::DrawGlyph(canvas, rect, glyphs, WheelGlyphs::GlifoDeCuerpo(row), clNavy);
        return;
    }
    ReportGridUtils::FillGridCell(grid, rect, clWindow);
    const QString text = QString::fromStdString(grid->Cell(col, row));
    if (text.isEmpty()) return;
    // A clear brush keeps the text from painting its own background over the fill.
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Font.Color = clWindowText;
    const int h = ReportGridUtils::TextHeightWg(canvas);
    // Right-aligned, but never starting left of the cell: a text too wide for
    // its column loses its end, never its leading digits.
    const int x = std::max(rect.Left + kMargenIzquierdo,
                           rect.Right - kMargenDerecho - canvas->TextExtent(text).cx);
    // In a cell from 100 to 182, a text 70 wide starts at 182 - 3 - 70 = 109. One 90 wide would
    // start at 89, so it is held at 102.
    canvas->TextOut(x,
                    rect.Top + (rect.Height() - h) / 2, text);
}

// A stored UT counts only when later than 1 January 1800; an earlier or unset one is replaced by
// TT less Delta T. Delta T is in seconds, so 72 becomes -0.02 hours. With the switch off or Delta
// T zero, TT is returned unchanged.
TDateTime DisplayUT(const TCartaData& chart) {
    if (chart.FechaHoraUT > DateTimeRtl::EncodeDate(1800, 1, 1)) return chart.FechaHoraUT;
    // Hours go through the calendar-convention sum: before 1899-12-30 a plain
    // subtraction would move the time of day the wrong way.
    if (DeltaTActivo(chart) && chart.DeltaT != 0)
        return CalcAstrol::SumarHorasFecha(chart.FechaHoraTT,
                                           CalcAstrol::THoras(-chart.DeltaT / 3600.0));
    return chart.FechaHoraTT;
}

// Starts from the displayed UT instead of the stored TT, so the two times shown differ by Delta T
// with the switch on and are equal with it off.
TDateTime DisplayTT(const TCartaData& chart) {
    const TDateTime ut = DisplayUT(chart);
    return DeltaTActivo(chart)
               ? CalcAstrol::SumarHorasFecha(ut, CalcAstrol::THoras(chart.DeltaT / 3600.0))
               : ut;
}

void HeaderTexts(const TCartaData& chart, std::string& b0, std::string& b1, std::string& b2,
                 std::string& b3) {
    // Cleared before the checks, so an early return leaves all four blocks empty whatever the
    // caller passed in.
    b0.clear(), b1.clear(), b2.clear(), b3.clear();
    if (!HasBodies(chart)) return;
    if (!SucesosCalc::FechaValidaD(chart.FechaHoraTT) &&
        !SucesosCalc::FechaValidaD(chart.FechaHoraUT))
        return;
    const bool lmt = SucesosCalc::CartaUsaLMT(chart, chart.FechaLocal);
    const std::string dateLabel = lmt ? "Fecha LMT" : "Fecha TU";
    const std::string timeLabel = lmt ? "Hora LMT" : "Hora TU";
    const TDateTime ut = DisplayUT(chart);
    std::string date;
    // The explicit year replaces the one in the date value, while day and month still come from
    // ut. A year of -43 prints as 43 + 1 = 44 AC, because that count has a year 0.
    if (chart.AnioExplicito != 0) {
        int y, m, d;
        DateTimeRtl::DecodeDate(ut, y, m, d);
        date = Two(d) + " " + DateTimeRtl::ShortMonthName(m) + " " +
               NumText::FormatInt(std::llabs(static_cast<long long>(chart.AnioExplicito)) + 1) +
               " AC";
    } else {
        date = DateTimeRtl::FormatDateTime("dd mmm yyyy", ut);
    }
    const std::string time = DateTimeRtl::FormatDateTime("hh:nn:ss.zzz", ut);
    b0 = dateLabel + ": " + date + kCRLF + timeLabel + ": " + time + kCRLF +
         "Delta Time: " + NumText::FormatScreen(chart.DeltaT, 7) + kCRLF +
         "Tiempo efemerides: " + DateTimeRtl::FormatDateTime("hh:nn:ss.zzz", DisplayTT(chart));
    // Fifteen degrees of ARMC make one hour of sidereal time, so 90 degrees reads as 6 hours.
    b1 = "Dia Juliano: " + NumText::FormatScreen(chart.DiaJuliano, 4) + kCRLF +
         "Tiempo Sideral: " + ComunData::FormatearHMS(chart.ARMC / 15) + kCRLF +
         "ARMC: " + ComunData::FormatearGMS(chart.ARMC);
    b2 = "Oblicuidad Ecliptica: " + ComunData::FormatearGMS(chart.Oblicuidad) + kCRLF +
         "Longitud Sol Verdadero: " + ComunData::FormatearGMS(chart.LongitudSolVerdadero) + kCRLF +
         "Longitud Sol Medio: " + ComunData::FormatearGMS(chart.LongitudSolMedio);
    b3 = "Ecuacion de tiempo: " + ComunData::FormatearHoraMs(chart.EcuacionTiempo);
}

void ShowSpeculumCaption(QLabel* title, const std::array<QLabel*, 4>& labels,
                         const std::string& name, const TCartaData& chart) {
    const QString trimmed = QString::fromStdString(name).trimmed();
    if (title)
        title->setText(trimmed.isEmpty() ? QStringLiteral("Speculum")
                                         : QStringLiteral("Speculum | ") + trimmed);
    std::array<std::string, 4> blocks;
    HeaderTexts(chart, blocks[0], blocks[1], blocks[2], blocks[3]);
    for (size_t i = 0; i < 4; ++i) {
        // Each label may be missing on its own. An empty first block means HeaderTexts found
        // nothing to show, and then every label is blanked so no values of an earlier chart
        // remain.
        if (!labels[i]) continue;
        // A label breaks lines at LF; the CR of the shared texts would show.
        labels[i]->setText(blocks[0].empty() ? QString()
                                             : QString::fromStdString(blocks[i]).replace(
                                                   QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

}  // namespace Speculum
