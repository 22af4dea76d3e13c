#pragma once
// Helpers shared by the files of the data-file unit; not for other units.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "AgeFile.h"
#include "Win1252.h"

namespace AgeFile {
namespace Interno {

namespace fs = std::filesystem;

template <class Quitar>
std::string_view RecortarSi(std::string_view s, Quitar quitar) {
    size_t a = 0, b = s.size();
    while (a < b && quitar(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && quitar(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string_view Recortar(std::string_view s);
// Trims like Recortar but keeps the separators of an event's own place.
std::string_view RecortarLugar(std::string_view s);
bool EsBlanco(std::string_view s);
bool LeerId(std::string_view s, Int32& id);
Int32 LeerEntero(std::string_view s, Int32 def);
std::string Entero(int64_t v);
// The trimmed line starts with the kind letter and the field separator.
bool EsLineaDe(std::string_view recortada, char tipo);
// Field n of a trimmed line without splitting all of it (same rules as
// SepararCampos: a separator at the very end opens no field).
bool Campo(std::string_view t, size_t n, std::string_view& out);
// Field k of split fields, trimmed; an absent field reads as an empty one.
std::string_view CampoRecortado(const std::vector<std::string>& f, size_t k);
size_t ContarCampos(std::string_view t);
// Id of a line of the given kind: trimmed, kind letter and separator, field 1
// an integer.
bool IdDeLinea(std::string_view linea, char tipo, Int32& id);
// Raises maxId to the id in field 1 of a trimmed line, when it has one.
void SubirMaxId(std::string_view t, Int32& maxId);
// The id after maxId; false when the sequence has no room left.
bool SiguienteId(Int32 maxId, Int32& nuevo);
// A country line: trimmed, split into f (at least three fields) and its id read.
bool LineaPais(std::string_view linea, std::vector<std::string>& f, Int32& id);
std::string AUtf8(std::string_view ansi);
std::string AAnsi(std::string_view utf8);
// A name as it will stand in the file: false when it cannot be written exactly
// or would break the line.
bool NombreEscribible(std::string_view utf8, bool recortar, std::string& ansi);
bool ArchivoExiste(const fs::path& p);

// Saves and forgets the cache.
bool Guardar(TLineasArchivo& lineas, const fs::path& Path);
// Drops the line of that kind and id and saves; false when there is none.
bool BorrarLinea(TLineasArchivo& lineas, char tipo, Int32 Id, const fs::path& Path);
// Puts nueva in place of the line of that kind and id and saves; false when
// there is none.
bool ReemplazarLinea(TLineasArchivo& lineas, char tipo, Int32 Id, std::string nueva,
                     const fs::path& Path, size_t minCampos = 0);

// The code points of a UTF-8 text as MinusculasLocal reads them: a byte that
// starts no valid sequence stands for itself.
template <class F>
void ParaCadaPunto(std::string_view utf8, F f) {
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        size_t len = Win1252::DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            cp = static_cast<unsigned char>(utf8[i]);
            len = 1;
        }
        f(cp);
        i += len;
    }
}

// Lower case in the user's locale.
std::wstring MinusculasLocal(std::string_view utf8);
// The rank of every text in the order of the user's collation of its lower
// case, equal texts sharing one; returns the number of ranks.
size_t RangosPorTexto(const std::vector<std::string_view>& textos, std::vector<size_t>& rango);
// How many texts of the last ranking had their keys composed, not made by the
// library one by one.
size_t TextosDeClaveCompuesta();

// The cached lines of Path, read again when the file changed.
TLineasArchivo& CacheMutable(const fs::path& Path);
// Fields of the person line of Id in the cached lines and its index; false
// when there is none or it is too short to be a chart.
bool CamposPersona(const TLineasArchivo& lineas, Int32 Id, std::vector<std::string>& f,
                   size_t& i);

template <class F>
auto SinExcepciones(F f, decltype(f()) fallo) noexcept -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        return fallo;
    }
}

// Runs accion on the lines read directly from the file (not through the
// cache): false when the file is missing or cannot be read, else its result.
template <class F>
bool ConLineas(const fs::path& Path, F accion) noexcept {
    return SinExcepciones(
        [&] {
            if (!ArchivoExiste(Path)) return false;
            TLineasArchivo lineas;
            LeerArchivo(Path, lineas);
            return accion(lineas);
        },
        false);
}

}  // namespace Interno
}  // namespace AgeFile
