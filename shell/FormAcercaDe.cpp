#include "FormAcercaDe.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "AppVersion.h"
#include "ExceptionGuard.h"
#include "FormSplash.h"
#include "MsgDlg.h"

#ifndef QV_ACERCA_CREDITOS
#define QV_ACERCA_CREDITOS "Quorvalind"
#endif
#ifndef QV_ACERCA_WEB
#define QV_ACERCA_WEB "https://quorvalind.example"
#endif
#ifndef QV_ACERCA_CORREO1
#define QV_ACERCA_CORREO1 "contacto@quorvalind.example"
#endif
#ifndef QV_ACERCA_CORREO2
#define QV_ACERCA_CORREO2 "soporte@quorvalind.example"
#endif

namespace {

using FormSplash::Etiqueta;
using FormSplash::kEnlace;
using FormSplash::kFondo;
using FormSplash::kSecundario;
using FormSplash::kTitulo;

std::function<bool(const QUrl&)>& Abrir() {
    static std::function<bool(const QUrl&)> abrir;
    return abrir;
}

QLabel* Enlace(QWidget* padre, const char* nombre, const char* texto) {
    QLabel* l = Etiqueta(padre, nombre, QString::fromUtf8(texto), kEnlace, 9, false);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

}  // namespace

TFormAcercaDe::TFormAcercaDe(QWidget* parent) : QDialog(parent) {
    setObjectName("FormAcercaDe");
    setWindowTitle(QStringLiteral("Acerca de Quorvalind"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(460, 508);
    AppVersion::ApplyAppIcon(this);
    setStyleSheet(
        QStringLiteral("QDialog, QFrame#pnlMain { background: %1; }").arg(QLatin1String(kFondo)));

    pnlMain = new QFrame(this);
    pnlMain->setObjectName("pnlMain");
    pnlMain->setGeometry(0, 0, 460, 508);
    auto* lay = new QVBoxLayout(pnlMain);
    lay->setContentsMargins(16, 16, 16, 16);
    lblTitle = Etiqueta(pnlMain, "lblTitle", AppVersion::kVersionAcercaDe, kTitulo, 16, true);
    lblSub = Etiqueta(pnlMain, "lblSub", QStringLiteral("Sistema Ostrel | Astrología Profesional"),
                      kTitulo, 11, false);
    lblBody =
        Etiqueta(pnlMain, "lblBody", QString::fromUtf8(QV_ACERCA_CREDITOS), kSecundario, 9, false);
    lblBody->setWordWrap(true);
    lblWebTitle = Etiqueta(pnlMain, "lblWebTitle", QStringLiteral("Web:"), kSecundario, 9, true);
    lblLinkWeb = Enlace(pnlMain, "lblLinkWeb", QV_ACERCA_WEB);
    lblCorreosTitle =
        Etiqueta(pnlMain, "lblCorreosTitle", QStringLiteral("Correos"), kSecundario, 9, true);
    lblLinkEmail1 = Enlace(pnlMain, "lblLinkEmail1", QV_ACERCA_CORREO1);
    lblLinkEmail2 = Enlace(pnlMain, "lblLinkEmail2", QV_ACERCA_CORREO2);
    btnOk = new QPushButton(QStringLiteral("Aceptar"), pnlMain);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    lay->addWidget(lblTitle);
    lay->addWidget(lblSub);
    lay->addSpacing(12);
    lay->addWidget(lblBody, 1);
    lay->addWidget(lblWebTitle);
    lay->addWidget(lblLinkWeb);
    lay->addSpacing(8);
    lay->addWidget(lblCorreosTitle);
    lay->addWidget(lblLinkEmail1);
    lay->addWidget(lblLinkEmail2);
    lay->addSpacing(12);
    lay->addWidget(btnOk, 0, Qt::AlignHCenter);
    for (QLabel* l : {lblLinkWeb, lblLinkEmail1, lblLinkEmail2}) l->installEventFilter(this);
}

void TFormAcercaDe::AbrirEnlace(const std::string& destino) {
    const QUrl url(QString::fromStdString(destino));
    const bool abierto = Abrir() ? Abrir()(url) : QDesktopServices::openUrl(url);
    if (!abierto) MsgDlg::Warning(this, "No se pudo abrir el enlace:\r\n" + destino);
}

bool TFormAcercaDe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* l = qobject_cast<QLabel*>(watched);
        if (l) {
            ExceptionGuard::Run(this, [&] {
                AbrirEnlace(FormAcercaDe::DestinoEnlace(l->text().toStdString(), l != lblLinkWeb));
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAcercaDe::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace FormAcercaDe {

void MostrarAcercaDe() {
    TFormAcercaDe acerca;
    acerca.exec();
}

std::string DestinoEnlace(const std::string& texto, bool correo) {
    return correo ? "mailto:" + texto : texto;
}

void SetAbrirForTests(std::function<bool(const QUrl&)> abrir) { Abrir() = std::move(abrir); }

}  // namespace FormAcercaDe
