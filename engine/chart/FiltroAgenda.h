#pragma once
// The vector filter record of the main window's filter panel, as the engine's
// vector tests and the agenda sweep read it.
#include <array>
#include <cstddef>

#include "ComunData.h"

// 41 one-byte switches, any byte other than 0 is on.
struct TFiltroAgenda {
    std::array<Byte, 12> Planetas{};        // bodies 1..12
    std::array<Byte, 12> Casas{};           // cusps 1..12
    std::array<Byte, 13> VectoresAngulo{};  // vectors 0..12
    Byte ModoPlanetaPlaneta = 0;            // body-body vectors shown
    Byte ModoPlanetaCasa = 0;               // body-cusp shown when the body is on
    Byte ModoCasaPlaneta = 0;               // body-cusp shown whatever the body
    Byte ModoCasaCasa = 0;                  // cusp-cusp vectors shown
};
static_assert(sizeof(TFiltroAgenda) == 41, "41 one-byte switches");
static_assert(offsetof(TFiltroAgenda, VectoresAngulo) == 24);
static_assert(offsetof(TFiltroAgenda, ModoCasaCasa) == 40);
