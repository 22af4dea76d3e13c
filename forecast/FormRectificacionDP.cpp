/*
 * Builds a seven-tab, non-modal window for finding a birth time from dated events, and connects it
 * to a session and a model. Button handlers read the widgets, call the model or the session, then
 * refill the lists and grids from what those now hold. Inicializar must run before the commands
 * are used, because it sets the session and creates the model. A chosen time leaves through the
 * OnAplicarHora callback, or is shown as text when no callback is set. File and text prompts go
 * through a replaceable table of functions.
 */
#include "FormRectificacionDP.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "ImageList.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "StringGrid.h"
#include "TextUtil.h"
#include "WheelGlyphs.h"

using namespace FormRectificacionDP;

namespace FormRectificacionDP {

namespace {

constexpr const char* kFiltro = "Sesion Rectificacion DP (*.rdp)";

// Each entry turns a cancelled dialog into a value the callers test: false for the text prompt, an
// empty path for the file dialogs.
TDialogos DialogosQt() {
    TDialogos d;
    d.PedirTexto = [](QWidget* p, const std::string& t, const std::string& prompt, std::string& s) {
        bool ok = false;
        const QString r = QInputDialog::getText(p, QString::fromStdString(t),
                                                QString::fromStdString(MsgDlg::DisplayText(prompt)),
                                                QLineEdit::Normal, QString::fromStdString(s), &ok);
        // The string is both the initial text and the output. It is written only on OK, so after a
        // cancel the caller still has what it passed in.
        if (ok) s = r.toStdString();
        return ok;
    };
    d.ArchivoGuardar = [](QWidget* p, const std::string& t, const std::string& propuesto) {
        QFileDialog dlg(p, QString::fromStdString(t), QString(), kFiltro);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one: "caso" comes back as "caso.rdp".
        dlg.setDefaultSuffix("rdp");
        dlg.selectFile(QString::fromStdString(propuesto));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
                   ? dlg.selectedFiles().first().toStdString()
                   : std::string();
    };
    d.ArchivoAbrir = [](QWidget* p, const std::string& t) {
        return QFileDialog::getOpenFileName(p, QString::fromStdString(t), QString(), kFiltro)
            .toStdString();
    };
    return d;
}

}  // namespace

// The table is built on the first call and returned by reference, so replacing one entry affects
// later prompts until RestaurarDialogos puts the Qt versions back.
TDialogos& Dialogos() {
    static TDialogos d = DialogosQt();
    return d;
}

void RestaurarDialogos() { Dialogos() = DialogosQt(); }

}  // namespace FormRectificacionDP

namespace {

// The position is the value: the combo's index goes straight to FijarClave, and LlenarNatal uses
// Clave 0 to 3 as an index into the same list. Reordering these texts would change what each
// choice means.
constexpr std::array<const char*, 4> kClaves = {"Naibod (0°59'08\"/año)", "Tolomeo (1 grado/año)",
                                                "Arco solar (medio = Naibod)",
                                                "Personalizada (grados/año)"};
constexpr TColor kAmarillo = ColorRGB(255, 255, 0);

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The user's calendar day, not the UTC one.
std::string Hoy() { return QDate::currentDate().toString("dd/MM/yyyy").toStdString(); }

// Selection works by whole rows because several commands ask only for the grid's current Row().
// The single fixed row holds the headers, which is why those commands subtract one.
void ConfigurarGrilla(TStringGrid* g) {
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->SetDefaultRowHeight(18);
    g->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
}

// Header and rows, then every column as wide as its widest text plus 14.
void LlenarGrilla(TStringGrid* g, const std::vector<std::string>& cab,
                  const std::vector<Fila>& filas, int minimo = 0, int colsMinimo = 0,
                  int primeraMinimo = 0) {
    g->BeginUpdate();
    g->ClearCells();
    g->SetColCount(static_cast<int>(cab.size()));
    // One extra row for the header: three data rows give four grid rows, and data row r lands in
    // grid row r + 1.
    g->SetRowCount(static_cast<int>(filas.size()) + 1);
    for (size_t c = 0; c < cab.size(); ++c) g->SetCell(static_cast<int>(c), 0, cab[c]);
    // Cells beyond the number of headers are dropped, and a row shorter than the header simply
    // writes fewer cells.
    for (size_t r = 0; r < filas.size(); ++r)
        for (size_t c = 0; c < filas[r].size() && c < cab.size(); ++c)
            g->SetCell(static_cast<int>(c), static_cast<int>(r) + 1, filas[r][c]);
    // Widths are measured with the grid's own font and include the header text, so a column with
    // no data still fits its title.
    const QFontMetrics fm(g->font());
    for (int c = 0; c < g->ColCount(); ++c) {
        int w = 0;
        for (int r = 0; r < g->RowCount(); ++r)
            w = std::max(w, fm.horizontalAdvance(Q(g->Cell(c, r))));
        w += 14;
        // The minimum applies to a half-open range of columns. With primeraMinimo 1 and colsMinimo
        // 2, columns 1 and 2 get at least the minimum and column 3 keeps its text width.
        if (c >= primeraMinimo && c < primeraMinimo + colsMinimo) w = std::max(w, minimo);
        g->SetColWidth(c, w);
    }
    g->EndUpdate(true);
}

// Marks are matched to items by position. Items past the end of the marks start unticked, so
// leaving the argument out gives a checkable list with nothing ticked.
void LlenarLista(QListWidget* l, const std::vector<std::string>& items, bool marcable,
                 const std::vector<bool>& marcas = {}) {
    l->clear();
    for (size_t i = 0; i < items.size(); ++i) {
        // Passing the list as parent appends the item and gives the list ownership, so clear()
        // also deletes the items of the previous fill.
        auto* it = new QListWidgetItem(Q(items[i]), l);
        if (marcable) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(i < marcas.size() && marcas[i] ? Qt::Checked : Qt::Unchecked);
        }
    }
}

