#pragma once
#include "MainForm_Pendiente.h"

class TPrediccionMainGlue : public TControladorPendiente {
public:
    explicit TPrediccionMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Prediccion - Transitos Ascensionales") {}
};
