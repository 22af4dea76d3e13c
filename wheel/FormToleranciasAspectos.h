#pragma once
// The window that edits the orbs of the thirteen vectors in the three orb
// tables. The cell texts and the reading of an edited cell are plain
// functions; the dialog only moves them between its copy and the grid.
#include <string>

#include <QDialog>

#include "ComunData.h"

class QPushButton;
class TIniFile;
class TStringGrid;

namespace FormToleranciasAspectos {

constexpr int kColumnas = 5;
constexpr int kFilas = 14;
constexpr Extended kOrbeMaximo = 15;

// Text of a cell (row 0 the headers; rows 1..13 the vectors 0..12).
std::string CellText(const TTablasOrbes& Orbes, int Col, int Row);
// The orb of an edited cell: the trimmed text in the user's number format (a
// point is read too), limited to 0..15; false, Orbe untouched, when the text
// is not a number.
bool ReadOrb(const std::string& Texto, Extended& Orbe);
// What the user is told about a cell that is not a number.
std::string MensajeNoEsNumero(int Col, int Row, const std::string& Texto);
// The table of an orb column 2..4; nullptr for the others.
TTablaOrbes* TableOfColumn(TTablasOrbes& Orbes, int Col);

inline constexpr const char* kErrorGuardar =
    "No se pudieron guardar las tolerancias en el archivo de configuracion.";

}  // namespace FormToleranciasAspectos

class TFormToleranciasAspectos : public QDialog {
public:
    explicit TFormToleranciasAspectos(const TTablasOrbes& Orbes, TIniFile* Ini,
                                      QWidget* parent = nullptr);

    // Shows the window modally; on "Aplicar" the edited tables go back into
    // Orbes (and to the settings file) and the result is true.
    static bool Execute(TTablasOrbes& Orbes, TIniFile* Ini, QWidget* parent = nullptr);

    const TTablasOrbes& Orbes() const { return orbes_; }
    TStringGrid* Grid() const { return grid_; }

    void FillGrid();
    // False, with a message and the window left open, when a cell does not
    // read as a number; nothing is then taken or written.
    bool Aplicar();
    void Restaurar();

private:
    TTablasOrbes orbes_;
    TIniFile* ini_;
    TStringGrid* grid_ = nullptr;
};
