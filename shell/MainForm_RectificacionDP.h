#pragma once
#include "MainForm_Pendiente.h"

class TRectificacionDPMainGlue : public TControladorPendiente {
public:
    explicit TRectificacionDPMainGlue(TFormMain* owner) : TControladorPendiente(owner, "Rectificacion asistida (DP)...") {}
};
