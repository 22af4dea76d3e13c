#pragma once
// The event panel's date, time and place in section [Suceso] of the settings
// file, so that the panel shows at start-up what it showed when last used.
#include <filesystem>

#include "SucesosCalc.h"

namespace SucesosPersistencia {

inline constexpr const char* kSeccion = "Suceso";

// The 19 keys in one rewrite of the file; false when it could not be written
// (the old file is then untouched).
bool GuardarPanelSuceso(const std::filesystem::path& RutaIni, const TSucesoPanelState& Estado);
// False, and Estado untouched, without the section. Missing or unreadable
// keys keep their fields; a flag is true only for exactly 1.
bool CargarPanelSuceso(const std::filesystem::path& RutaIni, TSucesoPanelState& Estado);

}  // namespace SucesosPersistencia
