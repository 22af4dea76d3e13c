// The manifest scanners and the size reading over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FileDownload.h"
#include "ManifestScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view t(reinterpret_cast<const char*>(data), size);
    // The ephemeris manifest's walk: name, url and bytes in order.
    size_t pos = 1;
    while ((pos = ManifestScan::PosDesde("\"name\"", t, pos)) != 0) {
        if (!ManifestScan::SaltarDosPuntos(pos, t)) break;
        ManifestScan::LeerCadenaJson(t, pos);
        size_t n = pos;
        ManifestScan::LeerEnteroJson(t, n);
    }
    ManifestScan::CadenaJson(t, "url");
    FileDownload::FormatearTamano(ManifestScan::EnteroJson(t, "bytes", 0), ',');
    return 0;
}
