// The notebook pages: their widgets, the views' commands, the pages shown,
// the grids' set-up and the ephemeris page. The lists' fills, printing, the
// vectors table page and the rules that follow the chart session have files
// of their own (MainForm_Notebook*.cpp).
#include "MainForm_Notebook.h"
#include "MainForm_NotebookPaginas.h"

#include <algorithm>
#include <array>
#include <functional>

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AgendaAstrologica.h"
#include "DateTimeRtl.h"
#include "Dispositores.h"
#include "EfemeridesMes.h"
#include "ExceptionGuard.h"
#include "ListProg.h"
#include "MainForm.h"
#include "MainForm_RuedaView.h"
#include "NumText.h"
#include "Regencias.h"
#include "Speculum.h"
#include "StringGrid.h"
#include "TablaVectores.h"
#include "TablaVectoresDetalle.h"
#include "TextUtil.h"

namespace {

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression. Qt's findChild looks widgets up by this name.
template <class W>
W* Nombrado(W* w, const char* nombre) {
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const char* texto) {
    return Nombrado(new QLabel(QString::fromUtf8(texto), padre), nombre);
}

// Qt makes radio buttons with one parent exclusive by default, so padre also decides which buttons
// take turns with each other.
QRadioButton* Radio(QWidget* padre, const char* nombre, const char* texto) {
    return Nombrado(new QRadioButton(QString::fromUtf8(texto), padre), nombre);
}

TStringGrid* Grilla(QWidget* padre, const char* nombre) {
    return Nombrado(new TStringGrid(padre), nombre);
}

// Installs the layout on w, which must not have one yet since Qt keeps a widget's first layout; w
// then owns it. Pages whose contents should reach the edges pass a margin of 0.
QVBoxLayout* Columna(QWidget* w, int margen = 2) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(margen, margen, margen, margen);
    l->setSpacing(2);
    return l;
}

QHBoxLayout* Fila(QWidget* w) {
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(8);
    return l;
}

// Lays the speculum meta labels out again whenever their panel resizes.
class TAlRedimensionar : public QObject {
public:
    // padre owns the filter, so it is deleted with padre; installEventFilter itself takes no
    // ownership. Whatever accion captures must stay valid for as long as the filter lives.
    TAlRedimensionar(QObject* padre, std::function<void()> accion)
        : QObject(padre), accion_(std::move(accion)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // A resize event arrives after the new geometry is set, so the action already reads the
        // new sizes. The event is then passed on, not consumed, and the widget still handles it.
        if (e->type() == QEvent::Resize) ExceptionGuard::Run(nullptr, accion_);
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> accion_;
};

int AnioActual() {
    int y = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(DateTimeRtl::NowLocal(), y, m, d);
    return y;
}

int MesActual() {
    int y = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(DateTimeRtl::NowLocal(), y, m, d);
    return m;
}

// Reads the Qt property "text", so it serves labels, line edits and buttons alike. A null widget,
// or one without that property, gives an empty string.
std::string Texto(const QWidget* w) {
    return w ? w->property("text").toString().toStdString() : std::string();
}

}  // namespace

using namespace MainForm_Notebook;

// ---------------------------------------------------------------------------
// The pages' widgets

