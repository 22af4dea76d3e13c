#pragma once
#include "MainForm_Pendiente.h"

class TJupiterReturnMainGlue : public TControladorPendiente {
public:
    explicit TJupiterReturnMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Retorno de Jupiter Geometrico") {}
    void Refresh() {}
};
