#pragma once
// The agenda's sweep as it was before it was made faster, kept as the
// reference the equivalence test compares the engine's sweep with.
#include <vector>

#include "AgendaBarrido.h"

namespace BarridoPlano {

// AgendaBarrido::Barrer's arguments, without progress.
AgendaBarrido::TResultadoBarrido Barrer(
    const TCartaData& Carta, const std::vector<Int32>& Moviles,
    const AgendaBarrido::TArrBlancos& Blancos, const TFiltroAgenda& Filtro,
    const TTablasOrbes& Orbes, double Desde, double Hasta, Extended Orbe, bool MovilEsCasa,
    double Latitud, double Longitud, bool Ascensional, Int32 Tipo, double NacimientoLocal,
    double ZonaHoras, bool OrbesEstrechos, AgendaBarrido::TArrEventos& Eventos);

}  // namespace BarridoPlano
