#include "MainForm_RadixTranscurridoRS.h"

#include <filesystem>

#include "FormRadixTranscurridoRS.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "TextUtil.h"

namespace {

std::function<void(TFormRadixTranscurridoRS&)>& Mostrar() {
    static std::function<void(TFormRadixTranscurridoRS&)> f;
    return f;
}

}  // namespace

TRadixTranscurridoRSMainGlue::TRadixTranscurridoRSMainGlue(TFormMain* owner)
    : TRadixTranscurridoRSMainGlue(*owner, owner) {}

TRadixTranscurridoRSMainGlue::TRadixTranscurridoRSMainGlue(const TFormMainServicios& f,
                                                           QWidget* ventana)
    : f_(f), ventana_(ventana) {}

TRadixTranscurridoRSMainGlue::~TRadixTranscurridoRSMainGlue() = default;

void TRadixTranscurridoRSMainGlue::SetMostrarForTests(
    std::function<void(TFormRadixTranscurridoRS&)> mostrar) {
    Mostrar() = std::move(mostrar);
}

void TRadixTranscurridoRSMainGlue::Execute() {
    if (!f_.HayCartaActiva()) {
        MsgDlg::Information(ventana_,
                            "Seleccione una carta (doble clic en la lista) antes de calcular.");
        return;
    }
    const std::string ruta = TextUtil::Trim(f_.GetArchivoDatos());
    std::error_code ec;
    if (ruta.empty() || !std::filesystem::is_regular_file(ruta, ec)) {
        MsgDlg::Information(ventana_, "No hay archivo de datos cargado.");
        return;
    }
    TCarta persona;
    f_.GetPersonaActiva(persona);
    TCalculoCarta carta;
    f_.GetCartaActiva(carta);
    // Made and freed here, whichever way the showing ends.
    TFormRadixTranscurridoRS ventana(ventana_);
    ventana.CargarCartaActiva(ruta, persona.Id, carta.Radix);
    if (Mostrar())
        Mostrar()(ventana);
    else
        ventana.exec();
}
