#pragma once
// What this release shows: some tool entries hidden (their operations stay
// reachable) and the two KVL chart kinds taken out of the wheel-kind lists.
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QWidget;

namespace ReleaseGate {

// The ten entries hidden by this release.
const std::vector<std::string>& EntradasOcultas();

// Each existing entry becomes invisible (never disabled: hidden entries still run).
void HideUnreleasedMenuItems(const std::vector<QAction*>& entradas);
// "Transito KVL" then "Natal KVL", from the inner list, then from the outer one.
void HideUnreleasedChartTypes(QComboBox* interna, QComboBox* externa);
// Deletes every item whose text is exactly the given one, last to first.
void RemoveComboItem(QComboBox* lista, const std::string& texto);

// Applies both on a window that holds the entries and lists by name.
void Aplicar(QWidget* ventana, QComboBox* interna, QComboBox* externa);

}  // namespace ReleaseGate
