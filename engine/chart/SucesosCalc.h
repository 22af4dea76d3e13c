#pragma once
// Model of the event panel: a date, time and place as the user entered them,
// its text form (also how an event keeps a place of its own in the data file),
// and the date, time, coordinate and zone rules the panels, editors,
// calculator and tools share. Plain routines, no state.
#include <optional>
#include <string>
#include <string_view>

#include "RtlTypes.h"

struct TCartaData;

// Time modes of a birth or event time.
constexpr Int32 ModoHoraHL = 0;   // local civil time
constexpr Int32 ModoHoraTU = 1;   // universal time
constexpr Int32 ModoHoraLMT = 2;  // local mean time of the longitude

struct TSucesoPanelState {
    std::string Fecha;  // dd.mm.yyyy
    Int32 Hora = 12;    // 0..23 with Modo24, else 1..12 with PM
    Int32 Min = 0;
    Int32 Seg = 0;
    Int32 MSeg = 0;
    bool PM = false;
    bool Modo24 = false;
    Int32 LatDeg = 0;
    Int32 LatMin = 0;
    Int32 LatSeg = 0;
    bool LatS = false;
    Int32 LonDeg = 0;
    Int32 LonMin = 0;
    Int32 LonSeg = 0;
    bool LonE = false;
    Int32 TZGra = 0;
    Int32 TZMin = 0;
    std::string Pais;
    std::string Lugar;
};

namespace SucesosCalc {

constexpr char SepPanel = '\x1E';  // between the fields of the text form
constexpr char SepE1 = '\x1F';     // between the lines of an "E1" block

void InicializarPanelState(TSucesoPanelState& S);
std::string PanelStateATexto(const TSucesoPanelState& S);
bool TextoAPanelState(std::string_view Texto, TSucesoPanelState& S);
bool EsBloqueE1(std::string_view Texto);
bool TextoAEventStore(std::string_view Texto, TSucesoPanelState& S);
double FechaHoraDePanel(const TSucesoPanelState& S);
// Texts are UTF-8: the characters that become the bytes 0x1E, 0xEA (ê) and
// 0xDF (ß) in the data file are replaced by a blank.
std::string LimpiarTexto(std::string_view Texto);

std::string FormatearFecha(Int32 Anio, Int32 Mes, Int32 Dia);
bool LeerFechaDMA(std::string_view Texto, Int32& Anio, Int32& Mes, Int32& Dia);
Int32 Hora12a24(Int32 H12, bool PM);
void Hora24a12(Int32 H24, Int32& H12, bool& PM);
void NormalizarHMS(Int32& H, Int32& M, Int32& S, Int32& MS);
double CodificarHora(Int32 H, Int32 M, Int32 S, Int32 MS);
// Throws (std::runtime_error) when the date is not a calendar date of 1..9999.
double CodificarFechaHora(Int32 Anio, Int32 Mes, Int32 Dia, Int32 H, Int32 M, Int32 S, Int32 MS);
// The same, with no value for a date that is not a calendar date of 1..9999.
std::optional<double> IntentarCodificarFechaHora(Int32 Anio, Int32 Mes, Int32 Dia, Int32 H,
                                                 Int32 M, Int32 S, Int32 MS);
bool FechaHoraLocalAUT(Int32 Anio, Int32 Mes, Int32 Dia, Int32 H, Int32 M, Int32 S, Int32 MS,
                       double ZonaHoras, double& UT);
void AjustarMinutos(Int32 M, Int32& M2, Int32& Carry);
void AjustarHoras(Int32 H, Int32 Offset, Int32& H2, Int32& Carry);
double HMSaHoras(double H, double M, double S);
void SepararGMS(double Valor, Int32& G, Int32& M, Int32& S);
bool FechaValidaD(double Valor);
// Strictly later than 1900-01-01 00:00.
bool EsPosterior1900(double Valor);
bool CoordenadasValidas(double Latitud, double Longitud);

double ZonaLMT(double Longitud);
bool EsAnioLMT(Int32 Anio);
bool EsFechaLMT(double Valor);
double ZonaAutomatica(Int32 Anio, bool& EsLMT, double Zona, double Longitud,
                      double ZonaAlternativa);
double ZonaSegunModoHora(Int32 Anio, Int32 ModoHora, bool& EsLMT, double Zona, double Longitud,
                         double ZonaAlternativa);
bool CartaUsaLMT(const TCartaData& Carta, double Fecha);
std::string FormatearZona(double Zona);

}  // namespace SucesosCalc
