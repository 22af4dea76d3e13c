#pragma once
// Turns a chart of the chart list, or the present moment, into the active
// chart set (radix and derived charts for a target moment), and recomputes
// the derived charts for another moment. No state, no window: the caller owns
// the set and shows the error text.
#include <functional>
#include <string>

#include "CartasCarta.h"
#include "ComunData.h"

class TCartasCrud;

namespace CartaActivaMgr {

// The chart of the present moment at latitude 0, longitude 0; Inicio is the
// universal time now. The radix keeps the wall-clock reading as its time.
void IniciarCartaAhora(TCalculoCarta& Calculo, double& Inicio);
bool LeerCartaPorId(const TCartasCrud* Crud, Int32 Id, TCarta& Carta);
bool LeerCartaSeleccionada(const TCartasCrud* Crud, TCarta& Carta);
// Only Carta.Id is used. False with the message in Error; the set is left
// untouched when the person cannot be read. The calculator's active chart is
// the caller's to set.
bool ActivarCarta(const TCarta& Carta, const std::string& Ruta, TCalculoCarta& Calculo,
                  std::string& Error, double Fecha);
// Nothing for a set whose radix was never computed; the slot Transito is left
// to the caller.
void RecalcularCarta(TCalculoCarta& Calculo, double Fecha);
// Tests: paso sees (and may change or throw on) the radix ActivarCarta or
// IniciarCartaAhora has just cast, before the rest of the chart set; empty
// goes back to nothing.
void SetTrasRadixForTests(std::function<void(TCartaData& radix)> paso);
// The local birth date-time of a computed chart.
double FechaHoraCarta(const TCartaData& Carta);

}  // namespace CartaActivaMgr
