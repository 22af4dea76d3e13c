#include "FormToleranciasAspectos.h"

#include <algorithm>
#include <cmath>

#include <QPushButton>

#include "ExceptionGuard.h"
#include "IniFile.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "StringGrid.h"
#include "TextUtil.h"

namespace FormToleranciasAspectos {

namespace {
const char* const kCabeceras[kColumnas] = {"Vector", "Arco", "Ecliptico PP", "Ecliptico Casas",
                                           "Asc Planetas-Casas"};
}

TTablaOrbes* TableOfColumn(TTablasOrbes& Orbes, int Col) {
    switch (Col) {
    case 2: return &Orbes.TPE;
    case 3: return &Orbes.TCE;
    case 4: return &Orbes.TPA;
    default: return nullptr;
    }
}

std::string CellText(const TTablasOrbes& Orbes, int Col, int Row) {
    if (Col < 0 || Col >= kColumnas || Row < 0 || Row >= kFilas) return "";
    if (Row == 0) return kCabeceras[Col];
    const int k = Row - 1;
    if (Col == 0) return ComunData::NombreAspecto(k);
    if (Col == 1) return NumText::FormatInt(ComunData::AnguloAspecto(k)) + "°";
    TTablaOrbes* t = TableOfColumn(const_cast<TTablasOrbes&>(Orbes), Col);
    return NumText::FormatShortest(static_cast<double>((*t)[static_cast<size_t>(k)]),
                                   NumText::ScreenDecimalSeparator());
}

Extended ReadOrb(const std::string& Texto, Extended Actual) {
    double v = 0;
    if (!NumText::TryParseFloat(TextUtil::Trim(Texto), NumText::ScreenDecimalSeparator(), v) ||
        !std::isfinite(v))
        return Actual;
    if (v < 0) return 0;
    if (v > kOrbeMaximo) return kOrbeMaximo;
    return v;
}

}  // namespace FormToleranciasAspectos

using namespace FormToleranciasAspectos;

TFormToleranciasAspectos::TFormToleranciasAspectos(const TTablasOrbes& Orbes, TIniFile* Ini,
                                                   QWidget* parent)
    : QDialog(parent), orbes_(Orbes), ini_(Ini) {
    setObjectName("FormToleranciasAspectos");
    setWindowTitle(QStringLiteral("Tolerancias de Vectores"));
    grid_ = new TStringGrid(this);
    grid_->setObjectName("Grid");
    grid_->SetColCount(kColumnas);
    grid_->SetRowCount(kFilas);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(0);
    grid_->SetDefaultRowHeight(18);
    const int anchos[kColumnas] = {90, 65, 87, 71, 74};
    // Each column grows to its header and its widest value (the longest
    // vector name, 180°, a two-digit orb with decimals); the grid and the
    // window grow with them, so every cell shows without scrolling.
    for (int c = 0; c < kColumnas; ++c) {
        grid_->SetColWidth(c, anchos[c]);
        QStringList textos{kCabeceras[c]};
        for (int k = 0; k < ComunData::NumAspectos; ++k)
            textos << QString::fromStdString(CellText(orbes_, c, k + 1));
        if (c >= 2)
            textos << QString::fromStdString(
                NumText::FormatShortest(12.25, NumText::ScreenDecimalSeparator()));
        grid_->FitColWidth(c, textos, 6);
    }
    int anchoGrid = 2 * grid_->frameWidth();
    for (int c = 0; c < kColumnas; ++c) anchoGrid += grid_->ColWidth(c) + grid_->GridLineWidth();
    int altoGrid = 2 * grid_->frameWidth();
    for (int r = 0; r < kFilas; ++r) altoGrid += grid_->RowHeight(r) + grid_->GridLineWidth();
    anchoGrid = std::max(anchoGrid, 405);
    altoGrid = std::max(altoGrid, 273);
    grid_->setGeometry(4, 8, anchoGrid, altoGrid);
    // Every cell fits: scroll bars would only hide the first column.
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int anchoVentana = std::max(414, anchoGrid + 9);
    setFixedSize(anchoVentana, std::max(354, altoGrid + 81));
    grid_->SetOptions(grid_->Options() | goEditing | goFixedVertLine | goFixedHorzLine |
                      goVertLine | goHorzLine);

    auto boton = [this](const char* nombre, const char* texto, int x) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(nombre);
        // The three buttons stay centred under a wider grid.
        b->setGeometry(x + (width() - 414) / 2, height() - 54, 100, 28);
        return b;
    };
    QPushButton* aplicar = boton("btnAplicar", "Aplicar", 40);
    QPushButton* restaurar = boton("btnRestaurar", "Restaurar", 157);
    QPushButton* cancelar = boton("btnCancelar", "Cancelar", 274);
    aplicar->setDefault(true);
    connect(aplicar, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Aplicar(); }); });
    connect(restaurar, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Restaurar(); }); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    FillGrid();
}

void TFormToleranciasAspectos::FillGrid() {
    for (int r = 0; r < kFilas; ++r)
        for (int c = 0; c < kColumnas; ++c) grid_->SetCell(c, r, CellText(orbes_, c, r));
}

void TFormToleranciasAspectos::Aplicar() {
    if (grid_->Editing()) grid_->CommitEdit();
    for (int c = 2; c < kColumnas; ++c) {
        TTablaOrbes& t = *TableOfColumn(orbes_, c);
        for (int k = 0; k < ComunData::NumAspectos; ++k)
            t[static_cast<size_t>(k)] = ReadOrb(grid_->Cell(c, k + 1), t[static_cast<size_t>(k)]);
    }
    // The edited tables stay in force even when the file refuses them.
    if (!ini_ || !ComunData::GuardarOrbes(*ini_, orbes_)) MsgDlg::Warning(this, kErrorGuardar);
    accept();
}

void TFormToleranciasAspectos::Restaurar() {
    ComunData::OrbesPorDefecto(orbes_);
    FillGrid();
}

bool TFormToleranciasAspectos::Execute(TTablasOrbes& Orbes, TIniFile* Ini, QWidget* parent) {
    TFormToleranciasAspectos f(Orbes, Ini, parent);
    if (f.exec() != QDialog::Accepted) return false;
    Orbes = f.Orbes();
    return true;
}
