#pragma once
// A web look-up the user started: its requests run on a worker thread while
// a small modal window with "Cancelar" keeps every window of the program
// served and keeps the command that started it from running again. Esc and
// the window's close box cancel too.
#include <functional>
#include <string>

#include "VentanaCancelable.h"

class TFormEsperaRed : public TVentanaCancelable {
public:
    TFormEsperaRed(QWidget* Owner, const QString& Texto);
    bool Cancelado() const { return EstaCancelado(); }
};

namespace EsperaRed {

// Runs Trabajo on this thread with its web requests waiting in the window
// (HttpClient::TEspera); false when the user cancelled, the requests then
// having failed.
bool Ejecutar(QWidget* Owner, const std::string& Texto, const std::function<void()>& Trabajo);

}  // namespace EsperaRed
