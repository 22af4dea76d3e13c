#pragma once
#include <array>
#include <cstdint>
#include <functional>
// Chart computations on the chart records: vectors and house rules; the
// chart calculator with the derived charts of a target moment, the
// process-wide active and outer chart state and the light per-kind points of
// the date sweeps.
#include <stdexcept>
#include <string>
#include <vector>

#include "ComunData.h"
#include "FiltroAgenda.h"

namespace CalcAstrol {

// ---- Vectors with orbs -----------------------------------------------------

// Enabled vectors by index 0..12; consulted only when it has 13 entries or more
// (an empty array enables all).
using THabilitados = std::vector<bool>;

// The best vector found between two points.
struct TAspectoHallado {
    Byte Aspecto = 0;       // 0..12
    Single Desviacion = 0;  // degrees from the exact angle
    Single Fuerza = 0;      // percent of the orb left
};

// The closest angle within its orb (tolerance 1e-6; a tie keeps the lower
// index). False, with zeros, when none fits or a longitude is not usable.
bool HayAspecto(const TTablaOrbes& orbes, const THabilitados& habilitados, Extended lonA,
                Extended lonB, TAspectoHallado& hallado);
bool AspectoEntrePuntos(const TTablaOrbes& orbes, Extended lonA, Extended lonB,
                        TAspectoHallado& hallado);

// Every vector of one chart in one frame (0 zodiacal, 1 ascensional):
// body-body, then body-cusp, then cusp-cusp, each in ascending index order.
void ListarVectores(const InfoPlanetas& planetas, const InfoCasas& casas, const InfoCasas& casasAR,
                    const TTablasOrbes& orbes, Byte marco, const THabilitados& habilitados,
                    TVectores& lista);
void ListarVectoresTodos(const InfoPlanetas& planetas, const InfoCasas& casas,
                         const InfoCasas& casasAR, const TTablasOrbes& orbes, Byte marco,
                         TVectores& lista);
// The zodiacal list followed by the ascensional list.
void ListarVectoresAmbos(const InfoPlanetas& planetas, const InfoCasas& casas,
                         const InfoCasas& casasAR, const TTablasOrbes& orbes,
                         const THabilitados& habilitados, TVectores& lista);
void CalcularVectores(const InfoPlanetas& planetas, const InfoCasas& casas,
                      const InfoCasas& casasAR, const TTablasOrbes& orbes, TVectores& lista);
void AgregarVectores(TVectores& destino, const TVectores& origen);
// The vector passes the filter panel's switches.
bool VectorPermitido(const TVector& v, const TFiltroAgenda& filtro);

// ---- House and sign rules --------------------------------------------------

// House 1..12 of a point; a point within the conjunction orb before the next
// cusp counts in that house (the Ascendant with the TPE orb).
Integer CasaDePunto(const InfoCasas& casas, const TTablasOrbes& orbes, bool ascensional,
                    Extended lon);
// -1 in the first decan, else the sign 0..11 of the decan.
Integer SignoDeDecanato(Extended lon);
// The next sign 0..11 when the cusp lies 27 degrees or more into its sign, else -1.
Integer SignoSiguienteDeCuspide(Integer casa, const InfoCasas& casas);
// "1, 12" or "---".
void TextoCasasRegidas(Integer cuerpo, const InfoCasas& casas, std::string& texto);
// The bodies just before and after a body (itself excluded) or a longitude.
bool PlanetasVecinosDePlaneta(const InfoPlanetas& planetas, Integer cuerpo, Integer& anterior,
                              Integer& siguiente);
bool PlanetasVecinosDeLongitud(const InfoPlanetas& planetas, Integer& anterior, Integer& siguiente,
                               Extended lon);
Integer CuadranteDeCasa(Integer casa);
Integer PesoAngularDeCasa(Integer casa);

// Small distinct argument types. Several routines take four or five plain
// numbers in a row (a latitude beside an obliquity, a birth date beside a
// target date); giving each kind its own type turns a swapped pair into a
// compile error instead of a wrong chart.
template <class Etiqueta, class T>
struct TValor {
    T v;
    constexpr explicit TValor(T x) : v(x) {}
};
using TLatitud = TValor<struct EtqLatitud, Extended>;          // geographic, degrees north
using TLongitudEste = TValor<struct EtqLongitudEste, double>;  // degrees east
using TOblicuidad = TValor<struct EtqOblicuidad, Extended>;    // degrees
using TArco = TValor<struct EtqArco, Extended>;                // degrees
using TArmcRadix = TValor<struct EtqArmcRadix, Extended>;      // degrees
using TArmcDestino = TValor<struct EtqArmcDestino, Extended>;  // degrees
using TFechaUT = TValor<struct EtqFechaUT, double>;            // date-time, universal time
using TFechaNacimiento = TValor<struct EtqFechaNacimiento, double>;
using TFechaObjetivo = TValor<struct EtqFechaObjetivo, double>;
using TFechaLocal = TValor<struct EtqFechaLocal, double>;  // local date-time
using TZona = TValor<struct EtqZona, double>;              // hours east of Greenwich
using THoras = TValor<struct EtqHoras, double>;
using TModoDeltaT = TValor<struct EtqModoDeltaT, double>;  // 1.0 applies delta T

// Raised where a step of a chart calculation yields a value that is not a
// finite number or a moment that is not a date of the years 1..9999; callers
// report it instead of drawing a chart from it.
class ECalculoAstral : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the analytic series gave some bodies at a moment (longitude and
// latitude, index 1..11, with the moment's Julian day of terrestrial time),
// and a substitute for the ephemeris: called with the Julian day and the
// bodies needed, it fills their values or returns false to have them
// computed. It is told which source serves the moment (Archivo: the DE file
// whose bodies the moment reads, nullptr: the series) and answers only with
// values of that source.
struct TCuerposEfemeride {
    double DiaJuliano = 0;
    std::uint16_t Cuerpos = 0;  // the bits kept
    std::array<Extended, 12> Longitud{}, Latitud{};
    const void* Archivo = nullptr;
};
using TSustitutoEfemeride =
    std::function<bool(double diaJuliano, std::uint16_t cuerpos, TCuerposEfemeride& valores)>;

// ---- Chart calculation ----------------------------------------------------

// entrada and salida may be the same record. Floor decoding of date-times.
void CalcularCarta(const TCartaData& entrada, TCartaData& salida);
// The same with calendar decoding (the day toward zero, |fraction| the time).
void CalcularCartaB(const TCartaData& entrada, TCartaData& salida);
// How many charts (CalcularCarta, CalcularCartaB) and chart sets
// (CalcularCalculoCarta) this process has cast: tests check that drawing
// casts none.
std::uint64_t CartasCalculadas();
void CalcularPosiciones(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion);
void CalcularPosicionesB(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion);
void CalcularPosicionesC(const TCartaData& entrada, TCartaData& salida, bool sinUbicacion);

// Input fields of the person idCarta of the data file rutaArchivo. False with
// one of the three messages when the person, its birth moment or its place is
// missing; entrada is then all zero.
bool CalcularPersonaDelArchivo(Int32 idCarta, const std::string& rutaArchivo, TCartaData& entrada,
                               std::string& mensaje);

// Slot Transito of calculo for its FechaObjetivo at the place.
void CalcularCartaDelMomento(TCalculoCarta& calculo, TLatitud latitud, TLongitudEste longitudEste);

double AhoraUTC();

void ArmarCartaDesdeArrays(const InfoPlanetas& planetas, const InfoCasas& casas,
                           const InfoCasas& casasAR, TCartaData& destino,
                           const TCartaData& plantilla);
void CopiarCamposCalculados(const TCartaData& origen, TCartaData& destino);

double DiaJulianoTT(const TCartaData& carta);
double DiaJulianoTTPorFecha(const TCartaData& carta);
// Gregorian correction for every year; serves explicit astronomical years.
Extended DiaJulianoDeFecha(Int32 anio, int mes, Extended diaConFraccion);

// House placement with the floating-point environment saved and restored.
// cuerpos: the bodies placed or finished (bit n = body n), all by default.
void UbicarEnCasas(InfoPlanetas& planetas, const InfoCasas& casas, const InfoCasas& casasAR,
                   TLatitud latitud, std::uint16_t cuerpos = 0x1FFE);
Extended AnguloRueda(const InfoCasas& casas);
void FinalizarCarta(InfoPlanetas& planetas, InfoCasas& casas, InfoCasas& casasAR);
void FijarSignosCuspides(InfoCasas& casas);

// Hours added to a date-time of the calendar convention.
double SumarHorasFecha(double fecha, THoras horas);

// ---- Part of Fortune ------------------------------------------------------

void CalcularParteFortuna(TCartaData& carta, TLatitud latitud, TOblicuidad oblicuidad);

// ---- Derived charts -------------------------------------------------------

constexpr double DiasPorAnio = 365.242197;
constexpr double ClaveNaibod = 0.9856473401949227;  // degrees per year

void CalcularCalculoCarta(TCalculoCarta& calculo, bool sinTransito, TLatitud latitud,
                          TLongitudEste longitudEste, TFechaLocal fechaLocalAlternativa,
                          TZona zonaAlternativa);

void CalcularDireccionNaibod(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasas,
                             const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                             InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                             TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                             TFechaObjetivo fechaObjetivo);
void CalcularDireccionNaibodConversa(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasas,
                                     const InfoCasas& radixCasasAR, Extended& arco,
                                     InfoCasas& casasAR, InfoCasas& casas, InfoPlanetas& planetas,
                                     TLatitud latitud, TOblicuidad oblicuidad,
                                     TFechaNacimiento fechaNacimiento,
                                     TFechaObjetivo fechaObjetivo);
// Variants of the rectification: fractional age, bodies not pre-filled.
void CalcularDireccionNaibodB(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasas,
                              const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                              InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                              TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                              TFechaObjetivo fechaObjetivo);
void CalcularDireccionNaibodBConversa(const InfoPlanetas& radixPlanetas,
                                      const InfoCasas& radixCasas, const InfoCasas& radixCasasAR,
                                      Extended& arco, InfoCasas& casasAR, InfoCasas& casas,
                                      InfoPlanetas& planetas, TLatitud latitud,
                                      TOblicuidad oblicuidad, TFechaNacimiento fechaNacimiento,
                                      TFechaObjetivo fechaObjetivo);
void CalcularDireccionPorArco(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasas,
                              const InfoCasas& radixCasasAR, Extended& arco, InfoCasas& casasAR,
                              InfoCasas& casas, InfoPlanetas& planetas, TLatitud latitud,
                              TOblicuidad oblicuidad, TArmcRadix armcRadix,
                              TArmcDestino armcDestino);
void CalcularDireccionNaibodLongitud(const InfoPlanetas& radixPlanetas, const InfoCasas& radixCasas,
                                     InfoPlanetas& planetas, Extended& arco, InfoCasas& casas,
                                     TFechaNacimiento fechaNacimiento,
                                     TFechaObjetivo fechaObjetivo);
void AplicarArcoEcuatorial(const InfoPlanetas& radixPlanetas, InfoPlanetas& planetas,
                           InfoCasas& casasAR, InfoCasas& casas, const InfoCasas& radixCasasAR,
                           TLatitud latitud, TOblicuidad oblicuidad, TArco arco);
void CalcularProgresionSecundaria(const TCartaData& radix, InfoPlanetas& planetas, InfoCasas& casas,
                                  InfoCasas& casasAR, TZona zonaAlternativa,
                                  TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo);
// armcRadix and latitud are accepted and not used.
void CalcularArcoSolar(const InfoPlanetas& radixPlanetas, const InfoPlanetas& progresionPlanetas,
                       const InfoCasas& radixCasas, Extended& arco, InfoCasas& casasAR,
                       InfoCasas& casas, InfoPlanetas& planetas, TArmcRadix armcRadix,
                       TOblicuidad oblicuidad, TLatitud latitud, const InfoCasas& radixCasasAR);
double FechaNacimientoDeCarta(const TCartaData& carta);
// The bodies of mascara (bit n = body n, 1..12; the Part of Fortune brings
// the Sun and the Moon) as CalcularCarta(entrada) casts their longitudes and
// latitudes, without the others, and the chart's obliquity. False when the
// moment cannot be cast.
bool CuerposDeCarta(const TCartaData& entrada, std::uint16_t mascara, InfoPlanetas& planetas,
                    double& oblicuidad, const TSustitutoEfemeride* sustituto = nullptr);
// The secondary progression (arcoSolar false) or the solar arc for
// fechaObjetivo, as ProgresionSimple/ArcoSolarSimple give its bodies (those
// of cuerpos are written) or, with conCasas, as ProgresionSimpleB/
// ArcoSolarSimpleB give its ecliptic cusps; computing of the progressed
// chart only what they read: those bodies, or its Sun alone. False where
// those routines find no progressed chart or it cannot be cast: the caller
// then asks them.
bool ProgresionLigera(const TCartaData& radix, bool arcoSolar, std::uint16_t cuerpos, bool conCasas,
                      InfoPlanetas& planetas, InfoCasas& casas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo);

// ---- Active and outer chart state -----------------------------------------

struct TEstadoCartas {
    InfoPlanetas PlanetasActivos;
    InfoCasas CasasActivas;
    InfoCasas CasasARActivas;
    InfoPlanetas PlanetasExternos;
    InfoCasas CasasExternas;
    InfoCasas CasasARExternas;
    TCartaData CartaExterna;
    bool CartaExternaValida = false;
    // The main window's copy of its solar-return mode, which the progression
    // list reads; the window's other outer-wheel modes stay with the window.
    bool ModoRevSolar = false;

    TEstadoCartas() { Reiniciar(); }
    void Reiniciar();
};
// The one process-wide instance (UI thread only).
TEstadoCartas& Estado();

void FijarCartaActiva(const TCartaData& carta);
void CalcularCartaExterna(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                          TModoDeltaT modoDeltaT);
// The chart CalcularCartaExterna casts, into the caller's record and not into
// the outer-chart state; false (and fewer than 13 bodies) when it fails.
bool CalcularCartaEnRegistro(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                             TModoDeltaT modoDeltaT, TCartaData& carta);
// The mundane positions (PosicionCuadrante) of the bodies of mascara (bit n =
// body n, 1..12) in the chart CalcularCartaEnRegistro casts, the same values,
// computing only those bodies (the Part of Fortune adds the Sun and the Moon):
// a search that follows one body need not pay for a whole chart. The others
// stay 0; false when the moment cannot be cast.
//
// A search may also keep what the analytic series gave each body (longitude
// and latitude, index 1..11, with the moment's Julian day of terrestrial
// time), and may give such values back in place of the series for a trial:
// Sustituto is called with the moment's Julian day and the bodies needed and
// returns false to have them computed. With a file ephemeris nothing is
// kept.
bool PosicionesCuadranteEnFecha(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                                TModoDeltaT modoDeltaT, std::uint16_t mascara,
                                std::array<Extended, 13>& posiciones,
                                TCuerposEfemeride* calculados = nullptr,
                                const TSustitutoEfemeride* sustituto = nullptr);
// The longitudes of the bodies of mascara (bit n = body n, 1..11) in the
// chart CalcularCartaEnRegistro casts, the same values, computing only those
// bodies: a sweep's start and end positions need not pay for a whole chart.
// The others stay 0; false when the moment cannot be cast.
bool LongitudesEnFecha(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                       TModoDeltaT modoDeltaT, std::uint16_t mascara,
                       std::array<Extended, 13>& longitudes);
void CalcularCartaExternaB(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                           TModoDeltaT modoDeltaT);
void FijarCartaActivaYExterna(const TCartaData& radix, TFechaUT fechaUT, TLatitud latitud,
                              TLongitudEste longitudEste);
void CopiarCartaExterna(TCartaData& carta);
// The outer part of the state as one value: a window keeps the outer chart it
// placed itself, so that another tool's outer chart does not reach its rings.
struct TCartaExternaFija {
    InfoPlanetas Planetas = InfoPlanetas(ComunData::LongitudArregloCarta);
    InfoCasas Casas = InfoCasas(ComunData::LongitudArregloCarta);
    InfoCasas CasasAR = InfoCasas(ComunData::LongitudArregloCarta);
    TCartaData Carta;
    bool Valida = false;
};
TCartaExternaFija CartaExternaActual();
// CopiarCartaExterna from a kept outer chart instead of the state.
void CopiarCartaExterna(const TCartaExternaFija& externa, TCartaData& carta);
// CalcularCartaExternaB into a kept outer chart instead of the state: a
// failed cast leaves its arrays and clears Valida.
void CalcularCartaExternaFijaB(TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                               TModoDeltaT modoDeltaT, TCartaExternaFija& externa);
// FijarCartaExternaDesdeArrays into a kept outer chart.
void FijarCartaExternaDesdeArrays(const TCartaData& carta, const InfoCasas& casas,
                                  const InfoCasas& casasAR, TCartaExternaFija& externa);
// The state's outer chart := externa, for the routines that read it there.
void FijarCartaExterna(const TCartaExternaFija& externa);
void FijarCartaExternaDesdeArrays(const TCartaData& carta, const InfoCasas& casas,
                                  const InfoCasas& casasAR);
void CopiarCartaConArrays(TCartaData& destino, const TCartaData& origen);
void PrepararRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                     const InfoCasas& casasAR, TFechaUT fechaUT, TZona zona);
// PrepararRetorno with a kept outer chart instead of the state.
void PrepararRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                     const InfoCasas& casasAR, TFechaUT fechaUT, TZona zona,
                     TCartaExternaFija& externa);
