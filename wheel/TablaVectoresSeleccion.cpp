// The selection of a table cell and the gathering of its detail.
#include <cmath>

#include "CalcAstrol.h"
#include "Dispositores.h"
#include "MatrizVectoresCruzada.h"
#include "TablaVectores.h"
#include "TablaVectoresDetalle.h"

namespace TablaVectores {

namespace {

using TablaVectoresDetalle::TSeccionVector;

bool EnRango(int p) { return p >= 1 && p <= NumPuntos; }

// Folds type and index into the table's single numbering, where cusps follow the twelve bodies:
// house 3 becomes 15, body 3 stays 3.
int Punto(Byte tipo, Byte indice) { return tipo == ComunData::TipoCasa ? indice + 12 : indice; }

// The order of the ends does not matter, since a listed vector may hold the pair either way round.
bool Une(const TVector& v, int a, int b) {
    const int pa = Punto(v.TipoA, v.IndiceA), pb = Punto(v.TipoB, v.IndiceB);
    return (pa == a && pb == b) || (pa == b && pb == a);
}

// A substitute ascensional vector: the points it joins, vector, deviation.
struct TSustituto {
    bool Hallado = false;
    int PuntoA = 0, PuntoB = 0;
    // Stays -1 when nothing is found; SeccionAscensional rejects values outside 0 to 12.
    int Vector = -1;
    bool PorDispositor = false;
};

TSustituto PorDispositores(const TCartaData& chart, const TVectores& lista, int r, int c,
                           const TTablasOrbes& orbs, double desvRef, int vector) {
    TSustituto s;
    int asp = -1, flag = 0, pa = 0, pb = 0;
    double desv = 0;
    if (Dispositores::FindAscensionalOrDispositor(lista, r, c, orbs, chart.CasasAR, chart.Casas,
                                                  chart.Planetas, 999, desvRef, vector, asp, desv,
                                                  flag, pa, pb)) {
        // The points returned by the search replace r and c, so the vector shown may join other
        // points than the selected ones. The deviation found is dropped, as SeccionAscensional
        // works it out again from the positions.
        s = {true, pa, pb, asp, flag != 0};
    }
    return s;
}

// The natal chart's stand-in for the ascensional vector between r and c.
TSustituto SustitutoNatal(const TCartaData& natal, int r, int c, const TTablasOrbes& orbs,
                          const TFiltroAgenda& filtro) {
    TVectores lista;
    // The list covers both frames and is built with default THabilitados, not with the filter's
    // vectors. The filter is consulted only in the search for the ecliptic vector below.
    CalcAstrol::ListarVectoresAmbos(natal.Planetas, natal.Casas, natal.CasasAR, orbs,
                                    CalcAstrol::THabilitados{}, lista);
    const TDetExtremo a = TablaVectoresDetalle::Extremo(natal, r, orbs);
    const TDetExtremo b = TablaVectoresDetalle::Extremo(natal, c, orbs);
    TTablaOrbes t{};
    TablaVectoresDetalle::OrbesDePar(orbs, r, c, t);
    Int32 k = -1;
    Extended desvK = 0;
    // First step: find the ecliptic vector k of the pair, which the dispositor search needs as its
    // reference. If no vector lies within orb, the first listed zodiacal vector that joins the
    // pair and passes the filter is taken.
    if (!TablaVectoresDetalle::MejorVector(
            TablaVectoresDetalle::Separacion(a.PosicionEcl, b.PosicionEcl), t, k, desvK)) {
        // Reset because the failed call received k by reference, and a negative k must mean that
        // there is no ecliptic vector.
        k = -1;
        for (const TVector& v : lista)
            if (v.Marco == ComunData::MarcoZodiacal && Une(v, c, r) &&
                CalcAstrol::VectorPermitido(v, filtro)) {
                k = v.Aspecto;
                desvK = v.Desviacion;
                break;
            }
    }
    if (k >= 0) {
        // Second step: the dispositor search has priority, and its answer ends the method when it
        // finds one.
        TSustituto s = PorDispositores(natal, lista, r, c, orbs, static_cast<double>(desvK), k);
        if (s.Hallado) return s;
    }
    // Third step: the first listed ascensional vector that joins the pair, whether or not k is
    // known. Its ends keep the order of the list, which may be c and then r.
    for (const TVector& v : lista)
        if (v.Marco == ComunData::MarcoAscensional && Une(v, r, c))
            return {true, Punto(v.TipoA, v.IndiceA), Punto(v.TipoB, v.IndiceB), v.Aspecto, false};
    // Last step: with k known, the ascensional positions of the selected points themselves are
    // tried. If this fails too, the empty result leaves the section invalid.
    if (k >= 0) {
        int asp = -1;
        Single desv = 0;
        if (Dispositores::FindAspect(k, orbs, a.PosicionAsc, b.PosicionAsc, asp, desv))
            return {true, r, c, asp, false};
    }
    return {};
}

// Ecliptic section between the ends r (chart X) and c (chart Y).
void SeccionEcliptica(const TCartaData& x, int r, const TCartaData& y, int c,
                      const TTablasOrbes& orbs, TSeccionVector& s) {
    // Starting from a fresh section clears any earlier vector. The ends and the separation text
    // are filled even when no vector is within orb; Valida then stays false and Vector stays -1.
    s = TSeccionVector{};
    s.Fila = TablaVectoresDetalle::Extremo(x, r, orbs);
    s.Columna = TablaVectoresDetalle::Extremo(y, c, orbs);
    // The separation is folded to 0 to 180, so positions 350 and 10 give 20 and not 340.
    const Extended sep =
        TablaVectoresDetalle::Separacion(s.Fila.PosicionEcl, s.Columna.PosicionEcl);
    s.TextoSeparacion = ComunData::FormatearGMS(static_cast<double>(sep));
    TTablaOrbes t{};
    TablaVectoresDetalle::OrbesDePar(orbs, r, c, t);
    Int32 k = -1;
    Extended d = 0;
    if (TablaVectoresDetalle::MejorVector(sep, t, k, d)) {
        s.Valida = true;
        s.Vector = k;
        s.Desviacion = d;
    }
}

// Ascensional section from a substitute found in one chart.
void SeccionAscensional(const TCartaData& chart, const TSustituto& sub, const TTablasOrbes& orbs,
                        TSeccionVector& s) {
    s = TSeccionVector{};
    if (!sub.Hallado || sub.Vector < 0 || sub.Vector > 12) return;
    // The ends come from the substitute, not from the selected cell, so the chart passed in must
    // be the one in which the substitute was found.
    s.Fila = TablaVectoresDetalle::Extremo(chart, sub.PuntoA, orbs);
    s.Columna = TablaVectoresDetalle::Extremo(chart, sub.PuntoB, orbs);
    s.AscFila = s.AscColumna = true;
    const Extended sep =
        TablaVectoresDetalle::Separacion(s.Fila.PosicionAsc, s.Columna.PosicionAsc);
    s.TextoSeparacion = ComunData::FormatearGMS(static_cast<double>(sep));
    // Distance from the exact angle of the vector: a separation of 93.5 against an angle of 90
    // gives 3.5.
    s.Desviacion = std::fabs(sep - ComunData::AnguloAspecto(sub.Vector));
    s.Vector = sub.Vector;
    s.PorDispositor = sub.PorDispositor;
    s.Valida = true;
}

// The outer chart's own vectors in its frame join r and c, filter allowing.
bool VectorPropioPermitido(const TCartaData& chart, bool asc, int r, int c,
                           const TTablasOrbes& orbs, const TFiltroAgenda& filtro) {
    const Byte marco = asc ? ComunData::MarcoAscensional : ComunData::MarcoZodiacal;
    TVectores lista;
    // The filter works twice: here its vectors narrow the list, and in the loop each vector that
    // joins the pair must also pass VectorPermitido.
    CalcAstrol::ListarVectores(chart.Planetas, chart.Casas, chart.CasasAR, orbs, marco,
                               VectoresDelFiltro(filtro), lista);
    for (const TVector& v : lista)
        if (v.Marco == marco && Une(v, r, c) && CalcAstrol::VectorPermitido(v, filtro)) return true;
    return false;
}

// The cross test: a vector between r of the inner chart and c of the outer.
bool VectorCruzadoPermitido(const TContextoDetalle& ctx, int r, int c) {
    // The pair itself is tested first, so a combination the filter excludes costs no further work.
    if (!MatrizVectoresCruzada::ParPermitido(ctx.Filtro, r, c)) return false;
    bool retro = false;
    Extended a = 0, b = 0;
    // Each point is read in the frame of its own chart, so an ascensional position may be compared
    // with an ecliptic one. The retrograde flag is only an output the call requires.
    MatrizVectoresCruzada::GetPointPosition(ctx.Interna, r, ctx.AscInterna, retro, a);
    MatrizVectoresCruzada::GetPointPosition(ctx.Externa, c, ctx.AscExterna, retro, b);
    TTablaOrbes t{};
    // The table choice depends on the frames and on the kind of each end. Bodies pass house 0 and
    // cusps their number, so point 15 passes 3.
    MatrizVectoresCruzada::ElegirOrbes(ctx.Orbes, ctx.AscInterna, ctx.AscExterna, r <= 12, c <= 12,
                                       r <= 12 ? 0 : r - 12, c <= 12 ? 0 : c - 12, t);
    // Vectors the filter switches off get orb 0 in this local copy; the shared orb tables are not
    // altered.
    for (int k = 0; k < ComunData::NumAspectos; ++k)
        if (ctx.Filtro.VectoresAngulo[k] == 0) t[k] = 0;
    CalcAstrol::TAspectoHallado h;
    return CalcAstrol::HayAspecto(t, CalcAstrol::THabilitados{}, a, b, h) && h.Aspecto <= 12;
}

// Turns the selected cell into the sections of the detail panel. It reads the table's state,
// decides which chart each end comes from, fills the sections that apply, and finishes on each
// path by refreshing the headers and then the layout.
void ConstruirDetalle(int r, int c) {
    namespace D = TablaVectoresDetalle;
    const TEstado& e = Estado();
    const TContextoDetalle& ctx = e.Contexto;
    D::TEstado& det = D::Estado();
    // Must come before the flags are set, because clearing also resets the KVL flag.
    D::ClearSections();

    const bool kvl = e.InternaKVL && (!e.Doble || e.ExternaKVL);
    det.KVL = kvl;
    det.ExternaMostrada = e.ExternaMostrada;
    // SelectCell passes -1 for both when nothing is selected. The panel is then shown empty, and
    // the state arrays below are not indexed.
    if (!EnRango(r) || !EnRango(c)) {
        D::RefreshHeaders();
        D::Relayout();
        return;
    }
    const Int32 vector = e.Aspecto[r][c];
    const Single desv = e.Desviacion[r][c];
    const Byte tipo = e.TipoCelda[r][c];
    if (kvl) {
        // For KVL charts the cell's vector is a relation and its deviation is a distance, so only
        // this section is filled.
        det.Kvl = {true, vector, desv, r, c, e.ClaseFila[r], e.ClaseColumna[c]};
        D::RefreshHeaders();
        D::Relayout();
        return;
    }

    const bool natalCompleta = CartaCompleta(ctx.Natal);
    // This asks whether the outer chart is shown, not whether the table is double. A double table
    // with its outer chart hidden is therefore explained like a single one.
    const bool doble = ctx.ExternaMostrada;
    const TCartaData* filaCarta = &ctx.Interna;
    const TCartaData* colCarta = &ctx.Interna;
    TSustituto sub;
    // The tests run in order of priority. A single table uses the natal chart for both ends, a
    // crossed cell takes row from inner and column from outer, and any other cell prefers a
    // complete natal chart. The pair flags matter only when that chart is incomplete.
    if (!doble) {
        filaCarta = colCarta = &ctx.Natal;
    } else if (tipo == CeldaCruzada) {
        colCarta = &ctx.Externa;
    } else if (natalCompleta) {
        filaCarta = colCarta = &ctx.Natal;
    } else if (e.ParCruzado) {
        colCarta = &ctx.Externa;
    } else if (e.ParNatal) {
        // A cell of a natal pair may come from the cross or from the outer chart alone, so the
        // cross is tested first and then the outer chart's own vectors. If neither matches, both
        // ends stay with the inner chart.
        if (VectorCruzadoPermitido(ctx, r, c))
            colCarta = &ctx.Externa;
        else if (VectorPropioPermitido(ctx.Externa, ctx.AscExterna, r, c, ctx.Orbes, ctx.Filtro))
            filaCarta = colCarta = &ctx.Externa;
    }
    // The natal chart's stand-in vector, found at most once per selection.
    bool subNatalHecho = false;
    TSustituto subNatal;
    auto sustitutoNatal = [&]() -> const TSustituto& {
        if (!subNatalHecho && natalCompleta)
            subNatal = SustitutoNatal(ctx.Natal, r, c, ctx.Orbes, ctx.Filtro);
        // Set even when the natal chart is incomplete; the caller then receives the empty
        // substitute, which yields an invalid ascensional section.
        subNatalHecho = true;
        return subNatal;
    };

    // Single table, an empty cell, or a natal pair: the sections of the
    // natal chart (the row chart when the natal one is incomplete).
    auto seccionesNatales = [&] {
        const TCartaData& chart = natalCompleta ? ctx.Natal : *filaCarta;
        // Without a complete chart both sections stay as ClearSections left them.
        if (!CartaCompleta(chart)) return;
        SeccionEcliptica(chart, r, chart, c, ctx.Orbes, det.Ecliptica);
        SeccionAscensional(chart, sustitutoNatal(), ctx.Orbes, det.Ascensional);
    };

    // An empty cell of a double table still explains its pair through the natal chart.
    if (!doble || vector < 0) {
        seccionesNatales();
    } else if (tipo == CeldaCruzada) {
        D::TSeccionVector& m = det.Movimiento;
        m.Fila = D::Extremo(*filaCarta, r, ctx.Orbes);
        m.Columna = D::Extremo(*colCarta, c, ctx.Orbes);
        m.AscFila = ctx.AscInterna;
        m.AscColumna = ctx.AscExterna;
        // Each end contributes the position of its own frame: with an ascensional inner and an
        // ecliptic outer chart, the row's ascensional position is compared with the column's
        // ecliptic one. The vector is taken from the cell and not searched again.
        const Extended sep =
            D::Separacion(m.AscFila ? m.Fila.PosicionAsc : m.Fila.PosicionEcl,
                          m.AscColumna ? m.Columna.PosicionAsc : m.Columna.PosicionEcl);
        m.TextoSeparacion = ComunData::FormatearGMS(static_cast<double>(sep));
        m.Desviacion = std::fabs(sep - ComunData::AnguloAspecto(vector));
        m.Vector = vector;
        m.Valida = true;
        // A natal pair keeps its natal sections even with synastry headers on. Otherwise synastry
        // replaces them with the list of each point's vectors inside its own chart.
        if (e.ParNatal) {
            seccionesNatales();
        } else if (det.Sinergia) {
            // Body 12 is reached at index 12, so the array needs 13 entries before the list can be
            // built.
            if (filaCarta->Planetas.size() >= 13)
                det.ListaA = D::ListaSinergia(*filaCarta, r, ctx.Orbes);
            if (colCarta->Planetas.size() >= 13)
                det.ListaB = D::ListaSinergia(*colCarta, c, ctx.Orbes);
        } else {
            seccionesNatales();
        }
    } else {
        SeccionEcliptica(*filaCarta, r, *colCarta, c, ctx.Orbes, det.Ecliptica);
        const TCartaData* cartaSub = filaCarta;
        // The dispositor search works within one chart, so both ends must come from the same
        // complete one. The cell's own deviation and vector serve as its reference.
        if (!e.ParCruzado && filaCarta == colCarta && CartaCompleta(*filaCarta)) {
            TVectores lista;
            CalcAstrol::ListarVectoresAmbos(filaCarta->Planetas, filaCarta->Casas,
                                            filaCarta->CasasAR, ctx.Orbes,
                                            VectoresDelFiltro(ctx.Filtro), lista);
            sub = PorDispositores(*filaCarta, lista, r, c, ctx.Orbes, desv, vector);
        }
        // The natal chart's answer, when it can give one, overrides.
        if (natalCompleta) {
            sub = sustitutoNatal();
            // The chart has to change together with the substitute, since the section reads the
            // positions of the substitute's points from it.
            cartaSub = &ctx.Natal;
        }
        SeccionAscensional(*cartaSub, sub, ctx.Orbes, det.Ascensional);
    }
    // The headers go first because one of them depends on the dispositor flag just set, and the
    // layout then repaints the panel with the final texts.
    D::RefreshHeaders();
    D::Relayout();
}

}  // namespace

// The grid passes column and row, while the state and the detail work with row and column. A click
// outside the matrix, on a label or a position, drops the selection and empties the panel.
void SelectCell(int col, int row) {
    TEstado& e = Estado();
    if (EnRango(col) && EnRango(row)) {
        e.FilaSel = row;
        e.ColSel = col;
    } else {
        e.FilaSel = e.ColSel = -1;
    }
    ConstruirDetalle(e.FilaSel, e.ColSel);
}

void RefreshSelection() {
    const TEstado& e = Estado();
    // With no selection the panel is left untouched, unlike SelectCell, which rebuilds it empty.
    if (e.FilaSel >= 1 && e.ColSel >= 1) ConstruirDetalle(e.FilaSel, e.ColSel);
}

}  // namespace TablaVectores
