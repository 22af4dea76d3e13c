#pragma once
// Opens the radix transcurrido window on the active chart, a fresh modal
// window for every use.
#include <functional>
#include <memory>
#include <string>

#include "ComunData.h"
#include "FormMainServicios.h"

class QWidget;
class TFormMain;
class TFormRadixTranscurridoRS;

class TRadixTranscurridoRSMainGlue {
public:
    explicit TRadixTranscurridoRSMainGlue(TFormMain* owner);
    // f must outlive the launcher; ventana parents its messages and window.
    TRadixTranscurridoRSMainGlue(const TFormMainServicios& f, QWidget* ventana);
    ~TRadixTranscurridoRSMainGlue();

    void Execute();

    // Tests: replaces the modal showing (the window is freed after it).
    static void SetMostrarForTests(std::function<void(TFormRadixTranscurridoRS&)> mostrar);

private:
    const TFormMainServicios& f_;
    QWidget* ventana_;
};
