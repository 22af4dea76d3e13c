/*
 * Checks the active chart and its data file, then runs the prediction window modally on that
 * chart's radix. The check is a free function that the rectification launcher calls too; an empty
 * path means the user has already been told why, so callers just return.
 */
#include "MainForm_Prediccion.h"

#include <filesystem>

#include "FormPrediccionTA.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "TextUtil.h"

std::string RutaParaHerramientaTopocentrica(TFormMain* owner, const std::string& sinCarta) {
    if (!owner->HayCartaActiva()) {
        MsgDlg::Information(owner, sinCarta);
        return {};
    }
    const std::string ruta = TextUtil::Trim(owner->GetArchivoDatos());
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, and a folder
    // is refused as well.
    if (ruta.empty() || !std::filesystem::is_regular_file(ruta, ec)) {
        MsgDlg::Information(owner, "No hay archivo de datos cargado.");
        return {};
    }
    return ruta;
}

void TPrediccionMainGlue::Execute() {
    const std::string ruta = RutaParaHerramientaTopocentrica(
        Owner, "Seleccione una carta (doble clic en la lista) antes de buscar predicciones.");
    if (ruta.empty()) return;
    // Made and freed here, whichever way the modal loop ends.
    TFormPrediccionTA ventana(Owner);
    TCarta persona;
    Owner->GetPersonaActiva(persona);
    ventana.CargarCartaActiva(ruta, persona.Id, Owner->Sesion.Calculo.Radix);
    ventana.exec();
}
