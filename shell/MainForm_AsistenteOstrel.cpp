/*
 * Opens the assistant, AI prompt and asteroid windows on a copy of the active chart. Chart data,
 * orbs and the name are read through the services reference, while computing the chart and finding
 * the parent window go through the accessor object. In the program the main window fills both
 * roles; the second constructor takes them separately.
 */
#include "MainForm_AsistenteOstrel.h"

#include "FormAsistenteAstrologico.h"
#include "FormAsistenteIAPrompt.h"
#include "CartasCarta.h"
#include "FormAsteroides.h"
#include "MainForm.h"
#include "MsgDlg.h"

namespace {

class TAccesosFormMain : public TAccesosAsistente {
public:
    explicit TAccesosFormMain(TFormMain* f) : f_(f) {}
    bool AsegurarCartaCalculada() override { return f_->AsegurarCartaCalculada(); }
    QWidget* Ventana() const override { return f_; }

private:
    TFormMain* f_;
};

}  // namespace

// The window is dereferenced here and also wrapped as the accessors, so owner must not be null.
TAsistenteOstrelMainGlue::TAsistenteOstrelMainGlue(TFormMain* owner)
    : TAsistenteOstrelMainGlue(*owner, std::make_unique<TAccesosFormMain>(owner)) {}

TAsistenteOstrelMainGlue::TAsistenteOstrelMainGlue(const TFormMainServicios& f,
                                                   std::unique_ptr<TAccesosAsistente> accesos)
    : f_(f), accesos_(std::move(accesos)) {}

TCalculoCarta TAsistenteOstrelMainGlue::CartaActiva() const {
    TCalculoCarta c;
    f_.GetCartaActiva(c);
    return c;
}

TAsistenteOstrelMainGlue::~TAsistenteOstrelMainGlue() = default;

void TAsistenteOstrelMainGlue::Execute() {
    // The order matters: without an active chart the computation is not tried, so its message
    // stays away and the assistant opens empty. A failed computation also ends in the empty
    // assistant, after its message.
    const bool hay = f_.HayCartaActiva() && accesos_->AsegurarCartaCalculada();
    if (hay) {
        const TCalculoCarta c = CartaActiva();
        TTablasOrbes orbes;
        f_.GetTolerancias(orbes);
        FormAsistenteAstrologico::MostrarAsistente(accesos_->Ventana(), c.Radix.Planetas,
                                                   c.Radix.Casas, true, orbes);
    } else {
        FormAsistenteAstrologico::MostrarAsistente(accesos_->Ventana(), {}, {}, false,
                                                   TTablasOrbes{});
    }
}

void TAsistenteOstrelMainGlue::GenerarPrompt() {
    if (!f_.HayCartaActiva()) {
        MsgDlg::Information(accesos_->Ventana(),
                            "Seleccione una carta (doble clic en la lista) antes de generar el prompt.");
        return;
    }
    // The name stays empty when no chart is loaded.
    std::string nombre;
    f_.GetNombreCompleto(nombre);
    FormAsistenteIAPrompt::Mostrar(accesos_->Ventana(), CartaActiva().Radix, nombre);
}

void TAsistenteOstrelMainGlue::Asteroides() {
    // Without an opened chart, the one prepared at start-up for now.
    FormAsteroides::MostrarAsteroides(accesos_->Ventana(), CartaActiva().Radix);
}
