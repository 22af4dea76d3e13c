#pragma once
// The vector filter panel ("Filtro"): its check boxes, found by name, are read
// into the filter record, set by group and wired to one refresh handler.
#include <functional>
#include <string>

#include "FormMainServicios.h"

class QWidget;

namespace VectorFiltroPanel {

// Ticked at start-up: body-body and body-cusp pairs and every vector angle.
bool MarcadoInicial(const std::string& nombre);
// Each byte: whether the form's component of that name is a ticked check box.
TFiltroAgenda LeerFiltro(const QWidget* form);
// Sets every check box whose name begins with the prefix, with the guard
// raised, then calls alCambiar once (when given).
void MarcarPorPrefijo(QWidget* form, const std::string& prefijo, bool valor,
                      const std::function<void()>& alCambiar, bool& guarda);
// Initial states and the one handler for every filter box of the form.
void ConectarCheckBoxes(QWidget* form, bool& guarda, const std::function<void()>& alCambiar);
// The panel's controls, laid out on the docked window's client (Panel4).
void CrearControles(QWidget* panel);

}  // namespace VectorFiltroPanel
