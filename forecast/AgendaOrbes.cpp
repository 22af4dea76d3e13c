/*
 * Two stateless lookups, the orb for a body and the ruling body of a sign, each with a fallback
 * for unlisted input.
 */
#include "AgendaOrbes.h"

namespace AgendaOrbes {

// Estrecho overrides the body: body 1 gets 1.0, but 0.05 when narrow.
Extended OrbePorPlaneta(Integer Cuerpo, bool Estrecho) {
    if (Estrecho) return 0.05L;
    switch (Cuerpo) {
        case 1: case 2: case 3: case 4: case 5: case 12:
            return 1.0L;
        case 8: case 9: case 10:
            return 2.0L / 15.0L;
        default:
            return 0.5L;
    }
}

Integer RegenteDeSigno(Integer Signo) {
    Integer primero = 0, segundo = 0, cantidad = 0;
    ComunData::RegentesDeSigno(Signo, primero, segundo, cantidad);
    // A second ruler is ignored; a missing or out-of-range first one gives Jupiter.
    if (cantidad >= 1 && primero >= 1 && primero <= 12) return primero;
    return ComunData::cJupiter;
}

}  // namespace AgendaOrbes
