#include "MainForm_Prediccion.h"

#include <filesystem>

#include "FormPrediccionTA.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "TextUtil.h"

std::string RutaParaHerramientaTopocentrica(const TFormMainServicios& f, QWidget* padre,
                                            const std::string& sinCarta) {
    if (!f.HayCartaActiva()) {
        MsgDlg::Information(padre, sinCarta);
        return {};
    }
    const std::string ruta = TextUtil::Trim(f.GetArchivoDatos());
    std::error_code ec;
    if (ruta.empty() || !std::filesystem::is_regular_file(ruta, ec)) {
        MsgDlg::Information(padre, "No hay archivo de datos cargado.");
        return {};
    }
    return ruta;
}

TPrediccionMainGlue::TPrediccionMainGlue(TFormMain* owner) : TPrediccionMainGlue(*owner, owner) {}

void TPrediccionMainGlue::Execute() {
    const std::string ruta = RutaParaHerramientaTopocentrica(
        f_, padre_, "Seleccione una carta (doble clic en la lista) antes de buscar predicciones.");
    if (ruta.empty()) return;
    // Made and freed here, whichever way the modal loop ends.
    TFormPrediccionTA ventana(padre_);
    TCarta persona;
    f_.GetPersonaActiva(persona);
    TCalculoCarta carta;
    f_.GetCartaActiva(carta);
    ventana.CargarCartaActiva(ruta, persona.Id, carta.Radix);
    ventana.exec();
}
