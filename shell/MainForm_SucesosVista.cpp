// The event panel on the main window: the page "Control de Sucesos" with its
// controls, the throttle's single-shot timer, and the main window and tools
// as the controller's host.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "AppVersion.h"
#include "BirthDateControls.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "EsperaRed.h"
#include "ExceptionGuard.h"
#include "FormEventos.h"
#include "FormRetorno.h"
#include "FormSucesosNuevoLugar.h"
#include "ListProg.h"
#include "MainForm.h"
#include "MainForm_Lunaciones.h"
#include "MainForm_Notebook.h"
#include "MainForm_Retornos.h"
#include "MainForm_RevSolar.h"
#include "MainForm_Sucesos.h"
#include "MapPickerForm.h"
#include "MapPickerGeocoding.h"
#include "MsgDlg.h"
#include "RevSolarGeoForm.h"
#include "SpinEdit.h"
#include "SpinWrap.h"
#include "StringGrid.h"
#include "TimezoneOnline.h"
#include "WaitCursor.h"

using MainForm_Sucesos::TControl;
using MainForm_Sucesos::TModo;

namespace {

// First line of the year box's hint. The newline at its end keeps it apart from the text
// RefrescarRangoAnio appends, and the literal has to be UTF-8 because it goes through fromUtf8.
constexpr const char* kPrefijoAnio = "Fecha del suceso (año)\n";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// ---------------------------------------------------------------------------
// The page

class TVistaQt : public QObject, public MainForm_Sucesos::TVistaSucesos {
public:
    // resumen receives the solar return's five summary labels.
    TVistaQt(QWidget* pagina, std::array<QLabel*, 5>& resumen) : pagina_(pagina) { Crear(resumen); }

    // True just for controls that Nuevo has registered in controles_. The push buttons are kept in
    // members instead and have no entry there.
    bool Existe(TControl c) const override { return controles_.count(c) > 0; }
    // A control that is absent or is not a spin box gives an empty string, and SetTexto ignores it
    // in the same way, so callers need no Existe check first.
    std::string Texto(TControl c) const override {
        auto* s = Spin(c);
        return s ? s->Text().toStdString() : std::string();
    }
    void SetTexto(TControl c, const std::string& t) override {
        if (auto* s = Spin(c)) s->SetText(Q(t));
    }
    bool Marcado(TControl c) const override {
        auto* r = Radio(c);
        return r && r->isChecked();
    }
    // setChecked raises no clicked signal, and Conectar listens to clicked, so marking a button
    // from code does not come back to the glue as a user's choice. The button group unchecks the
    // partner.
    void Marcar(TControl c) override {
        if (auto* r = Radio(c)) r->setChecked(true);
    }
    void MostrarAMPM(bool visible) override { pnlAMPM_->setVisible(visible); }

    bool AnioEnBlanco() const override { return BirthDateControls::IsYearBlank(fecha_); }
    bool LeerFecha(int& y, int& m, int& d) const override {
        return BirthDateControls::TryGetDate(fecha_, y, m, d);
    }
    bool LeerFechaEra(int& y, int& m, int& d) override {
        return BirthDateControls::ReadDateEra(fecha_, y, m, d, false);
    }
    void EscribirFecha(int y, int m, int d) override { BirthDateControls::SetYMD(fecha_, y, m, d); }
    std::string FechaTexto() const override { return BirthDateControls::DateToText(fecha_); }
    void FechaDesdeTexto(const std::string& t) override {
        BirthDateControls::SetFromText(fecha_, t);
    }
    void AsegurarFechaValida() override { BirthDateControls::EnsureValidDate(fecha_); }
    void PrepararFecha() override {
        BirthDateControls::EnsureMonthItems(fecha_.Mes);
        BirthDateControls::SetupDateControls(fecha_);
        RefrescarRangoAnio();
    }
    // The hint is written whole each time before UpdateRangeHint runs, so repeated calls start
    // from the same text and nothing piles up.
    void RefrescarRangoAnio() override {
        // The range of the installed ephemerides, not the one of the last start.
        fecha_.Anio->SetHint(QString::fromUtf8(kPrefijoAnio) + QStringLiteral("Año"));
        BirthDateControls::UpdateRangeHint(fecha_);
    }

