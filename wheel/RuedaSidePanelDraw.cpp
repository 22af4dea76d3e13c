/*
 * Paints the text columns beside the wheel: the inner chart's left-aligned, the outer chart's
 * right-aligned. Headers come first: each returns the Y at which its block starts, and the outer
 * one also hands out the right edge, Derecha, for the routines that follow. DrawInnerBlock must
 * run before DrawOuterBlock, because it yields the YBloque from which the cusp table is placed.
 * The routines share the canvas state, so text goes through ResetPanelFont before it is measured
 * or drawn, and the glyph routines follow the settings in Rueda::RuedaCfg.
 */
#include "RuedaSidePanelDraw.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "Dispositores.h"
#include "ImageList.h"
#include "NumText.h"
#include "Rueda.h"
#include "TextUtil.h"
#include "WheelGlyphs.h"

namespace RuedaSidePanel {

namespace {

constexpr TColor kNavy = ColorRGB(0, 0, 128);
constexpr TColor kRojoOscuro = ColorRGB(128, 0, 0);
constexpr TColor kPlata = ColorRGB(192, 192, 192);

// The text is read as UTF-8, which keeps accents such as the one in "Cúspides".
QString Q(const std::string& s) { return QString::fromStdString(s); }

int TextWidth(TCanvas* c, const std::string& s) { return c->TextExtent(Q(s)).cx; }

// Gives the caller's font colour back when the routine ends.
struct FontColorGuard {
    TCanvas* c;
    TColor saved;
    explicit FontColorGuard(TCanvas* canvas) : c(canvas), saved(canvas->Font.Color) {}
    // Just the colour comes back: font name, size and brush stay as the last drawing step left
    // them. The canvas must outlive the guard.
    ~FontColorGuard() { c->Font.Color = saved; }
};

void Text(TCanvas* c, int x, int y, const std::string& s, TColor color) {
    ResetPanelFont(c, color);
    c->TextOut(x, y, Q(s));
}

void TextRight(TCanvas* c, int right, int y, const std::string& s, TColor color) {
    // The font is set before measuring, since TextWidth uses whatever font the canvas holds at
    // that moment.
    ResetPanelFont(c, color);
    c->TextOut(right - TextWidth(c, s), y, Q(s));
}

// Moves y down one line plus g extra pixels. The line height is that of the current font, so the
// panel font must be set by then.
void Advance(TCanvas* c, int& y, int g) { y += g + LineHeight(c); }

// The text cut at the right with "…" so that it fits in ancho pixels of the
// panel font.
std::string Elide(TCanvas* c, const std::string& s, int ancho) {
    // Measuring needs the panel font; passing the current colour keeps that colour unchanged.
    ResetPanelFont(c, c->Font.Color);
    QString t = Q(s);
    if (c->TextExtent(t).cx <= ancho) return s;
    // Characters are dropped from the end until the rest plus the ellipsis fits. If not even one
    // fits, the result is "…" alone.
    const QString puntos = QString(QChar(0x2026));
    while (!t.isEmpty() && c->TextExtent(t + puntos).cx > ancho) t.chop(1);
    // Trimming avoids a gap before the ellipsis when the cut falls just after a space.
    return (t.trimmed() + puntos).toStdString();
}

// Finished texts of a header. They let one layout routine serve both charts, whose contexts are
// unrelated types.
struct HeaderLines {
    std::string titulo, nombre, fecha, hora, lugar, coordenadas;
    bool ascensional = false;
};

// Left-aligned at x, or right-aligned ending at derecha when derecha > 0.
int DrawHeaderLines(TCanvas* c, int x, int y, int derecha, const HeaderLines& h) {
    // Draws one line and moves y below it, so the order of the calls is the order on screen; g
    // adds space after a group of lines.
    auto line = [&](const std::string& s, TColor color, int g) {
        if (derecha > 0)
            TextRight(c, derecha, y, s, color);
        else
            Text(c, x, y, s, color);
        Advance(c, y, g);
    };
    // Titles, names and places can be any length: they end in "…" at the
    // column's edge; dates, times and coordinates always fit.
    const int ancho = ColumnTextWidth();
    line(Elide(c, h.titulo, ancho), clBlack, 0);
    line(Elide(c, h.nombre, ancho), kNavy, 0);
    line(h.fecha, clBlack, 0);
    line(h.hora, clBlack, 0);
    line(Elide(c, h.lugar, ancho), clBlack, 0);
    line(h.coordenadas, clBlack, 6);
    line(h.ascensional ? "Carta ascensional" : "Carta ecliptica", clBlack, 0);
    line("Casas: Topocentricas", clBlack, 6);
    // One blank line separates the header from the block that starts at the returned y.
    Advance(c, y, 0);
    return y;
}

// A template because the two context structs have no common base, just the same names for these
// fields.
template <class Ctx>
void FillDateLines(const Ctx& ctx, HeaderLines& h) {
    // Worked out once so that the time line and the coordinates line agree on whether the zone is
    // shown as LMT.
    const bool lmt = UsesLMT(ctx.Carta, ctx.FechaLocal);
    h.fecha = FormatDateLine(ctx.Carta.AnioExplicito, ctx.FechaLocal);
    h.hora = FormatTimeLine(lmt, ctx.Zona, ctx.HoraLocal);
    h.lugar = FormatPlaceLine(ctx.Lugar, ctx.TextoLugar, ctx.Pais);
    h.coordenadas =
        FormatCoordinatesLine(ctx.LongitudOeste, lmt, ctx.Zona, ctx.Longitud, ctx.Latitud);
    h.ascensional = ctx.Ascensional;
}

// Bodies are indexed 1 to 12 and element 0 is not drawn, so a full set has 13 elements.
bool HasBodies(const InfoPlanetas& p) { return p.size() >= 13; }

}  // namespace

// ---- Geometry ---------------------------------------------------------------

void ContentRect(const TRect& Outer, TRect& R) {
    // An outer rectangle of 0,0,600,400 gives 10,28,590,370. In a very small window the minimum of
    // 80 wins, and the result can reach past Outer: a width of 60 gives 10 to 90.
    R = {Outer.Left + 10, Outer.Top + 28, Outer.Right - 10, Outer.Bottom - 30};
    if (R.Width() < 80) R.Right = R.Left + 80;
    if (R.Height() < 80) R.Bottom = R.Top + 80;
}

// A width under 80 counts as not set and is replaced by 280: 0 gives 300, while 80 gives 100.
int LeftColumnWidth(int Width) { return (Width < 80 ? 280 : Width) + 20; }

void LeftColumnRect(const TRect& R, int Width, TRect& C) {
    C = {R.Left, R.Top, R.Left + LeftColumnWidth(Width), R.Bottom};
}

void RightColumnRect(const TRect& R, bool On, TRect& C, int Width) {
    // When switched off, the column is an empty rectangle on R's right edge, so callers can still
    // use its coordinates.
    C = On ? TRect{R.Right - LeftColumnWidth(Width), R.Top, R.Right, R.Bottom}
           : TRect{R.Right, R.Top, R.Right, R.Bottom};
}

int ColumnTextWidth() {
    // Measured once: the panel font does not change while the program runs.
    static const int ancho = [] {
        // A one-pixel image is enough to measure text without a window. The painter is declared
        // after it and so is destroyed first, as Qt requires.
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        TQtCanvas canvas(painter);
        ResetPanelFont(&canvas, clBlack);
        // The samples use values near the ends of their ranges, such as 12:59:59 and 179.99999
        // degrees, to get long texts from the same formatters that the panel uses.
        std::vector<std::string> lineas = {
            FormatCoordinatesLine(true, true, -12.75, 179.99999, -89.99999),
            FormatCoordinatesLine(false, false, -12.75, -179.99999, -89.99999),
            FormatTimeLine(true, 0, 12 / 24.0 + 59 / 1440.0 + 59 / 86400.0),
            FormatTimeLine(false, 12, 59 / 1440.0 + 59 / 86400.0),
            FormatArmcText(0, 359.9999),
            "Casas: Topocentricas",
            "Carta ascensional"};
        for (Int32 k = 0; k <= 10; ++k) lineas.push_back(ChartKindTitle(k));
        for (int m = 1; m <= 12; ++m)
            for (int d = 22; d <= 28; ++d) {
                // Days 22 to 28 are seven days in a row, so each month name is measured with each
                // weekday and a two-digit day, and all of them exist in February too. The second
                // sample adds an explicit year before Christ.
                const double f = DateTimeRtl::EncodeDate(2028, m, d);
                lineas.push_back(FormatDateLine(0, f));
                lineas.push_back(FormatDateLine(-4713, f));
            }
        int w = 280;
        // The ARMC line may carry a sign glyph after its text.
        for (const std::string& l : lineas) w = std::max(w, TextWidth(&canvas, l) + 22);
        return w;
    }();
    return ancho;
}

// Narrows drawing to C and returns the state that EndClip needs: 1 when a clip was saved, 0
// without a canvas. Each call needs its EndClip, or the narrowed clip stays in force for later
// drawing.
int BeginClip(TCanvas* Canvas, const TRect& C) {
    if (!Canvas) return 0;
    Canvas->SaveClip();
    Canvas->IntersectClip(C);
    return 1;
}

void EndClip(TCanvas* Canvas, int State) {
    if (Canvas && State != 0) Canvas->RestoreClip();
}

// ---- Fonts and glyphs -------------------------------------------------------

void ResetPanelFont(TCanvas* Canvas, TColor Color) {
    // A clear brush keeps text from painting a box behind itself, for instance after a score bar
    // has left the brush solid. The fresh TFont below drops bold or other styles left by earlier
    // drawing.
    Canvas->Brush.Style = TBrushStyle::Clear;
    Canvas->Font = TFont{};
    Canvas->Font.Name = "MS Sans Serif";
    Canvas->Font.Size = 9;
    Canvas->Font.Color = Color;
}

// "Mg" has a tall letter and one with a descender, so the height covers both; 2 pixels of spacing
// are added.
int LineHeight(TCanvas* Canvas) { return Canvas->TextExtent(QStringLiteral("Mg")).cy + 2; }

// Mode 2 takes the sign's configured colour and mode 0 the body's colour; whatever does not fit
// those cases gets the element colour. In mode 0, sign 4 with body 1 is painted in body 1's
// colour, but with body 0, as for a cusp, in the colour of sign 4's element.
TColor SignGlyphColor(Integer Signo, Integer Cuerpo) {
    const TRuedaConfig& cfg = Rueda::RuedaCfg;
    if (cfg.SignColorMode == 2 && Signo >= 0 && Signo <= 11) return cfg.SignColor[Signo];
    if (cfg.SignColorMode == 0 && Cuerpo >= 1 && Cuerpo <= 12)
        return ComunData::ColorPlaneta(Cuerpo);
    return ComunData::ColorElemento(Signo);
}

// Cells are at least 20 pixels wide so that columns line up. With an image list the larger side
// counts: images of 16 by 24 give a cell of 24.
int GlyphCellWidth(TCanvas* Canvas, Integer Indice, const TImageList* Glifos) {
    int w = 20;
    if (Rueda::RuedaCfg.UseWindowsGlyphs)
        w = Rueda::MeasureGlyph(Canvas, Glifos, Indice);
    else if (Glifos)
        w = std::max({20, Glifos->Width(), Glifos->Height()});
    return std::max(20, w);
}

int DrawGlyphCell(TCanvas* Canvas, int X, int Y, TColor Color, Integer Indice,
                  const TImageList* Glifos, int AltoCelda) {
    const int w = GlyphCellWidth(Canvas, Indice, Glifos);
    // Centres the glyph in the row without letting it rise above Y. In a row of 22, a cell of 20
    // starts at Y + 1, while a cell of 26 starts at Y and extends below the row.
    const int top = std::max(Y, Y + (AltoCelda - w) / 2);
    // The glyph font is used for indices 0 to 36 when it is switched on and can draw the glyph;
    // otherwise the image list is tried. If neither has the glyph nothing is painted, but the
    // width is still returned so that the layout holds.
    const bool fuente = Rueda::RuedaCfg.UseWindowsGlyphs && Indice >= 0 && Indice <= 36 &&
                        WheelGlyphs::CanDrawGlyph(Indice, true, Rueda::RuedaCfg.GlyphFontName);
    if (fuente)
        Rueda::DrawWheelGlyph(Canvas, X + w / 2, top + w / 2, Glifos, Indice, Color);
    else if (Glifos && Glifos->Has(Indice))
        WheelGlyphs::DrawGlyphFromImageList(Canvas, {X, top, X + 20, top + 20}, Glifos, Indice,
                                            Color);
    return w;
}

// ---- Headers ----------------------------------------------------------------

int DrawInnerHeader(TCanvas* Canvas, int X, int Y, const TSidePanelContext& Ctx) {
    FontColorGuard g(Canvas);
    HeaderLines h;
    h.titulo = Ctx.Titulo;
    const std::string nombre = TextUtil::Trim(Ctx.Nombre);
    // The trimmed copy just decides whether there is a name; the line shows the name as it came.
    h.nombre = "Nombre: " + (nombre.empty() ? std::string("(sin persona)") : Ctx.Nombre);
    FillDateLines(Ctx, h);
    return DrawHeaderLines(Canvas, X, Y, 0, h);
}

int DrawOuterHeader(TCanvas* Canvas, const TRect& R, int Y, int& Derecha,
                    const TSidePanelExtContext& Ctx) {
    FontColorGuard g(Canvas);
    // Handed back to the caller as the right edge for the outer block, so that header and block
    // end at the same x.
    Derecha = R.Right - 12;
    HeaderLines h;
    // The mode's title goes before the chart's own. The name follows the same idea: first the
    // synergy name, then the chart's name, then "(sin persona)".
    h.titulo = TextUtil::Trim(Ctx.TituloModo).empty() ? Ctx.Titulo : Ctx.TituloModo;
    std::string nombre = Ctx.NombreSinergia;
    if (TextUtil::Trim(nombre).empty()) nombre = Ctx.Nombre;
    if (TextUtil::Trim(nombre).empty()) nombre = "(sin persona)";
    h.nombre = "Nombre: " + nombre;
    FillDateLines(Ctx, h);
    return DrawHeaderLines(Canvas, 0, Y, Derecha, h);
}

// ---- Inner block ------------------------------------------------------------

namespace {

// The ARMC line at x (left) or ending at derecha; returns nothing.
void DrawArmcLine(TCanvas* c, int x, int y, int derecha, Int32 kind, Extended armc, TColor color,
                  const TImageList* glifos) {
    const std::string texto = FormatArmcText(kind, armc);
    const bool glifo = ArmcHasGlyph(kind);
    int textX = x;
    // Leaves 20 pixels for the glyph so that text and glyph together end at derecha: with derecha
    // 500 and a text of 120, the text starts at 360 and the glyph at 480. Without a glyph or an
    // image list the text itself ends at derecha.
    if (derecha > 0) textX = derecha - TextWidth(c, texto) - (glifo && glifos ? 20 : 0);
    Text(c, textX, y, texto, color);
    if (!glifo) return;
    const Integer signo = ArmcSign(armc);
    // Body 0 keeps planet colours out of it. The text's height serves as the row height, so the
    // glyph is centred on the text when the text is the taller of the two.
    DrawGlyphCell(c, textX + TextWidth(c, texto), y, SignGlyphColor(signo, 0), signo, glifos,
                  c->TextExtent(Q(texto)).cy);
}

}  // namespace

// One row for each of bodies 1 to 3, with the ecliptic sign on the left and the ascensional one on
// the right, each followed by its dignity mark if it has one. Three rows end at 36 + 3 * 22 = 102,
// the height kAltoPassword reserves.
void DrawPassword(TCanvas* Canvas, int X, int Y, const InfoPlanetas& Planetas,
                  const TImageList* Glifos) {
    FontColorGuard g(Canvas);
    Text(Canvas, X, Y, "Password Astrologico", clBlack);
    Text(Canvas, X + 26, Y + 18, "Ecl.", clBlack);
    Text(Canvas, X + 76, Y + 18, "Asc.", clBlack);
    int y = Y + 36;
    for (Integer b = 1; b <= 3 && b < static_cast<Integer>(Planetas.size()); ++b) {
        const RecPlaneta& p = Planetas[b];
        // A body without a position takes up no row: y stays put and the next body moves up.
        if (!PosicionValida(p.Longitud)) continue;
        DrawGlyphCell(Canvas, X, y, ComunData::ColorPlaneta(b), WheelGlyphs::GlifoDeCuerpo(b),
                      Glifos, 22);
        const Integer s = SignOfPosition(p.Longitud);
        // Signs count from 1 and sign glyphs from 0, so sign 4 draws glyph 3.
        DrawGlyphCell(Canvas, X + 24, y, SignGlyphColor(s - 1, b), s - 1, Glifos, 22);
        if (const Integer m = DignityMark(b, p, false))
            DrawGlyphCell(Canvas, X + 46, y, clBlack, ComunData::ImagenDignidad(DignityOfMark(m)),
                          Glifos, 22);
        // Checked apart from the longitude: a body can lack an ascensional position and still show
        // its ecliptic half.
        if (PosicionValida(p.PosicionAscensional)) {
            const Integer sa = SignOfPosition(p.PosicionAscensional);
            DrawGlyphCell(Canvas, X + 74, y, SignGlyphColor(sa - 1, b), sa - 1, Glifos, 22);
            if (const Integer m = DignityMark(b, p, true))
                DrawGlyphCell(Canvas, X + 96, y, kRojoOscuro,
                              ComunData::ImagenDignidad(DignityOfMark(m)), Glifos, 22);
        }
        y += 22;
    }
}

int DrawEmociones(TCanvas* Canvas, int X, int Y, const InfoPlanetas& Planetas,
                  const TImageList* Glifos) {
    if (!HasBodies(Planetas)) return 0;
    FontColorGuard g(Canvas);
    Text(Canvas, X, Y, "Emociones", clBlack);
    Text(Canvas, X + 26, Y + 18, "Asc.", clBlack);
    // One step, taken from glyph 12, is used for all the bodies, whatever the width of their own
    // glyphs.
    const int paso = GlyphCellWidth(Canvas, 12, Glifos);
    int filas = 0;
    // One row for each dignity mark, in this order. A body has a single ascensional mark, so it
    // appears in one row at most, and in none when the mark is 0.
    for (const Integer marca : {1, -1, -2, 2}) {
        const int y = Y + 36 + 22 * filas;
        int x = X;
        bool alguno = false;
        for (Integer b = 1; b <= 12; ++b) {
            if (DignityMark(b, Planetas[b], true) != marca) continue;
            alguno = true;
            DrawGlyphCell(Canvas, x, y, ComunData::ColorPlaneta(b), WheelGlyphs::GlifoDeCuerpo(b),
                          Glifos, 22);
            x += paso + 2;
            const Integer dig = DignityOfMark(marca);
            const TColor color = ComunData::ColorDignidad(dig);
            const Integer img = ComunData::ImagenDignidad(dig);
            // The mark is shown as a picture if the list has one, otherwise as coloured text
            // centred in the 22-pixel row. x advances by the width really used.
            if (Glifos && Glifos->Has(img)) {
                WheelGlyphs::DrawGlyphFromImageList(Canvas, {x, y + 1, x + 20, y + 21}, Glifos, img,
                                                    color);
                x += 20;
            } else {
                const std::string t = DignityMarkText(marca);
                ResetPanelFont(Canvas, color);
                Canvas->TextOut(x, y + (22 - Canvas->TextExtent(Q(t)).cy) / 2, Q(t));
                x += TextWidth(Canvas, t);
            }
            x += 2;
        }
        // A mark without bodies gives its row to the next one, so no gaps appear.
        if (alguno) ++filas;
    }
    // Two rows take 36 + 44 = 80. With no rows, the 36 pixels of the headings still count.
    return 36 + 22 * filas;
}

void DrawScoreBlock(TCanvas* Canvas, int X, int Y, const TScoreBlock& Block) {
    FontColorGuard g(Canvas);
    Text(Canvas, X, Y, Block.Titulo, clBlack);
    int anchoNombre = 0;
    for (const TScoreGroup& gr : Block.Grupos)
        anchoNombre = std::max(anchoNombre, TextWidth(Canvas, gr.Nombre));
    ResetPanelFont(Canvas, clBlack);
    // The points end in one column to the right of the longest name. "99 pts" is wide enough
    // because the total is 17. A longest name of 60 and a sample of 40 put the edge at X + 218.
    const int finPuntos = X + 108 + anchoNombre + 10 + TextWidth(Canvas, "99 pts");
    int y = Y + 20;
    for (const TScoreGroup& gr : Block.Grupos) {
        Text(Canvas, X, y, FormatScorePercent(gr.Puntos), clBlack);
        if (const int w = ScoreBarWidth(gr.Puntos); w > 0) {
            // The bar needs a solid brush; the Text call that follows makes it clear again.
            Canvas->Brush.Style = TBrushStyle::Solid;
            Canvas->Brush.Color = gr.Color;
            Canvas->FillRect({X + 45, y, X + 45 + w, y + 12});
        }
        Text(Canvas, X + 108, y, gr.Nombre, clBlack);
        TextRight(Canvas, finPuntos, y, NumText::FormatInt(gr.Puntos) + " pts", clBlack);
        y += 18;
    }
}

void DrawInnerBlock(TCanvas* Canvas, int X, int& Y, int& YBloque, const TSidePanelContext& Ctx) {
    FontColorGuard g(Canvas);
    YBloque = 0;
    if (Ctx.CartaValida) {
        DrawArmcLine(Canvas, X, Y, 0, Ctx.TipoCarta, InnerArmc(Ctx), clBlack, Ctx.Glifos);
        Advance(Canvas, Y, 0);
        if (Ctx.TipoCarta == 8) {
            Advance(Canvas, Y, 6);
            Text(Canvas, X, Y, FormatTranspositionArc(Ctx.ArcoTransposicion), clBlack);
            Advance(Canvas, Y, 0);
        }
    }
    Advance(Canvas, Y, 0);
    // The caller passes this on to DrawOuterBlock, which sets its cusp heading 6 pixels lower.
    YBloque = Y;
    if (Ctx.MostrarPassword && Ctx.PlanetasVista.size() >= 4)
        DrawPassword(Canvas, X, YBloque, Ctx.PlanetasVista, Ctx.Glifos);
    // The password's height is reserved even when it is not drawn, so the blocks below keep their
    // place.
    Y = YBloque + kAltoPassword;
    if (!Ctx.MostrarPuntajes || Ctx.PlanetasRadix.size() != 13) return;
    const int lh = LineHeight(Canvas);
    Advance(Canvas, Y, 0);
    Y += DrawEmociones(Canvas, X, Y, Ctx.PlanetasRadix, Ctx.Glifos);
    Advance(Canvas, Y, 0);
    // Kinds 0 and 2 are scored as ecliptic charts, the remaining kinds as ascensional ones.
    const bool asc = Ctx.TipoCarta != 0 && Ctx.TipoCarta != 2;
    auto bloque = [&](TScoreKind k) {
        DrawScoreBlock(Canvas, X, Y,
                       ComputeScores(k, Ctx.PlanetasRadix, Ctx.CasasRadix, Ctx.CasasARRadix, asc));
    };
    bloque(TScoreKind::Elementos);
    // The steps match DrawScoreBlock's heights: a 20-pixel title plus 18 for each group. Four
    // groups take 92 and three take 74. A change to the row height there has to be repeated here.
    Y += 92 + lh / 2;
    bloque(TScoreKind::Modalidades);
    Y += 74 + lh / 2;
    bloque(TScoreKind::Cuartos);
    Y += 92;
}

// ---- Outer block ------------------------------------------------------------

void DrawCuspsTable(TCanvas* Canvas, const TRect& R, int Y, int Derecha, const InfoCasas& Casas,
                    const TImageList* Glifos) {
    if (Casas.size() < 13) return;
    FontColorGuard g(Canvas);
    ResetPanelFont(Canvas, kNavy);
    const int lh = LineHeight(Canvas);
    // All six rows must fit above the bottom edge; otherwise the table is left out whole, not cut.
    if (Y + 6 * lh > R.Bottom - 4) return;
    // Each row pairs a cusp with the opposite one, 1 with 7 up to 6 with 12. Opposite cusps have
    // the same degree within their signs, so just the first six positions are measured and
    // printed.
    int anchoPos = 0;
    for (int k = 1; k <= 6; ++k)
        anchoPos = std::max(anchoPos, TextWidth(Canvas, FormatCuspPosition(Casas[k])));
    const int ancho12 = TextWidth(Canvas, "12");
    const int celda = GlyphCellWidth(Canvas, 0, Glifos);
    // Worked back from the right edge: margin, second glyph, second number, then the position
    // text. With Derecha 600, a position of 70, "12" at 14 and a cell of 20, posX is 482. The
    // lower limit keeps it off the left edge.
    const int posX = std::max(kMargenX + 8, Derecha - 8 - anchoPos - 2 - ancho12 - 4 - celda);
    for (int k = 0; k < 6; ++k) {
        const int y = Y + k * lh;
        const TCuspide& a = Casas[k + 1];
        const TCuspide& b = Casas[k + 7];
        const int glifoA = posX - 4 - celda;
        TextRight(Canvas, glifoA - 4, y, NumText::FormatInt(k + 1), kNavy);
        // A cusp without a sign gives -1; its glyph is skipped and its number and position remain.
        const Integer sa = SignOfCusp(a) - 1;
        if (sa >= 0) DrawGlyphCell(Canvas, glifoA, y, SignGlyphColor(sa, 0), sa, Glifos, lh);
        const std::string pos = FormatCuspPosition(a);
        Text(Canvas, posX, y, pos, kNavy);
        const int xNum = posX + TextWidth(Canvas, pos) + 2;
        TextRight(Canvas, xNum + ancho12, y, NumText::FormatInt(k + 7), kNavy);
        const Integer sb = SignOfCusp(b) - 1;
        if (sb >= 0)
            DrawGlyphCell(Canvas, xNum + ancho12 + 4, y, SignGlyphColor(sb, 0), sb, Glifos, lh);
    }
}

void DrawOuterBlock(TCanvas* Canvas, const TRect& R, int& Y, int YBloque,
                    const TSidePanelExtContext& Ctx, int Derecha) {
    // Without a valid outer chart nothing is drawn and Y stays as it was.
    if (!Ctx.Valido) return;
    FontColorGuard g(Canvas);
    if (Ctx.CartaValida) {
        DrawArmcLine(Canvas, 0, Y, Derecha, Ctx.TipoCarta, OuterArmc(Ctx), kNavy, Ctx.Glifos);
        Advance(Canvas, Y, 6);
        if (Ctx.TipoCarta == 8) {
            TextRight(Canvas, Derecha, Y, FormatTranspositionArc(Ctx.ArcoTransposicion), kNavy);
            Advance(Canvas, Y, 6);
        }
    }
    // A YBloque under 1 means there is no inner block to align with. Kinds 9 and 10, which have no
    // ARMC glyph, get no cusp table either.
    if (!Ctx.MostrarCuspides || YBloque < 1 || Ctx.Casas.size() < 13 ||
        !ArmcHasGlyph(Ctx.TipoCarta))
        return;
    const int y0 = YBloque + 6;
    Canvas->Pen = TPen{clWhite, 1, TPenStyle::Solid};
    Canvas->Line(Derecha - 280, y0 - 2, Derecha, y0 - 2);
    const int lh = LineHeight(Canvas);
    TextRight(Canvas, Derecha - 8, y0, "Cúspides de Casas", clBlack);
    const std::string modo = TextUtil::Trim(Ctx.TituloModo);
    TextRight(Canvas, Derecha - 8, y0 + lh, modo.empty() ? Ctx.Titulo : modo, clWindowText);
    DrawCuspsTable(Canvas, R, y0 + 2 * lh + 3, Derecha, Ctx.Casas, Ctx.Glifos);
}

void DrawPlanetTable(TCanvas* Canvas, const TRect& R, int Derecha, bool Ascensional,
                     const TCartaData& Carta, const TImageList* Glifos) {
    if (!HasBodies(Carta.Planetas)) return;
    // 234 is 13 rows of 18: a heading and 12 bodies. The table hangs from the bottom, so R must be
    // at least 268 high for it to appear.
    const int top = R.Bottom - 30 - 234;
    if (top < R.Top + 4) return;
    FontColorGuard g(Canvas);
    const int e = Derecha - 8;
    // Four edges bound three columns, 44, 48 and 56 pixels wide. The centred helper reads edges
    // col and col + 1, so col goes up to 2.
    const int cols[4] = {e - 148, e - 104, e - 56, e};
    Canvas->Pen = TPen{kPlata, 1, TPenStyle::Solid};
    Canvas->Brush.Style = TBrushStyle::Clear;
    Canvas->Rectangle(cols[0], top, e, top + 234);
    Canvas->Line(cols[1], top, cols[1], top + 234);
    Canvas->Line(cols[2], top, cols[2], top + 234);
    for (int y = top + 18; y < top + 234; y += 18) Canvas->Line(cols[0], y, e, y);
    auto centred = [&](int col, int y, const std::string& s, TColor color) {
        ResetPanelFont(Canvas, color);
        const TSize t = Canvas->TextExtent(Q(s));
        Canvas->TextOut((cols[col] + cols[col + 1] - t.cx) / 2, y + (18 - t.cy) / 2, Q(s));
    };
    centred(0, top, "Planeta", kNavy);
    centred(1, top, "Dispositor", kNavy);
    centred(2, top, "Regencia", kNavy);
    std::array<TFilaDispositor, 12> filas{};
    Dispositores::ComputeDispositorRows(Carta, Ascensional, filas);
    // The ascensional cusps are used just when the set is complete; otherwise the ecliptic ones
    // stand in.
    const InfoCasas& casas =
        Ascensional && Carta.CasasAR.size() == 13 ? Carta.CasasAR : Carta.Casas;
    for (int b = 1; b <= 12; ++b) {
        const int y = top + 18 * b;
        if (y + 18 > R.Bottom - 2) break;
        const int w = GlyphCellWidth(Canvas, WheelGlyphs::GlifoDeCuerpo(b), Glifos);
        DrawGlyphCell(Canvas, (cols[0] + cols[1] - w) / 2, y, kNavy, WheelGlyphs::GlifoDeCuerpo(b),
                      Glifos, 18);
        // Rows are stored from 0 while bodies count from 1.
        const TFilaDispositor& f = filas[static_cast<size_t>(b - 1)];
        if (f.Valida && f.Regente1 >= 1 && f.Regente1 <= 12) {
            const bool dos = f.NumRegentes >= 2 && f.Regente2 >= 1 && f.Regente2 <= 12;
            const int w1 = GlyphCellWidth(Canvas, WheelGlyphs::GlifoDeCuerpo(f.Regente1), Glifos);
            const int w2 =
                dos ? GlyphCellWidth(Canvas, WheelGlyphs::GlifoDeCuerpo(f.Regente2), Glifos) : 0;
            // One or two rulers are centred as a group: two cells of 20 with a gap of 2 take 42,
            // which leaves 3 pixels on each side of the 48-pixel column.
            const int total = w1 + (dos ? 2 + w2 : 0);
            const int x = (cols[1] + cols[2] - total) / 2;
            DrawGlyphCell(Canvas, x, y, ComunData::ColorPlaneta(f.Regente1),
                          WheelGlyphs::GlifoDeCuerpo(f.Regente1), Glifos, 18);
            if (dos)
                DrawGlyphCell(Canvas, x + w1 + 2, y, ComunData::ColorPlaneta(f.Regente2),
                              WheelGlyphs::GlifoDeCuerpo(f.Regente2), Glifos, 18);
        }
        std::string regidas;
        CalcAstrol::TextoCasasRegidas(b, casas, regidas);
        centred(2, y, regidas, clBlack);
    }
}

}  // namespace RuedaSidePanel
