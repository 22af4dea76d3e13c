/*
 * Fills the chart list from the data file and runs the create, modify and delete operations on it.
 * Each list item carries its person's id in Qt::UserRole, and that id, not the row number, links a
 * row to the file for selecting, reading and writing. Modifying takes the selected id, reads the
 * person, runs the editor, writes the result and reloads the list; creating starts from an empty
 * person instead. A cancelled edit or a failed write returns before the reload, so the list stays
 * as it was.
 */
#include "Cartas.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <system_error>

#include "FontMap.h"
#include "FormDatosCarta.h"
#include "MsgDlg.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

TCartasCrud::TCartasCrud(const std::string& P, QListWidget* L, QLineEdit* F, QLabel* C)
    : Path(P), ListBox(L), FilterEdit(F), CountLabel(C) {
    // Thousands of rows: Qt measures every item unless told they are alike.
    if (ListBox) ListBox->setUniformItemSizes(true);
    // The lambda holds this, so a copy of the controller would still ask the first object for its
    // parent window.
    FabricaEditor = [this] { return FormDatosCarta::CrearEditorVentana(Padre()); };
}

QWidget* TCartasCrud::Padre() const {
    return ListBox ? ListBox->window() : nullptr;
}

bool TCartasCrud::ArchivoExiste() const {
    // With the error_code overload a path that cannot be examined counts as absent and does not
    // throw.
    std::error_code ec;
    return !Path.empty() && fs::exists(fs::path(Path), ec);
}

void TCartasCrud::Reload(Int32 SelectId) {
    // Set before the list is looked at, so the current data file changes even for a controller
    // without a list box.
    AgeFile::ArchivoDatosActual() = fs::path(Path);
    if (!ListBox) return;
    if (CountLabel) CountLabel->setText(QStringLiteral("0"));
    if (!ArchivoExiste()) {
        ListBox->clear();
        return;
    }
    const std::string filtro = FilterEdit ? TextUtil::Trim(FilterEdit->text().toStdString()) : "";
    std::vector<TItemLista> items;
    if (!AgeFile::LlenarListaPersonas(fs::path(Path), items, filtro)) {
        // The reader has told the user; the list keeps what it showed.
        if (CountLabel) CountLabel->setText(QString::number(ListBox->count()));
        return;
    }
    // Repainting is off while the rows are rebuilt, so the user does not see the list empty and
    // fill again.
    ListBox->setUpdatesEnabled(false);
    ListBox->clear();
    for (const TItemLista& it : items) {
        auto* item = new QListWidgetItem(QString::fromStdString(it.Texto));
        item->setData(Qt::UserRole, static_cast<qlonglong>(it.Objeto));
        ListBox->addItem(item);
    }
    ListBox->setUpdatesEnabled(true);
    // StyleList also writes the row count, which replaces the "0" put in the label at the start.
    StyleList();
    if (SelectId >= 0) SelectById(SelectId);
}

void TCartasCrud::StyleList() {
    if (!ListBox) return;
    QPalette pal = ListBox->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    ListBox->setPalette(pal);
    ListBox->setFont(FontMap::MapFont("MS Sans Serif", 9));
    if (CountLabel) CountLabel->setText(QString::number(ListBox->count()));
}

// An id that is not in the list, for example one hidden by the filter, leaves the present
// selection alone.
void TCartasCrud::SelectById(Int32 Id) {
    if (!ListBox) return;
    const int n = ListBox->count();
    int indice = -1;
    for (int i = 0; i < n; ++i)
        if (ListBox->item(i)->data(Qt::UserRole).toLongLong() == Id) {
            indice = i;
            break;
        }
    if (indice < 0) return;
    QListWidgetItem* item = ListBox->item(indice);
    // An item already in view stays where it is; otherwise it becomes the top
    // row. Decided before selecting, which scrolls by itself.
    bool mover = false;
    const int alto = ListBox->sizeHintForRow(indice);
    if (alto > 0) {
        // Whole rows that fit: a 200 pixel viewport with 16 pixel rows gives 12, so with row 30 at
        // the top rows 30 to 41 count as in view and row 42 is moved.
        const int visibles = ListBox->viewport()->height() / alto;
        const QModelIndex arriba = ListBox->indexAt(QPoint(1, 1));
        const int primero = arriba.isValid() ? arriba.row() : 0;
        mover = indice < primero || indice >= primero + visibles;
    }
    ListBox->setCurrentItem(item);
    if (mover) ListBox->scrollToItem(item, QAbstractItemView::PositionAtTop);
    if (ListBox->focusPolicy() != Qt::NoFocus && ListBox->isEnabled() && ListBox->isVisible())
        ListBox->setFocus();
}

