#include "SucesosPersistencia.h"

#include <string>
#include <utility>
#include <vector>

#include "IniFile.h"
#include "NumText.h"

namespace fs = std::filesystem;

namespace SucesosPersistencia {

bool GuardarPanelSuceso(const fs::path& RutaIni, const TSucesoPanelState& E) {
    const auto n = [](int v) { return NumText::FormatInt(v); };
    const auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    TIniFile ini(RutaIni);
    return ini.WriteValues(kSeccion, {{"Fecha", E.Fecha},
                                      {"Hora", n(E.Hora)},
                                      {"Min", n(E.Min)},
                                      {"Seg", n(E.Seg)},
                                      {"MSeg", n(E.MSeg)},
                                      {"PM", b(E.PM)},
                                      {"Modo24", b(E.Modo24)},
                                      {"LatDeg", n(E.LatDeg)},
                                      {"LatMin", n(E.LatMin)},
                                      {"LatSeg", n(E.LatSeg)},
                                      {"LatS", b(E.LatS)},
                                      {"LonDeg", n(E.LonDeg)},
                                      {"LonMin", n(E.LonMin)},
                                      {"LonSeg", n(E.LonSeg)},
                                      {"LonE", b(E.LonE)},
                                      {"TZGra", n(E.TZGra)},
                                      {"TZMin", n(E.TZMin)},
                                      {"Pais", E.Pais},
                                      {"Lugar", E.Lugar}});
}

bool CargarPanelSuceso(const fs::path& RutaIni, TSucesoPanelState& E) {
    const TIniFile ini(RutaIni);
    if (!ini.SectionExists(kSeccion)) return false;
    const auto leer = [&](const char* clave, Int32& campo) {
        campo = ini.ReadInteger(kSeccion, clave, campo);
    };
    const auto bandera = [&](const char* clave, bool& campo) {
        campo = ini.ReadInteger(kSeccion, clave, campo ? 1 : 0) == 1;
    };
    E.Fecha = ini.ReadString(kSeccion, "Fecha", E.Fecha);
    leer("Hora", E.Hora);
    leer("Min", E.Min);
    leer("Seg", E.Seg);
    leer("MSeg", E.MSeg);
    bandera("PM", E.PM);
    bandera("Modo24", E.Modo24);
    leer("LatDeg", E.LatDeg);
    leer("LatMin", E.LatMin);
    leer("LatSeg", E.LatSeg);
    bandera("LatS", E.LatS);
    leer("LonDeg", E.LonDeg);
    leer("LonMin", E.LonMin);
    leer("LonSeg", E.LonSeg);
    bandera("LonE", E.LonE);
    leer("TZGra", E.TZGra);
    leer("TZMin", E.TZMin);
    E.Pais = ini.ReadString(kSeccion, "Pais", E.Pais);
    E.Lugar = ini.ReadString(kSeccion, "Lugar", E.Lugar);
    return true;
}

}  // namespace SucesosPersistencia
