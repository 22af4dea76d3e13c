#include "RuedaSidePanel.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "ComunData.h"
#include "CartasCruzadas.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace RuedaSidePanel {

namespace {

const char* const kDias[] = {"domingo", "lunes",   "martes", "miercoles",
                             "jueves",  "viernes", "sabado"};
const char* const kMeses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                              "jul", "ago", "sep", "oct", "nov", "dic"};

std::string Dos(int64_t v) { return NumText::FormatInt(v, 2); }

int64_t PositiveMod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

std::string ChartKindTitle(Int32 Kind) {
    if (Kind < 0 || Kind > 10) return "Carta";
    return CartasCruzadas::TituloTipo[Kind];
}

std::string FormatDateLine(Int32 AnioExplicito, double Fecha) {
    const std::string sinFecha = "Fecha: (sin fecha)";
    if (!std::isfinite(Fecha) || Fecha == 0) return sinFecha;
    int y = 0, m = 0, d = 0;
    if (!DateTimeRtl::DecodeDate(Fecha, y, m, d)) return sinFecha;
    if (AnioExplicito == 0) {
        const int wd = DateTimeRtl::DayOfWeek(Fecha) - 1;
        return "Fecha: " + std::string(kDias[wd]) + ", " + Dos(d) + "-" + kMeses[m - 1] + "-" +
               NumText::FormatInt(y, 4);
    }
    const int64_t anioAC = std::llabs(static_cast<int64_t>(AnioExplicito)) + 1;
    const Extended jd = CalcAstrol::DiaJulianoDeFecha(AnioExplicito, m, d);
    // A truncating mod would give a negative index for the earliest years.
    const int64_t wd =
        PositiveMod(PositiveMod(static_cast<int64_t>(std::trunc(jd + 0.5L)), 7) + 1, 7);
    return "Fecha: " + std::string(kDias[wd]) + ", " + Dos(d) + "-" + kMeses[m - 1] + "-" +
           NumText::FormatInt(anioAC, 4) + " AC";
}

double UniversalTimeOfDay(double Hora, double Zona) {
    if (!std::isfinite(Hora) || Hora == 0) return 0;
    int h = 0, n = 0, s = 0, ms = 0;
    DateTimeRtl::DecodeTime(Hora, h, n, s, ms);
    int64_t zonaSeg = 0;
    if (std::isfinite(Zona) && std::fabs(Zona) < 1.0e6) zonaSeg = DateTimeRtl::Round(Zona * 3600.0);
    const int64_t seg = PositiveMod(int64_t{h} * 3600 + n * 60 + s - zonaSeg, 86400);
    return static_cast<double>(seg) / 86400.0;
}

std::string FormatTimeLine(bool EsLMT, double Zona, double Hora) {
    const double local = std::isfinite(Hora) ? DateTimeRtl::TimeOf(Hora) : 0.0;
    return std::string(EsLMT ? "LMT" : "HL") + ": " +
           DateTimeRtl::FormatDateTime("hh:nn:ss am/pm", local) +
           ", TU: " + DateTimeRtl::FormatDateTime("hh:nn:ss am/pm", UniversalTimeOfDay(Hora, Zona));
}

std::string FormatPlaceLine(const std::string& Lugar, const std::string& TextoLugar,
                            const std::string& Pais) {
    std::string r = TextUtil::Trim(Lugar);
    if (r.empty()) {
        const std::string t = TextUtil::Trim(TextoLugar);
        r = t.rfind("Lugar:", 0) == 0 ? TextUtil::Trim(std::string_view(t).substr(6)) : t;
        if (r.empty()) r = "(sin lugar)";
    }
    const std::string pais = TextUtil::Trim(Pais);
    if (!pais.empty()) r += ",\u00A0" + pais;
    return r;
}

