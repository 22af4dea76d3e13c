#pragma once
#include "MainForm_Pendiente.h"

class TSaturnReturnMainGlue : public TControladorPendiente {
public:
    explicit TSaturnReturnMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Retorno de Saturno Geometrico") {}
    void Refresh() {}
};