    std::vector<std::string> Items(TControl c) const override {
        std::vector<std::string> r;
        if (auto* b = Lista(c))
            for (int i = 0; i < b->count(); ++i) r.push_back(b->itemText(i).toStdString());
        return r;
    }
    // The blocker keeps clear and addItem from raising currentIndexChanged, which would run
    // CountryChanged or PlaceChanged in the middle of a refill. Qt selects the first item added to
    // an empty box by itself, so the index goes back to -1 at the end and the caller chooses with
    // SetIndice.
    void SetItems(TControl c, const std::vector<std::string>& items) override {
        auto* b = Lista(c);
        if (!b) return;
        const QSignalBlocker bloqueo(b);
        b->clear();
        for (const auto& s : items) b->addItem(Q(s));
        b->setCurrentIndex(-1);
    }
    int Indice(TControl c) const override {
        auto* b = Lista(c);
        return b ? b->currentIndex() : -1;
    }
    // Silent like SetItems, so the caller does any follow-up itself. An index past the end clears
    // the selection: with 3 items, 2 picks the last one and 3 becomes -1.
    void SetIndice(TControl c, int i) override {
        auto* b = Lista(c);
        if (!b) return;
        const QSignalBlocker bloqueo(b);
        b->setCurrentIndex(i < b->count() ? i : -1);
    }
    std::string TextoLista(TControl c) const override {
        auto* b = Lista(c);
        return b ? b->currentText().toStdString() : std::string();
    }

    // Does nothing before Conectar has set g_. The hour's bounds are fixed here from modo24, 0 to
    // 23 or 1 to 12, so a change of hour form needs another call. The handlers outlive this
    // function and therefore hold copies of the pointer and the control.
    void EnlazarHora(bool modo24) override {
        if (!g_) return;
        auto* g = g_;
        const auto cambio = [g](TControl c) {
            return [g, c](TSpinEdit*) { g->ControlChanged(c); };
        };
        SpinWrap::AttachSpinWrap(
            Spin(TControl::seMin), 0, 59,
            [g](TSpinEdit*, bool arriba, int anterior) { g->MinuteWrap(arriba, anterior); },
            cambio(TControl::seMin));
        SpinWrap::AttachSpinWrap(
            Spin(TControl::seSeg), 0, 59,
            [g](TSpinEdit*, bool arriba, int anterior) { g->SecondWrap(arriba, anterior); },
            cambio(TControl::seSeg));
        // The milliseconds get an empty wrap event, so going round past 999 or 0 is not reported
        // to the glue and carries nothing into the seconds.
        SpinWrap::AttachSpinWrap(Spin(TControl::seMS), 0, 999, SpinWrap::TWrapEvent{},
                                 cambio(TControl::seMS));
        SpinWrap::AttachSpinWrap(
            Spin(TControl::seHora), modo24 ? 0 : 1, modo24 ? 23 : 12, true,
            [g](TSpinEdit*, bool arriba, int anterior) { g->HourStep(arriba, anterior); },
            cambio(TControl::seHora));
    }
    // Needs Conectar first, as EnlazarHora does. A change in any of these boxes goes to
    // RadioClick, the same entry the hemisphere buttons use, so the glue has one path for an
    // edited place.
    void EnlazarLugar() override {
        if (!g_) return;
        auto* g = g_;
        // acarreo tells whether going round is reported through PlaceWrap. It is false for the
        // degrees and the zone's hours, the leading units, which have no larger box to carry into.
        const auto enlazar = [&](TControl c, int min, int max, bool acarreo) {
            SpinWrap::TWrapEvent alEnvolver;
            if (acarreo)
                alEnvolver = [g, c](TSpinEdit*, bool arriba, int anterior) {
                    g->PlaceWrap(c, arriba, anterior);
                };
            SpinWrap::AttachSpinWrap(Spin(c), min, max, alEnvolver,
                                     [g, c](TSpinEdit*) { g->RadioClick(c); });
        };
        enlazar(TControl::seLatDeg, 0, 90, false);
        enlazar(TControl::seLatMin, 0, 59, true);
        enlazar(TControl::seLatSeg, 0, 59, true);
        enlazar(TControl::seLatMSec, 0, 9, true);
        enlazar(TControl::seLonDeg, 0, 180, false);
        enlazar(TControl::seLonMin, 0, 59, true);
        enlazar(TControl::seLonSeg, 0, 59, true);
        enlazar(TControl::seLonMSec, 0, 9, true);
        enlazar(TControl::seTZGra, -12, 14, false);
        enlazar(TControl::seTZMin, 0, 59, true);
    }
    void SincronizarEnlaces() override { SpinWrap::SyncSpinWrapsOf(pagina_); }
    // Each call with true has to be matched by one with false, also on early returns, or the
    // update stays open. Neither call names a control, so the effect is not limited to a box of
    // this page.
    void Suprimir(bool s) override {
        if (s)
            SpinWrap::BeginSpinWrapUpdate();
        else
            SpinWrap::EndSpinWrapUpdate();
    }
    void EnvolverPorTag(TControl c) override {
        if (auto* s = Spin(c)) SpinWrap::WrapSpinByTag(s);
    }

