/*
 * Searches a date range for crossings between transiting planets and target points at a chosen
 * place, and lists them in a sortable grid. CargarCartaActiva has to run first, since it supplies
 * the chart, person, places and starting dates. The modes meet in objetivos_: it holds the targets
 * of either the natal chart or the solar return, and btnBuscarClick passes it to the search
 * whichever mode filled it. The crossings found stay in cruces_ and their sort state in orden_, so
 * a click on a header reorders and redraws them without a new search.
 */
#include "FormPrediccionTA.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "AgendaProgress.h"
#include "BirthDateControls.h"
#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MsgDlg.h"
#include "Paralelo.h"
#include "RevSolarGeo.h"
#include "RevSolarGeoForm.h"
#include "SearchGuard.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "WaitCursor.h"

using namespace PrediccionVentanaTA;

namespace {

const char* const kTitulo = "Prediccion - Transitos Ascensionales";
// Past this much work (days times pairs: three days of every pair, a second
// or two) the search shows its progress and can be stopped.
constexpr double kTrabajoConProgreso = 3 * 144;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Names and places a control. A negative width or height keeps the control's own size, so
// adjustSize must run before width() and height() are read. Coordinates count from the parent's
// corner, which for the date controls is their group box.
void Fijar(QWidget* w, const char* nombre, int x, int y, int ancho = -1, int alto = -1) {
    w->setObjectName(nombre);
    w->adjustSize();
    w->setGeometry(x, y, ancho < 0 ? w->width() : ancho, alto < 0 ? w->height() : alto);
}

// Mind the two orders: the controls go in as day, month, year, the values as year, month, day.
void FijarFecha(TSpinEdit* dia, QComboBox* mes, TSpinEdit* anio, double fecha) {
    int a = 0, m = 0, d = 0;
    DateTimeRtl::DecodeDate(fecha, a, m, d);
    BirthDateControls::SetYMD({dia, mes, anio}, a, m, d);
}

}  // namespace

TFormPrediccionTA::TFormPrediccionTA(QWidget* owner) : QDialog(owner) {
    setObjectName("FormPrediccionTA");
    setWindowTitle(kTitulo);
    setModal(true);
    setFont(FontMap::MapFont("Segoe UI", 8));
    setFixedSize(680, 560);
    FormCreate();
}