QString Lbl(const char* t) { return QString::fromUtf8(t); }

}  // namespace

// Only the widgets exist after construction. The session, the glyphs and the model arrive with
// Inicializar, so handlers that can fire earlier test for them.
TFormRectificacionDP::TFormRectificacionDP(QWidget* owner) : QDialog(owner) {
    setObjectName("FormRectificacionDP");
    setWindowTitle("Rectificacion asistida (DP)");
    setModal(false);
    setFont(QFont("Segoe UI", 8));
    resize(1040, 700);
    // Subtracting the window's own centre turns the screen centre into a top-left corner. With an
    // available area of 1920 by 1080 at the origin, the 1040 by 700 window goes to 959 - 519 = 440
    // and 539 - 349 = 190.
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
    Construir();
}

TFormRectificacionDP::~TFormRectificacionDP() = default;

// Returns the widget with its own type, so creation, naming and assignment to a member fit in one
// expression.
template <class T>
T* TFormRectificacionDP::Con(T* w, const char* nombre) {
    w->setObjectName(nombre);
    return w;
}

// The button is created without a parent; adding it to a layout installed on a page gives it one.
// Its action runs inside ExceptionGuard, so a throwing command is handled there and does not
// unwind through Qt's signal delivery.
QPushButton* TFormRectificacionDP::Boton(const char* texto, const char* nombre,
                                         std::function<void()> accion) {
    auto* b = Con(new QPushButton(Lbl(texto)), nombre);
    connect(b, &QPushButton::clicked, this,
            [this, accion = std::move(accion)] { ExceptionGuard::Run(this, accion); });
    return b;
}

