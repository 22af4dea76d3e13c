#pragma once
// Chart records and the astrological vocabulary every other unit shares.
// Charts travel by value: the dynamic arrays are std::vector, so a copy of a
// record never shares an array with the original.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "DateTimeRtl.h"
#include "RtlTypes.h"

class TIniFile;

// One body of a chart. Index 0 of every body array exists and stays empty.
struct RecPlaneta {
    Extended Longitud = 0;
    Extended Latitud = 0;
    Extended Distancia = 0;
    Extended AscensionRecta = 0;
    Extended Declinacion = 0;
    Extended DistanciaMeridiana = 0;
    Extended DiferenciaAscensional = 0;
    Extended PosicionCuadrante = 0;
    Extended SemiArco = 0;
    Extended Polo = 0;
    Extended DiferenciaAscensionalPolo = 0;
    Extended PosicionAscensional = 0;
    Extended LongitudNormal = 0;
    Byte Retrogrado = 0;
    Byte Cuadrante = 0;
    Byte Signo = 0;             // 1..12
    std::string ModoAscension;  // "AO" or "DO"
};
using InfoPlanetas = std::vector<RecPlaneta>;

// One house cusp. Index 0 of every cusp array exists and stays empty.
struct TCuspide {
    Single Longitud = 0;
    Byte Signo = 0;  // 1..12
    Byte Reservado1 = 0;
    Byte Regente = 0;  // first ruler of the sign, 0 when none
    Byte Reservado2 = 0;
};
using InfoCasas = std::vector<TCuspide>;

// One chart. A zero-filled record with only the input fields set is a valid
// request to the calculator (inputs: FechaHoraUT, FechaLocal, HoraLocal,
// Latitud, Longitud, Zona, EsLMT, AnioExplicito, ModoDeltaT).
struct TCartaData {
    double FechaHoraUT = 0;
    double FechaLocal = 0;
    double HoraLocal = 0;
    double FechaHoraTT = 0;
    double Latitud = 0;   // north positive
    double Longitud = 0;  // WEST positive
    double Zona = 0;      // hours east of Greenwich
    Byte EsLMT = 0;
    Int32 AnioExplicito = 0;
    double ModoDeltaT = 0;  // 1.0 applies delta T
    double DeltaT = 0;      // seconds
    double DiaJuliano = 0;
    double Oblicuidad = 0;
    double TiempoSidereo = 0;  // hours
    double ARMC = 0;
    double Ascendente = 0;
    double MedioCielo = 0;
    double LongitudSolVerdadero = 0;
    double LongitudSolMedio = 0;
    double EcuacionTiempo = 0;  // units of 0.4 minute of time
    double GiroRueda = 0;
    double GiroRuedaAR = 0;
    InfoPlanetas Planetas;
    InfoCasas Casas;
    InfoCasas CasasAR;
};

// A radix with its derived charts for one target moment.
struct TCalculoCarta {
    static constexpr int NumSlots = 8;

    double FechaObjetivo = 0;
    TCartaData Radix;                    // slot 0
    TCartaData Transito;                 // slot 1
    TCartaData DireccionNaibod;          // slot 2
    TCartaData DireccionNaibodConversa;  // slot 3
    TCartaData ProgresionSecundaria;     // slot 4
    TCartaData ArcoSolar;                // slot 5
    TCartaData DireccionARMC;            // slot 6
    TCartaData DireccionNaibodLongitud;  // slot 7
    Extended ArcoARMC = 0;

    // Slot by number 0..7; nullptr outside.
    TCartaData* Slot(int i);
    const TCartaData* Slot(int i) const;
};

// One vector (aspect) between two points.
struct TVector {
    Byte TipoA = 0;    // 0 body, 1 house cusp
    Byte IndiceA = 0;  // 1..12
    Byte TipoB = 0;
    Byte IndiceB = 0;
    Byte Aspecto = 0;       // 0..12
    Single Desviacion = 0;  // degrees from the exact angle
    Single Fuerza = 0;      // percent
    Byte Marco = 0;         // 0 zodiacal, 1 ascensional
};
using TVectores = std::vector<TVector>;

// Orbs in degrees indexed by vector 0..12; 0 or less switches a vector off.
using TTablaOrbes = std::array<Extended, 13>;

struct TTablasOrbes {
    TTablaOrbes TPE{};  // zodiacal: body-body, and body with cusp 1 or 10
    TTablaOrbes TCE{};  // zodiacal: body with the other cusps, cusp-cusp
    TTablaOrbes TPA{};  // ascensional: every pair
};

// The three general time options of section General.
struct TOpcionesGenerales {
    bool ArranqueCartaDelDiaHL = false;
    bool HoraFormato24 = false;
    bool HoraMeridianoPM = false;
};

