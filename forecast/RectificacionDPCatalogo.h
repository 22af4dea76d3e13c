#pragma once
// The catalogue of 40 event types with the houses and bodies that typically
// signify them, and the parsers that turn its lists into bit masks.
#include <string>
#include <string_view>

#include "RtlTypes.h"

namespace RectificacionDPCatalogo {

constexpr Int32 NumFilas = 40;

struct TRectifDPSugerencia {
    std::string Casas;           // houses that signify
    std::string Planetas;        // bodies that signify, by glyph letter
    std::string CasasAVeces;     // houses that sometimes signify
    std::string PlanetasAVeces;  // bodies that sometimes signify
};

// Row 1..40; any other row gives four empty strings.
TRectifDPSugerencia Sugerencia(Int32 fila);
// The row's name with its final full stop; empty outside 1..40.
std::string Nombre(Int32 fila);
// The first row whose trimmed name equals the trimmed text, case ignored;
// fila is 0 when none does.
bool BuscarPorNombre(std::string_view texto, Int32& fila);

// Body 1..11 of a glyph letter (case-sensitive); 0 for any other character.
Int32 LetraAPlaneta(char letra);
// House 1..12 of a token ("AS", "IC", "DS", "MC" or a Roman numeral); 0 otherwise.
Int32 TokenACasa(std::string_view token);
// The text before a parenthesised note, trimmed: "II (dinero)" gives "II".
std::string QuitarNota(std::string_view texto);

// Bit n set for house or body n of a ", "-separated list; bit 0 never.
Int32 MascaraCasas(std::string_view lista);
Int32 MascaraPlanetas(std::string_view lista);
void MascarasDeSugerencia(const TRectifDPSugerencia& sugerencia, bool inclAVeces,
                          Int32& mascaraCasas, Int32& mascaraPlanetas);

}  // namespace RectificacionDPCatalogo