std::string FormatCoordinate(bool EsLatitud, bool LongitudOeste, Extended Valor) {
    Extended a = std::fabs(Valor);
    if (!std::isfinite(a) || a >= 1.0e9L) a = 0;
    const ComunData::TGMS d = ComunData::DescomponerGMS(a, ComunData::TPrecisionGMS::Decimas);
    const int64_t g = d.Grados, m = d.Minutos, s = d.Segundos, t = d.Fraccion;
    const char* letra;
    if (EsLatitud)
        letra = Valor < 0 ? "S" : "N";
    else if (LongitudOeste)
        letra = Valor >= 0 ? "W" : "E";
    else
        letra = Valor >= 0 ? "E" : "W";
    return Dos(g) + "° " + Dos(m) + "' " + Dos(s) + "." + NumText::FormatInt(t) + "\" " + letra;
}

std::string FormatCoordinatesLine(bool LongitudOeste, bool EsLMT, double Zona, double Longitud,
                                  double Latitud) {
    return "Lat: " + FormatCoordinate(true, LongitudOeste, Latitud) +
           ", Lon: " + FormatCoordinate(false, LongitudOeste, Longitud) +
           (EsLMT ? " (TZ: LMT " : " (TZ: ") + SucesosCalc::FormatearZona(Zona) + ")";
}

double LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TDateTime r = 0;
    if (!DateTimeRtl::TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                        local.tm_hour, local.tm_min, local.tm_sec, 0, r))
        return DateTimeRtl::NowUTC();
    return r;
}

bool AgeParts(const TCartaData& Carta, Word& Anios, Word& Meses, Word& Dias, const TClock& Ahora) {
    Anios = Meses = Dias = 0;
    double nacimiento = Carta.FechaHoraUT;
    if (SucesosCalc::EsPosterior1900(Carta.FechaHoraTT)) nacimiento = Carta.FechaHoraTT;
    const double ahora = Ahora ? Ahora() : LocalNow();
    if (!SucesosCalc::FechaValidaD(nacimiento) || !SucesosCalc::FechaValidaD(ahora)) return false;
    if (Carta.AnioExplicito != 0) {
        constexpr double anio = 365.242197, mes = 30.436875;
        const double d = ahora + 2415018.5 - Carta.DiaJuliano;
        if (!std::isfinite(d) || d < 0 || d / anio >= 65536) return false;
        const double a = std::trunc(d / anio);
        const double m = std::trunc((d - a * anio) / mes);
        const double di = std::trunc(d - a * anio - m * mes);
        Anios = static_cast<Word>(a), Meses = static_cast<Word>(m), Dias = static_cast<Word>(di);
        return true;
    }
    CalcAstron::DiferenciaFechas(nacimiento, ahora, Anios, Meses, Dias);
    return true;
}

std::string FormatAgeLine(const TCartaData& Carta, const TClock& Ahora) {
    Word a = 0, m = 0, d = 0;
    if (!AgeParts(Carta, a, m, d, Ahora)) return "";
    return NumText::FormatInt(a) + " años, " + NumText::FormatInt(m) + " meses, " +
           NumText::FormatInt(d) + " días";
}

bool UsesLMT(const TCartaData& Carta, double Fecha) {
    return SucesosCalc::CartaUsaLMT(Carta, Fecha);
}

void PlanetsOfKind(Int32 Kind, const InfoPlanetas& PlanetasRadix,
                   const InfoPlanetas& PlanetasTransito, InfoPlanetas& Vista,
                   const InfoPlanetas& PlanetasOtro) {
    switch (Kind) {
    case 0:
    case 1: Vista = PlanetasRadix; break;
    case 2:
    case 3: Vista = PlanetasTransito; break;
    default: Vista = PlanetasOtro; return;
    }
    if (Kind == 1 || Kind == 3)
        for (size_t b = 1; b <= 12 && b < Vista.size(); ++b)
            Vista[b].Longitud = Vista[b].PosicionAscensional;
}

