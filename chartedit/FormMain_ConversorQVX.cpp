/*
 * Converts by copying: the bytes are read whole into memory and written unchanged under the new
 * name, without parsing the format.
 */
#include "FormMain_ConversorQVX.h"

#include <filesystem>
#include <system_error>

#include "AtomicFile.h"

namespace fs = std::filesystem;

bool TConversorQVX::Convertir(const std::string& Src, std::string& Dst) {
    Dst.clear();
    std::error_code ec;
    const fs::path origen(Src);
    if (Src.empty() || !fs::is_regular_file(origen, ec)) return false;
    fs::path destino = origen;
    // Only the last extension is replaced: "carta.v2.age" gives "carta.v2.qvx", and "carta" gives
    // "carta.qvx".
    destino.replace_extension(".qvx");
    // Writing over the source would destroy the user's only copy.
    if (destino == origen || fs::equivalent(origen, destino, ec)) return false;
    std::string bytes;
    if (!AtomicFile::ReadFile(origen, bytes)) return false;
    if (!AtomicFile::WriteFileAtomic(destino, bytes)) return false;
    Dst = destino.string();
    return true;
}
