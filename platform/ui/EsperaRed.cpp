#include "EsperaRed.h"

#include <QCoreApplication>
#include <QLabel>

#include "HttpClient.h"

TFormEsperaRed::TFormEsperaRed(QWidget* Owner, const QString& Texto)
    : TVentanaCancelable(Owner, "Quorvalind", "FormEsperaRed", 380, 100, Texto) {
    setWindowModality(Qt::ApplicationModal);
    lblEstado_->setGeometry(12, 14, width() - 24, 32);
    lblEstado_->setWordWrap(true);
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
