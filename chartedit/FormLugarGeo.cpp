/*
 * Edits one place: country, name, coordinates in degrees, minutes, seconds and tenths, and UTC
 * offset. EditarLugar runs the form: SetLugar spreads a record over the controls, Guardar gathers
 * them into LugarEditado, and the caller's record changes only on acceptance. Stored longitudes
 * are positive to the west, while GetLatLon and the map count east as positive, so the two must
 * not be mixed. Writes to the spins go through EscribirGrupo and EscribirZona, which silence the
 * carry handlers meanwhile. The map, the lookup, the clock and modal runs are reached through the
 * replaceable functions of Dialogos().
 */
#include "FormLugarGeo.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "EsperaRed.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "FormGeoNamesSetup.h"
#include "FormPais.h"
#include "GeoDmsSpin.h"
#include "MapPickerForm.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "SpinEdit.h"
#include "SpinWrap.h"
#include "TextUtil.h"
#include "TimezoneOnline.h"

namespace fs = std::filesystem;

namespace FormLugarGeo {

// Limite chooses the clamp: 90 means latitude, anything else longitude. The tenths are limited
// separately because those clamps take only degrees, minutes and seconds.
TDms LimitarGrupo(TDms G, int Limite) {
    if (Limite == 90)
        GeoDmsSpin::ClampLatDms(G.D, G.M, G.S);
    else
        GeoDmsSpin::ClampLonDms(G.D, G.M, G.S);
    G.T = std::clamp(G.T, 0, 9);
    return G;
}

// Splits the magnitude only; the sign belongs to the N/S and W/E buttons. NaN and infinity give a
// default group, and larger values are cut to Limite first. For example, -33.75 gives 33 degrees,
// 45 minutes, 0 seconds and 0 tenths.
TDms AGrupo(double Valor, int Limite) {
    TDms g;
    double a = std::fabs(Valor);
    if (!std::isfinite(a)) return g;
    a = std::min(a, static_cast<double>(Limite));
    const ComunData::TGMS d = ComunData::DescomponerGMS(a, ComunData::TPrecisionGMS::Decimas);
    g.D = static_cast<int>(d.Grados);
    g.M = d.Minutos;
    g.S = d.Segundos;
    g.T = d.Fraccion;
    g = LimitarGrupo(g, Limite);
    // Nothing lies beyond the limit itself.
    if (g.D == Limite) g.T = 0;
    return g;
}

// A tenth of a second is 1/36000 of a degree. 33, 30, 45, 0 gives 33 + 0.5 + 0.0125 = 33.5125; the
// callers add the sign.
double GrupoAGrados(const TDms& G) { return G.D + G.M / 60.0 + G.S / 3600.0 + G.T / 36000.0; }

// For the stored convention: 70.5 is west and -70.5 east. Zero counts as west, and so does NaN,
// because the test is a negated "below zero".
bool LongitudEsOeste(double LongitudOestePositiva) { return !(LongitudOestePositiva < 0); }

// For the map's convention: -70.5 is west. Zero counts as east here, unlike in LongitudEsOeste.
bool PickEsOeste(double LonEstePositiva) { return LonEstePositiva < 0; }

// An int has no minus zero, so an offset of -0.5 would lose its sign once split into 0 hours and
// 30 minutes. The hour therefore travels as text, here "-0", and CamposAZona reads the sign back
// from it.
TZonaHM ZonaACampos(double Zona) {
    int h = 0, m = 0;
    TimezoneOnline::HoursToHM(Zona, h, m);
    GeoDmsSpin::ClampTzHM(h, m);
    TZonaHM z;
    z.Min = m;
    z.Hora = (h == 0 && m > 0 && Zona < 0) ? "-0" : std::to_string(h);
    return z;
}

// The minutes extend the hour away from zero: "-3" with 30 gives -(3 + 0.5) = -3.5, and "-0" with
// 30 gives -0.5. Text that is not a whole number counts as hour 0.
double CamposAZona(const std::string& HoraTexto, int Min) {
    const std::string t = TextUtil::Trim(HoraTexto);
    int32_t h = 0;
    if (!NumText::TryParseInt32(t, h)) h = 0;
    int hi = h, m = Min;
    GeoDmsSpin::ClampTzHM(hi, m);
    const bool negativa = hi < 0 || (!t.empty() && t[0] == '-');
    const double abs = std::abs(hi) + m / 60.0;
    return negativa ? -abs : abs;
}

namespace {

TDateTime AhoraLocal() {
    // The clock is read once, so date and time cannot fall on different sides of midnight.
    // Milliseconds are dropped.
    const QDateTime n = QDateTime::currentDateTime();
    const QDate d = n.date();
    const QTime t = n.time();
    return DateTimeRtl::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                       t.second(), 0);
}

}  // namespace

