#pragma once
// The agenda window's inputs as the main window hands them over when the
// agenda opens on a 1985 Madrid birth: the chart cast as the main window
// activates a person, the default orb tables, the filter as the focus (the
// Sun, the window's first) marks it, the orb group as the mode sets it, the
// natal place as the event place. The sweep itself is the window's own
// (AgendaAstrologicaModelo::PrepararBarrido and BarrerAgenda).
#include <string>

#include "AgendaAstrologicaModelo.h"
#include "CalcAstrol.h"
#include "ComunData.h"
#include "DateTimeRtl.h"

namespace AgendaVentanaDatos {

// 10 March 1985, 15:30 local time at a place (west positive) and zone
// (whole hours east).
inline TCartaData Natal1985(double latitud, double longitud, int zona) {
    TCartaData entrada;
    entrada.FechaLocal = DateTimeRtl::EncodeDate(1985, 3, 10);
    entrada.HoraLocal = DateTimeRtl::EncodeTime(15, 30, 0, 0);
    entrada.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 3, 10, 15 - zona, 30, 0, 0);
    entrada.Zona = zona;
    entrada.Latitud = latitud;
    entrada.Longitud = longitud;
    entrada.ModoDeltaT = 1.0;
    // As the main window activates a chart: the cast, then the birth's own
    // local time and zone.
    TCartaData natal;
    CalcAstrol::CalcularCartaB(entrada, natal);
    natal.FechaHoraUT = entrada.FechaHoraUT;
    natal.Zona = entrada.Zona;
    natal.FechaLocal = entrada.FechaLocal;
    natal.HoraLocal = entrada.HoraLocal;
    natal.EsLMT = entrada.EsLMT;
    return natal;
}

// Madrid, zone +1 (14:30 UT).
inline TCartaData NatalMadrid1985() { return Natal1985(40.4168, 3.7038, 1); }

// Reykjavik, 64.15 N, zone 0: a high latitude, where the ascensional circle
// turns fastest.
inline TCartaData NatalReykjavik1985() { return Natal1985(64.1466, 21.9426, 0); }

// The main window's filter panel at start: every vector, the body-body and
// body-cusp switches; no body and no cusp.
inline TFiltroAgenda FiltroInicial() {
    TFiltroAgenda f;
    f.VectoresAngulo.fill(1);
    f.ModoPlanetaPlaneta = f.ModoPlanetaCasa = 1;
    return f;
}

struct TCalculo {
    AgendaAstrologicaModelo::TEntradaCalculo Entrada;
    AgendaAstrologicaModelo::TBarridoAgenda Barrido;
    std::string Error;
};

// "Calcular" in mode modo from Desde for meses months, body to body, with
// every other control at the window's default.
inline TCalculo Calculo(const TCartaData& natal, int modo, double desde, int meses) {
    using namespace AgendaAstrologicaModelo;
    TCalculo c;
    TEntradaCalculo& e = c.Entrada;
    e.Modo = modo;
    e.Relacion = rPlaPla;
    e.Foco = 1;
    e.Natal = natal;
    ComunData::OrbesPorDefecto(e.Orbes);
    e.Filtro =
        FiltroMarcado(FiltroInicial(), MarcadoDeFoco(natal, e.Orbes, modo, e.Relacion, e.Foco));
    TEstadoOrbes orbes;
    AjustarOrbes(modo, false, e.Foco, orbes);
    c.Error = PrepararBarrido(e, desde, DateTimeRtl::IncMonth(desde, meses), orbes, natal.Latitud,
                              -natal.Longitud, c.Barrido);
    return c;
}

}  // namespace AgendaVentanaDatos