void CopyRadixArrays(const InfoPlanetas& Planetas, const InfoCasas& Casas, const InfoCasas& CasasAR,
                     InfoPlanetas& PlanetasCopia, InfoCasas& CasasCopia, InfoCasas& CasasARCopia) {
    PlanetasCopia = Planetas;
    CasasCopia = Casas;
    CasasARCopia = CasasAR;
}

void CopyChartArrays(const TCartaData& Carta, InfoPlanetas& Planetas, InfoCasas& Casas,
                     InfoCasas& CasasAR) {
    CopyRadixArrays(Carta.Planetas, Carta.Casas, Carta.CasasAR, Planetas, Casas, CasasAR);
}

void CopyCusps(const InfoCasas& Casas, InfoCasas& Copia) { Copia = Casas; }

// ---- Values -----------------------------------------------------------------

bool PosicionValida(Extended x) { return std::isfinite(x) && std::fabs(x) < 1.0e9L; }

Integer SignOfPosition(Extended x) {
    if (!PosicionValida(x)) return 0;
    return ComunData::SignoDeLongitud(static_cast<double>(x)) + 1;
}

Integer SignOfCusp(const TCuspide& c) {
    if (c.Signo >= 1 && c.Signo <= 12) return c.Signo;
    return SignOfPosition(c.Longitud);
}

Integer DignityMark(Integer Cuerpo, const RecPlaneta& P, bool Asc) {
    const Extended pos = Asc ? P.PosicionAscensional : P.Longitud;
    if (!PosicionValida(pos)) return 0;
    switch (ComunData::DignidadEnLongitud(Cuerpo, static_cast<double>(pos))) {
    case ComunData::DignidadDomicilio: return 1;
    case ComunData::DignidadExaltacion: return 2;
    case ComunData::DignidadExilio: return -1;
    case ComunData::DignidadCaida: return -2;
    default: return 0;
    }
}

Integer DignityOfMark(Integer Mark) {
    switch (Mark) {
    case 1: return ComunData::DignidadDomicilio;
    case 2: return ComunData::DignidadExaltacion;
    case -1: return ComunData::DignidadExilio;
    case -2: return ComunData::DignidadCaida;
    default: return ComunData::DignidadNinguna;
    }
}

std::string DignityMarkText(Integer Mark) {
    switch (Mark) {
    case 1: return "+";
    case 2: return "++";
    case -1: return "-";
    case -2: return "--";
    default: return "";
    }
}

namespace {

Extended NormalisedArmc(Extended v) {
    if (!PosicionValida(v)) return 0;
    return CalcAstron::Normalizar360(v);
}

Extended ArmcOfChart(Int32 kind, const TCartaData& carta) {
    if (kind != 8 && carta.CasasAR.size() >= 11) return carta.CasasAR[10].Longitud;
    return carta.ARMC;
}

}  // namespace

Extended InnerArmc(const TSidePanelContext& Ctx) {
    if (!Ctx.CartaValida) return 0;
    return NormalisedArmc(ArmcOfChart(Ctx.TipoCarta, Ctx.Carta));
}

Extended OuterArmc(const TSidePanelExtContext& Ctx) {
    if (Ctx.TieneARMC) return NormalisedArmc(Ctx.ARMCModo);
    if (!Ctx.CartaValida) return 0;
    return NormalisedArmc(ArmcOfChart(Ctx.TipoCarta, Ctx.Carta));
}

bool ArmcHasGlyph(Int32 Kind) { return Kind != 9 && Kind != 10; }

Integer ArmcSign(Extended Armc) {
    const Extended v = NormalisedArmc(Armc);
    return std::min<Integer>(11, static_cast<Integer>(std::trunc(v / 30)));
}

