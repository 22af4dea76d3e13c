#pragma once
#include "MainForm_Pendiente.h"

class TRevSolarMainGlue : public TControladorPendiente {
public:
    explicit TRevSolarMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Revolucion Solar Geometrica") {}
    // The Polich variant has its own caption.
    void Execute(bool polich) {
        MostrarEnDesarrollo(FormMain, polich ? "Revolucion Solar Polich" : Titulo);
    }
    void Refresh() {}
    void ReiniciarEstadoPanel() {}
    bool ModoPolich = true;
};
