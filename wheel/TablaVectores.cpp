// The table's state and fill, without a grid.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CalcAstrol.h"
#include "CartasCruzadas.h"
#include "MatrizVectoresCruzada.h"
#include "Sinergia.h"
#include "TablaVectores.h"
#include "TablaVectoresDetalle.h"

namespace TablaVectores {

namespace {

// Points 1 to 12 are bodies and later ones are house cusps shifted by 12, so point 15 is cusp 3.
bool EsCuerpo(int p) { return p <= 12; }

// An aspect of -1 marks an empty cell, since 0 is a valid entry. The deviation of 999 is filler
// and means nothing without an aspect.
void LimpiarMatrices(TEstado& e) {
    for (auto& fila : e.Aspecto) fila.fill(-1);
    for (auto& fila : e.Desviacion) fila.fill(999.0f);
    for (auto& fila : e.TipoCelda) fila.fill(CeldaVacia);
}

TEstado Inicial() {
    TEstado e;
    LimpiarMatrices(e);
    e.ClaseFila.fill(-1);
    e.ClaseColumna.fill(-1);
    return e;
}

// The one state behind every function here, built on first use with empty matrices instead of
// zeros.
TEstado& EstadoUnico() {
    static TEstado e = Inicial();
    return e;
}

// The three matrices describe the same cell, so they are written together and never one alone.
void Escribir(TEstado& e, int fila, int col, Int32 aspecto, Single desv, Byte tipo) {
    e.Aspecto[fila][col] = aspecto;
    e.Desviacion[fila][col] = desv;
    e.TipoCelda[fila][col] = tipo;
}

// The chart's own vectors, symmetric; the first listed vector of a pair wins.
void VectoresPropios(TEstado& e, const TCartaData& chart, const TTablasOrbes& orbs,
                     const TFiltroAgenda& filtro, bool asc) {
    const Byte marco = asc ? ComunData::MarcoAscensional : ComunData::MarcoZodiacal;
    TVectores lista;
    CalcAstrol::ListarVectores(chart.Planetas, chart.Casas, chart.CasasAR, orbs, marco,
                               VectoresDelFiltro(filtro), lista);
    for (const TVector& v : lista) {
        if (v.Marco != marco || !CalcAstrol::VectorPermitido(v, filtro)) continue;
        // A cusp index moves past the bodies: cusp 3 lands in row 15. Pairs outside the table, or
        // of a point with itself, are dropped, which leaves the diagonal empty.
        const int fila = v.TipoA == ComunData::TipoCasa ? v.IndiceA + 12 : v.IndiceA;
        const int col = v.TipoB == ComunData::TipoCasa ? v.IndiceB + 12 : v.IndiceB;
        if (fila < 1 || fila > NumPuntos || col < 1 || col > NumPuntos || fila == col) continue;
        // The test for an empty cell is what lets the first listed vector win; both halves are
        // written so that either order of the points finds it.
        if (e.Aspecto[fila][col] < 0) Escribir(e, fila, col, v.Aspecto, v.Desviacion, CeldaPropia);
        if (e.Aspecto[col][fila] < 0) Escribir(e, col, fila, v.Aspecto, v.Desviacion, CeldaPropia);
    }
}

void VectoresCruzados(TEstado& e, const TCartaData& filas, const TCartaData& columnas,
                      const TTablasOrbes& orbs, const TFiltroAgenda& filtro, bool ascF, bool ascC,
                      Single orbeFijo) {
    // Two charts and the orbs: kept in one static so that a refill copies the
    // charts into it instead of allocating a fresh record pair each time.
    static MatrizVectoresCruzada::TMatrizCruzadaParams p;
    static MatrizVectoresCruzada::TMatrizCruzada m;
    p.CartaFilas = filas;
    p.CartaColumnas = columnas;
    p.Orbes = orbs;
    p.Filtro = filtro;
    p.AscFilas = ascF;
    p.AscColumnas = ascC;
    p.OrbeFijo = orbeFijo;
    MatrizVectoresCruzada::CalcularMatriz(p, m);
    // The whole square is copied, diagonal included: body 3 of one chart against body 5 of the
    // other is a different pair from 5 against 3. Negative entries are skipped and stay empty from
    // the clearing in FillModel.
    for (int i = 1; i <= NumPuntos; ++i)
        for (int j = 1; j <= NumPuntos; ++j)
            if (m(i, j).Vector >= 0) Escribir(e, i, j, m(i, j).Vector, m(i, j).Desviacion, 1);
}

// Quadrant class and value of a point.
void ClaseYValor(const TCartaData& chart, int p, Int32& clase, Extended& valor) {
    // These defaults stay when the chart has no record for the body. RelacionKVL then answers -1
    // and the point gets no relations.
    clase = -1;
    valor = 0;
    if (EsCuerpo(p)) {
        if (p >= static_cast<int>(chart.Planetas.size())) return;
        clase = chart.Planetas[p].Cuadrante;
        valor = chart.Planetas[p].PosicionCuadrante;
    } else {
        // A cusp's class and value depend on its number alone, so they are the same for every
        // chart.
        clase = ClaseDeCuspide(p - 12);
        valor = CalcAstrol::PesoAngularDeCasa(p - 12);
    }
}

// Null columnas compares the chart with itself: just the pairs above the diagonal are worked out
// and then mirrored. With two charts every cell is worked out, the diagonal too.
void RelacionesKVL(TEstado& e, const TCartaData& filas, const TCartaData* columnas) {
    std::array<Extended, NumPuntos + 1> valorF{}, valorC{};
    for (int p = 1; p <= NumPuntos; ++p) {
        ClaseYValor(filas, p, e.ClaseFila[p], valorF[p]);
        ClaseYValor(columnas ? *columnas : filas, p, e.ClaseColumna[p], valorC[p]);
    }
    for (int i = 1; i <= NumPuntos; ++i)
        for (int j = columnas ? 1 : i + 1; j <= NumPuntos; ++j) {
            const Int32 rel = RelacionKVL(e.ClaseFila[i], e.ClaseColumna[j]);
            if (rel < 0) continue;
            // No orb is tested here; values 62.5 and 48 give a deviation of 14.5 and still fill
            // the cell. IsCellShown may hide it later.
            const auto d = static_cast<Single>(std::fabs(valorF[i] - valorC[j]));
            Escribir(e, i, j, rel, d, CeldaCruzada);
            if (!columnas) Escribir(e, j, i, rel, d, CeldaCruzada);
        }
}

// A cusp shows whole degrees. A body shows degrees, minutes and seconds without sign, followed by
// its quadrant when that lies in 1 to 4: 12.5 in quadrant 3 reads 12°30'00" (3). A missing record
// gives an empty text.
std::string TextoPosicionKVL(const TCartaData& chart, int p) {
    char buf[64];
    if (!EsCuerpo(p)) {
        std::snprintf(buf, sizeof buf, "%d°", CalcAstrol::PesoAngularDeCasa(p - 12));
        return buf;
    }
    if (p >= static_cast<int>(chart.Planetas.size())) return {};
    const RecPlaneta& b = chart.Planetas[p];
    const ComunData::TGMS g = ComunData::DescomponerGMS(std::fabs(b.PosicionCuadrante));
    std::string t;
    std::snprintf(buf, sizeof buf, "%.2d°%.2d'%.2d\"", static_cast<int>(g.Grados), g.Minutos,
                  g.Segundos);
    t = buf;
    if (b.Cuadrante >= 1 && b.Cuadrante <= 4) {
        std::snprintf(buf, sizeof buf, " (%d)", b.Cuadrante);
        t += buf;
    }
    return t;
}

void Posiciones(const TCartaData& chart, bool asc, std::array<TPosicionPunto, NumPuntos + 1>& out) {
    for (int p = 1; p <= NumPuntos; ++p) {
        bool retro = false;
        Extended pos = 0;
        MatrizVectoresCruzada::GetPointPosition(chart, p, asc, retro, pos);
        out[p].Posicion = pos;
        out[p].Retrogrado = retro ? 1 : 0;
        out[p].Texto = TextoPosicionKVL(chart, p);
    }
}

}  // namespace

TEstado& Estado() { return EstadoUnico(); }

std::vector<bool> VectoresDelFiltro(const TFiltroAgenda& f) {
    std::vector<bool> h(ComunData::NumAspectos);
    for (int k = 0; k < ComunData::NumAspectos; ++k) h[k] = f.VectoresAngulo[k] != 0;
    return h;
}

// Puts back the whole starting state, the movement limit and selection included, not just the
// matrices.
void Reset() { EstadoUnico() = Inicial(); }

void Noop() {}

// Bodies and cusps are counted from 1, so indexes up to 12 need 13 entries in each array.
bool CartaCompleta(const TCartaData& c) {
    return c.Planetas.size() >= 13 && c.Casas.size() >= 13 && c.CasasAR.size() >= 13;
}

// Cusps 10, 11, 12 and 1 give class 1, cusps 2 and 3 class 2, cusps 4 to 7 class 3, and 8 and 9
// class 4. Any other number gives -1, which RelacionKVL treats as no relation.
Int32 ClaseDeCuspide(Int32 cusp) {
    static constexpr Int32 clases[12] = {1, 2, 2, 3, 3, 3, 3, 4, 4, 1, 1, 1};
    return cusp >= 1 && cusp <= 12 ? clases[cusp - 1] : -1;
}

// The result does not depend on the order of the classes: 3 and 2 are sorted to 2 and 3 and give
// 2. Equal classes give 0, and the pairs left for 3 are 1 with 2 and 3 with 4.
Int32 RelacionKVL(Int32 a, Int32 b) {
    if (a < 1 || a > 4 || b < 1 || b > 4) return -1;
    if (a == b) return 0;
    const int lo = std::min(a, b), hi = std::max(a, b);
    if ((lo == 1 && hi == 3) || (lo == 2 && hi == 4)) return 1;
    if ((lo == 1 && hi == 4) || (lo == 2 && hi == 3)) return 2;
    return 3;
}

// Rebuilds the shared state for one or two charts and returns the number of shown cells. Missing
// input or an incomplete inner chart returns 0 before anything is touched, so the previous table
// stays.
Int32 FillModel(const TEntradaTabla& in) {
    if (!in.Interna || !in.Orbes || !in.Filtro || !CartaCompleta(*in.Interna)) return 0;
    // Stands in for an optional chart that was not given; having no records, it fails
    // CartaCompleta.
    static const TCartaData vacia;
    const TCartaData& interna = *in.Interna;
    const TCartaData& externa = in.Externa ? *in.Externa : vacia;
    const TCartaData& natal = in.Natal ? *in.Natal : vacia;
    TEstado& e = EstadoUnico();

    e.InternaKVL = in.TipoInterno == CartasCruzadas::TipoNatalKVL ||
                   in.TipoInterno == CartasCruzadas::TipoTransitoKVL;
    e.ExternaKVL = in.Doble && (in.TipoExterno == CartasCruzadas::TipoNatalKVL ||
                                in.TipoExterno == CartasCruzadas::TipoTransitoKVL);
    // The old selection points into the table about to be replaced, so it is dropped before the
    // refill.
    e.FilaSel = e.ColSel = -1;
    TablaVectoresDetalle::ResetForFill();
    e.Doble = in.Doble;
    e.ParNatal = e.ParCruzado = false;
    e.ExternaMostrada = in.Doble && CartaCompleta(externa);

    LimpiarMatrices(e);
    e.ClaseFila.fill(-1);
    e.ClaseColumna.fill(-1);
    // KVL relations need every chart in use to be of a KVL kind; a mixed pair goes on to the
    // vector branches. Two KVL kinds with an incomplete outer chart leave the table empty.
    if (e.InternaKVL && (!in.Doble || e.ExternaKVL)) {
        if (!in.Doble) {
            RelacionesKVL(e, interna, nullptr);
        } else if (e.ExternaMostrada) {
            e.ParCruzado = true;
            RelacionesKVL(e, interna, &externa);
        }
    } else if (!e.ExternaMostrada) {
        VectoresPropios(e, interna, *in.Orbes, *in.Filtro, in.AscInterna);
    } else if (CartasCruzadas::IsNatalPair(in.TipoInterno, in.TipoExterno)) {
        e.ParNatal = true;
        VectoresCruzados(e, interna, externa, *in.Orbes, *in.Filtro, in.AscInterna, in.AscExterna,
                         0);
    } else {
        e.ParCruzado = true;
        bool ascF = in.AscInterna, ascC = in.AscExterna;
        Single fijo = 0;
        // With synastry ready, its own choice of frames and fixed orb replaces the caller's for
        // this matrix. Otherwise the fixed orb passed is 0, as for a natal pair.
        if (Sinergia::IsReady()) Sinergia::GetOrbMode(ascF, ascC, fijo);
        VectoresCruzados(e, interna, externa, *in.Orbes, *in.Filtro, ascF, ascC, fijo);
    }

    Posiciones(interna, in.AscInterna, e.PosInterna);
    if (e.ExternaMostrada)
        Posiciones(externa, in.AscExterna, e.PosExterna);
    else
        e.PosExterna.fill(TPosicionPunto{});

    // Counted after the matrices and the Doble flag are set, because IsCellShown reads both.
    const Int32 resultado = CountVisible();

    TContextoDetalle& ctx = e.Contexto;
    ctx.Interna = interna;
    ctx.Externa = externa;
    // A natal chart given with its bodies is taken as it is; otherwise one is worked out from the
    // two kinds and the charts shown.
    if (natal.Planetas.size() >= 13)
        ctx.Natal = natal;
    else
        CartasCruzadas::NatalOfPair(in.TipoInterno, in.TipoExterno, interna, ctx.Natal, externa);
    ctx.Orbes = *in.Orbes;
    ctx.Filtro = *in.Filtro;
    ctx.AscInterna = in.AscInterna;
    ctx.AscExterna = in.AscExterna;
    ctx.ExternaMostrada = e.ExternaMostrada;
    // The second argument repeats the condition that chose KVL relations above, so the two must
    // change together.
    TablaVectoresDetalle::AfterFill(e.ExternaMostrada, e.InternaKVL && (!e.Doble || e.ExternaKVL));
    return resultado;
}

bool IsCellShown(int row, int col) {
    if (row < 1 || row > NumPuntos || col < 1 || col > NumPuntos) return false;
    const TEstado& e = EstadoUnico();
    if (e.Aspecto[row][col] < 0) return false;
    // The movement limit touches only crossed cells of a double table. It is inclusive: with a
    // limit of 2, a deviation of 2 is shown and 2.5 hidden.
    if (e.Doble && e.TipoCelda[row][col] == CeldaCruzada)
        return e.LimiteMovimiento >= SinLimite || e.Desviacion[row][col] <= e.LimiteMovimiento;
    return true;
}

Int32 CountVisible() {
    const TEstado& e = EstadoUnico();
    Int32 n = 0;
    // With one chart the lower half mirrors the upper, so a vector between points 3 and 7 counts
    // once.
    for (int i = 1; i <= NumPuntos; ++i)
        for (int j = e.Doble ? 1 : i + 1; j <= NumPuntos; ++j)
            if (IsCellShown(i, j)) ++n;
    return n;
}

// Zero or a negative limit also means no limit. The value survives a refill, and a caller wanting
// the new total must call CountVisible again.
void SetOrbFilter(Extended limit) {
    // NaN fails both comparisons, so it lands on no limit as well.
    EstadoUnico().LimiteMovimiento = (limit > 0 && limit < SinLimite) ? limit : SinLimite;
}

TSeleccion GetSelection() { return {EstadoUnico().FilaSel, EstadoUnico().ColSel}; }

// Counts one chart's permitted vectors straight from the list, without touching the table's state.
// Repeated vectors of a pair each count, whereas the table keeps one.
Int32 ComputeVectors(const TCartaData& chart, const TTablasOrbes& orbs, const TFiltroAgenda& filter,
                     bool ascensional) {
    if (!CartaCompleta(chart)) return 0;
    const TCartaData copia = chart;
    TVectores lista;
    CalcAstrol::ListarVectores(copia.Planetas, copia.Casas, copia.CasasAR, orbs,
                               ascensional ? ComunData::MarcoAscensional : ComunData::MarcoZodiacal,
                               VectoresDelFiltro(filter), lista);
    Int32 n = 0;
    for (const TVector& v : lista)
        if (CalcAstrol::VectorPermitido(v, filter)) ++n;
    return n;
}

void InitGrid(TStringGrid* grid) { TablaVectoresDetalle::InitGrid(grid); }

void SetChartNames(bool on, const std::string& titleA, const std::string& titleB) {
    TablaVectoresDetalle::SetSynastryHeaders(on, titleA, titleB);
}

void ClearDetail() { TablaVectoresDetalle::Relayout(); }

}  // namespace TablaVectores
