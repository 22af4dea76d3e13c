/*
 * Runs the rectification window modally on the active chart's radix, after the check shared with
 * the prediction tool; an empty path means a message was already shown, so Execute stops quietly.
 */
#include "MainForm_Rectificacion.h"

#include "FormRectificacion.h"
#include "MainForm.h"
#include "MainForm_Prediccion.h"

void TRectificacionMainGlue::Execute() {
    const std::string ruta = RutaParaHerramientaTopocentrica(
        Owner, "Seleccione una carta (doble clic en la lista) antes de rectificar.");
    if (ruta.empty()) return;
    // Made and freed here, whichever way the modal loop ends.
    TFormRectificacion ventana(Owner);
    TCarta persona;
    Owner->GetPersonaActiva(persona);
    ventana.CargarCartaActiva(ruta, persona.Id, Owner->Sesion.Calculo.Radix);
    ventana.exec();
}
