#include "TimezoneOnline.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "AtomicFile.h"
#include "ComunData.h"
#include "DateTimeRtl.h"
#include "HttpClient.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "TextUtil.h"

namespace TimezoneOnline {
namespace {

constexpr const char* kArchivoUsuario = "geonames_user.txt";

TDateTime HoyLocal() {
    const QDate d = QDate::currentDate();
    return DateTimeRtl::EncodeDate(d.year(), d.month(), d.day());
}

QJsonObject Objeto(std::string_view texto) {
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(texto.data(), static_cast<qsizetype>(texto.size())));
    return doc.isObject() ? doc.object() : QJsonObject();
}

std::string Texto(const QJsonValue& v) {
    return v.isString() ? v.toString().toStdString() : std::string();
}

// A value given as a number or as a number in quotes.
bool Offset(const QJsonValue& v, double& horas) {
    if (v.isDouble()) {
        const double x = v.toDouble();
        if (!std::isfinite(x) || std::fabs(x) > 15) return false;
        horas = x;
        return true;
    }
    return v.isString() && ParseOffset(v.toString().toStdString(), horas);
}

// The first "seconds" of the answer, walking the objects depth first.
bool PrimerosSegundos(const QJsonObject& o, QJsonValue& v) {
    if (o.contains("seconds")) {
        v = o.value("seconds");
        return true;
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it->isObject() && PrimerosSegundos(it->toObject(), v)) return true;
    return false;
}

std::string TextoRegistro() {
    return "Registre un usuario gratuito en " + GeoNamesSite() +
           " y guardelo en geonames_user.txt junto al programa (o variable GEONAMES_USER).";
}

bool FechaUrl(TDateTime f, int& a, int& me, int& d, int& h, int& mi, int& s) {
    int ms = 0;
    return std::isfinite(f) && DateTimeRtl::DecodeDateTime(f, a, me, d, h, mi, s, ms);
}

bool CoordenadasUrl(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 &&
           std::fabs(lon) <= 180;
}

}  // namespace

std::string TextoFalloValidacion(const std::string& Mensaje) {
    if (Mensaje == kTextoCancelada) return "Consulta cancelada: la zona horaria no se modificó.";
    return "No se pudo validar la TZ online.\r\nRevise la conexión a Internet y el usuario de "
           "GeoNames.\r\n" +
           Mensaje;
}

std::string GeoNamesHost() {
    return HttpClient::LeerClaveWeb("GeoNamesHost", "secure.geonames.org");
}
std::string GeoNamesSite() {
    return HttpClient::LeerClaveWeb("GeoNamesSite", "https://www.geonames.org");
}
std::string FallbackHost() { return HttpClient::LeerClaveWeb("FallbackHost", "timeapi.io"); }
std::string FallbackLabel() { return HttpClient::LeerClaveWeb("FallbackLabel", "TimeAPI.io"); }

void TEstadoTimezone::Reset() {
    HttpGet = [](const std::string& url) { return HttpClient::GetText(url, kUserAgent); };
    Hoy = HoyLocal;
}

TEstadoTimezone& Estado() {
    static TEstadoTimezone e = [] {
        TEstadoTimezone r;
        r.Reset();
        return r;
    }();
    return e;
}

std::string HttpGetText(const std::string& Url) {
    return Estado().HttpGet ? Estado().HttpGet(Url) : std::string();
}

std::string FormatDecimal(double Valor) { return NumText::FormatFixed(Valor, 6, '.'); }

bool ParseOffset(std::string_view Texto, double& Horas) {
    std::string t;
    for (const char c : TextUtil::Trim(Texto)) {
        if (c == '"') continue;
        t += (c == ',') ? '.' : c;
    }
    double v = 0;
    // Blanks left inside the quotes are read away too.
    t = TextUtil::Trim(t);
    if (t.empty() || !NumText::TryParseFloat(t, '.', v) || !std::isfinite(v) || std::fabs(v) > 15)
        return false;
    Horas = v;
    return true;
}

