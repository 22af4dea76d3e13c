#pragma once
// The map picker's geocoding client: place search and reverse geocoding on
// a Nominatim service, the readers of its answers and the position texts of
// the map window. No widgets here: the chooser among several hits is in
// MapPickerGeocoding_Elegir.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace MapPicker {

inline constexpr const char* kGeocodingUserAgent = "Quorvalind/2.0 (map picker; local desktop app)";
// The texts of the window the look-ups wait in.
inline constexpr const char* kTextoBusqueda = "Buscando el lugar...";
inline constexpr const char* kTextoNombreLugar = "Buscando el nombre del lugar...";

// Key GeocodingHost of [Web]: nominatim.openstreetmap.org.
std::string GeocodingHost();

struct TNominatimHit {
    std::string DisplayName;
    std::string Country;
    std::string Locality;
    double Lat = 0;        // north-positive
    double Lon = 0;        // EAST-positive
    bool HasBBox = false;  // the box was read and has an extent
    double South = 0, North = 0, West = 0, East = 0;
};
using TNominatimHits = std::vector<TNominatimHit>;

// The unit's replaceable parts: the text GET, and the wait that keeps
// requests at least IntervaloMinimo apart (the service's usage policy).
struct TEstadoGeocoding {
    std::function<std::string(const std::string& Url)> HttpGet;
    std::function<void(std::chrono::milliseconds)> Esperar;
    std::chrono::milliseconds IntervaloMinimo{1000};
    std::chrono::steady_clock::time_point UltimaPeticion{};
    void Reset();
};
TEstadoGeocoding& Estado();

std::string HttpGetText(const std::string& Url);

// Place of a point (Lon east-positive); all three texts empty when the
// service gives nothing.
void ReverseGeocode(std::string& DisplayName, std::string& Country, std::string& Locality,
                    double Lat, double Lon);
// The search request for a typed query: the answer text, empty when none came.
std::string SearchAnswer(const std::string& Query);
std::string UrlEncodeUtf8(std::string_view Query);
// Hits in the answer's order; elements without readable coordinates are skipped.
TNominatimHits ParseHits(std::string_view Answer);

// The first value of Key in the JSON text (the object's own keys before
// nested ones): a string, or a number or numeric text.
std::string JsonString(std::string_view Json, const std::string& Key);
bool JsonNumber(std::string_view Json, const std::string& Key, double& Value);

void SplitDisplayName(const std::string& DisplayName, std::string& Country, std::string& Locality);

// "0.########" with a point.
std::string FormatCoordinate(double Value);
std::string CoordinateText(double Lat, double Lon);
std::string AppliedText(const std::string& DisplayName, double Lat, double Lon);

// The chooser's line of a hit: its position and the start of its name.
std::string HitText(const TNominatimHit& Hit);

// Index of the hit to apply, or -1. Several hits are shown in a chooser
// (MapPickerGeocoding_Elegir.h).
int ChooseHit(const TNominatimHits& Hits);

}  // namespace MapPicker