// Sets the real dialogs, lookup and clock; calling it again undoes any replacement.
void TDialogos::Reset() {
    EjecutarModal = [](QDialog& d) { return d.exec(); };
    MostrarMapa = [](QWidget* Owner, double Lat, double Lon, TPick OnPick) {
        auto* mapa = new MapPicker::TFormMapPicker(Owner);
        // Only the coordinates of a pick are passed on. exec() blocks, so picks arrive while
        // MostrarMapa is still running, and the map is deleted once it closes.
        mapa->OnPick = [OnPick](MapPicker::TFormMapPicker*, const std::string&, double lat,
                                double lon, const std::string&,
                                const std::string&) { OnPick(lat, lon); };
        mapa->SetCenter(Lat, Lon);
        mapa->exec();
        delete mapa;
    };
    EnsureGeoNamesUser = [] { return FormGeoNamesSetup::EnsureGeoNamesUser(); };
    LookupUtcOffset = TimezoneOnline::LookupUtcOffset;
    Ahora = AhoraLocal;
}

TDialogos& Dialogos() {
    static TDialogos d = [] {
        TDialogos x;
        x.Reset();
        return x;
    }();
    return d;
}

// Cancelling returns false and leaves Lugar untouched. The date is handed over only with HayFecha;
// ValidarTZ takes a FechaConsulta of 0 as "no date" and uses the current time.
bool EditarLugar(QWidget* Padre, const std::string& Titulo, TAgeLocation& Lugar, bool HayFecha,
                 double FechaConsulta) {
    TFormLugarGeo f(Padre);
    f.setWindowTitle(QString::fromStdString(Titulo));
    f.SetLugar(Lugar);
    if (HayFecha) f.FechaConsulta = FechaConsulta;
    if (Dialogos().EjecutarModal(f) != QDialog::Accepted) return false;
    Lugar = f.LugarEditado;
    return true;
}

}  // namespace FormLugarGeo

using namespace FormLugarGeo;

namespace {

TSpinEdit* NuevoSpin(QWidget* padre, const char* nombre, int x, int y, int min, int max) {
    auto* s = new TSpinEdit(padre);
    s->setObjectName(nombre);
    s->SetMinValue(min);
    s->SetMaxValue(max);
    s->setGeometry(x, y, 50, 22);
    return s;
}

QLabel* NuevaEtiqueta(QWidget* padre, const char* texto, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(texto), padre);
    l->move(x, y);
    l->adjustSize();
    return l;
}

}  // namespace

