#pragma once
#include "MainForm_Pendiente.h"

class TAgendaHostBinder : public TControladorPendiente {
public:
    explicit TAgendaHostBinder(TFormMain* owner)
        : TControladorPendiente(owner, "Agenda Astrologica") {}
    void OpenAgenda() { Execute(); }
};
