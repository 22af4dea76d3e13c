#pragma once
// Drawing of the side panel on the project's canvas. Each routine sets its
// own fonts and gives back the font colour it found.
#include "Canvas.h"
#include "RuedaSidePanel.h"

class TImageList;

namespace RuedaSidePanel {

constexpr int kMargenX = 10;
constexpr int kAltoPassword = 102;

void ContentRect(const TRect& Outer, TRect& R);
int LeftColumnWidth(int Width);
void LeftColumnRect(const TRect& R, int Width, TRect& C);
// Width + 20 wide at R's right edge (the main window passes the same Width as
// to LeftColumnRect).
void RightColumnRect(const TRect& R, bool On, TRect& C, int Width = 280);
// The text width of a column: its widest real fixed-format line (the
// coordinates with the zone, dates, times, titles) in the panel font, at
// least 280. Names and places wider than it end in "…".
int ColumnTextWidth();
int BeginClip(TCanvas* Canvas, const TRect& C);
void EndClip(TCanvas* Canvas, int State);

void ResetPanelFont(TCanvas* Canvas, TColor Color);
int LineHeight(TCanvas* Canvas);
// Sign 0..11; body 1..12 or 0 for a cusp.
TColor SignGlyphColor(Integer Signo, Integer Cuerpo);
int GlyphCellWidth(TCanvas* Canvas, Integer Indice, const TImageList* Glifos);
// Returns the cell width.
int DrawGlyphCell(TCanvas* Canvas, int X, int Y, TColor Color, Integer Indice,
                  const TImageList* Glifos, int AltoCelda);

int DrawInnerHeader(TCanvas* Canvas, int X, int Y, const TSidePanelContext& Ctx);
void DrawInnerBlock(TCanvas* Canvas, int X, int& Y, int& YBloque, const TSidePanelContext& Ctx);
int DrawOuterHeader(TCanvas* Canvas, const TRect& R, int Y, int& Derecha,
                    const TSidePanelExtContext& Ctx);
void DrawOuterBlock(TCanvas* Canvas, const TRect& R, int& Y, int YBloque,
                    const TSidePanelExtContext& Ctx, int Derecha);
void DrawPlanetTable(TCanvas* Canvas, const TRect& R, int Derecha, bool Ascensional,
                     const TCartaData& Carta, const TImageList* Glifos);

void DrawPassword(TCanvas* Canvas, int X, int Y, const InfoPlanetas& Planetas,
                  const TImageList* Glifos);
// Returns the height taken (0 with fewer than 13 bodies).
int DrawEmociones(TCanvas* Canvas, int X, int Y, const InfoPlanetas& Planetas,
                  const TImageList* Glifos);
void DrawScoreBlock(TCanvas* Canvas, int X, int Y, const TScoreBlock& Block);
void DrawCuspsTable(TCanvas* Canvas, const TRect& R, int Y, int Derecha, const InfoCasas& Casas,
                    const TImageList* Glifos);

}  // namespace RuedaSidePanel