TFormLugarGeo::TFormLugarGeo(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName("FormLugarGeo");
    setWindowTitle(QString::fromUtf8("Crear Lugar Geográfico"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(FontMap::MapFont("MS Sans Serif", 8));
    setFixedSize(560, 278);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* cabecera = new QFrame(this);
    cabecera->setObjectName("pnlCabecera");
    cabecera->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cabecera->setGeometry(0, 0, 560, 70);
    NuevaEtiqueta(cabecera, "País:", 12, 12);
    cboPais = new QComboBox(cabecera);
    cboPais->setObjectName("cboPais");
    cboPais->setEditable(true);
    // Typed text does not become an item; the list grows only through SeleccionarPais and
    // AgregarPais.
    cboPais->setInsertPolicy(QComboBox::NoInsert);
    cboPais->setGeometry(64, 8, 250, 22);
    sbPaisAdd = new QToolButton(cabecera);
    sbPaisAdd->setObjectName("sbPaisAdd");
    sbPaisAdd->setText("Agregar");
    sbPaisAdd->setToolTip(QString::fromUtf8("Agregar país nuevo al archivo de datos"));
    {
        // An empty glyph: the button shows its text only.
        QPixmap vacio(1, 1);
        vacio.fill(Qt::transparent);
        sbPaisAdd->setIcon(QIcon(vacio));
        sbPaisAdd->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    sbPaisAdd->setGeometry(320, 8, 80, 23);
    NuevaEtiqueta(cabecera, "Nombre:", 12, 42);
    edtNombre = new QLineEdit(cabecera);
    edtNombre->setObjectName("edtNombre");
    edtNombre->setGeometry(64, 38, 336, 22);
    btnMapa = new QPushButton("Ir a Mapa", cabecera);
    btnMapa->setObjectName("btnMapa");
    btnMapa->setGeometry(430, 21, 110, 27);

    const char* titulos[] = {"Grado:", "Min:", "Seg:", "DSeg:"};
    // Builds one coordinate box and hands its controls back through spins, rb1 and rb2. The order
    // degrees, minutes, seconds, tenths is the one LeerGrupo and EscribirGrupo index by. Sharing
    // the box as parent makes the two radio buttons exclude each other.
    auto grupoCoord = [&](const char* titulo, const char* nombre, int x,
                          const char* const nombres[4], int maxGrados, TSpinEdit** spins,
                          const char* h1, const char* h2, QRadioButton*& rb1, QRadioButton*& rb2) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), this);
        g->setObjectName(nombre);
        g->setGeometry(x, 76, 268, 82);
        const int max[4] = {maxGrados, 59, 59, 9};
        for (int i = 0; i < 4; ++i) {
            NuevaEtiqueta(g, titulos[i], 8 + i * 54, 20);
            spins[i] = NuevoSpin(g, nombres[i], 8 + i * 54, 38, 0, max[i]);
        }
        rb1 = new QRadioButton(h1, g);
        rb1->setObjectName(QString("rb") + h1);
        rb1->setGeometry(226, 28, 38, 20);
        rb2 = new QRadioButton(h2, g);
        rb2->setObjectName(QString("rb") + h2);
        rb2->setGeometry(226, 50, 38, 20);
    };
    const char* const nLat[4] = {"seLatGra", "seLatMin", "seLatSec", "seLatMSec"};
    const char* const nLon[4] = {"seLonGra", "seLonMin", "seLonSec", "seLonMSec"};
    grupoCoord(" Latitud ", "gbLatitud", 8, nLat, 90, seLat, "N", "S", rbN, rbS);
    grupoCoord(" Longitud ", "gbLongitud", 284, nLon, 180, seLon, "W", "E", rbW, rbE);
    // One button of each pair has to be checked from the start: with neither W nor E checked,
    // GetLugar would read west and GetLatLon east.
    rbN->setChecked(true);
    rbW->setChecked(true);

    auto* gz = new QGroupBox(" Time Zone: ", this);
    gz->setObjectName("gbTimeZone");
    gz->setGeometry(8, 164, 130, 68);
    NuevaEtiqueta(gz, "Hora:", 10, 18);
    seTZHora = NuevoSpin(gz, "seTZHora", 10, 36, -12, 14);
    NuevaEtiqueta(gz, "Min:", 68, 18);
    seTZMin = NuevoSpin(gz, "seTZMin", 68, 36, 0, 59);

    btnValidarTZ = new QPushButton("Validar TZ", this);
    btnValidarTZ->setObjectName("btnValidarTZ");
    btnValidarTZ->setToolTip(QString::fromUtf8(
        "Validar TZ online (lat/lon + fecha/hora). Requiere Internet; historico con GeoNames."));
    btnValidarTZ->setGeometry(8, 240, 130, 27);

    btnDeAcuerdo = new QPushButton("Guardar", this);
    btnDeAcuerdo->setObjectName("btnDeAcuerdo");
    btnDeAcuerdo->setGeometry(370, 240, 86, 27);
    btnCancelar = new QPushButton("Cancelar", this);
    btnCancelar->setObjectName("btnCancelar");
    btnCancelar->setGeometry(464, 240, 86, 27);

    // Turns a member function into a click handler that runs inside the exception guard.
    auto guardado = [this](void (TFormLugarGeo::*m)()) {
        return [this, m] { ExceptionGuard::Run(this, [this, m] { (this->*m)(); }); };
    };
    connect(btnDeAcuerdo, &QPushButton::clicked, this, guardado(&TFormLugarGeo::Guardar));
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMapa, &QPushButton::clicked, this, guardado(&TFormLugarGeo::IrAMapa));
    connect(btnValidarTZ, &QPushButton::clicked, this, guardado(&TFormLugarGeo::ValidarTZ));
    connect(sbPaisAdd, &QToolButton::clicked, this, guardado(&TFormLugarGeo::AgregarPais));

    EnlazarSpins();
    SpinWrap::SyncSpinWrapsOf(this);

    const fs::path& archivo = AgeFile::ArchivoDatosActual();
    std::error_code ec;
    // With an error code, exists() answers false on failure instead of throwing, so an unreachable
    // file just leaves the list empty.
    if (!archivo.empty() && fs::exists(archivo, ec)) {
        std::vector<std::string> paises;
        AgeFile::ListarPaises(archivo, paises);
        for (const auto& p : paises) cboPais->addItem(QString::fromStdString(p));
        // Filling an empty combo selects its first item. Clearing index and text makes the form
        // open without a country, so that Guardar can notice when none was chosen.
        cboPais->setCurrentIndex(-1);
        cboPais->setEditText("");
    }

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// The links' handlers are bound to this window: they go with it.
TFormLugarGeo::~TFormLugarGeo() {
    for (TSpinEdit* s : seLat) SpinWrap::DetachSpinWrap(s);
    for (TSpinEdit* s : seLon) SpinWrap::DetachSpinWrap(s);
    SpinWrap::DetachSpinWrap(seTZHora);
    SpinWrap::DetachSpinWrap(seTZMin);
}

