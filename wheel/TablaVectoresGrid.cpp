// The table's grid: layout, labels and the drawing of every cell from the state.
#include <algorithm>

#include "CartasCruzadas.h"
#include "ImageList.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "TablaVectores.h"
#include "WheelGlyphs.h"

namespace TablaVectores {

namespace {

// Yellow fills the background of whatever belongs to the selection: the chosen matrix cell and the
// position cells of its points. The other four colour vectors and KVL marks.
constexpr TColor kAmarillo = ColorRGB(255, 255, 0);
constexpr TColor kRojo = ColorRGB(255, 0, 0);
constexpr TColor kAzul = ColorRGB(0, 0, 255);
constexpr TColor kVerde = ColorRGB(0, 128, 0);
constexpr TColor kTeal = ColorRGB(0, 128, 128);

// The table's own vector palette.
TColor ColorVectorTabla(Int32 v) {
    // Apart from the red group, vectors that add up to 12 share a colour: 1 with 11 and 5 with 7
    // are green, 2 with 10 and 4 with 8 are blue. Red takes 3, 6, 9 and 12, so 12 is red while its
    // counterpart 0 falls to the default black.
    switch (v) {
    case 1:
    case 5:
    case 7:
    case 11: return kVerde;
    case 2:
    case 4:
    case 8:
    case 10: return kAzul;
    case 3:
    case 6:
    case 9:
    case 12: return kRojo;
    default: return clBlack;
    }
}

void Fondo(TCanvas* cv, const TRect& r, TColor c) {
    cv->Brush.Style = TBrushStyle::Solid;
    cv->Brush.Color = c;
    cv->FillRect(r);
}

void TextoCelda(TCanvas* cv, const TRect& r, const std::string& t, TColor colour, bool centrado) {
    if (t.empty()) return;
    // The font is set before any measuring, because both the centring and the vertical placement
    // depend on the extent of the text in this font.
    Rueda::SetDmsFont(cv, colour);
    const QString q = QString::fromStdString(t);
    // Centring halves the free width, so a text of 16 in a cell of 26 starts 5 pixels in. A text
    // wider than the cell gets a negative offset and starts left of it, which is why the columns
    // are grown beforehand.
    const int x = centrado ? r.Left + (r.Width() - cv->TextExtent(q).cx) / 2 : r.Left + 2;
    cv->TextOut(x, r.Top + (r.Height() - ReportGridUtils::TextHeightWg(cv)) / 2, q);
}

// The glyph centred in the cell at its measured size, within the cell.
void GlifoCentrado(TCanvas* cv, const TImageList* gl, const TRect& r, int n, TColor colour) {
    // The smallest of the three sizes becomes the side of a square, so the glyph is never
    // stretched and a low row shrinks it in both directions.
    const int lado = std::min({Rueda::MeasureGlyph(cv, gl, n), r.Width(), r.Height()});
    const int x = r.Left + (r.Width() - lado) / 2, y = r.Top + (r.Height() - lado) / 2;
    Rueda::DrawGlyph(cv, TRect{x, y, x + lado, y + lado}, gl, n, colour);
}

// A position: degree text in the sign, the sign glyph, the retrograde mark.
void CeldaPosicion(TCanvas* cv, const TImageList* gl, const TRect& r, const TPosicionPunto& p) {
    Integer sign = 0;
    Extended grado = 0;
    ComunData::SignoYGrado(p.Posicion, sign, grado);
    const QString t = QString::fromStdString(ComunData::FormatearGMS(static_cast<double>(grado)));
    Rueda::SetDmsFont(cv, clWindowText);
    cv->TextOut(r.Left + 4, r.Top + (r.Height() - ReportGridUtils::TextHeightWg(cv)) / 2, t);
    // The offsets here (4 before the text, 4 after it, 3 between the glyphs) are repeated in
    // AjustarAnchos. Change both together, or the retrograde mark can run past the column.
    int x = r.Left + 4 + cv->TextExtent(t).cx + 4;
    auto lado = [&](int n) {
        int s = std::min(Rueda::MeasureGlyph(cv, gl, n), r.Height());
        // The minimum of 20 is applied after the cap by the row height, so it wins over it: a
        // glyph measured at 14 is drawn at 20.
        if (!Rueda::RuedaCfg.UseWindowsGlyphs) s = std::max(s, 20);
        return s;
    };
    const int ls = lado(WheelGlyphs::GlifoDeSigno(sign));
    Rueda::DrawGlyph(cv, TRect{x, r.Top, x + ls, r.Top + ls}, gl, WheelGlyphs::GlifoDeSigno(sign),
                     ComunData::ColorElemento(sign));
    // The retrograde mark comes last, so a direct point simply ends at its sign and the text and
    // sign stay in the same place either way.
    if (!p.Retrogrado) return;
    x += ls + 3;
    const int lr = lado(WheelGlyphs::kRxGlyph);
    Rueda::DrawGlyph(cv, TRect{x, r.Top, x + lr, r.Top + lr}, gl, WheelGlyphs::kRxGlyph, clMaroon);
}

// Columns grow to their widest real texts in the degree font: a position
// with its sign and retrograde glyphs, a KVL value with its quadrant, the
// chart titles, and the point labels and KVL marks of the matrix.
void AjustarAnchos(TStringGrid& grid, bool doble) {
    // Measuring happens without a cell rectangle, so this stands for the row height; it equals the
    // default row height set in Fill.
    const int alto = 20;
    // Returns the widest text plus the given margin. The margin is added per text, so an empty
    // list gives 0 and not the margin.
    const auto medir = [&](const std::vector<std::string>& textos, int extra) {
        return ReportGridUtils::MeasureInGridFont(&grid, [&](TCanvas& c) {
            Rueda::SetDmsFont(&c, clWindowText);
            int w = 0;
            for (const std::string& t : textos)
                w = std::max(w, c.TextExtent(QString::fromStdString(t)).cx + extra);
            return w;
        });
    };
    const int glifos = ReportGridUtils::MeasureInGridFont(&grid, [&](TCanvas& c) {
        // Same size rule as in CeldaPosicion, but measured without an image list; the two must
        // stay in step for the widths to fit the drawing.
        auto lado = [&](int n) {
            int s = std::min(Rueda::MeasureGlyph(&c, nullptr, n), alto);
            if (!Rueda::RuedaCfg.UseWindowsGlyphs) s = std::max(s, 20);
            return s;
        };
        int signo = 0;
        // Sign glyphs can differ in width, so room is kept for the widest of the twelve.
        for (int s = 0; s < 12; ++s) signo = std::max(signo, lado(WheelGlyphs::GlifoDeSigno(s)));
        return signo + 3 + lado(WheelGlyphs::kRxGlyph);
    });
    // The last whole second inside a sign, 29 degrees 59 minutes 59 seconds, serves as the sample
    // for a full-length degree text.
    const std::string grados = ComunData::FormatearGMS(29 + 59 / 60.0 + 59 / 3600.0);
    // Takes the larger of the two layouts a position column can hold: degrees with two glyphs, or
    // a KVL text with its number in brackets. The final 2 in each is spare room on the right.
    const int posicion = std::max(medir({grados}, 4 + 4 + glifos + 2),
                                  medir({ReportGridUtils::WidestDegrees() + " (4)"}, 4 + 2));
    for (int c : {int(ColPosInterna), int(ColPosExterna)}) {
        // A single table is created with one column fewer, so the outer position column must not
        // be touched.
        if (c == ColPosExterna && !doble) continue;
        ReportGridUtils::GrowColumn(&grid, c, posicion);
        // The title is read back from the header cell, so Fill has to write the titles before it
        // calls this function.
        ReportGridUtils::GrowColumn(&grid, c, medir({grid.Cell(c, 0)}, 6));
    }
    std::vector<std::string> etiquetas = {"Ant", "CAn"};
    // Only cusps are added, since points 1 to 12 are drawn as glyphs and need no text width.
    for (int p = 13; p <= NumPuntos; ++p) etiquetas.push_back(CartasCruzadas::EtiquetaPunto(p));
    const int matriz = medir(etiquetas, 4);
    for (int c = 0; c <= NumPuntos; ++c) ReportGridUtils::GrowColumn(&grid, c, matriz);
    ReportGridUtils::GrowColumn(&grid, ColEspaciador, matriz);
}

}  // namespace

Int32 Fill(TStringGrid* grid, const TCartaData& inner, const TTablasOrbes& orbs,
           const TFiltroAgenda& filter, bool innerAsc, const std::string& innerTitle, bool doble,
           const TCartaData& outer, bool outerAsc, const std::string& outerTitle, Int32 innerKind,
           Int32 outerKind, const TCartaData& natal) {
    // Without a grid or a complete inner chart the function returns 0 before touching anything, so
    // an earlier table stays as it was.
    if (!grid || !CartaCompleta(inner)) return 0;
    // Each way out from here on must reach EndGridRedraw. The catch block closes the pair on
    // failure and then passes the exception on.
    ReportGridUtils::BeginGridRedraw(grid);
    Int32 n = 0;
    try {
        grid->SetDefaultDrawing(false);
        // Column 0 holds the labels, 1 to 24 the matrix, then come the spacer and the inner
        // positions: 27 in all. The outer positions of a double table make it 28.
        grid->SetColCount(doble ? 28 : 27);
        grid->SetRowCount(NumPuntos + 1);
        grid->SetFixedRows(1);
        grid->SetFixedCols(1);
        // The defaults go first so that the individual widths set afterwards have the last word.
        grid->SetDefaultColWidth(26);
        grid->SetDefaultRowHeight(20);
        grid->SetColWidth(0, 30);
        // Clearing has to precede the labels and titles, which are written as cell texts and would
        // be lost otherwise.
        grid->ClearCells();
        // Point p sits on row p and column p, so grid coordinates serve directly as indices into
        // the state when cells are drawn or selected.
        for (int p = 1; p <= NumPuntos; ++p) {
            const std::string label = CartasCruzadas::EtiquetaPunto(p);
            grid->SetCell(p, 0, label);
            grid->SetCell(0, p, label);
        }
        const TEntradaTabla e{&inner, &orbs,    &filter,   innerAsc,  doble,
                              &outer, outerAsc, innerKind, outerKind, &natal};
        n = FillModel(e);
        // These fixed widths are starting values; AjustarAnchos widens them where the real texts
        // and glyphs need more.
        grid->SetColWidth(ColEspaciador, 30);
        grid->SetColWidth(ColPosInterna, 110);
        grid->SetCell(ColPosInterna, 0, innerTitle);
        if (doble) {
            grid->SetColWidth(ColPosExterna, 110);
            grid->SetCell(ColPosExterna, 0, outerTitle);
        }
        AjustarAnchos(*grid, doble);
    } catch (...) {
        ReportGridUtils::EndGridRedraw(grid, true);
        throw;
    }
    ReportGridUtils::EndGridRedraw(grid, true);
    return n;
}

void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, const TRect& rect,
              bool /*selected*/) {
    if (!grid || !glyphs) return;
    TCanvas* cv = grid->Canvas();
    if (!cv) return;
    const TEstado& e = Estado();
    auto etiquetaCuerpo = [&](int idx) { return idx >= 1 && idx <= 12; };

    // Header cells are handled first and show body glyphs or the stored text. Row 0, column 5
    // gives the glyph of body 5, column 15 the label of a cusp, and the corner has index 0 and so
    // takes the text route.
    if (row == 0 || col == 0) {
        Fondo(cv, rect, clBtnFace);
        const int idx = row == 0 ? col : row;
        const bool matriz = row == 0 ? col <= NumPuntos : true;
        if (matriz && etiquetaCuerpo(idx))
            GlifoCentrado(cv, glyphs, rect, WheelGlyphs::GlifoDeCuerpo(idx), clNavy);
        else
            TextoCelda(cv, rect, grid->Cell(col, row), clWindowText, true);
        return;
    }
    // The state arrays are indexed by row below, so rows outside the matrix must stop here.
    if (row < 1 || row > NumPuntos) return;

    const bool haySel = e.FilaSel > 0;
    if (col == ColEspaciador) {
        Fondo(cv, rect, clWindow);
        // The spacer repeats the row's label next to the positions: a glyph up to row 12, then
        // cusp numbers, so row 15 reads C3.
        if (row <= 12)
            GlifoCentrado(cv, glyphs, rect, WheelGlyphs::GlifoDeCuerpo(row), clNavy);
        else
            TextoCelda(cv, rect, "C" + NumText::FormatInt(row - 12), clWindowText, true);
        return;
    }
    if (col == ColPosInterna) {
        // In a single table both selected points belong to the one chart, so both are marked here.
        // In a double one the column point belongs to the outer chart: with row 3 and column 7
        // selected, the inner column marks 3 and the outer marks 7.
        const bool marcada =
            haySel && (e.Doble ? row == e.FilaSel : (row == e.FilaSel || row == e.ColSel));
        Fondo(cv, rect, marcada ? kAmarillo : clWindow);
        if (e.InternaKVL)
            TextoCelda(cv, rect, e.PosInterna[row].Texto, clWindowText, false);
        else
            CeldaPosicion(cv, glyphs, rect, e.PosInterna[row]);
        return;
    }
    if (col == ColPosExterna) {
        if (!e.Doble) return;
        Fondo(cv, rect, haySel && row == e.ColSel ? kAmarillo : clWindow);
        // The background is painted before this test, so a hidden outer chart leaves blank cells
        // instead of old drawing.
        if (!e.ExternaMostrada) return;
        if (e.ExternaKVL)
            TextoCelda(cv, rect, e.PosExterna[row].Texto, clWindowText, false);
        else
            CeldaPosicion(cv, glyphs, rect, e.PosExterna[row]);
        return;
    }
    if (col < 1 || col > NumPuntos) return;

    // A double table counts as KVL only when both charts are of that kind; ConstruirDetalle
    // applies the same rule and the two must agree.
    const bool kvl = e.InternaKVL && (!e.Doble || e.ExternaKVL);
    // A cusp against itself, such as row 13 and column 13, is left blank in a double table, except
    // for a natal pair or two KVL charts. Returning here also keeps the selection colour off it.
    if (e.Doble && !e.ParNatal && !(e.InternaKVL && e.ExternaKVL) && row > 12 && col == row) {
        Fondo(cv, rect, clWindow);
        return;
    }
    Fondo(cv, rect, row == e.FilaSel && col == e.ColSel ? kAmarillo : clWindow);
    const Int32 a = e.Aspecto[row][col];
    // A value outside 0 to 12 means an empty cell. The background is already painted, so a
    // selected empty cell still shows yellow.
    if (a < 0 || a > 12 || !IsCellShown(row, col)) return;
    if (kvl) {
        // In the KVL kinds the cell holds a relation from 0 to 3 and not a vector, so the first
        // two borrow the glyphs of vectors 0 and 12 and the others are written as text.
        switch (a) {
        case 0: GlifoCentrado(cv, glyphs, rect, WheelGlyphs::GlifoDeVector(0), clBlack); break;
        case 1: GlifoCentrado(cv, glyphs, rect, WheelGlyphs::GlifoDeVector(12), kRojo); break;
        case 2: TextoCelda(cv, rect, "Ant", kAzul, true); break;
        case 3: TextoCelda(cv, rect, "CAn", kTeal, true); break;
        default: break;
        }
        return;
    }
    GlifoCentrado(cv, glyphs, rect, WheelGlyphs::GlifoDeVector(a), ColorVectorTabla(a));
}

}  // namespace TablaVectores
