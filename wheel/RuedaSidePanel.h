#pragma once
// The text and glyph panel beside the chart wheel. The line formatters and
// the value routines here are Qt-free: the printed report headers use them
// too. The drawing routines are in RuedaSidePanelDraw.h.
#include <functional>
#include <string>

#include "ComunData.h"
#include "RtlTypes.h"

class TImageList;

// The inner chart's context, filled by the caller for each paint.
struct TSidePanelContext {
    Int32 TipoCarta = 0;
    std::string Titulo;
    std::string Nombre;
    double FechaLocal = 0;
    double HoraLocal = 0;
    double FechaHoraUT = 0;
    std::string TextoLugar;
    std::string Lugar;
    std::string Pais;
    double Latitud = 0;
    double Longitud = 0;
    double Zona = 0;
    bool LongitudOeste = false;
    bool Ascensional = false;
    bool CartaValida = false;
    bool MostrarPassword = false;
    bool MostrarPuntajes = false;
    TCartaData Carta;
    InfoPlanetas PlanetasVista;
    InfoPlanetas PlanetasRadix;
    InfoCasas CasasRadix;
    InfoCasas CasasARRadix;
    const TImageList* Glifos = nullptr;
    Extended ArcoTransposicion = 0;
};

// The outer chart's context of a double wheel.
struct TSidePanelExtContext {
    bool Valido = false;
    Int32 TipoCarta = 0;
    std::string Titulo;
    std::string TituloModo;
    std::string Nombre;
    std::string NombreSinergia;
    double FechaLocal = 0;
    double HoraLocal = 0;
    double FechaHoraUT = 0;
    std::string TextoLugar;
    std::string Lugar;
    std::string Pais;
    double Latitud = 0;
    double Longitud = 0;
    double Zona = 0;
    bool LongitudOeste = false;
    bool Ascensional = false;
    bool CartaValida = false;
    bool MostrarCuspides = false;
    TCartaData Carta;
    InfoCasas Casas;
    bool TieneARMC = false;
    Extended ARMCModo = 0;
    bool TieneResultadosRS = false;
    std::string ResultadoRS1;
    std::string ResultadoRS2;
    std::string ResultadoRS3;
    std::string ResultadoRS4;
    const TImageList* Glifos = nullptr;
    Extended ArcoTransposicion = 0;
};

namespace RuedaSidePanel {

std::string ChartKindTitle(Int32 Kind);

// "Fecha: lunes, 05-ene-1970"; a date of 0 or not a number gives
// "Fecha: (sin fecha)". A non-zero AnioExplicito is an astronomical year
// before Christ: the day and month come from Fecha.
std::string FormatDateLine(Int32 AnioExplicito, double Fecha);
// Universal time of day (0..1) of a local time of day at a zone in hours.
double UniversalTimeOfDay(double Hora, double Zona);
std::string FormatTimeLine(bool EsLMT, double Zona, double Hora);
std::string FormatPlaceLine(const std::string& Lugar, const std::string& TextoLugar,
                            const std::string& Pais);
std::string FormatCoordinate(bool EsLatitud, bool LongitudOeste, Extended Valor);
std::string FormatCoordinatesLine(bool LongitudOeste, bool EsLMT, double Zona, double Longitud,
                                  double Latitud);

// The clock the age is measured to (local time); tests hand in their own.
using TClock = std::function<double()>;
double LocalNow();
bool AgeParts(const TCartaData& Carta, Word& Anios, Word& Meses, Word& Dias,
              const TClock& Ahora = LocalNow);
// "34 años, 2 meses, 11 días", or empty when there is no age.
std::string FormatAgeLine(const TCartaData& Carta, const TClock& Ahora = LocalNow);

bool UsesLMT(const TCartaData& Carta, double Fecha);

void PlanetsOfKind(Int32 Kind, const InfoPlanetas& PlanetasRadix,
                   const InfoPlanetas& PlanetasTransito, InfoPlanetas& Vista,
                   const InfoPlanetas& PlanetasOtro);
void CopyRadixArrays(const InfoPlanetas& Planetas, const InfoCasas& Casas, const InfoCasas& CasasAR,
                     InfoPlanetas& PlanetasCopia, InfoCasas& CasasCopia, InfoCasas& CasasARCopia);
void CopyChartArrays(const TCartaData& Carta, InfoPlanetas& Planetas, InfoCasas& Casas,
                     InfoCasas& CasasAR);
void CopyCusps(const InfoCasas& Casas, InfoCasas& Copia);

// ---- Values the panel shows -------------------------------------------------

// Finite and below 1e9 in magnitude.
bool PosicionValida(Extended x);
// Sign 1..12 of a position, 0 when the position does not count.
Integer SignOfPosition(Extended x);
// Sign 1..12 of a cusp: its stored sign, else the sign of its longitude.
Integer SignOfCusp(const TCuspide& c);
// +1, +2, -1, -2 or 0 for a body's dignity in the sign of its ecliptic or
// ascensional position.
Integer DignityMark(Integer Cuerpo, const RecPlaneta& P, bool Asc);
// The mark's dignity code for ComunData's picture and colour routines.
Integer DignityOfMark(Integer Mark);
std::string DignityMarkText(Integer Mark);

// ARMC to show, normalised to 0..360.
Extended InnerArmc(const TSidePanelContext& Ctx);
Extended OuterArmc(const TSidePanelExtContext& Ctx);
// "ARMC: ..." for a kind; the sign glyph (of ArmcSign) follows it on screen
// except for kinds 9 and 10.
std::string FormatArmcText(Int32 Kind, Extended Armc);
Integer ArmcSign(Extended Armc);  // 0..11
bool ArmcHasGlyph(Int32 Kind);
std::string FormatTranspositionArc(Extended Arco);
// "[DD° MM' SS\"]" of a cusp's position within its sign.
std::string FormatCuspPosition(const TCuspide& c);

// Score groups of the element, modality and sign-quarter blocks.
enum class TScoreKind { Elementos, Modalidades, Cuartos };
constexpr int ScoreTotal = 17;
struct TScoreGroup {
    std::string Nombre;
    TColor Color = 0;
    int Puntos = 0;
};
struct TScoreBlock {
    std::string Titulo;
    std::vector<TScoreGroup> Grupos;
};
TScoreBlock ComputeScores(TScoreKind Kind, const InfoPlanetas& Planetas, const InfoCasas& Casas,
                          const InfoCasas& CasasAR, bool Ascensional);
// "47.06%" with the screen's decimal separator.
std::string FormatScorePercent(int Puntos);
int ScoreBarWidth(int Puntos);

}  // namespace RuedaSidePanel
