/*
 * Formats agenda events as RTF and writes the finished document to disk. Small helpers turn dates,
 * durations, longitudes and bodies into fragments, ConstruirRtf joins them under one header, and
 * EscribirRtf converts the UTF-8 result to file bytes. The fragments depend on that header: they
 * name its fonts and colours by number and expect one fallback character after each Unicode
 * escape. The language record returned by Idioma is shared state that decides the date pattern.
 */
#include "AgendaRtf.h"

#include <cmath>
#include <cstdio>

#include "AtomicFile.h"
#include "CalcAstron.h"
#include "ComunData.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "Win1252.h"

namespace AgendaRtf {

namespace {

// Entry 0 only fills the place before body 1, so a body number indexes the table directly.
constexpr std::array<Integer, 13> GlifosCuerpos = {0,    9737, 9789, 9791, 9792, 9794, 9795,
                                                   9796, 9797, 9798, 11219, 9738, 8853};

// Pads to at least two digits: 7 gives "07", while 123 stays whole.
std::string Dos(Integer n) {
    char b[16];
    std::snprintf(b, sizeof b, "%.2d", n);
    return b;
}

std::string GradosMinSeg(Integer g, Integer m, Integer s) {
    return Dos(g) + "\\u176?" + Dos(m) + "'" + Dos(s) + "\"";
}

}  // namespace

TIdiomaUsuario& Idioma() {
    static TIdiomaUsuario idioma;
    return idioma;
}

// Escapes only the three characters that RTF treats as syntax. Accented letters pass through as
// UTF-8 and are dealt with in EscribirRtf.
std::string EscaparRtf(const std::string& Texto) {
    std::string r;
    r.reserve(Texto.size());
    for (char c : Texto) {
        if (c == '\\' || c == '{' || c == '}') r += '\\';
        r += c;
    }
    return r;
}

std::string UnicodeRtf(Integer Codigo) {
    return "\\u" + std::to_string(static_cast<std::int16_t>(Codigo)) + "?";
}

std::string GlifoPlanetaRtf(Integer Cuerpo) {
    // The glyph switches to font 0 and colour 1, then returns to font 1 and colour 0 so that the
    // text after it is unaffected. A number outside the table is printed as digits.
    if (Cuerpo >= 1 && Cuerpo <= 12)
        return "\\f0\\cf1 " + UnicodeRtf(GlifosCuerpos[Cuerpo]) + "\\f1\\cf0 ";
    return std::to_string(Cuerpo) + " ";
}

std::string PuntoRtf(Integer Indice, bool EsCasa) {
    if (EsCasa) return "\\f1\\cf3 C" + std::to_string(Indice) + "\\cf0 ";
    return GlifoPlanetaRtf(Indice);
}

std::string GlifoSignoRtf(Extended Longitud) {
    if (!ComunData::EsNumeroValido(Longitud)) return "";
    const Integer s = ComunData::SignoDeLongitud(static_cast<double>(CalcAstron::Normalizar360(Longitud)));
    if (s < 0 || s > 11) return "";
    // The zodiac signs are consecutive in Unicode from Aries at 9800, so Leo, sign 4, is 9804.
    return "\\f0\\cf1 " + UnicodeRtf(9800 + s) + "\\f1\\cf0 ";
}

// Reduces a longitude to its place within a sign: 45.5 lies in sign 1 and leaves 15.5 to be split.
// An invalid longitude leaves all three results at 0.
void GradosEnSigno(Extended Longitud, Integer& Grados, Integer& Minutos, Integer& Segundos) {
    Grados = Minutos = Segundos = 0;
    if (!ComunData::EsNumeroValido(Longitud)) return;
    Extended x = std::fmod(Longitud, 360.0L);
    while (x >= 360) x -= 360;
    while (x < 0) x += 360;
    // A value within a millionth of a degree of the full circle counts as 0, so it reads as the
    // start of the first sign and not as the end of the last.
    if (x >= 359.999999L) x = 0;
    Integer signo = static_cast<Integer>(std::trunc(x / 30));
    if (signo >= 12) signo = 0;
    Extended r = x - 30 * signo;
    if (r < 0) r = 0;
    if (r >= 30) r -= 30;
    const ComunData::TGMS g = ComunData::CortarGMS(r);
    Grados = static_cast<Integer>(g.Grados);
    Minutos = g.Minutos;
    Segundos = g.Segundos;
    // Keeps the degrees in 0..29 should the split carry up to 30.
    if (Grados >= 30) Grados = 0;
}

std::string PosicionRtf(Extended Longitud) {
    Integer g, m, s;
    GradosEnSigno(Longitud, g, m, s);
    return GradosMinSeg(g, m, s) + GlifoSignoRtf(Longitud);
}

std::string OrbeRtf(Extended Orbe) {
    // The negated comparison also catches NaN, which would pass a plain "Orbe <= 0" test.
    if (!(Orbe > 0) || !std::isfinite(static_cast<double>(Orbe))) Orbe = 0;
    const ComunData::TGMS g = ComunData::DescomponerGMS(Orbe);
    return GradosMinSeg(static_cast<Integer>(g.Grados), g.Minutos, g.Segundos);
}

std::string FormatoFechaHoraIdioma(double Local) {
    const TIdiomaUsuario& id = Idioma();
    if (id.Espanol) return DateTimeRtl::FormatDateTime("dd/mmm/yyyy hh:nn:ss am/pm", Local);
    int y = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(Local, y, m, d);
    // The month indexes MesesCortos below, so one outside 1..12 ends in an empty text, which
    // FormatoFechaHoraLocal shows as "-".
    if (m < 1 || m > 12) return "";
    return DateTimeRtl::FormatDateTime("yyyy", Local) + "-" + id.MesesCortos[m - 1] + "-" +
           DateTimeRtl::FormatDateTime("dd hh:nn:ss am/pm", Local);
}

std::string FormatoFechaHoraLocal(double ZonaHoras, double Momento) {
    // NaN needs its own test because both comparisons are false for it.
    auto fuera = [](double t) { return std::isnan(t) || t < 2.0 || t > 2958465.0; };
    if (fuera(Momento)) return "-";
    // The zone is in hours and the moment in days, so -6 moves it back by 0.25. A zone that is not
    // finite or exceeds a week is ignored, and the moment is shown unshifted.
    const double local =
        (std::isfinite(ZonaHoras) && std::fabs(ZonaHoras) <= 168) ? Momento + ZonaHoras / 24 : Momento;
    // The shift itself can cross a limit, hence the second check.
    if (fuera(local)) return "-";
    const std::string r = FormatoFechaHoraIdioma(local);
    return r.empty() ? "-" : r;
}

void PartesDuracion(double Dias, std::int64_t& D, std::int64_t& H, std::int64_t& M,
                    std::int64_t& S, std::int64_t& Ms) {
    if (!(Dias > 0)) Dias = 0;
    // Rounding once, before the split, keeps each field in range: 0.999999999 days becomes
    // 86400000 ms and reads as 1 day, not as 23:59:60.
    std::int64_t ms = DateTimeRtl::Round(Dias * 86400000.0);
    D = ms / 86400000;
    ms -= D * 86400000;
    H = ms / 3600000;
    ms -= H * 3600000;
    M = ms / 60000;
    ms -= M * 60000;
    S = ms / 1000;
    Ms = ms - S * 1000;
}

// Milliseconds are cut off after the split, so 1.9 seconds reads "0d 00:00:01".
std::string FormatoDuracion(double Dias) {
    std::int64_t d = 0, h = 0, m = 0, s = 0, ms = 0;
    PartesDuracion(Dias, d, h, m, s, ms);
    char b[128];
    std::snprintf(b, sizeof b, "%lldd %.2lld:%.2lld:%.2lld", static_cast<long long>(d),
                  static_cast<long long>(h), static_cast<long long>(m), static_cast<long long>(s));
    return b;
}

std::string LineaGlifosRtf(const AgendaBarrido::TEventoAgenda& e) {
    return PuntoRtf(e.Movil, e.MovilEsCasa) + GlifoSignoRtf(e.PosPartil) + " \\f1\\cf2 " +
           std::to_string(ComunData::AnguloAspecto(e.Vector)) + "\\u176? " +
           PuntoRtf(e.Blanco, e.BlancoEsCasa) + GlifoSignoRtf(e.PosBlanco);
}

void ConstruirRtf(const AgendaBarrido::TArrEventos& Eventos, const std::string& Titulo,
                  const std::string& Encabezado, std::string& Documento, bool ArcoSolar,
                  bool Secundaria, bool Direcciones, double ZonaHoras, double SegundosBusqueda,
                  double Desde, double Hasta, Extended Orbe) {
    auto fecha = [&](double t) { return FormatoFechaHoraLocal(ZonaHoras, t); };
    std::string d =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Segoe UI "
        "Symbol;}{\\f1\\fswiss\\fcharset0 Tahoma;}}{\\colortbl;\\red139\\green69\\blue19;"
        "\\red30\\green144\\blue255;\\red220\\green20\\blue60;}\\viewkind4\\uc1\\pard\\sa60"
        "\\sl276\\slmult1\\f1\\cf0 \\fs30\\b Quorvalind - Sistema Ostrel\\b0\\par \\fs22 ";
    // The first flag set wins, and with none set the heading is that of transits.
    if (ArcoSolar)
        d += "=== Arco solar ===";
    else if (Secundaria)
        d += "=== Direcciones secundarias ===";
    else if (Direcciones)
        d += "=== Direcciones primarias ===";
    else
        d += "=== Tr\\u225?nsitos ecl\\u237?pticos ===";
    d += "\\par \\b " + EscaparRtf(Titulo) + "\\b0\\par\\par ";
    // The header block goes in as it is, so it must already be valid RTF, unlike the title, which
    // is escaped.
    d += Encabezado;
    d += "\\pard\\f1\\cf0\\b Rango (HL):\\b0  " + fecha(Desde) + "  a  " + fecha(Hasta) +
         "   \\b Orbe:\\b0  " + OrbeRtf(Orbe) + "\\par\\par \\fs18 ";
    for (const AgendaBarrido::TEventoAgenda& e : Eventos) {
        d += LineaGlifosRtf(e);
        // An ascensional event gets the mark only when a body moves to a house cusp; the others
        // get it whenever they are retrograde.
        if (e.Retrogrado && (!e.Ascensional || (e.BlancoEsCasa && !e.MovilEsCasa)))
            d += " \\f1\\cf1 Rx\\cf0 ";
        d += "\\f1\\cf0  | Inicio (HL): " + fecha(e.Inicio) + " " + PosicionRtf(e.PosInicio) +
             "  | Partil (HL): " + fecha(e.Partil) + " " + PosicionRtf(e.PosPartil) +
             "  -> Fin (HL): " + fecha(e.Fin) + " " + PosicionRtf(e.PosFin) + "   (" +
             FormatoDuracion(e.Fin - e.Inicio) + ")";
        d += "\\par ";
    }
    d += "\\par\\fs20\\b Eventos listados: " + std::to_string(Eventos.size()) +
         ".\\b0   B\\u250?squeda: " + NumText::FormatScreen(SegundosBusqueda, 2) + " s.\\par";
    d += "}";
    Documento = std::move(d);
}

bool EscribirRtf(const std::filesystem::path& Archivo, const std::string& Documento,
                 std::string* Error) {
    // Letters of the code page stay single bytes, as the document declares;
    // anything beyond it goes as a Unicode escape rather than a lost '?'.
    std::string bytes;
    bytes.reserve(Documento.size() + 2);
    for (std::size_t i = 0; i < Documento.size();) {
        char32_t cp = 0;
        std::size_t n = Win1252::DecodeUtf8(Documento, i, cp);
        // An undecodable byte becomes one "?" and the scan moves on by a single byte, so the valid
        // text after it is still read.
        if (n == 0) {
            bytes += '?';
            ++i;
            continue;
        }
        bool exacto = true;
        const std::string b = Win1252::FromUtf8(std::string_view(Documento).substr(i, n), &exacto);
        if (exacto)
            bytes += b;
        else
            bytes += UnicodeRtf(static_cast<Integer>(cp > 0xFFFF ? U'?' : cp));
        i += n;
    }
    bytes += "\r\n";
    return AtomicFile::WriteFileAtomic(Archivo, bytes, Error);
}

}  // namespace AgendaRtf
