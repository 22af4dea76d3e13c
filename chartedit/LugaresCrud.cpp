/*
 * Runs the menu actions that create, modify and delete countries and places in the data file. Each
 * action first requires an existing file, then lets the user pick an entry or fill in a form, and
 * only then has AgeFile write the change. Nothing is cached between actions: the lists are loaded
 * from Path each time, and the chosen entry is carried on by its id. An action returns true only
 * after AgeFile reported success; a cancelled dialog returns false without a message.
 */
#include "LugaresCrud.h"

#include <filesystem>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "AgeFile.h"
#include "FormLugarGeo.h"
#include "FormPais.h"
#include "MsgDlg.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

namespace LugaresCrud {
namespace {

void Mensaje(QWidget* Owner, const std::string& Texto) { MsgDlg::Information(Owner, Texto); }

// The list, the country form and the place editor all run through this replaceable hook, so a test
// can answer them without a real modal loop. The message boxes do not pass through it.
int Modal(QDialog& Dlg) { return FormLugarGeo::Dialogos().EjecutarModal(Dlg); }

// The country names of the file, sorted; false after the message when none.
bool Paises(QWidget* Owner, const std::string& Path, std::vector<std::string>& Nombres) {
    AgeFile::ListarPaises(Path, Nombres);
    AgeFile::OrdenarLista(Nombres);
    if (!Nombres.empty()) return true;
    Mensaje(Owner, "No hay países en el archivo de datos.");
    return false;
}

// A country chosen from the list and its id; false (after the message when
// the id is lost) otherwise.
bool ElegirPais(QWidget* Owner, const std::string& Path, const std::string& Titulo,
                const std::string& Indicacion, std::string& Nombre, int& Id) {
    std::vector<std::string> nombres;
    if (!Paises(Owner, Path, nombres)) return false;
    const int i = ElegirDeLista(Owner, Titulo, Indicacion, nombres);
    // A cancelled list gives -1 and ends here without a message.
    if (i < 0 || i >= static_cast<int>(nombres.size())) return false;
    Nombre = nombres[static_cast<size_t>(i)];
    // The list holds only names in sorted order, so the row says nothing about the id and it is
    // looked up by name. An id of 0 is valid; only negative values mean not found.
    Id = AgeFile::BuscarIdPais(Path, Nombre);
    if (Id >= 0) return true;
    Mensaje(Owner, "No se pudo resolver el ID del país en el archivo.");
    return false;
}

// Loads the places again, so Loc comes from the file as it is now and not from the text shown in
// the list.
bool BuscarLugar(QWidget* Owner, const std::string& Path, int LocID, TAgeLocation& Loc) {
    TAgeLocationList lugares;
    AgeFile::CargarLugares(Path, lugares);
    if (AgeFile::BuscarLugarPorId(&lugares, LocID, Loc)) return true;
    Mensaje(Owner, "Lugar no encontrado.");
    return false;
}

const char* const kSinArchivo =
    "No hay archivo de datos cargado. Use Archivos / Abrir para elegir un .qvx o .age.";

}  // namespace

// Has no owner to pass on, so the warning is shown without a parent.
bool ExigirArchivoDatos(const std::string& Path) {
    const std::string p = TextUtil::Trim(Path);
    std::error_code ec;
    // With the error code, exists() reports a path that cannot be examined as false instead of
    // throwing.
    if (!p.empty() && fs::exists(p, ec)) return true;
    MsgDlg::Warning(nullptr, kSinArchivo);
    return false;
}

// Returns the row in Items, or -1 for an empty list or a cancelled dialog. The entries are shown
// in the order given, so the caller must sort before the call and keep the same vector to resolve
// the row.
int ElegirDeLista(QWidget* Owner, const std::string& Titulo, const std::string& Indicacion,
                  const std::vector<std::string>& Items) {
    if (Items.empty()) return -1;
    QDialog f(Owner);
    f.setObjectName("FormElegirDeLista");
    f.setWindowTitle(QString::fromStdString(Titulo));
    f.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
    f.setFixedSize(380, 340);
    // The positions derive from the fixed 380 x 340: the list is 268 high and ends at y 298, and
    // the buttons start at y 304.
    const int cw = f.width(), ch = f.height();
    auto* lbl = new QLabel(QString::fromStdString(Indicacion), &f);
    lbl->setObjectName("lblIndicacion");
    lbl->setGeometry(12, 10, cw - 24, 17);
    auto* lista = new QListWidget(&f);
    lista->setObjectName("lbItems");
    lista->setGeometry(12, 30, cw - 24, ch - 72);
    for (const auto& s : Items) lista->addItem(QString::fromStdString(s));
    // The first row is selected in advance, so pressing Enter at once returns 0.
    lista->setCurrentRow(0);
    auto* ok = new QPushButton("Aceptar", &f);
    ok->setObjectName("btnAceptar");
    ok->setGeometry(cw - 170, ch - 36, 75, 25);
    ok->setDefault(true);
    auto* cancelar = new QPushButton("Cancelar", &f);
    cancelar->setObjectName("btnCancelar");
    cancelar->setGeometry(cw - 88, ch - 36, 75, 25);
    QObject::connect(ok, &QPushButton::clicked, &f, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, &f, &QDialog::reject);
    if (QWidget* w = Owner ? Owner->window() : nullptr)
        f.move(w->geometry().center() - f.rect().center());
    lista->setFocus();
    if (Modal(f) != QDialog::Accepted) return -1;
    // The list widget belongs to f, so its row is read before f is destroyed on return.
    return lista->currentRow();
}

// LocID is -1 unless a place was chosen, so after a cancel the caller does not keep an older id.
bool ElegirLugar(QWidget* Owner, const std::string& Path, const std::string& Titulo,
                 const std::string& Indicacion, int& LocID) {
    LocID = -1;
    TAgeLocationList lugares;
    AgeFile::CargarLugares(Path, lugares);
    std::vector<TItemLista> items;
    for (int32_t i = 0; i < lugares.Count(); ++i) {
        TAgeLocation l;
        lugares.GetItem(i, l);
        // A negative id could not be told from "nothing chosen" in the result, so such places are
        // not offered.
        if (l.LocID < 0) continue;
        // The id travels with its text through the sort, so two places with the same country and
        // name remain distinct.
        items.push_back({TextUtil::Trim(l.Pais) + " - " + TextUtil::Trim(l.Lugar), l.LocID});
    }
    if (items.empty()) {
        Mensaje(Owner, "No hay lugares en el archivo de datos.");
        return false;
    }
    AgeFile::OrdenarLista(items);
    std::vector<std::string> textos;
    for (const auto& it : items) textos.push_back(it.Texto);
    const int i = ElegirDeLista(Owner, Titulo, Indicacion, textos);
    if (i >= 0 && i < static_cast<int>(items.size()))
        LocID = static_cast<int>(items[static_cast<size_t>(i)].Objeto);
    return LocID >= 0;
}

std::string TextoCartasQueUsanLugar(const std::vector<std::string>& Nombres) {
    std::string t =
        "No se puede borrar el lugar porque estas cartas lo usan (lugar de nacimiento o suceso "
        "guardado):\r";
    // Keeps the message box to a bounded height: 15 names show the first 12 and "... y 3 más",
    // while exactly 12 show no extra line.
    const size_t n = std::min<size_t>(Nombres.size(), 12);
    for (size_t i = 0; i < n; ++i) t += "\r  - " + Nombres[i];
    if (Nombres.size() > 12) t += "\r  ... y " + std::to_string(Nombres.size() - 12) + " más";
    t += "\r\rElimine o modifique esas cartas/sucesos o cámbieles el lugar, y vuelva a intentar.";
    return t;
}

bool CrearPais(QWidget* Owner, const std::string& Path) {
    if (!ExigirArchivoDatos(Path)) return false;
    // The path is made AgeFile's current data file before the form is built, since the form itself
    // is given only its owner.
    AgeFile::ArchivoDatosActual() = Path;
    TFormPais f(Owner);
    f.setWindowTitle(QString::fromUtf8("Crear país"));
    if (Modal(f) != QDialog::Accepted) return false;
    const std::string nombre = TextUtil::Trim(f.Nombre());
    // The form also closes with OK on an empty name, so the check has to be made here.
    if (nombre.empty()) {
        Mensaje(Owner, "Indique el nombre del país.");
        return false;
    }
    if (!AgeFile::AgregarPais(Path, nombre)) {
        Mensaje(Owner,
                "No se pudo escribir en el archivo de datos (nombre inválido o error de disco).");
        return false;
    }
    Mensaje(Owner, "País agregado al archivo.");
    return true;
}

bool ModificarPais(QWidget* Owner, const std::string& Path) {
    if (!ExigirArchivoDatos(Path)) return false;
    AgeFile::ArchivoDatosActual() = Path;
    std::string viejo;
    int id = -1;
    // The old name is kept to prefill the form and to detect an unchanged entry; the id tells
    // AgeFile which country to rename.
    if (!ElegirPais(Owner, Path, "Modificar país", "Seleccione el país a modificar:", viejo, id))
        return false;
    TFormPais f(Owner);
    f.setWindowTitle(QString::fromUtf8("Modificar país"));
    f.edtNombre()->setText(QString::fromStdString(viejo));
    if (Modal(f) != QDialog::Accepted) return false;
    const std::string nuevo = TextUtil::Trim(f.Nombre());
    if (nuevo.empty()) {
        Mensaje(Owner, "Indique el nombre del país.");
        return false;
    }
    // A name that SameText takes as equal ends the action without a write or a message, and the
    // result is false as after a cancel.
    if (TextUtil::SameText(nuevo, viejo)) return false;
    if (!AgeFile::RenombrarPais(Path, id, nuevo)) {
        Mensaje(Owner, "No se pudo actualizar la línea P en el archivo de datos.");
        return false;
    }
    Mensaje(Owner, "País actualizado.");
    return true;
}

bool BorrarPais(QWidget* Owner, const std::string& Path) {
    if (!ExigirArchivoDatos(Path)) return false;
    std::string nombre;
    int id = -1;
    if (!ElegirPais(Owner, Path, "Borrar país", "Seleccione el país a eliminar:", nombre, id))
        return false;
    // The question comes before AgeFile is asked to delete, and it already states the condition
    // under which the deletion can be refused.
    if (!MsgDlg::Confirm(Owner, "¿Eliminar el país \"" + nombre +
                                    "\" del archivo de datos?\r\rSolo se permite si no quedan "
                                    "lugares geográficos de ese país."))
        return false;
    if (!AgeFile::BorrarPais(Path, id)) {
        Mensaje(Owner,
                "No se puede borrar el país porque hay lugares geográficos de ese país.\rBorre "
                "primero esos lugares (o cámbielos de país) y vuelva a intentar.");
        return false;
    }
    Mensaje(Owner, "País eliminado.");
    return true;
}

bool CrearLugar(QWidget* Owner, const std::string& Path) {
    if (!ExigirArchivoDatos(Path)) return false;
    AgeFile::ArchivoDatosActual() = Path;
    TFormLugarGeo f(Owner);
    f.setWindowTitle(QString::fromUtf8("Crear lugar geográfico"));
    // A default record gives the editor its starting values.
    f.SetLugar(TAgeLocation{});
    if (Modal(f) != QDialog::Accepted) return false;
    TAgeLocation loc = f.LugarEditado;
    const std::string pais = TextUtil::Trim(loc.Pais);
    // "*" is no country name here, just as in the dialog for new event places, so it is refused
    // like an empty one.
    if (pais.empty() || pais == "*") {
        Mensaje(Owner, "Indique un país válido.");
        return false;
    }
    if (TextUtil::Trim(loc.Lugar).empty()) {
        Mensaje(Owner, "Indique el nombre del lugar.");
        return false;
    }
    // The country is written before the place, and only when the file has no id for its name; the
    // place is not attempted if that fails.
    if (AgeFile::BuscarIdPais(Path, pais) < 0 && !AgeFile::AgregarPais(Path, pais)) {
        Mensaje(Owner, "No se pudo añadir el país al archivo de datos.");
        return false;
    }
    if (!AgeFile::AgregarLugar(Path, loc)) {
        Mensaje(Owner, "No se pudo guardar la línea L en el archivo de datos.");
        return false;
    }
    Mensaje(Owner, "Lugar geográfico agregado.");
    return true;
}

bool ModificarLugar(QWidget* Owner, const std::string& Path) {
    if (!ExigirArchivoDatos(Path)) return false;
    AgeFile::ArchivoDatosActual() = Path;
    int id = -1;
    if (!ElegirLugar(Owner, Path, "Modificar lugar", "Seleccione el lugar a modificar:", id))
        return false;
    TAgeLocation loc;
    if (!BuscarLugar(Owner, Path, id, loc)) return false;
    TFormLugarGeo f(Owner);
    f.setWindowTitle(QString::fromUtf8("Modificar lugar geográfico"));
    f.SetLugar(loc);
    if (Modal(f) != QDialog::Accepted) return false;
    // No separate id is passed, so LugarEditado itself must identify the record to replace.
    if (!AgeFile::ActualizarLugar(Path, f.LugarEditado)) {
        Mensaje(Owner, "No se pudo actualizar la línea L en el archivo de datos.");
        return false;
    }
    Mensaje(Owner, "Lugar geográfico actualizado.");
    return true;
}

bool BorrarLugar(QWidget* Owner, const std::string& Path) {
    if (!ExigirArchivoDatos(Path)) return false;
    int id = -1;
    if (!ElegirLugar(Owner, Path, "Borrar lugar", "Seleccione el lugar a eliminar:", id))
        return false;
    std::vector<std::string> usuarios;
    // Use by charts is checked before the confirmation, so the user is not asked about a deletion
    // that would then be refused.
    AgeFile::ListarCartasQueUsanLugar(Path, id, &usuarios);
    if (!usuarios.empty()) {
        MsgDlg::Information(Owner, TextoCartasQueUsanLugar(usuarios));
        return false;
    }
    TAgeLocation loc;
    // Only the id is known from the list; the record is loaded for the names in the question, and
    // a place that is gone ends the action here.
    if (!BuscarLugar(Owner, Path, id, loc)) return false;
    if (!MsgDlg::Confirm(Owner, "¿Eliminar el lugar \"" + TextUtil::Trim(loc.Pais) + " - " +
                                    TextUtil::Trim(loc.Lugar) + "\" del archivo de datos?"))
        return false;
    if (!AgeFile::BorrarLugar(Path, id)) {
        Mensaje(Owner, "No se pudo borrar el lugar en el archivo de datos.");
        return false;
    }
    Mensaje(Owner, "Lugar geográfico eliminado.");
    return true;
}

}  // namespace LugaresCrud