// Ties each spin to its range and gives the smaller fields a carry: the handler reads the whole
// group, lets GeoDmsSpin step it and writes all the fields back. Degrees and zone hours have no
// handler, as nothing lies above them to carry into.
void TFormLugarGeo::EnlazarSpins() {
    auto coord = [this](TSpinEdit** spins, int limite) {
        SpinWrap::AttachSpinWrap(spins[0], 0, limite, {}, {});
        auto paso = [this, spins, limite](int campo) {
            // The handler outlives this function, so it captures by value. spins points into the
            // form's own arrays and stays valid as long as the form does.
            return [this, spins, limite, campo](TSpinEdit*, bool Arriba, int Anterior) {
                // A write by EscribirGrupo must not start another carry.
                if (Actualizando) return;
                TDms g = LeerGrupo(spins, limite);
                // campo is the index within spins: 1 minutes, 2 seconds, 3 tenths.
                if (campo == 1)
                    GeoDmsSpin::StepMinutes(limite, g.D, g.M, Anterior, Arriba, g.S);
                else if (campo == 2)
                    GeoDmsSpin::StepSeconds(limite, g.D, g.M, Anterior, Arriba, g.S);
                else
                    GeoDmsSpin::StepTenths(limite, g.D, g.M, Anterior, Arriba, g.T, g.S);
                EscribirGrupo(spins, g, limite);
            };
        };
        SpinWrap::AttachSpinWrap(spins[1], 0, 59, paso(1), {});
        SpinWrap::AttachSpinWrap(spins[2], 0, 59, paso(2), {});
        SpinWrap::AttachSpinWrap(spins[3], 0, 9, paso(3), {});
    };
    coord(seLat, 90);
    coord(seLon, 180);
    SpinWrap::AttachSpinWrap(seTZHora, -12, 14, {}, {});
    SpinWrap::AttachSpinWrap(seTZMin, 0, 59,
                             [this](TSpinEdit*, bool Arriba, int) {
                                 if (Actualizando) return;
                                 int h = 0, m = 0;
                                 LeerZona(h, m);
                                 GeoDmsSpin::StepTzMinutes(h, m, Arriba);
                                 EscribirZona(TZonaHM{std::to_string(h), m});
                             },
                             {});
}