void TFormPrediccionTA::FormCreate() {
    lblCarta = new QLabel("Carta activa cargada", this);
    Fijar(lblCarta, "lblCarta", 8, 8, 320);

    // Builds one date group. The pointers come in by reference so that the lambda fills the
    // window's own members. The day box takes 1 to 31; nothing here ties that limit to the month.
    auto trio = [this](QGroupBox*& gb, const char* nombre, const char* titulo, int x,
                       TSpinEdit*& dia, QComboBox*& mes, TSpinEdit*& anio, const char* nDia,
                       const char* nMes, const char* nAnio) {
        gb = new QGroupBox(titulo, this);
        Fijar(gb, nombre, x, 28, 160, 56);
        dia = new TSpinEdit(gb);
        dia->SetMinValue(1);
        dia->SetMaxValue(31);
        Fijar(dia, nDia, 6, 22, 40, 24);
        mes = new QComboBox(gb);
        BirthDateControls::FillMonthCombo(mes);
        Fijar(mes, nMes, 48, 22, 54, 24);
        anio = new TSpinEdit(gb);
        anio->SetMinValue(1);
        anio->SetMaxValue(9999);
        Fijar(anio, nAnio, 104, 22, 50, 24);
    };
    trio(gbDesde, "gbDesde", "Desde", 8, seDesdeDay, cboDesdeMonth, seDesdeYear, "seDesdeDay",
         "cboDesdeMonth", "seDesdeYear");
    trio(gbHasta, "gbHasta", "Hasta", 176, seHastaDay, cboHastaMonth, seHastaYear, "seHastaDay",
         "cboHastaMonth", "seHastaYear");

    lblUbicacion = new QLabel("Ubicacion:", this);
    Fijar(lblUbicacion, "lblUbicacion", 340, 32);
    cboUbicacion = new QComboBox(this);
    Fijar(cboUbicacion, "cboUbicacion", 340, 48, 260, 24);

    rgCompararContra = new QGroupBox("Comparar contra", this);
    // One row: the title, then the two items, above the year controls.
    rgCompararContra->setObjectName("rgCompararContra");
    rgCompararContra->setFlat(true);
    rgCompararContra->setGeometry(340, 76, 330, 24);
    grupoComparar_ = new QButtonGroup(this);
    const char* opciones[2] = {"Carta Natal", "Revolucion Solar"};
    for (int i = 0; i < 2; ++i) {
        auto* rb = new QRadioButton(opciones[i], rgCompararContra);
        rb->setObjectName(i == 0 ? "rbCartaNatal" : "rbRevolucionSolar");
        rb->setGeometry(100 + i * 100, 4, 110, 20);
        // The id is what ModoRevolucion tests: 0 is the natal chart, 1 the solar return.
        grupoComparar_->addButton(rb, i);
    }
    grupoComparar_->button(0)->setChecked(true);
    connect(grupoComparar_, &QButtonGroup::idClicked, this,
            [this](int) { ExceptionGuard::Run(this, [this] { rgCompararContraClick(); }); });

    lblAnioRS = new QLabel(QString::fromUtf8("Año RS:"), this);
    Fijar(lblAnioRS, "lblAnioRS", 340, 104);
    seAnioRS = new TSpinEdit(this);
    seAnioRS->SetMinValue(1);
    seAnioRS->SetMaxValue(9999);
    Fijar(seAnioRS, "seAnioRS", 406, 100, 60, 22);
    connect(seAnioRS, &TSpinEdit::Changed, this,
            [this] { ExceptionGuard::Run(this, [this] { seAnioRSChange(); }); });
    // Beside the year rather than on its label.
    chkUsarGeometrica = new QCheckBox("Usar Rev. Solar Geometrica", this);
    Fijar(chkUsarGeometrica, "chkUsarGeometrica", 474, 102, 192, 20);
    connect(chkUsarGeometrica, &QCheckBox::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { chkUsarGeometricaClick(); }); });

    lblPlanetaTransito = new QLabel("Planeta en transito:", this);
    Fijar(lblPlanetaTransito, "lblPlanetaTransito", 8, 92);
    cboPlanetaTransito = new QComboBox(this);
    Fijar(cboPlanetaTransito, "cboPlanetaTransito", 8, 108, 160, 24);
    lblPuntoObjetivo = new QLabel("Punto objetivo:", this);
    Fijar(lblPuntoObjetivo, "lblPuntoObjetivo", 176, 92);
    cboPuntoObjetivo = new QComboBox(this);
    Fijar(cboPuntoObjetivo, "cboPuntoObjetivo", 176, 108, 160, 24);
    // Item i holds body i + 1, and btnBuscarClick relies on this to turn a list position into a
    // body number. Both lists must keep the order 1 to 12 with no gaps.
    for (int n = 1; n <= 12; ++n) {
        cboPlanetaTransito->addItem(Q(NombreCuerpo(n)));
        cboPuntoObjetivo->addItem(Q(NombreCuerpo(n)));
    }
    cboPlanetaTransito->setCurrentIndex(0);
    cboPuntoObjetivo->setCurrentIndex(0);

    btnBuscar = new QPushButton("Buscar", this);
    Fijar(btnBuscar, "btnBuscar", 340, 132, 100, 25);
    connect(btnBuscar, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { btnBuscarClick(); }); });

    sgResultados = new TStringGrid(this);
    sgResultados->setObjectName("sgResultados");
    sgResultados->setGeometry(8, 168, 656, 340);
    sgResultados->SetColCount(3);
    sgResultados->SetRowCount(1);
    sgResultados->SetFixedRows(1);
    sgResultados->SetFixedCols(0);
    sgResultados->SetDefaultColWidth(200);
    sgResultados->SetDefaultRowHeight(18);
    for (int c = 0; c < 3; ++c) {
        sgResultados->SetColWidth(c, 200);
        sgResultados->SetCell(c, 0, Encabezados[c]);
    }
    sgResultados->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                             goRowSelect);
    // sgResultadosMouseDown: a press on the header sorts by its column.
    sgResultados->OnMouseUp = [this](TStringGrid& grid, TMouseButton, int x, int y) {
        int col = -1, row = -1;
        // The order of the tests matters: an empty list stops at once, and MouseToCell has to fill
        // row before it is compared.
        if (!cruces_.empty() && grid.MouseToCell(x, y, col, row) && row == 0)
            ExceptionGuard::Run(this, [&] { OrdenarPorColumna(col); });
    };

    lblResultado = new QLabel(this);
    lblResultado->setWordWrap(true);
    Fijar(lblResultado, "lblResultado", 8, 512, 570, 26);
    btnCerrar = new QPushButton("Cerrar", this);
    Fijar(btnCerrar, "btnCerrar", 584, 512, 80, 25);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::reject);

    // Matches the natal button checked above: the year and the two filters serve only the solar
    // return.
    HabilitarRevolucion(false);
}

