// The chart-list page: the list controller, the list's drawing and events,
// the "Cartas" commands and the synastry host.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QWidget>

#include "Canvas.h"
#include "Cartas.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MainForm.h"
#include "MainForm_Notebook.h"
#include "MainForm_SucesosPanel.h"
#include "MsgDlg.h"
#include "Sinergia.h"
#include "TablaVectores.h"

namespace {

// Synastry marks charts A and B; every other item is drawn plainly, its
// text two pixels right of the left edge.
class TListaCartasDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Offers each row to synastry first, and draws it here only when dibujado comes back false.
    // Each of the two drawings has its own save and restore, so pen, font and brush changes do not
    // reach the next row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        auto* lista = qobject_cast<QListWidget*>(const_cast<QWidget*>(option.widget));
        const QRect r = option.rect;
        const bool seleccionado = option.state & QStyle::State_Selected;
        bool dibujado = false;
        painter->save();
        {
            // The inner block ends the canvas before the painter's state is restored beneath it.
            TQtCanvas canvas(*painter);
            // QRect::right() and bottom() name the last pixel inside, so one is added to get the
            // edge just past it: a row from 0 with width 100 has right() 99 and passes 100.
            Sinergia::DrawListItem(lista, index.row(), &canvas,
                                   TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                                   seleccionado, dibujado);
        }
        painter->restore();
        if (dibujado) return;
        const QPalette& pal = option.palette;
        painter->save();
        painter->fillRect(r, seleccionado ? pal.highlight() : pal.base());
        painter->setPen(seleccionado ? pal.highlightedText().color() : pal.text().color());
        painter->setFont(FontMap::MapFont("MS Sans Serif", 9));
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A fixed row height, whatever the list's font would ask for; setUniformItemSizes relies
        // on all rows being equal.
        s.setHeight(16);
        return s;
    }
};

}  // namespace

void TFormMain::CrearListaCartas() {
    // The controller receives the data file path and the list widgets, so those widgets have to be
    // built before this runs.
    CartasCrud =
        std::make_unique<TCartasCrud>(ArchivoDatos, clbListadoCartas, edtBuscarCartas, lblCartasCount);
    CartasCrud->Reload(-1);
    Sinergia::RefreshAfterListChange();
    ConfigurarListaCartas();

    // The handlers go through ExceptionGuard, because an exception must not escape into Qt's event
    // loop. The same holds for the connections below.
    connect(clbListadoCartas, &QListWidget::itemClicked, this,
            [this] { ExceptionGuard::Run(this, [&] { clbListadoCartasClick(); }); });
    connect(clbListadoCartas, &QListWidget::itemDoubleClicked, this,
            [this] { ExceptionGuard::Run(this, [&] { clbListadoCartasDblClick(); }); });
    // Each change of the search text reloads the list, and synastry must then be told, since its
    // rows may have moved or gone.
    connect(edtBuscarCartas, &QLineEdit::textChanged, this, [this] {
        ExceptionGuard::Run(this, [&] {
            if (CartasCrud) CartasCrud->Reload(-1);
            Sinergia::RefreshAfterListChange();
        });
    });
    connect(PCDatosCartas, &QTabWidget::currentChanged, this, [this] {
        ExceptionGuard::Run(this, [&] {
            // The country list is filled when the event tab is first shown rather than at
            // start-up.
            if (PCDatosCartas->currentWidget() == TSSucesos) PanelSucesos().FillCountriesIfEmpty();
        });
    });
}

// The order matters: synastry lets go of its host before the chart controller is destroyed.
void TFormMain::LiberarListaCartas() {
    // The synastry host refers to the list and to this window's fields.
    Sinergia::Reset();
    CartasCrud.reset();
}

