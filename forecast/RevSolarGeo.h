#pragma once
// Geometric solar return: the moment the Sun comes back to its natal
// longitude, the return chart cast with an ARMC of its own, and what every
// return tool shares (natal record, birth-moment rules, zone, degree texts,
// host callbacks). No messages, no windows; chart errors pass through.
#include <functional>
#include <string>

#include "AgeFile.h"
#include "ComunData.h"

namespace RevSolarGeo {

struct TDatosNatalesRetorno {
    Boolean Valido = false;
    double MomentoUT = 0;
    Boolean TieneLugar = false;
    double Latitud = 0;
    double Longitud = 0;  // west positive, as the natal chart stores it
    Boolean UsarHoraLocal = false;
    double MomentoLocal = 0;
    double ZonaHoras = 0;  // local = UT + zone
    Boolean TieneSolNatal = false;
    Extended SolNatal = 0;
};

// Progress of a search: step number and natal Sun minus current Sun.
using TProgresoRetorno = std::function<void(Integer Paso, Extended Diferencia)>;

// The host callbacks of a return window.
struct TCallbacksRetorno {
    std::function<void(void* Sender)> OnResultado;
    std::function<void(TDatosNatalesRetorno& Datos)> OnPrepararDatosNatales;
    std::function<bool(double& Momento)> OnFechaPanel;
    // Longitude east positive.
    std::function<bool(double& Latitud, double& Longitud, double& Zona)> OnReubicacion;
};

// Stored date-times count the day toward zero with |fraction| as the time;
// the searches run on the continuous count, which the calculator decodes.
double AContinuo(double calendario);
Extended DiferenciaAngular(Extended A, Extended B);
// Back at the edge; a later moment keeps every bit.
double ACalendario(double Continuo);
// The birth moment in UT as a continuous count: the record's moment, its
// local moment less its zone, or the person's date and time less theirs.
double MomentoNacimiento(const TPersona& Persona, const TDatosNatalesRetorno& Datos);
double ZonaHorariaEnHoras(Integer Horas, Integer Minutos);
double MomentoUTDeCarta(const TCartaData& Carta);
double ResolverMomentoNatal(const TDatosNatalesRetorno& Datos, const TCartaData& Carta);
void DatosNatalesDeCarta(const TCartaData& Carta, TDatosNatalesRetorno& Datos);
void PrepararDatosNatales(const TCartaData& Carta, Boolean UsarHoraLocal,
                          TDatosNatalesRetorno& Datos, double MomentoLocal, double Zona);
// The record of a cast natal chart: its own local moment and the zone it was
// cast with (0 for a chart entered in universal time, the mean-time zone for
// LMT), so that the birth moment is the one the chart was cast for.
void DatosNatalesDeRadix(const TCartaData& Radix, TDatosNatalesRetorno& Datos);
Extended LongitudSolNatal(const TDatosNatalesRetorno& Datos, Boolean UsarSolAparente,
                          double Momento);
// Longitud east positive.
Extended LongitudSolEnLugar(Boolean Aparente, Extended Latitud, Extended Longitud, double Momento);

// The return of year Anio cast at (Latitud, Longitud east positive); Momento
// 0, empty arrays and Carta untouched when there is none.
void CalcularRevolucionSolar(const TPersona& Persona, Integer Anio, double& Momento,
                             InfoCasas& Cuspides, InfoCasas& CirculoAR,
                             const TDatosNatalesRetorno& Datos, double Latitud, double Longitud,
                             const TProgresoRetorno& Progreso, Boolean ModoPolich,
                             TCartaData& Carta);
// The return chart re-cast at another place and moment, its bodies kept.
void ReubicarCartaRS(Boolean ModoPolich, TCartaData& Carta, InfoCasas& Cuspides,
                     InfoCasas& CirculoAR, double Longitud, double Latitud, double Momento,
                     double NacimientoUT);
Extended CalcularARMCRetorno(Boolean ModoPolich, double Momento, Extended SolNatal,
                             Extended Oblicuidad, Extended Longitud, Extended DeltaT);

std::string FormatoGMS(Extended Valor);
void FormatearResumenRS(const TCartaData& Carta, std::string& SolNatalTxt, std::string& SolRSTxt,
                        std::string& OblicuidadTxt, std::string& DeltaTTxt, std::string& ArmcTxt,
                        Extended SolNatal, Extended SolRS);
std::string FormatoDiferenciaSol(Extended Valor);
Boolean DiferenciaMenorQueSegundo(Extended Valor);

}  // namespace RevSolarGeo