bool ReadGeoNamesAnswer(std::string_view Answer, double& Offset_, std::string& TzId,
                        std::string& Mensaje) {
    Offset_ = 0;
    TzId.clear();
    Mensaje.clear();
    const QJsonObject o = Objeto(Answer);
    if (o.contains("status")) {
        const std::string motivo = Texto(o.value("status").toObject().value("message"));
        // The service's own words, quoted.
        Mensaje = motivo.empty() ? "GeoNames rechazo la consulta." : TextUtil::CitarExterno(motivo);
        if (TextUtil::LowerCase(motivo).find("not enabled to use the free webservice") !=
            std::string::npos)
            Mensaje += "\r\n\r\nActive el webservice gratuito en GeoNames:\r\n1. Entre en " +
                       GeoNamesSite() +
                       "/manageaccount\r\n2. Marque \"Enable free webservice\" y guarde.\r\n"
                       "3. Espere 1-2 minutos y pulse Validar TZ otra vez.";
        return false;
    }
    double h = 0;
    bool leido = false;
    // The offset on the asked date, in the first entry that gives one.
    for (const QJsonValue& e : o.value("dates").toArray()) {
        const QJsonObject d = e.toObject();
        if (d.contains("offsetToGmt")) {
            leido = Offset(d.value("offsetToGmt"), h);
            break;
        }
    }
    if (!leido) leido = Offset(o.value("offsetToGmt"), h) || Offset(o.value("gmtOffset"), h);
    if (!leido) {
        Mensaje = "GeoNames: no se leyo offsetToGmt ni gmtOffset.";
        return false;
    }
    Offset_ = h;
    TzId = Texto(o.value("timezoneId"));
    Mensaje = "GeoNames";
    return true;
}

bool ReadFallbackAnswer(std::string_view Answer, double& Offset_, std::string& TzId) {
    Offset_ = 0;
    const QJsonObject o = Objeto(Answer);
    TzId = Texto(o.value("timeZone"));
    QJsonValue seg;
    if (o.value("currentUtcOffset").isObject())
        seg = o.value("currentUtcOffset").toObject().value("seconds");
    if (seg.isUndefined()) PrimerosSegundos(o, seg);
    double s = 0;
    if (seg.isDouble())
        s = seg.toDouble();
    else if (!seg.isString() ||
             !NumText::TryParseFloatAny(TextUtil::Trim(seg.toString().toStdString()), s))
        return false;
    double h = s / 3600;
    if (!std::isfinite(h) || std::fabs(h) > 15) return false;
    Offset_ = h;
    return true;
}

bool LookupGeoNames(const std::string& User, double& Offset_, std::string& TzId, double Lat,
                    double Lon, TDateTime FechaHora, std::string& Mensaje) {
    Offset_ = 0;
    TzId.clear();
    Mensaje.clear();
    const std::string user = TextUtil::Trim(User);
    if (user.empty()) return false;
    int a, me, d, h, mi, s;
    if (!CoordenadasUrl(Lat, Lon) || !FechaUrl(FechaHora, a, me, d, h, mi, s)) {
        Mensaje = "Sin respuesta de GeoNames.";
        return false;
    }
    const std::string url = "https://" + GeoNamesHost() +
                            "/timezoneJSON?lat=" + FormatDecimal(Lat) +
                            "&lng=" + FormatDecimal(Lon) + "&date=" + NumText::FormatInt(a, 4) +
                            "-" + NumText::FormatInt(me, 2) + "-" + NumText::FormatInt(d, 2) +
                            "&time=" + NumText::FormatInt(h, 2) + ":" + NumText::FormatInt(mi, 2) +
                            "&username=" + HttpClient::UrlEncodeUtf8(user);
    const std::string respuesta = HttpGetText(url);
    if (respuesta.empty()) {
        Mensaje = "Sin respuesta de GeoNames.";
        return false;
    }
    return ReadGeoNamesAnswer(respuesta, Offset_, TzId, Mensaje);
}

bool LookupFallbackApi(double& Offset_, std::string& TzId, std::string& Mensaje, double Lat,
                       double Lon, TDateTime FechaHora) {
    Offset_ = 0;
    TzId.clear();
    Mensaje.clear();
    const std::string etiqueta = FallbackLabel();
    int a, me, d, h, mi, s;
    if (!CoordenadasUrl(Lat, Lon) || !FechaUrl(FechaHora, a, me, d, h, mi, s)) {
        Mensaje = "Sin respuesta de " + etiqueta + ".";
        return false;
    }
    const std::string url =
        "https://" + FallbackHost() + "/api/TimeZone/coordinate?latitude=" + FormatDecimal(Lat) +
        "&longitude=" + FormatDecimal(Lon) + "&datetime=" + NumText::FormatInt(a, 4) + "-" +
        NumText::FormatInt(me, 2) + "-" + NumText::FormatInt(d, 2) + "T" +
        NumText::FormatInt(h, 2) + ":" + NumText::FormatInt(mi, 2) + ":" + NumText::FormatInt(s, 2);
    const std::string respuesta = HttpGetText(url);
    if (respuesta.empty()) {
        Mensaje = "Sin respuesta de " + etiqueta + ".";
        return false;
    }
    if (!ReadFallbackAnswer(respuesta, Offset_, TzId)) {
        Mensaje = etiqueta + ": no se leyo offset.";
        return false;
    }
    Mensaje = etiqueta + " (offset puede ignorar fecha historica; preferir GeoNames)";
    return true;
}

