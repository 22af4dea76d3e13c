/*
 * Builds and runs the Qt window in which a user asks for a return and reads its moment and ARMC.
 * MostrarRetorno finds or creates the window of a body, loads its model and shows it. Calcular
 * checks the input, asks the host for fresh natal data and place, turns the controls into a search
 * parameter and lets the model search. The window keeps no result of its own: label and title are
 * read again from the model after each change. A finished result goes to the host through
 * OnResultado.
 */
#include "FormRetorno.h"

#include <algorithm>
#include <array>

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "HistoricoTime.h"
#include "MsgDlg.h"
#include "SearchGuard.h"
#include "SpinEdit.h"

using namespace FormRetornoModelo;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The returned strip belongs to padre through Qt's parent ownership, so the caller never deletes
// it. The height is only a starting value; Construir raises it for Panel2 once the controls are
// in.
QWidget* Franja(QWidget* padre, const char* nombre, int alto) {
    auto* p = new QFrame(padre);
    p->setObjectName(nombre);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setFixedHeight(alto);
    return p;
}

}  // namespace

namespace FormRetorno {

namespace {

// Holds one slot per body for the life of the program. A QPointer turns null by itself when its
// window is destroyed, so a closed window is never reached through a stale pointer. The slot is
// returned by reference because MostrarRetorno stores the new window in it.
QPointer<TFormRetorno>& Instancia(Retornos::TCuerpo c) {
    static std::array<QPointer<TFormRetorno>, Retornos::Cantidad> v;
    return v[static_cast<std::size_t>(Retornos::Indice(c))];
}

}  // namespace

TFormRetorno* GetInstancia(Retornos::TCuerpo Cuerpo) { return Instancia(Cuerpo).data(); }

// The order matters. Callbacks go in before AsignarPersona, which already asks for natal data
// through them, and the place goes in before ActualizarReubicacion, so that a place given by the
// host replaces the arguments. Owner counts only when the window is created; a window already open
// keeps its first one.
void MostrarRetorno(Retornos::TCuerpo Cuerpo, QWidget* Owner, const TPersona& Persona,
                    const TDatosNatalesRetorno& Datos, double Latitud, double Longitud, double Zona,
                    const TCallbacksRetorno& Callbacks) {
    QPointer<TFormRetorno>& instancia = Instancia(Cuerpo);
    if (!instancia) instancia = new TFormRetorno(Retornos::De(Cuerpo).Ventana, Owner);
    TFormRetorno* v = instancia;
    auto& m = v->Modelo();
    m.Datos = Datos;
    m.Latitud = Latitud;
    m.Longitud = Longitud;
    m.Zona = Zona;
    m.Callbacks = Callbacks;
    v->AsignarPersona(Persona);
    v->ActualizarReubicacion();
    v->show();
    v->raise();
    v->activateWindow();
}

// An open window is re-cast first so that its label shows the new moment, then its model supplies
// the ring. An open window without a result yields false; a closed one passes a null model and the
// ring is cast directly.
bool CalcularCartaRetornoParaRueda(Retornos::TCuerpo Cuerpo, TCartaData& Anillo, double Momento,
                                   double Latitud, double Longitud, double Zona) {
    TFormRetorno* v = GetInstancia(Cuerpo);
    if (v) v->ReubicarResultado(Momento, Latitud, Longitud, Zona);
    return FormRetornoModelo::CalcularCartaRetornoParaRueda(Retornos::De(Cuerpo).Ventana,
                                                            v ? &v->Modelo() : nullptr, Anillo,
                                                            Momento, Latitud, Longitud, Zona);
}

}  // namespace FormRetorno

TFormRetorno::TFormRetorno(const TDescripcion& d, QWidget* owner) : QDialog(owner), m_(d) {
    // Drops the leading letter of the class name: "TFormVenusReturn" gives the object name
    // "FormVenusReturn".
    setObjectName(QString(d.Clase).mid(1));
    // Closing must destroy the window, because that empties its slot in Instancia and lets the
    // next opening build a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window above the main window, not modal.
    setWindowFlags(Qt::Tool);
    setModal(false);
    Construir();
    // Construir creates only the controls that the row's Entrada needs, so the others are still
    // null here and each one is tested before use.
    if (seAnio) seAnio->SetValue(QDate::currentDate().year());
    if (cbCiclo && cbCiclo->currentIndex() < 0 && cbCiclo->count() > 0)
        cbCiclo->setCurrentIndex(0);
    // Construir leaves the month unselected on purpose. QDate counts months from 1 and the combo
    // from 0, so March gives index 2.
    if (cbMes && cbMes->currentIndex() < 0) cbMes->setCurrentIndex(QDate::currentDate().month() - 1);
    ActualizarEtiqueta();
    PonerTitulo(d.Titulo);
}