// Handlers capture this and read the members when they fire, not when they are connected, so a
// button may refer to a list created further down. Initial texts and combo items are set before
// the signals are connected, so filling them here does not reach the model.
void TFormRectificacionDP::Construir() {
    auto* raiz = new QVBoxLayout(this);
    paginas_ = Con(new QTabWidget, "pcRectificacion");
    raiz->addWidget(paginas_);
    const auto Pagina = [&](const char* titulo) {
        auto* w = new QWidget;
        paginas_->addTab(w, Lbl(titulo));
        return new QVBoxLayout(w);
    };
    const auto Renglon = [](QBoxLayout* padre) {
        auto* h = new QHBoxLayout;
        padre->addLayout(h);
        return h;
    };
    // Every item starts ticked. The aspect list on the events page replaces that with its own
    // opening selection right after creation.
    const auto Marcable = [&](const char* nombre, const std::vector<std::string>& items) {
        auto* l = Con(new QListWidget, nombre);
        LlenarLista(l, items, true, std::vector<bool>(items.size(), true));
        return l;
    };
    // With puntos set, the two columns starting at primeraPunto may be drawn as glyphs. The
    // candidates grid passes 1 because its column 0 holds the selection mark; the result grid
    // passes 0.
    const auto Grilla = [&](const char* nombre, bool puntos, int primeraPunto) {
        auto* g = Con(new TStringGrid, nombre);
        ConfigurarGrilla(g);
        g->OnDrawCell = [this, puntos, primeraPunto](TStringGrid& grid, int c, int r,
                                                     const TRect& rect, unsigned st) {
            DibujarCelda(grid, c, r, rect, st, puntos, primeraPunto);
        };
        return g;
    };
    std::vector<std::string> aspectos, cuerpos, cuspides;
    // Row i of both aspect lists stands for OrdenPorAngulo[i], and the ticks are translated back
    // by that index. Sorting or filtering the lists on screen would break the match.
    for (Byte c : DPPlanetaCasa::OrdenPorAngulo)
        aspectos.push_back(DPPlanetaCasa::NombreAspecto(c));
    // Points are numbered from 1 but stored from 0, so body or cusp 1 is row 0 and number 12 is
    // row 11.
    for (int i = 1; i <= 12; ++i) {
        cuerpos.push_back(NombrePunto(true, i));
        cuspides.push_back(NombrePunto(false, i));
    }

    // 1. Natal
    {
        auto* v = Pagina("Natal");
        lblNatal_ = Con(new QLabel, "lblNatal");
        lblNatal_->setWordWrap(true);
        v->addWidget(lblNatal_);
        auto* h = Renglon(v);
        h->addWidget(new QLabel("Clave:"));
        cbClave_ = Con(new QComboBox, "cbClave");
        for (const char* k : kClaves) cbClave_->addItem(Lbl(k));
        h->addWidget(cbClave_);
        h->addWidget(new QLabel("Factor custom:"));
        edtFactor_ = Con(new QLineEdit("1.0"), "edtFactor");
        h->addWidget(edtFactor_);
        h->addStretch();
        v->addStretch();
        connect(cbClave_, &QComboBox::currentIndexChanged, this, [this](int i) {
            ExceptionGuard::Run(this, [&] {
                // The index also changes when LlenarNatal selects the session's key. The flag
                // stops that from being written back as if the user had chosen it.
                if (llenando_ || !sesion_) return;
                modelo_->FijarClave(i);
                LlenarEventos();
            });
        });
        // textEdited fires for typing but not for setText, so LlenarNatal can refresh this box
        // without raising llenando_.
        connect(edtFactor_, &QLineEdit::textEdited, this, [this](const QString& t) {
            ExceptionGuard::Run(this, [&] {
                if (!sesion_) return;
                modelo_->FijarFactor(t.toStdString());
                LlenarEventos();
            });
        });
    }
    // 2. Eventos
    {
        auto* v = Pagina("Eventos");
        sgEventos_ = Grilla("sgEventos", false, 0);
        v->addWidget(sgEventos_, 3);
        auto* h = Renglon(v);
        h->addWidget(new QLabel("Fecha:"));
        edtFecha_ = Con(new QLineEdit(Q(Hoy())), "edtFecha");
        h->addWidget(edtFecha_);
        h->addWidget(new QLabel("Nombre:"));
        edtNombre_ = Con(new QLineEdit, "edtNombre");
        h->addWidget(edtNombre_, 1);
        btnAgregar_ = Boton("Agregar", "btnAgregar", [this] { Agregar(); });
        h->addWidget(btnAgregar_);
        h->addWidget(Boton("Quitar", "btnQuitar", [this] { Quitar(); }));
        h->addWidget(Boton("Editar", "btnEditar", [this] { EditarEvento(); }));
        h->addWidget(
            Boton("Cancelar edicion", "btnCancelarEdicion", [this] { CancelarEdicion(); }));
        v->addWidget(new QLabel("Aspectos a analizar:"));
        auto* ha = Renglon(v);
        clbAspectos_ = Marcable("clbAspectos", aspectos);
        // Overrides the all-ticked state from Marcable with the model unit's opening choice,
        // aspect by aspect.
        for (int i = 0; i < clbAspectos_->count(); ++i)
            clbAspectos_->item(i)->setCheckState(
                DPPlanetaCasa::MarcadoAlAbrir(DPPlanetaCasa::OrdenPorAngulo[i]) ? Qt::Checked
                                                                                : Qt::Unchecked);
        ha->addWidget(clbAspectos_, 1);
        auto* vb = new QVBoxLayout;
        ha->addLayout(vb);
        vb->addWidget(Boton("Solo mayores", "btnSoloMayores", [this] {
            for (int i = 0; i < clbAspectos_->count(); ++i)
                clbAspectos_->item(i)->setCheckState(
                    DPPlanetaCasa::EsMayor(DPPlanetaCasa::OrdenPorAngulo[i]) ? Qt::Checked
                                                                             : Qt::Unchecked);
        }));
        // The second argument is the mode of MarcarTodos: 1 ticks all, 0 unticks all, 2 inverts.
        vb->addWidget(Boton("Todos", "btnTodos", [this] { MarcarTodos(clbAspectos_, 1); }));
        vb->addWidget(Boton("Ninguno", "btnNinguno", [this] { MarcarTodos(clbAspectos_, 0); }));
        vb->addStretch();
    }
    // 3. Configurar Orbe
    {
        auto* v = Pagina("Configurar Orbe");
        auto* h = Renglon(v);
        h->addWidget(new QLabel("Orbe global de busqueda (grados de ARMC, 0-90):"));
        edtOrbe_ = Con(new QLineEdit("1.0"), "edtOrbe");
        h->addWidget(edtOrbe_);
        h->addStretch();
        lblOrbe_ = Con(new QLabel, "lblOrbe");
        lblOrbe_->setWordWrap(true);
        v->addWidget(lblOrbe_);
        v->addStretch();
        connect(edtOrbe_, &QLineEdit::textChanged, this, [this](const QString& t) {
            ExceptionGuard::Run(this, [&] {
                // textChanged, unlike textEdited, also fires for setText, so the flag is needed
                // while Inicializar writes the session's value here.
                if (!sesion_ || llenando_) return;
                modelo_->FijarOrbe(t.toStdString());
                lblOrbe_->setText(Q(MsgDlg::DisplayText(TextoOrbe(sesion_->OrbeGlobal))));
            });
        });
    }
    // 4. Analisis de Direcciones
    {
        auto* v = Pagina("Analisis de Direcciones");
        auto* h = Renglon(v);
        h->addWidget(new QLabel("Evento:"));
        cbEvento_ = Con(new QComboBox, "cbEvento");
        h->addWidget(cbEvento_, 1);
        h->addWidget(Boton("Generar candidatos", "btnGenerar", [this] { Generar(); }));
        chkFiltrarMarr_ = Con(new QCheckBox("Filtrar Marr"), "chkFiltrarMarr");
        chkFiltrarMarr_->setChecked(true);
        h->addWidget(chkFiltrarMarr_);
        chkInclAVeces_ = Con(new QCheckBox("Incl. a veces"), "chkInclAVeces");
        chkInclAVeces_->setChecked(true);
        h->addWidget(chkInclAVeces_);
        auto* hf = Renglon(v);
        hf->addWidget(new QLabel("Filtros sobre los candidatos ya generados:"));
        hf->addWidget(new QLabel("Orbe max (arcmin):"));
        edtOrbeMax_ = Con(new QLineEdit, "edtOrbeMax");
        hf->addWidget(edtOrbeMax_);
        hf->addWidget(new QLabel("D/C:"));
        cbDC_ = Con(new QComboBox, "cbDC");
        // The index is handed over as DirConv (0 both, 1 direct only, 2 converse only), so the
        // order of these items must stay in step with the model.
        cbDC_->addItems({"Directa y Conversa", "Solo Directa", "Solo Conversa"});
        hf->addWidget(cbDC_);
        hf->addWidget(Boton("Aplicar filtro", "btnAplicarFiltro", [this] { AplicarFiltro(true); }));
        hf->addWidget(Boton("Quitar filtro", "btnQuitarFiltro", [this] { AplicarFiltro(false); }));
        hf->addStretch();
        auto* hl = Renglon(v);
        // The three filter lists are capped at 150 pixels, which leaves the remaining width to the
        // candidates grid, added with a stretch of 1.
        const auto Columna = [&](const char* titulo, QListWidget* l) {
            auto* c = new QVBoxLayout;
            c->addWidget(new QLabel(Lbl(titulo)));
            c->addWidget(l);
            l->setMaximumWidth(150);
            hl->addLayout(c);
        };
        clbCuspides_ = Marcable("clbCuspides", cuspides);
        clbAspFiltro_ = Marcable("clbAspectosFiltro", aspectos);
        clbPlanetas_ = Marcable("clbPlanetas", cuerpos);
        Columna("Cuspides:", clbCuspides_);
        Columna("Aspectos:", clbAspFiltro_);
        Columna("Planetas / puntos medios:", clbPlanetas_);
        sgCandidatos_ = Grilla("sgCandidatos", true, 1);
        hl->addWidget(sgCandidatos_, 1);
        sgCandidatos_->OnMouseUp = [this](TStringGrid& g, TMouseButton b, int x, int y) {
            ExceptionGuard::Run(this, [&] {
                int c, r;
                // Only a left click in column 0 toggles a candidate; a click elsewhere keeps its
                // normal effect of selecting the row.
                if (b != TMouseButton::Left || !g.MouseToCell(x, y, c, r) || c != 0) return;
                // The model takes the grid row with the header counted, while its row list starts
                // at 0: clicking the first candidate passes r = 1 and reads entry 0. Rewriting
                // that single cell keeps the selection and the column widths.
                if (modelo_ && modelo_->AlternarMarcado(r))
                    g.SetCell(0, r, modelo_->FilasCandidatos()[r - 1][0]);
            });
        };
        auto* hp = Renglon(v);
        hp->addWidget(new QLabel("Punto medio:"));
        cbPMA_ = Con(new QComboBox, "cbPuntoMedioA");
        cbPMB_ = Con(new QComboBox, "cbPuntoMedioB");
        for (QComboBox* cb : {cbPMA_, cbPMB_})
            for (const std::string& n : cuerpos) cb->addItem(Q(n));
        // Starts the second combo on the second body, so the pair does not open with the same
        // point twice.
        cbPMB_->setCurrentIndex(1);
        hp->addWidget(cbPMA_);
        hp->addWidget(cbPMB_);
        hp->addWidget(Boton("Registrar punto medio", "btnRegistrarPuntoMedio", [this] {
            Avisar(
                "Los puntos medios no se usan en esta version (direcciones Marr generalizadas "
                "cuspide/planeta/planeta-planeta con puntos reales).");
        }));
        hp->addStretch();
        hp->addWidget(
            Boton("Volcar seleccionados a Consolidado", "btnVolcar", [this] { Volcar(); }));
    }
    // 5. Consolidado / Grupos
    {
        auto* v = Pagina("Consolidado / Grupos");
        v->addWidget(new QLabel("Consolidado (candidatos seleccionados):"));
        clbConsolidado_ = Con(new QListWidget, "clbConsolidado");
        v->addWidget(clbConsolidado_, 2);
        auto* h = Renglon(v);
        h->addWidget(Boton("Todas", "btnTodas", [this] { MarcarTodos(clbConsolidado_, 1); }));
        h->addWidget(Boton("Ninguna", "btnNinguna", [this] { MarcarTodos(clbConsolidado_, 0); }));
        h->addWidget(Boton("Invertir", "btnInvertir", [this] { MarcarTodos(clbConsolidado_, 2); }));
        h->addWidget(Boton("Borrar seleccionadas", "btnBorrarSeleccionadas", [this] {
            // The ticks are sent by position, so the list must still match the session's
            // candidates at this point. The refill afterwards brings rows and positions back into
            // line.
            modelo_->BorrarSeleccionadas(Marcas(clbConsolidado_));
            LlenarConsolidado();
        }));
        h->addWidget(Boton("Guardar Version", "btnGuardarVersion", [this] { GuardarVersion(); }));
        h->addWidget(
            Boton("Recuperar Version", "btnRecuperarVersion", [this] { RecuperarVersion(); }));
        // Groups are refilled before the message appears, so the new list is already visible
        // behind the box.
        h->addWidget(Boton("Fuerza Bruta", "btnFuerzaBruta", [this] {
            const std::string m = modelo_->FuerzaBruta();
            LlenarGrupos();
            Avisar(m);
        }));
        h->addStretch();
        auto* hg = Renglon(v);
        auto* c1 = new QVBoxLayout;
        c1->addWidget(new QLabel("Grupos:"));
        lbGrupos_ = Con(new QListWidget, "lbGrupos");
        c1->addWidget(lbGrupos_);
        hg->addLayout(c1, 1);
        auto* c2 = new QVBoxLayout;
        c2->addWidget(new QLabel("Candidatos del grupo (destildar = inhabilitar):"));
        clbMiembros_ = Con(new QListWidget, "clbMiembrosGrupo");
        c2->addWidget(clbMiembros_);
        auto* hb = new QHBoxLayout;
        c2->addLayout(hb);
        hb->addWidget(Boton("Aplicar inhabilitar", "btnAplicarInhabilitar", [this] {
            // Ticked means enabled here, the opposite of the Inhabilitado field; LlenarMiembros
            // applies the same inversion when it fills the list.
            Avisar(modelo_->AplicarInhabilitar(lbGrupos_->currentRow(), Marcas(clbMiembros_)));
        }));
        hb->addWidget(Boton("Borrar cand.", "btnBorrarCand", [this] {
            modelo_->BorrarMiembro(lbGrupos_->currentRow(), clbMiembros_->currentRow());
            LlenarMiembros();
        }));
        hb->addWidget(Boton("Mover a grupo...", "btnMoverAGrupo", [this] {
            std::string destino;
            // Cancelling leaves before the model is touched, so the member stays in its group.
            if (!Dialogos().PedirTexto(this, "Mover a grupo", "Id de grupo destino:", destino))
                return;
            const std::string m =
                modelo_->MoverAGrupo(lbGrupos_->currentRow(), clbMiembros_->currentRow(), destino);
            LlenarMiembros();
            Avisar(m);
        }));
        hg->addLayout(c2, 2);
        // The member list follows the selected group. With nothing selected the row is -1, which
        // LlenarMiembros accepts.
        connect(lbGrupos_, &QListWidget::currentRowChanged, this,
                [this](int) { ExceptionGuard::Run(this, [&] { LlenarMiembros(); }); });
    }
    // 6. Resultado
    {
        auto* v = Pagina("Resultado");
        auto* h = Renglon(v);
        h->addWidget(Boton("Calcular desde grupo seleccionado", "btnCalcularGrupo",
                           [this] { CalcularResultado(); }));
        h->addWidget(Boton("Aplicar a la carta", "btnAplicarCarta", [this] { AplicarACarta(); }));
        h->addStretch();
        lblResultado_ = Con(new QLabel, "lblResultado");
        lblResultado_->setWordWrap(true);
        v->addWidget(lblResultado_);
        sgResultado_ = Grilla("sgResultado", true, 0);
        v->addWidget(sgResultado_, 1);
        // Shows the headers with one blank row of six cells until CalcularResultado fills the
        // grid. The last arguments keep columns 0 and 1, where the glyph pairs are drawn, at least
        // 70 pixels wide.
        LlenarGrilla(
            sgResultado_,
            {"Significador", "Prometedor", "Aspecto", "D/C", "dARMC (Arco)", "Hora sugerida (GMT)"},
            {FormRectificacionDP::Fila(6)}, 70, 2, 0);
    }
    // 7. Barrido (Metodo B)
    {
        auto* v = Pagina("Barrido (Metodo B)");
        auto* info = Con(
            new QLabel(
                "Metodo B: para cuando NO se conoce la hora (solo el dia). Recalcula la carta "
                "completa cada \"paso\" minutos a lo largo de las 24 horas del dia del natal "
                "(pestania Natal) y cuenta, en cada instante, cuantos eventos tienen una direccion "
                "tipica de Marr dentro de orbe. La zona con mas eventos tipicos, mas exactos y "
                "menor dispersion de ARMC es la mejor candidata -- requiere revision humana, no "
                "reemplaza el criterio del astrologo (igual que el resto del flujo Marr de este "
                "asistente)."),
            "lblBarridoInfo");
        info->setWordWrap(true);
        v->addWidget(info);
        auto* h = Renglon(v);
        h->addWidget(new QLabel("Paso (minutos):"));
        edtPaso_ = Con(new QLineEdit("15"), "edtPaso");
        h->addWidget(edtPaso_);
        chkInclAVecesB_ = Con(new QCheckBox("Incl. a veces"), "chkInclAVecesBarrido");
        chkInclAVecesB_->setChecked(true);
        h->addWidget(chkInclAVecesB_);
        h->addWidget(Boton("Barrer 24 horas", "btnBarrer", [this] { Barrer(); }));
        h->addStretch();
        lblResumen_ = Con(new QLabel, "lblBarridoResumen");
        lblResumen_->setWordWrap(true);
        v->addWidget(lblResumen_);
        sgBarrido_ = Grilla("sgBarrido", false, 0);
        v->addWidget(sgBarrido_, 1);
        sgBarrido_->OnMouseUp = [this](TStringGrid& g, TMouseButton b, int x, int y) {
            ExceptionGuard::Run(this, [&] {
                int c, r;
                // Only a click on the header row sorts, by the column clicked. The null test
                // covers clicks made before Inicializar has created the model.
                if (b != TMouseButton::Left || !g.MouseToCell(x, y, c, r) || r != 0 || !modelo_)
                    return;
                modelo_->OrdenarBarrido(c);
                // AplicarHoraBarrido takes grid row n as Barrido[n - 1], so the grid has to be
                // refilled after each sort to keep both in the same order.
                LlenarGrilla(sgBarrido_, modelo_->EncabezadosBarrido(), modelo_->FilasBarrido());
            });
        };
        v->addWidget(Boton("Aplicar hora seleccionada al natal", "btnAplicarHoraBarrido",
                           [this] { AplicarHoraBarrido(); }));
    }
}

