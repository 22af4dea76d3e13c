/*
 * Opens a new window on the active chart once a chart and a data file are confirmed. Execute
 * reaches the main window only through the accessor object a_, so another implementation can stand
 * in for it, and a shared hook can replace the modal showing.
 */
#include "MainForm_RadixTranscurridoRS.h"

#include <filesystem>

#include "FormRadixTranscurridoRS.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "TextUtil.h"

namespace {

// One hook for all launchers, empty until SetMostrarForTests fills it; setting an empty function
// brings back the modal loop.
std::function<void(TFormRadixTranscurridoRS&)>& Mostrar() {
    static std::function<void(TFormRadixTranscurridoRS&)> f;
    return f;
}

// Reads the main window at each call and keeps no copy, so Execute gets the chart active at that
// moment. The pointer isn't owned.
class TAccesosFormMain : public TAccesosRadixTranscurridoRS {
public:
    explicit TAccesosFormMain(TFormMain* f) : f_(f) {}
    QWidget* Ventana() const override { return f_; }
    bool HayCartaActiva() const override { return f_->HayCartaActiva(); }
    TCalculoCarta GetCartaActiva() const override { return f_->Sesion.Calculo; }
    Int32 GetIdCartaActiva() const override { return f_->Sesion.CartaActual.Id; }
    std::string GetArchivoDatos() const override { return f_->ArchivoDatos; }

private:
    TFormMain* f_;
};

}  // namespace

TRadixTranscurridoRSMainGlue::TRadixTranscurridoRSMainGlue(TFormMain* owner)
    : a_(std::make_unique<TAccesosFormMain>(owner)) {}

TRadixTranscurridoRSMainGlue::TRadixTranscurridoRSMainGlue(
    std::unique_ptr<TAccesosRadixTranscurridoRS> accesos)
    : a_(std::move(accesos)) {}

TRadixTranscurridoRSMainGlue::~TRadixTranscurridoRSMainGlue() = default;

void TRadixTranscurridoRSMainGlue::SetMostrarForTests(
    std::function<void(TFormRadixTranscurridoRS&)> mostrar) {
    Mostrar() = std::move(mostrar);
}

void TRadixTranscurridoRSMainGlue::Execute() {
    if (!a_->HayCartaActiva()) {
        MsgDlg::Information(a_->Ventana(),
                            "Seleccione una carta (doble clic en la lista) antes de calcular.");
        return;
    }
    const std::string ruta = TextUtil::Trim(a_->GetArchivoDatos());
    std::error_code ec;
    if (ruta.empty() || !std::filesystem::is_regular_file(ruta, ec)) {
        MsgDlg::Information(a_->Ventana(), "No hay archivo de datos cargado.");
        return;
    }
    // Made and freed here, whichever way the showing ends.
    TFormRadixTranscurridoRS ventana(a_->Ventana());
    ventana.CargarCartaActiva(ruta, a_->GetIdCartaActiva(), a_->GetCartaActiva().Radix);
    // An empty std::function tests false, so without a hook the window runs its own modal loop.
    if (Mostrar())
        Mostrar()(ventana);
    else
        ventana.exec();
}