void TFormRetorno::Construir() {
    const auto& d = m_.D;
    setFixedSize(d.Ancho, 108);
    setStyleSheet("TFormRetorno, QDialog { background-color: #F2F2F2; }");
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* panel2 = Franja(this, "Panel2", 36);
    auto* f2 = new QHBoxLayout(panel2);
    f2->setContentsMargins(6, 2, 6, 2);
    auto* lblCalcularPara = new QLabel(panel2);
    lblCalcularPara->setObjectName("lblCalcularPara");
    f2->addWidget(lblCalcularPara);
    // Shared by the year and month layouts. The control joins the row at the point of the call, so
    // spin() must come after the caption's place and before the controls to its right.
    auto spin = [&] {
        seAnio = new TSpinEdit(panel2);
        seAnio->setObjectName("seAnio");
        seAnio->SetMinValue(1900);
        seAnio->SetMaxValue(2100);
        f2->addWidget(seAnio);
    };
    switch (d.Entrada) {
        case TEntrada::Anio:
            lblCalcularPara->setText("Calcular para:");
            spin();
            break;
        case TEntrada::Ciclo:
            lblCalcularPara->setText("Retorno numero:");
            cbCiclo = new QComboBox(panel2);
            cbCiclo->setObjectName("cbCiclo");
            for (const char* c : d.Ciclos) cbCiclo->addItem(c);
            f2->addWidget(cbCiclo);
            break;
        case TEntrada::Mes: {
            lblCalcularPara->setText(QString::fromUtf8("Año:"));
            spin();
            auto* lblMes = new QLabel("Mes:", panel2);
            lblMes->setObjectName("lblMes");
            f2->addWidget(lblMes);
            cbMes = new QComboBox(panel2);
            cbMes->setObjectName("cbMes");
            for (const char* m : Meses) cbMes->addItem(m);
            // QComboBox selects the first item added to an empty list. Without this reset the
            // constructor would find January chosen and never move to the current month.
            cbMes->setCurrentIndex(-1);
            f2->addWidget(cbMes);
            auto* lblCual = new QLabel(QString::fromUtf8("Cuál:"), panel2);
            lblCual->setObjectName("lblCual");
            f2->addWidget(lblCual);
            auto* radios = new QVBoxLayout;
            radios->setSpacing(0);
            // Both radio buttons have the same parent, so Qt keeps them exclusive without a button
            // group.
            rbPrimerRetorno = new QRadioButton("1er Retorno del mes", panel2);
            rbPrimerRetorno->setObjectName("rbPrimerRetorno");
            rbPrimerRetorno->setChecked(true);
            rbSegundoRetorno = new QRadioButton("2do Retorno del mes", panel2);
            rbSegundoRetorno->setObjectName("rbSegundoRetorno");
            radios->addWidget(rbPrimerRetorno);
            radios->addWidget(rbSegundoRetorno);
            f2->addLayout(radios);
            // Another month starts again from its first return.
            connect(cbMes, &QComboBox::currentIndexChanged, this,
                    [this] { rbPrimerRetorno->setChecked(true); });
            break;
        }
    }
    btnIterar = new QPushButton("Calcular", panel2);
    btnIterar->setObjectName("btnIterar");
    // Qt does not support an exception leaving a slot, so the calculation runs inside
    // ExceptionGuard::Run.
    connect(btnIterar, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Calcular(); }); });
    btnCerrar = new QPushButton("Cerrar", panel2);
    btnCerrar->setObjectName("btnCerrar");
    connect(btnCerrar, &QPushButton::clicked, this, &QWidget::close);
    f2->addWidget(btnIterar);
    f2->addWidget(btnCerrar);
    f2->addStretch(1);
    raiz->addWidget(panel2);

    auto* panel1 = Franja(this, "Panel1", 30);
    auto* f1 = new QHBoxLayout(panel1);
    f1->setContentsMargins(6, 2, 6, 2);
    lblResultado = new QLabel(panel1);
    lblResultado->setObjectName(d.Etiqueta);
    f1->addWidget(lblResultado, 1);
    raiz->addWidget(panel1);
    raiz->addStretch(1);
    // The strip and the window grow to their controls' measured sizes: two
    // stacked radio buttons and a row of captions need more in wider fonts.
    panel2->setFixedHeight(std::max(36, panel2->sizeHint().height()));
    // Panel2 must have its final height before this, since the layout's hint includes it. The
    // row's width is a minimum: with 360 in the row and a hint of 410, the window becomes 410
    // wide.
    setFixedSize(std::max(d.Ancho, raiz->sizeHint().width()), std::max(108, raiz->sizeHint().height()));
}