namespace {

int LeerSpin(const TSpinEdit* s) {
    int v = 0;
    SpinWrap::TryGetSpinValue(s, v);
    return v;
}

}  // namespace

// The controls may hold text that is out of range, so each read is clamped; the controls
// themselves are not corrected.
TDms TFormLugarGeo::LeerGrupo(TSpinEdit* const* Spins, int Limite) const {
    return LimitarGrupo(
        TDms{LeerSpin(Spins[0]), LeerSpin(Spins[1]), LeerSpin(Spins[2]), LeerSpin(Spins[3])},
        Limite);
}

// Shows the fields as one change. Both guards go up before the first SetText and come down after
// the sync, so no handler acts on a half-written group. Actualizando is a plain flag, not a
// counter, so these calls must not be nested.
void TFormLugarGeo::EscribirGrupo(TSpinEdit* const* Spins, TDms G, int Limite) {
    G = LimitarGrupo(G, Limite);
    Actualizando = true;
    SpinWrap::BeginSpinWrapUpdate();
    const int v[4] = {G.D, G.M, G.S, G.T};
    for (int i = 0; i < 4; ++i) Spins[i]->SetText(QString::number(v[i]));
    SpinWrap::SyncSpinWrapsOf(this);
    SpinWrap::EndSpinWrapUpdate();
    Actualizando = false;
}

// Gives the hour as an int, which cannot keep the sign of "-0"; GetLugar therefore passes the
// hour's text to CamposAZona instead.
void TFormLugarGeo::LeerZona(int& H, int& M) const {
    H = LeerSpin(seTZHora);
    M = LeerSpin(seTZMin);
    GeoDmsSpin::ClampTzHM(H, M);
}

// Takes the hour as text so that "-0" reaches the field, and follows the same order of guards and
// sync as EscribirGrupo.
void TFormLugarGeo::EscribirZona(const TZonaHM& Z) {
    Actualizando = true;
    SpinWrap::BeginSpinWrapUpdate();
    seTZHora->SetText(QString::fromStdString(Z.Hora));
    seTZMin->SetText(QString::number(std::clamp(Z.Min, 0, 59)));
    SpinWrap::SyncSpinWrapsOf(this);
    SpinWrap::EndSpinWrapUpdate();
    Actualizando = false;
}

// Selects the country that SameTextLatin finds equal, or adds the name to the combo in sorted
// order. The addition stays in the combo; only AgregarPais writes to the data file.
void TFormLugarGeo::SeleccionarPais(const std::string& Nombre) {
    int indice = -1;
    for (int i = 0; i < cboPais->count(); ++i)
        if (TextUtil::SameTextLatin(cboPais->itemText(i).toStdString(), Nombre)) {
            indice = i;
            break;
        }
    if (indice < 0) {
        std::vector<std::string> items;
        for (int i = 0; i < cboPais->count(); ++i)
            items.push_back(cboPais->itemText(i).toStdString());
        items.push_back(Nombre);
        AgeFile::OrdenarLista(items);
        // Keeps clear() and the refilling from signalling index changes; the selection after this
        // block signals again.
        const QSignalBlocker bloqueo(cboPais);
        cboPais->clear();
        for (const auto& p : items) cboPais->addItem(QString::fromStdString(p));
        indice = static_cast<int>(std::find(items.begin(), items.end(), Nombre) - items.begin());
    }
    cboPais->setCurrentIndex(indice);
    // The matching item may be spelled differently. The text is set to the name as given, and it
    // is this text that GetLugar reads, not the item.
    cboPais->setEditText(QString::fromStdString(Nombre));
}

void TFormLugarGeo::SetLugar(const TAgeLocation& Loc) {
    // The controls do not show LocID, so the record is kept for GetLugar to take it from.
    LugarEditado = Loc;
    edtNombre->setText(QString::fromStdString(Loc.Lugar));
    if (!TextUtil::Trim(Loc.Pais).empty()) {
        SeleccionarPais(Loc.Pais);
    } else {
        cboPais->setCurrentIndex(-1);
        cboPais->setEditText("");
    }
    // The fields get the magnitude and the buttons the sign: latitude -33.5 shows as 33, 30, 0, 0
    // with S, and a stored longitude of -70.5 as 70, 30, 0, 0 with E.
    EscribirGrupo(seLat, AGrupo(Loc.Latitud, 90), 90);
    (Loc.Latitud >= 0 ? rbN : rbS)->setChecked(true);
    EscribirGrupo(seLon, AGrupo(Loc.Longitud, 180), 180);
    (LongitudEsOeste(Loc.Longitud) ? rbW : rbE)->setChecked(true);
    EscribirZona(ZonaACampos(Loc.Zona));
}

