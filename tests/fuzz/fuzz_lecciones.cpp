// The lessons file of the AI prompt: any bytes give valid UTF-8 text whose
// every line ends in CR LF, or the placeholder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "AsistenteIAContenido.h"
#include "Win1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string t = AsistenteIAContenido::TextoDeLecciones(bytes);
    if (!Win1252::IsValidUtf8(t)) std::abort();
    if (t == AsistenteIAContenido::TextoSinLecciones) return 0;
    if (t.size() < 2 || t.compare(t.size() - 2, 2, "\r\n") != 0) std::abort();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n')) std::abort();
        if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) std::abort();
    }
    return 0;
}