void TFormMain::CrearPaginasTablas() {
    // The widgets stored in t are owned by their Qt parents. An index past the end of a stack
    // gives a null page and its block is skipped, leaving its members of t unassigned, so later
    // code has to test them before use. Both stacks must exist already.
    TControlesTablas& t = Tablas;
    // The pages as CrearCentro stacks them.
    auto pagina = [](QStackedWidget* paginas, int indice) { return paginas->widget(indice); };

    // "Tabla": the bar, the grid, the latitude detail on the right and the
    // hidden bottom detail.
    if (QWidget* tabla = pagina(nbkMainInfo, kPaginaTabla)) {
        auto* lay = Columna(tabla, 0);
        // Two lines, so that the bar never widens the window: the title over
        // the count and the modes, and beside them the movement filter in two
        // rows of radio buttons.
        auto* bar = t.BarraTabla = Nombrado(new QWidget(tabla), "pnlTablaBar");
        bar->setFixedHeight(46);
        auto* lb = Fila(bar);
        lb->setSpacing(16);
        auto* izquierda = new QVBoxLayout();
        izquierda->setSpacing(2);
        lb->addLayout(izquierda);
        auto* titulo = t.TituloTabla = Etiqueta(bar, "lblTablaAsp", "Tabla de vectores");
        titulo->setMinimumWidth(1);  // a long name is cut
        izquierda->addWidget(titulo);
        auto* modos = new QHBoxLayout();
        modos->setSpacing(8);
        izquierda->addLayout(modos);
        t.VectoresCruzados = Etiqueta(bar, "lblVectoresCruzados", "Vectores: 0");
        modos->addWidget(t.VectoresCruzados);
        auto* orbe = t.PanelSinergiaOrbe = Nombrado(new QWidget(bar), "pnlSinergiaOrbe");
        auto* lo = Fila(orbe);
        lo->setContentsMargins(0, 0, 0, 0);
        // These three share the parent orbe and so exclude one another, with the first one checked
        // at the start; the panel around them starts hidden.
        auto* ecl = Radio(orbe, "rbSinergiaVectEcl", "Vectores eclipticos");
        ecl->setChecked(true);
        lo->addWidget(ecl);
        auto* asc = Radio(orbe, "rbSinergiaVectAsc", "Vectores ascensionales");
        lo->addWidget(asc);
        auto* orbe2 = Radio(orbe, "rbSinergiaOrbe2", "Orbe 2°");
        lo->addWidget(orbe2);
        SostenerBoton(TOrden::SinergiaEcliptica, ecl);
        SostenerBoton(TOrden::SinergiaAscensional, asc);
        SostenerBoton(TOrden::SinergiaOrbe2, orbe2);
        orbe->setVisible(false);
        modos->addWidget(orbe);
        // A group of their own: left to the bar, these two would take turns
        // with the orb and filter buttons inside it, and "Simple" would not
        // leave "Doble".
        auto* grupoModo = new QButtonGroup(bar);
        t.TablaSimple = Radio(bar, "rbTablaVectoresSimple", "Simple");
        t.TablaDoble = Radio(bar, "rbTablaVectoresDoble", "Doble");
        for (QRadioButton* rb : {t.TablaSimple, t.TablaDoble}) {
            grupoModo->addButton(rb);
            modos->addWidget(rb);
        }
        modos->addStretch(1);
        auto* mov = t.PanelOrbeMov = Nombrado(new QWidget(bar), "pnlTablaOrbeMov");
        auto* lm = new QGridLayout(mov);
        lm->setContentsMargins(0, 0, 0, 0);
        lm->setHorizontalSpacing(4);
        lm->setVerticalSpacing(2);
        const auto& filtros = FiltrosMovimiento();
        // Half the filters, rounded up, go in the first row. With 7 filters porFila is (7 + 1) / 2
        // = 4: indices 0 to 3 land in row 0 and 4 to 6 in row 1. t.FiltrosMov needs a slot for
        // each filter.
        const int porFila = (static_cast<int>(filtros.size()) + 1) / 2;
        for (int i = 0; i < static_cast<int>(filtros.size()); ++i) {
            t.FiltrosMov[i] = Radio(mov, filtros[i].Nombre, filtros[i].Titulo);
            lm->addWidget(t.FiltrosMov[i], i / porFila, i % porFila);
        }
        mov->setVisible(false);
        lb->addWidget(mov);
        lb->addStretch(1);
        lay->addWidget(bar);

        auto* centro = new QWidget(tabla);
        auto* lc = new QHBoxLayout(centro);
        lc->setContentsMargins(0, 0, 0, 0);
        lc->setSpacing(0);
        t.TablaVectores = Grilla(centro, "sgTablaVectores");
        lc->addWidget(t.TablaVectores, 1);
        auto* det = Nombrado(new QWidget(centro), "pnlDetAspLat");
        det->setFixedWidth(kAnchoDetalle);
        t.DetAspLat = Grilla(det, "sgDetAspLat");
        Columna(det, 0)->addWidget(t.DetAspLat);
        lc->addWidget(det);
        lay->addWidget(centro, 1);
        TStringGrid* grilla = t.TablaVectores;
        // The filter watches centro, whose width the grid and the detail share, so the split is
        // worked out again whenever that changes. Grid and filter both belong to centro, so the
        // captured pointer does not outlast it.
        centro->installEventFilter(
            new TAlRedimensionar(centro, [grilla] { RepartirTablaYDetalle(grilla); }));
        // A Qt layout skips hidden widgets, so while this panel is hidden its 160 pixels go to
        // centro.
        auto* abajo = Nombrado(new QWidget(tabla), "pnlDetAsp");
        abajo->setFixedHeight(160);
        Columna(abajo, 0)->addWidget(Grilla(abajo, "sgDetAsp"));
        abajo->setVisible(false);
        lay->addWidget(abajo);

        // clicked is not emitted by setChecked(), so code may move the choice without running the
        // filter. NotebookReportGlue is read at the click, so the controller may be created after
        // the pages.
        for (QRadioButton* rb : t.FiltrosMov)
            connect(rb, &QAbstractButton::clicked, this, [this] {
                ExceptionGuard::Run(this, [&] { NotebookReportGlue->rbTablaOrbeMovClick(); });
            });
    }

    // "MatrizVectores": its bar only; nothing fills it.
    if (QWidget* matriz = pagina(nbkMainInfo, kPaginaMatriz)) {
        auto* lay = Columna(matriz);
        auto* bar = Nombrado(new QWidget(matriz), "pnlMatrizBar");
        Fila(bar)->addWidget(Etiqueta(bar, "lblMatrizTitulo", "Tabla de vectores"));
        lay->addWidget(bar);
        lay->addStretch(1);
    }

    if (QWidget* p = pagina(nbkListado, kListProg)) {
        auto* lay = Columna(p);
        t.ListProgTitulo = Etiqueta(p, "lblListProgTitulo", "Listado de Progresiones");
        t.ListProgMeta = Etiqueta(p, "lblListProgMeta", "");
        t.ListProg = Grilla(p, "sgListProg");
        lay->addWidget(t.ListProgTitulo);
        lay->addWidget(t.ListProgMeta);
        lay->addWidget(t.ListProg, 1);
    }

    if (QWidget* p = pagina(nbkListado, kListSpeculum)) {
        auto* lay = Columna(p);
        auto* bar = new QWidget(p);
        auto* lb = Fila(bar);
        t.SpeculumTitulo = Etiqueta(bar, "lblSpeculumTitulo", "Speculum");
        lb->addWidget(t.SpeculumTitulo);
        t.FechaNatal = Radio(bar, "rbFechaNat", "Fecha Natal");
        t.FechaNatal->setChecked(true);
        lb->addWidget(t.FechaNatal);
        t.FechaSuceso = Radio(bar, "rbFechaEve", "Fecha Suceso");
        lb->addWidget(t.FechaSuceso);
        lb->addStretch(1);
        lay->addWidget(bar);
        // The panel gets no layout: LayoutSpeculumMeta places the four labels by hand from their
        // text widths, and a layout here would overrule those positions.
        auto* meta = t.SpeculumMeta = Nombrado(new QWidget(p), "pnlSpeculumMeta");
        meta->setFixedHeight(96);
        const char* columnas[] = {"lblSpecMetaCol0", "lblSpecMetaCol1", "lblSpecMetaCol2",
                                  "lblSpecMetaCol3"};
        for (int i = 0; i < 4; ++i) {
            t.SpeculumMetaCol[i] = Etiqueta(meta, columnas[i], "");
            t.SpeculumMetaCol[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        lay->addWidget(meta);
        t.Speculum = Grilla(p, "sgSpeculum");
        lay->addWidget(t.Speculum, 1);
        // Without an active chart a click moves the choice but fills nothing. FillSpeculum, not
        // LlenarSpeculum, runs here, so a marked event is first brought up to date from the panel.
        for (QRadioButton* rb : {t.FechaNatal, t.FechaSuceso})
            connect(rb, &QAbstractButton::clicked, this, [this] {
                ExceptionGuard::Run(this, [&] {
                    if (HayCartaActiva()) NotebookReportGlue->FillSpeculum();
                });
            });
    }

    if (QWidget* p = pagina(nbkListado, kListResumen)) {
        auto* lay = Columna(p);
        auto* bar = new QWidget(p);
        auto* lb = Fila(bar);
        t.ResumenEcliptica = Radio(bar, "rbResumenNatalEcl", "Natal Ecliptica");
        t.ResumenAscensional = Radio(bar, "rbResumenNatalAsc", "Natal Ascensional");
        lb->addWidget(t.ResumenEcliptica);
        lb->addWidget(t.ResumenAscensional);
        lb->addStretch(1);
        lay->addWidget(bar);
        t.Regencias = Grilla(p, "sgRegencias");
        lay->addWidget(t.Regencias, 1);
        for (QRadioButton* rb : {t.ResumenEcliptica, t.ResumenAscensional})
            connect(rb, &QAbstractButton::clicked, this, [this] {
                ExceptionGuard::Run(this, [&] {
                    if (HayCartaActiva()) NotebookReportGlue->FillRegencias();
                });
            });
    }

    // "Graficos": its widgets only; nothing fills them.
    if (QWidget* p = pagina(nbkListado, kListGraficos)) {
        auto* lay = new QHBoxLayout(p);
        auto* izq = new QWidget(p);
        auto* li = Columna(izq);
        li->addWidget(Nombrado(new QListWidget(izq), "lbxGraficosCartas"), 1);
        li->addWidget(Nombrado(new QListWidget(izq), "lbxGraficosFactores"), 1);
        auto* pastel = Radio(izq, "rbGraficoPastel", "Pastel");
        pastel->setChecked(true);
        li->addWidget(pastel);
        li->addWidget(Radio(izq, "rbGraficoHistograma", "Histograma"));
        izq->setFixedWidth(220);
        lay->addWidget(izq);
        lay->addWidget(Nombrado(new QWidget(p), "pbxGraficos"), 1);
    }

    if (QWidget* p = pagina(nbkListado, kListDispositores)) {
        auto* lay = Columna(p);
        t.Dispositores = Grilla(p, "sgDispositores");
        t.DispComp = Grilla(p, "sgDispComp");
        // Spare height is shared one part to two: of 300 pixels, about 100 go to the first grid
        // and 200 to the second.
        lay->addWidget(t.Dispositores, 1);
        lay->addWidget(t.DispComp, 2);
    }

    t.PaginaAgenda = pagina(nbkListado, kListAgenda);

    if (QWidget* p = pagina(nbkListado, kListEfemerides)) {
        auto* lay = Columna(p);
        auto* bar = new QWidget(p);
        auto* lb = Fila(bar);
        // The tag is the step NavegarEfemerides receives: -1, 1, or 0 for a plain refresh. The
        // slot copies it, because the parameter is gone once boton returns, while the slot lives
        // as long as the button.
        auto boton = [&](const char* nombre, const char* texto, int tag) {
            auto* b = Nombrado(new QPushButton(QString::fromUtf8(texto), bar), nombre);
            b->setProperty("tag", tag);
            connect(b, &QAbstractButton::clicked, this, [this, tag] {
                ExceptionGuard::Run(this, [&] { NotebookReportGlue->NavegarEfemerides(tag); });
            });
            return b;
        };
        auto* prev = boton("btnEfemMesPrev", "<", -1);
        prev->setFixedWidth(28);
        lb->addWidget(prev);
        // Both combo boxes stay empty here until PrepararEfemerides fills them. This block
        // connects the three buttons alone, not the combo boxes or the year box.
        auto* mes = t.EfemMes = Nombrado(new QComboBox(bar), "cmbEfemMes");
        mes->setFixedWidth(110);
        lb->addWidget(mes);
        auto* anio = t.EfemAnio = Nombrado(new QLineEdit(bar), "edtEfemAnio");
        anio->setFixedWidth(56);
        lb->addWidget(anio);
        auto* sig = boton("btnEfemMesSig", ">", 1);
        sig->setFixedWidth(28);
        lb->addWidget(sig);
        auto* mag = t.EfemMagnitud = Nombrado(new QComboBox(bar), "cmbEfemMagnitud");
        mag->setFixedWidth(110);
        lb->addWidget(mag);
        lb->addWidget(boton("btnEfemActualizar", "Actualizar", 0));
        t.EfemTitulo = Etiqueta(bar, "lblEfemTitulo", "");
        lb->addWidget(t.EfemTitulo, 1);
        lay->addWidget(bar);
        t.Efemerides = Grilla(p, "sgEfemerides");
        lay->addWidget(t.Efemerides, 1);
    }
}

// ---------------------------------------------------------------------------
// Commands of the views

void TFormMain::FijarOperacionesVistas() {
    // g is a raw pointer copied into the commands, so the controller must exist before this runs
    // and must outlive them. WheelViewGlue is looked up at each call instead.
    TNotebookReportGlue* g = NotebookReportGlue.get();
    FijarOperacion(TOrden::RuedaSimple, [this, g] {
        g->MostrarPaginaRueda();
        WheelViewGlue->SetDoubleWheel(false);
    });
    FijarOperacion(TOrden::RuedaDoble, [this, g] {
        g->MostrarPaginaRueda();
        WheelViewGlue->SetDoubleWheel(true);
    });
    FijarOperacion(TOrden::Speculum, [g] { g->MostrarPaginaListado(kListSpeculum); });
    FijarOperacion(TOrden::Regencias, [g] { g->MostrarPaginaListado(kListResumen); });
    FijarOperacion(TOrden::Dispositores, [g] { g->MostrarPaginaListado(kListDispositores); });
    FijarOperacion(TOrden::Progresiones, [g] { g->MostrarPaginaListado(kListProg); });
    // These two call ShowListPage directly, so the page opens without asking for a chart. The
    // progression list shows what its last fill left, while the ephemeris page fills itself from
    // its own month, year and magnitude.
    FijarOperacion(TOrden::PanelListados, [g] { g->ShowListPage(kListProg); });
    FijarOperacion(TOrden::Efemerides, [g] { g->ShowListPage(kListEfemerides); });
    FijarOperacion(TOrden::TablaVectores, [g] { g->MostrarTablaVectores(); });
    FijarOperacion(TOrden::Imprimir, [g] { g->PrintPage(); });
    FijarOperacion(TOrden::IntercambiarRuedas, [this] { WheelViewGlue->SwapKinds(); });
}

// ---------------------------------------------------------------------------
// Choices

const std::vector<std::string>& TNotebookReportGlue::BotonesFiltro() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid.
    static const std::vector<std::string> v = [] {
        std::vector<std::string> r;
        for (const auto& b : FiltrosMovimiento()) r.emplace_back(b.Nombre);
        return r;
    }();
    return v;
}

// The match is exact and the first entry wins. The radio buttons get their object names from this
// same table in CrearPaginasTablas, so a button's name leads back to its degrees.
Extended TNotebookReportGlue::FiltroDeBoton(const std::string& nombre) {
    for (const auto& b : FiltrosMovimiento())
        if (nombre == b.Nombre) return b.Grados;
    return TablaVectores::SinLimite;
}

// Only the sign of paso counts: -3 still goes back one month. From 1/2024 a step back gives
// 12/2023; from 12/2024 a step forward gives 1/2025. A step of 0 returns true with both values as
// they were. mes is not checked, so the caller passes 1 to 12.
bool TNotebookReportGlue::PasoMes(int paso, int& mes, int& anio) {
    if (!Efemerides::IsValidYear(anio)) return false;
    if (paso < 0) {
        if (--mes < 1) {
            mes = 12;
            --anio;
        }
    } else if (paso > 0) {
        if (++mes > 12) {
            mes = 1;
            ++anio;
        }
    }
    return true;
}

// Starts at 8 pixels and leaves 24 after each label with text. Widths 100, 0 and 50 give 8, 132
// and 132: the first moves the edge to 8 + 100 + 24 and the second leaves it there. There is one
// entry for each width, which LayoutSpeculumMeta relies on when indexing.
std::vector<int> TNotebookReportGlue::PosicionesMeta(const std::vector<int>& anchos) {
    std::vector<int> x;
    int actual = 8;
    for (int w : anchos) {
        x.push_back(actual);
        // An empty label takes no room and no gap.
        if (w > 0) actual += w + 24;
    }
    return x;
}

std::string TNotebookReportGlue::TituloTabla(const std::string& nombre) {
    return nombre.empty() ? "Tabla de vectores" : "Tabla de vectores | " + nombre;
}

// ---------------------------------------------------------------------------
// Pages

TNotebookReportGlue::~TNotebookReportGlue() {
    TablaVectoresDetalle::Reset();
    TablaVectores::Reset();
}

void TNotebookReportGlue::ResetPages() {
    SetPage(FormMain->nbkMainInfo, 0);
    SetPage(FormMain->nbkListado, 0);
}

void TNotebookReportGlue::SetPage(QStackedWidget* notebook, int index) {
    if (!notebook) return;
    TFormMain* f = FormMain;
    // Read before the change, and from both stacks, because the agenda is in view only when the
    // lists page and its own page are both current. It can be left through either stack; staying
    // on the same index does not count as leaving.
    const bool enAgenda = f->nbkMainInfo && f->nbkListado &&
                          f->nbkMainInfo->currentIndex() == kPaginaListados &&
                          f->nbkListado->currentIndex() == kListAgenda;
    if (index != notebook->currentIndex() && enAgenda)
        if (auto* agenda = AgendaAstrologica::GetInstancia()) agenda->ReiniciarResultados();
    // An index outside 0 to count - 1 leaves the page as it is.
    if (index >= 0 && index < notebook->count()) notebook->setCurrentIndex(index);
}

void TNotebookReportGlue::MostrarPaginaRueda() { SetPage(FormMain->nbkMainInfo, kPaginaRueda); }

void TNotebookReportGlue::ShowListPage(int page) {
    // The outer stack goes first. If the inner one still stands on the agenda, the agenda is then
    // in view, and moving on to another page resets its results.
    SetPage(FormMain->nbkMainInfo, kPaginaListados);
    SetPage(FormMain->nbkListado, page);
    if (page == kListEfemerides) {
        PrepararEfemerides();
        auto* mes = FormMain->Tablas.EfemMes;
        if (mes && mes->currentIndex() < 0) {
            mes->setCurrentIndex(MesActual() - 1);
            if (auto* anio = FormMain->Tablas.EfemAnio)
                anio->setText(QString::number(AnioActual()));
        }
        FillEfemerides();
    }
}

void TNotebookReportGlue::MostrarPaginaListado(int page) {
    // If no calculated chart can be had, nothing happens and the current page stays. The fill
    // comes before the page change, so the page appears with its new contents.
    if (!FormMain->AsegurarCartaCalculada()) return;
    RefreshListPage(page);
    ShowListPage(page);
}

void TNotebookReportGlue::MostrarTablaVectores() {
    if (!FormMain->AsegurarCartaCalculada()) return;
    RefrescarTablaVectores();
    SetPage(FormMain->nbkMainInfo, kPaginaTabla);
}

// ---------------------------------------------------------------------------
// Grids

void TNotebookReportGlue::SetupGrids() {
    TFormMain* f = FormMain;
    const TImageList* glifos = &f->ImgGlifos;
    const TControlesTablas& t = f->Tablas;
    // Speculum and rulerships mark the selected cell only; the others the
    // focused one too.
    auto soloSeleccion = [](TGridDrawState s) { return s & ~TGridDrawState(gdFocused); };

    if (auto* g = t.ListProg) {
        ListProg::InitGrid(g);
        // The filter sits on the viewport, not on the grid, because the viewport also narrows when
        // a scroll bar appears while the grid's own size stays the same.
        g->viewport()->installEventFilter(
            new TAlRedimensionar(g, [g] { ListProg::AjustarAnchos(g); }));
        g->OnDrawCell = [glifos](TStringGrid& gr, int c, int r, const TRect& rc, TGridDrawState s) {
            ListProg::DrawCell(&gr, glifos, c, r, rc, s);
        };
        g->OnClick = [](TStringGrid& gr) { ListProg::GridClick(&gr, gr.Col(), gr.Row()); };
    }
    if (auto* g = t.Speculum) {
        Speculum::SetupSpeculumGrid(g);
        g->OnDrawCell = [glifos, soloSeleccion](TStringGrid& gr, int c, int r, const TRect& rc,
                                                TGridDrawState s) {
            Speculum::DrawSpeculumCell(&gr, glifos, c, r, rc, soloSeleccion(s));
        };
    }
    if (auto* meta = t.SpeculumMeta) {
        meta->installEventFilter(new TAlRedimensionar(meta, [this] { LayoutSpeculumMeta(); }));
        // A first placing done at once, without waiting for the panel to be resized.
        LayoutSpeculumMeta();
    }
    if (auto* g = t.Regencias) {
        Regencias::InitGrid(g);
        g->OnDrawCell = [glifos, soloSeleccion](TStringGrid& gr, int c, int r, const TRect& rc,
                                                TGridDrawState s) {
            Regencias::DrawCell(&gr, glifos, c, r, soloSeleccion(s), rc);
        };
    }
    // setChecked does not emit clicked, so this choice fills nothing yet.
    if (auto* rb = t.ResumenEcliptica) rb->setChecked(true);
    Dispositores::InitGrids(t.Dispositores, t.DispComp);
    if (auto* g = t.Dispositores)
        g->OnDrawCell = [glifos](TStringGrid& gr, int c, int r, const TRect& rc, TGridDrawState s) {
            Dispositores::DrawDispositorCell(&gr, glifos, c, r, rc, s);
        };
    if (auto* g = t.DispComp)
        g->OnDrawCell = [glifos](TStringGrid& gr, int c, int r, const TRect& rc, TGridDrawState s) {
            Dispositores::DrawDispCompCell(&gr, glifos, c, r, rc, s);
        };
    if (auto* g = t.Efemerides) {
        Efemerides::InitGrid(g);
        g->OnDrawCell = [glifos](TStringGrid& gr, int c, int r, const TRect& rc, TGridDrawState s) {
            Efemerides::DrawCell(&gr, glifos, c, r, rc, s);
        };
    }
    PrepararEfemerides();

    // The vectors table page.
    if (auto* g = t.DetAspLat) {
        TablaVectores::InitGrid(g);
        g->OnDrawCell = [glifos](TStringGrid& gr, int c, int r, const TRect& rc, TGridDrawState) {
            TablaVectoresDetalle::DrawLatCell(&gr, glifos, c, r, rc);
        };
    }
    TablaVectores::Reset();
    if (auto* g = t.TablaVectores) {
        g->SetDefaultDrawing(false);
        g->SetDefaultRowHeight(20);
        g->OnDrawCell = [glifos](TStringGrid& gr, int c, int r, const TRect& rc, TGridDrawState s) {
            TablaVectores::DrawCell(&gr, glifos, c, r, rc, s & gdSelected);
        };
        g->OnSelectCell = [](TStringGrid& gr, int c, int r, bool& puede) {
            puede = true;
            TablaVectores::SelectCell(c, r);
            Repintar(&gr);
        };
        // Repeats the choice from the point where the button is released, so a click counts even
        // if the grid's own selection does not move. When MouseToCell finds no cell, nothing
        // changes.
        g->OnMouseUp = [](TStringGrid& gr, TMouseButton, int x, int y) {
            int c = -1, r = -1;
            if (!gr.MouseToCell(x, y, c, r)) return;
            TablaVectores::SelectCell(c, r);
            Repintar(&gr);
        };
    }
}

void TNotebookReportGlue::LayoutSpeculumMeta() {
    // Measures the labels, asks PosicionesMeta for the left edges and places them by hand. It has
    // to run after a change of text as well as after a resize, since both alter the result.
    auto* meta = FormMain->Tablas.SpeculumMeta;
    if (!meta) return;
    std::vector<QLabel*> etiquetas;
    std::vector<int> anchos;
    for (QLabel* l : FormMain->Tablas.SpeculumMetaCol) {
        if (!l) continue;
        QString t = l->text();
        // The pair is replaced first; a first pass over single \r would turn each \r\n into two
        // breaks.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
        int ancho = 0;
        if (!t.isEmpty()) {
            // Each label is measured in its own font and its widest line counts, with 2 pixels to
            // spare: a widest line of 98 gives 100. Empty text keeps 0, so PosicionesMeta gives it
            // no gap.
            const QFontMetrics fm(l->font());
            for (const QString& linea : t.split('\n'))
                ancho = std::max(ancho, fm.horizontalAdvance(linea));
            ancho += 2;
        }
        // Null labels were skipped above, so the lists stay in step and index i means the same
        // label in etiquetas, anchos and x.
        etiquetas.push_back(l);
        anchos.push_back(ancho);
    }
    const std::vector<int> x = PosicionesMeta(anchos);
    for (size_t i = 0; i < etiquetas.size(); ++i)
        etiquetas[i]->setGeometry(x[i], 0, anchos[i], meta->height());
}

// ---------------------------------------------------------------------------
// Ephemeris page

void TNotebookReportGlue::PrepararEfemerides() {
    // The count test allows repeated calls: SetupGrids and each showing of the page come here, and
    // filling again would double the items. The months go in from 1 to 12, so a month is its index
    // plus 1.
    if (auto* mes = FormMain->Tablas.EfemMes; mes && mes->count() == 0)
        for (int m = 1; m <= 12; ++m)
            mes->addItem(QString::fromStdString(Efemerides::MonthName(m)));
    if (auto* mag = FormMain->Tablas.EfemMagnitud; mag && mag->count() == 0) {
        // The order matters: the index chosen here goes to Efemerides::FillGrid and
        // Efemerides::Title as modo.
        mag->addItems({QStringLiteral("Longitud"), QStringLiteral("Latitud"),
                       QStringLiteral("Declinacion")});
        mag->setCurrentIndex(0);
    }
}

void TNotebookReportGlue::FillEfemerides() {
    TFormMain* f = FormMain;
    auto* cmbMes = f->Tablas.EfemMes;
    auto* edtAnio = f->Tablas.EfemAnio;
    // December, index 11, gives 12. Without a combo box or a selection the index is -1 and mes
    // becomes 0, which the range test below rejects before the grid is touched.
    const int mes = (cmbMes ? cmbMes->currentIndex() : -1) + 1;
    const int anio = Efemerides::ParseYear(Texto(edtAnio), AnioActual());
    const QString digitos = QString::number(anio);
    // Writes back the year actually used, so that box and grid agree. The box is left alone when
    // only the spaces around the digits differ.
    if (edtAnio && edtAnio->text().trimmed() != digitos) edtAnio->setText(digitos);
    if (mes < 1 || mes > 12) return;
    auto* mag = f->Tablas.EfemMagnitud;
    const int modo = std::max(0, mag ? mag->currentIndex() : 0);
    auto* g = f->Tablas.Efemerides;
    if (g) Efemerides::FillGrid(g, anio, mes, modo);
    if (auto* t = f->Tablas.EfemTitulo)
        t->setText(QString::fromStdString(Efemerides::Title(mes, anio, modo)));
    Repintar(g);
}

// The widgets hold the state: month and year are read from them, stepped, written back, and read
// again by FillEfemerides. From December 2024 a step of 1 gives month 1 of 2025, so the combo box
// goes to index 0 and the box to 2025.
void TNotebookReportGlue::NavegarEfemerides(int paso) {
    TFormMain* f = FormMain;
    auto* cmbMes = f->Tablas.EfemMes;
    auto* edtAnio = f->Tablas.EfemAnio;
    int mes = (cmbMes ? cmbMes->currentIndex() : -1) + 1;
    int anio = Efemerides::ParseYear(Texto(edtAnio), AnioActual());
    if (mes < 1 || mes > 12) mes = MesActual();
    // For a refused year the widgets keep their values, but the fill below still runs.
    if (PasoMes(paso, mes, anio)) {
        if (cmbMes) cmbMes->setCurrentIndex(mes - 1);
        if (edtAnio) edtAnio->setText(QString::number(anio));
    }
    FillEfemerides();
}
