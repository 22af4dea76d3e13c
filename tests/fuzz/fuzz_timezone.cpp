// The answers of the two time-zone services.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TimezoneOnline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    double offset = 0;
    std::string tz, mensaje;
    TimezoneOnline::ReadGeoNamesAnswer(texto, offset, tz, mensaje);
    TimezoneOnline::FormatUtcOffset(offset);
    TimezoneOnline::ReadFallbackAnswer(texto, offset, tz);
    TimezoneOnline::FormatUtcOffset(offset);
    TimezoneOnline::ParseOffset(texto, offset);
    return 0;
}
