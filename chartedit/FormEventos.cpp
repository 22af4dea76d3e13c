/*
 * Builds the event window by hand: a list, an edit panel that folds away and a button bar, with
 * the rules left to TEventosModelo. New and Modify take an event from the model, copy it into the
 * controls and open the panel; Accept reads the controls back, passes them to the model and
 * refills the list once the file is written. A time spin stepped past its end goes through
 * LeerFechaHora, a model function and EscribirFechaHora, so the carry can reach the date. While
 * actualizando_ is set, the date and spin handlers stand down. CargarPersona must run before the
 * buttons have a person to work on.
 */
#include "FormEventos.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MsgDlg.h"
#include "SpinEdit.h"
#include "SpinWrap.h"
#include "TextUtil.h"

using namespace FormEventosModelo;

namespace {

// Height of the open edit panel; OcultarEdicion folds it to 0. The lowest controls, the two
// buttons, end at 114 + 25 = 139, so a taller layout needs a larger value here.
constexpr int kAltoEdicion = 148;

// The panel has no layout, so the label has to be sized to its text here.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const char* texto, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(texto), padre);
    l->setObjectName(nombre);
    l->move(x, y);
    l->adjustSize();
    return l;
}

TSpinEdit* Spin(QWidget* padre, const char* nombre, int x, int y, int ancho) {
    auto* s = new TSpinEdit(padre);
    s->setObjectName(nombre);
    s->setGeometry(x, y, ancho, 22);
    return s;
}

QToolButton* Boton(QWidget* padre, const char* nombre, const char* texto, const char* hint, int x) {
    auto* b = new QToolButton(padre);
    b->setObjectName(nombre);
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    b->setGeometry(x, 12, 72, 24);
    return b;
}

}  // namespace

