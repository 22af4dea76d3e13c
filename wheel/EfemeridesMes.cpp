/*
 * Works out a month of daily positions for a set of bodies at 00:00 UT, as longitude, latitude or
 * declination, for a grid or for printing. ComputeMonth serves both uses: it gets each day's
 * bodies from PuntosDelDia, turns them into text cells with CeldaDePunto and stores the rows in
 * the single state behind EstadoMes. FillGrid has to run before DrawCell has positions to paint,
 * since the grid's own cells hold just the day labels. BuildPrintRows refills that same state and
 * copies the rows out.
 */
#include "EfemeridesMes.h"

#include <algorithm>
#include <exception>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "ConstDeltaT.h"
#include "DateTimeRtl.h"
#include "ImageList.h"
#include "JPLEngine.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "TextUtil.h"
#include "WheelGlyphs.h"

namespace Efemerides {

namespace {

const char* const kMeses[12] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                "Mayo",       "Junio",   "Julio",     "Agosto",
                                "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// Sunday comes first, to match weekday numbers 1 to 7 in DayName: 5 gives kDias[4], "Jueves".
const char* const kDias[7] = {"Domingo", "Lunes",   "Martes", "Miercoles",
                              "Jueves",  "Viernes", "Sabado"};

// rows includes the header row. Only the day column gets a caption text; DrawCell paints the other
// headers as body glyphs.
void ApplyLayout(TStringGrid& grid, int rows) {
    static constexpr const char* kCabecera[] = {"Dia"};
    static constexpr int kAnchos[kPuntos + 1] = {80,  105, 105, 105, 105, 105,
                                                 105, 105, 105, 105, 105, 105};
    ReportGridUtils::SetupTableGrid(&grid, rows, 1, kCabecera, kAnchos);
    // Widths grow to the widest real cell: a degree with its sign glyph or a
    // signed latitude, either with the retrograde glyph.
    const std::string grado = ComunData::FormatearGradoEnSigno(29 + 59 / 60.0 + 59 / 3600.0);
    int ancho = ReportGridUtils::PositionCellWidth(&grid, nullptr, grado, true, true);
    for (const double v : {-89.9997, 89.9997})
        ancho = std::max(ancho, ReportGridUtils::PositionCellWidth(
                                    &grid, nullptr, ComunData::FormatearGMSConSigno(v), false, true));
    // The body columns share the one greatest width, so the layout is the same in all modes.
    for (int c = 1; c <= kPuntos; ++c) ReportGridUtils::GrowColumn(&grid, c, ancho);
    // Two digits with the longest weekday name stand for the widest label.
    grid.FitColWidth(0, {QStringLiteral("30 Miercoles")}, 8);
}

}  // namespace

TEstadoMes& EstadoMes() {
    static TEstadoMes estado;
    return estado;
}

void ResetMes() { EstadoMes() = TEstadoMes{}; }

// The ephemerides run on terrestrial time: 00:00 UT is delta T later.
bool PuntosDelDia(int year, int month, int day, InfoPlanetas& cuerpos) {
    try {
        const TDateTime fecha = DateTimeRtl::EncodeDate(year, month, day);
        // Delta T is in seconds and shifts two forms of the same instant: for 69 s the date moves
        // by 69 / 3600 = 0.0192 hours and the Julian day by 69 / 86400 = 0.0008 days.
        // CalcularPlanetas receives both, so they must stay in step.
        const double deltaT = ConstDeltaT::DeltaTDeFecha(fecha);
        const TDateTime fechaTT =
            CalcAstrol::SumarHorasFecha(fecha, CalcAstrol::THoras(deltaT / 3600.0));
        const Extended jd =
            CalcAstron::DiaJuliano(static_cast<Word>(year), static_cast<Word>(month), day) +
            deltaT / 86400.0L;
        const Extended obl = JPLEngine::ObliquidadVerdadera(static_cast<double>(jd));
        // Blank records on each call, because ComputeMonth passes the same list for every day and
        // the previous day's values must not survive.
        cuerpos.assign(ComunData::LongitudArregloCarta, RecPlaneta{});
        JPLEngine::CalcularPlanetas(cuerpos, fechaTT, jd, obl);
        // ComputeMonth reads indexes 1 to kPuntos, so the list must be longer than kPuntos.
        return static_cast<int>(cuerpos.size()) > kPuntos;
    } catch (const std::exception&) {
        // A failed calculation costs just this day: ComputeMonth skips its cells and goes on with
        // the next.
        return false;
    }
}

// A mode other than latitude or declination is read as longitude, as in ModeTitle. A value that
// isn't a valid number returns before Valida is set, and DrawCell paints only cells that have it.
TEfemeridesPrintCell CeldaDePunto(const RecPlaneta& b, int mode) {
    TEfemeridesPrintCell c;
    const Extended valor = mode == ModoLatitud       ? b.Latitud
                           : mode == ModoDeclinacion ? b.Declinacion
                                                     : b.Longitud;
    if (!ComunData::EsNumeroValido(valor)) return c;
    if (mode == ModoLatitud || mode == ModoDeclinacion) {
        c.Texto = ComunData::FormatearGMSConSigno(static_cast<double>(valor));
    } else {
        Extended grado;
        ComunData::SignoYGrado(valor, c.Signo, grado);
        c.Texto = ComunData::FormatearGradoEnSigno(grado);
        // Tells DrawCell that Signo has a meaning; without it, -1 is passed as the sign.
        c.ConGlifo = 1;
    }
    c.Retrogrado = b.Retrogrado;
    c.Valida = 1;
    return c;
}

std::string MonthName(int month) { return month >= 1 && month <= 12 ? kMeses[month - 1] : ""; }

std::string ModeTitle(int mode) {
    if (mode == ModoLatitud) return "Latitud ecliptica";
    if (mode == ModoDeclinacion) return "Declinacion";
    return "Longitud (transito ecliptico)";
}

bool IsValidYear(int year) { return year >= 1 && year <= 9999; }

// Text that isn't an integer, or a year outside 1 to 9999, gives the fallback, which is not
// checked itself: " 1987 " gives 1987, while "12000" and "abc" give the fallback.
int ParseYear(const std::string& text, int fallback) {
    int32_t year = 0;
    if (NumText::TryParseInt32(TextUtil::Trim(text), year) && IsValidYear(year)) return year;
    return fallback;
}

std::string DayName(int weekday) { return weekday >= 1 && weekday <= 7 ? kDias[weekday - 1] : ""; }

std::string Title(int month, int year, int mode) {
    return MonthName(month) + " " + NumText::FormatInt(year) + "   -   " + ModeTitle(mode) +
           "  (00:00 UT)";
}

// Two rows: the header and one empty row until FillGrid sets the month's size.
void InitGrid(TStringGrid* grid) {
    if (grid) ApplyLayout(*grid, 2);
}

int ComputeMonth(int year, int month, int mode) {
    TEstadoMes& e = EstadoMes();
    // Cleared before the arguments are checked, so a rejected month or year also drops the month
    // held until then.
    e = TEstadoMes{};
    if (month < 1 || month > 12 || !IsValidYear(year)) return 0;
    e.NumDias = DateTimeRtl::DaysInMonth(year, month);
    InfoPlanetas cuerpos;
    for (int d = 1; d <= e.NumDias; ++d) {
        // Day d is kept in row d - 1 and body p in cell p - 1: 29 February 2024 goes to Filas[28]
        // with the label "29 Jueves".
        TEfemeridesPrintRow& fila = e.Filas[static_cast<size_t>(d - 1)];
        fila.Etiqueta = NumText::FormatInt(d) + " " +
                        DayName(DateTimeRtl::DayOfWeek(DateTimeRtl::EncodeDate(year, month, d)));
        // The label is already set, so a day without positions still shows its name.
        if (!PuntosDelDia(year, month, d, cuerpos)) continue;
        for (int p = 1; p <= kPuntos; ++p)
            fila.Celdas[static_cast<size_t>(p - 1)] =
                CeldaDePunto(cuerpos[static_cast<size_t>(p)], mode);
    }
    return e.NumDias;
}

void FillGrid(TStringGrid* grid, int year, int month, int mode) {
    if (!grid) return;
    ReportGridUtils::BeginGridRedraw(grid);
    const int dias = ComputeMonth(year, month, mode);
    // A result of 0 leaves the grid's rows and labels as they are; the redraw is still ended
    // below.
    if (dias > 0) {
        ApplyLayout(*grid, dias + 1);
        const TEstadoMes& e = EstadoMes();
        for (int d = 1; d <= dias; ++d) {
            grid->SetCell(0, d, e.Filas[static_cast<size_t>(d - 1)].Etiqueta);
            // Positions are painted from the state, so text left in these cells is cleared.
            for (int c = 1; c <= kPuntos; ++c) grid->SetCell(c, d, "");
        }
    }
    ReportGridUtils::EndGridRedraw(grid, true);
}

// Gives the whole month or nothing: 31 days with room for 30 rows leave numDias at 0 and rows
// untouched. The call also replaces the month that DrawCell paints from.
void BuildPrintRows(int year, int month, int mode, std::span<TEfemeridesPrintRow> rows,
                    int& numDias) {
    numDias = 0;
    const int dias = ComputeMonth(year, month, mode);
    if (dias < 1 || static_cast<int>(rows.size()) < dias) return;
    const TEstadoMes& e = EstadoMes();
    std::copy_n(e.Filas.begin(), dias, rows.begin());
    numDias = dias;
}

void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, const TRect& rect,
              TGridDrawState state) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return;
    const int alto = rect.Height();
    canvas->Brush.Style = TBrushStyle::Solid;
    if (row == 0) {
        ReportGridUtils::FillGridCell(grid, rect, clBtnFace);
        // Column c stands for body c, so the column number goes directly to GlifoDeCuerpo.
        if (col == 0)
            ReportGridUtils::DrawCellText(grid, col, row, rect, true);
        else if (glyphs && col <= kPuntos)
            Rueda::DrawGlyph(canvas, rect, glyphs, WheelGlyphs::GlifoDeCuerpo(col), clNavy);
        ReportGridUtils::DrawFocusFrame(grid, rect, (state & gdFocused) != 0);
        return;
    }
    ReportGridUtils::FillGridCell(grid, rect, clWindow);
    // With a clear brush the text sits on the fill just painted, without a background box of its
    // own.
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Font.Color = clWindowText;
    const int hTexto = ReportGridUtils::TextHeightWg(canvas);
    const TEstadoMes& e = EstadoMes();
    if (col == 0) {
        const QString t = QString::fromStdString(grid->Cell(col, row));
        // Centred vertically: text 14 high in a cell 20 high starts 3 below the top.
        if (!t.isEmpty()) canvas->TextOut(rect.Left + 4, rect.Top + (alto - hTexto) / 2, t);
    } else if (col <= kPuntos && row <= e.NumDias) {
        // Row 0 is the header, so row r shows day r, kept at index r - 1. The check against
        // NumDias stops a row past the month, such as the empty one InitGrid makes, from being
        // read as a day.
        const TEfemeridesPrintCell& c =
            e.Filas[static_cast<size_t>(row - 1)].Celdas[static_cast<size_t>(col - 1)];
        if (c.Valida)
            ReportGridUtils::DrawPositionCell(canvas, glyphs, rect, c.Texto,
                                              c.ConGlifo ? c.Signo : -1, c.Retrogrado != 0,
                                              clBlack);
    }
    ReportGridUtils::DrawFocusFrame(grid, rect, (state & gdFocused) != 0);
}

}  // namespace Efemerides