// The session is required and is used through the pointer for the window's whole life, so it must
// outlive the window. The glyph list may be null, in which case points are drawn as text.
void TFormRectificacionDP::Inicializar(TRectifDPSesion* sesion, const TImageList* glifos) {
    sesion_ = sesion;
    glifos_ = glifos;
    // The model has to exist before the fills below, since they take their rows from it. A second
    // call replaces it, and with it whatever state the old one held.
    modelo_ = std::make_unique<TRectificacionDPModelo>(sesion);
    LlenarNatal();
    LlenarEventos();
    LlenarListaEventos();
    LlenarCandidatos();
    LlenarConsolidado();
    LlenarGrupos();
    // Without the flag, setText would raise textChanged and the formatted text would be parsed
    // back into the session. Since the handler is skipped, the label is set by hand further down.
    llenando_ = true;
    edtOrbe_->setText(Q(NumText::FormatShortest(static_cast<double>(sesion_->OrbeGlobal))));
    llenando_ = false;
    lblOrbe_->setText(Q(MsgDlg::DisplayText(TextoOrbe(sesion_->OrbeGlobal))));
    LlenarGrilla(sgBarrido_, modelo_->EncabezadosBarrido(), {Fila(7)});
    paginas_->setCurrentIndex(0);
}

void TFormRectificacionDP::Avisar(const std::string& texto) {
    // An empty message means there is nothing to report, so callers can pass the model's answer on
    // without testing it.
    if (!texto.empty()) MsgDlg::Information(this, texto);
}