void TFormPrediccionTA::CargarCartaActiva(const std::string& Ruta, Int32 Indice,
                                          const TCartaData& CartaNatal) {
    // Keeps seAnioRSChange quiet while seAnioRS is set below. At that point the solar return may
    // still be the checked mode from an earlier chart and persona_ still that chart's person, so a
    // recalculation would mix two charts. Fin clears the flag on every way out, exceptions
    // included.
    cargando_ = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{cargando_};
    ruta_ = Ruta;
    indice_ = Indice;
    natal_ = CartaNatal;
    lblCarta->setText("Carta activa cargada");
    objetivos_ = ObjetivosDeCarta(natal_);

    const QDate hoy = QDate::currentDate();
    const TFechasIniciales f =
        FechasIniciales(DateTimeRtl::EncodeDate(hoy.year(), hoy.month(), hoy.day()));
    BirthDateControls::SetYMD({seDesdeDay, cboDesdeMonth, seDesdeYear}, f.DesdeAnio, f.DesdeMes,
                              f.DesdeDia);
    BirthDateControls::SetYMD({seHastaDay, cboHastaMonth, seHastaYear}, f.HastaAnio, f.HastaMes,
                              f.HastaDia);
    seAnioRS->SetValue(f.AnioRS);

    // setChecked does not emit idClicked, so rgCompararContraClick does not run. Its natal branch
    // is done by hand instead: the controls are disabled here and objetivos_ was set above.
    grupoComparar_->button(0)->setChecked(true);
    HabilitarRevolucion(false);

    cboUbicacion->clear();
    lugares_.Clear();
    AgeFile::CargarLugares(ruta_, lugares_);
    for (int32_t i = 0; i < lugares_.Count(); ++i) {
        TAgeLocation l;
        lugares_.GetItem(i, l);
        // The LocID travels as the item's data, so LugarElegido looks the place up by id and does
        // not depend on its position in the list.
        cboUbicacion->addItem(Q(l.Lugar), l.LocID);
    }
    cboUbicacion->setCurrentIndex(LugarPreseleccionado(lugares_, natal_));

    // Starting from a blank record keeps the previous chart's person out of this one. LeerPersona
    // is given lugares_, so the places have to be loaded before this point.
    persona_ = TPersona{};
    AgeFile::LeerPersona(ruta_, indice_, &lugares_, persona_);

    cruces_.clear();
    orden_ = TOrden{};
    // Only the header row is left, in step with the emptied cruces_.
    sgResultados->SetRowCount(1);
    lblResultado->clear();
}