    // Joins the controls to the glue and has to run before EnlazarHora and EnlazarLugar, which
    // return at once while g_ is null. Call it once per view: a second call would add a second set
    // of connections, and each edit would be handled twice. The glue is not owned here.
    void Conectar(TSucesosPanelGlue& glue) override {
        g_ = &glue;
        auto* g = g_;
        // Wraps a handler so that it runs inside ExceptionGuard::Run, since Qt does not support
        // exceptions that leave a slot. The window is looked up when the signal fires, not when it
        // is connected. The wrapper takes no arguments, so Qt drops those of the signal and the
        // glue reads the control itself.
        auto en = [this](auto cuerpo) {
            return [this, cuerpo] { ExceptionGuard::Run(pagina_->window(), cuerpo); };
        };
        // Day and year only: the change handlers of the time boxes are attached in EnlazarHora,
        // and connecting them here as well would report each change twice.
        for (TControl c : {TControl::seDay, TControl::seYear})
            connect(Spin(c), &TSpinEdit::Changed, this, en([g, c] { g->DateControlChanged(c); }));
        connect(fecha_.Mes, &QComboBox::currentIndexChanged, this,
                en([g] { g->DateControlChanged(TControl::cboMonth); }));
        // clicked and not toggled: it comes once per user click, while toggled would fire for both
        // buttons of a pair and also when Marcar sets one from code.
        for (TControl c : {TControl::rbAM, TControl::rbPM, TControl::rbLatN, TControl::rbLatS,
                           TControl::rbLonE, TControl::rbLonW})
            connect(Radio(c), &QAbstractButton::clicked, this, en([g, c] { g->RadioClick(c); }));
        for (TControl c : {TControl::rb12h, TControl::rb24h})
            connect(Radio(c), &QAbstractButton::clicked, this, en([g, c] { g->HourModeClick(c); }));
        // currentIndexChanged also fires for changes made by code, which is why SetItems and
        // SetIndice block the box's signals.
        connect(Lista(TControl::cbPais), &QComboBox::currentIndexChanged, this,
                en([g] { g->CountryChanged(); }));
        connect(Lista(TControl::cbLugar), &QComboBox::currentIndexChanged, this,
                en([g] { g->PlaceChanged(); }));
        const auto boton = [&](QAbstractButton* b, std::function<void()> accion) {
            if (b) connect(b, &QAbstractButton::clicked, this, en(accion));
        };
        boton(btnAhora_, [g] { g->NowClick(); });
        boton(btnListaSucesos_, [g] { g->AbrirListaSucesos(); });
        boton(btnAutoTZ_, [g] { g->ValidarZonaOnline(); });
        boton(btnMapa_, [g] { g->OpenMapPicker(); });
        boton(btnGuardarLugar_, [g] { g->GuardarLugarEnArchivo(); });
        // Losing the focus is the moment an entry counts as finished, and eventFilter turns it
        // into the exit calls. The month box is left out because a choice in its list is already
        // complete.
        for (TControl c : {TControl::seDay, TControl::seYear, TControl::seHora, TControl::seMin,
                           TControl::seSeg, TControl::seMS})
            Spin(c)->installEventFilter(this);
    }

protected:
    // Turns a FocusOut of a watched box into DateControlExit for day and year, or TimeControlExit
    // for the rest. The control is found by comparing widget pointers. The base class's result is
    // returned, so the event still reaches the box and its own focus handling goes on.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && g_) {
            for (const auto& [c, w] : controles_) {
                if (w != o) continue;
                auto* g = g_;
                const TControl control = c;
                ExceptionGuard::Run(pagina_->window(), [g, control] {
                    if (control == TControl::seDay || control == TControl::seYear)
                        g->DateControlExit(control);
                    else
                        g->TimeControlExit(control);
                });
                break;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    // Null when the control was never created or is of another kind, for example Spin(cbPais).
    // find is used so that a lookup adds no entry. Conectar and the Enlazar methods use the result
    // unchecked and rely on Crear having made those boxes.
    TSpinEdit* Spin(TControl c) const {
        auto it = controles_.find(c);
        return it == controles_.end() ? nullptr : qobject_cast<TSpinEdit*>(it->second);
    }
    QRadioButton* Radio(TControl c) const {
        auto it = controles_.find(c);
        return it == controles_.end() ? nullptr : qobject_cast<QRadioButton*>(it->second);
    }
    QComboBox* Lista(TControl c) const {
        auto it = controles_.find(c);
        return it == controles_.end() ? nullptr : qobject_cast<QComboBox*>(it->second);
    }

    // The one place that fills controles_. The Qt parent owns the widget and the map just points
    // to it, so a control has to be created once: a second creation would replace the entry and
    // leave the first widget unreachable by its TControl.
    template <class W>
    W* Nuevo(QWidget* padre, TControl c, const QRect& r) {
        auto* w = new W(padre);
        w->setObjectName(MainForm_Sucesos::Nombre(c));
        w->setGeometry(r);
        controles_[c] = w;
        return w;
    }
    // The limits are set before the value so that the start value lies inside them. Each box
    // starts at its minimum, which for seTZGra is -12 and not 0 until a zone is written.
    TSpinEdit* NuevoSpin(QWidget* padre, TControl c, const QRect& r, int min, int max) {
        auto* s = Nuevo<TSpinEdit>(padre, c, r);
        s->SetMinValue(min);
        s->SetMaxValue(max);
        s->SetValue(min);
        return s;
    }
    // The explicit group decides which buttons exclude each other, so am/pm, 12/24 hours and each
    // hemisphere pair stay independent.
    QRadioButton* NuevoRadio(QWidget* padre, TControl c, const QRect& r, const char* texto,
                             QButtonGroup* grupo) {
        auto* b = Nuevo<QRadioButton>(padre, c, r);
        b->setText(QString::fromUtf8(texto));
        grupo->addButton(b);
        return b;
    }
    static QLabel* Etiqueta(QWidget* padre, const char* texto, const QRect& r) {
        auto* l = new QLabel(QString::fromUtf8(texto), padre);
        l->setGeometry(r);
        return l;
    }
    // The button is not entered in controles_. The caller keeps the pointer, and Conectar uses it
    // for the click. Without a hint no tooltip is set.
    static QAbstractButton* Boton(QWidget* padre, const char* nombre, const char* texto,
                                  const QRect& r, const char* hint = nullptr) {
        auto* b = new QPushButton(QString::fromUtf8(texto), padre);
        b->setObjectName(nombre);
        b->setGeometry(r);
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        return b;
    }
    // Degrees, minutes, seconds and tenths with the two hemisphere buttons.
    void GrupoDms(const char* titulo, int y, bool latitud) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), pagina_);
        g->setGeometry(4, y, 270, 62);
        // The loop reaches the four boxes by adding i to this first one, so degrees, minutes,
        // seconds and tenths must stay adjacent and in this order in TControl. For the latitude, i
        // = 2 gives seLatSeg with maximum 59 at x = 8 + 92 = 100.
        const TControl c0 = latitud ? TControl::seLatDeg : TControl::seLonDeg;
        const char* etiquetas[] = {"Grado", "Min", "Seg", "MSeg"};
        const int maximos[] = {latitud ? 90 : 180, 59, 59, 9};
        for (int i = 0; i < 4; ++i) {
            Etiqueta(g, etiquetas[i], QRect(8 + 46 * i, 16, 44, 14));
            NuevoSpin(g, static_cast<TControl>(static_cast<int>(c0) + i),
                      QRect(8 + 46 * i, 32, 44, 22), 0, maximos[i]);
        }
        auto* grupo = new QButtonGroup(g);
        // One button of each pair is checked from the start, so a hemisphere can be read before
        // any place is chosen: north for the latitude, west for the longitude.
        if (latitud) {
            NuevoRadio(g, TControl::rbLatN, QRect(198, 18, 34, 18), "N", grupo)->setChecked(true);
            NuevoRadio(g, TControl::rbLatS, QRect(198, 36, 34, 18), "S", grupo);
        } else {
            NuevoRadio(g, TControl::rbLonE, QRect(198, 18, 34, 18), "E", grupo);
            NuevoRadio(g, TControl::rbLonW, QRect(198, 36, 34, 18), "W", grupo)->setChecked(true);
        }
    }

    // Builds the page from top to bottom with fixed positions. Qt's default tab order follows the
    // order of creation, so moving a block also changes how the Tab key walks through the page.
    void Crear(std::array<QLabel*, 5>& resumen) {
        QWidget* p = pagina_;
        Etiqueta(p, "Fecha:", QRect(6, 8, 40, 18));
        // fecha_ and controles_ point to the same three widgets: BirthDateControls works through
        // the first, the lookups by TControl through the second. Both have to be kept in step if a
        // date box is replaced.
        fecha_.Dia = NuevoSpin(p, TControl::seDay, QRect(48, 6, 44, 22), 1, 31);
        fecha_.Mes = Nuevo<QComboBox>(p, TControl::cboMonth, QRect(96, 6, 62, 22));
        fecha_.Anio = NuevoSpin(p, TControl::seYear, QRect(162, 6, 64, 22), 1, 9999);
        BirthDateControls::FillMonthCombo(fecha_.Mes);

        Etiqueta(p, "Hora:", QRect(6, 36, 40, 18));
        // The limits 1 to 12 match the 12 h button checked below. EnlazarHora sets those of the
        // form really in use.
        NuevoSpin(p, TControl::seHora, QRect(48, 34, 44, 22), 1, 12);
        NuevoSpin(p, TControl::seMin, QRect(96, 34, 44, 22), 0, 59);
        NuevoSpin(p, TControl::seSeg, QRect(144, 34, 44, 22), 0, 59);
        NuevoSpin(p, TControl::seMS, QRect(192, 34, 54, 22), 0, 999);

        // The am and pm buttons have a panel of their own so that MostrarAMPM can hide both at
        // once, while the 12 h and 24 h buttons stay on the page.
        pnlAMPM_ = new QWidget(p);
        pnlAMPM_->setObjectName("pnlAMPM");
        pnlAMPM_->setGeometry(44, 60, 104, 22);
        auto* ampm = new QButtonGroup(pnlAMPM_);
        NuevoRadio(pnlAMPM_, TControl::rbAM, QRect(4, 2, 46, 18), "am", ampm)->setChecked(true);
        NuevoRadio(pnlAMPM_, TControl::rbPM, QRect(52, 2, 46, 18), "pm", ampm);
        auto* forma = new QButtonGroup(p);
        NuevoRadio(p, TControl::rb12h, QRect(152, 62, 54, 18), "12 h", forma)->setChecked(true);
        NuevoRadio(p, TControl::rb24h, QRect(208, 62, 54, 18), "24 h", forma);

        btnAhora_ = Boton(p, "btnAhora", "Fecha y Hora Actual", QRect(4, 88, 133, 26),
                          "Fecha y hora actual para el lugar geográfico seleccionado");
        btnListaSucesos_ =
            Boton(p, "btnListaSucesos", "Listado de Sucesos", QRect(141, 88, 133, 26));

        Etiqueta(p, "País:", QRect(6, 124, 40, 18));
        Nuevo<QComboBox>(p, TControl::cbPais, QRect(48, 122, 226, 22));
        Etiqueta(p, "Lugar:", QRect(6, 150, 40, 18));
        Nuevo<QComboBox>(p, TControl::cbLugar, QRect(48, 148, 226, 22));

        // Each group is 62 high, so 174 + 62 = 236 leaves 2 pixels before the next at 238, and
        // that one ends at 300, just above the zone's box at 302. A new height means shifting all
        // that follows.
        GrupoDms(" Latitud ", 174, true);
        GrupoDms(" Longitud ", 238, false);

        auto* tz = new QGroupBox(QStringLiteral(" Time Zone  "), p);
        tz->setGeometry(4, 302, 270, 50);
        Etiqueta(tz, "Hora:", QRect(8, 22, 34, 18));
        NuevoSpin(tz, TControl::seTZGra, QRect(42, 20, 48, 22), -12, 14);
        Etiqueta(tz, "Min:", QRect(96, 22, 30, 18));
        NuevoSpin(tz, TControl::seTZMin, QRect(126, 20, 44, 22), 0, 59);
        btnAutoTZ_ =
            Boton(tz, "btnAutoTZ", "Validar TZ", QRect(178, 19, 84, 24),
                  "Validar TZ online (lat/lon + fecha/hora). Requiere Internet; historico via "
                  "GeoNames (geonames_user.txt).");

        btnMapa_ = Boton(p, "spBtnOpenMap", "Ir a Mapa", QRect(4, 358, 133, 26));
        btnGuardarLugar_ =
            Boton(p, "sbSucesosGuardarLugarEnAge", "Guardar...", QRect(141, 358, 133, 26),
                  "Mapa: punto; Guardar...: país/lugar; Confirmar: escribe .qvx/.age y actualiza "
                  "tránsito.");

        // The solar return's summary; the solar-return controller fills the values.
        auto* rs = new QGroupBox(QStringLiteral(" Datos Astronomicos de la RevSolar "), p);
        rs->setObjectName("gbSucesosRs");
        const char* titulos[] = {"Sol Natal:", "Sol RevSolar:", "Ecl. Obl.:", "Delta T RS:",
                                 "ARMC RS:"};
        const char* valores[] = {"lblSucesosRsSolNatalVal", "lblSucesosRsSolVerVal",
                                 "lblSucesosRsEclipVal", "lblSucesosRsDTVal",
                                 "lblSucesosRsARMCVal"};
        // The widest title sets the column, measured in the current font, so the values line up
        // whatever font is in use.
        int ancho = 0;
        for (const char* t : titulos)
            ancho = std::max(ancho, rs->fontMetrics().horizontalAdvance(QString::fromUtf8(t)));
        // With a widest title of 70 and a font height of 15, the values start at x = 84, are 266 -
        // 84 = 182 wide, and a line takes 17.
        const int x = 8 + ancho + 6, alto = rs->fontMetrics().height() + 2;
        int y = 20;
        for (int i = 0; i < 5; ++i) {
            Etiqueta(rs, titulos[i], QRect(8, y, ancho + 4, alto));
            // Fills the caller's array, so the order of titulos is also the meaning of each index:
            // 0 is the natal Sun, 4 the ARMC. The labels belong to the group box, and the array
            // must not be used after the page is gone.
            auto* v = resumen[i] = new QLabel(rs);
            v->setObjectName(valores[i]);
            // The ARMC with its sign position takes two lines.
            const int lineas = i == 4 ? 2 : 1;
            v->setWordWrap(lineas > 1);
            v->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            v->setGeometry(x, y, 266 - x, alto * lineas);
            y += alto * lineas;
        }
        // The height is known only after the loop. With lines of 17, y runs from 20 over four
        // single rows to 88 and over the double one to 122, so the box is 128 high and the page
        // needs at least 390 + 122 + 10 = 522.
        rs->setGeometry(4, 390, 270, y + 6);
        p->setMinimumSize(278, 390 + y + 10);
    }

    // Not owned. The widgets are children of the page, so they stay on it when this view is
    // destroyed, while the connections made with the view as context end with it.
    QWidget* pagina_;
    QWidget* pnlAMPM_ = nullptr;
    QAbstractButton* btnAhora_ = nullptr;
    QAbstractButton* btnListaSucesos_ = nullptr;
    QAbstractButton* btnAutoTZ_ = nullptr;
    QAbstractButton* btnMapa_ = nullptr;
    QAbstractButton* btnGuardarLugar_ = nullptr;
    BirthDateControls::TControlesFecha fecha_;
    std::map<TControl, QWidget*> controles_;
    // Null until Conectar, and not owned.
    TSucesosPanelGlue* g_ = nullptr;
};

