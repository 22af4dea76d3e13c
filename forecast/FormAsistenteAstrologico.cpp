/*
 * Builds the assistant window in code and keeps it in step with its model. Every user action
 * except closing runs through Comando: the edit boxes are copied into the model's Editor, the
 * model acts, and Mostrar writes the resulting state back to the widgets. While Mostrar runs,
 * llenando_ keeps the combo boxes' own change signals from being taken for user commands, and
 * version_ tells whether the list has to be refilled. A single instance is held in a QPointer and
 * shown again on later calls.
 */
#include "FormAsistenteAstrologico.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "AsistenteOstrelData.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MsgDlg.h"

using namespace FormAsistenteAstrologicoModelo;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The parent owns the new widget, so nothing here is deleted by hand. The object name matters: the
// constructor finds two buttons again by it.
template <class W>
W* Hacer(QWidget* padre, const char* nombre, int x, int y, int w, int h) {
    auto* c = new W(padre);
    c->setObjectName(nombre);
    c->setGeometry(x, y, w, h);
    return c;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const char* texto, int x, int y) {
    auto* l = Hacer<QLabel>(padre, nombre, x, y, 80, 16);
    l->setText(QString::fromUtf8(texto));
    return l;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto, int x, int y, int w) {
    auto* b = Hacer<QPushButton>(padre, nombre, x, y, w, 25);
    b->setText(QString::fromUtf8(texto));
    return b;
}

// The QPointer turns null by itself when the window is destroyed, whether by Liberar or together
// with its owner, so the next MostrarAsistente builds a new one instead of using a dead pointer.
QPointer<TFormAsistenteAstrologico>& Unica() {
    static QPointer<TFormAsistenteAstrologico> f;
    return f;
}

}  // namespace

TFormAsistenteAstrologico::TFormAsistenteAstrologico(QWidget* owner)
    : QWidget(owner, Qt::Tool) {
    // FormCreate.
    setObjectName("FormAsistenteAstrologico");
    setWindowTitle(QString::fromUtf8("Asistente Astrológico [Sistema Ostrel]"));
    setFixedSize(775, 540);
    setFont(FontMap::MapFont("MS Sans Serif", 8));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(242, 242, 242));
    setPalette(pal);

    // Top bar, 71 px.
    Etiqueta(this, "lblTabla", "Tabla:", 8, 10);
    cbTabla_ = Hacer<QComboBox>(this, "cbTabla", 8, 28, 172, 22);
    // The order of the entries is the table position the model works with. Adding the first entry
    // moves the current index from -1 to 0, which goes unnoticed because the signals are connected
    // further down.
    for (const char* e : EtiquetasTabla) cbTabla_->addItem(QString::fromUtf8(e));
    lblPlanetaFiltro_ = Etiqueta(this, "lblPlanetaFiltro", "Planeta:", 186, 10);
    cbPlanetaFiltro_ = Hacer<QComboBox>(this, "cbPlanetaFiltro", 186, 28, 100, 22);
    for (const char* p : AsistenteOstrelData::NombresPlanetas)
        cbPlanetaFiltro_->addItem(QString::fromUtf8(p));
    btnVerCarta_ = Boton(this, "btnVerCarta", CaptionVerCarta, 292, 26, 122);
    btnPassword_ = Boton(this, "btnPasswordOstrel", CaptionPassword, 418, 26, 150);
    btnPerfil_ = Boton(this, "btnPerfilOstrel", CaptionPerfil, 572, 26, 197);

    // Left: the list; bottom bar, 36 px.
    lbItems_ = Hacer<QListWidget>(this, "lbItems", 0, 71, 200, 540 - 71 - 36);
    Boton(this, "btnModificar", "Modificar", 208, 510, 80)->setDefault(false);
    btnAgregar_ = Boton(this, "btnAgregar", "Agregar", 294, 510, 80);
    Boton(this, "btnCerrar", "Cerrar", 687, 510, 80);

    // Editor.
    const int xl = 208, xe = 290, we = 477;
    Etiqueta(this, "lblOrden", "Orden:", xl, 82);
    edOrden_ = Hacer<QLineEdit>(this, "edOrden", xe, 79, 80, 21);
    lblNombre_ = Etiqueta(this, "lblNombre", "Nombre:", xl, 107);
    edNombre_ = Hacer<QLineEdit>(this, "edNombre", xe, 104, we, 21);
    lblRige_ = Etiqueta(this, "lblRige", "Rige:", xl, 132);
    edRige_ = Hacer<QLineEdit>(this, "edRige", xe, 129, 190, 21);
    lblMetal_ = Etiqueta(this, "lblMetal", "Metal:", 490, 132);
    edMetal_ = Hacer<QLineEdit>(this, "edMetal", 567, 129, 200, 21);
    lblColor_ = Etiqueta(this, "lblColor", "Color:", xl, 157);
    edColor_ = Hacer<QLineEdit>(this, "edColor", xe, 154, 190, 21);
    lblGlandula_ = Etiqueta(this, "lblGlandula", "Glándula:", 490, 157);
    edGlandula_ = Hacer<QLineEdit>(this, "edGlandula", 567, 154, 200, 21);
    lblDignidad_ = Etiqueta(this, "lblDignidad", "Dignidad:", xl, 182);
    edDignidad_ = Hacer<QLineEdit>(this, "edDignidad", xe, 179, we, 21);
    Etiqueta(this, "lblDescripcion", "Descripción:", xl, 206);
    memDescripcion_ = Hacer<QPlainTextEdit>(this, "memDescripcion", xl, 224, 559, 150);
    lblEmociones_ = Etiqueta(this, "lblEmociones", "Emociones:", xl, 380);
    memEmociones_ = Hacer<QPlainTextEdit>(this, "memEmociones", xl, 398, 559, 104);
    for (auto* m : {memDescripcion_, memEmociones_})
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Both callbacks must be in place before Crear runs below, because filling the first list can
    // already report an unreadable file. They capture this, which is fine as the model is a member
    // and dies with the window.
    modelo_.Mensaje = [this](const std::string& t) { MsgDlg::Information(this, t); };
    modelo_.Error = [this](const std::string& t) { ExceptionGuard::Report(this, t); };

    connect(cbTabla_, &QComboBox::currentIndexChanged, this, [this] { cbTablaChange(); });
    connect(cbPlanetaFiltro_, &QComboBox::currentIndexChanged, this,
            [this] { cbPlanetaFiltroChange(); });
    // itemClicked also fires on the row that is already current, so a second click reloads its
    // record, and it stays silent while Mostrar refills the list.
    connect(lbItems_, &QListWidget::itemClicked, this, [this] { lbItemsClick(); });
    // This button has no member, so it is looked up by object name; a name changed in only one of
    // the two places would give a null sender and a dead button.
    connect(findChild<QPushButton*>("btnModificar"), &QPushButton::clicked, this,
            [this] { btnModificarClick(); });
    connect(btnAgregar_, &QPushButton::clicked, this, [this] { btnAgregarClick(); });
    connect(findChild<QPushButton*>("btnCerrar"), &QPushButton::clicked, this,
            [this] { btnCerrarClick(); });
    connect(btnVerCarta_, &QPushButton::clicked, this, [this] { btnVerCartaClick(); });
    connect(btnPassword_, &QPushButton::clicked, this, [this] { btnPasswordOstrelClick(); });
    connect(btnPerfil_, &QPushButton::clicked, this, [this] { btnPerfilOstrelClick(); });

    Comando([this] { modelo_.Crear(); });
}

