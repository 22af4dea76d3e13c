/*
 * Finds the lessons file, reads it up to a size limit and normalises its encoding and line ends
 * for the prompt. Failure is not reported apart: callers get the placeholder text instead.
 */
#include "AsistenteIAContenido.h"

#include "AtomicFile.h"
#include "ProgramFolder.h"
#include "TextUtil.h"
#include "Win1252.h"

namespace AsistenteIAContenido {

std::string RutaLecciones() { return (ProgramFolder::Path() / NombreLecciones).string(); }

std::string TextoDeLecciones(std::string_view bytes) {
    if (TextUtil::Trim(bytes).empty()) return TextoSinLecciones;
    const std::string texto =
        Win1252::IsValidUtf8(bytes) ? std::string(bytes) : Win1252::ToUtf8(bytes);
    std::string r;
    size_t i = 0, inicio = 0;
    while (i < texto.size()) {
        if (texto[i] == '\r' || texto[i] == '\n') {
            r.append(texto, inicio, i - inicio).append("\r\n");
            // CR LF counts as one line end, so "a\r\nb" gives two lines without an empty one
            // between them.
            if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
            inicio = ++i;
        } else {
            ++i;
        }
    }
    if (inicio < texto.size()) r.append(texto, inicio, std::string::npos).append("\r\n");
    return r;
}

std::string CargarLecciones() {
    std::string bytes;
    if (!AtomicFile::ReadFile(RutaLecciones(), bytes, LimiteLecciones)) return TextoSinLecciones;
    return TextoDeLecciones(bytes);
}

}  // namespace AsistenteIAContenido
