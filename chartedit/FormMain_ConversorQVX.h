#pragma once
// Carries an older data file over to the ".qvx" name the program opens.
#include <string>

class TConversorQVX {
public:
    // Copies Src byte for byte to the same folder and base name with ".qvx".
    // True when Dst was written; otherwise false with Dst empty: Src missing
    // or unreadable, Dst would be Src itself, or the write failed (an existing
    // Dst is then left as it was).
    static bool Convertir(const std::string& Src, std::string& Dst);
};
