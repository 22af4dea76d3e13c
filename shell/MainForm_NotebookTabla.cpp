// The notebook's vectors table page: its fill from the wheel's kinds, its
// movement filter and its count.
#include "MainForm_Notebook.h"
#include "MainForm_NotebookPaginas.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>

#include "CartasCruzadas.h"
#include "MainForm.h"
#include "MainForm_RuedaView.h"
#include "Sinergia.h"
#include "TablaVectores.h"

using namespace MainForm_Notebook;

// Shows the movement filter panel only for a double wheel outside synergy mode, and sets the orb
// filter to match. In the other cases the limit goes back to SinLimite, since a button still
// checked in the hidden panel must not go on narrowing the table.
void TNotebookReportGlue::ActualizarTablaOrbeMovUI() {
    TFormMain* f = FormMain;
    auto* panel = f->Tablas.PanelOrbeMov;
    const bool visible = f->WheelViewGlue && f->WheelViewGlue->IsDouble() && !Sinergia::ModeActive();
    if (panel) panel->setVisible(visible);
    if (auto* bar = f->Tablas.BarraTabla) bar->setFixedHeight(46);
    if (visible)
        AplicarFiltroOrbeMovimientoTabla();
    else
        TablaVectores::SetOrbFilter(TablaVectores::SinLimite);
}

// Pairs FiltrosMov with FiltrosMovimiento by index, so both must keep the same order and length.
// The first checked button wins: the third one gives 2/15 of a degree, which is 8 minutes. With
// none checked the limit stays at SinLimite.
void TNotebookReportGlue::AplicarFiltroOrbeMovimientoTabla() {
    Extended grados = TablaVectores::SinLimite;
    const auto& filtros = FiltrosMovimiento();
    for (std::size_t i = 0; i < filtros.size(); ++i) {
        const QRadioButton* rb = FormMain->Tablas.FiltrosMov[i];
        if (rb && rb->isChecked()) {
            grados = filtros[i].Grados;
            break;
        }
    }
    TablaVectores::SetOrbFilter(grados);
}

void TNotebookReportGlue::ReiniciarContadorVectores() {
    if (auto* l = FormMain->Tablas.VectoresCruzados)
        l->setText(QStringLiteral("Vectores: %1").arg(TablaVectores::CountVisible()));
}

// The ring charts are ensured first because LlenarTablaVectores reads both charts by kind and
// doesn't ask for them itself.
void TNotebookReportGlue::RefrescarTablaVectores() {
    if (FormMain->WheelViewGlue) FormMain->WheelViewGlue->EnsureRingCharts();
    LlenarTablaVectores();
}

void TNotebookReportGlue::NombresSinergia() {
    if (!FormMain->Tablas.TablaVectores) return;
    // Leaving synergy mode clears both names, so those of the earlier pair don't stay on the
    // table.
    if (Sinergia::ModeActive())
        TablaVectores::SetChartNames(true, Sinergia::ChartALabel(), Sinergia::ChartBName());
    else
        TablaVectores::SetChartNames(false, "", "");
}

void TNotebookReportGlue::LlenarTablaVectores() {
    TFormMain* f = FormMain;
    auto* g = f->Tablas.TablaVectores;
    if (!g || !f->WheelViewGlue) return;
    TWheelViewGlue& rueda = *f->WheelViewGlue;
    const Int32 ki = rueda.InnerKind(), ke = rueda.OuterKind();
    const bool doble = rueda.IsDouble();
    const bool ascI = CartasCruzadas::IsAscensionalKind(ki);
    const bool ascE = CartasCruzadas::IsAscensionalKind(ke);
    ActualizarTablaOrbeMovUI();

    const TCartaData interna = rueda.GetChartOfKind(ki);
    const TCartaData externa = rueda.GetChartOfKind(ke);
    // Read before Fill so that the selection can be put back once the table has been filled again.
    const TablaVectores::TSeleccion antes = TablaVectores::GetSelection();
    const TFiltroAgenda filtro = f->LeerFiltroRueda();
    const Int32 n = TablaVectores::Fill(
        g, interna, f->Tolerancias, filtro, ascI,
        Sinergia::FormatCaption(TWheelViewGlue::KindCaption(ki), ki), doble, externa, ascE,
        Sinergia::FormatCaption(TWheelViewGlue::KindCaption(ke), ke), ki, ke,
        f->Sesion().Calculo().Radix);
    // Comes after Fill because it adds up the column widths. With 1000 pixels of page, a table of
    // 770 leaves the detail panel 230, while one of 850 leaves 150, which is raised to 208.
    RepartirTablaYDetalle(g);

    if (auto* cuenta = f->Filtro.Cuenta) {
        // With a second chart each side is counted alone, Radix with the inner kind's flag and
        // Transito with the outer's; VectoresCruzados below still shows Fill's own count.
        if (Sinergia::ModeActive() && Sinergia::HasChartB()) {
            const TCalculoCarta& c = f->Sesion().Calculo();
            const Int32 a = TablaVectores::ComputeVectors(c.Radix, f->Tolerancias, filtro, ascI);
            const Int32 b = TablaVectores::ComputeVectors(c.Transito, f->Tolerancias, filtro, ascE);
            cuenta->setText(QStringLiteral("A: %1  B: %2").arg(a).arg(b));
        } else {
            cuenta->setText(QStringLiteral("Vectores: %1").arg(n));
        }
    }
    // Kept for rbTablaOrbeMovClick, which shows it again when the wheel isn't double.
    ultimoConteo_ = n;
    if (auto* l = f->Tablas.VectoresCruzados) l->setText(QStringLiteral("Vectores: %1").arg(n));
    std::string nombre;
    f->GetNombreCompleto(nombre);
    if (auto* l = f->Tablas.TituloTabla)
        l->setText(QString::fromStdString(TituloTabla(f->HayCartaActiva() ? nombre : "")));
    // Only cells 1 to 24 both ways are restored. The grid's current cell and the table's own
    // selection are set separately, column first in both calls.
    if (antes.Fila >= 1 && antes.Fila <= 24 && antes.Columna >= 1 && antes.Columna <= 24) {
        g->SetCurrent(antes.Columna, antes.Fila);
        TablaVectores::SelectCell(antes.Columna, antes.Fila);
        Repintar(g);
    }
}

// Changes the limit without filling the table again: the count is taken anew for a double wheel,
// then the selection and the grid are refreshed.
void TNotebookReportGlue::rbTablaOrbeMovClick() {
    TFormMain* f = FormMain;
    AplicarFiltroOrbeMovimientoTabla();
    const bool doble = f->WheelViewGlue && f->WheelViewGlue->IsDouble();
    if (auto* l = f->Tablas.VectoresCruzados)
        l->setText(QStringLiteral("Vectores: %1")
                       .arg(doble ? TablaVectores::CountVisible() : ultimoConteo_));
    TablaVectores::RefreshSelection();
    Repintar(f->Tablas.TablaVectores);
}