Int32 TCartasCrud::SelectedId() const {
    if (!ListBox) return -1;
    const QListWidgetItem* item = ListBox->currentItem();
    // Qt can keep a current item that is not selected, so both are required before an id is given
    // out.
    if (!item || !item->isSelected()) return -1;
    return static_cast<Int32>(item->data(Qt::UserRole).toLongLong());
}

bool TCartasCrud::ReadPersona(Int32 Id, TPersona& Persona) const {
    return Cartas::ReadPersona(fs::path(Path), Id, Persona);
}

bool TCartasCrud::GetCarta(Int32 Id, TCarta& Carta) const {
    return Cartas::GetCarta(fs::path(Path), Id, Carta);
}

bool TCartasCrud::GetCartaSeleccionada(TCarta& Carta) const {
    const Int32 id = SelectedId();
    if (id < 0) return false;
    return GetCarta(id, Carta);
}

Int32 TCartasCrud::MaxPersonId() const {
    return Cartas::MaxPersonId(fs::path(Path));
}

bool TCartasCrud::EditarPersona(Int32 IdCarta, const std::string& Titulo, const TPersona& Entrada,
                                TPersona& Salida) {
    AgeFile::ArchivoDatosActual() = fs::path(Path);
    // The editor gets a pointer to this local list. It is declared before the editor, so it is
    // destroyed after it.
    TAgeLocationList lugares;
    AgeFile::CargarLugares(fs::path(Path), lugares);
    if (!FabricaEditor) return false;
    std::unique_ptr<TEditorCarta> editor = FabricaEditor();
    if (!editor) return false;
    editor->Preparar(&lugares, IdCarta, Titulo, Entrada);
    if (!editor->Ejecutar()) return false;
    Salida = editor->Resultado();
    return true;
}

Int32 TCartasCrud::CrearCarta() {
    if (!ArchivoExiste()) {
        MsgDlg::Warning(Padre(), "No hay archivo de datos cargado.");
        return -1;
    }
    TPersona nueva;
    nueva.LocID = -1;
    TPersona p;
    if (!EditarPersona(-1, "Crear Carta", nueva, p)) return -1;
    if (!AgeFile::AgregarPersona(fs::path(Path), p)) {
        MsgDlg::Warning(Padre(), "No se pudo guardar la nueva carta en el archivo.");
        return -1;
    }
    // The id is taken as the highest in the file, which relies on AgregarPersona giving the new
    // person the top one.
    const Int32 id = MaxPersonId();
    // The new chart must be listed to be selected.
    if (FilterEdit) FilterEdit->clear();
    Reload(id);
    return id;
}

Int32 TCartasCrud::ModificarCarta() {
    const Int32 id = SelectedId();
    if (id < 0) return -1;
    TPersona actual;
    if (!ReadPersona(id, actual)) {
        MsgDlg::Warning(Padre(), "No se pudo leer la carta seleccionada.");
        return -1;
    }
    TPersona p;
    if (!EditarPersona(id, "Modificar Carta", actual, p)) return -1;
    if (!AgeFile::ActualizarPersona(fs::path(Path), id, p)) {
        MsgDlg::Warning(Padre(), "No se pudo actualizar la carta en el archivo.");
        return -1;
    }
    Reload(id);
    return id;
}

void TCartasCrud::EliminarCarta() {
    const Int32 id = SelectedId();
    if (id < 0) return;
    std::string nombre;
    TCarta c;
    if (GetCarta(id, c)) nombre = TextUtil::Trim(c.Nombre + " " + c.Apellidos);
    // A chart that cannot be read or has blank names is still named in the question: id 12 is
    // asked about as "Carta #12".
    if (nombre.empty()) nombre = "Carta #" + std::to_string(id);
    if (!MsgDlg::Confirm(Padre(), "¿Eliminar " + nombre + "?")) return;
    if (AgeFile::EliminarPersona(fs::path(Path), id))
        Reload(-1);
    else
        MsgDlg::Warning(Padre(), "No se pudo eliminar la carta del archivo.");
}
