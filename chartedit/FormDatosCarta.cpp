/*
 * Builds the chart editor dialog and moves its values between the widgets and the model m_, which
 * decides what each change means. Most user events go through Paso: Leer copies the controls into
 * the model, one model method runs, and Escribir puts the model back on the controls. Writing
 * makes the controls signal in turn, so Escribir raises Actualizando and Paso ignores events while
 * it is up. The buttons that open another window or a message do their own reading and writing.
 * TEditorVentana offers the dialog to the chart list through the TEditorCarta interface.
 */
#include "FormDatosCarta.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "BirthDateControls.h"
#include "EsperaRed.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "FormGeoNamesSetup.h"
#include "FormLugarGeo.h"
#include "FormPais.h"
#include "MsgDlg.h"
#include "SpinEdit.h"
#include "SpinWrap.h"
#include "TimezoneOnline.h"

namespace FormDatosCarta {

namespace {
// The place editor in use, FormLugarGeo's unless SetEditorLugar puts another in. An empty one
// makes the create and modify place buttons end without opening anything.
TEditorLugar& Editor() {
    static TEditorLugar e = FormLugarGeo::EditarLugar;
    return e;
}

// One modal run of the dialog, with the calls in the order Preparar, Ejecutar, Resultado. The
// dialog is owned here although it also has a Qt parent: deleting it takes it off the parent's
// child list, so this object must go before the parent window does.
class TEditorVentana : public TEditorCarta {
public:
    explicit TEditorVentana(QWidget* padre) : f_(new TFormDatosCarta(padre)) {}
    void Preparar(TAgeLocationList* Lugares, Int32 IdCarta, const std::string& Titulo,
                  const TPersona& Persona) override {
        // Places and id go in before the person, so the model already has them when SetPersona
        // runs its step and writes the controls.
        f_->SetLugares(Lugares);
        f_->SetIdCarta(IdCarta);
        f_->setWindowTitle(QString::fromStdString(Titulo));
        f_->SetPersona(Persona);
    }
    bool Ejecutar() override { return f_->exec() == QDialog::Accepted; }
    TPersona Resultado() const override { return f_->Persona(); }

private:
    std::unique_ptr<TFormDatosCarta> f_;
};
}  // namespace

void SetEditorLugar(TEditorLugar E) {
    Editor() = std::move(E);
}
const TEditorLugar& EditorLugar() {
    return Editor();
}
std::unique_ptr<TEditorCarta> CrearEditorVentana(QWidget* Padre) {
    return std::make_unique<TEditorVentana>(Padre);
}

}  // namespace FormDatosCarta

namespace {

constexpr const char* kSinArchivo =
    "No hay archivo de datos cargado. Abra un .qvx o .age desde el programa principal.";

// Gives the widget back, so that creating, naming and storing it fit in one expression.
template <class T>
T* Nombrado(T* w, const char* nombre) {
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

QLabel* Etiqueta(QWidget* padre, const char* texto, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(texto), padre);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QGroupBox* Grupo(QWidget* padre, const char* nombre, const char* titulo, QRect r) {
    auto* g = Nombrado(new QGroupBox(QString::fromUtf8(titulo), padre), nombre);
    g->setGeometry(r);
    return g;
}

TSpinEdit* Spin(QWidget* padre, const char* nombre, QRect r, int min, int max) {
    auto* s = Nombrado(new TSpinEdit(padre), nombre);
    s->setGeometry(r);
    s->SetMinValue(min);
    s->SetMaxValue(max);
    return s;
}

// The items are replaced when their texts differ from what the combo shows, so a step that does
// not touch the list leaves the combo's items in place. An index outside the list selects nothing:
// with 3 items, both 3 and -1 give -1.
void Lista(QComboBox* c, const std::vector<std::string>& items, int indice) {
    QStringList l;
    for (const std::string& s : items) l << QString::fromStdString(s);
    QStringList actual;
    for (int i = 0; i < c->count(); ++i) actual << c->itemText(i);
    if (actual != l) {
        c->clear();
        c->addItems(l);
    }
    // Set after the filling, because Qt selects the first item by itself when items are added to
    // an empty combo; without this line a place not yet chosen would show as the first one.
    c->setCurrentIndex(indice >= 0 && indice < c->count() ? indice : -1);
}

}  // namespace

TFormDatosCarta::TFormDatosCarta(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName("FormDatosCarta");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FontMap::MapFont("MS Sans Serif", 9));
    setFixedSize(463, 449);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(242, 242, 242));
    setPalette(pal);
    setAutoFillBackground(true);
    // The order counts. The widgets must exist before Escribir fills them from the loaded model,
    // and the signals are connected last so that none of this first filling comes back as a change
    // by the user.
    Construir();
    // The model gets the date check as a function and so does not call the controls' code by name;
    // it is in place before anything is loaded.
    m_.ValidarFechaAstronomica = BirthDateControls::ValidarFechaAstronomica;
    m_.Cargar();
    Escribir();
    Conectar();
    // Centred in the area the desktop leaves free. An available area of 1920 x 1040 at the origin
    // has its centre at (959, 519), the dialog's own is (231, 224), so the corner goes to (728,
    // 295).
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TFormDatosCarta::~TFormDatosCarta() {
    // The handlers attached in Conectar hold this, so the links are cut before the dialog's
    // members go. A spin attached there must be listed here too.
    for (TSpinEdit* s : {seMin, seSeg, seMs}) SpinWrap::DetachSpinWrap(s);
}

