#pragma once
#include "MainForm_Pendiente.h"

class TMercuryReturnMainGlue : public TControladorPendiente {
public:
    explicit TMercuryReturnMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Retorno de Mercurio Geometrico") {}
    void Refresh() {}
};
