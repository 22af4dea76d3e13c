#pragma once
// "Lista de Sucesos": the life events of one person with the birth, newest
// first; adds, modifies and deletes them, writing the data file at once, and
// hands a double-clicked event to the caller.
#include <QDialog>

#include <filesystem>
#include <optional>

#include "BirthDateControls.h"
#include "FormEventosModelo.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TSpinEdit;

class TFormEventos : public QDialog {
public:
    explicit TFormEventos(QWidget* AOwner = nullptr);

    TOnSucesoElegido OnSucesoElegido;
    TOnLeerPanelSuceso OnLeerPanelSuceso;

    void CargarPersona(const std::filesystem::path& Ruta, Int32 Id);
    const FormEventosModelo::TEventosModelo& Modelo() const { return modelo_; }

    // The buttons' actions, also for tests.
    void sbNewClick();
    void sbModificarClick();
    void sbDelClick();
    void btnItemOkClick();
    void btnItemCancelClick();
    void btnCerrarClick();
    void lstEventosDblClick();

    std::optional<TFechaHoraEdicion> LeerFechaHora() const;
    void EscribirFechaHora(const TFechaHoraEdicion& F);

private:
    void LlenarLista();
    void LlenarLugares();
    void CargarEdicion(const TPersonaEvent& E);
    // A place id missing from the file gets an item of its own.
    void SeleccionarLugar(Int32 LocID);
    void MostrarEdicion(bool ConLugar);
    void OcultarEdicion();
    void Aviso(const std::string& Texto);
    Int32 IndiceElegido(bool& Hay) const;
    bool eventFilter(QObject* Obj, QEvent* Ev) override;

    void MinutosEnvueltos(bool Arriba, int Anterior);
    void SegundosEnvueltos(bool Arriba, int Anterior);
    void HoraCambiada(int Anterior);

    FormEventosModelo::TEventosModelo modelo_;
    bool actualizando_ = false;
    uint16_t ultimaFecha_[3] = {0, 0, 0};  // year, month, day

    QListWidget* lstEventos_;
    QFrame* pnlEdit_;
    QToolButton* sbNew_;
    QToolButton* sbModificar_;
    QToolButton* sbDel_;
    QLabel* lblCount_;
    BirthDateControls::TControlesFecha fecha_;
    TSpinEdit* seHora_;
    TSpinEdit* seMin_;
    TSpinEdit* seSeg_;
    TSpinEdit* seMSeg_;
    QLabel* lblLugar_;
    QComboBox* cboLugar_;
    QLabel* lblDesc_;
    QPlainTextEdit* memoDesc_;
    QPushButton* btnItemOk_;
    QPushButton* btnItemCancel_;
};
