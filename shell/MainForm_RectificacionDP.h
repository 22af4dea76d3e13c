#pragma once
// Attaches the rectification by primary directions to the main window: checks
// the active chart, builds the session with the person's dated events and
// opens the one rectification window on it. The controller owns the session;
// the window frees itself on close and the session goes with it.
#include <filesystem>
#include <memory>
#include <string>

#include "ComunData.h"
#include "RectificacionDPSesion.h"

class QWidget;
class TFormMain;
class TFormRectificacionDP;
class TImageList;

// What the controller reads from the main window; tests use a fake.
class TAccesosRectificacionDP {
public:
    virtual ~TAccesosRectificacionDP() = default;
    virtual bool HayCartaActiva() const = 0;
    virtual TCalculoCarta GetCartaActiva() const = 0;
    // The active chart entry's two name texts and its chart id (-1 for none).
    virtual void GetPersonaActiva(std::string& nombre, std::string& apellidos, Int32& id) const = 0;
    virtual std::string GetArchivoDatos() const = 0;
    virtual const TImageList* GetImgGlifos() const = 0;
    virtual QWidget* Ventana() const = 0;
};

class TRectificacionDPMainGlue {
public:
    explicit TRectificacionDPMainGlue(TFormMain* owner);
    explicit TRectificacionDPMainGlue(std::unique_ptr<TAccesosRectificacionDP> accesos);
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
    std::unique_ptr<TAccesosRectificacionDP> accesos_;
    TFormRectificacionDP* ventana_ = nullptr;  // owned by the main window, frees itself
    std::unique_ptr<TRectifDPSesion> sesion_;
};
