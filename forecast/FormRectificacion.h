/*
 * Declares a dialog that receives a natal chart, lists events to tick and shows the outcome in a
 * grid. The chart and the last outcome are held as members, so one window works on one chart at a
 * time.
 */
#pragma once
// The topocentric rectification window: modal, made and freed by its
// launcher for each use; it binds the rules of RectificacionTopo.
#include <filesystem>
#include <string>

#include <QDialog>

#include "AgeFile.h"
#include "RectificacionTopo.h"

class QLabel;
class QListWidget;
class QPushButton;
class TStringGrid;

class TFormRectificacion : public QDialog {
public:
    explicit TFormRectificacion(QWidget* owner);

    void CargarCartaActiva(const std::string& Ruta, Int32 Indice, const TCartaData& CartaNatal);

    void clbSucesosClickCheck();
    void btnCalcularClick();

    // Returns a reference into the dialog, so the caller must read or copy it before freeing the
    // window.
    const RectificacionTopo::TResultadoRectificacionTopo& Resultado() const { return resultado_; }

private:
    void FormCreate();
    void MostrarResultado(int Sucesos);

    TCartaData natal_;
    TPersona persona_;
    TAgeLocationList lugares_;
    Extended armcProvisoria_ = 0;
    RectificacionTopo::TResultadoRectificacionTopo resultado_;

    QLabel* lblArmcProvisoria = nullptr;
    QLabel* lblSucesos = nullptr;
    QListWidget* clbSucesos = nullptr;
    TStringGrid* sgResultados = nullptr;
    QLabel* lblResultado = nullptr;
    QPushButton* btnCalcular = nullptr;
    QPushButton* btnCerrar = nullptr;
};
