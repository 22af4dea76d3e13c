#include "Dispositores.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "CalcAstron.h"
#include "ImageList.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "WheelGlyphs.h"

namespace Dispositores {

namespace {

constexpr int kRx = 42;
constexpr int kMinGlyph = 19;
const char* const kGrado = "°";

bool BodiesOk(const InfoPlanetas& b) {
    return static_cast<int>(b.size()) >= ComunData::LongitudArregloCarta;
}
bool CuspsOk(const InfoCasas& c) {
    return static_cast<int>(c.size()) >= ComunData::LongitudArregloCarta;
}
bool InRange(int i) { return i >= 1 && i <= 12; }

// A vector whose ends and aspect can be looked up.
bool VectorOk(const TVector& v, const InfoCasas& casas, const InfoCasas& casasAR) {
    if (v.TipoA > 1 || v.TipoB > 1 || !InRange(v.IndiceA) || !InRange(v.IndiceB) ||
        v.Aspecto > 12 || v.Marco > 1)
        return false;
    if ((v.TipoA == 1 || v.TipoB == 1) && !(CuspsOk(casas) && CuspsOk(casasAR))) return false;
    return true;
}

int Clave(const TVector& v) {
    return (((v.TipoA * 16 + v.IndiceA) * 2 + v.TipoB) * 16 + v.IndiceB) * 16 + v.Aspecto;
}

// Position of an end in a frame: longitude or ascensional position of a
// body, ecliptic cusp or right-ascension circle of a cusp.
Extended Posicion(Int32 tipo, Int32 indice, int marco, const InfoPlanetas& bodies,
                  const InfoCasas& casas, const InfoCasas& casasAR) {
    const auto i = static_cast<size_t>(indice);
    if (tipo == 0) return marco == 0 ? bodies[i].Longitud : bodies[i].PosicionAscensional;
    return marco == 0 ? Extended(casas[i].Longitud) : Extended(casasAR[i].Longitud);
}

void SignoYTexto(Extended pos, Int32& signo, std::string& texto) {
    Extended grado;
    ComunData::SignoYGrado(pos, signo, grado);
    texto = ComunData::FormatearGradoEnSigno(grado);
}

Byte Retro(Int32 tipo, Int32 indice, const InfoPlanetas& bodies) {
    return tipo == 0 ? bodies[static_cast<size_t>(indice)].Retrogrado : Byte(0);
}

// Fills the two ends of a half from their positions in a frame.
void Extremos(TMediaComp& h, int marco, const InfoPlanetas& bodies, const InfoCasas& casas,
              const InfoCasas& casasAR) {
    SignoYTexto(Posicion(h.TipoA, h.IndiceA, marco, bodies, casas, casasAR), h.SignoA, h.TextoA);
    SignoYTexto(Posicion(h.TipoB, h.IndiceB, marco, bodies, casas, casasAR), h.SignoB, h.TextoB);
    h.RetroA = Retro(h.TipoA, h.IndiceA, bodies);
    h.RetroB = Retro(h.TipoB, h.IndiceB, bodies);
}

TMediaComp MediaDeVector(const TVector& v, const InfoPlanetas& bodies, const InfoCasas& casas,
                         const InfoCasas& casasAR) {
    TMediaComp h;
    h.Valida = 1;
    h.Aspecto = v.Aspecto;
    h.TipoA = v.TipoA, h.IndiceA = v.IndiceA;
    h.TipoB = v.TipoB, h.IndiceB = v.IndiceB;
    h.Angulo = ComunData::AnguloAspecto(v.Aspecto);
    h.Desviacion = v.Desviacion;
    Extremos(h, v.Marco, bodies, casas, casasAR);
    return h;
}

// Shorter arc between two positions, 0..180.
Extended Distancia(Extended p, Extended q) {
    const Extended d = CalcAstron::Normalizar360(p - q);
    return d > 180 ? 360 - d : d;
}

bool Entre(Extended r, Extended p, Extended q) {
    return Distancia(p, q) + 1e-6L >= Distancia(p, r) + Distancia(r, q);
}

bool AspectoAsc(const TTablasOrbes& orbs, Extended x, Extended y, int& k, Single& dev) {
    const Extended d = Distancia(x, y);
    for (int i = 0; i <= 12; ++i) {
        const Extended e = std::fabs(d - 15.0L * i);
        if (e <= orbs.TPA[static_cast<size_t>(i)]) {
            k = i;
            dev = static_cast<Single>(e);
            return true;
        }
    }
    k = -1;
    dev = 0;
    return false;
}

std::array<Int32, 2> Regentes(Integer signo, Integer& n) {
    Integer a, b;
    ComunData::RegentesDeSigno(signo, a, b, n);
    return {a, b};
}

int64_t ClaveOrden(const TFilaComp& f) {
    const TMediaComp& h = f.Ecliptica.Valida ? f.Ecliptica : f.Ascensional;
    return ((int64_t(h.IndiceB) + (h.TipoB == 1 ? 500 : 0)) + 1000 * int64_t(h.IndiceA)) * 200 +
           h.Angulo;
}

std::vector<TFilaComp> Construir(const TVectores& vectors, const InfoPlanetas& bodies,
                                 const InfoCasas& casasAR, const TTablasOrbes& orbs,
                                 const InfoCasas& casas, size_t maximo) {
    std::vector<TFilaComp> filas;
    if (!BodiesOk(bodies)) return filas;
    // First vector of each key in each frame, and the key's first place in the list.
    std::map<int, std::array<int, 2>> primero;
    std::map<int, int> visto;
    for (int i = 0; i < static_cast<int>(vectors.size()); ++i) {
        const TVector& v = vectors[static_cast<size_t>(i)];
        if (v.Marco > 1) continue;
        auto [it, nuevo] = primero.try_emplace(Clave(v), std::array<int, 2>{-1, -1});
        if (it->second[v.Marco] < 0) it->second[v.Marco] = i;
        visto.try_emplace(Clave(v), i);
    }
    for (int i = 0; i < static_cast<int>(vectors.size()) && filas.size() < maximo; ++i) {
        const TVector& v = vectors[static_cast<size_t>(i)];
        if (v.TipoA != 0 || !VectorOk(v, casas, casasAR) || visto[Clave(v)] != i) continue;
        TFilaComp f;
        const auto& idx = primero[Clave(v)];
        if (idx[0] >= 0)
            f.Ecliptica =
                MediaDeVector(vectors[static_cast<size_t>(idx[0])], bodies, casas, casasAR);
        if (idx[1] >= 0)
            f.Ascensional =
                MediaDeVector(vectors[static_cast<size_t>(idx[1])], bodies, casas, casasAR);
        if (idx[1] < 0 && f.Ecliptica.Valida && v.Aspecto != 0 &&
            FindDispositorSubstitute(v.IndiceA, v.TipoB, v.IndiceB, bodies, casasAR, casas, orbs,
                                     f.Ascensional))
            f.PorDispositor = 1;
        filas.push_back(std::move(f));
    }
    std::stable_sort(filas.begin(), filas.end(), [](const TFilaComp& a, const TFilaComp& b) {
        return ClaveOrden(a) < ClaveOrden(b);
    });
    return filas;
}

// Glyph side: its measured size, at least 19 and at most the cell height.
int Lado(TCanvas* canvas, const TImageList* glyphs, int n, int alto) {
    return std::min(std::max(Rueda::MeasureGlyph(canvas, glyphs, n), kMinGlyph), alto);
}

void Glifo(TCanvas* canvas, const TImageList* glyphs, int x, int top, int lado, int n,
           TColor colour) {
    Rueda::DrawGlyph(canvas, TRect{x, top, x + lado, top + lado}, glyphs, n, colour);
}

// Header cells take the standard drawing; a data cell starts blank and its
// canvas is returned (nullptr for a header or without a canvas).
TCanvas* DataCell(TStringGrid* grid, int col, int row, const TRect& rect) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return nullptr;
    if (row < grid->FixedRows()) {
        ReportGridUtils::DrawGridCell(grid, col, row, rect, false);
        return nullptr;
    }
    ReportGridUtils::FillGridCell(grid, rect, clWindow);
    return canvas;
}

TFilaDisp FilaDisp(const RecPlaneta& b, int p) {
    TFilaDisp f;
    f.Planeta = p;
    if (!ComunData::EsNumeroValido(b.Longitud)) return f;
    Extended grado;
    ComunData::SignoYGrado(b.Longitud, f.Signo, grado);
    ComunData::RegentesDeSigno(f.Signo, f.Regente1, f.Regente2, f.NumRegentes);
    f.Valida = 1;
    f.Retrogrado = b.Retrogrado;
    f.TextoGrado = ComunData::FormatearGradoEnSigno(grado) + (b.Retrogrado ? " Rx" : "");
    return f;
}

}  // namespace

