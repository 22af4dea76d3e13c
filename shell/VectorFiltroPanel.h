#pragma once
// The vector filter panel ("Filtro"): its check boxes, held as the panel
// builds them, are read into the filter record, set by group and wired to one
// refresh handler.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ComunData.h"
#include "FormMainServicios.h"

class QCheckBox;
class QLabel;
class QToolButton;
class QWidget;

namespace VectorFiltroPanel {

struct TControlesFiltro {
    QLabel* Cuenta = nullptr;  // "Vectores: n"
    std::array<QCheckBox*, 12> Casas{};
    std::array<QCheckBox*, 12> Planetas{};
    std::array<QCheckBox*, ComunData::NumAspectos> Vectores{};  // by aspect index
    QCheckBox* PlanetaPlaneta = nullptr;
    QCheckBox* PlanetaCasa = nullptr;
    QCheckBox* CasaPlaneta = nullptr;
    QCheckBox* CasaCasa = nullptr;
    QCheckBox* Principales = nullptr;
    QCheckBox* ImagenVector = nullptr;
    // The "T" and "N" buttons of the three groups.
    QToolButton* TodasCasas = nullptr;
    QToolButton* NingunaCasa = nullptr;
    QToolButton* TodosPlanetas = nullptr;
    QToolButton* NingunPlaneta = nullptr;
    QToolButton* TodosVectores = nullptr;
    QToolButton* NingunVector = nullptr;

    // The boxes that make the filter: cusps, bodies, angles and the four modes.
    std::vector<QCheckBox*> CajasDelFiltro() const;
};

// Ticked at start-up: body-body and body-cusp pairs and every vector angle.
bool MarcadoInicial(const std::string& nombre);
// Each byte: whether its box is ticked (a missing box reads as not ticked).
TFiltroAgenda LeerFiltro(const TControlesFiltro& c);
// Sets the boxes with the guard raised, then calls alCambiar once (when given).
void MarcarGrupo(const std::vector<QCheckBox*>& cajas, bool valor,
                 const std::function<void()>& alCambiar, bool& guarda);
// Initial states and the one handler for every box of the filter.
void ConectarCheckBoxes(const TControlesFiltro& c, bool& guarda,
                        const std::function<void()>& alCambiar);
// The panel's controls, laid out on the docked window's client (Panel4).
TControlesFiltro CrearControles(QWidget* panel);

}  // namespace VectorFiltroPanel