// ---------------------------------------------------------------------------
// The throttle's clock

class TRelojQt : public MainForm_Sucesos::TRelojSucesos {
public:
    // The clock is started here because elapsed has no defined result before start. The window is
    // the connection's context, so alVencer is no longer called once the window is gone.
    TRelojQt(QWidget* ventana, std::function<void()> alVencer) {
        timer_.setSingleShot(true);
        reloj_.start();
        QObject::connect(&timer_, &QTimer::timeout, ventana, [ventana, alVencer] {
            ExceptionGuard::Run(ventana, alVencer);
        });
    }
    // Milliseconds since construction, cut to 32 bits, so the count returns to 0 after about 49.7
    // days. An unsigned difference stays right across that point: from 4294967290 to 10 gives 16.
    uint32_t Ticks() const override { return static_cast<uint32_t>(reloj_.elapsed()); }
    // Starting a running timer restarts it, so there is at most one expiry pending and the last
    // interval given counts.
    void Armar(int ms) override { timer_.start(ms); }
    void Matar() override { timer_.stop(); }

private:
    QTimer timer_;
    QElapsedTimer reloj_;
};

// ---------------------------------------------------------------------------
// The main window as host

class THostFormMain : public MainForm_Sucesos::THostSucesos {
public:
    explicit THostFormMain(TFormMain* f) : f_(f) {}

