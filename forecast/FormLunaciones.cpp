/*
 * Runs the modeless tool window that calculates a new or full moon for a chosen year and month and
 * reports it to a callback. MostrarLunaciones creates the single instance or reuses the open one,
 * and hands it the place, zone and callback through Configurar before showing it. Calcular passes
 * the controls' values to the model m_, writes the text it returns and runs OnResultado only if
 * there is a result; the receiver can then read it through the window's getters.
 */
#include "FormLunaciones.h"

#include <algorithm>

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ExceptionGuard.h"
#include "HistoricoTime.h"
#include "SpinEdit.h"

namespace FormLunaciones {

namespace {
// A QPointer becomes null by itself once its window is deleted, and WA_DeleteOnClose deletes the
// window after it closes. GetInstancia can therefore return null, and the next MostrarLunaciones
// builds a new window.
QPointer<TFormLunaciones>& Instancia() {
    static QPointer<TFormLunaciones> v;
    return v;
}
}  // namespace

TFormLunaciones* GetInstancia() { return Instancia().data(); }

void MostrarLunaciones(QWidget* Owner, double Latitud, double Longitud, double Zona,
                       std::function<void(TFormLunaciones*)> OnResultado) {
    // Owner counts only for a new window. One that is already open keeps its first parent but
    // still gets the new place, zone and callback below.
    if (!Instancia()) Instancia() = new TFormLunaciones(Owner);
    TFormLunaciones* v = Instancia();
    v->Configurar(Latitud, Longitud, Zona, std::move(OnResultado));
    v->show();
    v->raise();
    v->activateWindow();
}

}  // namespace FormLunaciones

TFormLunaciones::TFormLunaciones(QWidget* owner) : QDialog(owner) {
    setObjectName("FormLunaciones");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool);
    setModal(false);
    setWindowTitle("Lunaciones");
    setFixedSize(497, 108);
    setStyleSheet("QDialog { background-color: #F2F2F2; }");
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto franja = [this](const char* nombre, int alto) {
        auto* p = new QFrame(this);
        p->setObjectName(nombre);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        p->setFixedHeight(alto);
        return p;
    };
    auto* panel2 = franja("Panel2", 36);
    auto* f2 = new QHBoxLayout(panel2);
    f2->setContentsMargins(6, 2, 6, 2);
    auto etiqueta = [&](const char* texto, const char* nombre) {
        auto* l = new QLabel(QString::fromUtf8(texto), panel2);
        l->setObjectName(nombre);
        f2->addWidget(l);
    };
    etiqueta("Año:", "lblCalcularPara");
    seAnio = new TSpinEdit(panel2);
    seAnio->setObjectName("seAnio");
    seAnio->SetMinValue(1900);
    seAnio->SetMaxValue(2100);
    seAnio->SetValue(QDate::currentDate().year());
    f2->addWidget(seAnio);
    etiqueta("Mes:", "lblMes");
    cbMes = new QComboBox(panel2);
    cbMes->setObjectName("cbMes");
    for (const char* m : FormRetornoModelo::Meses) cbMes->addItem(m);
    // month() counts from 1 and the combo from 0: March, 3, selects index 2. Calcular adds the 1
    // back.
    cbMes->setCurrentIndex(QDate::currentDate().month() - 1);
    f2->addWidget(cbMes);
    etiqueta("Fase:", "lblFase");
    auto* radios = new QVBoxLayout;
    radios->setSpacing(0);
    rbLunaNueva = new QRadioButton("Luna Nueva", panel2);
    rbLunaNueva->setObjectName("rbLunaNueva");
    // The two buttons share panel2 as parent, which makes them exclude each other, so Calcular
    // needs to read only rbLunaLlena.
    rbLunaNueva->setChecked(true);
    rbLunaLlena = new QRadioButton("Luna Llena", panel2);
    rbLunaLlena->setObjectName("rbLunaLlena");
    radios->addWidget(rbLunaNueva);
    radios->addWidget(rbLunaLlena);
    f2->addLayout(radios);
    btnCalcular = new QPushButton("Calcular", panel2);
    btnCalcular->setObjectName("btnCalcular");
    connect(btnCalcular, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Calcular(); }); });
    btnCerrar = new QPushButton("Cerrar", panel2);
    btnCerrar->setObjectName("btnCerrar");
    connect(btnCerrar, &QPushButton::clicked, this, &QWidget::close);
    f2->addWidget(btnCalcular);
    f2->addWidget(btnCerrar);
    f2->addStretch(1);
    raiz->addWidget(panel2);

    auto* panel1 = franja("Panel1", 30);
    // A failure text may take two lines: the strip grows into the room below.
    panel1->setMinimumHeight(30);
    // franja fixed both height limits at 30; lifting the maximum to Qt's own limit frees the strip
    // again.
    panel1->setMaximumHeight(QWIDGETSIZE_MAX);
    auto* f1 = new QHBoxLayout(panel1);
    f1->setContentsMargins(6, 2, 6, 2);
    lblResultado = new QLabel("Resultado: ---", panel1);
    lblResultado->setObjectName("lblResultado");
    lblResultado->setWordWrap(true);
    f1->addWidget(lblResultado, 1);
    raiz->addWidget(panel1);
    raiz->addStretch(1);
    // The strip and the window grow to their controls' measured sizes: two
    // stacked radio buttons and a row of captions need more in wider fonts.
    panel2->setFixedHeight(std::max(36, panel2->sizeHint().height()));
    // panel2 needs its final height first, because the hint of raiz includes it. A hint of 530 by
    // 100 gives a window of 530 by 108.
    setFixedSize(std::max(497, raiz->sizeHint().width()), std::max(108, raiz->sizeHint().height()));
}

// Only stores the values: the label and result of an earlier calculation stay until the next
// Calcular.
void TFormLunaciones::Configurar(double Latitud, double Longitud, double Zona,
                                 std::function<void(TFormLunaciones*)> alResultado) {
    m_.Latitud = Latitud;
    m_.Longitud = Longitud;
    m_.Zona = Zona;
    OnResultado = std::move(alResultado);
}

void TFormLunaciones::Calcular() {
    HistoricoTime::AvisarAnterior1900(seAnio->Value(), m_.AvisoAnterior1900);
    lblResultado->setText(QString::fromStdString(
        m_.Calcular(seAnio->Value(), cbMes->currentIndex() + 1, rbLunaLlena->isChecked())));
    // Without a result only the label changes and the receiver is not told. An empty callback is
    // allowed.
    if (m_.HayResultado && OnResultado) OnResultado(this);
}
