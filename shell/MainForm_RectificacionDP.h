#pragma once
// Attaches the rectification by primary directions to the main window: checks
// the active chart, builds the session with the person's dated events and
// opens the one rectification window on it. The controller owns the session;
// the window frees itself on close and the session goes with it.
#include <filesystem>
#include <memory>
#include <string>

#include "ComunData.h"
#include "FormMainServicios.h"
#include "RectificacionDPSesion.h"

class QWidget;
class TFormMain;
class TFormRectificacionDP;

class TRectificacionDPMainGlue {
public:
    explicit TRectificacionDPMainGlue(TFormMain* owner);
    // f must outlive the controller; padre parents its messages and window.
    TRectificacionDPMainGlue(const TFormMainServicios& f, QWidget* padre);
    ~TRectificacionDPMainGlue();
    TRectificacionDPMainGlue(const TRectificacionDPMainGlue&) = delete;
    TRectificacionDPMainGlue& operator=(const TRectificacionDPMainGlue&) = delete;

    void Execute();
    // Appends the person's events that have a stored place, were saved by the
    // events window and carry a positive date, as whole days.
    static void CargarEventosPersona(TRectifDPSesion& sesion, const std::string& archivo,
                                     Int32 idCarta);
    // The window's close: the session is freed with the window.
    void FormClose();

    TFormRectificacionDP* Ventana() const { return ventana_; }
    TRectifDPSesion* Sesion() const { return sesion_.get(); }

private:
    const TFormMainServicios& f_;
    QWidget* padre_;
    TFormRectificacionDP* ventana_ = nullptr;  // owned by the main window, frees itself
    std::unique_ptr<TRectifDPSesion> sesion_;
};
