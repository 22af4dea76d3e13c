/*
 * Turns the panel's date, time, place and zone fields into a separated text and back, and into one
 * day number for the calculations. Text flows through TextoAEventStore or TextoAPanelState into a
 * TSucesoPanelState, and FechaHoraDePanel takes that record through LeerFechaDMA, Hora12a24 and
 * NormalizarHMS to the encoders. The zone helpers choose between a given zone, a fallback zone and
 * local mean time computed from the longitude. Nothing is kept between calls, and bad input
 * usually comes back as 0, false or an empty optional; CodificarFechaHora is the one that lets the
 * exception for a wrong date through.
 */
#include "SucesosCalc.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "NumText.h"
#include "TextUtil.h"

namespace SucesosCalc {
namespace {

// v is read only after a successful parse, so blank text and text that is no integer both give
// def.
Int32 LeerEntero(std::string_view s, Int32 def) {
    Int32 v;
    return NumText::TryParseInt32(TextUtil::Trim(s), v) ? v : def;
}

std::string Flag(bool b) { return b ? "1" : "0"; }

}  // namespace

void InicializarPanelState(TSucesoPanelState& S) {
    S = TSucesoPanelState{};
    S.Hora = 12;
}

// Works on bytes, not characters. The two bytes of ê or ß become a single blank, so "a", ê, "b"
// comes out as "a b", one byte shorter.
std::string LimpiarTexto(std::string_view Texto) {
    std::string r;
    r.reserve(Texto.size());
    for (size_t i = 0; i < Texto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(Texto[i]);
        if (c == 0x1E) {
            r += ' ';
        } else if (c == 0xC3 && i + 1 < Texto.size() &&
                   (static_cast<unsigned char>(Texto[i + 1]) == 0xAA ||   // ê
                    static_cast<unsigned char>(Texto[i + 1]) == 0x9F)) {  // ß
            r += ' ';
            // Steps over the second byte as well; left in place it would be a stray continuation
            // byte and the result would no longer be UTF-8.
            ++i;
        } else {
            r += static_cast<char>(c);
        }
    }
    return r;
}

// The order of these 19 fields is the format itself: TextoAPanelState reads them back by position.
// The three free texts pass through LimpiarTexto so that a separator typed in them cannot add a
// field and shift the rest.
std::string PanelStateATexto(const TSucesoPanelState& S) {
    const std::string campos[19] = {
        LimpiarTexto(TextUtil::Trim(S.Fecha)),
        NumText::FormatInt(S.Hora),
        NumText::FormatInt(S.Min),
        NumText::FormatInt(S.Seg),
        NumText::FormatInt(S.MSeg),
        Flag(S.PM),
        Flag(S.Modo24),
        NumText::FormatInt(S.LatDeg),
        NumText::FormatInt(S.LatMin),
        NumText::FormatInt(S.LatSeg),
        Flag(S.LatS),
        NumText::FormatInt(S.LonDeg),
        NumText::FormatInt(S.LonMin),
        NumText::FormatInt(S.LonSeg),
        Flag(S.LonE),
        NumText::FormatInt(S.TZGra),
        NumText::FormatInt(S.TZMin),
        LimpiarTexto(S.Pais),
        LimpiarTexto(S.Lugar),
    };
    std::string r;
    for (int i = 0; i < 19; ++i) {
        if (i > 0) r += SepPanel;
        r += campos[i];
    }
    return r;
}

// S is reset first, so a blank or too short text leaves the starting panel state rather than old
// values. Eighteen fields are enough; the place name, field 18, then stays empty.
bool TextoAPanelState(std::string_view Texto, TSucesoPanelState& S) {
    InicializarPanelState(S);
    if (TextUtil::Trim(Texto).empty()) return false;
    std::vector<std::string> p = TextUtil::Split(Texto, SepPanel);
    if (p.size() < 18) return false;
    for (auto& s : p) s = TextUtil::Trim(s);
    S.Fecha = p[0];
    S.Hora = LeerEntero(p[1], 0);
    S.Min = LeerEntero(p[2], 0);
    S.Seg = LeerEntero(p[3], 0);
    S.MSeg = LeerEntero(p[4], 0);
    S.PM = LeerEntero(p[5], 0) != 0;
    S.Modo24 = LeerEntero(p[6], 0) != 0;
    S.LatDeg = LeerEntero(p[7], 0);
    S.LatMin = LeerEntero(p[8], 0);
    S.LatSeg = LeerEntero(p[9], 0);
    S.LatS = LeerEntero(p[10], 0) != 0;
    S.LonDeg = LeerEntero(p[11], 0);
    S.LonMin = LeerEntero(p[12], 0);
    S.LonSeg = LeerEntero(p[13], 0);
    S.LonE = LeerEntero(p[14], 0) != 0;
    S.TZGra = LeerEntero(p[15], 0);
    S.TZMin = LeerEntero(p[16], 0);
    S.Pais = p[17];
    if (p.size() > 18) S.Lugar = p[18];
    // Reports only whether a date text is present. With false the other fields may still have been
    // filled in from the text.
    return !S.Fecha.empty();
}

bool EsBloqueE1(std::string_view Texto) {
    return Texto.size() >= 3 && Texto[0] == 'E' && Texto[1] == '1' && Texto[2] == SepE1;
}

bool TextoAEventStore(std::string_view Texto, TSucesoPanelState& S) {
    if (!EsBloqueE1(Texto)) return TextoAPanelState(Texto, S);
    // An "E1" block that cannot be taken gives nothing: read as a panel text
    // its header would end up inside the date.
    const std::vector<std::string> lineas = TextUtil::Split(Texto.substr(3), SepE1);
    // A block needs at least 50 lines to be accepted, although only its first line, the panel
    // text, is used here.
    if (lineas.size() < 50) {
        InicializarPanelState(S);
        return false;
    }
    return TextoAPanelState(lineas[0], S);
}

// Returns 0 when the date does not read, so 0 stands for no moment. In 12-hour mode the hour is
// converted before the clamping: 12 without PM becomes 0, so a freshly reset panel with a date
// filled in means midnight.
double FechaHoraDePanel(const TSucesoPanelState& S) {
    Int32 y, m, d;
    if (!LeerFechaDMA(S.Fecha, y, m, d)) return 0;
    Int32 h = S.Modo24 ? S.Hora : Hora12a24(S.Hora, S.PM);
    Int32 mi = S.Min, se = S.Seg, ms = S.MSeg;
    NormalizarHMS(h, mi, se, ms);
    return CodificarFechaHora(y, m, d, h, mi, se, ms);
}

std::string FormatearFecha(Int32 Anio, Int32 Mes, Int32 Dia) {
    return NumText::FormatInt(Dia, 2) + "." + NumText::FormatInt(Mes, 2) + "." +
           NumText::FormatInt(Anio, 4);
}

// Splits at the first two dots. A third dot stays in the year part, which then reads as 0 and is
// refused. The outputs stay 0 unless the result is true.
bool LeerFechaDMA(std::string_view Texto, Int32& Anio, Int32& Mes, Int32& Dia) {
    Anio = Mes = Dia = 0;
    const std::string t = TextUtil::Trim(Texto);
    const size_t p1 = t.find('.');
    if (p1 == std::string::npos) return false;
    const size_t p2 = t.find('.', p1 + 1);
    if (p2 == std::string::npos) return false;
    const Int32 d = LeerEntero(std::string_view(t).substr(0, p1), 0);
    const Int32 m = LeerEntero(std::string_view(t).substr(p1 + 1, p2 - p1 - 1), 0);
    const Int32 y = LeerEntero(std::string_view(t).substr(p2 + 1), 0);
    TDateTime tmp;
    // The ranges reject plain nonsense, and TryEncodeDate rejects days the month does not have,
    // such as 31.04.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31 || !DateTimeRtl::TryEncodeDate(y, m, d, tmp))
        return false;
    Anio = y;
    Mes = m;
    Dia = d;
    return true;
}

// 12 without PM gives 0, 12 with PM stays 12, and 3 with PM gives 15. An hour already above 12 is
// left alone even with PM set.
Int32 Hora12a24(Int32 H12, bool PM) {
    if (PM) return H12 < 12 ? H12 + 12 : H12;
    return H12 == 12 ? 0 : H12;
}

void Hora24a12(Int32 H24, Int32& H12, bool& PM) {
    PM = H24 >= 12;
    H12 = H24 % 12;
    if (H12 == 0) H12 = 12;
}

// Hours above 23 wrap (25 gives 1), but the other parts are clamped without a carry: 10:75 becomes
// 10:59, not 11:15.
void NormalizarHMS(Int32& H, Int32& M, Int32& S, Int32& MS) {
    if (H < 0)
        H = 0;
    else if (H > 23)
        H %= 24;
    M = M < 0 ? 0 : (M > 59 ? 59 : M);
    S = S < 0 ? 0 : (S > 59 ? 59 : S);
    MS = MS < 0 ? 0 : (MS > 999 ? 999 : MS);
}

double CodificarHora(Int32 H, Int32 M, Int32 S, Int32 MS) {
    NormalizarHMS(H, M, S, MS);
    return DateTimeRtl::EncodeTime(H, M, S, MS);
}

double CodificarFechaHora(Int32 Anio, Int32 Mes, Int32 Dia, Int32 H, Int32 M, Int32 S, Int32 MS) {
    return HistoricoTime::CombinarFechaHora(CodificarHora(H, M, S, MS),
                                            DateTimeRtl::EncodeDate(Anio, Mes, Dia));
}

// Catches only std::runtime_error, the type thrown for a wrong date; other exceptions still reach
// the caller.
std::optional<double> IntentarCodificarFechaHora(Int32 Anio, Int32 Mes, Int32 Dia, Int32 H,
                                                 Int32 M, Int32 S, Int32 MS) {
    try {
        return CodificarFechaHora(Anio, Mes, Dia, H, M, S, MS);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// The zone is subtracted because it counts hours east: 12:00 in zone +2 gives 10:00 universal
// time. A finite result that FechaValida rejects returns false but stays in UT, so callers must
// look at the result first.
bool FechaHoraLocalAUT(Int32 Anio, Int32 Mes, Int32 Dia, Int32 H, Int32 M, Int32 S, Int32 MS,
                       double ZonaHoras, double& UT) {
    UT = 0;
    try {
        if (!std::isfinite(ZonaHoras)) return false;
        const double v =
            HistoricoTime::SumarHoras(-ZonaHoras, CodificarFechaHora(Anio, Mes, Dia, H, M, S, MS));
        if (!std::isfinite(v)) return false;
        UT = v;
        return HistoricoTime::FechaValida(UT);
    } catch (const std::exception&) {
        UT = 0;
        return false;
    }
}

// Handles a single step over the edge: 60 gives 0 with carry 1, and -1 gives 59 with carry -1.
// Larger excesses are dropped, so 75 also gives 0 with carry 1.
void AjustarMinutos(Int32 M, Int32& M2, Int32& Carry) {
    if (M > 59) {
        M2 = 0;
        Carry = 1;
    } else if (M < 0) {
        M2 = 59;
        Carry = -1;
    } else {
        M2 = M;
        Carry = 0;
    }
}

// Corrects by one day at most, so H + Offset has to lie in -24..47 for H2 to end up in 0..23.
void AjustarHoras(Int32 H, Int32 Offset, Int32& H2, Int32& Carry) {
    H2 = H + Offset;
    Carry = 0;
    if (H2 < 0) {
        H2 += 24;
        Carry = -1;
    } else if (H2 > 23) {
        H2 -= 24;
        Carry = 1;
    }
}

double HMSaHoras(double H, double M, double S) { return H + M / 60.0 + S / 3600.0; }

// The sign is lost, since the split works on the absolute value: -12.5 gives 12, 30, 0. Callers
// keep the hemisphere or direction themselves.
void SepararGMS(double Valor, Int32& G, Int32& M, Int32& S) {
    G = M = S = 0;
    // Degrees that do not fit the output (with a carry) give zeros, like a
    // value that is not a number.
    if (!std::isfinite(Valor) || !(std::fabs(Valor) < 2147483647.0)) return;
    const ComunData::TGMS d = ComunData::DescomponerGMS(Valor);
    if (d.Grados > INT32_MAX) return;
    G = static_cast<Int32>(d.Grados);
    M = d.Minutos;
    S = d.Segundos;
}

bool FechaValidaD(double Valor) { return HistoricoTime::FechaValida(Valor); }

bool EsPosterior1900(double Valor) {
    static const double inicio1900 = DateTimeRtl::EncodeDate(1900, 1, 1);
    return Valor > inicio1900;
}

// Both limits are included, and NaN fails the comparisons and so counts as invalid.
bool CoordenadasValidas(double Latitud, double Longitud) {
    return Latitud >= -90 && Latitud <= 90 && Longitud >= -180 && Longitud <= 180;
}

// Longitudes are positive to the west while zones are positive to the east, hence the minus sign.
// At 15 degrees an hour, 30 degrees east (-30) gives +2.
double ZonaLMT(double Longitud) { return -Longitud / 15.0; }

bool EsAnioLMT(Int32 Anio) { return Anio >= 1 && Anio <= 1899; }

bool EsFechaLMT(double Valor) {
    if (Valor == 0) return false;
    int y, m, d;
    if (!DateTimeRtl::DecodeDate(Valor, y, m, d)) return false;
    return EsAnioLMT(y);
}

// A zone of 0 means not given. For the years 1..1899 it is replaced by local mean time and EsLMT
// is set; for other years ZonaAlternativa takes its place. A zone other than 0 is kept in both
// cases.
double ZonaAutomatica(Int32 Anio, bool& EsLMT, double Zona, double Longitud,
                      double ZonaAlternativa) {
    EsLMT = false;
    if (EsAnioLMT(Anio)) {
        if (std::fabs(Zona) <= 1e-9) {
            EsLMT = true;
            return ZonaLMT(Longitud);
        }
        return Zona;
    }
    return std::fabs(Zona) < 1e-9 ? ZonaAlternativa : Zona;
}

double ZonaSegunModoHora(Int32 Anio, Int32 ModoHora, bool& EsLMT, double Zona, double Longitud,
                         double ZonaAlternativa) {
    switch (ModoHora) {
    case ModoHoraTU: EsLMT = false; return 0;
    case ModoHoraLMT: EsLMT = true; return ZonaLMT(Longitud);
    default: return ZonaAutomatica(Anio, EsLMT, Zona, Longitud, ZonaAlternativa);
    }
}

// A chart with its local date filled in carries its own EsLMT flag, which decides. Without that
// date the answer is worked out from the year of Fecha or of the chart's universal time.
bool CartaUsaLMT(const TCartaData& Carta, double Fecha) {
    if (Carta.FechaLocal != 0) return Carta.EsLMT != 0;
    const double ut = Carta.FechaHoraUT;
    return EsFechaLMT(Fecha) || (FechaValidaD(ut) && EsFechaLMT(ut));
}

std::string FormatearZona(double Zona) {
    // Hours beyond any integer cannot be shown; such a zone is no zone.
    if (!std::isfinite(Zona) || !(std::fabs(Zona) < 1.0e15)) return "0:00";
    // The rounding comes before the sign is chosen, so that -0.001 hours shows as "0:00" and not
    // "-0:00"; -5.5 gives "-5:30".
    const ComunData::TGMS hm = ComunData::DescomponerGMS(Zona, ComunData::TPrecisionGMS::Minutos);
    const int64_t h = hm.Grados, m = hm.Minutos;
    std::string r = (Zona < 0 && (h != 0 || m != 0)) ? "-" : "";
    return r + NumText::FormatInt(h) + ":" + NumText::FormatInt(m, 2);
}

}  // namespace SucesosCalc
