#pragma once
// Chart kinds 0..10 of the views (natal, transit, directions, progressions,
// KVL) and the chart each kind takes from the active chart set.
#include <string>

#include "CalcAstrol.h"
#include "ComunData.h"

namespace CartasCruzadas {

constexpr Integer NumTiposCarta = 11;
// The kinds, in the selectors' order.
constexpr Integer TipoNatalEcliptica = 0, TipoNatalAscensional = 1, TipoTransitoEcliptico = 2,
                  TipoTransitoAscensional = 3, TipoDireccionPrimariaDirecta = 4,
                  TipoDireccionPrimariaConversa = 5, TipoDireccionSecundaria = 6, TipoArcoSolar = 7,
                  TipoRadixTranscurrido = 8, TipoNatalKVL = 9, TipoTransitoKVL = 10;
// Selector texts and titles, index = kind.
extern const char* const TextoSelector[NumTiposCarta];
extern const char* const TituloTipo[NumTiposCarta];

// Short label of a point (table headers): bodies 1..12 "So" .. "Ru", cusps
// 13..24 "C1" .. "C12"; empty outside 1..24.
std::string EtiquetaPunto(Integer point);

// A full copy of the chart of the kind; any kind outside 0..10 gives the radix.
// The transit kinds take the calculator's outer chart.
void GetChartOfKind(const TCalculoCarta& set, Integer kind, TCartaData& chart);
// The same with the outer chart given.
void GetChartOfKind(const TCalculoCarta& set, Integer kind,
                    const CalcAstrol::TCartaExternaFija& externa, TCartaData& chart);
bool IsAscensionalKind(Integer kind);
bool IsTransitKind(Integer kind);
bool IsProgressionKind(Integer kind);
bool AnyTransitKind(Integer innerKind, Integer outerKind, bool outerShown);
bool AnyProgressionKind(Integer innerKind, Integer outerKind, bool outerShown);
bool IsNatalPair(Integer kindA, Integer kindB);
bool IsCrossPair(Integer kindA, Integer kindB);
void NatalOfPair(Integer kindA, Integer kindB, const TCartaData& chartA, TCartaData& chart,
                 const TCartaData& chartB);

}  // namespace CartasCruzadas
