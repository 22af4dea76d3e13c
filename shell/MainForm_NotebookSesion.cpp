// The notebook's rules for following the chart session: which change each
// of its views follows. Each rule only reads: the session is complete when it
// tells.
#include "MainForm_Notebook.h"
#include "MainForm_NotebookPaginas.h"

#include "MainForm.h"
#include "MainForm_RuedaView.h"

using namespace MainForm_Notebook;

TNotebookReportGlue::TNotebookReportGlue(TFormMain* owner) : FormMain(owner) {
    // The progression list: recomputed when it follows a moved event, filled
    // again for an explicit transit.
    suscripciones_.push_back(owner->Suscribir([this](TCambioSesion c) {
        if (!FormMain->Tablas.ListProg) return;
        if (c == TCambioSesion::TransitoCalculado)
            ActualizarListProg(true);
        else if (c == TCambioSesion::SucesoMovido && ListProgSigueSuceso())
            ActualizarListProg(false);
    }));
    // The vectors table, when its kinds read the event (the lists' rule fills
    // it for a new chart set).
    suscripciones_.push_back(owner->Suscribir([this](TCambioSesion c) {
        if ((c == TCambioSesion::SucesoMovido || c == TCambioSesion::TransitoCalculado ||
             c == TCambioSesion::RetornoColocado) &&
            TablaVectoresSigueSuceso())
            LlenarTablaVectores();
    }));
    // Every list for a new chart, another data file or synastry; the event
    // Speculum when it follows the event.
    suscripciones_.push_back(owner->Suscribir([this](TCambioSesion c) {
        if (c == TCambioSesion::SinergiaCambiada) NombresSinergia();
        if (c == TCambioSesion::CartaElegida || c == TCambioSesion::ArchivoCambiado ||
            c == TCambioSesion::SinergiaCambiada ||
            (c == TCambioSesion::SucesoMovido && SpeculumSigueSuceso()))
            LlenarListas();
    }));
}

bool TNotebookReportGlue::TablaVectoresSigueSuceso() const {
    return FormMain->Tablas.TablaVectores && TWheelViewGlue::KindsFollowEvent(*FormMain);
}

bool TNotebookReportGlue::ListProgSigueSuceso() const {
    return PaginaEs(FormMain->nbkMainInfo, kPaginaListados) &&
           PaginaEs(FormMain->nbkListado, kListProg);
}

bool TNotebookReportGlue::SpeculumSigueSuceso() const {
    const TFormMain* f = FormMain;
    return f->FechaSucesoMarcada() && f->HayCartaActiva() &&
           PaginaEs(f->nbkMainInfo, kPaginaListados) && PaginaEs(f->nbkListado, kListSpeculum);
}
