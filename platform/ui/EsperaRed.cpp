#include "EsperaRed.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "FontMap.h"
#include "HttpClient.h"

TFormEsperaRed::TFormEsperaRed(QWidget* Owner, const QString& Texto)
    : QDialog(Owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FormEsperaRed");
    setWindowTitle("Quorvalind");
    setWindowModality(Qt::ApplicationModal);
    setFont(FontMap::MapFont("Tahoma", 8));
    setFixedSize(380, 100);
    lblEstado_ = new QLabel(Texto, this);
    lblEstado_->setObjectName("lblEstado");
    lblEstado_->setGeometry(12, 14, width() - 24, 32);
    lblEstado_->setWordWrap(true);
    btnCancelar_ = new QPushButton("Cancelar", this);
    btnCancelar_->setObjectName("btnCancelar");
    btnCancelar_->setGeometry(width() - 12 - 90, height() - 12 - 25, 90, 25);
    btnCancelar_->setAutoDefault(false);
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { Cancelar(); });
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormEsperaRed::Cancelar() {
    cancelado_ = true;
    btnCancelar_->setEnabled(false);
    lblEstado_->setText("Cancelando...");
}

void TFormEsperaRed::Terminar() {
    cerrando_ = true;
    close();
}

void TFormEsperaRed::closeEvent(QCloseEvent* e) {
    if (cerrando_) {
        e->accept();
        return;
    }
    // The look-up ends on its own soon after; Ejecutar closes the window then.
    Cancelar();
    e->ignore();
}

void TFormEsperaRed::reject() {
    if (cerrando_)
        QDialog::reject();
    else
        Cancelar();
}

namespace EsperaRed {

bool Ejecutar(QWidget* Owner, const std::string& Texto, const std::function<void()>& Trabajo) {
    TFormEsperaRed v(Owner, QString::fromStdString(Texto));
    v.show();
    const HttpClient::TEspera espera([&v] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, HttpClient::kEsperaMs / 2);
        return !v.Cancelado();
    });
    Trabajo();
    v.Terminar();
    return !espera.Cancelada() && !v.Cancelado();
}

}  // namespace EsperaRed
