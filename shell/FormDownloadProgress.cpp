#include "FormDownloadProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "FontMap.h"
#include "NumText.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Tamano(int64_t t) {
    return FileDownload::FormatearTamano(t, NumText::ScreenDecimalSeparator());
}
}  // namespace

TFormDownloadProgress::TFormDownloadProgress(QWidget* Owner, const QString& Titulo,
                                             const QString& Nombre)
    : QDialog(Owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(Nombre);
    setWindowTitle(Titulo);
    setModal(false);
    setFont(FontMap::MapFont("Tahoma", 8));
    setFixedSize(460, 170);
    const int ancho = width() - 24;
    lblArchivo_ = new QLabel("Archivo:", this);
    lblArchivo_->setObjectName("lblArchivo");
    lblArchivo_->setGeometry(12, 12, ancho, 16);
    lblEstado_ = new QLabel("Conectando...", this);
    lblEstado_->setObjectName("lblEstado");
    lblEstado_->setGeometry(12, 34, ancho, 16);
    pbProgreso_ = new QProgressBar(this);
    pbProgreso_->setObjectName("pbProgreso");
    pbProgreso_->setGeometry(12, 62, ancho, 17);
    pbProgreso_->setRange(0, 1000);
    pbProgreso_->setValue(0);
    pbProgreso_->setTextVisible(false);
    btnCancelar_ = new QPushButton("Cancelar", this);
    btnCancelar_->setObjectName("btnCancelar");
    btnCancelar_->setGeometry(width() - 12 - 90, height() - 12 - 25, 90, 25);
    btnCancelar_->setAutoDefault(false);
    connect(btnCancelar_, &QPushButton::clicked, this, [this] { Cancelar(); });
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormDownloadProgress::Cancelar() {
    cancelado_ = true;
    btnCancelar_->setEnabled(false);
    lblEstado_->setText("Cancelando...");
}

void TFormDownloadProgress::IniciarArchivo(const std::string& Nombre, int64_t Total) {
    lblArchivo_->setText(Q("Archivo: " + Nombre + "  (" + Tamano(Total) + ")"));
    lblEstado_->setText("Descargando...");
    pbProgreso_->setValue(0);
}

void TFormDownloadProgress::Progreso(int64_t Total, int64_t Hecho) {
    if (cancelado_) return;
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

void TFormDownloadProgress::Terminar() {
    cerrando_ = true;
    close();
}

void TFormDownloadProgress::closeEvent(QCloseEvent* e) {
    if (cerrando_) {
        e->accept();
        return;
    }
    // The transfer ends on its own; the command closes the window then.
    Cancelar();
    e->ignore();
}

void TFormDownloadProgress::reject() {
    if (cerrando_)
        QDialog::reject();
    else
        Cancelar();
}