TEstado& Estado() {
    static TEstado estado;
    return estado;
}

void Reset() { Estado() = TEstado{}; }

void InitGrids(TStringGrid* sgDispositores, TStringGrid* sgDispComp) {
    static constexpr const char* kCabDisp[] = {"Planeta", "Signo", "Grado en signo", "Dispositor"};
    static constexpr int kAnchosDisp[] = {60, 56, 100, 80};
    static constexpr const char* kCabComp[] = {"Carta Ecliptica",  "", "", "", "",
                                               "Carta Ascensional"};
    static constexpr int kAnchosComp[] = {130, 30, 130, 44, 26, 130, 30, 130, 44};
    ReportGridUtils::SetupTableGrid(sgDispositores, 13, 0, kCabDisp, kAnchosDisp);
    ReportGridUtils::SetupTableGrid(sgDispComp, 2, 0, kCabComp, kAnchosComp);
    // Widths grow to the widest real cell, measured as the cells draw it.
    const QString grado = QString::fromStdString(
        ComunData::FormatearGradoEnSigno(29 + 59 / 60.0 + 59 / 3600.0));
    const int alto = 20;
    if (sgDispositores) {
        for (int c = 0; c < 4; ++c) sgDispositores->FitColWidth(c, {kCabDisp[c]}, 8);
        // A retrograde degree: text 4 pixels in, the Rx glyph 3 pixels after it.
        ReportGridUtils::GrowColumn(
            sgDispositores, 2, ReportGridUtils::MeasureInGridFont(sgDispositores, [&](TCanvas& c) {
                return 4 + c.TextExtent(grado).cx + 3 + Lado(&c, nullptr, kRx, alto) + 2;
            }));
    }
    if (sgDispComp) {
        // A half: body glyph or cusp "C12", sign glyph, degree and Rx glyph.
        const int mitad = ReportGridUtils::MeasureInGridFont(sgDispComp, [&](TCanvas& c) {
            int signo = 0;
            for (int s = 0; s < 12; ++s) signo = std::max(signo, Lado(&c, nullptr, s, alto));
            const int cuerpo = std::max(Lado(&c, nullptr, WheelGlyphs::GlifoDeCuerpo(12), alto) + 1,
                                        c.TextExtent(QStringLiteral("C12")).cx + 2);
            return 8 + cuerpo + signo + 2 + c.TextExtent(grado).cx + 4 +
                   Lado(&c, nullptr, kRx, alto) + 2;
        });
        for (int c : {0, 2, 5, 7}) ReportGridUtils::GrowColumn(sgDispComp, c, mitad);
        // Centred angle and deviation texts: 180° and a negative deviation.
        for (int c : {1, 6})
            sgDispComp->FitColWidth(c, {QStringLiteral("180") + QString::fromUtf8(kGrado)}, 6);
        for (int c : {3, 8})
            sgDispComp->FitColWidth(
                c, {QString::fromStdString(NumText::FormatScreen(-15.0, 2) + kGrado)}, 6);
        sgDispComp->FitColWidth(4, {QStringLiteral("=>")}, 6);
        for (int c : {0, 5}) sgDispComp->FitColWidth(c, {kCabComp[c]}, 8);
    }
}

