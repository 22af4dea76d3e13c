// The geocoding service's answers and the map page's messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MapPickerGeocoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    for (const MapPicker::TNominatimHit& h : MapPicker::ParseHits(texto)) {
        MapPicker::AppliedText(h.DisplayName, h.Lat, h.Lon);
        MapPicker::FormatCoordinate(h.Lon);
    }
    double v = 0;
    MapPicker::JsonNumber(texto, "lat", v);
    MapPicker::JsonString(texto, "type");
    return 0;
}
