#pragma once
// Attaches the assistant tools to the main window: the assistant window, the
// AI prompt and the asteroid positions, each with the active chart.
#include <memory>
#include <string>

#include "ComunData.h"
#include "FormMainServicios.h"

class QWidget;
class TFormMain;

// The tools' commands on the main window; what they read comes through
// TFormMainServicios. Tests use a fake.
class TAccesosAsistente {
public:
    virtual ~TAccesosAsistente() = default;
    // Computes the chart when needed; false (with its own message) on failure.
    virtual bool AsegurarCartaCalculada() = 0;
    virtual QWidget* Ventana() const = 0;
};

class TAsistenteOstrelMainGlue {
public:
    explicit TAsistenteOstrelMainGlue(TFormMain* owner);
    // f must outlive the controller.
    TAsistenteOstrelMainGlue(const TFormMainServicios& f,
                             std::unique_ptr<TAccesosAsistente> accesos);
    ~TAsistenteOstrelMainGlue();
    TAsistenteOstrelMainGlue(const TAsistenteOstrelMainGlue&) = delete;
    TAsistenteOstrelMainGlue& operator=(const TAsistenteOstrelMainGlue&) = delete;

    void Execute();
    // The menu's AI prompt and asteroid entries.
    void GenerarPrompt();
    void Asteroides();

private:
    TCalculoCarta CartaActiva() const;

    const TFormMainServicios& f_;
    std::unique_ptr<TAccesosAsistente> accesos_;
};