// ---------------------------------------------------------------- dispositor table

void BuildDispositorRows(const InfoPlanetas& bodies, std::span<TFilaDisp> rows) {
    if (!BodiesOk(bodies) || rows.size() < 12) return;
    for (int p = 1; p <= 12; ++p)
        rows[static_cast<size_t>(p - 1)] = FilaDisp(bodies[static_cast<size_t>(p)], p);
}

void FillDispositorGrid(TStringGrid* grid, const InfoPlanetas& bodies) {
    if (!grid || !BodiesOk(bodies)) return;
    ReportGridUtils::BeginGridRedraw(grid);
    auto& filas = Estado().Filas;
    BuildDispositorRows(bodies, filas);
    for (int p = 1; p <= 12; ++p) {
        const TFilaDisp& f = filas[static_cast<size_t>(p - 1)];
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCell(c, p, c == 2 && f.Valida ? f.TextoGrado : "");
    }
    ReportGridUtils::EndGridRedraw(grid, true);
}

void DrawDispositorCell(TStringGrid* grid, const TImageList* glyphs, int col, int row,
                        const TRect& rect, TGridDrawState state) {
    TCanvas* canvas = DataCell(grid, col, row, rect);
    if (!canvas) return;
    const TFilaDisp* f =
        row >= 1 && row <= 12 ? &Estado().Filas[static_cast<size_t>(row - 1)] : nullptr;
    if (f && f->Valida) {
        const int alto = rect.Height();
        switch (col) {
        case 0:
            if (glyphs)
                Rueda::DrawGlyph(canvas, rect, glyphs, WheelGlyphs::GlifoDeCuerpo(f->Planeta),
                                 clNavy);
            break;
        case 1:
            if (glyphs)
                Rueda::DrawGlyph(canvas, rect, glyphs, f->Signo,
                                 ComunData::ColorElemento(f->Signo));
            break;
        case 2:
            if (f->Retrogrado) {
                std::string texto = f->TextoGrado;
                if (texto.size() >= 3 && texto.compare(texto.size() - 3, 3, " Rx") == 0)
                    texto.resize(texto.size() - 3);
                const QString t = QString::fromStdString(texto);
                canvas->Brush.Style = TBrushStyle::Clear;
                canvas->Font.Color = clWindowText;
                const int h = ReportGridUtils::TextHeightWg(canvas);
                canvas->TextOut(rect.Left + 4, rect.Top + (alto - h) / 2, t);
                if (glyphs) {
                    const int x = rect.Left + 4 + canvas->TextExtent(t).cx + 3;
                    const int lado = Lado(canvas, glyphs, kRx, alto);
                    Glifo(canvas, glyphs, x, rect.Top, lado, kRx, clMaroon);
                }
            } else {
                ReportGridUtils::DrawCellText(grid, col, row, rect, false);
            }
            break;
        case 3:
            if (!glyphs || f->NumRegentes < 1) break;
            if (f->NumRegentes == 1) {
                Rueda::DrawGlyph(canvas, rect, glyphs, WheelGlyphs::GlifoDeCuerpo(f->Regente1),
                                 clNavy);
            } else {
                const int l1 = Lado(canvas, glyphs, WheelGlyphs::GlifoDeCuerpo(f->Regente1), alto);
                const int l2 = Lado(canvas, glyphs, WheelGlyphs::GlifoDeCuerpo(f->Regente2), alto);
                const int x = rect.Left + std::max(0, (rect.Width() - (l1 + 4 + l2)) / 2);
                Glifo(canvas, glyphs, x, rect.Top + (alto - l1) / 2, l1,
                      WheelGlyphs::GlifoDeCuerpo(f->Regente1), clNavy);
                Glifo(canvas, glyphs, x + l1 + 4, rect.Top + (alto - l2) / 2, l2,
                      WheelGlyphs::GlifoDeCuerpo(f->Regente2), clNavy);
            }
            break;
        default: break;
        }
    }
    ReportGridUtils::DrawFocusFrame(grid, rect, (state & gdFocused) != 0);
}

