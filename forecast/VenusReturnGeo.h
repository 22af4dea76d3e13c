#pragma once
// The return of Venus to its natal longitude: the shared search with its
// own row of the member table.
#include "RetornosGeo.h"

namespace VenusReturnGeo {

inline const RetornosGeo::TMiembro& Miembro() { return RetornosGeo::Venus; }

#include "RetornosGeo_Unidad.inc"

inline Extended LongitudEnDiaJuliano(double JD) {
    return RetornosGeo::LongitudEnDiaJuliano(Miembro().Cuerpo, JD).value_or(0);
}
inline double BuscarRetorno(Extended Natal, double Inicio,
                            const RetornosGeo::TProgresoRetorno& Progreso = nullptr) {
    return static_cast<double>(RetornosGeo::BuscarRetorno(Miembro(), Natal, Inicio, Progreso));
}
// Longitud east positive.
inline void CalcularRetorno(const TPersona& Persona, double Inicio, double& Momento,
                            InfoCasas& Cuspides, InfoCasas& CirculoAR,
                            const RetornosGeo::TDatosNatalesRetorno& Datos, double Latitud,
                            double Longitud, double Zona,
                            const RetornosGeo::TProgresoRetorno& Progreso, TCartaData& Carta) {
    RetornosGeo::TParametro p;
    p.Momento = Inicio;
    RetornosGeo::CalcularRetorno(Miembro(), Persona, p, Momento, Cuspides, CirculoAR, Datos, Latitud,
                                 Longitud, Zona, Progreso, Carta);
}

}  // namespace VenusReturnGeo
