#pragma once
// The radix transcurrido window: modal, made and freed by its launcher for
// each use; a thin binding over FormRadixTranscurridoRSModelo.
#include <filesystem>
#include <string>

#include <QDialog>

#include "AgeFile.h"
#include "FormRadixTranscurridoRSModelo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TSpinEdit;
class TStringGrid;

class TFormRadixTranscurridoRS : public QDialog {
public:
    explicit TFormRadixTranscurridoRS(QWidget* owner);

    void CargarCartaActiva(const std::string& rutaDatos, Int32 idCarta, const TCartaData& natal);
    void Calcular();
    // A press on the header row sorts by that column.
    void OrdenarPorColumna(int columna);

    const FormRadixTranscurridoRS::TArrParTranspuestoRS& Pares() const { return pares_; }

private:
    void Construir();
    void LlenarGrilla();

    std::filesystem::path ruta_;
    Int32 idCarta_ = -1;
    TCartaData natal_;
    TPersona persona_;
    TAgeLocationList lugares_;
    FormRadixTranscurridoRS::TArrParTranspuestoRS pares_;
    FormRadixTranscurridoRS::TOrden orden_;

    QLabel* lblCarta = nullptr;
    TSpinEdit* seAnio = nullptr;
    QComboBox* cboUbicacion = nullptr;
    TSpinEdit* seOrbe = nullptr;
    QPushButton* btnCalcular = nullptr;
    QCheckBox* chkUsarGeometrica = nullptr;
    TStringGrid* sgResultados = nullptr;
    QLabel* lblResultado = nullptr;
    QPushButton* btnCerrar = nullptr;
};