void ComputeDispositorRows(const TCartaData& chart, bool ascensional,
                           std::array<TFilaDispositor, 12>& rows) {
    rows.fill(TFilaDispositor{});
    if (!BodiesOk(chart.Planetas)) return;
    for (int p = 1; p <= 12; ++p) {
        TFilaDispositor& f = rows[static_cast<size_t>(p - 1)];
        const RecPlaneta& b = chart.Planetas[static_cast<size_t>(p)];
        const Extended pos = ascensional ? b.PosicionAscensional : b.Longitud;
        f.Planeta = p;
        if (!ComunData::EsNumeroValido(pos)) continue;
        ComunData::RegentesDeSigno(ComunData::SignoDeLongitud(static_cast<double>(pos)), f.Regente1,
                                   f.Regente2, f.NumRegentes);
        f.Valida = f.NumRegentes >= 1 ? 1 : 0;
    }
}

// ---------------------------------------------------------------- comparison

bool FindDispositorSubstitute(Int32 indiceA, Int32 tipoB, Int32 indiceB, const InfoPlanetas& bodies,
                              const InfoCasas& casasAR, const InfoCasas& casas,
                              const TTablasOrbes& orbs, TMediaComp& half) {
    if (!BodiesOk(bodies) || !InRange(indiceA) || !InRange(indiceB) || tipoB > 1 || tipoB < 0)
        return false;
    if (tipoB == 1 && !(CuspsOk(casasAR) && CuspsOk(casas))) return false;
    auto asc = [&](Int32 tipo, Int32 i) { return Posicion(tipo, i, 1, bodies, casas, casasAR); };
    const Extended pA = asc(0, indiceA), pB = asc(tipoB, indiceB);
    if (!ComunData::EsNumeroValido(pA) || !ComunData::EsNumeroValido(pB)) return false;
    auto hecha = [&](Int32 a, Int32 tb, Int32 b, int k, Single dev) {
        half = TMediaComp{};
        half.Valida = 1;
        half.Aspecto = k;
        half.Angulo = ComunData::AnguloAspecto(k);
        half.Desviacion = dev;
        half.TipoA = 0, half.IndiceA = a;
        half.TipoB = tb, half.IndiceB = b;
        Extremos(half, 1, bodies, casas, casasAR);
        return true;
    };
    auto probar = [&](Integer signo, bool rigeA) {
        Integer n;
        const auto regentes = Regentes(signo, n);
        for (int r = 0; r < std::min<Integer>(n, 2); ++r) {
            const Int32 R = regentes[static_cast<size_t>(r)];
            // A ruler that is the other end would make an aspect with itself.
            if (rigeA ? (tipoB == 0 && R == indiceB) : R == indiceA) continue;
            const Extended pR = asc(0, R);
            if (!ComunData::EsNumeroValido(pR) || !Entre(pR, pA, pB)) continue;
            int k;
            Single dev;
            if (rigeA ? AspectoAsc(orbs, pR, pB, k, dev) : AspectoAsc(orbs, pA, pR, k, dev))
                return rigeA ? hecha(R, tipoB, indiceB, k, dev) : hecha(indiceA, 0, R, k, dev);
        }
        return false;
    };
    const Extended lonA = bodies[static_cast<size_t>(indiceA)].Longitud;
    if (ComunData::EsNumeroValido(lonA) &&
        probar(ComunData::SignoDeLongitud(static_cast<double>(lonA)), true))
        return true;
    Integer signoB = -1;
    if (tipoB == 0) {
        const Extended lonB = bodies[static_cast<size_t>(indiceB)].Longitud;
        if (ComunData::EsNumeroValido(lonB))
            signoB = ComunData::SignoDeLongitud(static_cast<double>(lonB));
    } else {
        const TCuspide& c = casas[static_cast<size_t>(indiceB)];
        if (c.Signo >= 1 && c.Signo <= 12)
            signoB = c.Signo - 1;
        else if (ComunData::EsNumeroValido(c.Longitud))
            signoB = ComunData::SignoDeLongitud(c.Longitud);
    }
    return signoB >= 0 && probar(signoB, false);
}

