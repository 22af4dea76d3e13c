#pragma once
// What the filter panel and the settings windows ask of the wheel and the
// table pages. The main window binds it to its view controllers; tests hand
// in their own to count the refreshes.
class TFormMain;

class TVistasRefresco {
public:
    virtual ~TVistasRefresco() = default;
    virtual bool HayTablaVectores() const = 0;
    virtual void RefrescarTablaVectores() = 0;
    virtual bool HayGrillaRegencias() const = 0;
    // The rulerships again, with the current orbs.
    virtual void RellenarRegencias() = 0;
    virtual void InvalidarRueda() = 0;
    // The table grids repainted after the wheel settings changed.
    virtual void RepintarGrillas() = 0;
};

namespace MainFormVistas {
// The window's own binding, or the test's one while set.
TVistasRefresco& De(TFormMain* form);
void SetForTests(TVistasRefresco* vistas);
}  // namespace MainFormVistas
