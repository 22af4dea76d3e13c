#include "CartasVentana.h"

void TCartasVentana::ActivarModo(TModosCarta::TBandera propia) {
    modos_.Activar(propia);
    SeguirEnCalculador();
}

void TCartasVentana::SetModo(TModosCarta::TBandera bandera, bool valor) {
    modos_.*bandera = valor;
    SeguirEnCalculador();
}

void TCartasVentana::LimpiarModos() {
    for (TModosCarta::TBandera b : TModosCarta::kBanderas) modos_.*b = false;
    SeguirEnCalculador();
}

void TCartasVentana::SeguirEnCalculador() const {
    CalcAstrol::Estado().ModoRevSolar = modos_.ModoRevSolar;
}

void TCartasVentana::TomarCartaExternaCalculada() {
    if (CalcAstrol::Estado().CartaExternaValida)
        Externa = CalcAstrol::CartaExternaActual();
    else
        Externa.Valida = false;
}

void TCartasVentana::TomarArraysExternos() {
    const CalcAstrol::TEstadoCartas& e = CalcAstrol::Estado();
    Externa.Planetas = e.PlanetasExternos;
    Externa.Casas = e.CasasExternas;
    Externa.CasasAR = e.CasasARExternas;
}

void TCartasVentana::TomarRetornoPreparado() {
    TomarArraysExternos();
    Externa.Valida = false;
}