// Positions are fixed and relative to the box a widget sits in, not to the dialog. Every widget
// and button group gets a Qt parent that deletes it, so the members are plain pointers that must
// not be deleted by hand.
void TFormDatosCarta::Construir() {
    // Header: names and sex.
    auto* pnl = Nombrado(new QWidget(this), "pnlCabecera");
    pnl->setGeometry(0, 0, 463, 64);
    Etiqueta(pnl, "Nombre:", 10, 12);
    edtNombre = Nombrado(new QLineEdit(pnl), "edtNombre");
    edtNombre->setGeometry(74, 8, 210, 21);
    Etiqueta(pnl, "Apellidos:", 10, 38);
    edtApellidos = Nombrado(new QLineEdit(pnl), "edtApellidos");
    edtApellidos->setGeometry(74, 34, 210, 21);
    auto* sexo = Grupo(pnl, "gbSexo", " Sexo ", QRect(296, 4, 159, 54));
    rbFemenino = Nombrado(new QRadioButton("Femenino", sexo), "rbFemenino");
    rbFemenino->setGeometry(10, 16, 140, 18);
    rbMasculino = Nombrado(new QRadioButton("Masculino", sexo), "rbMasculino");
    rbMasculino->setGeometry(10, 34, 140, 18);
    rbMasculino->setChecked(true);

    // Birth place.
    auto* lugar = Grupo(this, "gbLugar", " Lugar de Nacimiento ", QRect(8, 66, 447, 80));
    Etiqueta(lugar, "Pais:", 8, 24);
    cboPais = Nombrado(new QComboBox(lugar), "cboPais");
    cboPais->setGeometry(48, 20, 180, 22);
    cboPais->setMaxVisibleItems(10);
    SELugarAdd = Nombrado(new QPushButton("Agregar Pais", lugar), "SELugarAdd");
    SELugarAdd->setGeometry(234, 19, 100, 24);
    SELugarAdd->setToolTip("Agregar pais nuevo");
    Etiqueta(lugar, "Lugar:", 8, 52);
    cboLugar = Nombrado(new QComboBox(lugar), "cboLugar");
    cboLugar->setGeometry(48, 48, 180, 22);
    cboLugar->setMaxVisibleItems(20);
    SELugarCreate = Nombrado(new QPushButton("Agregar Lugar", lugar), "SELugarCreate");
    SELugarCreate->setGeometry(234, 47, 100, 24);
    SELugarCreate->setToolTip("Agregar lugar geografico nuevo");
    SELugarEdit = Nombrado(new QPushButton("Modificar Lugar", lugar), "SELugarEdit");
    SELugarEdit->setGeometry(337, 47, 106, 24);
    SELugarEdit->setToolTip("Modificar lugar geografico");

    // Coordinates of the place.
    auto* geo = Grupo(this, "gbCoordenadas", " Coordenadas Geograficas ", QRect(8, 150, 447, 44));
    lblGeoLat = Nombrado(Etiqueta(geo, "Lat: ", 8, 20), "lblGeoLat");
    lblGeoLon = Nombrado(Etiqueta(geo, "Lon: ", 150, 20), "lblGeoLon");
    lblGeoTZ = Nombrado(Etiqueta(geo, "TZ: ", 340, 20), "lblGeoTZ");

    // Birth date.
    auto* fecha = Grupo(this, "gbFecha", " Fecha de Nacimiento ", QRect(8, 198, 447, 52));
    Etiqueta(fecha, "Dia:", 8, 24);
    seDay = Spin(fecha, "seDay", QRect(36, 20, 48, 22), 1, 31);
    Etiqueta(fecha, "Mes:", 94, 24);
    cboMonth = Nombrado(new QComboBox(fecha), "cboMonth");
    cboMonth->setGeometry(124, 20, 64, 22);
    BirthDateControls::FillMonthCombo(cboMonth);
    Etiqueta(fecha, "Año:", 198, 24);
    seYear = Spin(fecha, "seYear", QRect(228, 20, 70, 22), 1, 9999);
    auto* era = new QButtonGroup(fecha);
    rbDC = Nombrado(new QRadioButton("DC", fecha), "rbDC");
    rbDC->setGeometry(320, 22, 50, 20);
    rbAC = Nombrado(new QRadioButton("AC", fecha), "rbAC");
    rbAC->setGeometry(376, 22, 50, 20);
    BirthDateControls::SetupDateControls({seDay, cboMonth, seYear});
    era->addButton(rbDC);
    era->addButton(rbAC);
    rbDC->setChecked(true);

    // Birth time.
    auto* hora = Grupo(this, "gbHora", " Hora de Nacimiento ", QRect(8, 254, 447, 56));
    Etiqueta(hora, "Hora:", 8, 26);
    // Starting limits; Escribir replaces them with the model's HoraMinimo and HoraMaximo on each
    // write.
    seHora = Spin(hora, "seHora", QRect(40, 22, 44, 22), 0, 13);
    Etiqueta(hora, "Min:", 90, 26);
    seMin = Spin(hora, "seMin", QRect(116, 22, 44, 22), 0, 59);
    Etiqueta(hora, "Seg:", 166, 26);
    seSeg = Spin(hora, "seSeg", QRect(192, 22, 44, 22), 0, 59);
    Etiqueta(hora, "MSeg:", 240, 26);
    seMs = Spin(hora, "seMs", QRect(282, 22, 54, 22), 0, 999);
    pnlAMPM = Nombrado(new QWidget(hora), "pnlAMPM");
    pnlAMPM->setGeometry(342, 14, 50, 38);
    // Escribir turns exclusivity off and on through group(), which is null for a button outside
    // any QButtonGroup, so these two have to stay in one.
    auto* ampm = new QButtonGroup(pnlAMPM);
    rbAM = Nombrado(new QRadioButton("am", pnlAMPM), "rbAM");
    rbAM->setGeometry(2, 0, 46, 18);
    rbPM = Nombrado(new QRadioButton("pm", pnlAMPM), "rbPM");
    rbPM->setGeometry(2, 19, 46, 18);
    ampm->addButton(rbAM);
    ampm->addButton(rbPM);
    auto* forma = new QButtonGroup(hora);
    rb12h = Nombrado(new QRadioButton("12h", hora), "rb12h");
    rb12h->setGeometry(394, 14, 50, 18);
    rb24h = Nombrado(new QRadioButton("24h", hora), "rb24h");
    rb24h->setGeometry(394, 33, 50, 18);
    forma->addButton(rb12h);
    forma->addButton(rb24h);
    rb12h->setChecked(true);

    // Time mode, the online check and the two information lines.
    rgModoHora = Grupo(this, "rgModoHora", "", QRect(8, 314, 210, 36));
    auto* modos = new QButtonGroup(rgModoHora);
    const char* textos[3] = {"HL", "TU", "LMT"};
    // The index is the model's ModoHora: 0 for HL, 1 for TU, 2 for LMT. The buttons stand 66
    // pixels apart, at x 10, 76 and 142.
    for (int i = 0; i < 3; ++i) {
        rbModo[i] = new QRadioButton(textos[i], rgModoHora);
        rbModo[i]->setObjectName(QStringLiteral("rgModoHora_%1").arg(i));
        rbModo[i]->setGeometry(10 + i * 66, 9, 60, 20);
        modos->addButton(rbModo[i], i);
    }
    rbModo[0]->setChecked(true);
    btnValidarTZ = Nombrado(new QPushButton("Validar TZ", this), "btnValidarTZ");
    btnValidarTZ->setGeometry(228, 320, 100, 26);
    btnValidarTZ->setToolTip("Valida la TZ online para la fecha de nacimiento del lugar elegido");
    lblFechaHL = Nombrado(new QLabel(this), "lblFechaHL");
    lblFechaHL->setGeometry(10, 358, 445, 18);
    lblFechaUTC = Nombrado(new QLabel(this), "lblFechaUTC");
    lblFechaUTC->setGeometry(10, 378, 445, 18);
    QPalette azul = lblFechaUTC->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    lblFechaUTC->setPalette(azul);
    QPalette negro = lblFechaHL->palette();
    negro.setColor(QPalette::WindowText, Qt::black);
    lblFechaHL->setPalette(negro);

    btnDeAcuerdo = Nombrado(new QPushButton("Guardar", this), "btnDeAcuerdo");
    btnDeAcuerdo->setGeometry(276, 410, 84, 28);
    // Enter presses Guardar.
    btnDeAcuerdo->setDefault(true);
    btnCancelar = Nombrado(new QPushButton("Cancelar", this), "btnCancelar");
    btnCancelar->setGeometry(368, 410, 84, 28);
}

