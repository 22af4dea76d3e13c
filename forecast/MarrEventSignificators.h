#pragma once
// The catalogue row of a free event title, and the significator masks of a row.
#include <string_view>

#include "RtlTypes.h"

namespace MarrEventSignificators {

// Sugerencia then MascarasDeSugerencia of the catalogue.
void MascarasDeEvento(Int32 fila, bool inclAVeces, Int32& mascaraCasas, Int32& mascaraPlanetas);

// The row of a title: by exact name (trimmed, case ignored), by the name with
// "." appended, else by keywords of the upper-cased title (accents count).
// fila is 0 when the title is not mapped.
bool MapearEvento(std::string_view texto, Int32& fila);

// The keyword occurs anywhere in the text.
bool Contiene(std::string_view texto, std::string_view palabra);

}  // namespace MarrEventSignificators
