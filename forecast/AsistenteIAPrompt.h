#pragma once
// The text a user pastes into an external AI assistant: the method's
// lessons, fixed instructions and the chart's data as plain text.
#include <string>
#include <string_view>

#include "ComunData.h"

namespace AsistenteIAPrompt {

// "15° 30' 00" Aries"; an exact 0 reads 00° 00' 00" Aries.
std::string TextoPosicion(Extended lon);
// The whole prompt, CR LF lines, with the given lessons text.
std::string ConstruirConLecciones(const TCartaData& carta, std::string_view nombre,
                                  std::string_view lecciones);
// The same with the lessons file of the program folder.
std::string Construir(const TCartaData& carta, std::string_view nombre);

}  // namespace AsistenteIAPrompt