std::string FormatArmcText(Int32 Kind, Extended Armc) {
    const Extended v = NormalisedArmc(Armc);
    if (!ArmcHasGlyph(Kind)) return "ARMC: " + ComunData::FormatearGMS(static_cast<double>(v));
    // Carries that reach the next sign read 29° 59' 59", never a degree off.
    return "ARMC: " + ComunData::FormatearGradoEnSigno(v - 30.0L * ArmcSign(v)) + " ";
}

std::string FormatTranspositionArc(Extended Arco) {
    const Extended v = NormalisedArmc(Arco);
    ComunData::TGMS g = ComunData::DescomponerGMS(v);
    if (g.Grados >= 360) g.Grados = 359, g.Minutos = 59, g.Segundos = 59;
    return "Arco de Transposición: " + NumText::FormatInt(g.Grados, 3) + "° " + Dos(g.Minutos) +
           "' " + Dos(g.Segundos) + "\"";
}

std::string FormatCuspPosition(const TCuspide& c) {
    Extended grado = 0;
    if (c.Signo >= 1 && c.Signo <= 12 && PosicionValida(c.Longitud)) {
        grado = CalcAstron::Normalizar360(c.Longitud) - (c.Signo - 1) * 30.0L;
        if (grado < 0) grado += 30;
    } else if (PosicionValida(c.Longitud)) {
        Integer signo = 0;
        ComunData::SignoYGrado(c.Longitud, signo, grado);
    }
    return "[" + ComunData::FormatearGradoEnSigno(grado) + "]";
}

// ---- Scores -----------------------------------------------------------------

TScoreBlock ComputeScores(TScoreKind Kind, const InfoPlanetas& Planetas, const InfoCasas& Casas,
                          const InfoCasas& CasasAR, bool Ascensional) {
    TScoreBlock b;
    int divisor = 4;
    bool porCuarto = false;
    switch (Kind) {
    case TScoreKind::Elementos:
        b.Titulo = "Accion";
        b.Grupos = {{"Hidrógeno", ColorRGB(255, 255, 183)},
                    {"Silicatos", ColorRGB(255, 220, 185)},
                    {"Oxígeno", ColorRGB(183, 255, 183)},
                    {"Agua", ColorRGB(183, 219, 255)}};
        break;
    case TScoreKind::Modalidades:
        b.Titulo = "Interaccion";
        b.Grupos = {{"Lideres", ColorRGB(255, 128, 64)},
                    {"Automotivados", ColorRGB(128, 128, 255)},
                    {"Adaptables", ColorRGB(128, 255, 128)}};
        divisor = 3;
        break;
    case TScoreKind::Cuartos:
        b.Titulo = "Motivacion";
        b.Grupos = {{"Personales", ColorRGB(153, 204, 255)},
                    {"Hogareños", ColorRGB(153, 255, 153)},
                    {"Sociales", ColorRGB(255, 153, 153)},
                    {"Trascendentes", ColorRGB(255, 153, 255)}};
        porCuarto = true;
        break;
    }
    auto sumar = [&](Integer signo, int puntos) {
        if (signo < 1 || signo > 12) return;
        const int g = porCuarto ? (signo - 1) / 3 : (signo - 1) % divisor;
        b.Grupos[g].Puntos += puntos;
    };
    const InfoCasas& casas = Ascensional ? CasasAR : Casas;
    if (casas.size() > 1) sumar(SignOfCusp(casas[1]), 2);
    for (size_t c = 1; c <= 12 && c < Planetas.size(); ++c) {
        const Extended pos = Ascensional ? Planetas[c].PosicionAscensional : Planetas[c].Longitud;
        sumar(SignOfPosition(pos), c <= 3 ? 2 : 1);
    }
    return b;
}

std::string FormatScorePercent(int Puntos) {
    return NumText::FormatScreen(Puntos * 100.0 / ScoreTotal, 2) + "%";
}

int ScoreBarWidth(int Puntos) {
    return static_cast<int>(DateTimeRtl::Round(Puntos * 60.0 / ScoreTotal));
}

}  // namespace RuedaSidePanel
