/*
 * Implements the agenda window: a Qt widget where the user picks a mode, a relation, a focus
 * planet, dates and an orb, and gets a list of timed events. Calcular turns the controls and the
 * host's data into a TEntradaCalculo, has PrepararBarrido and BarrerAgenda fill eventos_, and
 * LlenarGrid and DibujarCelda show that vector, which the RTF export also reads. The host is a
 * struct of optional callbacks plus pointers to its own filter check boxes. AsignarHost has to run
 * before RefrescarDesdeHost, because the public actions return early without a host. The focus
 * rewrites the host's boxes, so their state is saved first and put back on closing.
 */
#include "AgendaAstrologica.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AgendaOrbes.h"
#include "AgendaProgress.h"
#include "AgendaRtf.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "MsgDlg.h"
#include "ReportGridUtils.h"
#include "SearchGuard.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "TextUtil.h"
#include "WheelGlyphs.h"

using namespace AgendaAstrologicaModelo;

namespace AgendaAstrologica {

// Returns the pointer by reference, so that creation, LiberarInstancia and the destructor all
// write to the same slot.
TFormAgendaAstrologica*& Instancia() {
    static TFormAgendaAstrologica* instancia = nullptr;
    return instancia;
}

namespace {

// Builds the chooser used unless another is assigned. An empty string stands for a cancelled
// dialog, and btnExportarRTFClick leaves without a message when it gets one.
TElegirArchivo ElegirPorDefecto() {
    return [](QWidget* padre, const std::string& titulo, const std::string& propuesto) {
        QFileDialog d(padre, QString::fromStdString(titulo), QString(),
                      QString::fromUtf8("Documento RTF (*.rtf);;Todos los archivos (*.*)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix("rtf");
        d.selectFile(QString::fromStdString(propuesto));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::string();
        return d.selectedFiles().front().toStdString();
    };
}

}  // namespace

// The reference lets a caller assign another chooser in place of the file dialog;
// RestaurarElegirArchivo puts the dialog back.
TElegirArchivo& ElegirArchivo() {
    static TElegirArchivo f = ElegirPorDefecto();
    return f;
}

void RestaurarElegirArchivo() { ElegirArchivo() = ElegirPorDefecto(); }

void IdiomaDelSistema() {
    const QLocale l = QLocale::system();
    // Idioma returns a reference, so these assignments change the settings held by AgendaRtf
    // itself. QLocale numbers months from 1, while MesesCortos starts at 0.
    AgendaRtf::TIdiomaUsuario& id = AgendaRtf::Idioma();
    id.Espanol = l.language() == QLocale::Spanish;
    for (int m = 1; m <= 12; ++m)
        id.MesesCortos[m - 1] = l.monthName(m, QLocale::ShortFormat).toStdString();
}

// The first call creates the window, inside the host's page if there is one and as a top-level
// window otherwise. Later calls reuse the same window but still take the new Host and refresh from
// it.
void MostrarAgendaEnHost(const THostAgenda& Host) {
    TFormAgendaAstrologica*& w = Instancia();
    if (!w) {
        QWidget* pagina = Host.GetPaginaAgenda ? Host.GetPaginaAgenda() : nullptr;
        w = new TFormAgendaAstrologica(pagina);
        if (pagina) {
            // A layout already present on the page is kept and the agenda is added to it, since a
            // Qt widget can hold just one layout.
            if (!pagina->layout()) {
                auto* l = new QVBoxLayout(pagina);
                l->setContentsMargins(0, 0, 0, 0);
            }
            pagina->layout()->addWidget(w);
        }
    }
    w->show();
    // Has to come before the refresh, which returns at once while hostAsignado_ is false.
    w->AsignarHost(Host);
    w->RefrescarDesdeHost();
}

TFormAgendaAstrologica* GetInstancia() { return Instancia(); }

// The slot is emptied before the delete, so code that runs during destruction finds null and not a
// half-destroyed window. With no window open, deleting null does nothing.
void LiberarInstancia() {
    TFormAgendaAstrologica* w = Instancia();
    Instancia() = nullptr;
    delete w;
}

}  // namespace AgendaAstrologica

namespace {

// Returns the pointer with its own type, so a widget can be created, named and stored in a single
// expression.
template <class T>
T* Nombrado(T* w, const char* nombre) {
    w->setObjectName(nombre);
    return w;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TFormAgendaAstrologica::TFormAgendaAstrologica(QWidget* parent) : QWidget(parent) {
    setObjectName("FormAgendaAstrologica");
    setWindowTitle(QString::fromUtf8("Agenda Astrologica"));
    Construir();
}

TFormAgendaAstrologica::~TFormAgendaAstrologica() {
    // The unit's pointer must not outlive the window (its page may free it).
    if (AgendaAstrologica::Instancia() == this) AgendaAstrologica::Instancia() = nullptr;
}

// Creates the controls first and connects the signals last, so the defaults set along the way,
// such as the first relation button, do not run handlers on a half-built window.
void TFormAgendaAstrologica::Construir() {
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    raiz->addLayout(arriba);

    auto* colFoco = new QVBoxLayout;
    lblFoco_ = Nombrado(new QLabel(QString::fromUtf8("Planeta Natal - Factor Fijo"), this), "lblFoco");
    cbFocoPlaneta_ = Nombrado(new QComboBox(this), "cbFocoPlaneta");
    for (const char* n : NombresFoco) cbFocoPlaneta_->addItem(QString::fromUtf8(n));
    colFoco->addWidget(lblFoco_);
    colFoco->addWidget(cbFocoPlaneta_);
    auto* gbProg = Nombrado(new QGroupBox(QString::fromUtf8(" Progresion"), this), "gbProgresion");
    auto* lp = new QVBoxLayout(gbProg);
    cmbProgresion_ = Nombrado(new QComboBox(gbProg), "cmbProgresion");
    for (const char* n : NombresModo) cmbProgresion_->addItem(QString::fromUtf8(n));
    lp->addWidget(cmbProgresion_);
    const char* nombresRel[3] = {"rbTePlaPla", "rbTePlaCasa", "rbTeCasaPlaneta"};
    auto* grupoRel = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        rbRelacion_[i] = Nombrado(new QRadioButton(gbProg), nombresRel[i]);
        grupoRel->addButton(rbRelacion_[i]);
        lp->addWidget(rbRelacion_[i]);
    }
    rbRelacion_[0]->setChecked(true);
    rbRelacion_[2]->setToolTip(QString::fromUtf8(
        "Cuspide CasEcl en transito (lugar) vs planeta natal en Foco; casas CBC1-12 en la "
        "ventana principal"));
    // Held, not shown.
    rbRelacion_[1]->setProperty(
        "pista", QString::fromUtf8("Planeta TE (Foco) vs cuspides natales CasNatEcl; casas "
                                   "CBC1-12 en la ventana principal"));
    colFoco->addWidget(gbProg);
    arriba->addLayout(colFoco);

    // Builds one date group and stores its three controls in c, which must be filled before
    // SetupDateControls receives it. Object names are the group name plus a suffix: "gbDesde"
    // gives "gbDesdeDia", "gbDesdeMes" and "gbDesdeAnio".
    auto grupoFecha = [&](const char* titulo, const char* nombre, const char* pista,
                          BirthDateControls::TControlesFecha& c) {
        auto* g = Nombrado(new QGroupBox(QString::fromUtf8(titulo), this), nombre);
        auto* l = new QHBoxLayout(g);
        c.Dia = new TSpinEdit(g);
        c.Mes = new QComboBox(g);
        c.Anio = new TSpinEdit(g);
        c.Dia->setObjectName(std::string(nombre).append("Dia").c_str());
        c.Mes->setObjectName(std::string(nombre).append("Mes").c_str());
        c.Anio->setObjectName(std::string(nombre).append("Anio").c_str());
        BirthDateControls::SetupDateControls(c);
        c.Dia->SetHint(QString::fromUtf8("Día"));
        c.Mes->setToolTip(QString::fromUtf8("Mes"));
        c.Anio->SetHint(QString::fromUtf8(pista) + "\n" + QString::fromUtf8("Año"));
        l->addWidget(c.Dia);
        l->addWidget(c.Mes);
        l->addWidget(c.Anio);
        return g;
    };
    auto* colFechas = new QVBoxLayout;
    colFechas->addWidget(grupoFecha("Desde ", "gbDesde", "Fecha inicial del barrido", desde_));
    gbHasta_ = grupoFecha("Hasta ", "gbHasta", "Fecha final del barrido", hasta_);
    colFechas->addWidget(gbHasta_);
    arriba->addLayout(colFechas);

    gbOrbes_ = Nombrado(new QGroupBox(QString::fromUtf8(" Tolerancias "), this), "gbOrbes");
    auto* lo = new QGridLayout(gbOrbes_);
    auto* grupoOrbe = new QButtonGroup(this);
    for (int b = 0; b < NumOrbes; ++b) {
        rbOrbe_[b] = Nombrado(new QRadioButton(Q(TextoOrbe(b)), gbOrbes_), NombresBotonOrbe[b]);
        grupoOrbe->addButton(rbOrbe_[b]);
        // Fills downwards, four buttons to a column: button 5 lands on row 1, column 1. The check
        // box added below takes row 3, column 1, the cell that index 7 would have.
        lo->addWidget(rbOrbe_[b], b % 4, b / 4);
    }
    rbOrbe_[o30]->setChecked(true);
    chkElegirOrbe_ =
        Nombrado(new QCheckBox(QString::fromUtf8("Usar otras tolerancias"), gbOrbes_), "chkElegirOrbe");
    lo->addWidget(chkElegirOrbe_, 3, 1);
    arriba->addWidget(gbOrbes_);

    auto* gbRango = Nombrado(new QGroupBox(this), "gbRangoFinal");
    auto* lr = new QGridLayout(gbRango);
    chkUsarRangoFinal_ =
        Nombrado(new QCheckBox(QString::fromUtf8("Usar Rango Final "), gbRango), "chkUsarRangoFinal");
    lr->addWidget(chkUsarRangoFinal_, 0, 0, 1, 2);
    auto* grupoRango = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        rbRango_[i] = new QRadioButton(QString::fromUtf8(NombresRango[i]), gbRango);
        rbRango_[i]->setObjectName(QString("rbRango%1").arg(i));
        // The range buttons start disabled because their check box starts unticked; AjustarRango
        // enables them. Row 0 belongs to that check box, so button 6 goes to row 3, column 1.
        rbRango_[i]->setEnabled(false);
        grupoRango->addButton(rbRango_[i]);
        lr->addWidget(rbRango_[i], 1 + i % 4, i / 4);
    }
    arriba->addWidget(gbRango);

