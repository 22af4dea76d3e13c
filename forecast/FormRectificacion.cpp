/*
 * Lets the user tick life events of a loaded person and runs a rectification over them.
 * CargarCartaActiva must come first: it stores the natal chart and the person, and lists the
 * events that can be chosen. Each tick recounts the selection and enables or disables the button;
 * a click gathers the ticked events, calls the calculation and, if it succeeds, shows the table
 * and its summary.
 */
#include "FormRectificacion.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MsgDlg.h"
#include "StringGrid.h"
#include "WaitCursor.h"

using namespace RectificacionTopo;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the pointer with its own type, so creation, naming and placing fit in one assignment.
// The parent given to the constructor owns the widget.
template <class W>
W* Control(W* w, const char* nombre, int x, int y, int ancho, int alto) {
    w->setObjectName(nombre);
    w->setGeometry(x, y, ancho, alto);
    return w;
}

}  // namespace

TFormRectificacion::TFormRectificacion(QWidget* owner) : QDialog(owner) {
    setObjectName("FormRectificacion");
    setWindowTitle("Rectificacion Topocentrica");
    setModal(true);
    setFont(FontMap::MapFont("Segoe UI", 8));
    // Controls sit at absolute coordinates with no layout, so the window must not be resized.
    setFixedSize(632, 506);
    FormCreate();
}

void TFormRectificacion::FormCreate() {
    lblArmcProvisoria =
        Control(new QLabel("ARMC provisoria:", this), "lblArmcProvisoria", 8, 8, 596, 18);
    lblSucesos =
        Control(new QLabel("Sucesos (elija 2 o mas):", this), "lblSucesos", 8, 32, 180, 16);
    clbSucesos = Control(new QListWidget(this), "clbSucesos", 8, 48, 180, 340);
    connect(clbSucesos, &QListWidget::itemChanged, this,
            [this] { ExceptionGuard::Run(this, [this] { clbSucesosClickCheck(); }); });
    sgResultados = Control(new TStringGrid(this), "sgResultados", 196, 48, 408, 340);
    sgResultados->SetColCount(1);
    sgResultados->SetRowCount(1);
    sgResultados->SetFixedRows(1);
    sgResultados->SetFixedCols(1);
    sgResultados->SetDefaultColWidth(90);
    sgResultados->SetDefaultRowHeight(18);
    lblResultado = Control(new QLabel(this), "lblResultado", 8, 396, 596, 26);
    lblResultado->setWordWrap(true);
    btnCalcular = Control(new QPushButton("Calcular", this), "btnCalcular", 440, 428, 80, 25);
    btnCalcular->setEnabled(false);
    connect(btnCalcular, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { btnCalcularClick(); }); });
    btnCerrar = Control(new QPushButton("Cerrar", this), "btnCerrar", 524, 428, 80, 25);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormRectificacion::CargarCartaActiva(const std::string& Ruta, Int32 Indice,
                                           const TCartaData& CartaNatal) {
    natal_ = CartaNatal;
    armcProvisoria_ = ARMCProvisoria(natal_);
    lblArmcProvisoria->setText(Q(TextoARMCProvisoria(armcProvisoria_)));

    // Setting flags and check states would emit itemChanged for each item and run the tick handler
    // on a half-filled list. Signals stay blocked until the method returns, which is why the
    // button is disabled explicitly below.
    const QSignalBlocker bloqueo(clbSucesos);
    clbSucesos->clear();
    lugares_.Clear();
    AgeFile::CargarLugares(Ruta, lugares_);
    persona_ = TPersona{};
    if (AgeFile::LeerPersona(Ruta, Indice, &lugares_, persona_)) {
        for (int i : SucesosListables(persona_)) {
            auto* item = new QListWidgetItem(Q(persona_.Eventos[i].Titulo), clbSucesos);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // A row need not equal its event's index, as SucesosListables may pass over events. If
            // it gives 0, 2 and 3, row 1 carries 2.
            item->setData(Qt::UserRole, i);
        }
    } else {
        // A failed read may leave a partly filled record, so it is replaced by a blank one; the
        // list stays empty.
        persona_ = TPersona{};
    }
    btnCalcular->setEnabled(false);
    resultado_ = TResultadoRectificacionTopo{};
    sgResultados->SetColCount(1);
    sgResultados->SetRowCount(1);
    sgResultados->SetCell(0, 0, "");
    lblResultado->clear();
}

void TFormRectificacion::clbSucesosClickCheck() {
    int marcados = 0;
    for (int i = 0; i < clbSucesos->count(); ++i)
        if (clbSucesos->item(i)->checkState() == Qt::Checked) ++marcados;
    // Unticking counts too: falling below the minimum disables the button again.
    btnCalcular->setEnabled(marcados >= SucesosMinimos);
}

void TFormRectificacion::btnCalcularClick() {
    // Events are gathered in list order, whatever order they were ticked in, by the index stored
    // in each item.
    std::vector<int> elegidos;
    for (int i = 0; i < clbSucesos->count(); ++i)
        if (clbSucesos->item(i)->checkState() == Qt::Checked)
            elegidos.push_back(clbSucesos->item(i)->data(Qt::UserRole).toInt());
    TResultadoRectificacionTopo r;
    int sucesos = 0;
    std::string mensaje;
    bool ok = false;
    {
        TWaitCursor espera;
        ok = Calcular(natal_, persona_, lugares_, elegidos, &FilaTopo, r, sucesos, mensaje);
    }
    if (!ok) return MsgDlg::Information(this, mensaje);
    // The result is built in a local and moved in on success, so a failure leaves the previous
    // result and table in place.
    resultado_ = std::move(r);
    MostrarResultado(sucesos);
}

// Column 0 is the fixed one and each event adds another, so 3 events give 4 columns. The loops
// rely on tabla having at least 13 rows of Sucesos + 1 cells, so Sucesos must be the count that
// came with this result.
void TFormRectificacion::MostrarResultado(int Sucesos) {
    const auto tabla = TablaResultado(resultado_, Sucesos);
    sgResultados->BeginUpdate();
    sgResultados->SetColCount(Sucesos + 1);
    sgResultados->SetRowCount(13);
    for (int f = 0; f < 13; ++f)
        for (int c = 0; c <= Sucesos; ++c) sgResultados->SetCell(c, f, tabla[f][c]);
    sgResultados->EndUpdate(true);
    lblResultado->setText(Q(TextoResultado(resultado_)));
}