void BuildCompRows(const TVectores& vectors, const InfoPlanetas& bodies, const InfoCasas& casasAR,
                   int& count, std::span<TFilaComp> rows, const TTablasOrbes& orbs,
                   const InfoCasas& casas) {
    const auto filas = Construir(vectors, bodies, casasAR, orbs, casas, rows.size());
    std::copy(filas.begin(), filas.end(), rows.begin());
    count = static_cast<int>(filas.size());
}

void FillDispCompGrid(TStringGrid* grid, const TVectores& vectors, const InfoPlanetas& bodies,
                      const TTablasOrbes& orbs, const InfoCasas& casasAR, const InfoCasas& casas) {
    if (!grid) return;
    TEstado& e = Estado();
    e.Comp = Construir(vectors, bodies, casasAR, orbs, casas, vectors.size());
    e.NumComp = static_cast<int>(e.Comp.size());
    ReportGridUtils::BeginGridRedraw(grid);
    grid->SetRowCount(std::max(2, e.NumComp + 1));
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) grid->SetCell(c, r, "");
    auto textos = [&](int r, int colAngulo, int colDesv, const TMediaComp& h) {
        if (!h.Valida) return;
        grid->SetCell(colAngulo, r, NumText::FormatInt(h.Angulo) + kGrado);
        grid->SetCell(colDesv, r, NumText::FormatScreen(h.Desviacion, 2) + kGrado);
    };
    for (int i = 0; i < e.NumComp; ++i) {
        const TFilaComp& f = e.Comp[static_cast<size_t>(i)];
        textos(i + 1, 1, 3, f.Ecliptica);
        textos(i + 1, 6, 8, f.Ascensional);
        grid->SetCell(4, i + 1,
                      f.PorDispositor                                ? "D"
                      : (f.Ecliptica.Valida && f.Ascensional.Valida) ? "=>"
                                                                     : "");
    }
    ReportGridUtils::EndGridRedraw(grid, true);
}