    auto* colBotones = new QVBoxLayout;
    btnCalcular_ = Nombrado(new QPushButton(QString::fromUtf8("Calcular"), this), "btnCalcular");
    btnCalcular_->setDefault(true);
    btnExportarRTF_ =
        Nombrado(new QPushButton(QString::fromUtf8("Exportar Word"), this), "btnExportarRTF");
    colBotones->addWidget(btnCalcular_);
    colBotones->addWidget(btnExportarRTF_);
    colBotones->addStretch();
    arriba->addLayout(colBotones);
    arriba->addStretch();

    lblResultado_ =
        Nombrado(new QLabel(QString::fromUtf8("(pulse Calcular)"), this), "lblResultado");
    lblResultado_->hide();
    raiz->addWidget(lblResultado_);
    sgTe_ = Nombrado(new TStringGrid(this), "sgTe");
    raiz->addWidget(sgTe_, 1);
    ConfigurarGrid();

    // Wraps a handler so that it runs inside ExceptionGuard::Run, since Qt does not support
    // exceptions leaving a slot. The resulting lambda takes no arguments, which lets it connect to
    // signals whatever their parameters are.
    auto guardado = [this](auto f) {
        return [this, f] { ExceptionGuard::Run(this, [&] { f(); }); };
    };
    connect(btnCalcular_, &QPushButton::clicked, this, guardado([this] { btnCalcularClick(); }));
    connect(btnExportarRTF_, &QPushButton::clicked, this,
            guardado([this] { btnExportarRTFClick(); }));
    // The activated signal comes from a user's choice, not from setCurrentIndex. That is why
    // LimpiarResultados and RefrescarDesdeHost can move the index without setting off these
    // handlers.
    connect(cmbProgresion_, qOverload<int>(&QComboBox::activated), this,
            guardado([this] { ProgresionChanged(); }));
    connect(cbFocoPlaneta_, qOverload<int>(&QComboBox::activated), this, guardado([this] {
                AjustarOrbes();
                AplicarFocoAFiltro();
            }));
    for (QRadioButton* rb : rbRelacion_)
        connect(rb, &QRadioButton::toggled, this, [this, rb, guardado](bool on) {
            // A change of radio button emits toggled twice, once for the button released and once
            // for the one pressed. Testing on makes the update run once. The wrapper is captured
            // by value because the local guardado is gone when the signal arrives.
            if (on) guardado([this] {
                TitulosRelacion();
                ConfigurarGrid();
                AplicarFocoAFiltro();
            })();
        });
    connect(chkUsarRangoFinal_, &QCheckBox::toggled, this, guardado([this] { AjustarRango(); }));
    for (QRadioButton* rb : rbRango_)
        connect(rb, &QRadioButton::toggled, this, [this, guardado](bool on) {
            if (on) guardado([this] { AplicarRango(); })();
        });
    connect(chkElegirOrbe_, &QCheckBox::toggled, this, guardado([this] { AjustarOrbes(); }));
    // An incomplete or invalid date is ignored, so ultimoDesde_ keeps the last good one while the
    // user types. A good one also moves the end date through AplicarRango. If that sets off
    // cambioHasta there is no loop, because cambioHasta writes to no control.
    auto cambioDesde = guardado([this] {
        int y, m, d;
        if (BirthDateControls::TryGetDate(desde_, y, m, d)) {
            ultimoDesde_ = {y, m, d};
            AplicarRango();
        }
    });
    auto cambioHasta = guardado([this] {
        int y, m, d;
        if (BirthDateControls::TryGetDate(hasta_, y, m, d)) ultimoHasta_ = {y, m, d};
    });
    connect(desde_.Dia, &TSpinEdit::Changed, this, cambioDesde);
    connect(desde_.Anio, &TSpinEdit::Changed, this, cambioDesde);
    connect(desde_.Mes, qOverload<int>(&QComboBox::currentIndexChanged), this, cambioDesde);
    connect(hasta_.Dia, &TSpinEdit::Changed, this, cambioHasta);
    connect(hasta_.Anio, &TSpinEdit::Changed, this, cambioHasta);
    connect(hasta_.Mes, qOverload<int>(&QComboBox::currentIndexChanged), this, cambioHasta);
    resize(1180, 560);
}

// Whether a host counts as assigned depends on its Host member, not on the call having been made:
// a struct with a null Host leaves the window's actions switched off.
void TFormAgendaAstrologica::AsignarHost(const THostAgenda& Host) {
    host_ = Host;
    hostAsignado_ = Host.Host != nullptr;
}

int TFormAgendaAstrologica::Modo() const { return cmbProgresion_->currentIndex(); }

// Gives the index of the checked button, or -1 if none is, which btnCalcularClick rejects.
int TFormAgendaAstrologica::Relacion() const {
    for (int i = 0; i < 3; ++i)
        if (rbRelacion_[i]->isChecked()) return i;
    return -1;
}

// Converts the combo's zero-based index into a focus number that starts at 1: the first entry
// gives 1, and no selection gives 0. Callers test for less than 1.
int TFormAgendaAstrologica::Foco() const {
    const int i = cbFocoPlaneta_->currentIndex();
    return i >= 0 ? i + 1 : 0;
}

// A host that does not supply the callback counts as having no chart.
bool TFormAgendaAstrologica::HayCarta() const {
    return host_.HayCartaActiva && host_.HayCartaActiva();
}

// Takes a snapshot of the buttons so that the model can apply its rules without touching widgets.
// Seleccion stays at -1 if no button is checked.
TEstadoOrbes TFormAgendaAstrologica::LeerOrbes() const {
    TEstadoOrbes e;
    e.Seleccion = -1;
    for (int b = 0; b < NumOrbes; ++b) {
        e.Habilitado[b] = rbOrbe_[b]->isEnabled();
        if (rbOrbe_[b]->isChecked()) e.Seleccion = b;
    }
    return e;
}

void TFormAgendaAstrologica::EscribirOrbes(const TEstadoOrbes& e) {
    // The group comes first because children of a disabled Qt widget stay disabled whatever is set
    // on them.
    gbOrbes_->setEnabled(true);
    for (int b = 0; b < NumOrbes; ++b) rbOrbe_[b]->setEnabled(e.Habilitado[b]);
    // A negative selection leaves the current check mark alone.
    if (e.Seleccion >= 0) rbOrbe_[e.Seleccion]->setChecked(true);
}

// Reads the buttons, lets the model change the snapshot and writes it back. The namespace must be
// spelled out, because this member hides the model function of the same name.
void TFormAgendaAstrologica::AjustarOrbes() {
    TEstadoOrbes e = LeerOrbes();
    AgendaAstrologicaModelo::AjustarOrbes(Modo(), chkElegirOrbe_->isChecked(), Foco(), e);
    EscribirOrbes(e);
}

void TFormAgendaAstrologica::AjustarRango() {
    const bool on = chkUsarRangoFinal_->isChecked();
    for (QRadioButton* rb : rbRango_) rb->setEnabled(on);
    // The end date cannot be edited while a fixed range is on, since AplicarRango writes it.
    // Turning the range off keeps the last computed date in the box as a starting point.
    gbHasta_->setEnabled(!on);
    AplicarRango();
}

// Recomputes the end date from the start date and the chosen range button. It changes nothing when
// fixed ranges are off, no button is checked or the start date is invalid, so handlers can call it
// at any moment.
void TFormAgendaAstrologica::AplicarRango() {
    if (!chkUsarRangoFinal_->isChecked()) return;
    int boton = -1;
    for (int i = 0; i < 8; ++i)
        if (rbRango_[i]->isChecked()) boton = i;
    if (boton < 0) return;
    TDateTime desde = 0;
    if (!BirthDateControls::TryGetDateTime(desde_, desde)) return;
    const double hasta = FinDeRango(desde, boton);
    BirthDateControls::SetDateTime(hasta_, hasta);
    int y, m, d;
    if (DateTimeRtl::DecodeDate(hasta, y, m, d)) ultimoHasta_ = {y, m, d};
}

// Reads the dates as day numbers and returns false if one is invalid or the end is not after the
// start. On false the outputs may be partly written, so callers must not use them.
bool TFormAgendaAstrologica::LeerRango(double& desde, double& hasta) {
    TDateTime d = 0;
    if (!BirthDateControls::TryGetDateTime(desde_, d)) return false;
    desde = DateTimeRtl::DateOf(d);
    if (chkUsarRangoFinal_->isChecked()) {
        int boton = -1;
        for (int i = 0; i < 8; ++i)
            if (rbRango_[i]->isChecked()) boton = i;
        hasta = FinDeRango(desde, boton);
    } else {
        TDateTime h = 0;
        if (!BirthDateControls::TryGetDateTime(hasta_, h)) return false;
        // Adding 1 includes the whole final day. With both boxes on day 45000 the range runs from
        // 45000 to 45001, a valid 24 hours; with the end box on day 44999 both limits are 45000
        // and the range is refused.
        hasta = DateTimeRtl::DateOf(h) + 1;
    }
    return hasta > desde;
}

// Replaces just the dates that are blank or invalid, so the user's own dates survive a new
// refresh. The start is settled first because the default end is counted from it: 15 January gives
// 15 April.
void TFormAgendaAstrologica::IniciarFechas() {
    const double hoy = DateTimeRtl::DateOf(DateTimeRtl::NowUTC());
    if (BirthDateControls::IsYearBlank(desde_) || !BirthDateControls::IsDateValid(desde_))
        BirthDateControls::SetDateTime(desde_, hoy);
    if (BirthDateControls::IsYearBlank(hasta_) || !BirthDateControls::IsDateValid(hasta_)) {
        TDateTime d = 0;
        const double base = BirthDateControls::TryGetDateTime(desde_, d) ? d : hoy;
        BirthDateControls::SetDateTime(hasta_, DateTimeRtl::IncMonth(base, 3));
    }
    int y, m, d;
    if (BirthDateControls::TryGetDate(desde_, y, m, d)) ultimoDesde_ = {y, m, d};
    if (BirthDateControls::TryGetDate(hasta_, y, m, d)) ultimoHasta_ = {y, m, d};
}

void TFormAgendaAstrologica::TitulosRelacion() {
    const auto t = AgendaAstrologicaModelo::TitulosRelacion(Modo());
    for (int i = 0; i < 3; ++i) rbRelacion_[i]->setText(Q(t[i]));
    // In the planet-to-house relation the focus is the moving body; in the others the label
    // presents it as the fixed natal factor.
    lblFoco_->setText(QString::fromUtf8(Relacion() == rPlaCasa ? "Planeta en Movimiento"
                                                               : "Planeta Natal - Factor Fijo"));
}

// Runs again on every change of mode or relation, because the heading of column 0 depends on both.
// It can also run with results present, so it leaves the data rows as they are.
void TFormAgendaAstrologica::ConfigurarGrid() {
    static const int anchos[8] = {130, 140, 130, 140, 130, 140, 130, 130};
    sgTe_->SetColCount(8);
    sgTe_->SetFixedCols(0);
    sgTe_->SetFixedRows(1);
    // Keeps at least one data row under the heading, the same minimum that LlenarGrid and
    // LimpiarResultados use.
    if (sgTe_->RowCount() < 2) sgTe_->SetRowCount(2);
    sgTe_->SetDefaultRowHeight(20);
    sgTe_->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
    // With default drawing off, DibujarCelda has to paint everything in a cell, its background
    // included.
    sgTe_->SetDefaultDrawing(false);
    for (int c = 0; c < 8; ++c) {
        sgTe_->SetColWidth(c, anchos[c]);
        sgTe_->SetCell(c, 0, c == 0 ? CabeceraMovil(Modo(), Relacion()) : CabecerasColumnas[c]);
        sgTe_->FitColWidth(c, {Q(sgTe_->Cell(c, 0))}, 6);
    }
    AjustarAnchos();
    sgTe_->OnDrawCell = [this](TStringGrid&, int col, int row, const TRect& rect,
                               TGridDrawState state) { DibujarCelda(col, row, rect, state); };
}

void TFormAgendaAstrologica::AjustarAnchos() {
    // Times of every month, before and after noon, with all digits; the
    // longest duration; the glyph rows as DibujarCelda lays them out.
    QStringList fechas;
    for (int m = 1; m <= 12; ++m)
        for (int h : {0, 12})
            fechas << Q(AgendaRtf::FormatoFechaHoraLocal(
                0, DateTimeRtl::EncodeDateTime(2028, m, 28, h, 59, 59, 0)));
    for (int c : {1, 3, 5}) sgTe_->FitColWidth(c, fechas, 3 + 2);
    // The argument is 999 days plus 86399 of the 86400 seconds in a day, that is 999 days
    // 23:59:59.
    sgTe_->FitColWidth(7, {Q(AgendaRtf::FormatoDuracion(999 + 86399 / 86400.0))}, 2 + 2);
    const int glifo = 22;
    const auto ancho = [&](const char* t) { return sgTe_->TextWidth(QString::fromUtf8(t)) + 3; };
    // A point may be a glyph or a text such as "C12", so the wider of the two is reserved.
    const int punto = std::max(glifo, ancho("C12"));
    // These terms mirror the drawing of column 0: a left margin of 3, two points each followed by
    // a sign, the R mark, the angle, and 2 to spare. A change to the drawing steps in DibujarCelda
    // needs the same change here.
    ReportGridUtils::GrowColumn(sgTe_, 0,
                                3 + 2 * (punto + glifo) + ancho("R") + ancho("180°") + 2);
    const int posicion = 3 + punto +
                         ancho(AgendaAstrologicaModelo::TextoPosicion(29.9999).c_str()) + glifo +
                         2;
    for (int c : {2, 4, 6}) ReportGridUtils::GrowColumn(sgTe_, c, posicion);
}

// Puts event i on row i + 1 and stores text for the odd columns: start, exact time, end and
// duration. The even columns stay empty because DibujarCelda paints them from eventos_ by row
// number, so the vector must not be reordered without filling the grid again.
void TFormAgendaAstrologica::LlenarGrid(double zona) {
    zonaGrid_ = zona;
    sgTe_->BeginUpdate();
    sgTe_->SetRowCount(std::max<int>(2, static_cast<int>(eventos_.size()) + 1));
    // Rows are reused between calculations, so old text is wiped first; otherwise the notice for
    // an empty result could sit among times from an earlier one.
    for (int r = 1; r < sgTe_->RowCount(); ++r)
        for (int c = 0; c < 8; ++c) sgTe_->SetCell(c, r, "");
    // Column 0 is normally painted from an event, but a row without one falls back to its stored
    // text, which makes this notice visible.
    if (eventos_.empty()) sgTe_->SetCell(0, 1, "(sin eventos en el rango)");
    for (std::size_t i = 0; i < eventos_.size(); ++i) {
        const auto& e = eventos_[i];
        const int r = static_cast<int>(i) + 1;
        sgTe_->SetCell(1, r, AgendaRtf::FormatoFechaHoraLocal(zona, e.Inicio));
        sgTe_->SetCell(3, r, AgendaRtf::FormatoFechaHoraLocal(zona, e.Partil));
        sgTe_->SetCell(5, r, AgendaRtf::FormatoFechaHoraLocal(zona, e.Fin));
        sgTe_->SetCell(7, r, AgendaRtf::FormatoDuracion(e.Fin - e.Inicio));
    }
    sgTe_->EndUpdate(true);
}

// Paints one cell. Headings, odd columns and rows without an event use the stored text; even
// columns are composed from the event with glyphs and short texts.
void TFormAgendaAstrologica::DibujarCelda(int col, int row, const TRect& rect, unsigned state) {
    TCanvas* cv = sgTe_->Canvas();
    if (!cv) return;
    if (row < sgTe_->FixedRows()) {
        ReportGridUtils::DrawGridCell(sgTe_, col, row, rect, false);
        return;
    }
    // The current row is highlighted too, even when the state flags do not mark the cell as
    // selected.
    const bool sel = (state & gdSelected) || row == sgTe_->Row();
    cv->Brush.Style = TBrushStyle::Solid;
    cv->Brush.Color = sel ? ColorRGB(255, 255, 0) : clWindow;
    cv->FillRect(rect);
    const int idx = row - 1;
    if (col % 2 == 1 || idx < 0 || idx >= static_cast<int>(eventos_.size())) {
        ReportGridUtils::DrawCellText(sgTe_, col, row, rect, false);
        return;
    }
    const auto& e = eventos_[idx];
    const TImageList* img = host_.GetImagenesGlifos ? host_.GetImagenesGlifos() : nullptr;
    // Centres the text vertically: in a cell 20 high, text 14 high starts 3 below the top.
    const int yTexto = rect.Top + (rect.Bottom - rect.Top - cv->TextExtent("0").cy) / 2;
    // A shared pen position: texto and glifo draw at x and then move it right, so the order of the
    // calls below is the layout of the cell.
    int x = rect.Left + 3;
    cv->Brush.Style = TBrushStyle::Clear;
    auto texto = [&](const std::string& t) {
        cv->Font.Color = clBlack;
        cv->TextOut(x, yTexto, Q(t));
        x += cv->TextExtent(Q(t)).cx + 3;
    };
    auto glifo = [&](int n, TColor color) {
        const int y = rect.Top + (rect.Bottom - rect.Top - 20) / 2;
        WheelGlyphs::DrawGlyphInRect(cv, TRect{x, y, x + 20, y + 20}, img, n, color, false, "", 14);
        // A box of 20 plus a gap of 2, the same 22 that AjustarAnchos reserves for a glyph.
        x += 22;
    };
    auto signo = [&](Extended lon) {
        // An event may carry a longitude that is not a valid number; its sign is left out and the
        // pen does not move.
        if (!ComunData::EsNumeroValido(lon)) return;
        const Integer s = ComunData::SignoDeLongitud(static_cast<double>(lon));
        glifo(WheelGlyphs::GlifoDeSigno(s), ComunData::ColorElemento(s));
    };
    // Houses are written as text, so house 7 is "C7". Bodies use their glyph, or a text such as
    // "P3" for body 3 when the host gives no image list.
    auto punto = [&](Integer i, bool casa) {
        if (casa || !img)
            texto((casa ? "C" : "P") + std::to_string(i));
        else
            glifo(WheelGlyphs::GlifoDeCuerpo(i), clBlack);
    };
    if (col == 0) {
        punto(e.Movil, e.MovilEsCasa);
        if (img) signo(e.PosPartil);
        // In ascensional events the retrograde mark appears only if the target is a house and the
        // moving point is not; in the rest, retrograde motion is enough.
        if (e.Retrogrado && (!e.Ascensional || (e.BlancoEsCasa && !e.MovilEsCasa))) texto("R");
        texto(std::to_string(ComunData::AnguloAspecto(e.Vector)) + "°");
        punto(e.Blanco, e.BlancoEsCasa);
        if (img) signo(e.PosBlanco);
    } else {
        // Columns 2, 4 and 6 show the positions at the start, at the exact aspect and at the end,
        // each beside its time in columns 1, 3 and 5.
        const Extended pos = col == 2 ? e.PosInicio : (col == 4 ? e.PosPartil : e.PosFin);
        if (img) punto(e.Movil, e.MovilEsCasa);
        texto(TextoPosicion(pos));
        if (img) signo(pos);
    }
}

// Records the checked and enabled state of the host's boxes and marks the snapshot as valid for
// RestaurarFiltro. It has to run before AplicarFocoAFiltro changes them. A missing box is stored
// as unchecked and enabled.
void TFormAgendaAstrologica::GuardarFiltro() {
    if (!host_.Host) return;
    auto guardar = [&](const QCheckBox* b, TCaja& c) {
        c.Existe = b != nullptr;
        c.Checked = b && b->isChecked();
        c.Enabled = !b || b->isEnabled();
    };
    const TCajasFiltroHost& h = host_.Cajas;
    for (int i = 0; i < 12; ++i) {
        guardar(h.Planetas[i], cajasPlaneta_[i]);
        guardar(h.Casas[i], cajasCasa_[i]);
    }
    for (int a = 0; a <= 12; ++a) guardar(h.Vectores[a], cajasVector_[a]);
    filtroGuardado_ = true;
}

void TFormAgendaAstrologica::RestaurarFiltro() {
    if (!filtroGuardado_ || !host_.Host) return;
    // Refreshing is suspended around the whole batch and RefrescarVista is called once at the end,
    // so the host need not react to each box.
    if (host_.SetSuspenderRefresco) host_.SetSuspenderRefresco(true);
    auto poner = [&](QCheckBox* b, const TCaja& c) {
        if (b) {
            b->setEnabled(c.Enabled);
            b->setChecked(c.Checked);
        }
    };
    const TCajasFiltroHost& h = host_.Cajas;
    for (int i = 0; i < 12; ++i) {
        poner(h.Planetas[i], cajasPlaneta_[i]);
        poner(h.Casas[i], cajasCasa_[i]);
    }
    for (int a = 0; a <= 12; ++a) poner(h.Vectores[a], cajasVector_[a]);
    if (host_.SetSuspenderRefresco) host_.SetSuspenderRefresco(false);
    // The snapshot is used once. Without this, a second call would overwrite choices the user made
    // in the host after the first.
    filtroGuardado_ = false;
    if (host_.RefrescarVista) host_.RefrescarVista();
}

// Sets the host's boxes to the marks that MarcadoDeFoco derives from the chart, the orbs, the
// mode, the relation and the focus. Without a host, a chart or a focus the boxes stay as they are.
void TFormAgendaAstrologica::AplicarFocoAFiltro() {
    if (!hostAsignado_ || !HayCarta() || Foco() < 1) return;
    TCartaData natal;
    if (host_.GetCartaNatal) host_.GetCartaNatal(natal);
    TTablasOrbes orbes;
    if (host_.GetTolerancias) host_.GetTolerancias(orbes);
    const TMarcado m = MarcadoDeFoco(natal, orbes, Modo(), Relacion(), Foco());
    if (host_.SetSuspenderRefresco) host_.SetSuspenderRefresco(true);
    auto poner = [&](QCheckBox* b, bool marcado, bool habilitado) {
        if (b) {
            b->setChecked(marcado);
            b->setEnabled(habilitado);
        }
    };
    const TCajasFiltroHost& h = host_.Cajas;
    for (int i = 1; i <= 12; ++i) {
        // The model's arrays count planets and houses from 1 and the host's from 0, so planet 1
        // goes to box 0. The angles below use the same index on both sides.
        poner(h.Planetas[i - 1], m.Planetas[i], m.PlanetasHabilitados);
        poner(h.Casas[i - 1], m.Casas[i], m.CasasHabilitadas);
    }
    for (int a = 0; a <= 12; ++a) poner(h.Vectores[a], m.Vectores[a], m.VectoresHabilitados[a]);
    if (host_.SetSuspenderRefresco) host_.SetSuspenderRefresco(false);
    if (host_.RefrescarVista) host_.RefrescarVista();
    if (EsSecundaria(Modo()) || EsArcoSolar(Modo())) AjustarOrbes();
}

// Asks the host to confirm the place once per opening, and only in transit modes; FormClose resets
// the flag. It is set before the callback so that a nested call cannot ask again.
void TFormAgendaAstrologica::ConfirmarLugar() {
    if (lugarConfirmado_ || !EsTransito(Modo())) return;
    lugarConfirmado_ = true;
    if (host_.ConfirmarLugarSuceso) host_.ConfirmarLugarSuceso();
}

// Drops the events and returns the focus to the first planet. This does not touch the host's
// boxes, because setting the index by code does not emit activated.
void TFormAgendaAstrologica::LimpiarResultados() {
    eventos_.clear();
    segundos_ = 0;
    lblResultado_->setText("");
    cbFocoPlaneta_->setCurrentIndex(0);
    sgTe_->SetRowCount(2);
    for (int c = 0; c < 8; ++c) sgTe_->SetCell(c, 1, "");
    // The even columns are painted from eventos_ and not from cell text, so a repaint is requested
    // explicitly.
    sgTe_->viewport()->update();
}

void TFormAgendaAstrologica::RefrescarDesdeHost() {
    if (!hostAsignado_) return;
    AjustarRango();
    if (cmbProgresion_->currentIndex() < 0) cmbProgresion_->setCurrentIndex(0);
    AjustarOrbes();
    ConfigurarGrid();
    std::string nombre;
    if (host_.GetNombrePersona) host_.GetNombrePersona(nombre);
    setWindowTitle(Q(TituloVentana(nombre)));
    if (cbFocoPlaneta_->currentIndex() < 0) cbFocoPlaneta_->setCurrentIndex(0);
    // In agenda mode the host's boxes may already carry the focus marks, and saving them would
    // lose the user's own filter. The snapshot therefore comes before the host is switched to the
    // agenda list and before the focus is applied.
    if (!(host_.EsModoAgenda && host_.EsModoAgenda())) GuardarFiltro();
    if (host_.MostrarListadoAgenda) host_.MostrarListadoAgenda();
    IniciarFechas();
    TitulosRelacion();
    AjustarOrbes();
    AplicarFocoAFiltro();
    ConfirmarLugar();
}

// Restores the user's filter before taking a new snapshot, so that the snapshot does not record
// the marks of the previous focus. Outside agenda mode it stops after clearing, as
// ReiniciarResultados does.
void TFormAgendaAstrologica::Refrescar() {
    if (!hostAsignado_) return;
    RestaurarFiltro();
    LimpiarResultados();
    if (host_.EsModoAgenda && host_.EsModoAgenda()) {
        GuardarFiltro();
        AplicarFocoAFiltro();
    }
}

void TFormAgendaAstrologica::ReiniciarResultados() {
    if (!hostAsignado_) return;
    RestaurarFiltro();
    LimpiarResultados();
}

void TFormAgendaAstrologica::ProgresionChanged() {
    if (!hostAsignado_) return;
    TitulosRelacion();
    ConfigurarGrid();
    AjustarOrbes();
    AplicarFocoAFiltro();
    // The new mode may be the first transit one since the window was opened, in which case the
    // place is still unconfirmed.
    ConfirmarLugar();
}

// Checks the chart, mode, relation, focus and dates in turn, with a message for the first that
// fails, and then runs Calcular under the busy flag.
void TFormAgendaAstrologica::btnCalcularClick() {
    if (!hostAsignado_) return;
    if (!HayCarta()) return MsgDlg::Information(this, "No hay carta activa.");
    const int modo = Modo();
    if (!(EsDireccional(modo) || modo == mTransitoEcliptico || EsAscensional(modo)) ||
        Relacion() < 0)
        return MsgDlg::Information(this, "Modo no soportado todavia.");
    if (Foco() < 1) return MsgDlg::Information(this, "Elija un planeta foco.");
    double desde = 0, hasta = 0;
    if (!LeerRango(desde, hasta))
        return MsgDlg::Information(this, "Indique fechas validas en Desde/Hasta.");
    // The progress window accepts input during a sweep, so a second request could arrive here
    // before the first has returned.
    if (ocupado_) return;
    ocupado_ = true;
    btnCalcular_->setEnabled(false);
    // The destructor frees the window on every way out of Calcular, early returns and exceptions
    // included. It clears ocupado_ before calling FormClose, which would otherwise just postpone
    // the close again.
    struct TFin {
        TFormAgendaAstrologica* w;
        ~TFin() {
            w->ocupado_ = false;
            w->btnCalcular_->setEnabled(true);
            if (w->cerrarAlTerminar_) {
                w->cerrarAlTerminar_ = false;
                w->FormClose();
            }
        }
    } fin{this};
    (void)desde;
    Calcular();
}

// Expects btnCalcularClick to have validated the controls, which is why the result of LeerRango is
// not tested here.
void TFormAgendaAstrologica::Calcular() {
    double desde = 0, hasta = 0;
    LeerRango(desde, hasta);
    const int modo = Modo(), relacion = Relacion();
    TEntradaCalculo e;
    e.Modo = modo;
    e.Relacion = relacion;
    e.Foco = Foco();
    if (host_.GetCartaNatal) host_.GetCartaNatal(e.Natal);
    if (host_.LeerFiltro) host_.LeerFiltro(e.Filtro);
    if (host_.GetTolerancias) host_.GetTolerancias(e.Orbes);
    const bool direccional = EsDireccional(modo);

    if (direccional) {
        // With no angle marked there is nothing to search for in a directional mode, so the user
        // is told before any window opens.
        if (std::none_of(e.Filtro.VectoresAngulo.begin(), e.Filtro.VectoresAngulo.end(),
                         [](Byte b) { return b != 0; }))
            return MsgDlg::Information(this, "Marque al menos un angulo en Vectores (CBTA).");
        // An empty string means there is nothing to ask; otherwise the user may still abandon the
        // calculation.
        const std::string pregunta = PreguntaAntesDeNacer(e.Natal, modo, relacion, desde);
        if (!pregunta.empty() && !MsgDlg::Confirm(this, pregunta)) return;
    }
    double lat = 0, lon = 0;
    if (EsTransito(modo)) {
        // The host's events are refreshed before the place is read, so that the coordinates come
        // from the updated data. Without a place callback both stay at 0.
        if (PideLugar(modo, relacion) && host_.RefrescarSucesos) host_.RefrescarSucesos();
        if (host_.GetLugarSuceso) host_.GetLugarSuceso(lat, lon);
    }
    // The benchmark runs the same preparation and sweep.
    TBarridoAgenda barrido;
    // Fills barrido and returns an error text, empty on success. Nothing has been discarded yet,
    // so after an error the previous results are still there.
    const std::string error = PrepararBarrido(e, desde, hasta, LeerOrbes(), lat, lon, barrido);
    if (!error.empty()) return MsgDlg::Information(this, error);

    CalcAstrol::FijarCartaActiva(e.Natal);
    const auto inicio = std::chrono::steady_clock::now();
    const std::string titulo = TituloCalculo(modo, relacion);
    auto* progreso = new TFormAgendaCalcProgress(this);
    // Lets FormClose reach the running sweep. The pointer is cleared before the window is deleted,
    // both on success and on a caught exception.
    progreso_ = progreso;
    progreso->Preparar(titulo, direccional);
    progreso->show();
    // Paints at once; show alone would leave the painting to the event loop, which the sweep is
    // about to hold up.
    progreso->repaint();
    if (AlMostrarProgreso) AlMostrarProgreso(progreso);

    AgendaBarrido::TResultadoBarrido r;
    eventos_.clear();
    bool cierrePedido = false;
    try {
        // Only the progress window takes input meanwhile; closing this window
        // or the main one stops the sweep as "Detener" and closes it after.
        SearchGuard guardia(this, progreso);
        // Reports progress and returns false once the sweep has been stopped. A request to close
        // is turned into a press of the stop button, unless that has already happened. The lambda
        // refers to guardia, which ends with this try block, so it must not be called later even
        // though barrido still holds it.
        barrido.Parametros.Progreso = [progreso, &guardia](double f, Integer n) {
            if (!progreso) return false;
            progreso->Actualizar(f, n);
            if (guardia.CierrePedido() && !progreso->Detenido) progreso->btnDetenerClick();
            return !progreso->Detenido;
        };
        r = BarrerAgenda(e, barrido, eventos_);
        // Copied out because guardia is destroyed at the end of the block and the answer is needed
        // after the grid is filled.
        cierrePedido = guardia.CierrePedido();
        progreso_ = nullptr;
    } catch (const std::exception& ex) {
        // Discards whatever the interrupted sweep had gathered, so a partial list cannot be
        // exported as a result.
        eventos_.clear();
        progreso_ = nullptr;
        delete progreso;
        return MsgDlg::Error(this, std::string("Error en el barrido:\r\n") + ex.what(), "Agenda");
    }
    progreso_ = nullptr;
    delete progreso;
    segundos_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const bool incompleto = r.Fin == AgendaBarrido::TFinBarrido::Limite;
    lblResultado_->setText(Q(TextoResultado(eventos_.size(), segundos_, incompleto)));
    // Directional modes show times in the zone of the natal chart, the others in the host's zone,
    // or 0 if the host gives none.
    const double zona =
        direccional ? e.Natal.Zona : (host_.GetZonaHoraria ? host_.GetZonaHoraria() : 0);
    // Has its own handler so that a display error leaves eventos_ intact and the events can still
    // be exported.
    try {
        LlenarGrid(zona);
    } catch (const std::exception& ex) {
        MsgDlg::Error(this, std::string("No se pudo mostrar el grid:\r\n") + ex.what(), "Agenda");
    }
    if (cierrePedido) return;  // closing: no boxes over a closed window
    if (incompleto)
        MsgDlg::Information(this, TextoLimite(AgendaRtf::FormatoFechaHoraLocal(zona, r.Alcanzado)));
    MsgDlg::Information(this, TextoResumen(modo, relacion, eventos_.size(), segundos_), titulo);
    sgTe_->setFocus();
}

void TFormAgendaAstrologica::btnExportarRTFClick() {
    if (!hostAsignado_) return;
    if (eventos_.empty()) return MsgDlg::Information(this, "No hay eventos. Pulse Calcular primero.");
    double desde = 0, hasta = 0;
    if (!LeerRango(desde, hasta))
        return MsgDlg::Information(this, "Indique fechas validas en Desde/Hasta.");
    std::string encabezado;
    if (host_.GetEncabezadoRtf) host_.GetEncabezadoRtf(encabezado);
    const double zona = host_.GetZonaHoraria ? host_.GetZonaHoraria() : 0;
    std::string nombre;
    if (host_.GetNombrePersona) host_.GetNombrePersona(nombre);
    // The first pair of parentheses obtains the current chooser and the second calls it with a
    // proposed name built from the person and the mode.
    const std::string archivo = AgendaAstrologica::ElegirArchivo()(
        this, "Exportar agenda a RTF (Word)", NombreArchivo(nombre, Modo()));
    if (archivo.empty()) return;
    std::string doc;
    const int modo = Modo();
    // The whole document is built in memory before the file is written, so an exception while
    // composing it leaves the chosen file untouched.
    AgendaRtf::ConstruirRtf(eventos_, TituloCalculo(modo, Relacion()), encabezado, doc,
                            EsArcoSolar(modo), EsSecundaria(modo), EsDP(modo), zona, segundos_,
                            desde, hasta, OrbeDeGrupo(LeerOrbes()));
    if (!AgendaRtf::EscribirRtf(archivo, doc))
        return MsgDlg::Warning(
            this, "No se pudo exportar la agenda:\r\n" + TextUtil::CitarExterno(archivo));
    MsgDlg::Information(this, "Agenda exportada:\r\n" + TextUtil::CitarExterno(archivo));
}

// Hides the window without destroying it, so the next opening reuses it with its dates and mode.
// During a sweep it just asks for a stop, because clearing eventos_ then would take the vector
// away from BarrerAgenda; the destructor of TFin calls it again afterwards.
void TFormAgendaAstrologica::FormClose() {
    if (ocupado_) {
        // Stop the sweep as "Detener" does; the close completes when it returns.
        cerrarAlTerminar_ = true;
        if (progreso_) progreso_->btnDetenerClick();
        return;
    }
    hide();
    // Makes the next opening ask for the place again.
    lugarConfirmado_ = false;
    LimpiarResultados();
    RestaurarFiltro();
}

void TFormAgendaAstrologica::closeEvent(QCloseEvent* e) {
    // Refuses Qt's own close, since FormClose decides whether to hide now or wait for the sweep.
    e->ignore();
    ExceptionGuard::Run(this, [this] { FormClose(); });
}