// Joins the controls to the model's methods. The date and time controls, the combos and the radio
// buttons connected here go through Paso, so the model sees the current state of the other fields
// as well as the one that changed.
void TFormDatosCarta::Conectar() {
    // Wraps a model call as a slot that runs inside Paso, for signals whose arguments are not
    // needed.
    const auto en = [this](auto f) {
        return [this, f] { Paso(f); };
    };
    connect(cboPais, &QComboBox::currentIndexChanged, this,
            [this](int i) { Paso([this, i] { m_.CambioPais(i); }); });
    connect(cboLugar, &QComboBox::currentIndexChanged, this,
            [this](int i) { Paso([this, i] { m_.CambioLugar(i); }); });
    // The handlers of these five buttons run under ExceptionGuard and not in Paso: they open
    // windows or messages, and must choose for themselves when to read the controls and when to
    // write them.
    connect(SELugarAdd, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { AgregarPais(); }); });
    connect(SELugarCreate, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { AgregarLugar(); }); });
    connect(SELugarEdit, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { ModificarLugar(); }); });
    connect(btnValidarTZ, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { ValidarTZ(); }); });
    connect(btnDeAcuerdo, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Guardar(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    connect(seDay, &TSpinEdit::Changed, this, en([this] { m_.CambioFecha(); }));
    connect(seYear, &TSpinEdit::Changed, this, en([this] { m_.CambioFecha(); }));
    connect(cboMonth, &QComboBox::currentIndexChanged, this, en([this] { m_.CambioFecha(); }));
    // Qt sends clicked for the user's clicks and not for setChecked, so Escribir can set the radio
    // buttons without starting a step here.
    for (QRadioButton* rb : {rbDC, rbAC})
        connect(rb, &QRadioButton::clicked, this, [this] {
            if (ActualizandoEra) return;
            Paso([this] { m_.CambioEra(rbAC->isChecked()); });
        });
    connect(seHora, &TSpinEdit::Changed, this, [this] {
        Paso([this] { m_.CambioHora(seHora->Text().toStdString()); });
    });
    connect(rbAM, &QRadioButton::clicked, this, en([this] { m_.ClickAMPM(false); }));
    connect(rbPM, &QRadioButton::clicked, this, en([this] { m_.ClickAMPM(true); }));
    connect(rb12h, &QRadioButton::clicked, this, en([this] { m_.CambioForma24(false); }));
    connect(rb24h, &QRadioButton::clicked, this, en([this] { m_.CambioForma24(true); }));
    for (int i = 0; i < 3; ++i)
        connect(rbModo[i], &QRadioButton::clicked, this, en([this, i] { m_.CambioModoHora(i); }));

    // The minute and second spins run round and carry into the date.
    const auto carry = [this](bool minuto) {
        return [this, minuto](TSpinEdit* s, bool arriba, int) {
            if (Actualizando) return;
            // The turned value goes in before the step, because Paso starts with Leer: going up
            // from 59 the model must read 0, and going down from 0 it must read 59, before it
            // carries.
            s->SetValue(arriba ? 0 : 59);
            Paso([this, minuto, arriba] {
                if (minuto)
                    m_.CarryMinuto(arriba);
                else
                    m_.CarrySegundo(arriba);
            });
        };
    };
    const auto cambio = [this](TSpinEdit*) { Paso([this] { m_.CambioMinSegMs(); }); };
    SpinWrap::AttachSpinWrap(seMin, 0, 59, carry(true), cambio);
    SpinWrap::AttachSpinWrap(seSeg, 0, 59, carry(false), cambio);
    // Milliseconds have an empty wrap event, so passing 999 or 0 carries nothing into the seconds.
    SpinWrap::AttachSpinWrap(seMs, 0, 999, SpinWrap::TWrapEvent{}, cambio);

    for (QWidget* w : {static_cast<QWidget*>(seDay), static_cast<QWidget*>(seYear),
                       static_cast<QWidget*>(seHora), static_cast<QWidget*>(seMin),
                       static_cast<QWidget*>(seSeg), static_cast<QWidget*>(seMs)})
        w->installEventFilter(this);
}

// Completes fields as the focus moves. Day and year act on leaving; the else branch takes the four
// time spins, on entering and on leaving. It names no widget, so any other control given this
// filter would be treated as a time field. The event goes on to the base class, and the spins
// still get their focus change.
bool TFormDatosCarta::eventFilter(QObject* o, QEvent* e) {
    const bool entra = e->type() == QEvent::FocusIn, sale = e->type() == QEvent::FocusOut;
    if ((entra || sale) && !Actualizando) {
        if (o == seDay || o == seYear) {
            if (sale) Paso([this] { m_.SalirDeFecha(); });
        } else {
            Paso([this] { m_.CompletarCamposHora(); });
        }
    }
    return QDialog::eventFilter(o, e);
}

// One step of the editor. The flag is up during Escribir, so signals caused by writing end here.
// If f throws, Escribir is skipped: the controls keep what the user entered, while the model may
// already have changed in part.
void TFormDatosCarta::Paso(const std::function<void()>& f) {
    if (Actualizando) return;
    ExceptionGuard::Run(this, [&] {
        Leer();
        f();
        Escribir();
    });
}

// The reference to P may be captured because Paso runs the function before it returns.
void TFormDatosCarta::SetPersona(const TPersona& P) {
    Paso([this, &P] { m_.SetPersona(P); });
}

void TFormDatosCarta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown more than once in its life, and the model's first-show step must run a
    // single time, or it would act again on what the user has entered since.
    if (mostrado_) return;
    mostrado_ = true;
    Paso([this] { m_.AlMostrar(); });
}

