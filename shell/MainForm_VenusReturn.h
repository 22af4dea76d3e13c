#pragma once
#include "MainForm_Pendiente.h"

class TVenusReturnMainGlue : public TControladorPendiente {
public:
    explicit TVenusReturnMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Retorno de Venus Geometrico") {}
    void Refresh() {}
};
