#pragma once
#include "MainForm_Pendiente.h"

class TLunacionesMainGlue : public TControladorPendiente {
public:
    explicit TLunacionesMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Lunaciones (Luna Nueva/Llena)") {}
    void Refresh() {}
};
