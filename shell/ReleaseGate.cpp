/*
 * Hides menu actions by object name and deletes two chart kinds from a pair of combo boxes.
 * Aplicar drives both steps: it looks each listed name up under the window, then passes the
 * actions on as pointers and the lists as they are. A missing window, action or list is skipped,
 * so a partly built window can be passed.
 */
#include "ReleaseGate.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>

namespace ReleaseGate {

const std::vector<std::string>& EntradasOcultas() {
    static const std::vector<std::string> entradas = {"mniHerramientasAsistenteOstrel",
                                                      "mniHerramientasPolichPage",
                                                      "mniHerramientasSep3",
                                                      "mniHerramientasRectificacionDP",
                                                      "mniHerramientasAsistenteIAPrompt",
                                                      "mniHerramientasAsteroides",
                                                      "mniHerramientasRevSolarPolich",
                                                      "mniHerramientasRadixTranscurridoRS",
                                                      "mniHerramientasPrediccionTA",
                                                      "mniHerramientasRectificacion"};
    return entradas;
}

void HideUnreleasedMenuItems(const std::vector<QAction*>& entradas) {
    for (QAction* a : entradas)
        if (a) a->setVisible(false);
}

void RemoveComboItem(QComboBox* lista, const std::string& texto) {
    if (!lista) return;
    const QString t = QString::fromStdString(texto);
    // removeItem shifts later items down. With matches at 1 and 2, a forward loop would remove 1
    // and step past the other, now also at 1.
    for (int i = lista->count() - 1; i >= 0; --i)
        if (lista->itemText(i) == t) lista->removeItem(i);
}

void HideUnreleasedChartTypes(QComboBox* interna, QComboBox* externa) {
    for (QComboBox* lista : {interna, externa}) {
        RemoveComboItem(lista, "Transito KVL");
        RemoveComboItem(lista, "Natal KVL");
    }
}

void Aplicar(QWidget* ventana, QComboBox* interna, QComboBox* externa) {
    std::vector<QAction*> entradas;
    // A name without an action gives nullptr, which HideUnreleasedMenuItems passes over.
    for (const auto& nombre : EntradasOcultas())
        entradas.push_back(ventana ? ventana->findChild<QAction*>(QString::fromStdString(nombre))
                                   : nullptr);
    HideUnreleasedMenuItems(entradas);
    HideUnreleasedChartTypes(interna, externa);
}

}  // namespace ReleaseGate