template <class F>
void TFormAsistenteAstrologico::Comando(F&& f) {
    if (llenando_) return;  // the window's own refill, not the user
    // The editor is read before the command, so the model works on what is typed at that moment. A
    // command that loads or clears the editor overwrites this copy.
    ExceptionGuard::Run(this, [&] {
        LeerEditor();
        f();
    });
    // The refresh is a guarded step of its own, not part of the lambda above, where an exception
    // from f would skip it.
    ExceptionGuard::Run(this, [&] { Mostrar(); });
}

// Hidden boxes are read too, so Editor mirrors all nine fields whatever table is shown. The memos
// give plain line feeds here; the model restores CR LF when it stores the text.
void TFormAsistenteAstrologico::LeerEditor() {
    TEditor& e = modelo_.Editor;
    e.Orden = S(edOrden_->text());
    e.Nombre = S(edNombre_->text());
    e.Rige = S(edRige_->text());
    e.Metal = S(edMetal_->text());
    e.Color = S(edColor_->text());
    e.Glandula = S(edGlandula_->text());
    e.Dignidad = S(edDignidad_->text());
    e.Descripcion = S(memDescripcion_->toPlainText());
    e.Emociones = S(memEmociones_->toPlainText());
}

// Setting the combo indexes below can emit currentIndexChanged, which leads back into Comando;
// with llenando_ set that call returns at once instead of changing the table again.
void TFormAsistenteAstrologico::Mostrar() {
    llenando_ = true;
    const TDisposicion d = modelo_.Disposicion();
    cbTabla_->setCurrentIndex(modelo_.TablaPos());
    cbTabla_->setEnabled(d.TablaHabilitada);
    cbPlanetaFiltro_->setCurrentIndex(modelo_.Filtro());
    lblPlanetaFiltro_->setVisible(d.FiltroVisible);
    cbPlanetaFiltro_->setVisible(d.FiltroVisible);
    lblNombre_->setVisible(d.NombreVisible);
    edNombre_->setVisible(d.NombreVisible);
    edNombre_->setEnabled(d.NombreVisible);
    for (QWidget* w : std::initializer_list<QWidget*>{lblRige_, edRige_, lblMetal_, edMetal_,
                                                      lblColor_, edColor_, lblGlandula_,
                                                      edGlandula_, lblEmociones_, memEmociones_})
        w->setVisible(d.CamposPlaneta);
    lblDignidad_->setVisible(d.DignidadVisible);
    edDignidad_->setVisible(d.DignidadVisible);
    btnAgregar_->setVisible(d.AgregarVisible);
    btnVerCarta_->setText(Q(modelo_.CaptionCarta()));
    btnPassword_->setText(Q(modelo_.CaptionPass()));
    btnPerfil_->setText(Q(modelo_.CaptionPerf()));

    // Refilling only after the model has rebuilt its lines keeps the selected row and the scroll
    // position through commands that leave the list alone.
    if (version_ != modelo_.VersionLineas()) {
        version_ = modelo_.VersionLineas();
        lbItems_->clear();
        for (const auto& l : modelo_.Lineas()) lbItems_->addItem(Q(l));
    }
    const TEditor& e = modelo_.Editor;
    // Equal text is not written again, since setText would move the cursor and drop the undo
    // history.
    const auto poner = [](QLineEdit* ed, const std::string& t) {
        if (ed->text() != Q(t)) ed->setText(Q(t));
    };
    poner(edOrden_, e.Orden);
    poner(edNombre_, e.Nombre);
    poner(edRige_, e.Rige);
    poner(edMetal_, e.Metal);
    poner(edColor_, e.Color);
    poner(edGlandula_, e.Glandula);
    poner(edDignidad_, e.Dignidad);
    // The memo shows plain line breaks; the model keeps CR LF.
    const auto memo = [](QPlainTextEdit* m, const std::string& t) {
        // The comparison needs the memo's own line breaks; with CR LF left in, a text of several
        // lines would look different each time and the caret would jump to the start after every
        // command.
        QString q = Q(t);
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (m->toPlainText() != q) m->setPlainText(q);
    };
    memo(memDescripcion_, e.Descripcion);
    memo(memEmociones_, e.Emociones);
    llenando_ = false;
}