    void SetAjustesGeneralesYGuardar(bool hora24, bool pm) override {
        f_->SetAjustesGeneralesYGuardar(hora24, pm);
    }
    std::string RutaAjustes() const override { return AppVersion::IniFilePath(); }
    double AhoraUTC() const override { return CalcAstrol::AhoraUTC(); }
    double AhoraLocal() const override { return DateTimeRtl::NowLocal(); }

    void FijarSuceso(double momento, double lat, double lonEste) override {
        f_->FijarSuceso(momento, lat, lonEste);
    }
    void RecalcularCartaActivaEnSuceso() override { f_->RecalcularCartaActivaEnSuceso(); }
    void MoverSuceso(double momento, double lat, double lonEste,
                     std::optional<TCambioSesion> cambio) override {
        f_->MoverSuceso(momento, lat, lonEste, cambio);
    }
    void AvisarCambio(TCambioSesion cambio) override { f_->Avisar(cambio); }
    // The houses are copied out of the chart as well, because the record carries Casas and CasasAR
    // beside Carta.
    void ColocarRetorno(const TCartaData& c, double momento, double zona) override {
        TFormMain::TRetornoColocado r;
        r.Carta = c;
        r.Casas = c.Casas;
        r.CasasAR = c.CasasAR;
        r.Momento = momento;
        r.Zona = zona;
        f_->ColocarRetorno(r);
    }
    void InvalidarCacheSuceso() override { f_->InvalidarCacheSuceso(); }
    void InvalidarCacheCartaActiva() override { f_->InvalidarCacheCartaActiva(); }

