#pragma once
#include "MainForm_Pendiente.h"

class TRadixTranscurridoRSMainGlue : public TControladorPendiente {
public:
    explicit TRadixTranscurridoRSMainGlue(TFormMain* owner)
        : TControladorPendiente(owner, "Radix Transcurrido - Revolucion Solar") {}
};
