#pragma once
// Topocentric rectification: for the chosen events, each body's mundane
// position at the event minus its natal one; a body whose differences agree
// within a tolerance suggests that mean as a correction of the birth ARMC.
// The window's rules (listed events, event moments, texts) are plain
// functions here so the dialog only binds them.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "ComunData.h"

namespace RectificacionTopo {

struct TRectificacionPunto {
    Int32 Planeta = 0;
    std::vector<Extended> Correcciones;  // per event, not wrapped
    bool Consistente = false;
    Extended CorreccionMedia = 0;
};

struct TResultadoRectificacionTopo {
    std::array<TRectificacionPunto, 12> Puntos;  // bodies 1..12
    bool Encontrada = false;
    Extended Correccion = 0;
    Extended ARMCCorregida = 0;  // degrees 0..360
};

// Mundane positions of bodies 1..12; index 0 unused.
using TFilaTopo = std::array<Extended, 13>;

constexpr Extended Tolerancia = 0.5;
constexpr Extended UmbralAviso = 2;
constexpr int SucesosMinimos = 2;

Extended Diferencia(Extended a, Extended b);
void CalcularRectificacion(const TFilaTopo& Natales, const std::vector<TFilaTopo>& Eventos,
                           TResultadoRectificacionTopo& Resultado, Extended ARMCProvisoria,
                           Extended Tolerancia);

// ---- The window's rules ----------------------------------------------------

// The chart's RAMC, or cusp 10 of its right-ascension circle when it has one.
Extended ARMCProvisoria(const TCartaData& Carta);
std::string TextoARMCProvisoria(Extended Armc);
// Mundane positions of the chart's bodies; zeros with fewer than 13.
TFilaTopo ValoresDeCarta(const TCartaData& Carta);
// Positions in the person's event list of the events at a stored place
// saved by the events window.
std::vector<int> SucesosListables(const TPersona& Persona);
// The universal moment of an event at its stored place: its time is local.
double MomentoUTDeSuceso(const TPersonaEvent& Evento, const TAgeLocation& Lugar);

// Chart of a moment (continuous day count, UT) at a place (east positive):
// false when it cannot be cast.
using TCalcularFilaTopo = std::function<bool(TFilaTopo& Fila, double MomentoUT, double Latitud,
                                             double LongitudEste, double ModoDeltaT)>;
bool FilaTopo(TFilaTopo& Fila, double MomentoUT, double Latitud, double LongitudEste,
              double ModoDeltaT);

// "Calcular": false with the message when there is nothing to compute.
bool Calcular(const TCartaData& CartaNatal, const TPersona& Persona,
              const TAgeLocationList& Lugares, const std::vector<int>& Elegidos,
              const TCalcularFilaTopo& CalcularFila, TResultadoRectificacionTopo& Resultado,
              int& SucesosCalculados, std::string& Mensaje);

// Table of the result: (events + 1) columns, 13 rows.
std::vector<std::vector<std::string>> TablaResultado(const TResultadoRectificacionTopo& r,
                                                     int Sucesos);
std::string TextoResultado(const TResultadoRectificacionTopo& r);

}  // namespace RectificacionTopo
