#pragma once
// The chart editor window: one person of the data file with names, sex,
// birth date (also before Christ), time in the 12- or 24-hour form, time
// mode and birth place. A thin binding over TFormDatosCartaModelo; on
// "Guardar" the built person is in Persona() for the caller to write.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "Cartas.h"
#include "FormDatosCartaModelo.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TSpinEdit;

namespace FormDatosCarta {
// The place editor the window opens to create or modify a place: caption,
// the record to edit, and the query date (FechaConsulta false: its default).
// True on OK with the edited record.
using TEditorLugar = std::function<bool(QWidget* Padre, const std::string& Titulo,
                                        TAgeLocation& Lugar, bool HayFecha, double FechaConsulta)>;
void SetEditorLugar(TEditorLugar Editor);
const TEditorLugar& EditorLugar();
// The controller's chart editor: this window run modally.
std::unique_ptr<TEditorCarta> CrearEditorVentana(QWidget* Padre);
}  // namespace FormDatosCarta

class TFormDatosCarta : public QDialog {
public:
    explicit TFormDatosCarta(QWidget* AOwner = nullptr);
    ~TFormDatosCarta() override;

    TFormDatosCartaModelo& Modelo() { return m_; }
    void SetLugares(TAgeLocationList* L) { m_.Lugares = L; }
    void SetIdCarta(Int32 Id) { m_.IdCarta = Id; }
    void SetPersona(const TPersona& P);
    const TPersona& Persona() const { return m_.Persona; }

    // The handlers, as the controls call them.
    void Guardar();
    void AgregarPais();
    void AgregarLugar();
    void ModificarLugar();
    void ValidarTZ();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Construir();
    void Conectar();
    // Controls into the model, and back (with the handlers quiet).
    void Leer();
    void Escribir();
    // Reads, runs a model step, writes back; inside the exception guard.
    void Paso(const std::function<void()>& f);
    // Runs the place editor on L and saves its result through Guardar.
    void EditarLugar(const std::string& Titulo, TAgeLocation& L,
                     const std::function<std::string(TAgeLocation&)>& Guardar);

    TFormDatosCartaModelo m_;
    bool Actualizando = false;
    bool ActualizandoEra = false;
    bool mostrado_ = false;

public:
    QLineEdit* edtNombre = nullptr;
    QLineEdit* edtApellidos = nullptr;
    QRadioButton* rbFemenino = nullptr;
    QRadioButton* rbMasculino = nullptr;
    QComboBox* cboPais = nullptr;
    QComboBox* cboLugar = nullptr;
    QPushButton* SELugarAdd = nullptr;
    QPushButton* SELugarCreate = nullptr;
    QPushButton* SELugarEdit = nullptr;
    QLabel* lblGeoLat = nullptr;
    QLabel* lblGeoLon = nullptr;
    QLabel* lblGeoTZ = nullptr;
    TSpinEdit* seDay = nullptr;
    QComboBox* cboMonth = nullptr;
    TSpinEdit* seYear = nullptr;
    QRadioButton* rbDC = nullptr;
    QRadioButton* rbAC = nullptr;
    TSpinEdit* seHora = nullptr;
    TSpinEdit* seMin = nullptr;
    TSpinEdit* seSeg = nullptr;
    TSpinEdit* seMs = nullptr;
    QWidget* pnlAMPM = nullptr;
    QRadioButton* rbAM = nullptr;
    QRadioButton* rbPM = nullptr;
    QRadioButton* rb12h = nullptr;
    QRadioButton* rb24h = nullptr;
    QGroupBox* rgModoHora = nullptr;
    QRadioButton* rbModo[3] = {};
    QPushButton* btnValidarTZ = nullptr;
    QLabel* lblFechaHL = nullptr;
    QLabel* lblFechaUTC = nullptr;
    QPushButton* btnDeAcuerdo = nullptr;
    QPushButton* btnCancelar = nullptr;
};
