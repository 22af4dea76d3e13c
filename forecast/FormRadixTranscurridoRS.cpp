/*
 * Builds a dialog, loads a chart into it, runs the calculation on request and shows the resulting
 * pairs in a sortable grid. CargarCartaActiva must come before Calcular, since it stores the
 * person and chart that the calculation reads and fills the place list. Calcular passes these with
 * the chosen year, place and orb to the model and keeps the pairs in pares_. The grid is refilled
 * from pares_ each time, so sorting reorders that vector first and then redraws.
 */
#include "FormRadixTranscurridoRS.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ExceptionGuard.h"
#include "MsgDlg.h"
#include "RevSolarGeoForm.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "WaitCursor.h"

using namespace FormRadixTranscurridoRS;

namespace {
const char* const kCabeceras[4] = {"Planeta transpuesto", "Planeta RS", "Diferencia (grados)",
                                   "Dentro de orbe"};
}

TFormRadixTranscurridoRS::TFormRadixTranscurridoRS(QWidget* owner) : QDialog(owner) {
    setObjectName("FormRadixTranscurridoRS");
    setWindowTitle("Radix Transcurrido - Revolucion Solar");
    setModal(true);
    Construir();
}

void TFormRadixTranscurridoRS::Construir() {
    resize(560, 520);
    auto* g = new QGridLayout(this);
    lblCarta = new QLabel(this);
    lblCarta->setObjectName("lblCarta");
    g->addWidget(lblCarta, 0, 0, 1, 4);
    g->addWidget(new QLabel(QString::fromUtf8("Año RS:"), this), 1, 0);
    seAnio = new TSpinEdit(this);
    seAnio->setObjectName("seAnio");
    seAnio->SetMinValue(1);
    seAnio->SetMaxValue(9999);
    g->addWidget(seAnio, 1, 1);
    g->addWidget(new QLabel("Ubicacion:", this), 2, 0);
    cboUbicacion = new QComboBox(this);
    cboUbicacion->setObjectName("cboUbicacion");
    g->addWidget(cboUbicacion, 2, 1, 1, 3);
    g->addWidget(new QLabel("Orbe (grados):", this), 3, 0);
    seOrbe = new TSpinEdit(this);
    seOrbe->setObjectName("seOrbe");
    seOrbe->SetMinValue(0);
    seOrbe->SetMaxValue(30);
    g->addWidget(seOrbe, 3, 1);
    btnCalcular = new QPushButton("Calcular", this);
    btnCalcular->setObjectName("btnCalcular");
    // Qt does not support exceptions escaping from a signal handler, so the work runs inside the
    // guard.
    connect(btnCalcular, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Calcular(); }); });
    g->addWidget(btnCalcular, 3, 2);
    chkUsarGeometrica = new QCheckBox("Usar Rev. Solar Geometrica", this);
    chkUsarGeometrica->setObjectName("chkUsarGeometrica");
    chkUsarGeometrica->setChecked(true);
    g->addWidget(chkUsarGeometrica, 3, 3);
    sgResultados = new TStringGrid(this);
    sgResultados->setObjectName("sgResultados");
    sgResultados->SetColCount(4);
    sgResultados->SetRowCount(1);
    sgResultados->SetFixedRows(1);
    sgResultados->SetFixedCols(0);
    sgResultados->SetDefaultRowHeight(18);
    const int anchos[4] = {130, 100, 130, 100};
    for (int c = 0; c < 4; ++c) {
        sgResultados->SetColWidth(c, anchos[c]);
        sgResultados->SetCell(c, 0, kCabeceras[c]);
    }
    sgResultados->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                             goRowSelect);
    // Presses outside the cells or below row 0 are ignored; row 0 is the fixed heading row.
    sgResultados->OnMouseUp = [this](TStringGrid& grid, TMouseButton, int x, int y) {
        int col = -1, row = -1;
        if (grid.MouseToCell(x, y, col, row) && row == 0)
            ExceptionGuard::Run(this, [&] { OrdenarPorColumna(col); });
    };
    g->addWidget(sgResultados, 4, 0, 1, 4);
    lblResultado = new QLabel(this);
    lblResultado->setObjectName("lblResultado");
    lblResultado->setWordWrap(true);
    g->addWidget(lblResultado, 5, 0, 1, 4);
    btnCerrar = new QPushButton("Cerrar", this);
    btnCerrar->setObjectName("btnCerrar");
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
    g->addWidget(btnCerrar, 6, 3);
    // Grid row 4 of the layout holds the results table, so it takes the extra height when the
    // window grows.
    g->setRowStretch(4, 1);
}

