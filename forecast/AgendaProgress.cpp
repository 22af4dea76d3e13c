/*
 * Builds the progress window of a running search and turns its reports into bar and label changes.
 * Preparar resets the window for a run, and Actualizar then takes each fraction and count. The one
 * thing passed back is Detenido: the button and the close box only raise that flag, so the search
 * stops when its caller reads it.
 */
#include "AgendaProgress.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ExceptionGuard.h"

TFormAgendaCalcProgress::TFormAgendaCalcProgress(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FormAgendaCalcProgress");
    setWindowTitle(QString::fromUtf8("Progreso de la Agenda"));
    auto* l = new QVBoxLayout(this);
    auto etiqueta = [&](const char* nombre, const char* texto) {
        auto* e = new QLabel(QString::fromUtf8(texto), this);
        e->setObjectName(nombre);
        l->addWidget(e);
        return e;
    };
    lblTitulo = etiqueta("lblTitulo", "Calculando intervalos...");
    lblTitulo->setStyleSheet("color: navy; font-weight: bold;");
    lblEphem = etiqueta("lblEphem", "Transito ecliptico - Planeta natal");
    lblTransitos = etiqueta("lblTransitos", "Tránsitos encontrados: 0");
    pbCalc = new QProgressBar(this);
    pbCalc->setObjectName("pbCalc");
    pbCalc->setTextVisible(false);
    pbCalc->setRange(0, 1000);
    pbCalc->setValue(0);
    l->addWidget(pbCalc);
    lblPct = etiqueta("lblPct", "0%");
    lblPct->setAlignment(Qt::AlignCenter);
    btnDetener = new QPushButton(QString::fromUtf8("Detener"), this);
    btnDetener->setObjectName("btnDetener");
    l->addWidget(btnDetener, 0, Qt::AlignHCenter);
    connect(btnDetener, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { btnDetenerClick(); }); });
    resize(360, 170);
    // Without a screen there is no centre to use, and the position is left to the window system.
    if (QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    ProcesarEventos = [] { QApplication::processEvents(); };
}

void TFormAgendaCalcProgress::btnDetenerClick() {
    Detenido = true;
    btnDetener->setEnabled(false);
    lblTitulo->setText(QString::fromUtf8("Deteniendo..."));
}

void TFormAgendaCalcProgress::Preparar(const std::string& Titulo, bool Vectores) {
    Detenido = false;
    btnDetener->setEnabled(true);
    pbCalc->setValue(0);
    lblPct->setText("0%");
    lblEphem->setText(QString::fromStdString(Titulo));
    lblTransitos->setText(QString::fromUtf8(Vectores ? "Vectores encontrados: 0"
                                                     : "Tránsitos encontrados: 0"));
    lblTitulo->setText(QString::fromUtf8("Calculando intervalos..."));
}

void TFormAgendaCalcProgress::Actualizar(double Fraccion, int Cuenta) {
    // NaN would pass through std::clamp, and converting it to int is undefined, so a non-finite
    // fraction counts as 0.
    const double f = std::isfinite(Fraccion) ? Fraccion : 0;
    const int pct = static_cast<int>(std::clamp(std::nearbyint(f * 100), 0.0, 100.0));
    // The bar has ten times the label's resolution: 0.237 gives 237 of 1000 and "24%".
    pbCalc->setValue(static_cast<int>(std::clamp(std::nearbyint(f * 1000), 0.0, 1000.0)));
    lblPct->setText(QString::number(pct) + "%");
    // After a stop request the title keeps "Deteniendo..." while the bar and the counter still
    // follow the search.
    if (!Detenido)
        lblTitulo->setText(QString::fromUtf8("Calculando intervalos... ") + QString::number(pct) +
                           "%");
    // The label's own text remembers the mode chosen in Preparar, so both wordings must keep the
    // word tested here.
    const bool vectores = lblTransitos->text().contains("Vectores");
    lblTransitos->setText(QString::fromUtf8(vectores ? "Vectores encontrados: "
                                                     : "Tránsitos encontrados: ") +
                          QString::number(Cuenta));
    pbCalc->repaint();
    // Handlers run inside this call, so Detenido may have changed by the time it returns.
    if (ProcesarEventos) ProcesarEventos();
}

void TFormAgendaCalcProgress::closeEvent(QCloseEvent* e) {
    ExceptionGuard::Run(this, [this] { btnDetenerClick(); });
    // Ignoring the event keeps the window open while the search winds down.
    e->ignore();
}