bool LookupUtcOffset(double& OffsetHoras, std::string& TzId, std::string& Fuente, double Lat,
                     double Lon, TDateTime FechaHora, std::string& Mensaje) {
    TzId.clear();
    Fuente.clear();
    Mensaje.clear();
    OffsetHoras = 0;
    const TDateTime hoy = Estado().Hoy ? Estado().Hoy() : HoyLocal();
    const bool noHoy = !std::isfinite(FechaHora) || DateTimeRtl::Trunc(FechaHora) != hoy;
    const std::string user = GetGeoNamesUser();
    if (!user.empty()) {
        if (LookupGeoNames(user, OffsetHoras, TzId, Lat, Lon, FechaHora, Mensaje)) {
            Fuente = "GeoNames";
            return true;
        }
        // A cancel ends the whole look-up: no fallback after it.
        if (HttpClient::EsperaCancelada()) {
            OffsetHoras = 0;
            Mensaje = kTextoCancelada;
            return false;
        }
        if (noHoy) {
            OffsetHoras = 0;
            Mensaje = (Mensaje.empty() ? std::string("GeoNames no respondio.") : Mensaje) +
                      "\r\n\r\nPara fechas con cambio DST (p. ej. nov-2026) no se usa " +
                      FallbackLabel() + ".";
            return false;
        }
    } else if (noHoy) {
        Mensaje = "Para fechas distintas de hoy hace falta GeoNames (DST historico).\r\n" +
                  TextoRegistro();
        return false;
    }
    TzId.clear();
    Mensaje.clear();
    if (LookupFallbackApi(OffsetHoras, TzId, Mensaje, Lat, Lon, FechaHora)) {
        Fuente = FallbackLabel();
        Mensaje += "\r\nSolo fiable para la fecha de hoy.";
        return true;
    }
    OffsetHoras = 0;
    if (HttpClient::EsperaCancelada()) {
        Mensaje = kTextoCancelada;
        return false;
    }
    if (user.empty()) Mensaje += "\r\n" + TextoRegistro();
    return false;
}

std::string GetGeoNamesUser() {
    if (const char* env = std::getenv("GEONAMES_USER")) {
        const std::string u = TextUtil::Trim(env);
        if (!u.empty()) return u;
    }
    std::string bytes;
    if (!AtomicFile::ReadFile(ProgramFolder::Path() / kArchivoUsuario, bytes)) return {};
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    const size_t fin = bytes.find_first_of("\r\n");
    return TextUtil::Trim(std::string_view(bytes).substr(0, fin));
}

bool SaveGeoNamesUser(const std::string& Nombre) {
    return AtomicFile::WriteFileAtomic(ProgramFolder::Path() / kArchivoUsuario,
                                       TextUtil::Trim(Nombre) + "\r\n");
}

void HoursToHM(double Horas, int& H, int& M) {
    H = M = 0;
    if (!std::isfinite(Horas) || std::fabs(Horas) > 1e6) return;
    const ComunData::TGMS hm = ComunData::DescomponerGMS(Horas, ComunData::TPrecisionGMS::Minutos);
    H = static_cast<int>(Horas < 0 ? -hm.Grados : hm.Grados);
    M = hm.Minutos;
}

std::string FormatUtcOffset(double Horas) {
    int h = 0, m = 0;
    HoursToHM(std::fabs(Horas), h, m);
    return std::string("UTC") + (Horas >= 0 ? "+" : "-") + std::to_string(h) + ":" +
           NumText::FormatInt(m, 2);
}

bool IsZeroOffset(double Horas) { return std::fabs(Horas) < 0.001; }

bool HasCoordinates(double Lat, double Lon) {
    return std::fabs(Lat) > 0.000001 || std::fabs(Lon) > 0.000001;
}

}  // namespace TimezoneOnline
