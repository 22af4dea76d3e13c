#include "MainForm_Rectificacion.h"

#include "FormRectificacion.h"
#include "MainForm.h"
#include "MainForm_Prediccion.h"

TRectificacionMainGlue::TRectificacionMainGlue(TFormMain* owner)
    : TRectificacionMainGlue(*owner, owner) {}

void TRectificacionMainGlue::Execute() {
    const std::string ruta = RutaParaHerramientaTopocentrica(
        f_, padre_, "Seleccione una carta (doble clic en la lista) antes de rectificar.");
    if (ruta.empty()) return;
    // Made and freed here, whichever way the modal loop ends.
    TFormRectificacion ventana(padre_);
    TCarta persona;
    f_.GetPersonaActiva(persona);
    TCalculoCarta carta;
    f_.GetCartaActiva(carta);
    ventana.CargarCartaActiva(ruta, persona.Id, carta.Radix);
    ventana.exec();
}
