/*
 * Lets the user tick JPL files from the manifest, downloads the ticked ones and has the engine
 * scan the folder again. The dialog keeps its state in TSeleccionJpl: a click on an item or button
 * changes the model, and Actualizar copies the model back to the list and the summary.
 * DownloadJplEphemerides runs the steps in order: read the manifest, find which entries need a
 * download, ask, store the chosen names, fetch file by file, rescan. Every early exit returns
 * false; true means the engine is active after the rescan.
 */
#include "JplDownload_Ventanas.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <system_error>

#include "EsperaRed.h"
#include "FontMap.h"
#include "FormDownloadProgress.h"
#include "JPLEngine.h"
#include "MsgDlg.h"
#include "TextUtil.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// move() takes the top left corner, so half the widget's size is taken off the screen's centre.
// The size must be final by then, which is why the constructor calls this last.
void Centrar(QWidget* w) {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}
}  // namespace

TFormJplChunkSelect::TFormJplChunkSelect(QWidget* Owner, JplDownload::TSeleccionJpl Modelo)
    : QDialog(Owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      modelo_(std::move(Modelo)) {
    setObjectName("FormJplChunkSelect");
    setWindowTitle("Descarga de efemerides JPL - seleccionar archivos");
    setFont(FontMap::MapFont("Tahoma", 8));
    const int ancho = 560 - 24;
    lista_ = new QListWidget(this);
    lista_->setObjectName("clbArchivos");
    lista_->setGeometry(12, 12, ancho, 240);
    for (int i = 0; i < modelo_.Cuenta(); ++i) {
        auto* item = new QListWidgetItem(Q(modelo_.TextoItem(i)), lista_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(modelo_.Marcado(i) ? Qt::Checked : Qt::Unchecked);
    }
    lblResumen_ = new QLabel(this);
    lblResumen_->setObjectName("lblResumen");
    lblResumen_->setGeometry(12, 262, ancho, 16);
    const int yBotones = 262 + 22;
    auto boton = [&](const char* nombre, const char* texto, int x, int w) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setGeometry(x, yBotones, w, 25);
        // An auto-default button takes over Enter when it has the focus; with this off, Enter
        // stays with Descargar.
        b->setAutoDefault(false);
        return b;
    };
    auto* todos = boton("btnMarcarTodos", "Marcar todos", 12, 100);
    auto* ninguno = boton("btnNinguno", "Ninguno", 12 + 100 + 8, 100);
    auto* cancelar = boton("btnCancelar", "Cancelar", 560 - 12 - 90, 90);
    // Placed from the right edge: Cancelar starts at 458 and this one at 360, which leaves a gap
    // of 8.
    auto* descargar = boton("btnDescargar", "Descargar", 560 - 12 - 90 - 8 - 90, 90);
    descargar->setDefault(true);
    setFixedSize(560, yBotones + 25 + 12);

    // Connected after the list is filled, so building the items does not write to the model. Row i
    // of the list is entry i of the model.
    connect(lista_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        modelo_.Marcar(lista_->row(item), item->checkState() == Qt::Checked);
        Actualizar();
    });
    connect(todos, &QPushButton::clicked, this, [this] {
        modelo_.MarcarTodos(true);
        Actualizar();
    });
    connect(ninguno, &QPushButton::clicked, this, [this] {
        modelo_.MarcarTodos(false);
        Actualizar();
    });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(descargar, &QPushButton::clicked, this, &QDialog::accept);
    Actualizar();
    Centrar(this);
}

void TFormJplChunkSelect::Actualizar() {
    // setCheckState emits itemChanged, whose handler calls this method again; the blocker stops
    // that re-entry while the model is copied to the list.
    const QSignalBlocker bloqueo(lista_);
    for (int i = 0; i < modelo_.Cuenta(); ++i)
        lista_->item(i)->setCheckState(modelo_.Marcado(i) ? Qt::Checked : Qt::Unchecked);
    lblResumen_->setText(Q(modelo_.Resumen()));
}

namespace JplDownload {

bool DownloadJplEphemerides(QWidget* Owner) {
    // Never two at once: the entry does nothing while a download runs.
    if (FileDownload::EnCurso()) return false;
    const FileDownload::TEnCurso enCurso;
    std::vector<TJplManifestEntry> entradas;
    std::string error;
    int leidas = 0;
    // The lambda writes to locals by reference, and leidas is read right after the call.
    EsperaRed::Ejecutar(Owner, "Leyendo el catalogo JPL...",
                        [&] { leidas = LeerManifest(entradas, error); });
    if (leidas == 0) {
        MsgDlg::Error(Owner, error.empty() ? "No se pudo cargar el catalogo JPL." : error);
        return false;
    }
    // Parallel to entradas: faltan[i] belongs to entradas[i].
    std::vector<bool> faltan;
    for (const auto& e : entradas) faltan.push_back(NecesitaDescarga(e));

    std::vector<TJplManifestEntry> elegidos;
    {
        // The inner block destroys the dialog before any download starts; only the copied
        // selection outlives it.
        TFormJplChunkSelect dlg(Owner, TSeleccionJpl(entradas, faltan, LeerUltimaSeleccion()));
        if (dlg.exec() != QDialog::Accepted) return false;
        elegidos = dlg.Seleccionados();
    }
    if (elegidos.empty()) {
        MsgDlg::Information(Owner, "No selecciono ningun archivo para descargar.");
        return false;
    }
    std::string nombres;
    for (const auto& e : elegidos) nombres += (nombres.empty() ? "" : ",") + e.name;
    // Stored before the first download, so the choice is remembered even when a file fails or the
    // user cancels.
    GuardarUltimaSeleccion(nombres);

    auto* progreso =
        new TFormDownloadProgress(Owner, "Descarga de efemerides JPL", "FormJplDownloadProgress");
    progreso->setAttribute(Qt::WA_DeleteOnClose);
    progreso->show();
    for (const auto& e : elegidos) {
        // A cancel only leaves the loop: the rescan below still runs and picks up the files
        // already in the folder.
        if (progreso->Cancelado() || FileDownload::CancelacionPedida()) break;
        const std::filesystem::path destino = Destino(e);
        std::error_code ec;
        std::filesystem::create_directories(destino.parent_path(), ec);
        progreso->Estado("Preparando " + TextUtil::CitarExterno(e.name) + "...");
        // The first failure ends the command: later entries are not tried and the rescan is not
        // reached.
        if (!FileDownload::DescargarArchivo(e.url, destino, progreso, error,
                                            Comprobacion(e, progreso), Variante())) {
            // WA_DeleteOnClose hands the window's deletion to Qt, so progreso is not used after
            // Terminar.
            progreso->Terminar();
            MsgDlg::Error(Owner, error);
            return false;
        }
    }
    progreso->Terminar();

    const std::string carpeta = JPLEngine::CarpetaJPL();
    JPLEngine::EscanearCarpeta(carpeta);
    const std::string rango = JPLEngine::DescribirRango();
    // The result depends on the engine's state, not on how many files were fetched.
    if (JPLEngine::Activo()) {
        MsgDlg::Information(Owner, "Descarga completada.\r\n\r\nCarpeta: " +
                                       TextUtil::CitarExterno(carpeta) + "\r\n" + rango);
        return true;
    }
    MsgDlg::Warning(Owner,
                    "Archivos copiados, pero el motor DE431 no pudo cargarlos.\r\n"
                    "Verifique los archivos en jpl\\.");
    return false;
}

}  // namespace JplDownload
