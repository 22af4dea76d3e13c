// The settings file: every read, then a write of each kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = FuzzFile::Escribir("ajustes.ini", data, size);
    TIniFile ini(path);
    const auto secciones = ini.ReadSections();
    for (size_t i = 0; i < secciones.size() && i < 10; ++i) {
        const std::string& s = secciones[i];
        ini.SectionExists(s);
        ini.ReadSectionValues(s);
        const auto claves = ini.ReadSection(s);
        for (size_t k = 0; k < claves.size() && k < 10; ++k) {
            ini.ValueExists(s, claves[k]);
            ini.ReadString(s, claves[k], "");
            ini.ReadInteger(s, claves[k], 0);
            ini.ReadFloat(s, claves[k], 0);
            ini.ReadBool(s, claves[k], false);
        }
    }
    const std::string s = secciones.empty() ? std::string("S") : secciones.front();
    ini.WriteString(s, "K", "v");
    ini.WriteFloat(s, "F", 1.5);
    ini.DeleteKey(s, "K");
    ini.EraseSection(s);
    return 0;
}