bool TFormPrediccionTA::ModoRevolucion() const { return grupoComparar_->checkedId() == 1; }

// chkUsarGeometrica is not in this list: it stays usable in natal mode, and its state is read when
// the solar return is next calculated.
void TFormPrediccionTA::HabilitarRevolucion(bool si) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblAnioRS, seAnioRS, lblPlanetaTransito,
                                         cboPlanetaTransito, lblPuntoObjetivo, cboPuntoObjetivo})
        w->setEnabled(si);
}

// False when nothing is selected or the id is not found. The index test comes first, so no lookup
// is made for a missing item.
bool TFormPrediccionTA::LugarElegido(TAgeLocation& Lugar) const {
    return cboUbicacion->currentIndex() >= 0 &&
           AgeFile::BuscarLugarPorId(&lugares_, cboUbicacion->currentData().toInt(), Lugar);
}

void TFormPrediccionTA::rgCompararContraClick() {
    if (ModoRevolucion()) {
        HabilitarRevolucion(true);
        CalcularObjetivosRevolucion();
    } else {
        HabilitarRevolucion(false);
        // Going back to the natal chart restores its targets but leaves the date range as it
        // stands, even if a solar return had set it.
        objetivos_ = ObjetivosDeCarta(natal_);
    }
}

void TFormPrediccionTA::seAnioRSChange() {
    if (!cargando_ && ModoRevolucion()) CalcularObjetivosRevolucion();
}

void TFormPrediccionTA::chkUsarGeometricaClick() {
    if (ModoRevolucion()) CalcularObjetivosRevolucion();
}

// Calculates the targets of the solar return for the year in seAnioRS, together with the date
// range to search. The outcome is applied as a whole: on failure the message is shown, and
// objetivos_ and both dates keep their previous values.
void TFormPrediccionTA::CalcularObjetivosRevolucion() {
    TAgeLocation lugar;
    const bool hayLugar = LugarElegido(lugar);
    const bool polich = RevSolarGeoForm::ModoPolichActivo(!chkUsarGeometrica->isChecked());
    TObjetivosRetorno r;
    std::string mensaje;
    bool ok = false;
    {
        // The inner block ends the wait cursor before a message box can open.
        TWaitCursor espera;
        // The place is optional here: with none chosen a null pointer is passed. btnBuscarClick,
        // in contrast, refuses to search without one.
        ok = ObjetivosRevolucion(persona_, natal_, hayLugar ? &lugar : nullptr, seAnioRS->Value(),
                                 polich, r, mensaje);
    }
    if (!ok) return MsgDlg::Information(this, mensaje);
    objetivos_ = r.Objetivos;
    FijarFecha(seDesdeDay, cboDesdeMonth, seDesdeYear, r.Desde);
    FijarFecha(seHastaDay, cboHastaMonth, seHastaYear, r.Hasta);
}

