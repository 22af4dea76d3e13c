#pragma once
// Returns of a body to its natal longitude and the Moon's phases, found by
// one scan: samples at a fixed step, a sign change of the difference to the
// target bracketed, bisected to 0.01 s. The members differ only by the table
// below. Times run on the continuous day count; a position that no source
// gives ends the search with no result. No state, no messages.
#include <functional>
#include <optional>
#include <vector>

#include "AgeFile.h"
#include "ComunData.h"
#include "RevSolarGeo.h"

namespace RetornosGeo {

using RevSolarGeo::TDatosNatalesRetorno;
using RevSolarGeo::TProgresoRetorno;

// Target minus position at a moment, wrapped into -180..180; nullopt where
// no position is known.
using TDiferencia = std::function<std::optional<Extended>(Extended Momento)>;

enum class TFuente { JPL, Carta };
enum class TInicio { Anio, Ciclo, Mes };

struct TMiembro {
    Integer Cuerpo;
    TFuente Fuente;
    TInicio Inicio;
    Extended Paso;
    Extended Ventana;
    Extended Periodo;   // cycle members: start = birth + k x Periodo - Adelanto
    Extended Adelanto;
    Integer KMax;
    Boolean Posterior1900;  // acceptance: later than 1900-01-01, else a valid date
};

extern const TMiembro Venus, Mercurio, Marte, Jupiter, Saturno, Nodo, Luna;

// What the caller chose: a start moment (year members), k, or a month.
struct TParametro {
    double Momento = 0;
    Integer K = 1;
    Integer Anio = 0;
    Integer Mes = 0;
    Integer Cual = 1;
};

// Longitude (0..360) of a body for a Julian day in TT, as read from the
// covering DE file before aberration.
std::optional<Extended> LongitudEnDiaJuliano(Integer Cuerpo, double JD);
std::optional<Extended> LongitudEnMomento(const TMiembro& M, Extended Momento);
std::optional<Extended> DiferenciaConNatal(const TMiembro& M, Extended Momento, Extended Natal);

// Bisection of a bracket [a, b] whose ends differ in sign.
std::optional<Extended> RefinarRaiz(const TDiferencia& F, Extended A, Extended B);

// Samples T0 + i x Paso for i = 0..N (none beyond Tope), each bracket that
// changes sign refined and handed to Raiz, which answers False to stop.
// A root on a sample is that sample, counted once. False when a sample or
// a refinement had no position.
bool Escanear(const TDiferencia& F, Extended T0, Extended Paso, Integer N, Extended Tope,
              const std::function<bool(Extended Raiz)>& Raiz, const TProgresoRetorno& Progreso);

// F with the samples of a scan over [Desde, Hasta] (step Paso) computed
// ahead on several threads: the same values, each sample's error (an
// exception) raised when the scan reaches it. F must be safe to call from
// several threads at once, as the engine's positions are.
TDiferencia ConMuestrasParalelas(const TDiferencia& F, Extended Desde, Extended Hasta,
                                 Extended Paso);

// The earliest root in [Inicio, Inicio + Ventana]; 0 if none.
Extended BuscarPrimera(const TDiferencia& F, Extended Inicio, Extended Paso, Extended Ventana,
                       const TProgresoRetorno& Progreso);
// The roots in [Desde, Hasta): the first two and how many; samples stop at
// Hasta.
Integer BuscarEnIntervalo(const TDiferencia& F, Extended Desde, Extended Hasta, Extended Paso,
                          const TProgresoRetorno& Progreso, Extended& Primero, Extended& Segundo);

// The earliest return in the member's fixed window from Inicio; 0 if none.
Extended BuscarRetorno(const TMiembro& M, Extended Natal, Extended Inicio,
                       const TProgresoRetorno& Progreso);

// The Moon's returns inside [Desde, Hasta): the first two and how many.
void BuscarRetornosDelMes(Extended Natal, Extended Desde, Extended Hasta,
                          const TProgresoRetorno& Progreso, Extended& Primero, Extended& Segundo,
                          Integer& Cuenta);

// The body's longitude at birth; False without a birth moment after 1800.
Extended LongitudNatal(const TMiembro& M, const TPersona& Persona,
                       const TDatosNatalesRetorno& Datos, Boolean& Ok);

// Longitud east positive; the chart is cast in UT with zone 0.
void CalcularCartaEnLugar(double Momento, double Latitud, double Longitud, TCartaData& Carta,
                          InfoCasas& Cuspides, InfoCasas& CirculoAR);

Boolean Aceptado(const TMiembro& M, double Momento);
Integer AjustarCiclo(const TMiembro& M, Integer K);

// The search and the result chart; Momento 0, a zero chart and empty arrays
// when there is none. Zona is not used.
void CalcularRetorno(const TMiembro& M, const TPersona& Persona, const TParametro& Parametro,
                     double& Momento, InfoCasas& Cuspides, InfoCasas& CirculoAR,
                     const TDatosNatalesRetorno& Datos, double Latitud, double Longitud,
                     double Zona, const TProgresoRetorno& Progreso, TCartaData& Carta);

// The chart of a moment for the outer wheel, through ArmarCartaRetorno.
void ArmarAnillo(TCartaData& Anillo, const TCartaData& Carta, const InfoCasas& Cuspides,
                 const InfoCasas& CirculoAR, double Zona);

}  // namespace RetornosGeo
