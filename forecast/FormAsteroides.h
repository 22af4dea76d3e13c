#pragma once
// The asteroids of the SPK file in the program's jpl folder, for one chart.
#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "AsteroidPositions.h"
#include "ComunData.h"

class QLabel;
class TStringGrid;

namespace FormAsteroides {

extern const std::array<const char*, 12> Signos;
std::string RutaAsteroides();
// Header row and one row per asteroid: name, sign, degrees in sign, house.
std::vector<std::array<std::string, 4>> Filas(const AsteroidPositions::TAsteroidPosArray& pos);

// Modal; the dialog is freed when it closes.
void MostrarAsteroides(QWidget* owner, const TCartaData& carta);

}  // namespace FormAsteroides

class TFormAsteroidesDlg : public QDialog {
public:
    TFormAsteroidesDlg(QWidget* owner, const TCartaData& carta);
    void FormShow();
    TStringGrid* Grid() const { return grid_; }
    QLabel* Estado() const { return lblEstado_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TCartaData carta_;
    TStringGrid* grid_;
    QLabel* lblEstado_;
};