// Creates the widgets, then the date trio, then the spin wraps, and connects the buttons last. The
// wrap callbacks and the event filter use the member pointers, so a control must exist before it
// is attached. The window starts with no person loaded.
TFormEventos::TFormEventos(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName("FormEventos");
    setWindowTitle("Lista de Sucesos");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(FontMap::MapFont("MS Sans Serif", 8));
    setFixedSize(560, 375);

    lstEventos_ = new QListWidget(this);
    lstEventos_->setObjectName("lstEventos");

    pnlEdit_ = new QFrame(this);
    pnlEdit_->setObjectName("pnlEdit");
    pnlEdit_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Etiqueta(pnlEdit_, "lblFecha", "Fecha", 8, 16);
    fecha_.Dia = Spin(pnlEdit_, "seDay", 80, 12, 44);
    fecha_.Mes = new QComboBox(pnlEdit_);
    fecha_.Mes->setObjectName("cboMonth");
    fecha_.Mes->setGeometry(128, 12, 60, 22);
    fecha_.Anio = Spin(pnlEdit_, "seYear", 192, 12, 60);
    Etiqueta(pnlEdit_, "lblHora", "Hora", 272, 16);
    seHora_ = Spin(pnlEdit_, "seHora", 310, 12, 44);
    seMin_ = Spin(pnlEdit_, "seMin", 358, 12, 44);
    seSeg_ = Spin(pnlEdit_, "seSeg", 406, 12, 44);
    seMSeg_ = Spin(pnlEdit_, "seMSeg", 454, 12, 56);
    seMSeg_->SetHint("Milisegundos");
    lblLugar_ = Etiqueta(pnlEdit_, "lblLugar", "Lugar", 8, 56);
    cboLugar_ = new QComboBox(pnlEdit_);
    cboLugar_->setObjectName("cboLugar");
    cboLugar_->setEditable(false);
    cboLugar_->setGeometry(80, 52, 430, 22);
    lblDesc_ = Etiqueta(pnlEdit_, "lblDesc", "Descripción", 8, 80);
    memoDesc_ = new QPlainTextEdit(pnlEdit_);
    memoDesc_->setObjectName("memoDesc");
    memoDesc_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoDesc_->setGeometry(80, 76, 470, 34);
    btnItemOk_ = new QPushButton("Aceptar", pnlEdit_);
    btnItemOk_->setObjectName("btnItemOk");
    btnItemOk_->setDefault(true);
    btnItemOk_->setGeometry(384, 114, 80, 25);
    btnItemCancel_ = new QPushButton("Cancelar", pnlEdit_);
    btnItemCancel_->setObjectName("btnItemCancel");
    btnItemCancel_->setGeometry(470, 114, 80, 25);

    auto* pnlBottom = new QFrame(this);
    pnlBottom->setObjectName("pnlBottom");
    pnlBottom->setFixedHeight(47);
    sbNew_ = Boton(pnlBottom, "sbNew", "Nuevo",
                   "Incluir un suceso (fecha, hora, lugar y descripcion)", 8);
    sbModificar_ =
        Boton(pnlBottom, "sbModificar", "Modificar", "Modificar el suceso seleccionado", 84);
    sbDel_ = Boton(pnlBottom, "sbDel", "Eliminar",
                   "Eliminar el suceso seleccionado (pide confirmacion)", 160);
    lblCount_ = new QLabel(pnlBottom);
    lblCount_->setObjectName("lblCount");
    lblCount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCount_->setStyleSheet("color: blue;");
    lblCount_->setGeometry(244, 14, 220, 20);
    auto* btnCerrar = new QPushButton("Cerrar", pnlBottom);
    btnCerrar->setObjectName("btnCerrar");
    btnCerrar->setGeometry(472, 11, 80, 25);

    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(lstEventos_, 1);
    capas->addWidget(pnlEdit_);
    capas->addWidget(pnlBottom);

    // Date trio: years 1..9999, the last valid date kept to put back.
    BirthDateControls::SetupDateControls(fecha_);
    BirthDateControls::FillMonthCombo(fecha_.Mes);
    fecha_.Anio->SetHint("Fecha del suceso (año)\r\n" + fecha_.Anio->Hint());
    // The month has no focus handling of its own in eventFilter, so a change of month records the
    // last valid date here. An impossible mix such as 31 with February is not recorded, and the
    // earlier date stays in ultimaFecha_.
    connect(fecha_.Mes, &QComboBox::currentIndexChanged, this, [this] {
        ExceptionGuard::Run(this, [this] {
            if (actualizando_) return;
            int y, m, d;
            if (BirthDateControls::TryGetDate(fecha_, y, m, d) &&
                BirthDateControls::TryEncodeDate(y, m, d, false)) {
                ultimaFecha_[0] = static_cast<uint16_t>(y);
                ultimaFecha_[1] = static_cast<uint16_t>(m);
                ultimaFecha_[2] = static_cast<uint16_t>(d);
            }
        });
    });
    // The filter casts its object to TSpinEdit without a check, so nothing but spins may be added
    // to this list.
    for (QWidget* w : {static_cast<QWidget*>(fecha_.Dia), static_cast<QWidget*>(fecha_.Anio),
                       static_cast<QWidget*>(seHora_), static_cast<QWidget*>(seMin_),
                       static_cast<QWidget*>(seSeg_), static_cast<QWidget*>(seMSeg_)})
        w->installEventFilter(this);

    // Minutes and seconds carry into the larger units through their callbacks. Milliseconds wrap
    // between 0 and 999 with no callback, so they leave the seconds alone. The hour callback gets
    // the previous value, because PasoHora needs it to tell a step from a typed number.
    SpinWrap::AttachSpinWrap(seMin_, 59, [this](TSpinEdit*, bool Arriba, int Anterior) {
        MinutosEnvueltos(Arriba, Anterior);
    });
    SpinWrap::AttachSpinWrap(seSeg_, 59, [this](TSpinEdit*, bool Arriba, int Anterior) {
        SegundosEnvueltos(Arriba, Anterior);
    });
    SpinWrap::AttachSpinWrap(seMSeg_, 999);
    SpinWrap::AttachSpinWrap(seHora_, 0, 23, true,
                             [this](TSpinEdit*, bool, int Anterior) { HoraCambiada(Anterior); });

    // Turns a member function into a slot that runs under ExceptionGuard. The inner lambda holds
    // copies of this and f, so it stays valid after the constructor returns. It takes no
    // arguments, and Qt drops the item that itemDoubleClicked sends along.
    const auto guardado = [this](void (TFormEventos::*f)()) {
        return [this, f] { ExceptionGuard::Run(this, [this, f] { (this->*f)(); }); };
    };
    connect(sbNew_, &QToolButton::clicked, this, guardado(&TFormEventos::sbNewClick));
    connect(sbModificar_, &QToolButton::clicked, this, guardado(&TFormEventos::sbModificarClick));
    connect(sbDel_, &QToolButton::clicked, this, guardado(&TFormEventos::sbDelClick));
    connect(btnItemOk_, &QPushButton::clicked, this, guardado(&TFormEventos::btnItemOkClick));
    connect(btnItemCancel_, &QPushButton::clicked, this,
            guardado(&TFormEventos::btnItemCancelClick));
    connect(btnCerrar, &QPushButton::clicked, this, guardado(&TFormEventos::btnCerrarClick));
    connect(lstEventos_, &QListWidget::itemDoubleClicked, this,
            guardado(&TFormEventos::lstEventosDblClick));

    OcultarEdicion();
    if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

// Tidies the spins when the focus enters or leaves and then lets the event go on to its normal
// handling. The returns inside the lambda leave just the lambda, so the final return still passes
// the event on.
bool TFormEventos::eventFilter(QObject* Obj, QEvent* Ev) {
    const bool entra = Ev->type() == QEvent::FocusIn;
    const bool sale = Ev->type() == QEvent::FocusOut;
    if (!entra && !sale) return QDialog::eventFilter(Obj, Ev);
    ExceptionGuard::Run(this, [&] {
        auto* s = static_cast<TSpinEdit*>(Obj);
        if (s == fecha_.Dia || s == fecha_.Anio) {
            // Nothing happens on entering a date field, and a blank year is left blank when
            // leaving it.
            if (!sale || actualizando_ || BirthDateControls::IsYearBlank(fecha_)) return;
            // The read starts from the last valid date, and what comes back replaces it when the
            // read succeeds.
            int y = ultimaFecha_[0], m = ultimaFecha_[1], d = ultimaFecha_[2];
            if (BirthDateControls::ReadDateEra(fecha_, y, m, d, false)) {
                ultimaFecha_[0] = static_cast<uint16_t>(y);
                ultimaFecha_[1] = static_cast<uint16_t>(m);
                ultimaFecha_[2] = static_cast<uint16_t>(d);
            }
            return;
        }
        // A blank time field reads as 0.
        if (s->Text().trimmed().isEmpty()) s->SetText("0");
        // Typing may have changed the field without a step, so the wraps are brought in line with
        // the shown values before the next arrow press is compared with an old one.
        if (sale) SpinWrap::SyncSpinWrapsOf(this);
    });
    return QDialog::eventFilter(Obj, Ev);
}

void TFormEventos::Aviso(const std::string& Texto) { MsgDlg::Information(this, Texto); }

// Also runs to the end when the person is not found: the model has emptied the names and events by
// then, so the title and list are refreshed rather than left showing the previous person. The
// three action buttons stay disabled in that case, and the warning comes last, over an updated
// window.
void TFormEventos::CargarPersona(const std::filesystem::path& Ruta, Int32 Id) {
    const bool ok = modelo_.CargarPersona(Ruta, Id);
    LlenarLugares();
    sbNew_->setEnabled(ok);
    sbModificar_->setEnabled(ok);
    sbDel_->setEnabled(ok);
    setWindowTitle(QString::fromStdString(modelo_.Titulo()));
    LlenarLista();
    if (!ok) Aviso("No se encontro la persona en el archivo de datos.");
}

// Refilling drops the current choice and leaves the box at -1, so a caller that wants to keep a
// place must call SeleccionarLugar afterwards. The id is stored as qlonglong, the same type
// SeleccionarLugar searches with.
void TFormEventos::LlenarLugares() {
    cboLugar_->clear();
    for (const auto& it : ItemsLugares(modelo_.Lugares))
        cboLugar_->addItem(QString::fromStdString(it.Texto),
                           QVariant::fromValue<qlonglong>(it.Objeto));
    cboLugar_->setCurrentIndex(-1);
}

// Rows are sorted by date, so a row number says nothing about the position in Persona.Eventos. The
// item carries that position, or kIndiceNacimiento, in UserRole: the event at position 0 may well
// stand in the last row. Clearing the list also drops the selection.
void TFormEventos::LlenarLista() {
    lstEventos_->setUpdatesEnabled(false);
    lstEventos_->clear();
    for (const TDisp& f : modelo_.Filas) {
        auto* it = new QListWidgetItem(QString::fromStdString(f.Texto));
        it->setData(Qt::UserRole, f.Indice);
        lstEventos_->addItem(it);
    }
    lstEventos_->setUpdatesEnabled(true);
    lblCount_->setText(QString::fromStdString(TextoCuenta(modelo_.Filas.size())));
}

// A current item that is not selected counts as no choice. Callers must test Hay and not the
// returned number, since the birth row has a special index of its own.
Int32 TFormEventos::IndiceElegido(bool& Hay) const {
    const QListWidgetItem* it = lstEventos_->currentItem();
    Hay = it && it->isSelected();
    return Hay ? it->data(Qt::UserRole).toInt() : -1;
}

// Gives nothing when day, month and year do not form a valid date, which the model's Aceptar takes
// as "leave the event's date alone". Time values are clamped, so an hour read as 25 comes out as
// 23.
std::optional<TFechaHoraEdicion> TFormEventos::LeerFechaHora() const {
    TFechaHoraEdicion f;
    int y, m, d;
    if (!BirthDateControls::TryGetDate(fecha_, y, m, d) ||
        !BirthDateControls::TryEncodeDate(y, m, d, false))
        return std::nullopt;
    f.Anio = y;
    f.Mes = m;
    f.Dia = d;
    SpinWrap::TryGetSpinValue(seHora_, f.Hora);
    SpinWrap::TryGetSpinValue(seMin_, f.Min);
    SpinWrap::TryGetSpinValue(seSeg_, f.Seg);
    SpinWrap::TryGetSpinValue(seMSeg_, f.MSeg);
    LimitarHora(f);
    return f;
}

// Writes date and time as one unit. Setting the month or a spin could otherwise trigger the
// handlers halfway through, and they would read a mix of old and new fields and write it back. The
// flag stops this class's handlers and the suspension covers the wraps; the inner block ends the
// suspension before the wraps are synchronised with the new values.
void TFormEventos::EscribirFechaHora(const TFechaHoraEdicion& F) {
    actualizando_ = true;
    {
        const SpinWrap::TSuspension s;
        BirthDateControls::SetYMD(fecha_, F.Anio, F.Mes, F.Dia);
        ultimaFecha_[0] = static_cast<uint16_t>(F.Anio);
        ultimaFecha_[1] = static_cast<uint16_t>(F.Mes);
        ultimaFecha_[2] = static_cast<uint16_t>(F.Dia);
        SpinWrap::SetSpinValue(seHora_, F.Hora);
        SpinWrap::SetSpinValue(seMin_, F.Min);
        SpinWrap::SetSpinValue(seSeg_, F.Seg);
        SpinWrap::SetSpinValue(seMSeg_, F.MSeg);
    }
    SpinWrap::SyncSpinWrapsOf(this);
    actualizando_ = false;
}

// A carry can change the whole date, so the full set of fields is read, moved and written back. Up
// from 59 at 23:59 on 31 December 1999 gives 00:00 on 1 January 2000. With an unreadable date
// there is nothing to carry into, and the spin just keeps its wrapped value.
void TFormEventos::MinutosEnvueltos(bool Arriba, int Anterior) {
    if (actualizando_) return;
    auto f = LeerFechaHora();
    if (!f) return;
    EnvolverMinutos(*f, Arriba, Anterior);
    EscribirFechaHora(*f);
}

void TFormEventos::SegundosEnvueltos(bool Arriba, int Anterior) {
    if (actualizando_) return;
    auto f = LeerFechaHora();
    if (!f) return;
    EnvolverSegundos(*f, Arriba, Anterior);
    EscribirFechaHora(*f);
}

// The new hour is read on its own first, so an unreadable text ends here before PasoHora compares
// it with the previous hour.
void TFormEventos::HoraCambiada(int Anterior) {
    if (actualizando_) return;
    int nuevo = 0;
    if (!SpinWrap::TryGetSpinValue(seHora_, nuevo)) return;
    auto f = LeerFechaHora();
    if (!f) return;
    PasoHora(*f, nuevo, Anterior);
    EscribirFechaHora(*f);
}

// Today's date is passed in for events without one, which keeps the clock out of the model. When
// the model returns no date, the controls keep what they were showing.
void TFormEventos::CargarEdicion(const TPersonaEvent& E) {
    const QDate hoy = QDate::currentDate();
    const TEdicion ed =
        modelo_.CargarEdicion(E, DateTimeRtl::EncodeDate(hoy.year(), hoy.month(), hoy.day()));
    if (ed.FechaHora) EscribirFechaHora(*ed.FechaHora);
    SeleccionarLugar(ed.LocID);
    memoDesc_->setPlainText(QString::fromStdString(ed.Titulo));
}

// An unknown positive id gets an extra item so that accepting the edit hands the same id back
// instead of losing it. Zero or a negative id that is not in the box ends with no selection.
void TFormEventos::SeleccionarLugar(Int32 LocID) {
    int sel = cboLugar_->findData(QVariant::fromValue<qlonglong>(LocID));
    if (sel < 0 && LocID > 0) {
        cboLugar_->addItem(QString::fromStdString(TextoLugarNoEncontrado(LocID)),
                           QVariant::fromValue<qlonglong>(LocID));
        sel = cboLugar_->count() - 1;
    }
    cboLugar_->setCurrentIndex(sel);
}

// Without the place row, the controls below it move up 24 pixels: the description goes from 76 to
// 52, where the place box stood. The hidden box keeps its selection, and btnItemOkClick still
// reads it.
void TFormEventos::MostrarEdicion(bool ConLugar) {
    lblLugar_->setVisible(ConLugar);
    cboLugar_->setVisible(ConLugar);
    const int dy = ConLugar ? 0 : -24;
    lblDesc_->move(8, 80 + dy);
    memoDesc_->move(80, 76 + dy);
    btnItemOk_->move(384, 114 + dy);
    btnItemCancel_->move(470, 114 + dy);
    pnlEdit_->setFixedHeight(kAltoEdicion);
    pnlEdit_->show();
    memoDesc_->setFocus();
}

void TFormEventos::OcultarEdicion() {
    pnlEdit_->hide();
    pnlEdit_->setFixedHeight(0);
}

// The prepared event is used to fill the controls and is then dropped; Aceptar builds the stored
// event from the controls. PrepararNuevo also sets Editado to -1, which makes that later call add
// instead of replace.
void TFormEventos::sbNewClick() {
    const TPersonaEvent e = modelo_.PrepararNuevo(OnLeerPanelSuceso);
    CargarEdicion(e);
    memoDesc_->clear();
    MostrarEdicion(false);
}

void TFormEventos::sbModificarClick() {
    bool hay;
    const Int32 i = IndiceElegido(hay);
    if (!hay) return Aviso("Seleccione un suceso para modificarlo.");
    if (i == kIndiceNacimiento)
        return Aviso(
            "La fecha/hora de nacimiento se edita con \"Modificar Carta\" en la lista principal.");
    // Set after both refusals, so a refused click leaves an edit already open pointing at its own
    // event.
    modelo_.Editado = i;
    CargarEdicion(modelo_.EventoDeFila(i));
    MostrarEdicion(true);
}

void TFormEventos::sbDelClick() {
    bool hay;
    const Int32 i = IndiceElegido(hay);
    if (!hay) return Aviso("Seleccione un suceso para eliminarlo.");
    if (i == kIndiceNacimiento) return Aviso("El nacimiento no se elimina desde esta ventana.");
    std::string titulo = TextUtil::Trim(modelo_.EventoDeFila(i).Titulo);
    if (titulo.empty()) titulo = "(sin titulo)";
    if (!MsgDlg::Confirm(this, "Eliminar este suceso de forma permanente?\r\n\r\n\"" + titulo +
                                   "\"\r\n\r\nEsta accion no se puede deshacer."))
        return;
    if (modelo_.Eliminar(i))
        LlenarLista();
    else
        Aviso("No se pudo guardar los sucesos en el archivo de datos.");
    // Deleting moves the later events down one place: with event 1 gone, an open edit of event 3
    // would point at the former event 4. The edit is therefore dropped and the panel closed, even
    // when the save failed.
    modelo_.Editado = -1;
    OcultarEdicion();
}

// Hands the edit to the model and reacts to its three results. An empty description returns before
// the model has changed anything. No chosen place is passed as -1, which lets the model work out a
// place from the event's own data.
void TFormEventos::btnItemOkClick() {
    const QVariant dato = cboLugar_->currentIndex() >= 0 ? cboLugar_->currentData() : QVariant();
    const Int32 locId = dato.isValid() ? static_cast<Int32>(dato.toLongLong()) : -1;
    const TResultado r = modelo_.Aceptar(memoDesc_->toPlainText().toStdString(), locId,
                                         LeerFechaHora(), OnLeerPanelSuceso);
    if (r == TResultado::DescripcionVacia) {
        Aviso("Indique una descripcion del suceso.");
        memoDesc_->setFocus();
        return;
    }
    // Needed after success and failure alike, because Aceptar may have added a place to the file
    // before it tried to save the events.
    LlenarLugares();
    if (r == TResultado::ErrorGuardar) {
        // The edit stays open as it was, ready for another try.
        SeleccionarLugar(locId);
        Aviso("No se pudo guardar los sucesos en el archivo de datos.");
        return;
    }
    LlenarLista();
    OcultarEdicion();
}

// Without resetting Editado, the model would still hold the abandoned event as the one to replace.
void TFormEventos::btnItemCancelClick() {
    modelo_.Editado = -1;
    OcultarEdicion();
}

// Folds the panel first, so the dialog does not come back with a half-finished edit if it is shown
// again.
void TFormEventos::btnCerrarClick() {
    OcultarEdicion();
    reject();
}

// With no handler bound, a double click does nothing and the window stays open. The birth row can
// be chosen too, since EventoDeFila builds an event for it. The handler runs before accept, so the
// caller has the event by the time the dialog closes.
void TFormEventos::lstEventosDblClick() {
    bool hay;
    const Int32 i = IndiceElegido(hay);
    if (!hay || !OnSucesoElegido) return;
    OnSucesoElegido(modelo_.EventoDeFila(i));
    accept();
}
