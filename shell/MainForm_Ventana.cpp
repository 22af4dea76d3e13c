// The main window's widgets, menus and the table of its commands.
#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Arranque.h"
#include "AvisoArranque.h"
#include "ExceptionGuard.h"
#include "FormAcercaDe.h"
#include "GlyphImages.h"
#include "LugaresCrud.h"
#include "MainForm.h"
#include "MainForm_AgendaHost.h"
#include "MainForm_AsistenteOstrel.h"
#include "MainForm_Lunaciones.h"
#include "MainForm_Notebook.h"
#include "MainForm_Pendiente.h"
#include "MainForm_Prediccion.h"
#include "MainForm_RadixTranscurridoRS.h"
#include "MainForm_Rectificacion.h"
#include "MainForm_RectificacionDP.h"
#include "MainForm_Reglas.h"
#include "MainForm_Retornos.h"
#include "MainForm_RevSolar.h"
#include "MainForm_RuedaView.h"
#include "MainForm_Sucesos.h"
#include "MsgDlg.h"
#include "VectorFiltroPanel.h"

namespace {

// Returns the pointer it was given with its own type, so a widget can be created, named and stored
// in one expression. The name is read as Latin-1. Qt's saveState also identifies docks and
// toolbars by object name, so changing one can break a saved layout.
template <class W>
W* Nombrado(W* w, const char* nombre) {
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

// The event page: it scrolls when the dock is shorter than its controls, and
// then widens by the scroll bar, so that no control is cut at the right.
class TPaginaDesplazable : public QScrollArea {
public:
    explicit TPaginaDesplazable(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    // Compares the visible height with the page's minimum height and passes the bar's width on to
    // the tab control. With a 15-pixel bar, a minimum width of 278 becomes 278 - 0 + 15 = 293, and
    // returns to 293 - 15 + 0 = 278 once the page fits again.
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        const QWidget* w = widget();
        // A resize can arrive before setWidget has supplied the page.
        if (!w) return;
        const int extra = height() < w->minimumHeight() ? verticalScrollBar()->sizeHint().width() : 0;
        // Goes on only when the allowance differs from the one last applied, so ordinary resizing
        // does not pile up width.
        if (extra == extra_) return;
        // The page control holds the dock's width: it grows or shrinks by the bar.
        QWidget* paginas = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        // QTabWidget keeps its pages in an inner stacked widget, so the tab control is the
        // grandparent of this page. The old allowance is taken off before the new one is added,
        // which keeps any other minimum width intact.
        if (paginas) paginas->setMinimumWidth(paginas->minimumWidth() - extra_ + extra);
        extra_ = extra;
    }

private:
    // Pixels currently added to the tab control's minimum width; zero while no bar is needed.
    int extra_ = 0;
};

// A widget whose painting is done by a callback, so the drawing code can live elsewhere. The
// callback runs inside the paint event, the time at which Qt allows painting on a widget.
class TPaintBox : public QWidget {
public:
    TPaintBox(QWidget* parent, std::function<void()> pintar)
        : QWidget(parent), pintar_(std::move(pintar)) {}

protected:
    void paintEvent(QPaintEvent*) override { ExceptionGuard::Run(this, pintar_); }

private:
    std::function<void()> pintar_;
};

// Adds the titles in the order of TiposCarta, so an item's index is its position in that list.
QComboBox* ListaTipos(QWidget* padre, const char* nombre) {
    auto* c = Nombrado(new QComboBox(padre), nombre);
    c->setMaxVisibleItems(12);
    for (const auto& t : MainForm::TiposCarta()) c->addItem(QString::fromStdString(t));
    // 140 pixels, or the longest kind's title with the arrow when wider.
    c->setFixedWidth(std::max(140, c->sizeHint().width()));
    return c;
}

}  // namespace

// The buttons and menu entries made by these steps carry just a TOrden to Ejecutar;
// FijarOperaciones binds the actions. It must run after this method, because the filter operations
// copy check box pointers that are created here.
void TFormMain::CrearVentana() {
    resize(1148, 779);
    // Set before the children exist, since CrearBarraBotones computes positions from the sizes of
    // labels and lists that inherit this font.
    setFont(Arranque::FuenteVentana());
    setDockOptions(QMainWindow::AnimatedDocks);
    ImgGlifos = GlyphImages::CreateImgGlifos();
    CrearBarraBotones();
    CrearPanelesAcoplados();
    CrearCentro();
    CrearMenus();
}

// Places the controls by hand from left to right inside a fixed panel, with no layout; x carries
// the next free left edge through the whole method.
void TFormMain::CrearBarraBotones() {
    auto* barra = Nombrado(new QToolBar(this), "tbrBarraBotones");
    barra->setMovable(false);
    barra->setFloatable(false);
    // Unlike NoContextMenu, this does not hand the right click on to the parent, so the main
    // window's own menu for showing and hiding bars and docks does not open from here.
    barra->setContextMenuPolicy(Qt::PreventContextMenu);
    barra->setContentsMargins(0, 0, 0, 0);
    addToolBar(Qt::TopToolBarArea, barra);

    auto* panel = Nombrado(new QFrame(barra), "pnlBarraBotones");
    pnlBarraBotones = panel;
    panel->setFixedHeight(32);
    panel->setMinimumWidth(1000);
    barra->addWidget(panel);

    // Each button is 28 pixels wide and the step is 29, leaving one pixel between them: 4, 33, 62
    // and so on.
    int x = 4;
    for (const auto& b : MainForm::BotonesBarra()) {
        auto* boton = Nombrado(new QToolButton(panel), b.Nombre);
        boton->setToolTip(QString::fromUtf8(b.Sugerencia));
        boton->setGeometry(x, 2, 28, 28);
        SostenerBoton(b.Orden, boton);
        x += 29;
    }
    x += 8;
    // Captures x by reference, so each call continues where the last one ended. From x = 100, a
    // label 80 wide puts the list at 184, and a list 140 wide leaves x at 332.
    auto lista = [&](const char* nombreEtiqueta, const char* texto, const char* nombreLista,
                     QLabel*& etiqueta) {
        etiqueta = Nombrado(new QLabel(QString::fromUtf8(texto), panel), nombreEtiqueta);
        // No layout sizes the label, so it must take its text's size before its width and height
        // are used below.
        etiqueta->adjustSize();
        etiqueta->move(x, (32 - etiqueta->height()) / 2);
        x += etiqueta->width() + 4;
        QComboBox* c = ListaTipos(panel, nombreLista);
        c->move(x, (32 - c->sizeHint().height()) / 2);
        x += c->width() + 8;
        return c;
    };
    QLabel* lblRuedaInterna = nullptr;
    cmbRuedaInterna = lista("lblRuedaInterna", "Rueda interna", "cmbRuedaInterna", lblRuedaInterna);
    cmbRuedaExterna = lista("lblRuedaExterna", "Rueda externa", "cmbRuedaExterna", lblRuedaExterna);
    sbsSwitch = Nombrado(new QToolButton(panel), "sbsSwitch");
    sbsSwitch->setText(QStringLiteral("< >"));
    sbsSwitch->setToolTip(QStringLiteral("Intercambiar ruedas"));
    sbsSwitch->setGeometry(x, 4, 32, 24);
    // The bar holds every control, however wide the lists grew.
    panel->setMinimumWidth(std::max(1000, x + 32 + 4));
    SostenerBoton(TOrden::IntercambiarRuedas, sbsSwitch);
}

void TFormMain::CrearPanelesAcoplados() {
    // Without DockWidgetClosable the user can move or float these panels but gets no close button.
    const auto rasgos = QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;

    TWFiltro = Nombrado(new QDockWidget(QStringLiteral("Filtro"), this), "TWFiltro");
    TWFiltro->setFeatures(rasgos);
    TWFiltro->setAllowedAreas(Qt::LeftDockWidgetArea);
    auto* filtro = Nombrado(new QWidget(TWFiltro), "Panel4");
    filtro->setMinimumSize(278, 207);
    // Creates the controls and fills Filtro with their pointers. It has to come before the
    // SostenerBoton calls, which connect to those buttons directly.
    Filtro = VectorFiltroPanel::CrearControles(filtro);
    SostenerBoton(TOrden::SeleccionarCasas, Filtro.TodasCasas);
    SostenerBoton(TOrden::DeseleccionarCasas, Filtro.NingunaCasa);
    SostenerBoton(TOrden::SeleccionarPlanetas, Filtro.TodosPlanetas);
    SostenerBoton(TOrden::DeseleccionarPlanetas, Filtro.NingunPlaneta);
    SostenerBoton(TOrden::SeleccionarVectores, Filtro.TodosVectores);
    SostenerBoton(TOrden::DeseleccionarVectores, Filtro.NingunVector);
    TWFiltro->setWidget(filtro);
    addDockWidget(Qt::LeftDockWidgetArea, TWFiltro, Qt::Vertical);

    TWDatos = Nombrado(new QDockWidget(QStringLiteral("Datos"), this), "TWDatos");
    TWDatos->setFeatures(rasgos);
    TWDatos->setAllowedAreas(Qt::LeftDockWidgetArea);
    PCDatosCartas = Nombrado(new QTabWidget(TWDatos), "PCDatosCartas");
    // This width is the base that TPaginaDesplazable widens when the event page needs its scroll
    // bar.
    PCDatosCartas->setMinimumSize(278, 100);

    TSCarta = Nombrado(new QWidget(PCDatosCartas), "TSCarta");
    auto* layCarta = new QVBoxLayout(TSCarta);
    layCarta->setContentsMargins(2, 2, 2, 2);
    auto* pnlCrud = Nombrado(new QWidget(TSCarta), "pnlCrud");
    auto* layCrud = new QGridLayout(pnlCrud);
    layCrud->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const auto& b : MainForm::BotonesCrud()) {
        auto* boton = Nombrado(new QToolButton(pnlCrud), b.Nombre);
        boton->setText(QString::fromUtf8(b.Titulo));
        boton->setToolTip(QString::fromUtf8(b.Sugerencia));
        boton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        SostenerBoton(b.Orden, boton);
        // Two buttons per row: the fourth, i = 3, goes to row 1, column 1. The search label is
        // fixed at row 2, so the grid has room for four buttons; a fifth would share that row with
        // it, and the rows below would need to move.
        layCrud->addWidget(boton, i / 2, i % 2);
        ++i;
    }
    layCrud->addWidget(Nombrado(new QLabel(QStringLiteral("Buscar:"), pnlCrud), "lblBuscarCartas"),
                       2, 0, 1, 2);
    edtBuscarCartas = Nombrado(new QLineEdit(pnlCrud), "edtBuscarCartas");
    layCrud->addWidget(edtBuscarCartas, 3, 0, 1, 2);
    layCrud->addWidget(Nombrado(new QLabel(QStringLiteral("Cartas Disponibles:"), pnlCrud),
                                "lblCartasDisponibles"),
                       4, 0);
    lblCartasCount = Nombrado(new QLabel(QStringLiteral("0"), pnlCrud), "lblCartasCount");
    layCrud->addWidget(lblCartasCount, 4, 1);
    layCarta->addWidget(pnlCrud);
    clbListadoCartas = Nombrado(new QListWidget(TSCarta), "clbListadoCartas");
    // Lets Qt measure one row and reuse its size for the rest, so every row must keep the same
    // height.
    clbListadoCartas->setUniformItemSizes(true);
    layCarta->addWidget(clbListadoCartas, 1);
    PCDatosCartas->addTab(TSCarta, QStringLiteral("Listado de Cartas"));

