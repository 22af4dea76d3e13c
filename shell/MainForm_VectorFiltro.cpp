// The vector filter panel as the main window uses it: its refresh handler,
// its group buttons and the reading of the filter.
#include "MainForm_VectorFiltro.h"

#include <tuple>

#include <QCheckBox>

#include "ExceptionGuard.h"
#include "MainForm.h"
#include "MainForm_Notebook.h"
#include "MainForm_RuedaView.h"
#include "StringGrid.h"
#include "VectorFiltroPanel.h"

namespace {

// Adapts the window's controls to TVistasRefresco. The methods use f_ unchecked, so Para must run
// first; the presence checks read the Tablas pointers at each call.
class TVistasVentana : public TVistasRefresco {
public:
    void Para(TFormMain* f) { f_ = f; }
    bool HayTablaVectores() const override { return f_->Tablas.TablaVectores != nullptr; }
    void RefrescarTablaVectores() override { f_->NotebookReportGlue->RefrescarTablaVectores(); }
    bool HayGrillaRegencias() const override { return f_->Tablas.Regencias != nullptr; }
    void RellenarRegencias() override { f_->NotebookReportGlue->FillRegencias(); }
    void InvalidarRueda() override { f_->WheelViewGlue->InvalidateWheel(); }
    void RepintarGrillas() override {
        const TControlesTablas& t = f_->Tablas;
        for (QWidget* g : std::initializer_list<QWidget*>{t.TablaVectores, t.DetAspLat,
                                                          t.Dispositores, t.DispComp, t.Regencias,
                                                          t.Speculum, t.Efemerides, t.ListProg})
            if (g) g->update();
    }

private:
    TFormMain* f_ = nullptr;
};

// Holds one pointer, returned by reference so that De reads and SetForTests writes the same slot.
TVistasRefresco*& VistasDePrueba() {
    static TVistasRefresco* v = nullptr;
    return v;
}

}  // namespace

TVistasRefresco& MainFormVistas::De(TFormMain* form) {
    if (VistasDePrueba()) return *VistasDePrueba();
    // UI thread only: one binding, pointed at the asking window.
    static TVistasVentana propia;
    // The binding is shared and re-pointed on each call, so use the returned reference at once; a
    // later call for another window redirects it.
    propia.Para(form);
    return propia;
}

// Null brings the window's binding back. Only the pointer is stored, so the object must outlive
// its use here.
void MainFormVistas::SetForTests(TVistasRefresco* vistas) { VistasDePrueba() = vistas; }

TFiltroAgenda TFormMain::LeerFiltroRueda() const { return VectorFiltroPanel::LeerFiltro(Filtro); }

// The vector table is refreshed only with an active chart and an existing table; the wheel is
// invalidated in either case.
void TFormMain::FiltroCambiado() {
    if (SuspenderRefresco) return;
    TVistasRefresco& vistas = MainFormVistas::De(this);
    if (HayCartaActiva() && vistas.HayTablaVectores()) vistas.RefrescarTablaVectores();
    vistas.InvalidarRueda();
}

void TFormMain::SetSuspenderRefresco(bool suspender) { SuspenderRefresco = suspender; }

void TFormMain::ConectarPanelFiltro() {
    VectorFiltroPanel::ConectarCheckBoxes(Filtro, SuspenderRefresco, [this] {
        ExceptionGuard::Run(this, [this] { FiltroCambiado(); });
    });
}

void TFormMain::FijarOperacionesFiltro() {
    // Copies the pointers into one common type, so the panel's check boxes must exist before this
    // runs.
    const auto cajas = [](const auto& grupo) {
        return std::vector<QCheckBox*>(grupo.begin(), grupo.end());
    };
    const std::tuple<TOrden, std::vector<QCheckBox*>, bool> grupos[] = {
        {TOrden::SeleccionarCasas, cajas(Filtro.Casas), true},
        {TOrden::DeseleccionarCasas, cajas(Filtro.Casas), false},
        {TOrden::SeleccionarPlanetas, cajas(Filtro.Planetas), true},
        {TOrden::DeseleccionarPlanetas, cajas(Filtro.Planetas), false},
        {TOrden::SeleccionarVectores, cajas(Filtro.Vectores), true},
        {TOrden::DeseleccionarVectores, cajas(Filtro.Vectores), false}};
    for (const auto& [orden, grupo, valor] : grupos) {
        // Before C++20 a lambda cannot capture a structured binding by name, hence this copy and
        // the g initializer below.
        const bool v = valor;
        FijarOperacion(orden, [this, g = grupo, v] {
            VectorFiltroPanel::MarcarGrupo(
                g, v, [this] { FiltroCambiado(); }, SuspenderRefresco);
        });
    }
    // This box goes straight to the wheel: its toggle neither refreshes the vector table nor
    // consults SuspenderRefresco.
    if (Filtro.ImagenVector)
        connect(Filtro.ImagenVector, &QCheckBox::toggled, this, [this] {
            ExceptionGuard::Run(this, [this] { MainFormVistas::De(this).InvalidarRueda(); });
        });
}
