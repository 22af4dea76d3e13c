// The rectification session file: any bytes either read whole or leave the
// session untouched, and what was read writes back to a stable form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RectificacionDPSesion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TRectifDPSesion s;
    s.Persona = "en mano";
    s.Eventos.push_back({1, "Boda", 30000.0, 0, false});
    std::string antes;
    s.Escribir(antes);
    try {
        s.Leer(bytes);
    } catch (const RectificacionDPSesion::ESesionRDP&) {
        std::string despues;
        s.Escribir(despues);
        if (despues != antes) std::abort();
        return 0;
    }
    std::string una, otra;
    s.Escribir(una);
    TRectifDPSesion r;
    r.Leer(una);
    r.Escribir(otra);
    if (una != otra) std::abort();
    return 0;
}
