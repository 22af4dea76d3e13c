#pragma once
#include "MainForm_Pendiente.h"

class TRectificacionMainGlue : public TControladorPendiente {
public:
    explicit TRectificacionMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Rectificacion Topocentrica") {}
};
