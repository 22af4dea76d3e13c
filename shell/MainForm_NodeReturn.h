#pragma once
#include "MainForm_Pendiente.h"

class TNodeReturnMainGlue : public TControladorPendiente {
public:
    explicit TNodeReturnMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Retorno del Nodo Geometrico") {}
    void Refresh() {}
};
