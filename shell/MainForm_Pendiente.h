#pragma once
// Controllers whose tool is not in the program yet: their command answers
// "En Desarrollo: " and the tool's caption. Each controller keeps its own
// unit so that the tool replaces it there.
#include <string>

class TFormMain;

class TControladorPendiente {
public:
    TControladorPendiente(TFormMain* owner, std::string titulo)
        : FormMain(owner), Titulo(std::move(titulo)) {}
    virtual ~TControladorPendiente() = default;
    TControladorPendiente(const TControladorPendiente&) = delete;
    TControladorPendiente& operator=(const TControladorPendiente&) = delete;

    void Execute();

protected:
    TFormMain* FormMain;  // owner, not owned
    std::string Titulo;
};

// Shows "En Desarrollo: " + caption over the main window.
void MostrarEnDesarrollo(TFormMain* owner, const std::string& titulo);
