#pragma once
// The progress window of a download: non-modal, "Cancelar" and closing the
// window both ask the running download to stop.
#include "FileDownload.h"
#include "VentanaCancelable.h"

class QLabel;
class QProgressBar;

class TFormDownloadProgress : public TVentanaCancelable, public FileDownload::TProgreso {
public:
    TFormDownloadProgress(QWidget* Owner, const QString& Titulo, const QString& Nombre);

    void IniciarArchivo(const std::string& Nombre, int64_t Total) override;
    void Progreso(int64_t Total, int64_t Hecho) override;
    void ProcesarEventos() override;
    bool Cancelado() const override { return EstaCancelado(); }
    void Estado(const std::string& Texto);

private:
    QLabel* lblArchivo_;
    QProgressBar* pbProgreso_;
};
