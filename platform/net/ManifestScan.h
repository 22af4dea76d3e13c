#pragma once
// The two small scanners of the download manifests. They read only the
// shapes the manifests use and never fail: a missing key or value gives an
// empty text, 0 or the default. Positions count from 1; 0 means none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ManifestScan {

// Cursor scanner (ephemeris manifest).
size_t PosDesde(std::string_view Clave, std::string_view Texto, size_t Desde);
// To the next ":", then past it and past blanks; false when there is none.
bool SaltarDosPuntos(size_t& Pos, std::string_view Texto);
// The next double-quoted value; every escape gives the character after it.
std::string LeerCadenaJson(std::string_view Texto, size_t& Pos);
// The digit run at the next "-" or digit; 0 when empty or beyond 64 bits.
int64_t LeerEnteroJson(std::string_view Texto, size_t& Pos);

// Key scanner (update manifest): the first occurrence of the quoted key.
std::string CadenaJson(std::string_view Texto, std::string_view Clave);
int64_t EnteroJson(std::string_view Texto, std::string_view Clave, int64_t Defecto);

}  // namespace ManifestScan
