/*
 * Shows the dated events of a return year in a grid, in one window that is reused between calls.
 * MostrarPrediccionRS creates the window when there is none, hands it the data through Cargar and
 * brings it to the front. Cargar copies and sorts the list, and Llenar groups it and writes the
 * cell texts. Painting then goes back from the grid row to its group and hit, to draw glyphs in
 * place of text where it can. The list, the groups and the grid rows must therefore change
 * together.
 */
#include "RevSolarPrediccionSucesosForm.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "ComunData.h"
#include "ExceptionGuard.h"
#include "ImageList.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "StringGrid.h"
#include "WheelGlyphs.h"

using namespace RevSolarPrediccionSucesos;

namespace {

// Returns a reference to the one window pointer, so callers can both read and replace it.
TFormRevSolarPrediccionSucesos*& Instancia() {
    static TFormRevSolarPrediccionSucesos* v = nullptr;
    return v;
}

constexpr TColor kAmarillo = ColorRGB(255, 255, 0);
constexpr TColor kRojo = ColorRGB(255, 0, 0);
constexpr TColor kAzul = ColorRGB(0, 0, 255);
constexpr int kGlifo = 20;

}  // namespace

TFormRevSolarPrediccionSucesos::TFormRevSolarPrediccionSucesos(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName("FormRevSolarPrediccionSucesos");
    setWindowTitle(QString::fromUtf8("Predicción de sucesos (Control Ascensional RS)"));
    resize(720, 420);

    sgPrediccion = new TStringGrid(this);
    sgPrediccion->setObjectName("sgPrediccion");
    sgPrediccion->SetColCount(5);
    sgPrediccion->SetFixedRows(1);
    sgPrediccion->SetFixedCols(0);
    // The heading plus one row, until Llenar sets the real count.
    sgPrediccion->SetRowCount(2);
    sgPrediccion->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                             goRowSelect);
    const char* titulos[5] = {"Significador (Natal)", "Vector", "Promisor (RS)", "Orbe Ascensional",
                              "Fecha/Hora (HL) Suceso"};
    const int anchos[5] = {140, 90, 140, 130, 180};
    for (int c = 0; c < 5; ++c) {
        sgPrediccion->SetColWidth(c, anchos[c]);
        sgPrediccion->SetCell(c, 0, titulos[c]);
    }
    // The handler holds this, which is valid as long as the grid lives because the grid is a child
    // of the dialog.
    sgPrediccion->OnDrawCell = [this](TStringGrid&, int c, int f, const TRect& r, unsigned e) {
        DibujarCelda(c, f, r, e);
    };

    btnCerrar = new QPushButton(QString::fromUtf8("Cerrar"), this);
    btnCerrar->setObjectName("btnCerrar");
    btnCerrar->resize(75, 25);
    connect(btnCerrar, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { close(); }); });
}

// The window can be destroyed along with its owner, so the shared pointer is cleared here.
// Otherwise the next call would use a deleted window.
TFormRevSolarPrediccionSucesos::~TFormRevSolarPrediccionSucesos() {
    if (Instancia() == this) Instancia() = nullptr;
}

void TFormRevSolarPrediccionSucesos::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Grid anchored on all sides, the button to the bottom right.
    sgPrediccion->setGeometry(8, 8, width() - 16, height() - 48);
    // 75 and 25 repeat the button's size from the constructor, and the 48 taken from the grid's
    // height leaves room for it.
    btnCerrar->move(width() - 8 - 75, height() - 8 - 25);
}

// The list and both charts are copied, so later changes by the caller do not reach the window. The
// glyph list is kept only as a pointer and must outlive its use in painting.
void TFormRevSolarPrediccionSucesos::Cargar(const TSucesosRSPrediccionArray& Lista,
                                            const std::string& Nombre,
                                            const TImageList* ImagenesGlifos,
                                            const TCartaData& CartaNatal, const TCartaData& CartaRS,
                                            double ZonaHoras, double MomentoRS) {
    lista_ = Lista;
    // Sorting has to come before Llenar, whose groups store positions in lista_.
    OrdenarPorMomento(lista_);
    zona_ = ZonaHoras;
    natal_ = CartaNatal;
    rs_ = CartaRS;
    glifos_ = ImagenesGlifos;
    setWindowTitle(QString::fromStdString(Titulo(Nombre, MomentoRS)));
    Llenar();
}

// Grid row k + 1 shows group k, which DibujarCelda relies on. With no hits grupos_ is empty, yet
// Filas still gives one row with the message, so the grid has two rows.
void TFormRevSolarPrediccionSucesos::Llenar() {
    grupos_ = lista_.empty() ? std::vector<std::vector<int>>{} : Agrupar(lista_);
    const auto filas = Filas(lista_, grupos_, zona_);
    sgPrediccion->BeginUpdate();
    sgPrediccion->SetRowCount(static_cast<int>(filas.size()) + 1);
    for (std::size_t k = 0; k < filas.size(); ++k)
        for (int c = 0; c < 5; ++c)
            sgPrediccion->SetCell(c, static_cast<int>(k) + 1, filas[k].Celdas[c]);
    // Columns grow to their widest text; the given widths are the least.
    sgPrediccion->FitColsToCells(2 + 2);
    sgPrediccion->EndUpdate(true);
}

