#pragma once
// The return of the lunar node to its natal longitude: the shared search with its
// own row of the member table.
#include "RetornosGeo.h"

namespace NodeReturnGeo {

inline const RetornosGeo::TMiembro& Miembro() { return RetornosGeo::Nodo; }

#include "RetornosGeo_Unidad.inc"

inline double BuscarRetorno(Extended Natal, double Inicio,
                            const RetornosGeo::TProgresoRetorno& Progreso = nullptr) {
    return static_cast<double>(RetornosGeo::BuscarRetorno(Miembro(), Natal, Inicio, Progreso));
}
// Longitud east positive.
inline void CalcularRetorno(const TPersona& Persona, Integer K, double& Momento,
                            InfoCasas& Cuspides, InfoCasas& CirculoAR,
                            const RetornosGeo::TDatosNatalesRetorno& Datos, double Latitud,
                            double Longitud, double Zona,
                            const RetornosGeo::TProgresoRetorno& Progreso, TCartaData& Carta) {
    RetornosGeo::TParametro p;
    p.K = K;
    RetornosGeo::CalcularRetorno(Miembro(), Persona, p, Momento, Cuspides, CirculoAR, Datos, Latitud,
                                 Longitud, Zona, Progreso, Carta);
}

}  // namespace NodeReturnGeo
