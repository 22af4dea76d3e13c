#pragma once
// The selection window of the JPL download: a check list of the manifest's
// files over TSeleccionJpl.
#include <QDialog>

#include "JplDownload.h"

class QLabel;
class QListWidget;

class TFormJplChunkSelect : public QDialog {
public:
    TFormJplChunkSelect(QWidget* Owner, JplDownload::TSeleccionJpl Modelo);
    std::vector<JplDownload::TJplManifestEntry> Seleccionados() const {
        return modelo_.Seleccionados();
    }

private:
    void Actualizar();
    JplDownload::TSeleccionJpl modelo_;
    QListWidget* lista_;
    QLabel* lblResumen_;
};
