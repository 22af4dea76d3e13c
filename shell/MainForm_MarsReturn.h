#pragma once
#include "MainForm_Pendiente.h"

class TMarsReturnMainGlue : public TControladorPendiente {
public:
    explicit TMarsReturnMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Retorno de Marte Geometrico") {}
    void Refresh() {}
};
