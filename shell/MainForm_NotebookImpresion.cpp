// Printing of the notebook's page shown.
#include "MainForm_Notebook.h"
#include "MainForm_NotebookPaginas.h"

#include "DispositoresPrint.h"
#include "EfemeridesPrint.h"
#include "ListProgPrint.h"
#include "MainForm.h"
#include "MsgDlg.h"
#include "RegenciasPrint.h"
#include "InformePosiciones.h"

using namespace MainForm_Notebook;

// Each list's case runs its fill again before opening the report, so the printout does not depend
// on when the page was last filled.
void TNotebookReportGlue::PrintPage() {
    TFormMain* f = FormMain;
    const TImageList* glifos = &f->ImgGlifos;
    const int pagina = f->nbkListado ? f->nbkListado->currentIndex() : -1;
    const bool enListados = f->nbkMainInfo && f->nbkMainInfo->currentIndex() == kPaginaListados;
    // Off the lists page the inner stack still has a current index, so -1 takes its place and
    // leads to the message; a missing stack ends there too.
    switch (enListados ? pagina : -1) {
    case kListProg:
        // LlenarProgresiones only reads the session, so the charts have to be brought up to date
        // first.
        PrepararCartas();
        LlenarProgresiones();
        ListProgPrint::ShowListProgReport(f, glifos);
        return;
    case kListSpeculum:
        FillSpeculum();
        SpeculumPrint::ShowSpeculumReport(f, glifos);
        return;
    case kListResumen:
        FillRegencias();
        RegenciasPrint::ShowRegenciasReport(f, glifos);
        return;
    case kListDispositores:
        FillDispositores();
        DispositoresPrint::ShowDispositoresReport(f, glifos);
        return;
    case kListEfemerides:
        FillEfemerides();
        EfemeridesPrint::ShowEfemeridesReport(f, glifos);
        return;
    default: MsgDlg::Information(f, "Impresion no disponible para esta vista.");
    }
}
