/*
 * Forwards the Moon's return calls to RetornosGeo, adding the Luna row where the shared function
 * takes a member; the search and the chart are computed there, so a change to their logic reaches
 * the other returns too.
 */
#pragma once
// The return of the Moon to its natal longitude: the shared search with its
// own row of the member table.
#include "RetornosGeo.h"

namespace LunarReturnGeo {

inline const RetornosGeo::TMiembro& Miembro() { return RetornosGeo::Luna; }

#include "RetornosGeo_Unidad.inc"

// The shared function takes no member row, so none is passed, unlike in the two wrappers below.
inline void BuscarRetornosDelMes(Extended Natal, double Desde, double Hasta,
                                 const RetornosGeo::TProgresoRetorno& Progreso,
                                 Extended& Primero, Extended& Segundo, Integer& Cuenta) {
    RetornosGeo::BuscarRetornosDelMes(Natal, Desde, Hasta, Progreso, Primero, Segundo, Cuenta);
}
inline Extended LongitudNatal(const TPersona& Persona,
                              const RetornosGeo::TDatosNatalesRetorno& Datos, Boolean& Ok) {
    return RetornosGeo::LongitudNatal(Miembro(), Persona, Datos, Ok);
}
// Longitud east positive.
inline void CalcularRetorno(const TPersona& Persona, Integer Anio, Integer Mes, Integer Cual, double& Momento,
                            InfoCasas& Cuspides, InfoCasas& CirculoAR,
                            const RetornosGeo::TDatosNatalesRetorno& Datos, double Latitud,
                            double Longitud, double Zona,
                            const RetornosGeo::TProgresoRetorno& Progreso, TCartaData& Carta) {
    // A Moon return is picked by year, month and Cual, so K is left as TParametro sets it; the
    // node's wrapper fills K instead.
    RetornosGeo::TParametro p;
    p.Anio = Anio;
    p.Mes = Mes;
    p.Cual = Cual;
    RetornosGeo::CalcularRetorno(Miembro(), Persona, p, Momento, Cuspides, CirculoAR, Datos, Latitud,
                                 Longitud, Zona, Progreso, Carta);
}

}  // namespace LunarReturnGeo
