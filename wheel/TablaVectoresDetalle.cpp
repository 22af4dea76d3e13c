/*
 * Lays out and paints a one-column, six-row grid that explains one pair of points: rows 0, 2 and 4
 * are headers, rows 1, 3 and 5 hold the content. One static state is shared by every registered
 * grid, so a change of mode, titles or sections shows in all of them. InitGrid registers a grid,
 * the state functions then change modes and headers and relayout, and DrawCell paints each row
 * from whatever the state holds at that moment. Extremo, OrbesDePar, MejorVector and ListaSinergia
 * calculate from chart data and need no grid. Points 1 to 12 are bodies and 13 to 24 are cusps 1
 * to 12 throughout.
 */
#include "TablaVectoresDetalle.h"

#include <algorithm>
#include <cmath>

#include <QWidget>

#include "CalcAstrol.h"
#include "ImageList.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "WheelGlyphs.h"

namespace TablaVectoresDetalle {

// Indexed by the relation 0..3, so the order matters. DibujarKVL prints only entries 2 and 3 as
// text; 0 and 1 appear there as vector glyphs.
const char* const NombreRelacion[4] = {"Conjuncion", "Oposicion", "Antiscia", "Contrantiscia"};

namespace {

// The function-local static is built on first use, so callers do not depend on the initialisation
// order of globals.
TEstado& EstadoUnico() {
    static TEstado e;
    return e;
}

constexpr TColor kVerdeBosque = ColorRGB(34, 139, 34);
constexpr TColor kVerde = ColorRGB(0, 128, 0);
constexpr TColor kRojo = ColorRGB(255, 0, 0);
constexpr TColor kAzul = ColorRGB(0, 0, 255);
constexpr TColor kTeal = ColorRGB(0, 128, 128);

// The detail's own vector palette (the wheel's chords and the table cells
// colour vectors differently).
TColor ColorVectorDetalle(Int32 v) {
    // Each case group is one colour; a value outside 0..12 also falls to the default green.
    switch (v) {
    case 0:
    case 4:
    case 8: return kAzul;
    case 3:
    case 6:
    case 9:
    case 12: return kRojo;
    default: return kVerdeBosque;
    }
}

TColor ColorRelacion(Int32 rel) {
    switch (rel) {
    case 1: return kRojo;
    case 2: return kAzul;
    case 3: return kTeal;
    default: return clBlack;
    }
}

// Bodies are read at indices 1..12, so the list needs 13 elements; index 0 is not a body.
bool CartaConCuerpos(const TCartaData& c) { return c.Planetas.size() >= 13; }

// Bold is assigned on each call, so a plain call after a bold one really returns to normal weight.
void Fuente(TCanvas* cv, const char* name, int size, TColor colour, bool bold = false) {
    ReportGridUtils::SetCanvasFont(cv, name, size);
    cv->Font.Color = colour;
    cv->Font.Bold = bold;
}

int TextW(TCanvas* cv, const std::string& t) {
    return cv->TextExtent(QString::fromStdString(t)).cx;
}
int TextH(TCanvas* cv, const char* t) { return cv->TextExtent(QString::fromUtf8(t)).cy; }

// The clear brush keeps the text from painting a box over the background. It stays clear
// afterwards, so code that fills must set a solid brush again, as DibujarCabecera does.
void Texto(TCanvas* cv, int x, int y, const std::string& t) {
    cv->Brush.Style = TBrushStyle::Clear;
    cv->TextOut(x, y, QString::fromStdString(t));
}

int Limitado(int v, int max) { return std::min(v, max); }

// Bodies are capped at 20 pixels, the same box a cusp label gets in MedirExtremo, so both kinds of
// end line up.
int TamCuerpo(TCanvas* cv, const TImageList* gl, int body) {
    return Limitado(Rueda::MeasureGlyph(cv, gl, WheelGlyphs::GlifoDeCuerpo(body)), 20);
}
int TamSigno(TCanvas* cv, const TImageList* gl, int sign) {
    int s = Limitado(Rueda::MeasureGlyph(cv, gl, WheelGlyphs::GlifoDeSigno(sign)), 20);
    // Without the Windows glyph fonts a sign is given at least 17 pixels, so sign sizes run from
    // 17 to 20 in that mode.
    if (!Rueda::RuedaCfg.UseWindowsGlyphs) s = std::max(s, 17);
    return s;
}

void Glifo(TCanvas* cv, const TImageList* gl, int x, int y, int w, int h, int n, TColor colour) {
    Rueda::DrawGlyph(cv, TRect{x, y, x + w, y + h}, gl, n, colour);
}

// One end of a vector line: body glyph or "C" + cusp, sign glyph, dignity.
struct TMedidaExtremo {
    // DignN stays -1 when no dignity glyph is to be drawn; DibujarExtremo tests that value, not
    // the width.
    int Ancho = 0, Alto = 0;
    int Cuerpo = 0, Signo = 0, Dign = 0, DignN = -1;
};

// Measures without drawing, so that DibujarSeccion can centre the whole line first. A body of 18
// and a sign of 18 give 18 + 4 + 18 = 40; a dignity glyph adds 4 plus its own width.
TMedidaExtremo MedirExtremo(TCanvas* cv, const TImageList* gl, const TDetExtremo& x, bool asc) {
    TMedidaExtremo m;
    const int sign = asc ? x.SignoAsc : x.SignoEcl;
    m.Cuerpo = x.EsCuerpo ? TamCuerpo(cv, gl, x.Punto) : 20;
    m.Signo = TamSigno(cv, gl, sign);
    m.Ancho = m.Cuerpo + 4 + m.Signo;
    m.Alto = std::max(m.Cuerpo, m.Signo);
    if (x.EsCuerpo) {
        m.DignN = ComunData::ImagenDignidad(ComunData::DignidadPlaneta(x.Punto, sign));
        if (m.DignN >= 0) {
            // The dignity is at least 5 pixels wider than the body: with a body of 18 it takes 23
            // or more.
            m.Dign = std::max(Rueda::MeasureGlyph(cv, gl, m.DignN), m.Cuerpo + 5);
            m.Ancho += 4 + m.Dign;
        }
    }
    return m;
}

// Needs the measure MedirExtremo made for the same end and the same frame; with another one the
// sign and dignity would land in the wrong places.
void DibujarExtremo(TCanvas* cv, const TImageList* gl, const TDetExtremo& x, bool asc, int left,
                    int top, const TMedidaExtremo& m) {
    const int sign = asc ? x.SignoAsc : x.SignoEcl;
    int cx = left;
    if (x.EsCuerpo) {
        Glifo(cv, gl, cx, top, m.Cuerpo, m.Cuerpo, WheelGlyphs::GlifoDeCuerpo(x.Punto), clNavy);
    } else {
        Fuente(cv, "Arial Narrow", 10, clBlack);
        // Point 15 is printed as "C3", centred in the 20 pixel box that MedirExtremo reserved for
        // a cusp.
        const std::string t = "C" + NumText::FormatInt(x.Punto - 12);
        Texto(cv, cx + (20 - TextW(cv, t)) / 2, top + (20 - TextH(cv, "Mg")) / 2, t);
    }
    cx += m.Cuerpo + 4;
    Glifo(cv, gl, cx, top, m.Signo, m.Signo, WheelGlyphs::GlifoDeSigno(sign),
          ComunData::ColorElemento(sign));
    cx += m.Signo;
    if (m.DignN >= 0) {
        // Images 38 and 40 are drawn green, the other dignity images red.
        const TColor col = (m.DignN == 38 || m.DignN == 40) ? kVerde : kRojo;
        Glifo(cv, gl, cx + 4, top, m.Dign, m.Alto, m.DignN, col);
    }
}

// The "Rige / Ocupa" line of a body end, and the dispositor line.
void LineasExtremo(TCanvas* cv, const TImageList* gl, const TRect& rect, int& y, int altoLinea,
                   const TDetExtremo& x, bool asc) {
    // A cusp draws nothing and leaves y as it was, so the next line moves up and no gap is left.
    if (!x.EsCuerpo) return;
    const int g = TamCuerpo(cv, gl, x.Punto);
    Fuente(cv, "Arial Narrow", 12, clBlack);
    const std::string rige = " Rige : " + (asc ? x.RigeAsc : x.RigeEcl) + " / ";
    const std::string ocupa = " Ocupa : " + NumText::FormatInt(asc ? x.CasaAsc : x.CasaEcl);
    const int ancho = g + TextW(cv, rige) + g + TextW(cv, ocupa);
    const int margenDer = rect.Right - 8;
    // Centres the line but keeps at least 8 pixels on the left when the text is wider than the
    // cell.
    int cx = rect.Left + std::max(8, (rect.Width() - ancho) / 2);
    const int ty = y + (altoLinea - TextH(cv, "Mg")) / 2;
    // Draws a piece only if it fits before the right margin. A piece that does not fit leaves cx
    // unchanged, so a narrower one after it may still take that place.
    auto parte = [&](int w, auto&& dibujar) {
        if (cx + w > margenDer) return;
        dibujar();
        cx += w;
    };
    parte(g, [&] { Glifo(cv, gl, cx, y, g, g, WheelGlyphs::GlifoDeCuerpo(x.Punto), clNavy); });
    parte(TextW(cv, rige), [&] { Texto(cv, cx, ty, rige); });
    parte(g, [&] { Glifo(cv, gl, cx, y, g, g, WheelGlyphs::GlifoDeCuerpo(x.Punto), clNavy); });
    parte(TextW(cv, ocupa), [&] { Texto(cv, cx, ty, ocupa); });
    y += altoLinea;
}

// Works on the ecliptic sign only, which is why DibujarSeccion calls it just for the ecliptic
// section. The sign's rulers come first, then the text, then the body itself.
void LineaDispositor(TCanvas* cv, const TImageList* gl, const TRect& rect, int& y, int altoLinea,
                     const TDetExtremo& x) {
    if (!x.EsCuerpo) return;
    Integer r1 = 0, r2 = 0, n = 0;
    ComunData::RegentesDeSigno(x.SignoEcl, r1, r2, n);
    const int g = TamCuerpo(cv, gl, x.Punto);
    Fuente(cv, "Arial Narrow", 12, clBlack);
    const std::string disp = " Dispositor de : ";
    const std::string nada = "---";
    // The width is taken from n before drawing, since the line has to be centred as a whole.
    const int regentes = n > 0 ? n * g : TextW(cv, nada);
    const int ancho = regentes + TextW(cv, disp) + g;
    int cx = rect.Left + std::max(8, (rect.Width() - ancho) / 2);
    const int ty = y + (altoLinea - TextH(cv, "Mg")) / 2;
    if (n > 0) {
        for (Integer r : {r1, r2}) {
            // Skips values that are not bodies 1..12, and the second ruler unless n is at least 2.
            // With r1 = 3, r2 = 0 and n = 1 only body 3 is drawn.
            if (r < 1 || r > 12 || (r == r2 && n < 2)) continue;
            Glifo(cv, gl, cx, y, g, g, WheelGlyphs::GlifoDeCuerpo(r), ComunData::ColorPlaneta(r));
            cx += g;
        }
    } else {
        Texto(cv, cx, ty, nada);
        cx += TextW(cv, nada);
    }
    Texto(cv, cx, ty, disp);
    cx += TextW(cv, disp);
    Glifo(cv, gl, cx, y, g, g, WheelGlyphs::GlifoDeCuerpo(x.Punto), clNavy);
    y += altoLinea;
}

// A vector section; movement: each end in its own frame, no dispositor lines.
void DibujarSeccion(TCanvas* cv, const TImageList* gl, const TRect& rect, const TSeccionVector& s,
                    bool ascensional, bool movimiento) {
    // The vector is used to pick a glyph and a colour, so an invalid section or a vector outside
    // 0..12 leaves the cell blank.
    if (!s.Valida || s.Vector < 0 || s.Vector > 12) return;
    // Outside the movement section both ends share the frame passed in; in it, row and column may
    // each be ecliptic or ascensional.
    const bool ascF = movimiento ? s.AscFila : ascensional;
    const bool ascC = movimiento ? s.AscColumna : ascensional;
    const int top = rect.Top + 6;
    const int nV = WheelGlyphs::GlifoDeVector(s.Vector);
    const int g = Limitado(Rueda::MeasureGlyph(cv, gl, nV), 20);
    const TMedidaExtremo mf = MedirExtremo(cv, gl, s.Fila, ascF);
    const TMedidaExtremo mc = MedirExtremo(cv, gl, s.Columna, ascC);
    const int ancho = mf.Ancho + 6 + g + 6 + mc.Ancho;
    // Centred with a left margin of at least 6: a line of 120 in a cell 200 wide starts 40 pixels
    // in.
    int x = rect.Left + std::max(6, (rect.Width() - ancho) / 2);
    if (x + ancho > rect.Right - 6) x = std::max(rect.Left + 6, rect.Right - 6 - ancho);
    DibujarExtremo(cv, gl, s.Fila, ascF, x, top, mf);
    x += mf.Ancho + 6;
    Glifo(cv, gl, x, top, g, g, nV, ColorVectorDetalle(s.Vector));
    // The separation and the deviation are centred under the vector glyph, not in the cell, so its
    // middle is kept before x moves on.
    const int centroVector = x + g / 2;
    x += g + 6;
    DibujarExtremo(cv, gl, s.Columna, ascC, x, top, mc);

    Fuente(cv, "Arial Narrow", 12, clBlack);
    const int th = TextH(cv, "Mg");
    // Starts below the tallest of the three parts, so a large dignity or sign glyph is not
    // overwritten.
    int y = top + std::max({g, mf.Alto, mc.Alto}) + 4;
    Texto(cv, centroVector - TextW(cv, s.TextoSeparacion) / 2, y, s.TextoSeparacion);
    y += th + 2;
    const std::string desv = "- " + ComunData::FormatearGMS(static_cast<double>(s.Desviacion));
    Texto(cv, centroVector - TextW(cv, desv) / 2, y, desv);
    y += th + 4;

    // Body glyphs reach 20 pixels, so a line is never lower than that even when the font is.
    const int altoLinea = std::max(th, 20) + 3;
    LineasExtremo(cv, gl, rect, y, altoLinea, s.Fila, ascF);
    LineasExtremo(cv, gl, rect, y, altoLinea, s.Columna, ascC);
    if (movimiento || ascensional) return;
    LineaDispositor(cv, gl, rect, y, altoLinea, s.Fila);
    LineaDispositor(cv, gl, rect, y, altoLinea, s.Columna);
}

// How a vector glyph of a synastry list is drawn, chosen once per drawing.
enum class TModoGlifo { Fuente, Imagen, Texto };

// Decides between the glyph font, the image list and plain degrees. The font is taken only for the
// vectors listed for each known font kind; the rest go on to the later tests.
TModoGlifo ModoGlifoVector(const TImageList* gl, int v) {
    const auto& cfg = Rueda::RuedaCfg;
    const int n = WheelGlyphs::GlifoDeVector(v);
    if (cfg.UseWindowsGlyphs) {
        const int kind = WheelGlyphs::GlyphFontKind(cfg.GlyphFontName);
        if (kind == WheelGlyphs::kFuenteHamburg && v == 0) return TModoGlifo::Fuente;
        if (kind == WheelGlyphs::kFuenteStarFont &&
            (v == 0 || v == 4 || v == 6 || v == 8 || v == 12))
            return TModoGlifo::Fuente;
        if (WheelGlyphs::CanDrawGlyph(n, true, cfg.GlyphFontName)) return TModoGlifo::Imagen;
    }
    // An image counts only if it has a pixel that is not white; a blank one falls through to text.
    // The mask drops the top byte, which is not colour in this format.
    if (gl && gl->Has(n)) {
        const QImage img = gl->Image(n).convertToFormat(QImage::Format_RGB32);
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                if ((img.pixel(xx, yy) & 0xFFFFFFu) != 0xFFFFFFu) return TModoGlifo::Imagen;
    }
    return TModoGlifo::Texto;
}

void DibujarLista(TCanvas* cv, const TImageList* gl, const TRect& rect, Int32 punto,
                  const TDetVectorCortoArr& lista) {
    if (lista.empty()) return;
    // The choice can scan a whole image pixel by pixel, so it is made once per vector and not once
    // per list entry.
    std::array<TModoGlifo, 13> modo{};
    for (int v = 0; v <= 12; ++v) modo[v] = ModoGlifoVector(gl, v);
    Fuente(cv, "Arial Narrow", 8, clNavy);
    const int alto = std::max(TextH(cv, "Mg"), 20) + 2;
    // Rows that fit, at least 1 so that a very low cell still has a usable count. With a height of
    // 150 and lines of 22, (150 - 8) / 22 gives 6.
    const int caben = std::max(1, (rect.Height() - 8) / alto);
    const int n = static_cast<int>(lista.size());
    int porColumna = n, anchoColumna = rect.Width();
    if (caben < n) {
        // Switches to two columns, rounding up so the first takes the odd entry: 9 entries where 6
        // fit become 5 and 4.
        porColumna = (n + 1) / 2;
        anchoColumna = rect.Width() / 2;
    }
    // Draws one point and returns the width it used, since a cusp label is measured text while a
    // body is a glyph of its own size.
    auto punto20 = [&](int x, int y, Int32 p) {
        if (p <= 12) {
            const int g = TamCuerpo(cv, gl, p);
            Glifo(cv, gl, x, y, g, g, WheelGlyphs::GlifoDeCuerpo(p), clNavy);
            return g;
        }
        Fuente(cv, "Arial Narrow", 8, clNavy);
        const std::string t = "C" + NumText::FormatInt(p - 12);
        Texto(cv, x, y + (20 - TextH(cv, "Mg")) / 2, t);
        return TextW(cv, t);
    };
    for (int i = 0; i < n; ++i) {
        const int colI = i / porColumna, linea = i % porColumna;
        const int x0 = rect.Left + 4 + colI * anchoColumna;
        const int y = rect.Top + 4 + linea * alto;
        if (y + alto > rect.Bottom - 2) break;
        const TDetVectorCorto& en = lista[static_cast<size_t>(i)];
        int x = x0 + punto20(x0, y, punto) + 2;
        // The value indexes modo, which has 13 elements, so it is held within 0..12.
        const int v = std::clamp(en.Vector, 0, 12);
        const TColor col = ColorVectorDetalle(v);
        switch (modo[v]) {
        case TModoGlifo::Fuente:
            Glifo(cv, gl, x, y, 20, 20, WheelGlyphs::GlifoDeVector(v), col);
            x += 20;
            break;
        case TModoGlifo::Imagen:
            WheelGlyphs::DrawGlyphFromImageList(cv, TRect{x, y, x + 20, y + 20}, gl,
                                                WheelGlyphs::GlifoDeVector(v), col);
            x += 20;
            break;
        case TModoGlifo::Texto: {
            Fuente(cv, "Arial Narrow", 8, col);
            // The fallback prints the vector's angle in degrees, in the colour its glyph would
            // have had.
            const std::string t = NumText::FormatInt(ComunData::AnguloAspecto(v)) + "°";
            Texto(cv, x, y + (20 - TextH(cv, "Mg")) / 2, t);
            x += TextW(cv, t);
            break;
        }
        }
        punto20(x + 2, y, en.Punto);
    }
}

void DibujarKVL(TCanvas* cv, const TImageList* gl, const TRect& rect, const TSeccionKVL& k) {
    // Relacion indexes NombreRelacion, so values outside 0..3, including -1 for no relation, stop
    // here.
    if (!k.Valida || k.Relacion < 0 || k.Relacion > 3) return;
    const TColor col = ColorRelacion(k.Relacion);
    // One size, not capped at 20 here, serves every glyph of the line, so the widths below can be
    // added up before anything is drawn.
    const int g = Rueda::MeasureGlyph(cv, gl, 0);
    Fuente(cv, "Arial Narrow", 12, clNavy);
    auto clase = [](Int32 c) {
        // A class outside 1..4 gives an empty text, which then takes no width beyond its gap.
        return c >= 1 && c <= 4 ? "(Cuad " + NumText::FormatInt(c) + ")" : std::string();
    };
    const std::string cf = clase(k.ClaseFila), cc = clase(k.ClaseColumna);
    auto anchoPunto = [&](Int32 p) {
        return p <= 12 ? g : TextW(cv, "C" + NumText::FormatInt(p - 12));
    };
    // The relation name is drawn in bold, so it has to be measured in bold too; the plain font is
    // set again before the other texts are measured.
    Fuente(cv, "Arial Narrow", 12, col, true);
    const std::string nombre = NombreRelacion[k.Relacion];
    const int anchoRel = k.Relacion <= 1 ? g : TextW(cv, nombre);
    Fuente(cv, "Arial Narrow", 12, clNavy);
    const int ancho = anchoPunto(k.PuntoFila) + 6 + TextW(cv, cf) + 6 + anchoRel + 6 +
                      anchoPunto(k.PuntoColumna) + 6 + TextW(cv, cc);
    int x = rect.Left + std::max(6, (rect.Width() - ancho) / 2);
    const int top = rect.Top + 6;
    const int ty = top + (g - TextH(cv, "Mg")) / 2;
    // For a cusp the font is set before anchoPunto measures, so x advances by the width actually
    // drawn.
    auto punto = [&](Int32 p) {
        if (p <= 12) {
            Glifo(cv, gl, x, top, g, g, WheelGlyphs::GlifoDeCuerpo(p), clNavy);
        } else {
            Fuente(cv, "Arial Narrow", 12, clNavy);
            Texto(cv, x, ty, "C" + NumText::FormatInt(p - 12));
        }
        x += anchoPunto(p) + 6;
    };
    auto textoClase = [&](const std::string& t) {
        Fuente(cv, "Arial Narrow", 12, clNavy);
        Texto(cv, x, ty, t);
        x += TextW(cv, t) + 6;
    };
    punto(k.PuntoFila);
    textoClase(cf);
    if (k.Relacion <= 1) {
        // Relation 0 borrows the glyph of vector 0 and relation 1 that of vector 12.
        Glifo(cv, gl, x, top, g, g, WheelGlyphs::GlifoDeVector(k.Relacion == 0 ? 0 : 12), col);
    } else {
        Fuente(cv, "Arial Narrow", 12, col, true);
        Texto(cv, x, ty, nombre);
    }
    x += anchoRel + 6;
    punto(k.PuntoColumna);
    textoClase(cc);
    Fuente(cv, "Arial Narrow", 12, clNavy);
    const std::string orbe = "Orbe: " + ComunData::FormatearGMS(static_cast<double>(k.Distancia));
    Texto(cv, rect.Left + (rect.Width() - TextW(cv, orbe)) / 2, top + g + 4, orbe);
}

void DibujarCabecera(TCanvas* cv, const TRect& rect, const std::string& texto, TColor fondo) {
    // Texto leaves the brush clear, so it is made solid again before the fill.
    cv->Brush.Style = TBrushStyle::Solid;
    cv->Brush.Color = fondo;
    cv->FillRect(rect);
    if (texto.empty()) return;
    Fuente(cv, "MS Sans Serif", 11, clNavy);
    // Splits at the first line break only, and drops a carriage return before it, so both
    // line-ending styles give the same two lines.
    const size_t salto = texto.find('\n');
    std::vector<std::string> lineas;
    if (salto == std::string::npos) {
        lineas.push_back(texto);
    } else {
        std::string a = texto.substr(0, salto), b = texto.substr(salto + 1);
        if (!a.empty() && a.back() == '\r') a.pop_back();
        lineas = {a, b};
    }
    int ancho = 0;
    for (const auto& l : lineas) ancho = std::max(ancho, TextW(cv, l));
    // If the widest line does not fit, all lines go down to size 9. The line height is measured
    // after this so the block is still centred vertically.
    if (ancho > rect.Width() - 8) Fuente(cv, "MS Sans Serif", 9, clNavy);
    const int th = TextH(cv, "Mg");
    int y = rect.Top + (rect.Height() - th * static_cast<int>(lineas.size())) / 2;
    for (const auto& l : lineas) {
        Texto(cv, rect.Left + std::max(2, (rect.Width() - TextW(cv, l)) / 2), y, l);
        y += th;
    }
}

void LimpiarSeccion(TSeccionVector& s) { s = TSeccionVector{}; }

// Writes the titles into the grid cells, from which DrawCell later reads them. Row 2 depends on
// the ascensional section, so this must run again when that section changes.
void EscribirCabeceras(TStringGrid* g) {
    const TEstado& e = EstadoUnico();
    if (e.Sinergia) {
        g->SetCell(0, 0, "Sinergia");
        g->SetCell(0, 2, e.TituloA);
        g->SetCell(0, 4, e.TituloB);
    } else {
        g->SetCell(0, 0, HeaderEcliptico);
        g->SetCell(0, 2,
                   e.Ascensional.Valida && e.Ascensional.PorDispositor ? HeaderDispositores
                                                                       : HeaderAscensional);
        g->SetCell(0, 4, HeaderMovimiento);
    }
}

}  // namespace

TEstado& Estado() { return EstadoUnico(); }

// Replaces the whole state, the list of grids included, so a grid has to pass through InitGrid
// again before Relayout reaches it.
void Reset() { EstadoUnico() = TEstado{}; }

// DrawCell calls this while painting, so sizes are set only where they differ and a settled grid
// is left alone. A grid without its six rows is ignored.
void Layout(TStringGrid* g) {
    if (!g || g->RowCount() < 6) return;
    auto alto = [&](int row, int h) {
        if (g->RowHeight(row) != h) g->SetRowHeight(row, h);
    };
    alto(0, 18);
    alto(2, 18);
    alto(4, 30);
    // The headers take 18 + 18 + 30 = 66 pixels. A viewport of 400 leaves 334, shared as 111, 111
    // and 112, the last row taking the remainder; the minimum shared is 40.
    const int h = std::max(g->viewport()->height() - 66, 40);
    alto(1, h / 3);
    alto(3, h / 3);
    alto(5, h - 2 * (h / 3));
    const int w = g->viewport()->width();
    // A viewport narrower than 80 pixels leaves the column width as it is.
    if (w >= 80 && g->ColWidth(0) != w) g->SetColWidth(0, w);
}

void Relayout() {
    for (TStringGrid* g : EstadoUnico().Grids) {
        Layout(g);
        g->viewport()->update();
    }
}

// May be called again for the same grid: it is rebuilt but not registered twice. Once MaxGrids are
// registered, a new grid is left untouched.
void InitGrid(TStringGrid* grid) {
    if (!grid) return;
    TEstado& e = EstadoUnico();
    if (std::find(e.Grids.begin(), e.Grids.end(), grid) == e.Grids.end()) {
        if (static_cast<int>(e.Grids.size()) >= MaxGrids) return;
        e.Grids.push_back(grid);
    }
    // DrawCell paints the background, the text and the frame itself, so the grid's own drawing is
    // turned off.
    grid->SetDefaultDrawing(false);
    grid->SetColCount(1);
    grid->SetRowCount(6);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetDefaultRowHeight(18);
    // Comes after the row count is set, because Layout does nothing with fewer than six rows.
    Layout(grid);
    grid->SetCell(0, 0, HeaderEcliptico);
    grid->SetCell(0, 2, HeaderAscensional);
    grid->SetCell(0, 4, HeaderMovimiento);
    for (int r : {1, 3, 5}) grid->SetCell(0, r, "");
}

// Both lists are emptied, as they belong to the previous mode or charts; the vector sections are
// kept. The titles are stored even when the mode is off, but then not shown.
void SetSynastryHeaders(bool on, const std::string& titleA, const std::string& titleB) {
    TEstado& e = EstadoUnico();
    e.Sinergia = on;
    e.TituloA = titleA;
    e.TituloB = titleB;
    e.ListaA.clear();
    e.ListaB.clear();
    for (TStringGrid* g : e.Grids) EscribirCabeceras(g);
    Relayout();
}

// Empties what is drawn but keeps the modes and titles, and does not repaint; callers do that
// themselves.
void ClearSections() {
    TEstado& e = EstadoUnico();
    LimpiarSeccion(e.Ecliptica);
    LimpiarSeccion(e.Ascensional);
    LimpiarSeccion(e.Movimiento);
    e.Kvl = TSeccionKVL{};
    e.ListaA.clear();
    e.ListaB.clear();
}

void ResetForFill() {
    TEstado& e = EstadoUnico();
    ClearSections();
    e.KVL = false;
    // The row 2 header may still carry the dispositor wording of the cleared section. In synastry
    // mode that row holds a chart title, so it is not touched.
    for (TStringGrid* g : e.Grids)
        if (!e.Sinergia) g->SetCell(0, 2, HeaderAscensional);
    Relayout();
}

// The flags are set before the relayout, because the repaint it asks for uses KVL to choose
// between the two kinds of page.
void AfterFill(bool outerShown, bool kvl) {
    TEstado& e = EstadoUnico();
    e.ExternaMostrada = outerShown;
    e.KVL = kvl;
    for (TStringGrid* g : e.Grids) EscribirCabeceras(g);
    Relayout();
}

void RefreshHeaders() {
    for (TStringGrid* g : EstadoUnico().Grids) EscribirCabeceras(g);
}

// The shorter arc between two positions, 0..180 whichever comes first: 10 and 350 differ by 340,
// which becomes 20.
Extended Separacion(Extended a, Extended b) {
    Extended s = std::fabs(ComunData::NormalizarGrados(b - a));
    if (s > 180) s = 360 - s;
    return s;
}

// Two bodies use TPE and two cusps TCE. A mixed pair looks its table up by the cusp number, in
// either order: points 5 and 22 ask for cusp 10.
void OrbesDePar(const TTablasOrbes& orbs, Int32 p1, Int32 p2, TTablaOrbes& t) {
    const bool c1 = p1 <= 12, c2 = p2 <= 12;
    if (c1 && c2)
        t = orbs.TPE;
    else if (!c1 && !c2)
        t = orbs.TCE;
    else
        ComunData::ElegirTablaOrbes(orbs, false, c1 ? p2 - 12 : p1 - 12, t);
}

// Takes the vector nearest to the separation among those whose orb admits it. For an angle of 120,
// a separation of 118 deviates by 2 and passes with an orb of 2 or more, the limit included. On
// failure vector is -1 and the deviation 0.
bool MejorVector(Extended sep, const TTablaOrbes& t, Int32& vector, Extended& desviacion) {
    vector = -1;
    desviacion = 0;
    Extended mejor = 1e30L;
    for (int k = 0; k < ComunData::NumAspectos; ++k) {
        // An orb of zero or less switches the vector off. Written as a negation, the test also
        // rejects a value that is not a number.
        if (!(t[k] > 0)) continue;
        const Extended d = std::fabs(sep - ComunData::AnguloAspecto(k));
        // The strict comparison means that on a tie the lower vector number is kept.
        if (d < mejor && d <= t[k]) {
            mejor = d;
            vector = k;
        }
    }
    if (vector < 0) return false;
    desviacion = mejor;
    return true;
}

// Collects both frames of a point at once, so a section can be drawn in either without the chart.
// Where the chart lacks bodies or cusps the positions keep their defaults, and the signs are still
// taken from them.
TDetExtremo Extremo(const TCartaData& chart, Int32 p, const TTablasOrbes& orbs) {
    TDetExtremo x;
    x.Punto = p;
    x.EsCuerpo = p <= 12;
    const bool cuerpos = CartaConCuerpos(chart);
    const bool casas = chart.Casas.size() >= 13, casasAR = chart.CasasAR.size() >= 13;
    if (cuerpos && p >= 1 && p <= 12) {
        x.PosicionEcl = chart.Planetas[p].Longitud;
        x.PosicionAsc = chart.Planetas[p].PosicionAscensional;
    } else if (cuerpos && p >= 13 && p <= 24) {
        // The two cusp lists are checked apart, so a chart with only one of them still fills that
        // frame.
        if (casas) x.PosicionEcl = chart.Casas[p - 12].Longitud;
        if (casasAR) x.PosicionAsc = chart.CasasAR[p - 12].Longitud;
    }
    x.SignoEcl = ComunData::SignoDeLongitud(static_cast<double>(x.PosicionEcl));
    x.SignoAsc = ComunData::SignoDeLongitud(static_cast<double>(x.PosicionAsc));
    if (x.EsCuerpo) {
        // The dashes stand when there are no cusps to search; otherwise the text is passed on for
        // TextoCasasRegidas to fill.
        x.RigeEcl = "---";
        x.RigeAsc = "---";
        if (casas) CalcAstrol::TextoCasasRegidas(p, chart.Casas, x.RigeEcl);
        if (casasAR) CalcAstrol::TextoCasasRegidas(p, chart.CasasAR, x.RigeAsc);
    } else {
        // A cusp shows its own number in both frames: point 22 gives "10".
        x.RigeEcl = x.RigeAsc = NumText::FormatInt(p - 12);
    }
    if (casas) x.CasaEcl = CalcAstrol::CasaDePunto(chart.Casas, orbs, false, x.PosicionEcl);
    if (casasAR) x.CasaAsc = CalcAstrol::CasaDePunto(chart.CasasAR, orbs, true, x.PosicionAsc);
    return x;
}

// Compares one point with the others of the same chart, by ecliptic positions only. The result is
// in ascending point number, which is also the order DibujarLista draws it in.
TDetVectorCortoArr ListaSinergia(const TCartaData& chart, Int32 p, const TTablasOrbes& orbs) {
    TDetVectorCortoArr out;
    if (!CartaConCuerpos(chart)) return out;
    // Without a full set of cusps only the bodies are compared.
    const int ultimo = chart.Casas.size() >= 13 ? 24 : 12;
    const TDetExtremo a = Extremo(chart, p, orbs);
    for (int q = 1; q <= ultimo; ++q) {
        if (q == p) continue;
        const TDetExtremo b = Extremo(chart, q, orbs);
        TTablaOrbes t{};
        OrbesDePar(orbs, p, q, t);
        Int32 v = -1;
        Extended d = 0;
        // Pairs without a vector within orb are left out, so each entry has a vector of 0 or more.
        if (MejorVector(Separacion(a.PosicionEcl, b.PosicionEcl), t, v, d))
            out.push_back({q, v, d});
    }
    return out;
}

// Paints one cell; rows arrive one by one, and the mode decides what each row means.
void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, const TRect& rect) {
    if (!grid || !glyphs || col != 0) return;
    TCanvas* cv = grid->Canvas();
    if (!cv) return;
    const TEstado& e = EstadoUnico();
    // Fitting the rows here picks up a changed viewport size even when nobody called Relayout.
    if (row == 0) Layout(grid);
    // The KVL page uses only rows 4 and 5; the others are blanked, and it has no frame.
    if (e.KVL) {
        ReportGridUtils::FillGridCell(grid, rect, clWindow);
        if (row == 4) DibujarCabecera(cv, rect, "Vector KVL", clWindow);
        if (row == 5) DibujarKVL(cv, glyphs, rect, e.Kvl);
        return;
    }
    if (row == 0 || row == 2 || row == 4) {
        DibujarCabecera(cv, rect, grid->Cell(0, row), clBtnFace);
        return;
    }
    ReportGridUtils::FillGridCell(grid, rect, clWindow);
    // Long lines may run past the cell, so drawing is clipped to it. Each path from here must
    // reach RestoreClip.
    cv->SaveClip();
    cv->IntersectClip(rect);
    if (row == 1) {
        // In synastry the movement section moves up to row 1, which frees rows 3 and 5 for the two
        // lists.
        if (e.Sinergia)
            DibujarSeccion(cv, glyphs, rect, e.Movimiento, false, true);
        else
            DibujarSeccion(cv, glyphs, rect, e.Ecliptica, false, false);
    } else if (row == 3) {
        // The movement section also supplies the point drawn at the front of each list line: its
        // row end here, its column end in row 5.
        if (e.Sinergia)
            DibujarLista(cv, glyphs, rect, e.Movimiento.Fila.Punto, e.ListaA);
        else
            DibujarSeccion(cv, glyphs, rect, e.Ascensional, true, false);
    } else if (row == 5) {
        if (e.Sinergia)
            DibujarLista(cv, glyphs, rect, e.Movimiento.Columna.Punto, e.ListaB);
        else
            DibujarSeccion(cv, glyphs, rect, e.Movimiento, false, true);
    }
    cv->RestoreClip();
    // Runs after the clip is restored, because the frame reaches far above this row's own
    // rectangle.
    if (row == 5) {
        // The frame round the used height, with lines under rows 1 and 3.
        int alto = 0, bajo1 = 0, bajo3 = 0;
        for (int r = 0; r < 6; ++r) {
            alto += grid->RowHeight(r) + grid->GridLineWidth();
            if (r == 1) bajo1 = alto;
            if (r == 3) bajo3 = alto;
        }
        const int ancho = grid->ColWidth(0);
        // Counts up from the bottom of row 5. The sum includes a grid line below that row which
        // the rectangle does not, so one is added back: heights totalling 400 with lines of 1 give
        // 406, and the top is 405 above the bottom.
        const int y0 = rect.Bottom - alto + grid->GridLineWidth();
        cv->Pen.Color = clBlack;
        cv->Pen.Width = 1;
        cv->Pen.Style = TPenStyle::Solid;
        cv->Brush.Style = TBrushStyle::Clear;
        cv->Rectangle(rect.Left, y0, rect.Left + ancho, rect.Bottom);
        cv->Line(rect.Left, y0 + bajo1 - 1, rect.Left + ancho, y0 + bajo1 - 1);
        cv->Line(rect.Left, y0 + bajo3 - 1, rect.Left + ancho, y0 + bajo3 - 1);
    }
}

}  // namespace TablaVectoresDetalle
