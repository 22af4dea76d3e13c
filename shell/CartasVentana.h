#pragma once
// The charts the main window shows, in one place: the active chart set, the
// outer chart as this window placed it last, and which return or lunation
// the outer wheel shows. The window's views and controllers read and set
// them here.
//
// The calculator keeps its own active and outer chart for the routines that
// read them there (the progression list, the derived charts); other tools
// write them too, which is why the outer chart is kept here as well. Of the
// modes the calculator keeps only the solar-return flag, which the
// progression list reads; this object keeps that copy in step.
#include <string>

#include "CalcAstrol.h"
#include "CartasCarta.h"
#include "ModosCarta.h"

class TCartasVentana {
public:
    TCalculoCarta Calculo;
    // Empty until this window places its first outer chart: the transit ring
    // is then the set's own event chart.
    CalcAstrol::TCartaExternaFija Externa{{}, {}, {}, {}, false};

    const TModosCarta& Modos() const { return modos_; }
    // Every mode off but the given one.
    void ActivarModo(TModosCarta::TBandera propia);
    void SetModo(TModosCarta::TBandera bandera, bool valor);
    void LimpiarModos();
    void SetTituloLunacion(const std::string& titulo) { modos_.TituloLunacion = titulo; }

    // After this window cast the event chart into the calculator: its outer
    // chart when the cast succeeded; a failed one leaves the arrays as this
    // window placed them.
    void TomarCartaExternaCalculada();
    // After this window placed arrays into the calculator's outer chart.
    void TomarArraysExternos();
    // After this window prepared a return chart there: no computed chart.
    void TomarRetornoPreparado();

private:
    void SeguirEnCalculador() const;
    TModosCarta modos_;
};
