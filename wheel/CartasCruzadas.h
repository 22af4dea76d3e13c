#pragma once
// Chart kinds 0..10 of the views (natal, transit, directions, progressions,
// KVL) and the chart each kind takes from the active chart set.
#include "ComunData.h"

namespace CartasCruzadas {

constexpr Integer NumTiposCarta = 11;
// Selector texts and titles, index = kind.
extern const char* const TextoSelector[NumTiposCarta];
extern const char* const TituloTipo[NumTiposCarta];

// A full copy of the chart of the kind; any kind outside 0..10 gives the radix.
void GetChartOfKind(const TCalculoCarta& set, Integer kind, TCartaData& chart);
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
