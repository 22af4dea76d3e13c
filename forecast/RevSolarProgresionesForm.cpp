#include "RevSolarProgresionesForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "ExceptionGuard.h"
#include "ReportGridUtils.h"
#include "StringGrid.h"

namespace {

TFormRevSolarProgresiones*& Instancia() {
    static TFormRevSolarProgresiones* v = nullptr;
    return v;
}

constexpr TColor kAmarillo = ColorRGB(255, 255, 0);

}  // namespace

TFormRevSolarProgresiones::TFormRevSolarProgresiones(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName("FormRevSolarProgresiones");
    setWindowTitle(QString::fromUtf8("Progresiones del año -- vectores natales"));
    resize(640, 660);

    lblVectores = new QLabel(QString::fromUtf8("Vectores: 0"), this);
    lblVectores->setObjectName("lblVectores");
    lblVectores->move(8, 8);

    btnCerrar = new QPushButton(QString::fromUtf8("Cerrar"), this);
    btnCerrar->setObjectName("btnCerrar");
    btnCerrar->resize(75, 25);
    connect(btnCerrar, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { close(); }); });

    sgProgresiones = new TStringGrid(this);
    sgProgresiones->setObjectName("sgProgresiones");
    sgProgresiones->SetColCount(5);
    sgProgresiones->SetFixedRows(1);
    sgProgresiones->SetFixedCols(0);
    sgProgresiones->SetRowCount(2);
    sgProgresiones->SetDefaultRowHeight(18);
    sgProgresiones->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                               goRowSelect);
    const char* titulos[5] = {"Planeta", "Con", "Eclíptico", "Ascensional", "Progresión Activa"};
    const int anchos[5] = {90, 90, 130, 130, 130};
    for (int c = 0; c < 5; ++c) {
        sgProgresiones->SetColWidth(c, anchos[c]);
        sgProgresiones->SetCell(c, 0, titulos[c]);
    }
    sgProgresiones->OnDrawCell = [this](TStringGrid&, int c, int f, const TRect& r, unsigned e) {
        DibujarCelda(c, f, r, e);
    };
}

TFormRevSolarProgresiones::~TFormRevSolarProgresiones() {
    if (Instancia() == this) Instancia() = nullptr;
}

void TFormRevSolarProgresiones::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    btnCerrar->move(width() - 8 - 75, 4);
    sgProgresiones->setGeometry(0, 32, width(), height() - 32);
}

void TFormRevSolarProgresiones::Llenar(const RevSolarSucesos::TDatosProgresiones& Datos) {
    datos_ = Datos;
    const auto filas = RevSolarSucesos::FilasProgresiones(Datos);
    sgProgresiones->BeginUpdate();
    sgProgresiones->SetRowCount(2);
    for (int c = 0; c < 5; ++c) sgProgresiones->SetCell(c, 1, "");
    sgProgresiones->SetRowCount(std::max<int>(2, static_cast<int>(filas.size()) + 1));
    for (std::size_t k = 0; k < filas.size(); ++k)
        for (int c = 0; c < 5; ++c)
            sgProgresiones->SetCell(c, static_cast<int>(k) + 1, filas[k][c]);
    // Columns grow to their widest text; the given widths are the least.
    sgProgresiones->FitColsToCells(2 + 2);
    sgProgresiones->EndUpdate(true);
    lblVectores->setText(QString::fromStdString("Vectores: " + std::to_string(filas.size())));
    lblVectores->adjustSize();
}

void TFormRevSolarProgresiones::DibujarCelda(int col, int fila, const TRect& r, unsigned estado) {
    TStringGrid* g = sgProgresiones;
    if (!g->Canvas()) return;
    if (ReportGridUtils::DrawGridCell(g, col, fila, r, false)) return;
    const bool marcada = (estado & gdSelected) || ((estado & gdFocused) && fila == g->Row());
    ReportGridUtils::FillGridCell(g, r, marcada ? kAmarillo : clWindow);
    ReportGridUtils::DrawCellText(g, col, fila, r, false);
}

namespace RevSolarProgresionesForm {

TFormRevSolarProgresiones* GetInstancia() { return Instancia(); }

void MostrarProgresionesRS(QWidget* Owner, const RevSolarSucesos::TDatosProgresiones& Datos) {
    auto*& v = Instancia();
    if (!v) {
        v = new TFormRevSolarProgresiones(Owner);
        if (QScreen* s = QGuiApplication::primaryScreen())
            v->move(s->availableGeometry().center() - v->rect().center());
    }
    v->Llenar(Datos);
    v->show();
    v->raise();
    v->activateWindow();
}

}  // namespace RevSolarProgresionesForm
