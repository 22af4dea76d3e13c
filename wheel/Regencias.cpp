/*
 * Builds the twelve-row table of bodies and houses and paints it in a string grid. BuildRow
 * computes one row as numbers plus three texts, and both FillGrid and BuildPrintRows obtain their
 * rows through it. FillGrid keeps its rows in the single shared Estado and copies the texts into
 * the grid's cells; DrawCell later paints glyphs from Estado and texts from the cells. FillGrid
 * must therefore have succeeded before DrawCell shows any body rows.
 */
#include "Regencias.h"

#include "CalcAstrol.h"
#include "CartasCruzadas.h"
#include "ImageList.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "WheelGlyphs.h"

namespace Regencias {

namespace {

constexpr int kN = ComunData::LongitudArregloCarta;
const char* const kCabeceras[kColumnas] = {
    "Planeta", "Signo", "Dignidad", "Regencia", "Ocupancia", "Decanato",  "Intencion", "Ejecucion",
    "",        "Casa",  "Signo",    "Co-Reg",   "Decanato",  "Intencion", "Ejecucion"};
constexpr int kAnchos[kColumnas] = {50, 44, 52, 62, 62, 58, 58, 58, 12, 38, 44, 50, 58, 58, 58};
// Drawn for a body cell without a body; there is no picture for it, so it shows nothing.
constexpr int kGlifoVacio = 44;
constexpr TColor kGris = ColorRGB(128, 128, 128);
constexpr TColor kVerde = ColorRGB(0, 128, 0);
constexpr TColor kRojo = ColorRGB(255, 0, 0);

bool Ascensional(int chartKind) {
    return chartKind == CartasCruzadas::TipoNatalAscensional ||
           chartKind == CartasCruzadas::TipoTransitoAscensional;
}

const InfoCasas& Circulo(const TCartaData& chart, bool ascensional) {
    return ascensional ? chart.CasasAR : chart.Casas;
}

// The chart can give its twelve rows in the frame.
bool Completa(const TCartaData& chart, bool ascensional) {
    // BuildRow indexes bodies and cusps directly with 1..12, so index 12 must exist. The ecliptic
    // cusps are required even when the ascensional circle is the one used.
    return static_cast<int>(chart.Planetas.size()) >= kN &&
           static_cast<int>(chart.Casas.size()) >= kN &&
           static_cast<int>(Circulo(chart, ascensional).size()) >= kN;
}

Int32 Signo(Extended pos) {
    Integer signo;
    Extended grado;
    ComunData::SignoYGrado(pos, signo, grado);
    return signo;
}

Int32 Decanato(Extended pos) {
    // A negative decan sign means none was found; the sign of the position itself then stands in.
    const Integer d = CalcAstrol::SignoDeDecanato(pos);
    return d < 0 ? Signo(pos) : d;
}

// The bodies with their positions in the frame, for the neighbour search.
InfoPlanetas EnMarco(const InfoPlanetas& cuerpos, bool ascensional) {
    // The neighbour searches take no frame argument, so the ascensional position is put into
    // Longitud. This is done on a copy, which leaves the caller's chart unchanged.
    InfoPlanetas p = cuerpos;
    if (ascensional)
        for (RecPlaneta& b : p) b.Longitud = b.PosicionAscensional;
    return p;
}

void Construir(const TCartaData& chart, const TTablasOrbes& orbs, bool ascensional,
               std::span<TRegenciasPrintRow> rows) {
    // The callers have already checked Completa and the room for twelve rows; neither is checked
    // again here.
    const InfoCasas& cuspides = Circulo(chart, ascensional);
    for (int n = 1; n <= 12; ++n)
        BuildRow(n, chart, orbs, rows[static_cast<size_t>(n - 1)], cuspides, ascensional);
}

void Glifo(TCanvas* canvas, const TImageList* glyphs, const TRect& rect, int n, TColor colour) {
    if (glyphs) Rueda::DrawGlyph(canvas, rect, glyphs, n, colour);
}

}  // namespace

TEstado& Estado() {
    static TEstado estado;
    return estado;
}

// Clearing Lleno is enough to blank the body rows at the next paint: DrawCell stops before it
// reads the grid's cells, which keep their old texts.
void Reset() { Estado() = TEstado{}; }

void InitGrid(TStringGrid* grid) {
    if (!grid) return;
    ReportGridUtils::SetupTableGrid(grid, kFilas, 1, kCabeceras, kAnchos);
    for (int c = 0; c < kColumnas; ++c) grid->FitColWidth(c, {kCabeceras[c]}, 6);
}

void BuildRow(int n, const TCartaData& chart, const TTablasOrbes& orbs, TRegenciasPrintRow& row,
              const InfoCasas& cusps, bool ascensional) {
    row = TRegenciasPrintRow{};
    // Columns that get no value below stay at kVacio. That holds in every row for 3, which is
    // shown as text only, and for 8, the gap between the body half and the house half.
    row.Valores.fill(kVacio);
    auto& v = row.Valores;
    v[0] = n;
    v[9] = n;
    row.TextoCasa = NumText::FormatInt(n);
    // The row and house numbers are set before this check, so a row without usable data still
    // carries them.
    if (n < 1 || n > 12 || static_cast<int>(chart.Planetas.size()) < kN ||
        static_cast<int>(cusps.size()) < kN)
        return;
    CalcAstrol::TextoCasasRegidas(n, cusps, row.TextoRegencia);
    const RecPlaneta& b = chart.Planetas[static_cast<size_t>(n)];
    const Extended pos = ascensional ? b.PosicionAscensional : b.Longitud;
    const InfoPlanetas cuerpos = EnMarco(chart.Planetas, ascensional);
    // The two halves fail independently: an invalid body position leaves columns 1, 2 and 4 to 7
    // empty, while the house columns can still be filled from the cusp.
    if (ComunData::EsNumeroValido(pos)) {
        v[1] = Signo(pos);
        // Stores the picture number of the dignity, not the dignity itself; DrawCell passes it
        // straight on as the glyph.
        v[2] =
            ComunData::ImagenDignidad(ComunData::DignidadEnLongitud(n, static_cast<double>(pos)));
        v[4] = CalcAstrol::CasaDePunto(cusps, orbs, ascensional, pos);
        row.TextoOcupancia = NumText::FormatInt(v[4]);
        v[5] = Decanato(pos);
        Integer antes, despues;
        if (CalcAstrol::PlanetasVecinosDePlaneta(cuerpos, n, antes, despues))
            v[6] = antes, v[7] = despues;
    }
    const Extended cuspide = cusps[static_cast<size_t>(n)].Longitud;
    if (ComunData::EsNumeroValido(cuspide)) {
        v[10] = Signo(cuspide);
        v[11] = CalcAstrol::SignoSiguienteDeCuspide(n, cusps);
        v[12] = Decanato(cuspide);
        Integer antes, despues;
        if (CalcAstrol::PlanetasVecinosDeLongitud(cuerpos, antes, despues, cuspide))
            v[13] = antes, v[14] = despues;
    }
}

void FillGrid(TStringGrid* grid, const TCartaData& radix, const TTablasOrbes& orbs, int chartKind) {
    const bool asc = Ascensional(chartKind);
    // An incomplete chart leaves the grid and the rows of the last fill as they were.
    if (!grid || !Completa(radix, asc)) return;
    ReportGridUtils::BeginGridRedraw(grid);
    // Setting up the grid again puts the base widths back, so column 3 does not keep the width of
    // an earlier chart's longer text.
    InitGrid(grid);
    TEstado& e = Estado();
    Construir(radix, orbs, asc, e.Filas);
    e.Lleno = true;
    for (int r = 1; r <= 12; ++r) {
        const TRegenciasPrintRow& f = e.Filas[static_cast<size_t>(r - 1)];
        for (int c = 0; c < kColumnas; ++c) grid->SetCell(c, r, "");
        grid->SetCell(3, r, f.TextoRegencia);
        grid->SetCell(4, r, f.TextoOcupancia);
        grid->SetCell(9, r, f.TextoCasa);
        // The ruled houses may be several; the column grows to the longest.
        grid->FitColWidth(3, {QString::fromStdString(f.TextoRegencia)}, 4);
    }
    ReportGridUtils::EndGridRedraw(grid, true);
}

bool BuildPrintRows(const TCartaData& radix, const TTablasOrbes& orbs, int chartKind,
                    std::span<TRegenciasPrintRow> rows) {
    const bool asc = Ascensional(chartKind);
    if (rows.size() < 12 || !Completa(radix, asc)) return false;
    // Writes to the caller's rows and not to Estado, so printing does not disturb what the grid
    // shows.
    Construir(radix, orbs, asc, rows);
    return true;
}

void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, TGridDrawState state,
              const TRect& rect) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return;
    // Row 0 holds the captions. Body row r shows Filas[r - 1], so anything outside 1..12 must not
    // reach the lookup below.
    if (row < 1 || row > 12) {
        ReportGridUtils::DrawGridCell(grid, col, row, rect, false);
        ReportGridUtils::DrawFocusFrame(grid, rect, (state & gdFocused) != 0);
        return;
    }
    // The background is painted before the Lleno test, so an unfilled table shows blank cells
    // instead of leftovers.
    ReportGridUtils::FillGridCell(grid, rect, clWindow);
    const TEstado& e = Estado();
    if (!e.Lleno || col < 0 || col >= kColumnas) return;
    const Int32 v = e.Filas[static_cast<size_t>(row - 1)].Valores[static_cast<size_t>(col)];
    switch (col) {
    case 3: {
        const QString t = QString::fromStdString(grid->Cell(col, row));
        if (t.isEmpty()) break;
        canvas->Brush.Style = TBrushStyle::Clear;
        canvas->Font.Color = clNavy;
        canvas->TextOut(rect.Left + 2, rect.Top + (rect.Height() - canvas->TextExtent(t).cy) / 2,
                        t);
        break;
    }
    case 4:
    case 9: ReportGridUtils::DrawCellText(grid, col, row, rect, true); break;
    case 0:
    case 6:
    case 7:
    case 13:
    case 14:
        // Body numbers run from 1 to 12, sign numbers in the next group from 0 to 11. An empty
        // -100 takes the else branch here, but draws nothing in a sign column.
        if (v >= 1 && v <= 12)
            Glifo(canvas, glyphs, rect, WheelGlyphs::GlifoDeCuerpo(v), clNavy);
        else
            Glifo(canvas, glyphs, rect, kGlifoVacio, kGris);
        break;
    case 1:
    case 5:
    case 10:
    case 11:
    case 12:
        if (v >= 0 && v <= 11)
            Glifo(canvas, glyphs, rect, WheelGlyphs::GlifoDeSigno(v), ComunData::ColorElemento(v));
        break;
    case 2:
        // The comparison is between picture numbers, because v is one: domicile and exaltation
        // come out green, any other dignity red.
        if (v >= 0)
            Glifo(canvas, glyphs, rect, v,
                  v == ComunData::ImagenDignidad(ComunData::DignidadDomicilio) ||
                          v == ComunData::ImagenDignidad(ComunData::DignidadExaltacion)
                      ? kVerde
                      : kRojo);
        break;
    default: break;
    }
}

}  // namespace Regencias