void TFormRadixTranscurridoRS::CargarCartaActiva(const std::string& rutaDatos, Int32 idCarta,
                                                 const TCartaData& natal) {
    ruta_ = rutaDatos;
    idCarta_ = idCarta;
    natal_ = natal;
    lblCarta->setText("Carta activa cargada");
    seAnio->SetValue(QDate::currentDate().year());
    seOrbe->SetValue(1);
    cboUbicacion->clear();
    lugares_.Clear();
    AgeFile::CargarLugares(ruta_, lugares_);
    int elegido = -1;
    for (int32_t i = 0; i < lugares_.Count(); ++i) {
        TAgeLocation l;
        lugares_.GetItem(i, l);
        cboUbicacion->addItem(QString::fromStdString(l.Lugar), l.LocID);
        // Picks the first stored place within 0.0001 degrees of the natal one on both axes; exact
        // equality could miss a rounded coordinate. A natal latitude of 40.41670 matches 40.41675
        // but not 40.4169. With no match the first place is selected. Each place adds one entry,
        // so i is also the combo index.
        if (elegido < 0 && std::fabs(l.Latitud - natal.Latitud) <= 0.0001 &&
            std::fabs(l.Longitud - natal.Longitud) <= 0.0001)
            elegido = i;
    }
    if (cboUbicacion->count() > 0) cboUbicacion->setCurrentIndex(elegido < 0 ? 0 : elegido);
    persona_ = TPersona{};
    AgeFile::LeerPersona(ruta_, idCarta_, &lugares_, persona_);
    // Pairs and sort state of an earlier chart are dropped, which leaves the grid with its heading
    // row alone.
    pares_.clear();
    orden_ = TOrden{};
    LlenarGrilla();
    lblResultado->clear();
}

void TFormRadixTranscurridoRS::Calcular() {
    TAgeLocation lugar;
    // The places are read again: one deleted since opening is not used.
    TAgeLocationList actuales;
    AgeFile::CargarLugares(ruta_, actuales);
    // The index is -1 when the list is empty. Otherwise the LocID stored with the entry is looked
    // up in the fresh list, so the coordinates used are the current ones and not those read on
    // loading.
    if (cboUbicacion->currentIndex() < 0 ||
        !AgeFile::BuscarLugarPorId(&actuales, cboUbicacion->currentData().toInt(), lugar)) {
        MsgDlg::Information(this, TextoSinUbicacion);
        return;
    }
    const bool polich = RevSolarGeoForm::ModoPolichActivo(!chkUsarGeometrica->isChecked());
    const int orbe = seOrbe->Value();
    TArrParTranspuestoRS pares;
    std::string msg;
    {
        TWaitCursor espera;
        // The call is qualified because the member Calcular hides the model function of the same
        // name. The block around it ends the wait cursor before a message box can open.
        msg = FormRadixTranscurridoRS::Calcular(persona_, natal_, seAnio->Value(), lugar.Latitud,
                                                lugar.Longitud, orbe, polich, pares);
    }
    if (!msg.empty()) {
        MsgDlg::Information(this, msg);
        return;
    }
    // Reached on success alone: after a message, the previous pairs, order and summary stay on
    // view.
    pares_ = std::move(pares);
    // The model returns the pairs already sorted by rising difference. Pressing column 2 on a
    // fresh state records just that, so the user's first press on that heading reverses the order
    // instead of repeating it.
    orden_ = TOrden{};
    orden_.Pulsar(2);
    LlenarGrilla();
    lblResultado->setText(QString::fromStdString(TextoResultado(pares_, orbe)));
}

// Sorts the held pairs without recalculating. The sort is stable, so successive presses combine:
// after a calculation, a press on column 3 puts the "No" rows first and keeps each group by rising
// difference.
void TFormRadixTranscurridoRS::OrdenarPorColumna(int columna) {
    orden_.Pulsar(columna);
    Ordenar(pares_, orden_.Columna, orden_.Ascendente);
    LlenarGrilla();
}

void TFormRadixTranscurridoRS::LlenarGrilla() {
    const auto filas = Filas(pares_);
    sgResultados->BeginUpdate();
    // One row more than the pairs, for the headings; pair r therefore goes to grid row r + 1.
    sgResultados->SetRowCount(static_cast<int>(filas.size()) + 1);
    for (size_t r = 0; r < filas.size(); ++r)
        for (int c = 0; c < 4; ++c) sgResultados->SetCell(c, static_cast<int>(r) + 1, filas[r][c]);
    // Columns grow to their widest text; the given widths are the least.
    sgResultados->FitColsToCells(2 + 2);
    sgResultados->EndUpdate(true);
}