// Copies the controls into the model. The numbers travel as text, so a blank or half-typed field
// reaches the model as it stands. The 12h/24h form and the time mode are not read here: the model
// learns them from CambioForma24 and CambioModoHora alone. AM and PM are read separately, since
// both may be off.
void TFormDatosCarta::Leer() {
    m_.Nombre = edtNombre->text().toStdString();
    m_.Apellidos = edtApellidos->text().toStdString();
    m_.Femenino = rbFemenino->isChecked();
    m_.PaisIndice = cboPais->currentIndex();
    m_.LugarIndice = cboLugar->currentIndex();
    m_.DiaTexto = seDay->Text().toStdString();
    m_.MesIndice = cboMonth->currentIndex();
    m_.AnioTexto = seYear->Text().toStdString();
    m_.AC = rbAC->isChecked();
    m_.HoraTexto = seHora->Text().toStdString();
    m_.MinTexto = seMin->Text().toStdString();
    m_.SegTexto = seSeg->Text().toStdString();
    m_.MsTexto = seMs->Text().toStdString();
    m_.AM = rbAM->isChecked();
    m_.PM = rbPM->isChecked();
}

// Writes the model to the controls, whichever part of it has changed, so a model method does not
// have to say what it touched.
void TFormDatosCarta::Escribir() {
    // Both flags are lowered by the last two lines. A return added in between would leave Paso
    // ignoring all later events.
    Actualizando = true;
    ActualizandoEra = true;
    {
        // Keeps the wrap handlers quiet while the spins are written. The inner block ends this
        // suspension before the links are synchronised.
        SpinWrap::TSuspension quietos;
        const auto q = [](const std::string& s) { return QString::fromStdString(s); };
        // setText puts the cursor at the end and drops the undo history, so the names are written
        // only when they differ.
        if (edtNombre->text() != q(m_.Nombre)) edtNombre->setText(q(m_.Nombre));
        if (edtApellidos->text() != q(m_.Apellidos)) edtApellidos->setText(q(m_.Apellidos));
        (m_.Femenino ? rbFemenino : rbMasculino)->setChecked(true);
        Lista(cboPais, m_.Paises, m_.PaisIndice);
        Lista(cboLugar, m_.LugaresNombres, m_.LugarIndice);
        seDay->SetText(q(m_.DiaTexto));
        cboMonth->setCurrentIndex(m_.MesIndice);
        seYear->SetText(q(m_.AnioTexto));
        (m_.AC ? rbAC : rbDC)->setChecked(true);
        seYear->SetHint(m_.AC ? QStringLiteral("Año a.C. (ej. 384)") : QStringLiteral("Año d.C."));
        BirthDateControls::UpdateRangeHint({seDay, cboMonth, seYear});
        btnValidarTZ->setEnabled(m_.ValidarTZHabilitado());

        rb12h->setChecked(m_.Modo12h);
        rb24h->setChecked(!m_.Modo12h);
        // The limits come before the text, so that an hour such as 18 is not written into a spin
        // still limited to 13.
        seHora->SetMinValue(m_.HoraMinimo);
        seHora->SetMaxValue(m_.HoraMaximo);
        seHora->SetText(q(m_.HoraTexto));
        seMin->SetText(q(m_.MinTexto));
        seSeg->SetText(q(m_.SegTexto));
        seMs->SetText(q(m_.MsTexto));
        // Neither checked is a state of its own: the group must allow it.
        for (QRadioButton* rb : {rbAM, rbPM}) rb->group()->setExclusive(false);
        rbAM->setChecked(m_.AM);
        rbPM->setChecked(m_.PM);
        // Exclusive again, so that a click on one of the pair clears the other.
        for (QRadioButton* rb : {rbAM, rbPM}) rb->group()->setExclusive(true);
        pnlAMPM->setVisible(m_.Modo12h);
        rbAM->setEnabled(m_.Modo12h);
        rbPM->setEnabled(m_.Modo12h);
        // The test keeps the array index in range; any other value leaves the mode buttons as they
        // are.
        if (m_.ModoHora >= 0 && m_.ModoHora <= 2) rbModo[m_.ModoHora]->setChecked(true);

        lblGeoLat->setText(q(m_.LblGeoLat));
        lblGeoLat->adjustSize();
        lblGeoLon->setText(q(m_.LblGeoLon));
        lblGeoLon->adjustSize();
        // The longitude follows the latitude's text, so this needs the adjustSize calls above: a
        // latitude label at x 8 and 90 wide puts it at 8 + 90 + 12 = 110.
        lblGeoLon->move(lblGeoLat->x() + lblGeoLat->width() + 12, lblGeoLat->y());
        lblGeoTZ->setText(q(m_.LblGeoTZ));
        lblGeoTZ->adjustSize();
        lblFechaHL->setText(q(m_.LblFechaHL));
        lblFechaHL->setVisible(m_.FechaHLVisible);
        lblFechaUTC->setText(q(m_.LblFechaUTC));
    }
    // The links' last values are the ones just written.
    SpinWrap::SyncSpinWrapsOf(this);
    ActualizandoEra = false;
    Actualizando = false;
}