    TModo ModoActivo() const override { return f_->Sesion().Modos().Modo; }
    // Refreshes the controller of the given mode and its window, then recalculates the active
    // chart in every mode, Ninguno included. Controllers and windows may not exist yet, so each is
    // tested before use.
    void RefrescarModo(TModo m) override {
        // The slot in RetornoGlue is tested before Retorno(c) is called, so a return never opened
        // is skipped. The window is handled apart, since either can exist without the other.
        const auto retorno = [this](Retornos::TCuerpo c) {
            if (f_->RetornoGlue[static_cast<std::size_t>(Retornos::Indice(c))])
                f_->Retorno(c).Refresh();
            if (auto* v = FormRetorno::GetInstancia(c)) v->ActualizarReubicacion();
        };
        // No default branch, so the compiler can warn when a new TModo has no case here.
        switch (m) {
        case TModo::Ninguno: break;
        case TModo::RevSolar:
            if (f_->RevSolarGlue) f_->RevSolarGlue->Refresh();
            if (auto* v = RevSolarGeoForm::GetInstancia()) v->ActualizarReubicacion();
            break;
        case TModo::RetornoVenus: retorno(Retornos::TCuerpo::Venus); break;
        case TModo::RetornoMercurio: retorno(Retornos::TCuerpo::Mercurio); break;
        case TModo::RetornoLunar: retorno(Retornos::TCuerpo::Luna); break;
        case TModo::Lunacion:
            if (f_->LunacionesGlue) f_->LunacionesGlue->Refresh();
            break;
        case TModo::RetornoJupiter: retorno(Retornos::TCuerpo::Jupiter); break;
        case TModo::RetornoSaturno: retorno(Retornos::TCuerpo::Saturno); break;
        case TModo::RetornoMarte: retorno(Retornos::TCuerpo::Marte); break;
        case TModo::RetornoNodo: retorno(Retornos::TCuerpo::Nodo); break;
        }
        // The chart set at the moment too, before the views are told.
        f_->RecalcularCartaActivaEnSuceso();
    }
    void LimpiarModos() override { f_->LimpiarModos(); }
    void ReiniciarRetornos() override {
        if (f_->RevSolarGlue) {
            f_->RevSolarGlue->ModoPolich = true;
            f_->RevSolarGlue->ReiniciarEstadoPanel();
        }
        if (auto* v = RevSolarGeoForm::GetInstancia()) v->Reiniciar();
        // Walks the table of returns instead of naming the bodies, so a return added there is
        // covered too. Windows that are not open give null and are skipped.
        for (const Retornos::TRetorno& r : Retornos::Tabla())
            if (auto* v = FormRetorno::GetInstancia(r.Cuerpo)) v->InvalidarResultado();
    }