void TFormPrediccionTA::btnBuscarClick() {
    const bool natal = !ModoRevolucion();
    double desde = 0, hasta = 0;
    std::string mensaje;
    // The month combos count from 0, hence the + 1. A refused range returns before anything is
    // changed, so the previous list stays.
    if (!VentanaBusqueda(seDesdeDay->Value(), cboDesdeMonth->currentIndex() + 1,
                         seDesdeYear->Value(), seHastaDay->Value(),
                         cboHastaMonth->currentIndex() + 1, seHastaYear->Value(), natal, desde,
                         hasta, mensaje))
        return MsgDlg::Information(this, mensaje);
    TAgeLocation lugar;
    if (!LugarElegido(lugar))
        return MsgDlg::Information(this, "No se pudo resolver la ubicacion elegida.");
    // 0 means no filter. Natal mode searches all 12 x 12 = 144 pairs, while the solar return
    // searches the one chosen pair: the third item, index 2, gives body 3.
    const int filtroPlaneta = natal ? 0 : cboPlanetaTransito->currentIndex() + 1;
    const int filtroPunto = natal ? 0 : cboPuntoObjetivo->currentIndex() + 1;

    // The search fills a local list, so that a stopped one leaves cruces_ untouched.
    TPrediccionCruceArray cruces;
    auto buscar = [&](const TProgresoTA& progreso) {
        // The longitude changes sign because the search counts it in the opposite direction to the
        // place record.
        return BuscarCrucesMotor(objetivos_, cruces, desde, hasta, lugar.Latitud, -lugar.Longitud,
                                 natal_.ModoDeltaT, filtroPlaneta, filtroPunto, progreso,
                                 Paralelo::HilosDisponibles());
    };
    const double pares = natal ? 144 : 1;
    const double dias = RevSolarGeo::AContinuo(hasta) - RevSolarGeo::AContinuo(desde);
    // The limit is 3 x 144 = 432. A natal search, with 144 pairs, gets the progress window when it
    // covers more than 3 days; a single pair gets it only beyond 432 days.
    if (dias * pares <= kTrabajoConProgreso) {
        TWaitCursor espera;
        // With an empty progress function nothing can stop this search, so its return value is not
        // needed.
        buscar({});
    } else {
        // Progress and "Detener"; no other input reaches any window
        // meanwhile.
        TFormAgendaCalcProgress progreso(this);
        progreso.setWindowTitle(kTitulo);
        progreso.Preparar(kTitulo, false);
        SearchGuard guardia(this, &progreso);
        progreso.ProcesarEventos = [&guardia] { guardia.ProcesarEventos(); };
        btnBuscar->setEnabled(false);
        // Enables the button again however the block ends: finished, stopped or left by an
        // exception.
        struct Rehabilitar {
            QPushButton* b;
            ~Rehabilitar() { b->setEnabled(true); }
        } rehabilitar{btnBuscar};
        progreso.show();
        // Returning false asks the search to stop, either for "Detener" or for a request to close.
        // Both flags are read after Actualizar, at each progress step.
        const bool completa = buscar([&](double f, std::size_t n) {
            progreso.Actualizar(f, static_cast<int>(n));
            return !progreso.Detenido && !guardia.CierrePedido();
        });
        // Stopped: the previous list stays.
        if (!completa) return;
    }
    cruces_ = std::move(cruces);
    // The reset drops the column and direction chosen for the previous list, so every new list
    // starts from the same order, that of the third column.
    orden_ = TOrden{};
    orden_.Clic(2);
    OrdenarCruces(cruces_, orden_.Columna, orden_.Ascendente);
    MostrarResultados();
}

// Sorts cruces_ itself and not the grid's text, then redraws, so that grid rows and list entries
// keep matching.
void TFormPrediccionTA::OrdenarPorColumna(int Columna) {
    orden_.Clic(Columna);
    OrdenarCruces(cruces_, orden_.Columna, orden_.Ascendente);
    MostrarResultados();
}

void TFormPrediccionTA::MostrarResultados() {
    sgResultados->BeginUpdate();
    // Row 0 is the header and crossing r goes to row r + 1: 5 crossings need 6 rows. With none,
    // only the header remains and the label gets the text for 0.
    sgResultados->SetRowCount(static_cast<int>(cruces_.size()) + 1);
    for (int c = 0; c < 3; ++c) sgResultados->SetCell(c, 0, Encabezados[c]);
    for (std::size_t r = 0; r < cruces_.size(); ++r) {
        const auto fila = FilaCruce(cruces_[r]);
        for (int c = 0; c < 3; ++c) sgResultados->SetCell(c, static_cast<int>(r) + 1, fila[c]);
    }
    // Columns grow to their widest text; the given widths are the least.
    sgResultados->FitColsToCells(2 + 2);
    // Pairs with BeginUpdate above; the rows, texts and column widths are all changed between the
    // two.
    sgResultados->EndUpdate(true);
    lblResultado->setText(Q(TextoResultado(cruces_.size())));
}
