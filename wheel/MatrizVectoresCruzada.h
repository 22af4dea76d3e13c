#pragma once
// The cross vector matrix between two charts; points 1..12 are the bodies,
// 13..24 the house cusps 1..12.
#include "ComunData.h"

namespace MatrizVectoresCruzada {

// Position and retrograde flag of a point in one frame. The caller keeps the
// point within 1..24 and the arrays read at 13 entries.
void GetPointPosition(const TCartaData& chart, Integer point, bool ascensional, bool& retrograde,
                      Extended& position);

}  // namespace MatrizVectoresCruzada
