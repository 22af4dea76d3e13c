/*
 * Answers questions about an aspect code (angle, name, default orb, in orb, exact) from tables
 * indexed by code, so their order must follow TDPPCAspecto.
 */
#include "DPPlanetaCasa.h"

namespace DPPlanetaCasa {

namespace {

constexpr std::array<int, NumAspectos> kAngulos = {0,   30,  45, 60, 90,  120, 135,
                                                   150, 180, 15, 75, 105, 165};

}  // namespace

const std::array<const char*, NumAspectos> NombresAspecto = {
    "0° Conjuncion",   "30° Semisextil",  "45° Semicuadratura",    "60° Sextil",
    "90° Cuadratura",  "120° Trigono",    "135° Sesquicuadratura", "150° Quincuncio",
    "180° Oposicion",  "15° Facilitador", "75° Facilitador",       "105° Facilitador",
    "165° Facilitador"};

// Maps list position to code, not code to position: entry 1 is code 9, whose angle is 15.
const std::array<Byte, NumAspectos> OrdenPorAngulo = {0, 9, 1, 2, 3, 10, 4, 11, 5, 6, 7, 12, 8};

std::string NombreAspecto(Byte codigo) {
    return codigo < NumAspectos ? NombresAspecto[codigo] : std::string();
}

// Bit 7 is dropped before the lookup, so 0x83 gives 60 just as code 3 does.
Extended AnguloAspecto(Byte codigo) {
    const int c = codigo & 0x7F;
    return c < NumAspectos ? static_cast<Extended>(kAngulos[c]) : 0.0L;
}

Extended OrbeAspecto(Byte codigo) {
    return (codigo == dppaConj || codigo == dppaOpos) ? 10.8L : 5.6L;
}

bool EsMayor(Byte codigo) {
    return codigo == dppaConj || codigo == dppaSext || codigo == dppaCuad || codigo == dppaTrig ||
           codigo == dppaOpos;
}

bool MarcadoAlAbrir(Byte codigo) { return codigo <= dppaOpos; }

// The small slack keeps a deviation that rounding has pushed just past 5.6 or 10.8.
bool EnOrbe(Byte codigo, Extended orbMin) { return orbMin <= OrbeAspecto(codigo) + 1e-9L; }

bool EsExacto(Extended orbMin) { return orbMin <= OrbeExacto; }

}  // namespace DPPlanetaCasa
