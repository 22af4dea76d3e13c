#pragma once
#include "MainForm_Pendiente.h"

class TLunarReturnMainGlue : public TControladorPendiente {
public:
    explicit TLunarReturnMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Retorno Lunar Geometrico") {}
    void Refresh() {}
};
