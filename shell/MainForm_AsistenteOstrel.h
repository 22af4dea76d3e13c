#pragma once
// Attaches the assistant tools to the main window: the assistant window, the
// AI prompt and the asteroid positions, each with the active chart.
#include <memory>
#include <string>

#include "ComunData.h"

class QWidget;
class TFormMain;

// What the tools read from the main window; tests use a fake.
class TAccesosAsistente {
public:
    virtual ~TAccesosAsistente() = default;
    virtual bool HayCartaActiva() const = 0;
    // Computes the chart when needed; false (with its own message) on failure.
    virtual bool AsegurarCartaCalculada() = 0;
    virtual TCalculoCarta GetCartaActiva() const = 0;
    virtual TTablasOrbes GetTolerancias() const = 0;
    // The person's names, a blank and the surnames.
    virtual std::string GetNombreCompleto() const = 0;
    virtual QWidget* Ventana() const = 0;
};

class TAsistenteOstrelMainGlue {
public:
    explicit TAsistenteOstrelMainGlue(TFormMain* owner);
    explicit TAsistenteOstrelMainGlue(std::unique_ptr<TAccesosAsistente> accesos);
    ~TAsistenteOstrelMainGlue();
    TAsistenteOstrelMainGlue(const TAsistenteOstrelMainGlue&) = delete;
    TAsistenteOstrelMainGlue& operator=(const TAsistenteOstrelMainGlue&) = delete;

    void Execute();
    // The menu's AI prompt and asteroid entries.
    void GenerarPrompt();
    void Asteroides();

private:
    std::unique_ptr<TAccesosAsistente> accesos_;
};
