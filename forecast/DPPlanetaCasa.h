#pragma once
// The aspect codes of the rectification by primary directions: their angles,
// default orbs and the in-orb and exactness tests. The codes are not the
// vector numbering 0..12 of the rest of the program.
#include <array>
#include <string>
#include <vector>

#include "RtlTypes.h"

namespace DPPlanetaCasa {

enum TDPPCAspecto : Byte {
    dppaConj = 0,
    dppaSemiSext = 1,
    dppaSemiCuad = 2,
    dppaSext = 3,
    dppaCuad = 4,
    dppaTrig = 5,
    dppaSesqui = 6,
    dppaQuinc = 7,
    dppaOpos = 8,
    dppaFac15 = 9,
    dppaFac75 = 10,
    dppaFac105 = 11,
    dppaFac165 = 12,
};

constexpr int NumAspectos = 13;

// A selection of aspects: code bytes in the order they are tried.
using TAspectosArray = std::vector<Byte>;

// Display names in code order.
extern const std::array<const char*, NumAspectos> NombresAspecto;
// The codes sorted by angle, as lists on screen show them.
extern const std::array<Byte, NumAspectos> OrdenPorAngulo;

// "0° Conjuncion" ... for codes 0..12; empty text for any other code.
std::string NombreAspecto(Byte codigo);
// Only the low 7 bits of the code count; codes outside 0..12 give 0.
Extended AnguloAspecto(Byte codigo);
// Arc minutes: 10.8 for the conjunction and the opposition, 5.6 otherwise.
Extended OrbeAspecto(Byte codigo);
bool EsMayor(Byte codigo);
bool MarcadoAlAbrir(Byte codigo);
// orbMin is an absolute deviation in arc minutes.
bool EnOrbe(Byte codigo, Extended orbMin);
bool EsExacto(Extended orbMin);

constexpr Extended OrbeExacto = 2.500000001L;

}  // namespace DPPlanetaCasa