// ---- fills ---------------------------------------------------------------

void TFormRectificacionDP::LlenarNatal() {
    lblNatal_->setText(Q(MsgDlg::DisplayText(modelo_->TextoNatal())));
    llenando_ = true;
    // A key above 3 has no entry in the combo, so nothing is selected instead of showing a wrong
    // one.
    cbClave_->setCurrentIndex(sesion_->Clave <= 3 ? sesion_->Clave : -1);
    llenando_ = false;
    edtFactor_->setText(
        Q(NumText::FormatShortest(static_cast<double>(sesion_->FactorPersonalizado))));
}

void TFormRectificacionDP::LlenarEventos() {
    LlenarGrilla(sgEventos_,
                 {"Fecha", "Nombre", "Dias vividos", "Arco edad", "ARMC Directa", "ARMC Conversa"},
                 modelo_->FilasEventos());
}

void TFormRectificacionDP::LlenarListaEventos() {
    // Each refill returns the choice to the first event. With no events the index is -1, and that
    // is what Generar then passes to the model.
    cbEvento_->clear();
    for (const std::string& s : modelo_->ItemsEventos()) cbEvento_->addItem(Q(s));
    cbEvento_->setCurrentIndex(cbEvento_->count() > 0 ? 0 : -1);
}

// Columns 1 and 2 get a minimum of 70 pixels because they can show a body and a sign side by side,
// up to 38 pixels wide, whatever the length of the cell text.
void TFormRectificacionDP::LlenarCandidatos() {
    LlenarGrilla(sgCandidatos_,
                 {"Sel", "Significador", "Promisor", "Aspecto", "D/C", "dARMC (Arco)", "Fecha/Hora",
                  "Evento"},
                 modelo_->FilasCandidatos(), 70, 2, 1);
}

