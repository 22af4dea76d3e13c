/*
 * Lists the sign, degree and house of each asteroid for one chart in a modal grid.
 * MostrarAsteroides builds the dialog, which keeps its own copy of the chart. Being shown triggers
 * FormShow, which asks AsteroidPositions for the positions, turns them into text through Filas and
 * copies the rows into the grid; on failure it blanks the grid and shows the error text instead.
 */
#include "FormAsteroides.h"

#include <QLabel>

#include "ExceptionGuard.h"
#include "FontMap.h"
#include "NumText.h"
#include "ProgramFolder.h"
#include "StringGrid.h"

namespace FormAsteroides {

// Indexed directly by SignoDeLongitud, so the zodiac order must stay, with Aries at 0.
const std::array<const char*, 12> Signos = {"Aries", "Tauro",   "Geminis",     "Cancer",
                                            "Leo",   "Virgo",   "Libra",       "Escorpio",
                                            "Sagitario", "Capricornio", "Acuario", "Piscis"};

std::string RutaAsteroides() {
    return (ProgramFolder::Path() / "jpl" / "sb441-n16.bsp").string();
}

std::vector<std::array<std::string, 4>> Filas(const AsteroidPositions::TAsteroidPosArray& pos) {
    // The header is row 0 of the result, so n asteroids give n + 1 rows and FormShow can copy them
    // to the grid by the same index.
    std::vector<std::array<std::string, 4>> r{{"Asteroide", "Signo", "Grado", "Casa"}};
    for (const auto& a : pos)
        r.push_back({a.Nombre, Signos[ComunData::SignoDeLongitud(a.Longitud)],
                     NumText::FormatScreen(ComunData::GradosEnSigno(a.Longitud), 2),
                     std::to_string(a.Casa)});
    return r;
}

void MostrarAsteroides(QWidget* owner, const TCartaData& carta) {
    TFormAsteroidesDlg f(owner, carta);
    f.exec();
}

}  // namespace FormAsteroides

TFormAsteroidesDlg::TFormAsteroidesDlg(QWidget* owner, const TCartaData& carta)
    : QDialog(owner), carta_(carta) {
    setObjectName("FormAsteroidesDlg");
    setWindowTitle("Posiciones de Asteroides");
    resize(480, 420);
    setFont(FontMap::MapFont("Tahoma", 8));
    grid_ = new TStringGrid(this);
    grid_->setObjectName("Grid");
    grid_->setGeometry(16, 16, 440, 360);
    grid_->SetColCount(4);
    grid_->SetDefaultColWidth(100);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(0);
    grid_->SetRowCount(2);
    grid_->SetOptions(TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                                   goRowSelect));
    lblEstado_ = new QLabel(this);
    lblEstado_->setObjectName("lblEstado");
    // Same corner as the grid: when shown, the label covers the grid's top 40 pixels, which is why
    // FormShow raises it.
    lblEstado_->setGeometry(16, 16, 440, 40);
    lblEstado_->setWordWrap(true);
    lblEstado_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblEstado_->hide();
}

void TFormAsteroidesDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Guarded because Qt does not support exceptions that escape an event handler.
    ExceptionGuard::Run(this, [this] { FormShow(); });
}

void TFormAsteroidesDlg::FormShow() {
    AsteroidPositions::TAsteroidPosArray pos;
    std::string error;
    if (AsteroidPositions::CalcularAsteroides(FormAsteroides::RutaAsteroides(), carta_, pos,
                                              error)) {
        lblEstado_->hide();
        const auto filas = FormAsteroides::Filas(pos);
        grid_->SetRowCount(static_cast<int>(filas.size()));
        for (int f = 0; f < static_cast<int>(filas.size()); ++f)
            for (int c = 0; c < 4; ++c) grid_->SetCell(c, f, filas[f][c]);
    } else {
        lblEstado_->setText(QString::fromStdString(error));
        lblEstado_->show();
        lblEstado_->raise();
        // Both remaining rows are blanked, header included, so nothing from an earlier showing
        // stays around the error text.
        grid_->SetRowCount(2);
        for (int f = 0; f < 2; ++f)
            for (int c = 0; c < 4; ++c) grid_->SetCell(c, f, "");
    }
}
