#pragma once
// The offset from universal time of a place at a local date-time, asked of
// GeoNames (historic daylight-saving rules; needs a registered user name)
// with a fallback service trusted for today's date only; the GeoNames user
// name; and the small zone routines the editors share. Requests wait
// through the caller's HttpClient::TEspera; callers word the result.
#include <functional>
#include <string>
#include <string_view>

#include "RtlTypes.h"

namespace TimezoneOnline {

inline constexpr const char* kUserAgent = "Quorvalind/3.0.2 (timezone lookup; local)";
// The text of the window the look-up waits in, and the reason of a look-up
// the user cancelled there.
inline constexpr const char* kTextoConsultaZona = "Consultando la zona horaria en linea...";
inline constexpr const char* kTextoCancelada = "Consulta cancelada.";

// What the editors say when a look-up gave no offset (Mensaje: its reason).
// A cancel says only that nothing changed.
std::string TextoFalloValidacion(const std::string& Mensaje);

// Settings of section [Web] (keys and the public services used by default).
std::string GeoNamesHost();   // GeoNamesHost: secure.geonames.org
std::string GeoNamesSite();   // GeoNamesSite: https://www.geonames.org
std::string FallbackHost();   // FallbackHost: timeapi.io
std::string FallbackLabel();  // FallbackLabel: TimeAPI.io

// The unit's replaceable parts, for tests: the text GET and today's local date.
struct TEstadoTimezone {
    std::function<std::string(const std::string& Url)> HttpGet;
    std::function<TDateTime()> Hoy;
    void Reset();
};
TEstadoTimezone& Estado();

// Offsets are decimal hours east-positive; Lon is east-positive; FechaHora is
// the local civil time at the place.
bool LookupUtcOffset(double& OffsetHoras, std::string& TzId, std::string& Fuente, double Lat,
                     double Lon, TDateTime FechaHora, std::string& Mensaje);
bool LookupGeoNames(const std::string& User, double& Offset, std::string& TzId, double Lat,
                    double Lon, TDateTime FechaHora, std::string& Mensaje);
bool LookupFallbackApi(double& Offset, std::string& TzId, std::string& Mensaje, double Lat,
                       double Lon, TDateTime FechaHora);

// Readers of the two answers (no network): false when no offset was read.
bool ReadGeoNamesAnswer(std::string_view Answer, double& Offset, std::string& TzId,
                        std::string& Mensaje);
bool ReadFallbackAnswer(std::string_view Answer, double& Offset, std::string& TzId);

// GEONAMES_USER, else the first line of geonames_user.txt beside the program.
std::string GetGeoNamesUser();
// Writes the trimmed name as the file's only line; false when it could not be saved.
bool SaveGeoNamesUser(const std::string& Nombre);

std::string HttpGetText(const std::string& Url);
// Six decimals and a point, whatever the locale.
std::string FormatDecimal(double Valor);
// A number text: blanks trimmed, commas as points, quotes dropped; the
// offset must be finite and within +-15 hours.
bool ParseOffset(std::string_view Texto, double& Horas);

void HoursToHM(double Horas, int& H, int& M);
std::string FormatUtcOffset(double Horas);
bool IsZeroOffset(double Horas);
bool HasCoordinates(double Lat, double Lon);
// Asks before a zone of 0:00 is saved; true on "Sí".
bool ConfirmZeroZone();

}  // namespace TimezoneOnline
