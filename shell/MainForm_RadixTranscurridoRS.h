#pragma once
// Opens the radix transcurrido window on the active chart, a fresh modal
// window for every use.
#include <functional>
#include <memory>
#include <string>

#include "ComunData.h"

class QWidget;
class TFormMain;
class TFormRadixTranscurridoRS;

// What the launcher reads from the main window; tests fake it.
class TAccesosRadixTranscurridoRS {
public:
    virtual ~TAccesosRadixTranscurridoRS() = default;
    virtual QWidget* Ventana() const = 0;
    virtual bool HayCartaActiva() const = 0;
    virtual TCalculoCarta GetCartaActiva() const = 0;
    virtual Int32 GetIdCartaActiva() const = 0;
    virtual std::string GetArchivoDatos() const = 0;
};

class TRadixTranscurridoRSMainGlue {
public:
    explicit TRadixTranscurridoRSMainGlue(TFormMain* owner);
    explicit TRadixTranscurridoRSMainGlue(std::unique_ptr<TAccesosRadixTranscurridoRS> accesos);
    ~TRadixTranscurridoRSMainGlue();

    void Execute();

    // Tests: replaces the modal showing (the window is freed after it).
    static void SetMostrarForTests(std::function<void(TFormRadixTranscurridoRS&)> mostrar);

private:
    std::unique_ptr<TAccesosRadixTranscurridoRS> a_;
};