// The label is set before the title because PonerTitulo measures the layout, and the label's text
// is part of that width.
void TFormRetorno::AsignarPersona(const TPersona& p) {
    m_.AsignarPersona(p);
    ActualizarEtiqueta();
    ActualizarTitulo();
}

void TFormRetorno::InvalidarResultado() {
    m_.InvalidarResultado();
    ActualizarEtiqueta();
}

// The model ignores the request when it has no result or does not accept the moment; the label
// then shows the same text as before.
void TFormRetorno::ReubicarResultado(double momento, double lat, double lon, double zona) {
    m_.Reubicar(momento, lat, lon, zona);
    ActualizarEtiqueta();
}

void TFormRetorno::ActualizarEtiqueta() { lblResultado->setText(Q(m_.Etiqueta())); }

void TFormRetorno::ActualizarTitulo() { PonerTitulo(Q(m_.Titulo())); }

// A window manager elides a title wider than its bar: the window takes the
// width of its title with the person's name.
void TFormRetorno::PonerTitulo(const QString& titulo) {
    setWindowTitle(titulo);
    // The base is measured anew on each call, not taken from the present width, so the window can
    // also shrink when a shorter name follows a long one.
    const int base = std::max(m_.D.Ancho, layout() ? layout()->sizeHint().width() : 0);
    setFixedWidth(std::max(base, MsgDlg::TitleBarWidth(this, titulo.toStdString())));
}

void TFormRetorno::Calcular() {
    if (m_.Ocupado) return;
    if (m_.D.Aviso1900 && seAnio)
        HistoricoTime::AvisarAnterior1900(seAnio->Value(), m_.AvisoAnterior1900);
    // Checked before the guard and the busy flag are set, so the message box opens with normal
    // input.
    if (const std::string aviso = m_.Verificar(); !aviso.empty()) {
        MsgDlg::Information(this, aviso);
        return;
    }
    bool hecho = false;
    std::string mensaje;
    {
        // No input reaches any window until the result is stored; a second
        // click finds the window busy, a close waits.
        SearchGuard guardia(this);
        m_.Ocupado = true;
        // Clears the busy flag on every way out of the block, including the early returns and an
        // exception. Being declared after guardia, it is destroyed first.
        struct Libre {
            TRetornoModelo& m;
            ~Libre() { m.Ocupado = false; }
        } libre{m_};
        // Natal data and place are read again on each run, since the host may have changed them
        // after the window opened.
        m_.PedirDatosNatales();
        if (!guardia.ProcesarEventos()) return;
        m_.ActualizarReubicacion();
        RetornosGeo::TParametro p;
        switch (m_.D.Entrada) {
            case TEntrada::Anio:
                // The search by year takes 1 January of the chosen year as its reference date.
                p.Momento = DateTimeRtl::EncodeDate(seAnio->Value(), 1, 1);
                break;
            case TEntrada::Ciclo:
                // The position of the item counts, not its text: "59" in the Saturn list has index
                // 1 and gives K = 2.
                p.K = GetCiclo(m_.D, cbCiclo->currentIndex());
                break;
            case TEntrada::Mes:
                p.Anio = seAnio->Value();
                p.Mes = cbMes->currentIndex() + 1;
                p.Cual = rbSegundoRetorno->isChecked() ? 2 : 1;
                break;
        }
        hecho = m_.Calcular(p, mensaje);
        if (hecho) ActualizarEtiqueta();
        if (guardia.CierrePedido()) return;  // the window goes; nothing handed on
    }
    // Message and callback wait until the block has ended, so the guard is gone and the busy flag
    // cleared when other code runs. A successful search leaves mensaje empty, so at most one of
    // the two happens.
    if (!mensaje.empty()) MsgDlg::Information(this, mensaje);
    if (hecho && m_.Callbacks.OnResultado) m_.Callbacks.OnResultado(this);
}