void ArmarCartaRetorno(TCartaData& destino, const TCartaData& origen, const InfoCasas& casas,
                       const InfoCasas& casasAR, TZona zona);
void ConvertirCartaKVL(const TCartaData& origen, TCartaData& destino);
// 1e10 (not a valid number) when the quadrant, offset or circle is unusable.
Extended PosicionKVL(const InfoCasas& casasAR, int cuadrante, Extended desplazamiento);

// ---- Chart points at a trial moment ---------------------------------------

void PlanetasEnFecha(const TCartaData& carta, InfoPlanetas& planetas, TFechaUT fechaUT);
// Longitude and latitude of the bodies of mascara (bit n = body n, 1..11) as
// PlanetasEnFecha gives them, without the others, the equatorial coordinates
// or the retrograde flags. Returns the bits written. Sustituto as for
// PosicionesCuadranteEnFecha: where it answers, its values stand in for the
// analytic series.
std::uint16_t CuerposEnFecha(const TCartaData& carta, InfoPlanetas& planetas, TFechaUT fechaUT,
                             std::uint16_t mascara,
                             const TSustitutoEfemeride* sustituto = nullptr);
void CasasEnFecha(InfoCasas& casas, TModoDeltaT modoDeltaT, TLatitud latitud,
                  TLongitudEste longitudEste, TFechaUT fechaUT);
