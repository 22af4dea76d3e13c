/*
 * Picks single strings and integers out of manifest text by plain search, building no tree and not
 * checking the JSON. The cursor functions move a caller's position forward through the text, so
 * fields are read in the order they stand; the key functions search from the beginning on each
 * call and keep no position. Inside, indexes count from 0, so the cursor functions subtract 1 on
 * entry and add 1 on exit.
 */
#include "ManifestScan.h"

#include <charconv>

namespace ManifestScan {
namespace {

bool EsBlanco(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// From index i (0-based) to the closing quote not preceded by a backslash:
// the raw text between, and i past the closing quote (or at the end).
std::string_view Crudo(std::string_view t, size_t& i) {
    const size_t ini = i;
    while (i < t.size() && t[i] != '"') i += (t[i] == '\\') ? 2 : 1;
    if (i > t.size()) i = t.size();
    const std::string_view r = t.substr(ini, i - ini);
    if (i < t.size()) ++i;
    return r;
}

// The digit run at index i; false when it is empty or beyond 64 bits.
bool Digitos(std::string_view t, size_t& i, int64_t& v) {
    const size_t ini = i;
    while (i < t.size() && EsDigito(t[i])) ++i;
    v = 0;
    if (i == ini) return false;
    // i is already past the run, so 9223372036854775808 gives false and 0, yet a cursor still
    // moves beyond it.
    const auto [p, ec] = std::from_chars(t.data() + ini, t.data() + i, v);
    if (ec != std::errc() || p != t.data() + i) {
        v = 0;
        return false;
    }
    return true;
}

void ReemplazarTodo(std::string& s, std::string_view de, std::string_view a) {
    // Inserted text is not searched again. de must not be empty, or i would never advance.
    std::string r;
    size_t i = 0;
    for (size_t j; (j = s.find(de, i)) != std::string::npos; i = j + de.size())
        r.append(s, i, j - i).append(a);
    r.append(s, i, std::string::npos);
    s = std::move(r);
}

// Index just past the quoted key's first occurrence, or npos.
size_t TrasClave(std::string_view t, std::string_view clave) {
    const std::string q = "\"" + std::string(clave) + "\"";
    const size_t i = t.find(q);
    return i == std::string_view::npos ? i : i + q.size();
}

}  // namespace

size_t PosDesde(std::string_view Clave, std::string_view Texto, size_t Desde) {
    if (Desde < 1) Desde = 1;
    if (Desde > Texto.size()) return 0;
    const size_t i = Texto.find(Clave, Desde - 1);
    return i == std::string_view::npos ? 0 : i + 1;
}

bool SaltarDosPuntos(size_t& Pos, std::string_view Texto) {
    const size_t i = Texto.find(':', Pos < 1 ? 0 : Pos - 1);
    if (i == std::string_view::npos) return false;
    size_t j = i + 1;
    while (j < Texto.size() && EsBlanco(Texto[j])) ++j;
    // For "a: 5" and Pos 1 the colon is at index 1 and the value at index 3, so Pos becomes 4.
    Pos = j + 1;
    return true;
}

std::string LeerCadenaJson(std::string_view Texto, size_t& Pos) {
    size_t i = Texto.find('"', Pos < 1 ? 0 : Pos - 1);
    if (i == std::string_view::npos) {
        // One past the end, so the next cursor call finds nothing.
        Pos = Texto.size() + 1;
        return {};
    }
    ++i;
    const std::string_view crudo = Crudo(Texto, i);
    Pos = i + 1;
    std::string r;
    r.reserve(crudo.size());
    for (size_t k = 0; k < crudo.size(); ++k) {
        if (crudo[k] == '\\' && k + 1 < crudo.size()) ++k;
        r += crudo[k];
    }
    return r;
}

int64_t LeerEnteroJson(std::string_view Texto, size_t& Pos) {
    size_t i = Pos < 1 ? 0 : Pos - 1;
    while (i < Texto.size() && Texto[i] != '-' && !EsDigito(Texto[i])) ++i;
    int64_t v = 0;
    // A minus sign stops the search but is no digit: "-5" gives 0 and leaves Pos on the sign.
    Digitos(Texto, i, v);
    Pos = i + 1;
    return v;
}

std::string CadenaJson(std::string_view Texto, std::string_view Clave) {
    size_t i = TrasClave(Texto, Clave);
    if (i == std::string_view::npos || (i = Texto.find(':', i)) == std::string_view::npos)
        return {};
    ++i;
    while (i < Texto.size() && EsBlanco(Texto[i])) ++i;
    // A number or null gives an empty text here instead of the next quoted text further on.
    if (i >= Texto.size() || Texto[i] != '"') return {};
    ++i;
    std::string r(Crudo(Texto, i));
    // Other escapes, such as \n, keep their backslash, unlike in LeerCadenaJson.
    ReemplazarTodo(r, "\\\"", "\"");
    ReemplazarTodo(r, "\\/", "/");
    ReemplazarTodo(r, "\\\\", "\\");
    return r;
}

int64_t EnteroJson(std::string_view Texto, std::string_view Clave, int64_t Defecto) {
    size_t i = TrasClave(Texto, Clave);
    if (i == std::string_view::npos || (i = Texto.find(':', i)) == std::string_view::npos)
        return Defecto;
    while (i < Texto.size() && Texto[i] != '-' && !EsDigito(Texto[i])) ++i;
    int64_t v = 0;
    return Digitos(Texto, i, v) ? v : Defecto;
}

}  // namespace ManifestScan