// Closes the dialog with OK only when the model accepts. After a refusal it stays open with the
// entries as typed and the focus on the year, whatever the reason was.
void TFormDatosCarta::Guardar() {
    Leer();
    std::string msg;
    if (!m_.Guardar(msg)) {
        // The model can refuse without a text, and then no box appears.
        if (!msg.empty()) MsgDlg::Warning(this, msg);
        seYear->setFocus();
        return;
    }
    accept();
}

void TFormDatosCarta::AgregarPais() {
    if (!m_.ArchivoCargado()) {
        MsgDlg::Warning(this, kSinArchivo);
        return;
    }
    TFormPais f(this);
    if (f.exec() != QDialog::Accepted) return;
    // Read after the country window has closed and been accepted; a cancelled one leaves the model
    // untouched.
    Leer();
    const std::string msg = m_.AgregarPais(f.Nombre());
    // Written before the message, so the controls behind the box already show the result.
    Escribir();
    if (!msg.empty()) MsgDlg::Warning(this, msg);
}

void TFormDatosCarta::AgregarLugar() {
    if (!m_.ArchivoCargado()) {
        MsgDlg::Warning(this, kSinArchivo);
        return;
    }
    // The model needs the selections on screen before it prepares the new place.
    Leer();
    TAgeLocation l = m_.NuevoLugar();
    EditarLugar("Crear Lugar Geográfico", l,
                [this](TAgeLocation& r) { return m_.GuardarLugarNuevo(r); });
}