void PlanetasYCircloRA(const TCartaData& carta, InfoPlanetas& planetas, InfoCasas& casasAR,
                       TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste);
// PlanetasYCircloRA's values for the bodies of mascara (bit n = body n,
// 1..12) and the circle, computing only those bodies, without their
// retrograde flags: a sweep that follows a few bodies need not pay for a
// whole chart. The other bodies are left as they are; false (the bodies of
// mascara NaN) when the moment cannot be cast. Sustituto as for
// PosicionesCuadranteEnFecha.
bool CuerposYCirculoRAEnFecha(const TCartaData& carta, InfoPlanetas& planetas, InfoCasas& casasAR,
                              TFechaUT fechaUT, TLatitud latitud, TLongitudEste longitudEste,
                              std::uint16_t mascara,
                              const TSustitutoEfemeride* sustituto = nullptr);
void CalcularDireccionRectif(const TCartaData& radix, bool conversa, InfoPlanetas& planetas,
                             TFechaObjetivo fechaObjetivo);
void CalcularDireccionRectifConversa(const TCartaData& radix, bool conversa, InfoCasas& casas,
                                     TFechaObjetivo fechaObjetivo);
void ProgresionSimple(const TCartaData& radix, InfoPlanetas& planetas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo);
void ProgresionSimpleB(const TCartaData& radix, InfoCasas& casas, TZona zonaAlternativa,
                       TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo);
void ArcoSolarSimple(const TCartaData& radix, InfoPlanetas& planetas, TZona zonaAlternativa,
                     TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo);
void ArcoSolarSimpleB(const TCartaData& radix, InfoCasas& casas, TZona zonaAlternativa,
                      TFechaLocal fechaLocalAlternativa, TFechaObjetivo fechaObjetivo);

}  // namespace CalcAstrol
