#pragma once
// The main window's controls that its controllers read and set, held as the
// window builds them.
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class TStringGrid;

// The notebook's table pages.
struct TControlesTablas {
    // "Tabla": the bar, its modes and movement filter, the grids.
    QWidget* BarraTabla = nullptr;
    QLabel* TituloTabla = nullptr;
    QLabel* VectoresCruzados = nullptr;
    QWidget* PanelSinergiaOrbe = nullptr;  // the synastry's orb choice
    QRadioButton* TablaSimple = nullptr;
    QRadioButton* TablaDoble = nullptr;
    QWidget* PanelOrbeMov = nullptr;
    std::array<QRadioButton*, 11> FiltrosMov{};  // in the order of the filter table
    TStringGrid* TablaVectores = nullptr;
    TStringGrid* DetAspLat = nullptr;
    // "Progresiones".
    QLabel* ListProgTitulo = nullptr;
    QLabel* ListProgMeta = nullptr;
    TStringGrid* ListProg = nullptr;
    // "Speculum".
    QLabel* SpeculumTitulo = nullptr;
    QRadioButton* FechaNatal = nullptr;
    QRadioButton* FechaSuceso = nullptr;
    QWidget* SpeculumMeta = nullptr;
    std::array<QLabel*, 4> SpeculumMetaCol{};
    TStringGrid* Speculum = nullptr;
    // "Resumen".
    QRadioButton* ResumenEcliptica = nullptr;
    QRadioButton* ResumenAscensional = nullptr;
    TStringGrid* Regencias = nullptr;
    // "Dispositores".
    TStringGrid* Dispositores = nullptr;
    TStringGrid* DispComp = nullptr;
    // "Efemerides".
    QComboBox* EfemMes = nullptr;
    QLineEdit* EfemAnio = nullptr;
    QComboBox* EfemMagnitud = nullptr;
    QLabel* EfemTitulo = nullptr;
    TStringGrid* Efemerides = nullptr;
    // The agenda's page.
    QWidget* PaginaAgenda = nullptr;
};
