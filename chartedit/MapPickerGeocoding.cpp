#include "MapPickerGeocoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <deque>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "HttpClient.h"
#include "NumText.h"
#include "TextUtil.h"

namespace MapPicker {
namespace {

QJsonDocument Documento(std::string_view texto) {
    return QJsonDocument::fromJson(QByteArray(texto.data(), static_cast<qsizetype>(texto.size())));
}

std::string Cadena(const QJsonValue& v) {
    return v.isString() ? v.toString().toStdString() : std::string();
}

// A number given as a number or as text (blanks trimmed, comma as point).
bool Numero(const QJsonValue& v, double& x) {
    if (v.isDouble()) {
        x = v.toDouble();
        return std::isfinite(x);
    }
    if (!v.isString()) return false;
    std::string t = TextUtil::Trim(v.toString().toStdString());
    for (char& c : t)
        if (c == ',') c = '.';
    return !t.empty() && NumText::TryParseFloat(t, '.', x) && std::isfinite(x);
}

// The first value of a key, breadth first: an object's own keys before nested ones.
QJsonValue Buscar(const QJsonDocument& doc, const QString& clave) {
    std::deque<QJsonValue> cola;
    cola.push_back(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    while (!cola.empty()) {
        const QJsonValue v = cola.front();
        cola.pop_front();
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            if (o.contains(clave)) return o.value(clave);
            for (const QJsonValue& h : o)
                if (h.isObject() || h.isArray()) cola.push_back(h);
        } else if (v.isArray()) {
            for (const QJsonValue& h : v.toArray())
                if (h.isObject() || h.isArray()) cola.push_back(h);
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

std::string LocalityFromAddress(const QJsonObject& a) {
    for (const char* k : {"city", "town", "village", "municipality", "hamlet", "county"}) {
        const std::string v = TextUtil::Trim(Cadena(a.value(k)));
        if (!v.empty()) return v;
    }
    return {};
}

// The place texts of one element of an answer.
void Lugar(const QJsonObject& o, std::string& nombre, std::string& pais, std::string& localidad) {
    const QJsonObject a = o.value("address").isObject() ? o.value("address").toObject() : o;
    nombre = Cadena(o.value("display_name"));
    pais = TextUtil::Trim(Cadena(a.value("country")));
    localidad = LocalityFromAddress(a);
    if (pais.empty() || localidad.empty()) SplitDisplayName(nombre, pais, localidad);
}

void LeerCaja(const QJsonObject& o, TNominatimHit& h) {
    h.HasBBox = false;
    const QJsonArray caja = o.value("boundingbox").toArray();
    double v[4];
    if (caja.size() < 4) return;
    for (int i = 0; i < 4; ++i)
        if (!Numero(caja[i], v[i])) return;
    double s = v[0], n = v[1], w = v[2], e = v[3];
    if (s > n) std::swap(s, n);
    if (w > e) std::swap(w, e);
    if (s < -90 || n > 90 || w < -180 || e > 180) return;
    h.South = s;
    h.North = n;
    h.West = w;
    h.East = e;
    h.HasBBox = (n - s >= 0.00000001) || (e - w >= 0.00000001);
}

bool LeerHit(const QJsonObject& o, TNominatimHit& h) {
    double lat = 0, lon = 0;
    if (!Numero(o.value("lat"), lat) || !Numero(o.value("lon"), lon) || std::fabs(lat) > 90 ||
        std::fabs(lon) > 180)
        return false;
    h.Lat = lat;
    h.Lon = lon;
    Lugar(o, h.DisplayName, h.Country, h.Locality);
    LeerCaja(o, h);
    return true;
}

// The first n characters of a UTF-8 text.
std::string Primeros(const std::string& s, size_t n) {
    size_t i = 0, cuenta = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (cuenta == n) break;
            ++cuenta;
        }
    }
    return s.substr(0, i);
}

void Dms(double v, int& g, int& m, int& s, int& d) {
    // Degrees of the map only: beyond that no integer holds them.
    const double a = std::isfinite(v) && std::fabs(v) <= 1e6 ? std::fabs(v) : 0;
    const ComunData::TGMS r = ComunData::DescomponerGMS(a, ComunData::TPrecisionGMS::Decimas);
    g = static_cast<int>(r.Grados);
    m = r.Minutos;
    s = r.Segundos;
    d = r.Fraccion;
}

std::string Parte(double v, const char* pos, const char* neg) {
    int g, m, s, d;
    Dms(v, g, m, s, d);
    return NumText::FormatInt(g, 2) + "\u00B0 " + NumText::FormatInt(m, 2) + "' " +
           NumText::FormatInt(s, 2) + "." + NumText::FormatInt(d, 1) + "\" " + (v >= 0 ? pos : neg);
}

std::string Peticion(const std::string& url) {
    auto& e = Estado();
    const auto ahora = std::chrono::steady_clock::now();
    if (e.UltimaPeticion != std::chrono::steady_clock::time_point{}) {
        const auto pasado =
            std::chrono::duration_cast<std::chrono::milliseconds>(ahora - e.UltimaPeticion);
        if (pasado < e.IntervaloMinimo && e.Esperar) e.Esperar(e.IntervaloMinimo - pasado);
    }
    std::string r = HttpGetText(url);
    e.UltimaPeticion = std::chrono::steady_clock::now();
    return r;
}

}  // namespace

std::string GeocodingHost() {
    return HttpClient::LeerClaveWeb("GeocodingHost", "nominatim.openstreetmap.org");
}

void TEstadoGeocoding::Reset() {
    HttpGet = [](const std::string& url) { return HttpClient::GetText(url, kGeocodingUserAgent); };
    // The pause serves a window waiting for the look-up, like the request.
    Esperar = [](std::chrono::milliseconds ms) { HttpClient::Pausa(ms); };
    IntervaloMinimo = std::chrono::milliseconds(1000);
    UltimaPeticion = {};
}

TEstadoGeocoding& Estado() {
    static TEstadoGeocoding e = [] {
        TEstadoGeocoding r;
        r.Reset();
        return r;
    }();
    return e;
}

std::string HttpGetText(const std::string& Url) {
    return Estado().HttpGet ? Estado().HttpGet(Url) : std::string();
}

std::string UrlEncodeUtf8(std::string_view Query) { return HttpClient::UrlEncodeUtf8(Query); }

void ReverseGeocode(std::string& DisplayName, std::string& Country, std::string& Locality,
                    double Lat, double Lon) {
    DisplayName.clear();
    Country.clear();
    Locality.clear();
    if (!std::isfinite(Lat) || !std::isfinite(Lon) || std::fabs(Lat) > 90 || std::fabs(Lon) > 180)
        return;
    const std::string r =
        Peticion("https://" + GeocodingHost() + "/reverse?lat=" + FormatCoordinate(Lat) + "&lon=" +
                 FormatCoordinate(Lon) + "&format=json&addressdetails=1&accept-language=es,en");
    if (TextUtil::Trim(r).empty()) return;
    const QJsonDocument doc = Documento(r);
    if (!doc.isObject()) return;
    Lugar(doc.object(), DisplayName, Country, Locality);
    DisplayName = TextUtil::Trim(DisplayName);
}

std::string SearchAnswer(const std::string& Query) {
    return Peticion("https://" + GeocodingHost() +
                    "/search?q=" + UrlEncodeUtf8(TextUtil::Trim(Query)) +
                    "&format=json&addressdetails=1&accept-language=es,en&limit=5");
}

TNominatimHits ParseHits(std::string_view Answer) {
    TNominatimHits hits;
    const QJsonDocument doc = Documento(Answer);
    QJsonArray elementos = doc.array();
    if (doc.isObject()) elementos.append(doc.object());
    for (const QJsonValue& v : elementos) {
        TNominatimHit h;
        if (v.isObject() && LeerHit(v.toObject(), h)) hits.push_back(std::move(h));
    }
    return hits;
}

std::string JsonString(std::string_view Json, const std::string& Key) {
    return Cadena(Buscar(Documento(Json), QString::fromStdString(Key)));
}

bool JsonNumber(std::string_view Json, const std::string& Key, double& Value) {
    double x = 0;
    if (!Numero(Buscar(Documento(Json), QString::fromStdString(Key)), x)) return false;
    Value = x;
    return true;
}

void SplitDisplayName(const std::string& DisplayName, std::string& Country, std::string& Locality) {
    Country.clear();
    Locality.clear();
    std::vector<std::string> partes;
    for (const std::string& p : TextUtil::Split(DisplayName, ',')) {
        std::string t = TextUtil::Trim(p);
        if (!t.empty()) partes.push_back(std::move(t));
    }
    if (partes.empty()) return;
    Locality = partes.front();
    if (partes.size() >= 2) Country = partes.back();
}

std::string FormatCoordinate(double Value) {
    std::string s = NumText::FormatFixed(Value, 8, '.');
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string CoordinateText(double Lat, double Lon) {
    return "Lat: " + Parte(Lat, "N", "S") + ", Lon: " + Parte(Lon, "E", "W");
}

std::string AppliedText(const std::string& DisplayName, double Lat, double Lon) {
    const std::string nombre = TextUtil::Trim(DisplayName);
    if (!nombre.empty())
        return CoordinateText(Lat, Lon) + " | " + Primeros(nombre, 220) +
               " - aplicado. Clic para afinar o Cerrar.";
    return "Busqueda: " + CoordinateText(Lat, Lon) + " - aplicado. Clic para afinar o Cerrar.";
}

std::string HitText(const TNominatimHit& Hit) {
    std::string linea = CoordinateText(Hit.Lat, Hit.Lon);
    if (!TextUtil::Trim(Hit.DisplayName).empty()) linea += " | " + Primeros(Hit.DisplayName, 200);
    return linea;
}

}  // namespace MapPicker
