#pragma once
// The agenda's default orbs by body and the ruler that governs a sign.
#include "ComunData.h"

namespace AgendaOrbes {

// Degrees: lights, inner planets and Fortune 1, the outer three 8', the rest
// 30'; every body 3' when narrow.
Extended OrbePorPlaneta(Integer Cuerpo, bool Estrecho);
// First ruler of sign 0..11 when it is a body 1..12, else Jupiter.
Integer RegenteDeSigno(Integer Signo);

}  // namespace AgendaOrbes