    // The scroll area itself is the tab page, and TSSucesos points to it. Code that selects the
    // tab must use TSSucesos, while the event controls belong in pnlSucesos.
    auto* desplazable = Nombrado(new TPaginaDesplazable(PCDatosCartas), "TSSucesos");
    // Created without a parent because setWidget below takes ownership.
    pnlSucesos = Nombrado(new QWidget, "pnlSucesos");
    desplazable->setWidget(pnlSucesos);
    TSSucesos = desplazable;
    PCDatosCartas->addTab(TSSucesos, QStringLiteral("Control de Sucesos"));

    TWDatos->setWidget(PCDatosCartas);
    addDockWidget(Qt::LeftDockWidgetArea, TWDatos, Qt::Vertical);
    // Both docks must already be in the window's layout for resizeDocks to act on them, so this
    // follows the addDockWidget calls.
    resizeDocks({TWFiltro, TWDatos}, {282, 282}, Qt::Horizontal);
    // "Filtro" at its design height; "Datos" takes the rest of the dock.
    resizeDocks({TWFiltro, TWDatos},
                {207 + TWFiltro->style()->pixelMetric(QStyle::PM_TitleBarHeight), 436},
                Qt::Vertical);
}

// Builds two nested stacks. The order of the addWidget calls sets the page indexes: in
// nbkMainInfo, Rueda is 0, Tabla 1, MatrizVectores 2 and Listados 3. Inserting a page in the
// middle shifts the ones after it.
void TFormMain::CrearCentro() {
    pnlMain = Nombrado(new QWidget(this), "pnlMain");
    auto* lay = new QHBoxLayout(pnlMain);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    nbkMainInfo = Nombrado(new QStackedWidget(pnlMain), "nbkMainInfo");

    auto* paginaRueda = Nombrado(new QWidget(nbkMainInfo), "Rueda");
    auto* layRueda = new QVBoxLayout(paginaRueda);
    layRueda->setContentsMargins(0, 0, 0, 0);
    sbkRueda = Nombrado(new QScrollArea(paginaRueda), "sbkRueda");
    sbkRueda->setWidgetResizable(true);
    sbkRueda->setFrameShape(QFrame::NoFrame);
    pbxRueda = Nombrado(new TPaintBox(sbkRueda,
                                      [this] {
                                          // A paint event may come while WheelViewGlue is still
                                          // null; the wheel is then skipped, but RuedaPintada is
                                          // called all the same.
                                          if (WheelViewGlue) WheelViewGlue->PaintWheel();
                                          AvisoArranque::RuedaPintada();
                                      }),
                        "pbxRueda");
    sbkRueda->setWidget(pbxRueda);
    layRueda->addWidget(sbkRueda);
    nbkMainInfo->addWidget(paginaRueda);
    nbkMainInfo->addWidget(Nombrado(new QWidget(nbkMainInfo), "Tabla"));
    nbkMainInfo->addWidget(Nombrado(new QWidget(nbkMainInfo), "MatrizVectores"));

    auto* paginaListados = Nombrado(new QWidget(nbkMainInfo), "Listados");
    auto* layListados = new QVBoxLayout(paginaListados);
    layListados->setContentsMargins(0, 0, 0, 0);
    nbkListado = Nombrado(new QStackedWidget(paginaListados), "nbkListado");
    // The order gives the indexes in nbkListado, from Progresiones at 0 to PageAgenda at 6.
    for (const char* p : {"Progresiones", "Speculum", "Resumen", "Graficos", "Dispositores",
                          "Efemerides", "PageAgenda"})
        nbkListado->addWidget(Nombrado(new QWidget(nbkListado), p));
    layListados->addWidget(nbkListado);
    nbkMainInfo->addWidget(paginaListados);

    lay->addWidget(nbkMainInfo, 1);
    pnlDerecha = Nombrado(new QWidget(pnlMain), "pnlDerecha");
    pnlDerecha->setFixedWidth(4);
    lay->addWidget(pnlDerecha);
    setCentralWidget(pnlMain);
    // Runs last, when both stacks already hold their pages.
    CrearPaginasTablas();
}