void DrawCompHalf(TCanvas* canvas, const TImageList* glyphs, const TRect& rect, Byte retro,
                  const std::string& texto, Int32 signo, Int32 indice, Int32 tipo) {
    if (!canvas) return;
    const int alto = rect.Height();
    canvas->Brush.Style = TBrushStyle::Clear;
    int x = rect.Left + 8;
    if (tipo == 0) {
        const int lado = Lado(canvas, glyphs, WheelGlyphs::GlifoDeCuerpo(indice), alto);
        if (glyphs)
            Glifo(canvas, glyphs, x, rect.Top, lado, WheelGlyphs::GlifoDeCuerpo(indice), clNavy);
        x += lado + 1;
    } else {
        const QString c = QStringLiteral("C") + QString::number(indice);
        canvas->Font.Color = clBlack;
        canvas->TextOut(x, rect.Top + 3, c);
        x += canvas->TextExtent(c).cx + 2;
    }
    const int lado = Lado(canvas, glyphs, signo, alto);
    if (glyphs) Glifo(canvas, glyphs, x, rect.Top, lado, signo, ComunData::ColorElemento(signo));
    x += lado + 2;
    const QString t = QString::fromStdString(texto);
    canvas->Font.Color = clBlack;
    canvas->TextOut(x, rect.Top + 3, t);
    if (tipo == 0 && retro && glyphs) {
        x += canvas->TextExtent(t).cx + 4;
        Glifo(canvas, glyphs, x, rect.Top, Lado(canvas, glyphs, kRx, alto), kRx, clMaroon);
    }
}

