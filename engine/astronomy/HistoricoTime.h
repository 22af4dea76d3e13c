#pragma once
// Date-time operations that stay right on both sides of 1899-12-30, where the
// stored value keeps the calendar convention (integral part = day toward zero,
// |fraction| = time of day) instead of being a continuous day count.
#include <functional>
#include <string>

#include "RtlTypes.h"

namespace HistoricoTime {

// Fecha + |Hora| when Fecha >= 0, else Fecha - |Hora|.
double CombinarFechaHora(double Hora, double Fecha);
// False for 0, NaN and undecodable values; else True for the years 100..9999.
bool FechaValida(double Valor);
// The date-time Horas hours later (earlier when negative).
double SumarHoras(double Horas, double FechaHora);
// The date-time of a continuous day count (days since 1899-12-30).
double NormalizarFechaHora(double Continuo);
// Calendar date and time of day (fraction, to the millisecond) of FechaHora
// shifted by OffsetHoras; zeros and False when FechaHora is not valid.
bool DecodificarFechaHora(double FechaHora, double OffsetHoras, int32_t& Anio, int32_t& Mes,
                          int32_t& Dia, double& Hora);

// The one-time notice about computations for years before 1900: shown through
// the information handler the user interface installs.
void AvisarAnterior1900(int32_t Anio, bool& Mostrado);
extern const char* const TextoAvisoAnterior1900;

using TManejadorInformacion = std::function<void(const std::string& Texto)>;
void EstablecerManejadorInformacion(TManejadorInformacion Manejador);
// Tests: drops the installed handler.
void ReiniciarEstado();

}  // namespace HistoricoTime
