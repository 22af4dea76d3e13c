#pragma once
// Binds the main window's chart list to the chart data file: fills the list
// (optionally filtered by name), selects by id, and creates, modifies and
// deletes charts through the chart editor. Keeps nothing but the path and the
// three controls, which belong to the main window; every operation reads the
// file again.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AgeFile.h"
#include "CartasCarta.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

// One run of the chart editor, as the controller drives it.
class TEditorCarta {
public:
    virtual ~TEditorCarta() = default;
    // Places (not owned), the edited chart id (-1 new), caption and person.
    virtual void Preparar(TAgeLocationList* Lugares, Int32 IdCarta, const std::string& Titulo,
                          const TPersona& Persona) = 0;
    // The modal run; true when it ends with OK.
    virtual bool Ejecutar() = 0;
    virtual TPersona Resultado() const = 0;
};
using TFabricaEditorCarta = std::function<std::unique_ptr<TEditorCarta>()>;

class TCartasCrud {
public:
    TCartasCrud(const std::string& Path, QListWidget* ListBox, QLineEdit* FilterEdit,
                QLabel* CountLabel);

    std::string Path;
    QListWidget* ListBox = nullptr;
    QLineEdit* FilterEdit = nullptr;  // may be absent
    QLabel* CountLabel = nullptr;     // may be absent
    // The chart editor of one run; the chart editor window unless replaced.
    TFabricaEditorCarta FabricaEditor;

    void Reload(Int32 SelectId = -1);
    void SelectById(Int32 Id);
    Int32 SelectedId() const;
    bool ReadPersona(Int32 Id, TPersona& Persona) const;
    bool GetCarta(Int32 Id, TCarta& Carta) const;
    bool GetCartaSeleccionada(TCarta& Carta) const;
    Int32 CrearCarta();
    Int32 ModificarCarta();
    void EliminarCarta();
    Int32 MaxPersonId() const;

    static TCarta TCartaDesdePersona(const TPersona& Persona, Int32 Id) {
        return Cartas::TCartaDesdePersona(Persona, Id);
    }
    void StyleList();

private:
    QWidget* Padre() const;
    bool ArchivoExiste() const;
    bool EditarPersona(Int32 IdCarta, const std::string& Titulo, const TPersona& Entrada,
                       TPersona& Salida);
};
