// The notebook's lists filled from the chart session: speculum, rulerships,
// dispositors and the progression list. The commands' fills cast what they
// read first; Llenar* only read.
#include "MainForm_Notebook.h"
#include "MainForm_NotebookPaginas.h"

#include "CalcAstrol.h"
#include "CartasCruzadas.h"
#include "Dispositores.h"
#include "ListProg.h"
#include "MainForm.h"
#include "Regencias.h"
#include "Speculum.h"

using namespace MainForm_Notebook;

void TNotebookReportGlue::ActualizarListProg(bool completo) {
    TFormMain* f = FormMain;
    auto* grid = f->Tablas.ListProg;
    if (!grid) return;
    TMomentoYLugar ml;
    f->GetMomentoYLugar(ml);
    const TCalculoCarta& c = f->Sesion().Calculo();
    if (!completo && ListProg::HasData())
        ListProg::Compute(grid, c, ml);
    else
        ListProg::FillGrid(grid, c, ml);
    auto* titulo = f->Tablas.ListProgTitulo;
    auto* meta = f->Tablas.ListProgMeta;
    if (titulo && meta) {
        std::string nombre;
        f->GetNombreCompleto(nombre);
        ListProg::UpdateCaptions(titulo, meta, c, nombre);
    }
}

// Without an active chart nothing is touched. The event is taken from the panel first, because the
// recalculation that follows is made at that event. In RevSolar mode the panel is not read, so it
// cannot replace the return being held, but the chart is still recalculated.
void TNotebookReportGlue::PrepararCartas() {
    TFormMain* f = FormMain;
    if (!f->HayCartaActiva()) return;
    if (!f->Sesion().Modo(TModoCarta::RevSolar)) f->ActualizarSucesoDesdePanel();
    f->RecalcularCartaActivaEnSuceso();
}

void TNotebookReportGlue::FillSpeculum() {
    TFormMain* f = FormMain;
    // A return held in the outer wheel is shown as it is.
    if (f->FechaSucesoMarcada() && f->HayCartaActiva() && !f->Sesion().Modo(TModoCarta::RevSolar))
        f->ActualizarSucesoDesdePanel();
    // The panel was read only if the event date is marked, as the natal chart does not need it.
    // From here on the work is the same for both dates.
    LlenarSpeculum();
}

void TNotebookReportGlue::LlenarSpeculum() {
    TFormMain* f = FormMain;
    auto* g = f->Tablas.Speculum;
    // An incomplete natal chart leaves the grid and its caption as they were, even when the event
    // chart is the one wanted.
    if (!g || !f->CartaNatalCompleta()) return;
    const TCalculoCarta& c = f->Sesion().Calculo();
    const TCartaData& carta = f->FechaSucesoMarcada() ? c.Transito : c.Radix;
    Speculum::FillSpeculumGrid(g, carta);
    std::string nombre;
    f->GetNombreCompleto(nombre);
    Speculum::ShowSpeculumCaption(f->Tablas.SpeculumTitulo, f->Tablas.SpeculumMetaCol, nombre,
                                  carta);
    // New captions change the labels' widths without resizing the panel, so no resize event would
    // place them again.
    LayoutSpeculumMeta();
}

void TNotebookReportGlue::FillRegencias() {
    TFormMain* f = FormMain;
    auto* g = f->Tablas.Regencias;
    if (!g || !f->CartaNatalCompleta()) return;
    // The type goes to Regencias::FillGrid, but the chart read is Radix in both cases, so the
    // event plays no part and nothing is cast first.
    const int tipo = f->NatalAscensionalMarcada() ? CartasCruzadas::TipoNatalAscensional
                                                  : CartasCruzadas::TipoNatalEcliptica;
    Regencias::FillGrid(g, f->Sesion().Calculo().Radix, f->Tolerancias, tipo);
}

void TNotebookReportGlue::FillDispositores() {
    TFormMain* f = FormMain;
    auto* g = f->Tablas.Dispositores;
    if (!g || !f->CartaNatalCompleta()) return;
    const TCartaData& radix = f->Sesion().Calculo().Radix;
    Dispositores::FillDispositorGrid(g, radix.Planetas);
    if (auto* comp = f->Tablas.DispComp) {
        // The vectors are calculated here from the natal chart alone and last only for this fill;
        // without the second grid they are not needed.
        TVectores vectores;
        CalcAstrol::CalcularVectores(radix.Planetas, radix.Casas, radix.CasasAR, f->Tolerancias,
                                     vectores);
        Dispositores::FillDispCompGrid(comp, vectores, radix.Planetas, f->Tolerancias,
                                       radix.CasasAR, radix.Casas);
    }
}

void TNotebookReportGlue::LlenarProgresiones() {
    TFormMain* f = FormMain;
    auto* g = f->Tablas.ListProg;
    if (!g || !f->CartaNatalCompleta()) return;
    TMomentoYLugar ml;
    f->GetMomentoYLugar(ml);
    ListProg::FillGrid(g, f->Sesion().Calculo(), ml);
    std::string nombre;
    f->GetNombreCompleto(nombre);
    ListProg::UpdateCaptions(f->Tablas.ListProgTitulo, f->Tablas.ListProgMeta,
                             f->Sesion().Calculo(), nombre);
}

// The order matters: LlenarListas only reads, so filling first would show the charts of the
// earlier event.
void TNotebookReportGlue::RefreshAllLists() {
    PrepararCartas();
    LlenarListas();
}

void TNotebookReportGlue::LlenarListas() {
    TFormMain* f = FormMain;
    LlenarSpeculum();
    LlenarProgresiones();
    FillRegencias();
    FillDispositores();
    if (f->CartaNatalCompleta() && f->Tablas.TablaVectores) LlenarTablaVectores();
    // LlenarProgresiones skips the captions when its grid is missing or the natal chart is
    // incomplete; writing them here covers those cases too.
    std::string nombre;
    f->GetNombreCompleto(nombre);
    ListProg::UpdateCaptions(f->Tablas.ListProgTitulo, f->Tablas.ListProgMeta,
                             f->Sesion().Calculo(), nombre);
}

void TNotebookReportGlue::RefreshListPage(int page) {
    PrepararCartas();
    switch (page) {
    case kListProg: LlenarProgresiones(); break;
    case kListResumen: FillRegencias(); break;
    case kListDispositores: FillDispositores(); break;
    // kListSpeculum lands here, and so does a page number without a case of its own.
    default: LlenarSpeculum(); break;
    }
}