// Walks the entry table once, keeping each menu under its name so that later entries can find
// their parent. A parent must therefore stand before its children in the table.
void TFormMain::CrearMenus() {
    auto* barra = Nombrado(new QMenuBar(this), "mnuMain");
    setMenuBar(barra);
    std::map<std::string, QMenu*> menus;
    for (const auto& e : MainForm::EntradasMenu()) {
        const QString nombre = QString::fromLatin1(e.Nombre);
        const QString titulo = QString::fromUtf8(e.Titulo);
        // An entry with an empty parent name becomes a menu of the bar itself.
        if (!*e.Padre) {
            QMenu* m = Nombrado(barra->addMenu(titulo), e.Nombre);
            m->menuAction()->setObjectName(nombre);
            menus[e.Nombre] = m;
            continue;
        }
        // Throws std::out_of_range if the parent has not been created as a menu by an earlier
        // entry.
        QMenu* padre = menus.at(e.Padre);
        QAction* a = nullptr;
        // A submenu is an entry that other entries name as their parent.
        bool esSubmenu = false;
        // The table has no submenu mark, so the whole of it is searched for children. This must be
        // known before the entry is created, since a submenu needs a QMenu and a plain entry just
        // an action.
        for (const auto& h : MainForm::EntradasMenu())
            if (std::string(h.Padre) == e.Nombre) esSubmenu = true;
        if (esSubmenu) {
            QMenu* m = Nombrado(padre->addMenu(titulo), e.Nombre);
            menus[e.Nombre] = m;
            a = m->menuAction();
        } else if (std::string(e.Titulo) == "-") {
            a = padre->addSeparator();
        } else {
            a = padre->addAction(titulo);
            // Copied so that the lambda holds the order by value and does not depend on the loop
            // variable.
            const TOrden o = e.Orden;
            // One slot per order: if two entries shared an order, both would run it, but only the
            // later action would be kept here.
            acciones_[Indice(o)] = a;
            connect(a, &QAction::triggered, this, [this, o] { Ejecutar(o); });
        }
        a->setObjectName(nombre);
        // For a submenu, a is its menu action, so hiding it hides the submenu with everything
        // inside.
        a->setVisible(e.Visible);
    }
}

