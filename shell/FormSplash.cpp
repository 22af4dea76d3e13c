#include "FormSplash.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "AppVersion.h"
#include "ExceptionGuard.h"

using FormSplash::Etiqueta;
using FormSplash::kFondo;
using FormSplash::kSecundario;
using FormSplash::kTitulo;

TFormSplash::TFormSplash(QWidget* parent) : QDialog(parent) {
    setObjectName("FormSplash");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(420, 320);
    AppVersion::ApplyAppIcon(this);
    setStyleSheet(
        QStringLiteral("QDialog, QFrame#pnlMain { background: %1; }").arg(QLatin1String(kFondo)));

    pnlMain = new QFrame(this);
    pnlMain->setObjectName("pnlMain");
    pnlMain->setGeometry(8, 8, 404, 304);
    auto* lay = new QVBoxLayout(pnlMain);
    lblApp = Etiqueta(pnlMain, "lblApp", AppVersion::kVersionSplash, kTitulo, 20, true);
    lblSub = Etiqueta(pnlMain, "lblSub", QStringLiteral("Sistema Ostrel - Astrologia Profesional"),
                      kTitulo, 11, false);
    lblSub->setWordWrap(false);
    lblCredit =
        Etiqueta(pnlMain, "lblCredit",
                 QStringLiteral(
                     "Quorvalind es el software creado para aplicar con rigor el Sistema Ostrel."),
                 kSecundario, 10, false);
    lblCredit->setWordWrap(true);
    lblCredit->setFixedHeight(108);
    lblDemo = Etiqueta(pnlMain, "lblDemo", QString(), kSecundario, 9, false);
    lblDemo->setVisible(false);
    lay->addStretch();
    lay->addWidget(lblApp);
    lay->addWidget(lblSub);
    lay->addWidget(lblCredit);
    lay->addWidget(lblDemo);
    lay->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(pnlMain), static_cast<QWidget*>(lblApp),
                       static_cast<QWidget*>(lblSub), static_cast<QWidget*>(lblCredit),
                       static_cast<QWidget*>(lblDemo)})
        w->installEventFilter(this);

    TimerClose = new QTimer(this);
    TimerClose->setObjectName("TimerClose");
    TimerClose->setSingleShot(true);
    TimerClose->setInterval(7000);
    connect(TimerClose, &QTimer::timeout, this,
            [this] { ExceptionGuard::Run(this, [&] { TimerCloseTimer(); }); });
}

void TFormSplash::TimerCloseTimer() { Cerrar(); }

void TFormSplash::Cerrar() {
    TimerClose->stop();
    accept();
}

void TFormSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TimerClose->stop();
    TimerClose->setInterval(7000);
    TimerClose->start();
}

void TFormSplash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Cerrar();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        Cerrar();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSplash::mousePressEvent(QMouseEvent*) { Cerrar(); }

namespace FormSplash {

void MostrarSplash() {
    TFormSplash splash;
    splash.exec();
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, const char* color,
                 int puntos, bool negrita) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(puntos);
    f.setBold(negrita);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return l;
}

}  // namespace FormSplash
