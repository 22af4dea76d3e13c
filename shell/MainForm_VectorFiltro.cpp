// The vector filter panel as the main window uses it: its refresh handler,
// its group buttons and the reading of the filter.
#include "MainForm_VectorFiltro.h"

#include <QCheckBox>

#include "ExceptionGuard.h"
#include "MainForm.h"
#include "MainForm_Notebook.h"
#include "MainForm_RuedaView.h"
#include "StringGrid.h"
#include "VectorFiltroPanel.h"

namespace {

const char* const kGrillasRepintadas[] = {"sgTablaVectores", "sgDetAspLat", "sgDispositores",
                                          "sgDispComp",      "sgRegencias", "sgSpeculum",
                                          "sgEfemerides",    "sgListProg"};

class TVistasVentana : public TVistasRefresco {
public:
    void Para(TFormMain* f) { f_ = f; }
    bool HayTablaVectores() const override {
        return f_->findChild<QWidget*>(QStringLiteral("sgTablaVectores")) != nullptr;
    }
    void RefrescarTablaVectores() override { f_->NotebookReportGlue->RefrescarTablaVectores(); }
    bool HayGrillaRegencias() const override { return Regencias() != nullptr; }
    void RellenarRegencias() override { f_->NotebookReportGlue->FillRegencias(); }
    void InvalidarRueda() override { f_->WheelViewGlue->InvalidateWheel(); }
    void RepintarGrillas() override {
        for (const char* n : kGrillasRepintadas)
            if (auto* g = f_->findChild<QWidget*>(QString::fromLatin1(n))) g->update();
    }

private:
    TStringGrid* Regencias() const {
        return f_->findChild<TStringGrid*>(QStringLiteral("sgRegencias"));
    }
    TFormMain* f_ = nullptr;
};

TVistasRefresco*& VistasDePrueba() {
    static TVistasRefresco* v = nullptr;
    return v;
}

}  // namespace

TVistasRefresco& MainFormVistas::De(TFormMain* form) {
    if (VistasDePrueba()) return *VistasDePrueba();
    // UI thread only: one binding, pointed at the asking window.
    static TVistasVentana propia;
    propia.Para(form);
    return propia;
}

void MainFormVistas::SetForTests(TVistasRefresco* vistas) { VistasDePrueba() = vistas; }

TFiltroAgenda TFormMain::LeerFiltroRueda() const { return VectorFiltroPanel::LeerFiltro(this); }

void TFormMain::FiltroCambiado() {
    if (SuspenderRefresco) return;
    TVistasRefresco& vistas = MainFormVistas::De(this);
    if (HayCartaActiva() && vistas.HayTablaVectores()) vistas.RefrescarTablaVectores();
    vistas.InvalidarRueda();
}

void TFormMain::SetSuspenderRefresco(bool suspender) { SuspenderRefresco = suspender; }

void TFormMain::ConectarPanelFiltro() {
    VectorFiltroPanel::ConectarCheckBoxes(this, SuspenderRefresco, [this] {
        ExceptionGuard::Run(this, [this] { FiltroCambiado(); });
    });
}

void TFormMain::RegistrarComandosFiltro() {
    const std::pair<const char*, const char*> grupos[] = {{"Casas", "chkCasa"},
                                                          {"Planetas", "chkPlaneta"},
                                                          {"Vectores", "chkVectorAngulo"}};
    for (const auto& [grupo, prefijo] : grupos) {
        const std::string todas = grupo == std::string("Casas") ? "Todas" : "Todos";
        for (const bool valor : {true, false}) {
            const std::string boton =
                std::string(valor ? "sbsSeleccionar" : "sbsDeseleccionar") + todas + grupo;
            const std::string p = prefijo;
            RegistrarComando(boton, [this, p, valor] {
                VectorFiltroPanel::MarcarPorPrefijo(this, p, valor, [this] { FiltroCambiado(); },
                                                    SuspenderRefresco);
            });
        }
    }
    RegistrarComando("chkImagenVector", [this] { MainFormVistas::De(this).InvalidarRueda(); });
    if (auto* imagen = findChild<QCheckBox*>(QStringLiteral("chkImagenVector")))
        connect(imagen, &QCheckBox::toggled, this, [this] { EjecutarComando("chkImagenVector"); });
}