void TFormRectificacionDP::LlenarConsolidado() {
    std::vector<bool> marcas;
    // Ticks come from the session's candidates and texts from the model; the two are joined by
    // position, so both must list the candidates in the same order.
    for (const auto& c : sesion_->Candidatos) marcas.push_back(c.Marcado);
    LlenarLista(clbConsolidado_, modelo_->ItemsConsolidado(), true, marcas);
}

void TFormRectificacionDP::LlenarGrupos() {
    LlenarLista(lbGrupos_, modelo_->ItemsGrupos(), false);
    // Refilling the groups drops the selected row, so the members shown would belong to no group.
    clbMiembros_->clear();
}

void TFormRectificacionDP::LlenarMiembros() {
    const int g = lbGrupos_->currentRow();
    std::vector<bool> marcas;
    // The row can be -1 when no group is selected. The marks then stay empty, and the model is
    // asked for the items of row -1.
    if (g >= 0 && g < static_cast<int>(sesion_->Grupos.size()))
        for (const auto& c : sesion_->Grupos[g].Candidatos) marcas.push_back(!c.Inhabilitado);
    LlenarLista(clbMiembros_, modelo_->ItemsMiembros(g), true, marcas);
}

// Collects aspect codes, not row numbers, in list order. Both Generar and Barrer use this
// selection; the aspect list on the analysis page only filters the view.
DPPlanetaCasa::TAspectosArray TFormRectificacionDP::AspectosMarcados() const {
    DPPlanetaCasa::TAspectosArray a;
    for (int i = 0; i < clbAspectos_->count(); ++i)
        if (clbAspectos_->item(i)->checkState() == Qt::Checked)
            a.push_back(DPPlanetaCasa::OrdenPorAngulo[i]);
    return a;
}

// One entry per row, ticked or not, so the model can match the result to its own list by index.
std::vector<bool> TFormRectificacionDP::Marcas(QListWidget* l) const {
    std::vector<bool> m;
    for (int i = 0; i < l->count(); ++i) m.push_back(l->item(i)->checkState() == Qt::Checked);
    return m;
}

