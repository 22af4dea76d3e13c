#pragma once
// Dispositors of the radix: each body's sign, degree within it and the
// ruler or rulers of that sign; and the dispositor control, every aspect
// vector side by side in the ecliptic and ascensional frames, with a ruler
// standing between the ends as substitute ("D") where the ascensional frame
// lacks the aspect. Rows are built without widgets; the grids draw from the
// rows last filled, kept in one state object.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ComunData.h"
#include "StringGrid.h"

class TImageList;

struct TFilaDisp {
    Int32 Planeta = 0;
    Int32 Signo = 0;  // 0..11
    Int32 Regente1 = 0;
    Int32 Regente2 = 0;
    Int32 NumRegentes = 0;
    Byte Valida = 0;
    Byte Retrogrado = 0;
    std::string TextoGrado;  // degree within the sign, " Rx" after it when retrograde
};

struct TMediaComp {
    Byte Valida = 0;
    Int32 Aspecto = 0;
    Int32 TipoA = 0, IndiceA = 0, SignoA = 0;
    std::string TextoA;
    Byte RetroA = 0;
    Int32 Angulo = 0;
    Int32 TipoB = 0, IndiceB = 0, SignoB = 0;
    std::string TextoB;
    Byte RetroB = 0;
    Single Desviacion = 0;
};

struct TFilaComp {
    TMediaComp Ecliptica;
    TMediaComp Ascensional;
    Byte PorDispositor = 0;
};

struct TFilaDispositor {
    Byte Valida = 0;
    Int32 Planeta = 0;
    Int32 Regente1 = 0;
    Int32 Regente2 = 0;
    Int32 NumRegentes = 0;
};

namespace Dispositores {

// The rows last written by the two screen fills; the cell handlers read them.
struct TEstado {
    std::array<TFilaDisp, 12> Filas{};
    std::vector<TFilaComp> Comp;
    int NumComp = 0;
};
TEstado& Estado();
void Reset();

// Grid layouts (either grid may be missing).
void InitGrids(TStringGrid* sgDispositores, TStringGrid* sgDispComp);

// ---- Dispositor table ----
void FillDispositorGrid(TStringGrid* grid, const InfoPlanetas& bodies);
// Nothing unless there are 13 body records and room for 12 rows.
void BuildDispositorRows(const InfoPlanetas& bodies, std::span<TFilaDisp> rows);
void DrawDispositorCell(TStringGrid* grid, const TImageList* glyphs, int col, int row,
                        const TRect& rect, TGridDrawState state);

// ---- Comparison of the two frames ----
// vectors: the radix's vectors of both frames in one list.
void FillDispCompGrid(TStringGrid* grid, const TVectores& vectors, const InfoPlanetas& bodies,
                      const TTablasOrbes& orbs, const InfoCasas& casasAR, const InfoCasas& casas);
// The same rows for printing, up to the size of the output.
void BuildCompRows(const TVectores& vectors, const InfoPlanetas& bodies, const InfoCasas& casasAR,
                   int& count, std::span<TFilaComp> rows, const TTablasOrbes& orbs,
                   const InfoCasas& casas);
void DrawDispCompCell(TStringGrid* grid, const TImageList* glyphs, int col, int row,
                      const TRect& rect, TGridDrawState state);
// One end of a half: body glyph or "C" + cusp number, sign glyph, degree text, Rx.
void DrawCompHalf(TCanvas* canvas, const TImageList* glyphs, const TRect& rect, Byte retro,
                  const std::string& texto, Int32 signo, Int32 indice, Int32 tipo);

// A ruler standing between the ends of an ecliptic vector that makes an
// aspect in the ascensional frame with the other end; false when none.
bool FindDispositorSubstitute(Int32 indiceA, Int32 tipoB, Int32 indiceB, const InfoPlanetas& bodies,
                              const InfoCasas& casasAR, const InfoCasas& casas,
                              const TTablasOrbes& orbs, TMediaComp& half);

// ---- For the side panel and the vector detail cell ----
void ComputeDispositorRows(const TCartaData& chart, bool ascensional,
                           std::array<TFilaDispositor, 12>& rows);
// Points 1..24: bodies 1..12, cusps 13..24. An orb limit of 999 or more is no limit.
bool FindAscensionalOrDispositor(const TVectores& vectors, int a, int b, const TTablasOrbes& orbs,
                                 const InfoCasas& casasAR, const InfoCasas& casas,
                                 const InfoPlanetas& bodies, double orbLimit, double refDeviation,
                                 int aspect, int& outAspect, double& outDeviation,
                                 int& porDispositor, int& pointA, int& pointB);
// First aspect 0..12 within the ascensional orb of the two positions.
bool FindAspect(int aspect, const TTablasOrbes& orbs, Extended posA, Extended posB, int& outAspect,
                Single& outDeviation);

}  // namespace Dispositores