void TFormMain::ConfigurarListaCartas() {
    // The check keeps a second call from installing another delegate. The list is the delegate's
    // parent and deletes it, as setItemDelegate takes no ownership.
    if (!clbListadoCartas->itemDelegate() ||
        !dynamic_cast<TListaCartasDelegate*>(clbListadoCartas->itemDelegate()))
        clbListadoCartas->setItemDelegate(new TListaCartasDelegate(clbListadoCartas));
    clbListadoCartas->setUniformItemSizes(true);
    clbListadoCartas->setFont(FontMap::MapFont("MS Sans Serif", 12));

    TSinergiaHost host;
    host.RutaDatos = ArchivoDatos;
    host.ListaCartas = clbListadoCartas;
    host.BotonSinergia = Boton(TOrden::Sinergia);
    host.ComboInterno = cmbRuedaInterna;
    host.ComboExterno = cmbRuedaExterna;
    // The address of the session's own data and not a copy, so synastry sees each later change of
    // the active chart. The same goes for CartaA and RuedaDoble, and all of them must outlive the
    // host.
    host.CartaActiva = &sesion_.Calculo();
    host.CartaCargada = [this] { return sesion_.CartaCargada(); };
    host.CartaA = &sesion_.CartaActual();
    // Also false once the controller has been released, so the callback can be called at any time.
    host.Cartas = [this](Int32 id, TCarta& c) { return CartasCrud && CartasCrud->GetCarta(id, c); };
    host.RuedaDoble = &RuedaDoble;
    host.PanelOrbe = Tablas.PanelSinergiaOrbe;
    host.RadioEcliptico = qobject_cast<QRadioButton*>(Boton(TOrden::SinergiaEcliptica));
    host.RadioAscensional = qobject_cast<QRadioButton*>(Boton(TOrden::SinergiaAscensional));
    host.RadioOrbe2 = qobject_cast<QRadioButton*>(Boton(TOrden::SinergiaOrbe2));
    // The result is dropped, as a failure has already shown its own message.
    host.AlCambiarCarta = [this] { AsegurarCartaCalculada(); };
    host.FijarCartaB = [this](const TCartaData* b) { SinergiaFijarCartaB(b); };
    host.Avisar = [this] { sesion_.Avisar(TCambioSesion::SinergiaCambiada); };
    host.AlFijarRuedaDoble = [this](bool doble) { SinergiaFijarRuedaDoble(doble); };
    Sinergia::SetHost(host);
}

// ---------------------------------------------------------------------------
// Synastry host callbacks

void TFormMain::SinergiaFijarCartaB(const TCartaData* cartaB) {
    // A chart sets chart B in the session; null ends the synastry.
    if (cartaB) {
        sesion_.FijarCartaSinergia(*cartaB);
        return;
    }
    // Chart B held the event chart's place, so after its removal the event is built again from the
    // panel.
    sesion_.QuitarCartaSinergia();
    ActualizarSucesoDesdePanel();
}

void TFormMain::SinergiaFijarRuedaDoble(bool doble) { SeleccionarModoRueda(doble); }

// ---------------------------------------------------------------------------
// "Cartas" commands

void TFormMain::CrearCartaClick() {
    if (!CartasCrud) return;
    const Int32 id = CartasCrud->CrearCarta();
    // A negative id means that there is no chart to select, and the active one stays.
    if (id >= 0) SeleccionarCarta(id);
    Sinergia::RefreshAfterListChange();
}

void TFormMain::ModificarCartaClick() {
    if (!CartasCrud) return;
    const Int32 id = CartasCrud->ModificarCarta();
    // Selecting the chart again reads the changed data and computes it, which also moves the event
    // back to now.
    if (id >= 0) SeleccionarCarta(id);
    Sinergia::RefreshAfterListChange();
}

// Removes the entry and updates synastry, without selecting another chart in its place.
void TFormMain::EliminarCartaClick() {
    if (!CartasCrud) return;
    CartasCrud->EliminarCarta();
    Sinergia::RefreshAfterListChange();
}

void TFormMain::FijarOperacionesCartas() {
    FijarOperacion(TOrden::CartaCrear, [this] { CrearCartaClick(); });
    FijarOperacion(TOrden::CartaModificar, [this] { ModificarCartaClick(); });
    FijarOperacion(TOrden::CartaEliminar, [this] { EliminarCartaClick(); });
    FijarOperacion(TOrden::Sinergia, [] { Sinergia::Toggle(); });
    for (const TOrden o :
         {TOrden::SinergiaEcliptica, TOrden::SinergiaAscensional, TOrden::SinergiaOrbe2}) {
        // Computed outside the lambda and captured by value: the two wheel choices also set the
        // orb mode, while the orb button only refreshes the table.
        const bool modo = o != TOrden::SinergiaOrbe2;
        FijarOperacion(o, [this, modo] {
            // These buttons do nothing until synastry has both its charts ready.
            if (!Sinergia::IsReady()) return;
            if (modo) Sinergia::SetOrbMode();
            if (NotebookReportGlue) NotebookReportGlue->RefrescarTablaVectores();
            // The chart names are set after the table has been refreshed.
            TablaVectores::SetChartNames(true, Sinergia::ChartALabel(), Sinergia::ChartBName());
        });
    }
}