// Draws a body as its glyph and a cusp as its short name, followed by the glyph of the sign it
// stands in. The chart passed must be the one the point belongs to: natal for a significator,
// return for a promissor.
void TFormRevSolarPrediccionSucesos::DibujarPunto(const TRect& r, int punto,
                                                  const TCartaData& carta) {
    TCanvas* cv = sgPrediccion->Canvas();
    int x = r.Left + 3;
    const int y = r.Top + (r.Height() - kGlifo) / 2;
    // x moves on by the width actually used, so the sign follows directly after either form.
    if (punto <= 12) {
        Rueda::DrawGlyph(cv, TRect{x, y, x + kGlifo, y + kGlifo}, glifos_,
                         WheelGlyphs::GlifoDeCuerpo(punto), Rueda::RuedaCfg.PlanetColor[punto]);
        x += kGlifo;
    } else {
        const QString t = QString::fromStdString(NombrePunto(punto));
        cv->Brush.Style = TBrushStyle::Clear;
        cv->Font.Color = clWindowText;
        cv->TextOut(x, r.Top + (r.Height() - ReportGridUtils::TextHeightWg(cv)) / 2, t);
        x += cv->TextExtent(t).cx;
    }
    // The sign comes from the zodiacal longitude, not the ascensional position used to find the
    // hit. Without a valid longitude the point stands alone.
    const Extended lon = PosicionPunto(carta, punto, false);
    if (!ComunData::EsNumeroValido(lon)) return;
    const int signo = ComunData::SignoDeLongitudD(static_cast<double>(lon));
    x += 2;
    Rueda::DrawGlyph(cv, TRect{x, y, x + kGlifo, y + kGlifo}, glifos_,
                     WheelGlyphs::GlifoDeSigno(signo), ComunData::ColorElementoB(signo));
}

// Fills the background first, then draws glyphs for the vector and for rows with a single hit.
// What is left falls through to the cell's text.
void TFormRevSolarPrediccionSucesos::DibujarCelda(int col, int fila, const TRect& r,
                                                  unsigned estado) {
    TStringGrid* g = sgPrediccion;
    if (!g->Canvas()) return;
    // When the helper reports true, nothing more is painted over the cell.
    if (ReportGridUtils::DrawGridCell(g, col, fila, r, false)) return;
    const bool marcada =
        (estado & gdSelected) || ((estado & gdFocused) && fila == g->Row());
    ReportGridUtils::FillGridCell(g, r, marcada ? kAmarillo : clWindow);
    const int k = fila - 1;
    // The heading gives k = -1 and the message row has no group, so both fail this test. Without a
    // glyph list the whole row is shown as text.
    if (glifos_ && !lista_.empty() && k >= 0 && k < static_cast<int>(grupos_.size())) {
        const auto& grupo = grupos_[k];
        // The first hit is enough for the vector column, since members of a group share the same
        // Vector.
        const TSucesoRSPrediccion& s = lista_[grupo.front()];
        if (col == 1) {
            const int x = r.Left + (r.Width() - kGlifo) / 2;
            const int y = r.Top + (r.Height() - kGlifo) / 2;
            Rueda::DrawGlyph(g->Canvas(), TRect{x, y, x + kGlifo, y + kGlifo}, glifos_,
                             WheelGlyphs::GlifoDeVector(s.Vector),
                             s.Vector == 12 ? kRojo : kAzul);
            return;
        }
        // Larger groups keep their text, because the cell lists several points.
        if (grupo.size() == 1 && col == 0) return DibujarPunto(r, s.Significador, natal_);
        if (grupo.size() == 1 && col == 2) return DibujarPunto(r, s.Promisor, rs_);
    }
    ReportGridUtils::DrawCellText(g, col, fila, r, false);
}

namespace RevSolarPrediccionSucesosForm {

TFormRevSolarPrediccionSucesos* GetInstancia() { return Instancia(); }

void MostrarPrediccionRS(QWidget* Owner, const TSucesosRSPrediccionArray& Lista,
                         const std::string& Nombre, const TImageList* ImagenesGlifos,
                         const TCartaData& CartaNatal, const TCartaData& CartaRS,
                         double ZonaHoras, double MomentoRS) {
    // Bound by reference, so the window created on the next line is stored for later calls. Owner
    // matters only at that creation; a later call with another owner reuses the existing window.
    auto*& v = Instancia();
    if (!v) v = new TFormRevSolarPrediccionSucesos(Owner);
    v->Cargar(Lista, Nombre, ImagenesGlifos, CartaNatal, CartaRS, ZonaHoras, MomentoRS);
    // Centres the window on its own screen, or on the primary one when it has none, at each call,
    // even if the user had moved it.
    if (QScreen* s = v->screen() ? v->screen() : QGuiApplication::primaryScreen())
        v->move(s->availableGeometry().center() - v->rect().center());
    v->show();
    v->raise();
    v->activateWindow();
}

}  // namespace RevSolarPrediccionSucesosForm
