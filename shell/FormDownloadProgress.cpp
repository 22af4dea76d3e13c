#include "FormDownloadProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "NumText.h"
#include "TextUtil.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Tamano(int64_t t) {
    return FileDownload::FormatearTamano(t, NumText::ScreenDecimalSeparator());
}
}  // namespace

TFormDownloadProgress::TFormDownloadProgress(QWidget* Owner, const QString& Titulo,
                                             const QString& Nombre)
    : TVentanaCancelable(Owner, Titulo, Nombre, 460, 170, "Conectando...") {
    setModal(false);
    const int ancho = width() - 24;
    lblArchivo_ = new QLabel("Archivo:", this);
    lblArchivo_->setObjectName("lblArchivo");
    lblArchivo_->setGeometry(12, 12, ancho, 16);
    lblEstado_->setGeometry(12, 34, ancho, 16);
    pbProgreso_ = new QProgressBar(this);
    pbProgreso_->setObjectName("pbProgreso");
    pbProgreso_->setGeometry(12, 62, ancho, 17);
    pbProgreso_->setRange(0, 1000);
    pbProgreso_->setValue(0);
    pbProgreso_->setTextVisible(false);
}

void TFormDownloadProgress::IniciarArchivo(const std::string& Nombre, int64_t Total) {
    // The name comes from the manifest.
    lblArchivo_->setText(
        Q("Archivo: " + TextUtil::CitarExterno(Nombre) + "  (" + Tamano(Total) + ")"));
    lblEstado_->setText("Descargando...");
    pbProgreso_->setValue(0);
}

void TFormDownloadProgress::Progreso(int64_t Total, int64_t Hecho) {
    if (EstaCancelado()) return;
    if (Total > 0) {
        const double f =
            std::clamp(static_cast<double>(Hecho) / static_cast<double>(Total), 0.0, 1.0);
        pbProgreso_->setValue(static_cast<int>(std::nearbyint(1000 * f)));
        lblEstado_->setText(Q(Tamano(Hecho) + " / " + Tamano(Total)));
    } else {
        lblEstado_->setText(Q(Tamano(Hecho) + " descargados"));
    }
}

void TFormDownloadProgress::ProcesarEventos() { QApplication::processEvents(); }

void TFormDownloadProgress::Estado(const std::string& Texto) {
    lblEstado_->setText(Q(Texto));
    ProcesarEventos();
}
