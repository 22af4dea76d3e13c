#pragma once
// The progress window of a download: non-modal, "Cancelar" and closing the
// window both ask the running download to stop.
#include <QDialog>

#include "FileDownload.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TFormDownloadProgress : public QDialog, public FileDownload::TProgreso {
public:
    TFormDownloadProgress(QWidget* Owner, const QString& Titulo, const QString& Nombre);

    void IniciarArchivo(const std::string& Nombre, int64_t Total) override;
    void Progreso(int64_t Total, int64_t Hecho) override;
    void ProcesarEventos() override;
    bool Cancelado() const override { return cancelado_; }
    void Estado(const std::string& Texto);
    void Cancelar();
    // The command closes the window itself when it is done.
    void Terminar();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QLabel* lblArchivo_;
    QLabel* lblEstado_;
    QProgressBar* pbProgreso_;
    QPushButton* btnCancelar_;
    bool cancelado_ = false;
    bool cerrando_ = false;
};
