/*
 * Keeps the state and controls of a dialog that works on one natal chart at a time.
 * CargarCartaActiva receives the data path, the record index and the chart; the click and change
 * handlers then answer the widgets, and two read-only accessors expose the targets and the
 * crossings. Targets, crossings and sort order are members, so they last beyond a single click and
 * a header press can work on what is already held.
 */
#pragma once
// The ascensional-transit prediction window: modal, made and freed by its
// launcher for each use; it binds the rules of PrediccionVentanaTA.
#include <filesystem>
#include <string>

#include <QDialog>

#include "AgeFile.h"
#include "PrediccionVentanaTA.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TSpinEdit;
class TStringGrid;

class TFormPrediccionTA : public QDialog {
public:
    explicit TFormPrediccionTA(QWidget* owner);

    void CargarCartaActiva(const std::string& Ruta, Int32 Indice, const TCartaData& CartaNatal);

    // The class has no Q_OBJECT, so these are plain methods: connect them by member pointer or
    // lambda, because SLOT() strings would not find them.
    void rgCompararContraClick();
    void seAnioRSChange();
    void chkUsarGeometricaClick();
    void btnBuscarClick();
    // A press on the header row sorts by that column.
    void OrdenarPorColumna(int Columna);

    // Both accessors return references into the dialog, so copy whatever must outlive it before
    // the launcher frees it.
    const PrediccionVentanaTA::TPrediccionCruceArray& Resultados() const { return cruces_; }
    const PrediccionVentanaTA::TPosicionesTA& Objetivos() const { return objetivos_; }

private:
    void FormCreate();
    bool ModoRevolucion() const;
    void HabilitarRevolucion(bool si);
    void CalcularObjetivosRevolucion();
    bool LugarElegido(TAgeLocation& Lugar) const;
    void MostrarResultados();

    std::filesystem::path ruta_;
    Int32 indice_ = -1;
    TCartaData natal_;
    TPersona persona_;
    TAgeLocationList lugares_;
    PrediccionVentanaTA::TPosicionesTA objetivos_{};
    PrediccionVentanaTA::TPrediccionCruceArray cruces_;
    PrediccionVentanaTA::TOrden orden_;
    bool cargando_ = false;

    // The controls are null until they are built, so code that touches them has to run after that.
    QLabel* lblCarta = nullptr;
    QGroupBox* gbDesde = nullptr;
    TSpinEdit* seDesdeDay = nullptr;
    QComboBox* cboDesdeMonth = nullptr;
    TSpinEdit* seDesdeYear = nullptr;
    QGroupBox* gbHasta = nullptr;
    TSpinEdit* seHastaDay = nullptr;
    QComboBox* cboHastaMonth = nullptr;
    TSpinEdit* seHastaYear = nullptr;
    QLabel* lblUbicacion = nullptr;
    QComboBox* cboUbicacion = nullptr;
    QGroupBox* rgCompararContra = nullptr;
    QButtonGroup* grupoComparar_ = nullptr;
    QLabel* lblAnioRS = nullptr;
    TSpinEdit* seAnioRS = nullptr;
    QCheckBox* chkUsarGeometrica = nullptr;
    QLabel* lblPlanetaTransito = nullptr;
    QComboBox* cboPlanetaTransito = nullptr;
    QLabel* lblPuntoObjetivo = nullptr;
    QComboBox* cboPuntoObjetivo = nullptr;
    QPushButton* btnBuscar = nullptr;
    TStringGrid* sgResultados = nullptr;
    QLabel* lblResultado = nullptr;
    QPushButton* btnCerrar = nullptr;
};
