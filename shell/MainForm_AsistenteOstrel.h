#pragma once
#include "MainForm_Pendiente.h"

class TAsistenteOstrelMainGlue : public TControladorPendiente {
public:
    explicit TAsistenteOstrelMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Asistente Astrológico (Sistema Ostrel)") {}
};