// Reads the form in the stored convention, with south and east negative. Fields of Loc not
// assigned here keep their values.
void TFormLugarGeo::GetLugar(TAgeLocation& Loc) const {
    Loc.LocID = LugarEditado.LocID;
    Loc.Lugar = TextUtil::Trim(edtNombre->text().toStdString());
    Loc.Pais = TextUtil::Trim(cboPais->currentText().toStdString());
    Loc.Latitud = GrupoAGrados(LeerGrupo(seLat, 90));
    if (rbS->isChecked()) Loc.Latitud = -Loc.Latitud;
    Loc.Longitud = GrupoAGrados(LeerGrupo(seLon, 180));
    if (rbE->isChecked()) Loc.Longitud = -Loc.Longitud;
    Loc.Zona = CamposAZona(seTZHora->Text().toStdString(), LeerSpin(seTZMin));
}

// Unlike GetLugar it makes west negative: 70 degrees 30 minutes W gives -70.5 here and 70.5 there.
bool TFormLugarGeo::GetLatLon(double& Lat, double& Lon) const {
    Lat = Lon = 0;
    if (!seLat[0] || !seLon[0]) return false;
    Lat = GrupoAGrados(LeerGrupo(seLat, 90));
    if (rbS->isChecked()) Lat = -Lat;
    Lon = GrupoAGrados(LeerGrupo(seLon, 180));
    if (rbW->isChecked()) Lon = -Lon;
    return true;
}

// Asks only when there are coordinates but the offset is zero, which may be a real zone or one
// never filled in. True lets the save go on; a refusal moves the focus to the zone validation.
bool TFormLugarGeo::ConfirmarZona() {
    double lat = 0, lon = 0;
    if (!GetLatLon(lat, lon) || !TimezoneOnline::HasCoordinates(lat, lon)) return true;
    TAgeLocation loc;
    GetLugar(loc);
    if (!TimezoneOnline::IsZeroOffset(loc.Zona)) return true;
    if (TimezoneOnline::ConfirmZeroZone()) return true;
    if (btnValidarTZ)
        btnValidarTZ->setFocus();
    else
        seTZHora->setFocus();
    return false;
}

// The first check that fails sends the user to its control and keeps the form open. LugarEditado
// is written only after all checks pass, so EditarLugar never copies a half-checked record.
void TFormLugarGeo::Guardar() {
    if (TextUtil::Trim(cboPais->currentText().toStdString()).empty()) {
        MsgDlg::Warning(this, "Seleccione el país.");
        cboPais->setFocus();
        return;
    }
    if (TextUtil::Trim(edtNombre->text().toStdString()).empty()) {
        MsgDlg::Warning(this, "Indique el nombre del lugar.");
        edtNombre->setFocus();
        return;
    }
    if (!ConfirmarZona()) return;
    GetLugar(LugarEditado);
    accept();
}