namespace ComunData {

// Bodies 1..12.
constexpr int cSol = 1, cLuna = 2, cMercurio = 3, cVenus = 4, cMarte = 5, cJupiter = 6,
              cSaturno = 7, cUrano = 8, cNeptuno = 9, cPluton = 10, cNodoLunar = 11,
              cParteFortuna = 12;
constexpr int NumPlanetas = 12;
constexpr int NumCasas = 12;
// Length of every finished body or cusp array (entry 0 empty).
constexpr int LongitudArregloCarta = 13;
constexpr int cAscendente = 1, cMedioCielo = 10;  // cusps

// Signs as indices 0..11 (records keep them as 1..12).
constexpr int cAries = 0, cTauro = 1, cGeminis = 2, cCancer = 3, cLeo = 4, cVirgo = 5, cLibra = 6,
              cEscorpio = 7, cSagitario = 8, cCapricornio = 9, cAcuario = 10, cPiscis = 11;
// Elements: sign index mod 4.
constexpr int cFuego = 0, cTierra = 1, cAire = 2, cAgua = 3;

// Vectors 0..12 at 15-degree steps.
constexpr int NumAspectos = 13;

// Frames and point kinds of a TVector.
constexpr Byte MarcoZodiacal = 0, MarcoAscensional = 1;
constexpr Byte TipoPlaneta = 0, TipoCasa = 1;

// Dignity codes and the kinds of CopiarDignidad.
constexpr Byte DignidadNinguna = 0, DignidadDomicilio = 1, DignidadExaltacion = 2,
               DignidadExilio = 3, DignidadCaida = 4;
constexpr int ConjuntoDomicilio = 0, ConjuntoExaltacion = 1, ConjuntoExilio = 2, ConjuntoCaida = 3;

// A set of signs 0..11.
using TConjuntoSignos = std::array<bool, 12>;

// ---- Angles and signs ------------------------------------------------------

// x - 360*trunc(x/360), plus 360 unless x > 0: 0 and negative multiples of 360
// give 360, positive multiples 0; NaN stays NaN.
Extended NormalizarGrados(Extended x);
// Not NaN and |x| < 1e9.
bool EsNumeroValido(Extended x);
// Sign 0..11 of a longitude (0 exactly gives 11, as NormalizarGrados(0) = 360).
Integer SignoDeLongitud(double lon);
Integer SignoDeLongitudD(double lon);
double GradosEnSigno(double lon);
// The sign and degree within it that every table and label shows for a
// position: the sign of SignoDeLongitud and the degree measured from that
// sign's start, so an exact 0 reads 29.9999 of Pisces rather than -300 or
// 0 of Pisces. The degree is 29.9999 when it reaches 30.
void SignoYGrado(Extended posicion, Integer& signo, Extended& grado);
// Degrees, minutes and rounded seconds of a degree within a sign; one that
// reaches 30 through the carries reads 29 59 59, never 30.
void DescomponerGradoEnSigno(Extended grado, Integer& g, Integer& m, Integer& s);
// "DD° MM' SS\"" of DescomponerGradoEnSigno.
std::string FormatearGradoEnSigno(Extended grado);

// ---- Dignities and rulers --------------------------------------------------

// First hit of exaltation, domicile, exile, fall; 0 when none or out of range.
Byte DignidadPlaneta(Integer cuerpo, Integer signo);
Byte DignidadEnLongitud(Integer cuerpo, double lon);
// kind: ConjuntoDomicilio .. ConjuntoCaida; an empty set for other arguments.
void CopiarDignidad(Integer cuerpo, Integer tipo, TConjuntoSignos& conjunto);
void RegentesDeSigno(Integer signo, Integer& primero, Integer& segundo, Integer& cantidad);
// Glyph number of a dignity code, -1 for none.
Integer ImagenDignidad(Integer dignidad);
TColor ColorDignidad(Integer dignidad);

// ---- Colours ---------------------------------------------------------------

// The colours shared by the views: defaults at start, replaced by the wheel
// settings later.
struct TColoresComunes {
    std::array<TColor, 13> Planetas{};  // bodies 1..12, entry 0 unused
    std::array<TColor, 4> Elementos{};  // fire, earth, air, water
};
TColoresComunes& Colores();
// Puts the default colours back.
void RestablecerColores();

TColor ColorElemento(Integer signo);
TColor ColorElementoB(Integer signo);
TColor ColorPlaneta(Integer cuerpo);

// ---- Vectors ---------------------------------------------------------------

Integer AnguloAspecto(Integer k);  // 15*k for 0..12, else 0
std::string NombreAspecto(Integer k);

// ---- Texts -----------------------------------------------------------------

// The last unit of a split: whole minutes, whole seconds, or seconds with one
// to four decimals.
enum class TPrecisionGMS : int {
    Minutos = -1,
    Segundos = 0,
    Decimas = 1,
    Centesimas = 2,
    Milesimas = 3,
    Diezmilesimas = 4
};

// |x| in whole units (degrees or hours), minutes, seconds and the decimals of
// a second (Fraccion, in tenths .. ten-thousandths as the precision says).
struct TGMS {
    int64_t Grados = 0;
    int Minutos = 0;
    int Segundos = 0;
    int Fraccion = 0;
};

namespace Detalle {
constexpr int kEscalas[] = {1, 10, 100, 1000, 10000};
constexpr int Escala(TPrecisionGMS p) {
    return p < TPrecisionGMS::Segundos ? 1 : kEscalas[static_cast<int>(p)];
}
}  // namespace Detalle

// The one split of degrees (or hours): the last unit rounded (ties to even)
// and carried upwards, so no part ever reads 60 (or 10 tenths). A value that
// is not finite or not below 9e15 gives zeros. Real is the precision the
// caller holds the value in.
template <class Real>
TGMS DescomponerGMS(Real x, TPrecisionGMS p = TPrecisionGMS::Segundos) {
    TGMS r;
    const Real a = std::fabs(x);
    if (!std::isfinite(a) || a >= Real(9.0e15)) return r;
    const Real g = std::trunc(a);
    const Real frac = a - g;
    r.Grados = static_cast<int64_t>(g);
    if (p == TPrecisionGMS::Minutos) {
        r.Minutos = static_cast<int>(DateTimeRtl::Round(frac * 60));
    } else {
        const Real m = std::trunc(frac * 60);
        const Real seg = (frac * 60 - m) * 60;
        r.Minutos = static_cast<int>(m);
        if (p == TPrecisionGMS::Segundos) {
            r.Segundos = static_cast<int>(DateTimeRtl::Round(seg));
        } else {
            // Whole seconds first: the decimals round on their own.
            const Real s = std::trunc(seg);
            const int escala = Detalle::Escala(p);
            r.Segundos = static_cast<int>(s);
            r.Fraccion = static_cast<int>(DateTimeRtl::Round((seg - s) * escala));
            if (r.Fraccion >= escala) {
                r.Fraccion -= escala;
                ++r.Segundos;
            }
        }
    }
    if (r.Segundos >= 60) {
        r.Segundos -= 60;
        ++r.Minutos;
    }
    if (r.Minutos >= 60) {
        r.Minutos -= 60;
        ++r.Grados;
    }
    return r;
}

// The same split with the last unit truncated, after a nudge of 1e-8 of it
// for values a binary fraction leaves a hair below a boundary. It never
// carries: the last unit stays below 60 (or the decimals' scale).
template <class Real>
TGMS CortarGMS(Real x, TPrecisionGMS p = TPrecisionGMS::Segundos) {
    TGMS r;
    const Real a = std::fabs(x);
    if (!std::isfinite(a) || a >= Real(9.0e15)) return r;
    const Real g = std::trunc(a);
    const Real frac = a - g;
    r.Grados = static_cast<int64_t>(g);
    const Real mins = frac * 60;
    const Real empujon = Real(1) / Real(100000000);  // 1e-8 in Real's own precision
    if (p == TPrecisionGMS::Minutos) {
        r.Minutos = std::min(static_cast<int>(std::trunc(mins + empujon)), 59);
        return r;
    }
    const Real m = std::trunc(mins);
    r.Minutos = static_cast<int>(m);
    const int escala = Detalle::Escala(p);
    const Real unidades = std::trunc((mins - m) * 60 * escala + empujon);
    const int64_t u =
        std::clamp<int64_t>(static_cast<int64_t>(unidades), 0, int64_t{60} * escala - 1);
    r.Segundos = static_cast<int>(u / escala);
    r.Fraccion = static_cast<int>(u % escala);
    return r;
}

std::string FormatearGMS(double x);          // |x|: "DD° MM' SS\""
std::string FormatearGMSConSigno(double x);  // "+ " or "- " and FormatearGMS(|x|)
std::string FormatearHMS(double x);          // "DDh MM' SS\""
// Equation of time (units of 0.4 minute) as "+ HH:MM:SS:mmm".
std::string FormatearHoraMs(double x);

// ---- Orb tables and general options ----------------------------------------

void OrbesPorDefecto(TTablasOrbes& orbes);
// TPA when ascensional; else TPE for cusps 1 and 10, TCE otherwise.
void ElegirTablaOrbes(const TTablasOrbes& orbes, bool ascensional, Integer cuspide,
                      TTablaOrbes& tabla);
Extended OrbeConjuncionTPE(const TTablasOrbes& orbes);
Extended OrbeConjuncionTCE(const TTablasOrbes& orbes);
Extended OrbeConjuncionTPA(const TTablasOrbes& orbes);

// Reads the 39 orbs; a missing key keeps the entry's current value, so set the
// defaults first. Sections TPE/TCE/TPA, falling back to OPE/OCE/OPA.
void LeerOrbes(const TIniFile& ini, TTablasOrbes& orbes);
// Writes the 39 orbs to TPE/TCE/TPA; false when the file could not be saved.
bool GuardarOrbes(TIniFile& ini, const TTablasOrbes& orbes);
Extended LeerFloatConRespaldo(const TIniFile& ini, const std::string& seccion,
                              const std::string& seccionRespaldo, const std::string& clave,
                              Extended porDefecto);

void LimpiarOpcionesGenerales(TOpcionesGenerales& opciones);
// Without an ini object the options are left unchanged.
void LeerOpcionesGenerales(const TIniFile* ini, TOpcionesGenerales& opciones);
// Without an ini object nothing happens (true); false when a write failed.
bool GuardarOpcionesGenerales(TIniFile* ini, const TOpcionesGenerales& opciones);

}  // namespace ComunData