    bool TablaVectoresSigueSuceso() const override {
        return f_->NotebookReportGlue && f_->NotebookReportGlue->TablaVectoresSigueSuceso();
    }
    // Needs page 1 in front and the table created. The page number is fixed here, as 0 is in
    // MostrarTransitoEnRuedaExterna, so reordering the notebook's pages means changing both.
    bool TablaVectoresEnPantalla() const override {
        return f_->nbkMainInfo && f_->nbkMainInfo->currentIndex() == 1 && f_->Tablas.TablaVectores;
    }
    int GetPaginaInfo() const override { return f_->GetPaginaInfo(); }
    void SetPaginaInfo(int p) override {
        if (f_->nbkMainInfo) f_->nbkMainInfo->setCurrentIndex(p);
    }
    void MostrarTransitoEnRuedaExterna() override {
        if (f_->nbkMainInfo) f_->nbkMainInfo->setCurrentIndex(0);
        TRevSolarMainGlue::PonerRuedaDoble(*AccesosDeFormMain(f_));
    }

    void Mensaje(const std::string& t) override { MsgDlg::Information(f_, t); }
    void Informacion(const std::string& t) override { MsgDlg::Information(f_, t); }
    // The wait lasts as long as the object in espera_. Calls are not counted: a second true
    // replaces the object, and the first false ends the wait however many came before.
    void CursorEspera(bool activo) override {
        if (activo)
            espera_.emplace();
        else
            espera_.reset();
    }