void TFormDatosCarta::ModificarLugar() {
    if (!m_.ArchivoCargado()) {
        MsgDlg::Warning(this, "No hay archivo de datos cargado (.age / .qvx).");
        return;
    }
    Leer();
    TAgeLocation l;
    // False when the model has no place to edit; l is then not used.
    if (!m_.LugarAEditar(l)) {
        MsgDlg::Information(this, "No hay un lugar geográfico seleccionado para editar (LocID "
                                  "válido en el archivo de datos).");
        return;
    }
    EditarLugar("Editar Lugar Geográfico", l,
                [this](TAgeLocation& r) { return m_.GuardarLugarEditado(r); });
}

// The part shared by creating and modifying. The editor changes L in place; on OK the callback
// stores it through the model and returns a text, empty when there is nothing to tell. On cancel
// nothing is stored.
void TFormDatosCarta::EditarLugar(const std::string& Titulo, TAgeLocation& L,
                                  const std::function<std::string(TAgeLocation&)>& Guardar) {
    const FormDatosCarta::TEditorLugar& editor = FormDatosCarta::EditorLugar();
    if (!editor) return;
    double fecha = 0;
    // hay tells the editor whether fecha holds a date it can use; 0 by itself does not say so.
    const bool hay = m_.FechaConsulta(fecha);
    if (!editor(this, Titulo, L, hay, fecha)) return;
    Leer();
    const std::string msg = Guardar(L);
    Escribir();
    if (!msg.empty()) MsgDlg::Warning(this, msg);
}

