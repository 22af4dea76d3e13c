/*
 * Turns a user's request to close into a cancel request by means of two flags: cancelado_ is
 * raised by Cancelar and read back through EstaCancelado, while cerrando_ is raised by Terminar to
 * let the close through.
 */
#include "VentanaCancelable.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "FontMap.h"

TVentanaCancelable::TVentanaCancelable(QWidget* Owner, const QString& Titulo,
                                       const QString& Nombre, int Ancho, int Alto,
                                       const QString& Estado)
    : QDialog(Owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(Nombre);
    setWindowTitle(Titulo);
    setFont(FontMap::MapFont("Tahoma", 8));
    setFixedSize(Ancho, Alto);
    lblEstado_ = new QLabel(Estado, this);
    lblEstado_->setObjectName("lblEstado");
    btnCancelar_ = new QPushButton("Cancelar", this);
    btnCancelar_->setObjectName("btnCancelar");
    // Placed from the window's own size, so setFixedSize must come first: a 300 by 120 window puts
    // the button at 198, 83.
    btnCancelar_->setGeometry(width() - 12 - 90, height() - 12 - 25, 90, 25);
    // Otherwise Enter could press the button and cancel the work.
    btnCancelar_->setAutoDefault(false);
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { Cancelar(); });
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TVentanaCancelable::Cancelar() {
    cancelado_ = true;
    btnCancelar_->setEnabled(false);
    lblEstado_->setText("Cancelando...");
}

void TVentanaCancelable::Terminar() {
    // Set before close(), or closeEvent would refuse it and cancel instead.
    cerrando_ = true;
    close();
}

void TVentanaCancelable::closeEvent(QCloseEvent* e) {
    if (cerrando_) {
        e->accept();
        return;
    }
    // The work ends on its own soon after and closes the window then.
    Cancelar();
    e->ignore();
}

void TVentanaCancelable::reject() {
    if (cerrando_)
        QDialog::reject();
    else
        Cancelar();
}