void TFormRectificacionDP::MarcarTodos(QListWidget* l, int modo) {
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* it = l->item(i);
        // In mode 2 each item takes the opposite of its own state: ticked, unticked, ticked
        // becomes unticked, ticked, unticked. In the other modes every item gets the same state,
        // ticked only for mode 1.
        const bool on = modo == 2 ? it->checkState() != Qt::Checked : modo == 1;
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Draws one cell in up to three stages: header cells go to the shared drawing code, ordinary text
// is written over the background, and a recognised body becomes its glyph followed by the glyph of
// its natal sign.
void TFormRectificacionDP::DibujarCelda(TStringGrid& g, int col, int fila, const TRect& r,
                                        unsigned estado, bool puntos, int primera) {
    if (fila < g.FixedRows()) {
        ReportGridUtils::DrawGridCell(&g, col, fila, r, false);
        return;
    }
    ReportGridUtils::FillGridCell(&g, r, (estado & gdSelected) ? kAmarillo : clWindow);
    const std::string& texto = g.Cell(col, fila);
    const bool celdaPunto = puntos && (col == primera || col == primera + 1);
    int cuerpo = 0;
    // The body is recognised by comparing the cell's text with the twelve names, so the model must
    // write these cells with the same NombrePunto text. Text that matches none leaves cuerpo at 0
    // and is drawn as text.
    if (celdaPunto)
        for (int b = 1; b <= 12; ++b)
            if (texto == NombrePunto(true, b)) cuerpo = b;
    // Planetas is indexed directly by the body number, so body 12 needs at least 13 entries. If
    // the natal data is shorter, or there are no glyphs, the name is written instead.
    if (cuerpo == 0 || !glifos_ || !sesion_ ||
        static_cast<size_t>(cuerpo) >= sesion_->Natal.Planetas.size()) {
        ReportGridUtils::DrawCellText(&g, col, fila, r, true);
        return;
    }
    // Body and the sign of its natal longitude, side by side, centred.
    const int lado = std::min(18, std::max(8, r.Height() - 2));
    const int ancho = std::min(40, 2 * lado + 2);
    const int x = r.Left + (r.Width() - ancho) / 2;
    const int y = r.Top + (r.Height() - lado) / 2;
    const auto& cfg = Rueda::RuedaCfg;
    Rueda::DrawGlyph(g.Canvas(), TRect{x, y, x + lado, y + lado}, glifos_,
                     WheelGlyphs::GlifoDeCuerpo(cuerpo), cfg.PlanetColor[cuerpo]);
    const int signo =
        ComunData::SignoDeLongitudD(static_cast<double>(sesion_->Natal.Planetas[cuerpo].Longitud));
    // The sign is used as an index into SignColor, so anything outside 0 to 11 leaves just the
    // body glyph. Colour mode 1 uses the sign's own colour, 2 repeats the body's, and other values
    // use the colour of the element.
    if (signo >= 0 && signo <= 11) {
        const TColor color = cfg.SignColorMode == 1   ? cfg.SignColor[signo]
                             : cfg.SignColorMode == 2 ? cfg.PlanetColor[cuerpo]
                                                      : ComunData::ColorElemento(signo);
        Rueda::DrawGlyph(g.Canvas(), TRect{x + ancho - lado, y, x + ancho, y + lado}, glifos_,
                         WheelGlyphs::GlifoDeSigno(signo), color);
    }
}

// ---- commands ------------------------------------------------------------

void TFormRectificacionDP::Agregar() {
    const std::string m =
        modelo_->Agregar(edtFecha_->text().toStdString(), edtNombre_->text().toStdString());
    // This must match the model's wording exactly, since the text is the only sign of a rejected
    // date. On rejection the typed fields and the button caption stay as they are, so the user can
    // correct the date and press again.
    if (m == "Fecha invalida. Use dd/mm/aaaa.") {
        Avisar(m);
        return;
    }
    // The same button both adds and saves an edit, so its caption is restored once the model has
    // taken the input.
    btnAgregar_->setText("Agregar");
    LlenarEventos();
    LlenarListaEventos();
    Avisar(m);
}

void TFormRectificacionDP::EditarEvento() {
    std::string fecha, nombre;
    // Grid row 1 is event 0. Editar fills both strings through references; a non-empty message
    // means it refused, and the input boxes are then left alone.
    const std::string m = modelo_->Editar(sgEventos_->Row() - 1, fecha, nombre);
    if (!m.empty()) {
        Avisar(m);
        return;
    }
    edtFecha_->setText(Q(fecha));
    edtNombre_->setText(Q(nombre));
    // Only the caption changes: the click still runs Agregar, and the model's EditandoIndice tells
    // whether an edit is in progress.
    btnAgregar_->setText("Guardar cambios");
}

// Ends the edit in the model first, then puts the caption and both boxes back to their opening
// state, with today's date.
void TFormRectificacionDP::CancelarEdicion() {
    modelo_->CancelarEdicion();
    btnAgregar_->setText("Agregar");
    edtFecha_->setText(Q(Hoy()));
    edtNombre_->clear();
}

void TFormRectificacionDP::Quitar() {
    const std::string m = modelo_->Quitar(sgEventos_->Row() - 1);
    // The model decides whether the edit survives the removal. A negative EditandoIndice means no
    // edit is open; otherwise the caption keeps offering to save.
    if (modelo_->EditandoIndice < 0) btnAgregar_->setText("Agregar");
    LlenarEventos();
    LlenarListaEventos();
    Avisar(m);
}

void TFormRectificacionDP::Generar() {
    const std::string m =
        modelo_->Generar(cbEvento_->currentIndex(), AspectosMarcados(),
                         chkFiltrarMarr_->isChecked(), chkInclAVeces_->isChecked(),
                         edtOrbeMax_->text().toStdString(), edtOrbe_->text().toStdString());
    // Refusals change nothing; "none found" still shows the (empty) result.
    if (!m.empty() && m.rfind("No se encontraron", 0) != 0) {
        Avisar(m);
        return;
    }
    // A new search starts with all bodies ticked in the filter, while the cusp and aspect filters
    // keep the user's ticks.
    MarcarTodos(clbPlanetas_, 1);
    LlenarCandidatos();
    LlenarEventos();
    Avisar(m);
}

void TFormRectificacionDP::AplicarFiltro(bool activo) {
    if (!activo) {
        // A null filter asks for the unfiltered view. Both branches work on candidates already
        // generated, so removing the filter needs no new search.
        modelo_->LlenarVista(nullptr);
    } else {
        TFiltroCandidatos f;
        f.OrbeMax = edtOrbeMax_->text().toStdString();
        f.DirConv = cbDC_->currentIndex();
        // The lists hold exactly twelve rows, filled in Construir, and the filter uses the same
        // zero-based positions: cusp 1 is Cuspides[0].
        for (int i = 0; i < 12; ++i) {
            f.Cuspides[i] = clbCuspides_->item(i)->checkState() == Qt::Checked;
            f.Planetas[i] = clbPlanetas_->item(i)->checkState() == Qt::Checked;
        }
        // Unlike the two arrays above, Aspectos is indexed by the aspect's code and not by its
        // row, so each row goes through OrdenPorAngulo.
        for (int i = 0; i < clbAspFiltro_->count(); ++i)
            f.Aspectos[DPPlanetaCasa::OrdenPorAngulo[i]] =
                clbAspFiltro_->item(i)->checkState() == Qt::Checked;
        modelo_->LlenarVista(&f);
    }
    LlenarCandidatos();
}

void TFormRectificacionDP::Volcar() {
    const std::string m = modelo_->Volcar();
    LlenarConsolidado();
    Avisar(m);
}

void TFormRectificacionDP::GuardarVersion() {
    // Ticks changed by hand live only in the list widget, so they are copied to the session before
    // anything is written.
    modelo_->CopiarMarcas(Marcas(clbConsolidado_));
    // A version needs a session file to go into, so the first save asks for a path. If the user
    // then cancels the version name, that file already exists but no version is added.
    if (!sesion_->TieneRuta()) {
        const std::string ruta = Dialogos().ArchivoGuardar(
            this, "Guardar sesion de rectificacion (primera vez)", sesion_->NombrePropuesto());
        if (ruta.empty()) return;
        try {
            sesion_->Guardar(ruta);
        } catch (const std::exception& e) {
            MsgDlg::Information(this, std::string("No se pudo guardar la sesion: ") + e.what());
            return;
        }
    }
    std::string nombre;
    if (!Dialogos().PedirTexto(this, "Guardar Version", "Nombre de la version:", nombre)) return;
    // A name made only of spaces becomes empty here and ends the command just as a cancel does.
    nombre = TextUtil::Trim(nombre);
    if (nombre.empty()) return;
    try {
        sesion_->GuardarVersion(nombre);
    } catch (const std::exception& e) {
        MsgDlg::Information(this, std::string("No se pudo guardar la version: ") + e.what());
        return;
    }
    Avisar("Version \"" + nombre + "\" guardada.");
}

void TFormRectificacionDP::RecuperarVersion() {
    // The file is asked for only when the session has no path yet. Otherwise the versions are read
    // from the session already open.
    if (!sesion_->TieneRuta()) {
        const std::string ruta = Dialogos().ArchivoAbrir(this, "Abrir sesion de rectificacion");
        if (ruta.empty()) return;
        try {
            sesion_->Cargar(ruta);
        } catch (const std::exception& e) {
            MsgDlg::Information(this, std::string("No se pudo abrir la sesion: ") + e.what());
            return;
        }
        sesion_->RestaurarPuntosMedios();
        // The index pointed into the event list that Cargar has just replaced, so keeping it could
        // make the next save overwrite an unrelated event.
        modelo_->EditandoIndice = -1;
        // These fills run before a version is chosen, so if the user cancels the next prompt the
        // window still shows the session just loaded.
        LlenarNatal();
        LlenarEventos();
        LlenarListaEventos();
        LlenarConsolidado();
        LlenarGrupos();
    }
    const std::vector<std::string> versiones = sesion_->ListarVersiones();
    if (versiones.empty()) {
        Avisar("No hay versiones guardadas para esta sesion.");
        return;
    }
    std::string lista;
    // Joins the names with commas and no leading one: "a" and "b" become "a,b". The first name is
    // also offered as the default answer.
    for (const std::string& v : versiones) lista += (lista.empty() ? "" : ",") + TextoVisible(v);
    std::string nombre = TextoVisible(versiones.front());
    if (!Dialogos().PedirTexto(this, "Recuperar Version",
                               "Versiones: " + lista + "\r\nNombre a recuperar:", nombre))
        return;
    nombre = TextUtil::Trim(nombre);
    // Its failure reaches the guard's box.
    sesion_->RecuperarVersion(nombre);
    sesion_->RestaurarPuntosMedios();
    // Refilled after the version is restored, so the lists, their ticks and the event arcs reflect
    // the recovered session. A throw in the restore skips these lines and the success message.
    LlenarConsolidado();
    LlenarGrupos();
    LlenarEventos();
    Avisar("Version \"" + nombre + "\" recuperada.");
}

void TFormRectificacionDP::CalcularResultado() {
    std::string texto;
    std::vector<Fila> filas;
    // The text and rows count only when the message is empty. On refusal the previous result stays
    // on screen.
    const std::string m = modelo_->CalcularResultado(lbGrupos_->currentRow(), texto, filas);
    if (!m.empty()) {
        Avisar(m);
        return;
    }
    lblResultado_->setText(Q(MsgDlg::DisplayText(texto)));
    LlenarGrilla(
        sgResultado_,
        {"Significador", "Prometedor", "Aspecto", "D/C", "dARMC (Arco)", "Hora sugerida (GMT)"},
        filas, 70, 2, 0);
}

void TFormRectificacionDP::AplicarACarta() {
    const int g = lbGrupos_->currentRow();
    // The row is -1 with no selection, and it is used below as an index into Grupos, so both ends
    // are checked before asking for confirmation.
    if (g < 0 || g >= static_cast<int>(sesion_->Grupos.size())) {
        Avisar("Seleccione un grupo primero.");
        return;
    }
    if (!MsgDlg::Confirm(this,
                         "Aplicar la hora rectificada a la carta activa?\r\nEsto NO se hace "
                         "hasta que confirme aqui."))
        return;
    const double fecha = sesion_->Grupos[g].FechaHoraMedia;
    // The window does not change the chart itself: the time and the rectified ARMC go to the
    // callback, and without one the time is just shown to the user.
    if (OnAplicarHora)
        OnAplicarHora(fecha, modelo_->ARMCRectificada(g));
    else
        Avisar(TextoHoraLista(fecha));
}

void TFormRectificacionDP::Barrer() {
    std::string resumen;
    const std::string m = modelo_->Barrer(AspectosMarcados(), edtPaso_->text().toStdString(),
                                          chkInclAVecesB_->isChecked(), resumen);
    // An empty summary marks a refused sweep, so the old grid and label stay. The message alone
    // cannot tell, because it is also shown after a sweep that did produce a summary.
    if (resumen.empty()) {
        Avisar(m);
        return;
    }
    lblResumen_->setText(Q(MsgDlg::DisplayText(resumen)));
    LlenarGrilla(sgBarrido_, modelo_->EncabezadosBarrido(), modelo_->FilasBarrido());
    Avisar(m);
}

void TFormRectificacionDP::AplicarHoraBarrido() {
    const int r = sgBarrido_->Row() - 1;
    // Before the first sweep the grid shows one blank row, which gives r = 0 while Barrido is
    // empty. The size test refuses that case as well as the header row.
    if (r < 0 || r >= static_cast<int>(modelo_->Barrido.size())) {
        Avisar("Seleccione una fila de la grilla de barrido primero.");
        return;
    }
    if (!MsgDlg::Confirm(this,
                         "Aplicar esta hora como natal provisorio?\r\nRecuerde: es una "
                         "CANDIDATA a revisar (Metodo B no reemplaza el criterio del "
                         "astrologo), no una hora confirmada."))
        return;
    const auto& fila = modelo_->Barrido[r];
    // Same exit as in AplicarACarta, but with the time and ARMC of the chosen sweep row, and a
    // different text when no callback is set.
    if (OnAplicarHora)
        OnAplicarHora(fila.FechaHora, fila.ARMC);
    else
        Avisar(TextoHoraCandidata(fila.FechaHora));
}
