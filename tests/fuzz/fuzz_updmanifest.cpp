// The update manifest: the record and the saved file name from any body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AppUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string t(reinterpret_cast<const char*>(data), size);
    AppUpdate::TAppUpdateInfo info;
    std::string error;
    if (AppUpdate::ParsearManifest(t, info, error)) AppUpdate::NombreDestino(info.url);
    return 0;
}