void TFormAsistenteAstrologico::cbTablaChange() {
    Comando([this] { modelo_.CambiarTabla(cbTabla_->currentIndex()); });
}

void TFormAsistenteAstrologico::cbPlanetaFiltroChange() {
    Comando([this] { modelo_.CambiarFiltro(cbPlanetaFiltro_->currentIndex()); });
}

// The model receives the text of the row, not its number, and parses it, so list rows must stay
// exactly as the model wrote them.
void TFormAsistenteAstrologico::lbItemsClick() {
    Comando([this] {
        if (auto* it = lbItems_->currentItem()) modelo_.ClickLinea(S(it->text()));
    });
}

void TFormAsistenteAstrologico::btnModificarClick() {
    Comando([this] { modelo_.Modificar(); });
}

void TFormAsistenteAstrologico::btnAgregarClick() {
    Comando([this] { modelo_.Agregar(); });
}

// This bypasses Comando, so nothing is read or saved and unsaved text is still in the boxes when
// the window is shown again.
void TFormAsistenteAstrologico::btnCerrarClick() { hide(); }

void TFormAsistenteAstrologico::btnVerCartaClick() {
    Comando([this] { modelo_.BotonVerCarta(); });
}

void TFormAsistenteAstrologico::btnPasswordOstrelClick() {
    Comando([this] { modelo_.BotonPassword(); });
}

void TFormAsistenteAstrologico::btnPerfilOstrelClick() {
    Comando([this] { modelo_.BotonPerfil(); });
}

namespace FormAsistenteAstrologico {

void MostrarAsistente(QWidget* owner, const InfoPlanetas& planetas, const InfoCasas& casas,
                      bool hayCarta, const TTablasOrbes& orbes) {
    auto& f = Unica();
    const bool nueva = !f;
    if (nueva) f = new TFormAsistenteAstrologico(owner);
    f->Modelo().SetDatos(planetas, casas, hayCarta, orbes);
    if (nueva) {
        // Centring happens only at creation, so a window the user has moved reappears where it
        // was. For 775 by 540 the corner lies 387 left of and 270 above the centre of the free
        // screen area.
        if (const QScreen* s = f->screen()) {
            const QRect r = s->availableGeometry();
            f->move(r.center() - QPoint(f->width() / 2, f->height() / 2));
        }
    }
    f->show();
    f->raise();
    f->activateWindow();
}

// Null before the first MostrarAsistente and after the window has been destroyed.
TFormAsistenteAstrologico* Instancia() { return Unica(); }

void Liberar() { delete Unica().data(); }

}  // namespace FormAsistenteAstrologico