// Records the button under its order and sends its clicks to Ejecutar, the same path the menu
// actions take. Call it once per button: a second call would add another connection and run an
// order twice per click.
void TFormMain::SostenerBoton(TOrden o, QAbstractButton* b) {
    botones_[Indice(o)] = b;
    connect(b, &QAbstractButton::clicked, this, [this, o] { Ejecutar(o); });
}

// Gives the orders their actions. The lambdas here capture this and read the window's members when
// the order runs, so the objects they call must exist by then, not yet at binding time.
void TFormMain::FijarOperaciones() {
    // The returned lambda keeps the bare character pointer, so pass a string literal or other text
    // that lives as long as the window.
    auto pendiente = [this](const char* titulo) {
        return [this, titulo] { MostrarEnDesarrollo(this, titulo); };
    };

    // Data file and places.
    FijarOperacionesArchivos();

    // Charts.
    FijarOperacionesCartas();
    FijarOperacion(TOrden::CartaBuscar, [this] {
        // Brings the tab forward first so that the focus lands on a visible field; selecting the
        // old text lets typing replace it.
        PCDatosCartas->setCurrentWidget(TSCarta);
        edtBuscarCartas->setFocus();
        edtBuscarCartas->selectAll();
    });
    FijarOperacion(TOrden::CartaImprimir, pendiente("Imprimir Carta"));

    // Tools.
    FijarOperacion(TOrden::IrMapa, [this] {
        // Shows the event page before its panel opens the map picker.
        PCDatosCartas->setCurrentWidget(TSSucesos);
        SucesosPanelGlue->OpenMapPicker();
    });
    FijarOperacion(TOrden::Agenda, [this] { AgendaHostBinder->OpenAgenda(); });
    // The same object serves this order and the next; the flag tells the two variants apart.
    FijarOperacion(TOrden::RevSolar, [this] { RevSolarGlue->Execute(false); });
    FijarOperacion(TOrden::RevSolarPolich, [this] { RevSolarGlue->Execute(true); });
    // Binds one order per row, so a new return needs no line here as long as OrdenRetorno gives
    // its body an order of its own. The lambda keeps a copy of the body, not the row.
    for (const Retornos::TRetorno& r : Retornos::Tabla()) {
        const Retornos::TCuerpo c = r.Cuerpo;
        FijarOperacion(MainForm::OrdenRetorno(c), [this, c] { Retorno(c).Execute(); });
    }
    FijarOperacion(TOrden::Lunaciones, [this] { LunacionesGlue->Execute(); });
    FijarOperacion(TOrden::Asteroides, [this] { AsistenteOstrelGlue->Asteroides(); });
    FijarOperacion(TOrden::AsistenteOstrel, [this] { AsistenteOstrelGlue->Execute(); });
    FijarOperacion(TOrden::Rectificacion, [this] { RectificacionGlue->Execute(); });
    FijarOperacion(TOrden::PrediccionTA, [this] { PrediccionGlue->Execute(); });
    FijarOperacion(TOrden::RadixTranscurridoRS, [this] { RadixTranscurridoRSGlue->Execute(); });
    FijarOperacion(TOrden::RectificacionDP, [this] { RectificacionDPGlue->Execute(); });
    FijarOperacion(TOrden::AsistenteIAPrompt, [this] { AsistenteOstrelGlue->GenerarPrompt(); });

    // Views: the wheel, the table pages and printing.
    FijarOperacionesVistas();
    // Copies the check box pointers out of Filtro, so CrearPanelesAcoplados must have filled it
    // before this call.
    FijarOperacionesFiltro();

    // Settings.
    FijarOperacion(TOrden::AjustesGenerales, [this] { ConfigAjustesGeneralesClick(); });
    FijarOperacion(TOrden::DescargarJpl, [this] { ConfigDescargarEfemeridesClick(); });
    FijarOperacion(TOrden::BuscarActualizaciones,
                   [this] { ConfigBuscarActualizacionesClick(false); });

    // Others.
    FijarOperacion(TOrden::AcercaDe, [] { FormAcercaDe::MostrarAcercaDe(); });
    FijarOperacion(TOrden::RestaurarPaneles, [this] { RestaurarPaneles(); });
    FijarOperacion(TOrden::Salir, [this] { OtrosSalirClick(); });
}
