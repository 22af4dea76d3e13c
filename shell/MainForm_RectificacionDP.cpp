#include "MainForm_RectificacionDP.h"

#include <QObject>

#include "AgeFile.h"
#include "DateTimeRtl.h"
#include "FormRectificacionDP.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "RectificacionDP.h"
#include "TextUtil.h"

TRectificacionDPMainGlue::TRectificacionDPMainGlue(TFormMain* owner)
    : TRectificacionDPMainGlue(*owner, owner) {}

TRectificacionDPMainGlue::TRectificacionDPMainGlue(const TFormMainServicios& f, QWidget* padre)
    : f_(f), padre_(padre) {}

TRectificacionDPMainGlue::~TRectificacionDPMainGlue() {
    // The window must not outlive the session it edits.
    if (ventana_) {
        QObject::disconnect(ventana_, nullptr, nullptr, nullptr);
        delete ventana_;
    }
}

void TRectificacionDPMainGlue::Execute() {
    if (!f_.HayCartaActiva()) {
        MsgDlg::Information(padre_,
                            "Seleccione una carta (doble clic en la lista) antes de rectificar.");
        return;
    }
    TCalculoCarta carta;
    f_.GetCartaActiva(carta);
    if (carta.Radix.Planetas.size() < 13) {
        MsgDlg::Information(padre_, "La carta activa no tiene planetas calculados.");
        return;
    }
    if (ventana_) {
        if (ventana_->isMinimized()) ventana_->showNormal();
        ventana_->show();
        ventana_->raise();
        ventana_->activateWindow();
        return;
    }
    auto sesion = std::make_unique<TRectifDPSesion>();
    TCarta persona;
    f_.GetPersonaActiva(persona);
    f_.GetNombreCompleto(sesion->Persona);
    sesion->Natal = carta.Radix;
    RectificacionDP::LimpiarPuntosMedios();
    CargarEventosPersona(*sesion, f_.GetArchivoDatos(), persona.Id);

    auto* v = new TFormRectificacionDP(padre_);
    v->setAttribute(Qt::WA_DeleteOnClose);
    // Freed with the window, whichever way it goes.
    QObject::connect(v, &QObject::destroyed, [this] { FormClose(); });
    ventana_ = v;
    sesion_ = std::move(sesion);
    v->Inicializar(sesion_.get(), f_.GetImgGlifos());
    v->show();
}

void TRectificacionDPMainGlue::CargarEventosPersona(TRectifDPSesion& sesion,
                                                    const std::string& archivo, Int32 idCarta) {
    const std::string ruta = TextUtil::Trim(archivo);
    std::error_code ec;
    if (ruta.empty() || !std::filesystem::exists(ruta, ec)) return;
    TAgeLocationList lugares;
    AgeFile::CargarLugares(ruta, lugares);
    TPersona persona;
    if (!AgeFile::LeerPersona(ruta, idCarta, &lugares, persona)) return;
    Int32 id = 0;
    for (const TPersonaEvent& e : persona.Eventos) {
        if (e.TipoLugar != 1 || e.Version != 1 || !(e.FechaHora > 0)) continue;
        RectificacionDPSesion::TRectifDPEvento ev;
        ev.Id = ++id;
        ev.Nombre = e.Titulo;
        ev.Fecha = DateTimeRtl::DateOf(e.FechaHora);
        sesion.Eventos.push_back(ev);
    }
}

void TRectificacionDPMainGlue::FormClose() {
    ventana_ = nullptr;
    sesion_.reset();
}
