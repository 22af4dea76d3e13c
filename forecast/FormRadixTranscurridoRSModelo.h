#pragma once
// The radix transcurrido against the solar return, without widgets: the
// natal chart directed in right ascension by the arc from the natal ARMC to
// the return's, each directed body paired with each return body by their
// ascensional distance, and the grid's order.
#include <string>
#include <vector>

#include "AgeFile.h"
#include "ComunData.h"
#include "RevSolarGeo.h"

namespace FormRadixTranscurridoRS {

constexpr const char* TextoSinUbicacion = "No se pudo resolver la ubicacion elegida.";
constexpr const char* TextoSinFecha = "No se pudo cargar la fecha de nacimiento de la persona.";
constexpr const char* TextoSinRetorno = "No se pudo calcular la Revolucion Solar de ese anio.";

struct TParTranspuestoRS {
    Int32 Transpuesto = 0;    // directed body 1..12
    Int32 PlanetaRS = 0;      // return body 1..12
    Extended Diferencia = 0;  // 0..180
    bool DentroDeOrbe = false;
};
using TArrParTranspuestoRS = std::vector<TParTranspuestoRS>;

// "Sol" .. "Fortuna" as the grid names them.
const char* NombreCuerpo(Int32 cuerpo);
// Distance of two ascensional positions, 0..180.
Extended DistanciaAscensional(Extended a, Extended b);
// The 144 pairs, directed body 1..12 outside, return body 1..12 inside.
TArrParTranspuestoRS CalcularPares(const InfoPlanetas& transpuestos, const InfoPlanetas& rs,
                                   Extended orbe);
// Columns 0..3; equal neighbours keep their order.
void Ordenar(TArrParTranspuestoRS& pares, int columna, bool ascendente);
std::vector<std::vector<std::string>> Filas(const TArrParTranspuestoRS& pares);
std::string TextoResultado(const TArrParTranspuestoRS& pares, Extended orbe);
// The window's natal record: the chart's own moment, place, local time and Sun.
RevSolarGeo::TDatosNatalesRetorno DatosNatales(const TCartaData& natal);

// The grid's sort state: the same column again reverses, another starts
// ascending.
struct TOrden {
    int Columna = -1;
    bool Ascendente = true;
    void Pulsar(int columna);
};

// "Calcular" after the place is resolved: the return of the year at the
// place (longitude west positive, as stored), the natal chart directed and
// paired. Empty when done, else the message.
std::string Calcular(const TPersona& persona, const TCartaData& natal, int anio, double latitud,
                     double longitudOeste, Extended orbe, bool polich, TArrParTranspuestoRS& pares);

}  // namespace FormRadixTranscurridoRS