    // Blocks until the dialog closes. The handlers are set before CargarPersona so that they are
    // in place while it loads, and they go away with the dialog.
    void AbrirEventos(const std::string& ruta, Int32 id, MainForm_Sucesos::TOnEstadoPanel alLeer,
                      MainForm_Sucesos::TOnEvento alElegir) override {
        TFormEventos v(f_);
        v.OnLeerPanelSuceso = std::move(alLeer);
        v.OnSucesoElegido = std::move(alElegir);
        v.CargarPersona(ruta, id);
        v.exec();
    }
    // The adapter drops the form's pointer, so the glue receives just the place. Longitudes are
    // east positive here, unlike GetLongitude of the panel.
    void AbrirMapa(double lat, double lonEste, MainForm_Sucesos::TOnLugarMapa alElegir) override {
        MapPicker::TFormMapPicker v(f_);
        v.OnPick = [alElegir](MapPicker::TFormMapPicker*, const std::string& texto, double la,
                              double lo, const std::string& pais, const std::string& lugar) {
            alElegir(texto, la, lo, pais, lugar);
        };
        v.SetCenter(lat, lonEste);
        v.exec();
    }
    // pais and lugar go in as the proposal and come out as the user's entry. On cancel they keep
    // their old values and the result is false.
    bool PedirLugarNuevo(std::string& pais, std::string& lugar, double zona) override {
        TFormSucesosNuevoLugar v(f_);
        v.Preparar(pais, lugar, zona);
        if (v.exec() != QDialog::Accepted) return false;
        pais = v.Pais();
        lugar = v.Lugar();
        return true;
    }
    void ReverseGeocode(std::string& texto, std::string& pais, std::string& lugar, double lat,
                        double lonEste) override {
        EsperaRed::Ejecutar(f_, MapPicker::kTextoNombreLugar, [&] {
            MapPicker::ReverseGeocode(texto, pais, lugar, lat, lonEste);
        });
    }
    // The body writes to ok and to the caller's variables by reference, so Ejecutar must be done
    // with it when it returns. ok starts false, so a lookup that never got to run counts as
    // failed.
    bool LookupUtcOffset(double& horas, std::string& tzId, std::string& fuente, double lat,
                         double lonEste, double fechaLocal, std::string& mensaje) override {
        bool ok = false;
        EsperaRed::Ejecutar(f_, TimezoneOnline::kTextoConsultaZona, [&] {
            ok = TimezoneOnline::LookupUtcOffset(horas, tzId, fuente, lat, lonEste, fechaLocal,
                                                 mensaje);
        });
        return ok;
    }

private:
    TFormMain* f_;
    std::optional<TWaitCursor> espera_;
};

}  // namespace

// Defined here because its types are local to this file. Just the constructor that takes the
// window creates it.
struct TSucesosPanelGlue::TPropio {
    std::unique_ptr<TVistaQt> Vista;
    std::unique_ptr<TRelojQt> Reloj;
    std::unique_ptr<THostFormMain> Host;
};

// Works on objects the caller supplies and keeps. It stores bare pointers, so all four must
// outlive the glue.
TSucesosPanelGlue::TSucesosPanelGlue(const TFormMainServicios& lee,
                                     MainForm_Sucesos::THostSucesos& host,
                                     MainForm_Sucesos::TVistaSucesos& vista,
                                     MainForm_Sucesos::TRelojSucesos& reloj)
    : lee_(&lee), host_(&host), vista_(&vista), reloj_(&reloj) {}

TSucesosPanelGlue::TSucesosPanelGlue(TFormMain* owner)
    : propio_(std::make_unique<TPropio>()), owner_(owner), lee_(owner) {
    propio_->Vista = std::make_unique<TVistaQt>(owner->pnlSucesos, owner->ResumenRevSolar);
    // The lambda holds this, so the glue must stay at its address. The timer belongs to propio_
    // and ends with the glue, so it cannot fire into a destroyed one.
    propio_->Reloj = std::make_unique<TRelojQt>(owner, [this] { TimerFired(); });
    propio_->Host = std::make_unique<THostFormMain>(owner);
    host_ = propio_->Host.get();
    vista_ = propio_->Vista.get();
    reloj_ = propio_->Reloj.get();
    // Comes last: from here on the window can call the panel, and host, view and clock have to be
    // in place by then.
    owner->SetPanelSucesos(this);
}

// The window lets go of the panel before the members are destroyed, so it cannot reach a
// half-destroyed one. The destructor has to be defined where TPropio is complete, because the
// unique_ptr deletes it here.
TSucesosPanelGlue::~TSucesosPanelGlue() {
    if (owner_) owner_->SetPanelSucesos(nullptr);
}