void DrawDispCompCell(TStringGrid* grid, const TImageList* glyphs, int col, int row,
                      const TRect& rect, TGridDrawState) {
    TCanvas* canvas = DataCell(grid, col, row, rect);
    if (!canvas) return;
    const TEstado& e = Estado();
    if (row < 1 || row > e.NumComp || row > static_cast<int>(e.Comp.size())) return;
    const TFilaComp& f = e.Comp[static_cast<size_t>(row - 1)];
    auto centrado = [&](const QString& t, TColor colour) {
        canvas->Brush.Style = TBrushStyle::Clear;
        canvas->Font.Color = colour;
        canvas->TextOut(rect.Left + (rect.Width() - canvas->TextExtent(t).cx) / 2, rect.Top + 3, t);
    };
    switch (col) {
    case 0:
    case 2:
    case 5:
    case 7: {
        const TMediaComp& h = col < 4 ? f.Ecliptica : f.Ascensional;
        const bool finB = col == 2 || col == 7;
        if (h.Valida) {
            if (finB)
                DrawCompHalf(canvas, glyphs, rect, h.RetroB, h.TextoB, h.SignoB, h.IndiceB,
                             h.TipoB);
            else
                DrawCompHalf(canvas, glyphs, rect, h.RetroA, h.TextoA, h.SignoA, h.IndiceA,
                             h.TipoA);
        } else if (finB) {
            canvas->Brush.Style = TBrushStyle::Clear;
            canvas->Font.Color = clBlack;
            canvas->TextOut(rect.Left + rect.Width() / 2 - 4, rect.Top + 3, QStringLiteral("X"));
        }
        break;
    }
    case 1:
    case 3:
    case 6:
    case 8: ReportGridUtils::DrawCellText(grid, col, row, rect, true); break;
    case 4:
        if (f.PorDispositor)
            centrado(QStringLiteral("D"), clBlack);
        else if (f.Ecliptica.Valida && f.Ascensional.Valida)
            centrado(QStringLiteral("=>"), clNavy);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- lookups

bool FindAspect(int aspect, const TTablasOrbes& orbs, Extended posA, Extended posB, int& outAspect,
                Single& outDeviation) {
    outAspect = -1;
    outDeviation = 0;
    if (aspect < 0 || aspect > 12) return false;
    if (!ComunData::EsNumeroValido(posA) || !ComunData::EsNumeroValido(posB)) return false;
    return AspectoAsc(orbs, posA, posB, outAspect, outDeviation);
}

bool FindAscensionalOrDispositor(const TVectores& vectors, int a, int b, const TTablasOrbes& orbs,
                                 const InfoCasas& casasAR, const InfoCasas& casas,
                                 const InfoPlanetas& bodies, double orbLimit, double refDeviation,
                                 int aspect, int& outAspect, double& outDeviation,
                                 int& porDispositor, int& pointA, int& pointB) {
    outAspect = -1;
    outDeviation = 999;
    porDispositor = 0;
    pointA = pointB = 0;
    if (a < 1 || a > 24 || b < 1 || b > 24 || a == b || aspect < 0 || aspect > 12) return false;
    if (orbLimit < 999 && orbLimit < refDeviation) return false;
    auto punto = [](Int32 tipo, Int32 indice) { return tipo == 1 ? indice + 12 : indice; };
    auto une = [&](const TVector& v) {
        const int pa = punto(v.TipoA, v.IndiceA), pb = punto(v.TipoB, v.IndiceB);
        return (pa == a && pb == b) || (pa == b && pb == a);
    };
    for (const TVector& v : vectors) {
        if (v.Marco != 1 || !une(v)) continue;
        if (orbLimit < 999 && std::fabs(v.Desviacion) > orbLimit) continue;
        outAspect = v.Aspecto;
        outDeviation = v.Desviacion;
        pointA = punto(v.TipoA, v.IndiceA);
        pointB = punto(v.TipoB, v.IndiceB);
        return true;
    }
    if (aspect == 0) return false;
    for (const TVector& v : vectors) {
        if (v.Marco != 0 || v.TipoA != 0 || v.Aspecto != aspect || !une(v) ||
            !VectorOk(v, casas, casasAR))
            continue;
        TMediaComp h;
        if (!FindDispositorSubstitute(v.IndiceA, v.TipoB, v.IndiceB, bodies, casasAR, casas, orbs,
                                      h))
            continue;
        outAspect = h.Aspecto;
        outDeviation = h.Desviacion;
        porDispositor = 1;
        pointA = punto(h.TipoA, h.IndiceA);
        pointB = punto(h.TipoB, h.IndiceB);
        return true;
    }
    return false;
}

}  // namespace Dispositores
