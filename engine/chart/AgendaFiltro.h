#pragma once
// Which bodies and houses belong to a body of one chart: those it touches by a
// vector, the rulers of its sign, the house it occupies and those it rules.
// No state: every call lists the chart's vectors afresh.
#include <cstdint>

#include "ComunData.h"

namespace AgendaFiltro {

// Bit k (1..12) stands for body k or house k.
using TConjuntoRelacion = std::uint16_t;

enum class TMarco : Byte { Zodiacal = 0, Ascensional = 1 };

// The bodies related to body p.
TConjuntoRelacion RelatedMask(const TCartaData& chart, Integer p, const TTablasOrbes& orbs,
                              TMarco frame);
// The houses related to body p.
TConjuntoRelacion RelatedHouseMask(const TCartaData& chart, Integer p, const TTablasOrbes& orbs,
                                   TMarco frame);
bool IsRelated(const TCartaData& chart, Integer p1, Integer p2, TMarco frame,
               const TTablasOrbes& orbs);
void RelacionesCuerpoCasa(const TCartaData& chart, Integer p, Integer h, const TTablasOrbes& orbs,
                          bool& vectorAscensional, bool& rige, bool& ocupaAscensional,
                          bool& ocupaEcliptica);
bool IsRelatedAny(const TCartaData& chart, Integer body, Integer house, const TTablasOrbes& orbs);
// Rules or occupies the house on the ecliptic, and meets it in no ascensional way.
bool IsRelatedIndirectOnly(const TCartaData& chart, Integer body, Integer house,
                           const TTablasOrbes& orbs);

// Body p rules the sign of a cusp at that longitude, or of the next sign when
// the cusp lies 27 degrees or more into its own.
bool RigeCuspide(Integer p, Extended longitudCuspide);

}  // namespace AgendaFiltro