// Coordinates are checked before the user name, so nobody is asked for an account while there is
// nothing to look up. A failed lookup leaves the zone fields alone, and a good one still has to be
// saved with Guardar.
void TFormLugarGeo::ValidarTZ() {
    double lat = 0, lon = 0;
    GetLatLon(lat, lon);
    if (!TimezoneOnline::HasCoordinates(lat, lon)) {
        MsgDlg::Warning(this, "Indique latitud y longitud antes de validar la zona horaria.");
        seLat[0]->setFocus();
        return;
    }
    if (!Dialogos().EnsureGeoNamesUser()) return;
    // Fixed once, so that the lookup and the message refer to the same moment.
    const TDateTime momento = FechaConsulta != 0 ? FechaConsulta : Dialogos().Ahora();
    double offset = 0;
    std::string tzId, fuente, mensaje;
    bool ok = false;
    // The lambda fills these locals by reference, and they are read as soon as Ejecutar returns.
    EsperaRed::Ejecutar(this, TimezoneOnline::kTextoConsultaZona, [&] {
        ok = Dialogos().LookupUtcOffset(offset, tzId, fuente, lat, lon, momento, mensaje);
    });
    if (!ok) {
        MsgDlg::Information(this, TimezoneOnline::TextoFalloValidacion(mensaje));
        return;
    }
    if (seTZHora && seTZMin) EscribirZona(ZonaACampos(offset));
    int a = 0, me = 0, d = 0, hh = 0, mi = 0, s = 0, ms = 0;
    DateTimeRtl::DecodeDateTime(momento, a, me, d, hh, mi, s, ms);
    MsgDlg::Information(this, "TZ validada: " + TimezoneOnline::FormatUtcOffset(offset) + "  (" +
                                  fuente + ")\r\nFecha consultada: " + NumText::FormatInt(d, 2) +
                                  "/" + NumText::FormatInt(me, 2) + "/" + NumText::FormatInt(a, 4) +
                                  "  hora: " + NumText::FormatInt(hh, 2) + ":" +
                                  NumText::FormatInt(mi, 2) + ")");
}

// Lon is positive to the east, so -70.5 shows as 70, 30, 0, 0 with W. Both values are tested
// before either is written, so a bad one cannot leave a mixed pair.
void TFormLugarGeo::SetCoordsFromMap(double Lat, double Lon) {
    if (!std::isfinite(Lat) || !std::isfinite(Lon)) return;
    EscribirGrupo(seLat, AGrupo(Lat, 90), 90);
    (Lat >= 0 ? rbN : rbS)->setChecked(true);
    EscribirGrupo(seLon, AGrupo(Lon, 180), 180);
    (PickEsOeste(Lon) ? rbW : rbE)->setChecked(true);
}

void TFormLugarGeo::IrAMapa() {
    double lat = 0, lon = 0;
    GetLatLon(lat, lon);
    // The pointer turns null when the form is destroyed, so a pick that arrives later is ignored.
    // This matters if MostrarMapa is replaced by one that returns at once.
    const QPointer<TFormLugarGeo> yo(this);
    Dialogos().MostrarMapa(this, lat, lon, [yo](double la, double lo) {
        if (yo) ExceptionGuard::Run(yo, [&] { yo->SetCoordsFromMap(la, lo); });
    });
}

// Adds a country to the data file and selects it. A name already in the combo is just selected,
// without touching the file.
void TFormLugarGeo::AgregarPais() {
    const fs::path archivo = AgeFile::ArchivoDatosActual();
    std::error_code ec;
    if (archivo.empty() || !fs::exists(archivo, ec)) {
        MsgDlg::Warning(this, "No hay archivo de datos cargado (.age / .qvx).");
        return;
    }
    TFormPais dlg(this);
    if (Dialogos().EjecutarModal(dlg) != QDialog::Accepted) return;
    const std::string nombre = TextUtil::Trim(dlg.Nombre());
    if (nombre.empty()) {
        MsgDlg::Warning(this, "Indique el nombre del país.");
        return;
    }
    for (int i = 0; i < cboPais->count(); ++i)
        if (TextUtil::SameTextLatin(cboPais->itemText(i).toStdString(), nombre)) {
            cboPais->setCurrentIndex(i);
            cboPais->setEditText(QString::fromStdString(nombre));
            return;
        }
    if (!AgeFile::AgregarPais(archivo, nombre)) {
        MsgDlg::Warning(this, "No se pudo guardar el país en el archivo.");
        return;
    }
    // The list is read again from the file, so the combo shows what was stored. SeleccionarPais
    // then selects the name, adding it if that reading lacks it.
    std::vector<std::string> paises;
    AgeFile::ListarPaises(archivo, paises);
    {
        const QSignalBlocker bloqueo(cboPais);
        cboPais->clear();
        for (const auto& p : paises) cboPais->addItem(QString::fromStdString(p));
    }
    SeleccionarPais(nombre);
}
