/*
 * Opens a single non-modal rectification window and owns the session it works on. Execute checks
 * the chart, builds the session from the radix and the person's stored events, and hands the
 * window a raw pointer to it. Closing deletes the window, whose destroyed signal leads to
 * FormClose, which frees the session; the destructor does the same work in its own order.
 */
#include "MainForm_RectificacionDP.h"

#include <QObject>

#include "AgeFile.h"
#include "DateTimeRtl.h"
#include "FormRectificacionDP.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "RectificacionDP.h"
#include "TextUtil.h"

namespace {

class TAccesosFormMain : public TAccesosRectificacionDP {
public:
    explicit TAccesosFormMain(TFormMain* f) : f_(f) {}
    bool HayCartaActiva() const override { return f_->Sesion.CartaCargada; }
    TCalculoCarta GetCartaActiva() const override { return f_->Sesion.Calculo; }
    void GetPersonaActiva(std::string& nombre, std::string& apellidos, Int32& id) const override {
        // The outputs are reset first, so without a loaded chart the caller gets empty names and
        // -1, not old values.
        nombre.clear();
        apellidos.clear();
        id = -1;
        if (!f_->Sesion.CartaCargada) return;
        TCarta c;
        f_->GetPersonaActiva(c);
        nombre = c.Nombre;
        apellidos = c.Apellidos;
        id = c.Id;
    }
    std::string GetArchivoDatos() const override { return f_->ArchivoDatos; }
    const TImageList* GetImgGlifos() const override { return &f_->ImgGlifos; }
    QWidget* Ventana() const override { return f_; }

private:
    TFormMain* f_;
};

}  // namespace

TRectificacionDPMainGlue::TRectificacionDPMainGlue(TFormMain* owner)
    : accesos_(std::make_unique<TAccesosFormMain>(owner)) {}

TRectificacionDPMainGlue::TRectificacionDPMainGlue(std::unique_ptr<TAccesosRectificacionDP> accesos)
    : accesos_(std::move(accesos)) {}

TRectificacionDPMainGlue::~TRectificacionDPMainGlue() {
    // The window must not outlive the session it edits.
    if (ventana_) {
        // Disconnected first because the delete would otherwise emit destroyed and call FormClose
        // in the middle of this destructor. The session, being a member, goes after the window.
        QObject::disconnect(ventana_, nullptr, nullptr, nullptr);
        delete ventana_;
    }
}

void TRectificacionDPMainGlue::Execute() {
    if (!accesos_->HayCartaActiva()) {
        MsgDlg::Information(accesos_->Ventana(),
                            "Seleccione una carta (doble clic en la lista) antes de rectificar.");
        return;
    }
    const TCalculoCarta carta = accesos_->GetCartaActiva();
    // A chart with 12 or fewer entries counts as not calculated.
    if (carta.Radix.Planetas.size() < 13) {
        MsgDlg::Information(accesos_->Ventana(), "La carta activa no tiene planetas calculados.");
        return;
    }
    // An open window is only brought forward and keeps the session it was opened with.
    if (ventana_) {
        if (ventana_->isMinimized()) ventana_->showNormal();
        ventana_->show();
        ventana_->raise();
        ventana_->activateWindow();
        return;
    }
    auto sesion = std::make_unique<TRectifDPSesion>();
    std::string nombre, apellidos;
    Int32 id = -1;
    accesos_->GetPersonaActiva(nombre, apellidos, id);
    // The trim removes the space left over when either name is empty.
    sesion->Persona = TextUtil::Trim(nombre + " " + apellidos);
    sesion->Natal = carta.Radix;
    RectificacionDP::LimpiarPuntosMedios();
    CargarEventosPersona(*sesion, accesos_->GetArchivoDatos(), id);

    auto* v = new TFormRectificacionDP(accesos_->Ventana());
    v->setAttribute(Qt::WA_DeleteOnClose);
    // Freed with the window, whichever way it goes.
    QObject::connect(v, &QObject::destroyed, [this] { FormClose(); });
    ventana_ = v;
    // The controller takes the session before the window gets its raw pointer, which must stay
    // valid until the window is destroyed.
    sesion_ = std::move(sesion);
    v->Inicializar(sesion_.get(), accesos_->GetImgGlifos());
    v->show();
}

void TRectificacionDPMainGlue::CargarEventosPersona(TRectifDPSesion& sesion,
                                                    const std::string& archivo, Int32 idCarta) {
    const std::string ruta = TextUtil::Trim(archivo);
    std::error_code ec;
    // A missing file or person adds no events and shows no message; the window still opens.
    if (ruta.empty() || !std::filesystem::exists(ruta, ec)) return;
    TAgeLocationList lugares;
    AgeFile::CargarLugares(ruta, lugares);
    TPersona persona;
    if (!AgeFile::LeerPersona(ruta, idCarta, &lugares, persona)) return;
    Int32 id = 0;
    for (const TPersonaEvent& e : persona.Eventos) {
        // Written as a negation so that a NaN date is dropped along with zero and negative ones.
        // Ids count only the kept events: if the second of three is dropped, the others get 1 and
        // 2.
        if (e.TipoLugar != 1 || e.Version != 1 || !(e.FechaHora > 0)) continue;
        RectificacionDPSesion::TRectifDPEvento ev;
        ev.Id = ++id;
        ev.Nombre = e.Titulo;
        ev.Fecha = DateTimeRtl::DateOf(e.FechaHora);
        sesion.Eventos.push_back(ev);
    }
}

// QObject emits destroyed from its own destructor, after the window class's destructor has run, so
// the session can be freed here. The window itself must not be used any more.
void TRectificacionDPMainGlue::FormClose() {
    ventana_ = nullptr;
    sesion_.reset();
}