// Looks up the zone offset online for the chosen place and date. The model first says whether the
// query can be made, then the GeoNames user is required, and the answer goes back through the
// model before it is shown. Each failure returns before AplicarTZValidada, so the offset in the
// model changes only after a successful lookup.
void TFormDatosCarta::ValidarTZ() {
    Leer();
    TAgeLocation l;
    double fecha = 0;
    const std::string aviso = m_.PrepararValidarTZ(l, fecha);
    if (!aviso.empty()) {
        MsgDlg::Warning(this, aviso);
        return;
    }
    if (!FormGeoNamesSetup::EnsureGeoNamesUser()) return;
    double offset = 0;
    std::string tzId, fuente, mensaje;
    bool ok = false;
    // The work writes its results into the locals above by reference, so they may be read only
    // because the call waits for it. ok starts as false, and a lookup that sets nothing counts as
    // failed.
    EsperaRed::Ejecutar(this, TimezoneOnline::kTextoConsultaZona, [&] {
        // Stored longitudes are west positive; the services want east.
        ok = TimezoneOnline::LookupUtcOffset(offset, tzId, fuente, l.Latitud, -l.Longitud, fecha,
                                             mensaje);
    });
    if (!ok) {
        MsgDlg::Information(this, TFormDatosCartaModelo::TextoFalloTZ(mensaje));
        return;
    }
    // The model applies the offset and gives the text; the controls are refreshed before the box
    // opens.
    const std::string texto = m_.AplicarTZValidada(offset, fuente, fecha);
    Escribir();
    MsgDlg::Information(this, texto);
}
