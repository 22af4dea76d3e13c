// The place editor: coordinate and zone fields, the carries of its spin
// edits, "Guardar" with its checks, "Agregar" country, the map pick and the
// online zone check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AgeFile.h"
#include "AtomicFile.h"
#include "DateTimeRtl.h"
#include "FakeWeb.h"
#include "FormDatosCarta.h"
#include "FormLugarGeo.h"
#include "FormPais.h"
#include "MsgDlg.h"
#include "SpinEdit.h"
#include "SpinWrap.h"
#include "TempProgramFolder.h"
#include "TimezoneOnline.h"
#include "VigiaEspera.h"

namespace fs = std::filesystem;
using FormLugarGeo::TDms;

namespace FormLugarGeo {
// Tests the place editor from its plain conversions up to the window, which is worked through its
// real buttons. Map, modal dialogs, user name and zone look-up are reached through the hooks in
// Dialogos(), which tests replace; message boxes land in cajas_ and are answered with respuesta_.
// These hooks and the current data file are global, so the fixture resets them before and after a
// test. Stored longitudes are positive to the west, whereas the map and the look-up take east as
// positive, so many checks are about that change of sign. Printing a TDms serves the failure
// messages.
std::ostream& operator<<(std::ostream& o, const TDms& g) {
    return o << g.D << " " << g.M << " " << g.S << " " << g.T;
}
}  // namespace FormLugarGeo

namespace {

class FormLugarGeoTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder;
        // what an earlier run left under the same name is removed first.
        dir_ = fs::temp_directory_path() / ("qv_lugargeo_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        AgeFile::ReiniciarEstado();
        FormLugarGeo::Dialogos().Reset();
        // respuesta_ is read when a box appears, so a test can change the answer between two
        // clicks.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            cajas_.push_back(r);
            return respuesta_;
        });
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture and must not outlive it.
        MsgDlg::SetHandlerForTests({});
        FormLugarGeo::Dialogos().Reset();
        AgeFile::ReiniciarEstado();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(dir_, ec);
    }
    // A data file with two countries, made the current one.
    fs::path Archivo() {
        const fs::path p = dir_ / "datos.qvx";
        // The header is one record with byte E2 after each field, written in binary so that the
        // line end stays CR LF. The literal is split because a hex escape takes in the hex digits
        // after it: "\xE21" would be one escape, not E2 and "1".
        std::ofstream(p, std::ios::binary) << "A\xE2"
                                              "1\xE2"
                                              "Quorvalind\xE2"
                                              "1.0\xE2\r\n";
        EXPECT_TRUE(AgeFile::AgregarPais(p, "Argentina"));
        EXPECT_TRUE(AgeFile::AgregarPais(p, "Chile"));
        // The form fills its country list from the current file, so call this before building the
        // form when the list matters.
        AgeFile::ArchivoDatosActual() = p;
        return p;
    }
    static std::string Leer(const fs::path& p) {
        std::string s;
        EXPECT_TRUE(AtomicFile::ReadFile(p, s));
        return s;
    }
    template <class T>
    static T* Hijo(const QWidget& f, const char* nombre) {
        T* w = f.findChild<T*>(nombre);
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    static std::string Texto(const QWidget& f, const char* spin) {
        // The text and not the number, because a zone hour of "-0" would lose its sign as an
        // integer.
        return Hijo<TSpinEdit>(f, spin)->Text().toStdString();
    }
    static TDms Grupo(const QWidget& f, bool lat) {
        // Indexed by the flag: row 0 is longitude, row 1 latitude.
        const char* n[2][4] = {{"seLonGra", "seLonMin", "seLonSec", "seLonMSec"},
                               {"seLatGra", "seLatMin", "seLatSec", "seLatMSec"}};
        const auto v = [&](int i) { return Hijo<TSpinEdit>(f, n[lat][i])->Value(); };
        return TDms{v(0), v(1), v(2), v(3)};
    }
    fs::path dir_;
    std::vector<MsgDlg::TRequest> cajas_;
    bool respuesta_ = true;
};

}  // namespace

TEST(FormLugarGeoCalc, CoordinateGroupsRoundTheTenthsAndCarry) {
    // Traced for -33.4569: the sign is dropped, .4569 x 60 = 27.414 gives 27 minutes, .414 x 60 =
    // 24.84 gives 24 seconds, and 8.4 tenths round to 8. For 10.99999 only 0.036 seconds are
    // missing to 11, so rounding carries through the fields and never shows 60. Anything beyond
    // the limit, such as 95 for a latitude, is cut to it.
    const struct {
        double valor;
        int limite;
        TDms grupo;
    } casos[] = {
        {-33.4569, 90, {33, 27, 24, 8}},  {58.3816, 180, {58, 22, 53, 8}},
        {10.99999, 90, {11, 0, 0, 0}},    {89.99999, 90, {90, 0, 0, 0}},
        {179.99999, 180, {180, 0, 0, 0}}, {95.0, 90, {90, 0, 0, 0}},
        {0.0, 180, {0, 0, 0, 0}},
    };
    for (const auto& c : casos) {
        const TDms g = FormLugarGeo::AGrupo(c.valor, c.limite);
        EXPECT_EQ(g, c.grupo) << c.valor;
    }
    // The last field is tenths of a second, 1/36000 of a degree.
    EXPECT_NEAR(FormLugarGeo::GrupoAGrados({33, 27, 24, 8}),
                33 + 27 / 60.0 + 24 / 3600.0 + 8 / 36000.0, 1e-12);
    // The two functions take opposite signs. Stored longitudes are west when positive and 0 counts
    // as west; a map pick is west when negative and 0 counts as east.
    EXPECT_TRUE(FormLugarGeo::LongitudEsOeste(0));
    EXPECT_TRUE(FormLugarGeo::LongitudEsOeste(58.3));
    EXPECT_FALSE(FormLugarGeo::LongitudEsOeste(-2));
    EXPECT_FALSE(FormLugarGeo::PickEsOeste(0));
    EXPECT_TRUE(FormLugarGeo::PickEsOeste(-58.3));
}

TEST(FormLugarGeoCalc, ZoneFieldsKeepTheSignOfZonesAboveMinusOne) {
    // The hour is text because of zones between -1 and 0: -0.5 becomes "-0" and 30, where a number
    // 0 would turn it into +0.5. The loop also converts back, so both directions must agree.
    const struct {
        double zona;
        const char* hora;
        int min;
    } aCampos[] = {{-3.5, "-3", 30}, {-0.5, "-0", 30}, {0.5, "0", 30},
                   {0, "0", 0},      {5.75, "5", 45},  {-12, "-12", 0}};
    for (const auto& c : aCampos) {
        const auto z = FormLugarGeo::ZonaACampos(c.zona);
        EXPECT_EQ(z.Hora, c.hora) << c.zona;
        EXPECT_EQ(z.Min, c.min) << c.zona;
        EXPECT_DOUBLE_EQ(FormLugarGeo::CamposAZona(z.Hora, z.Min), c.zona);
    }
    // Reading is lenient: spaces are ignored, an hour that is no number counts as 0, so "x" with
    // 15 gives 0.25, and values are cut to their range. "20" with 75 becomes 14 h 59 min, "-15"
    // with -5 becomes -12 h 0 min.
    const struct {
        const char* hora;
        int min;
        double zona;
    } aZona[] = {{"0", 30, 0.5}, {" -0 ", 30, -0.5},         {"-0", 0, 0},    {"x", 15, 0.25},
                 {"", 0, 0},     {"20", 75, 14 + 59 / 60.0}, {"-15", -5, -12}};
    for (const auto& c : aZona)
        EXPECT_DOUBLE_EQ(FormLugarGeo::CamposAZona(c.hora, c.min), c.zona) << c.hora;
}

TEST_F(FormLugarGeoTest, SetLugarShowsThePlaceAndGetLugarReadsItBack) {
    TFormLugarGeo f;
    // The spaces around the name are there to be trimmed on reading, and zone -0.5 is there for
    // the sign.
    TAgeLocation loc{7, " Santiago ", "Chile", -33.4569, 70.6483, -0.5};
    f.SetLugar(loc);
    EXPECT_EQ(Grupo(f, true), (TDms{33, 27, 24, 8}));
    EXPECT_TRUE(Hijo<QRadioButton>(f, "rbS")->isChecked());
    EXPECT_TRUE(Hijo<QRadioButton>(f, "rbW")->isChecked());
    EXPECT_EQ(Texto(f, "seTZHora"), "-0");
    EXPECT_EQ(Texto(f, "seTZMin"), "30");
    EXPECT_EQ(Hijo<QComboBox>(f, "cboPais")->currentText(), "Chile");

    TAgeLocation r;
    f.GetLugar(r);
    EXPECT_EQ(r.LocID, 7);
    EXPECT_EQ(r.Lugar, "Santiago");
    EXPECT_EQ(r.Pais, "Chile");
    // Reading back gives the fields, not the original number: -33.4569 returns as 33° 27' 24.8",
    // about 0.04 seconds off. That is why the longitude below is compared within half a tenth of a
    // second.
    EXPECT_NEAR(r.Latitud, -(33 + 27 / 60.0 + 24 / 3600.0 + 8 / 36000.0), 1e-12);
    EXPECT_NEAR(r.Longitud, 70.6483, 0.5 / 36000);
    EXPECT_DOUBLE_EQ(r.Zona, -0.5);

    // Buenos Aires: west, and east positive for the map.
    f.SetLugar(TAgeLocation{1, "Buenos Aires", "Argentina", -34.6, 58.3816, -3.5});
    EXPECT_EQ(Grupo(f, false), (TDms{58, 22, 53, 8}));
    EXPECT_EQ(Texto(f, "seTZHora"), "-3");
    double lat = 0, lon = 0;
    // GetLatLon turns the sign for the map: 58.3816 west leaves as -58.3816, while the latitude
    // keeps its sign.
    ASSERT_TRUE(f.GetLatLon(lat, lon));
    EXPECT_NEAR(lon, -58.3816, 0.5 / 36000);
    EXPECT_LT(lat, 0);
    f.GetLugar(r);
    EXPECT_DOUBLE_EQ(r.Zona, -3.5);

    // Longitude 0 checks W; a map pick at 0 checks E; both read back as 0.
    f.SetLugar(TAgeLocation{2, "Greenwich", "Inglaterra", 51.4779, 0, 0});
    EXPECT_TRUE(Hijo<QRadioButton>(f, "rbW")->isChecked());
    f.GetLugar(r);
    EXPECT_EQ(r.Longitud, 0);
    // Stands in for the map window: it checks the position it is given and picks at once, while
    // the button's click is still running.
    FormLugarGeo::Dialogos().MostrarMapa = [](QWidget*, double la, double lo,
                                              FormLugarGeo::TDialogos::TPick pick) {
        EXPECT_NEAR(la, 51.4779, 1e-4);
        EXPECT_EQ(lo, 0);
        pick(-10.5, 0);
    };
    Hijo<QPushButton>(f, "btnMapa")->click();
    // The same longitude 0 that SetLugar showed as W now shows as E, because the pick follows the
    // map's sign rule.
    EXPECT_TRUE(Hijo<QRadioButton>(f, "rbE")->isChecked());
    EXPECT_TRUE(Hijo<QRadioButton>(f, "rbS")->isChecked());
    f.GetLugar(r);
    EXPECT_EQ(r.Longitud, 0);
    EXPECT_DOUBLE_EQ(r.Latitud, -10.5);
    // The pick changes neither name, country nor zone.
    EXPECT_EQ(r.Lugar, "Greenwich");
    EXPECT_EQ(r.Pais, "Inglaterra");
    EXPECT_TRUE(cajas_.empty());
}

TEST_F(FormLugarGeoTest, SpinStepsCarryIntoTheNextField) {
    // Ten links while the window lives, none after.
    const size_t enlaces = SpinWrap::Estado().Links.size();
    {
        // Links are kept in a global list, so a window that left its own behind would have them
        // point at spin edits that no longer exist.
        TFormLugarGeo g;
        EXPECT_EQ(SpinWrap::Estado().Links.size(), enlaces + 10);
    }
    EXPECT_EQ(SpinWrap::Estado().Links.size(), enlaces);
    TFormLugarGeo f;
    f.show();
    auto* min = Hijo<TSpinEdit>(f, "seLatMin");
    auto* sec = Hijo<TSpinEdit>(f, "seLatSec");
    auto* dsec = Hijo<TSpinEdit>(f, "seLonMSec");
    // Brings the fields to an exact starting state. The fields are written one by one with the
    // links suspended; otherwise writing them could itself cause a carry.
    const auto fijar = [&](bool lat, TDms g) {
        f.SetLugar(TAgeLocation{0, "", "", 0, 0, 0});
        const char* n[2][4] = {{"seLonGra", "seLonMin", "seLonSec", "seLonMSec"},
                               {"seLatGra", "seLatMin", "seLatSec", "seLatMSec"}};
        const int v[4] = {g.D, g.M, g.S, g.T};
        // Typed 59 over 0 would count as a wrap: set without the links.
        const SpinWrap::TSuspension sin;
        for (int i = 0; i < 4; ++i) Hijo<TSpinEdit>(f, n[lat][i])->SetText(QString::number(v[i]));
        // Brings the links in line with the values just written, so that the step under test is
        // judged from these and not from the zeros before.
        SpinWrap::SyncSpinWrapsOf(&f);
    };
    // One step may carry more than once: from 89 59 59 a second up turns the minute to 60, which
    // turns the degree to 90. In 120 5 59.9 a tenth up fills the second and then the minute,
    // giving 120 6 0.0. At 90 degrees the limit holds: the minutes go back to 0 and the degree
    // stays.
    const struct {
        const char* caso;
        bool lat;
        TDms antes;
        TSpinEdit* spin;
        int paso;
        TDms despues;
    } casos[] = {
        {"minute 59 up adds a degree", true, {10, 59, 30, 0}, min, 1, {11, 0, 30, 0}},
        {"at 90 a minute step keeps 90", true, {90, 59, 0, 0}, min, 1, {90, 0, 0, 0}},
        {"second up from 89 59 59", true, {89, 59, 59, 0}, sec, 1, {90, 0, 0, 0}},
        {"minute 0 down borrows a degree", true, {10, 0, 5, 0}, min, -1, {9, 59, 5, 0}},
        {"tenths 9 up carry a second", false, {120, 5, 59, 9}, dsec, 1, {120, 6, 0, 0}},
        {"inside the range nothing carries", true, {10, 20, 30, 0}, sec, 1, {10, 20, 31, 0}},
    };
    for (const auto& c : casos) {
        fijar(c.lat, c.antes);
        c.spin->stepBy(c.paso);
        EXPECT_EQ(Grupo(f, c.lat), c.despues) << c.caso;
    }
    // The zone minutes carry into the hour.
    f.SetLugar(TAgeLocation{0, "", "", 0, 0, -3.0 - 59 / 60.0});
    Hijo<TSpinEdit>(f, "seTZMin")->stepBy(1);
    EXPECT_EQ(Texto(f, "seTZHora"), "-2");
    EXPECT_EQ(Texto(f, "seTZMin"), "0");
    // Writing a group is not a step: 59 minutes shown stay 59.
    f.SetLugar(TAgeLocation{0, "", "", 10 + 59 / 60.0, 0, 0});
    EXPECT_EQ(Grupo(f, true), (TDms{10, 59, 0, 0}));
}

TEST_F(FormLugarGeoTest, GuardarChecksCountryNameAndZeroZone) {
    // An empty "texto" means the wording is not compared, and "foco" names the control that must
    // have the focus when the window stays open. A zone of 0 is asked about only if there are
    // coordinates: Accra at 5.6, 0.2 brings the question, the place at 0, 0 does not.
    const struct {
        const char* caso;
        TAgeLocation loc;
        bool respuesta;
        int cajas;
        MsgDlg::TKind tipo;
        const char* texto;
        bool cierra;
        const char* foco;
    } casos[] = {
        {"no country",
         {0, "Lima", " ", -12, 77, -5},
         true,
         1,
         MsgDlg::TKind::Warning,
         "Seleccione el país.",
         false,
         "cboPais"},
        {"no name",
         {0, "  ", "Perú", -12, 77, -5},
         true,
         1,
         MsgDlg::TKind::Warning,
         "Indique el nombre del lugar.",
         false,
         "edtNombre"},
        {"zero zone declined",
         {0, "Accra", "Ghana", 5.6, 0.2, 0},
         false,
         1,
         MsgDlg::TKind::Confirmation,
         "",
         false,
         "btnValidarTZ"},
        {"zero zone accepted",
         {0, "Accra", "Ghana", 5.6, 0.2, 0},
         true,
         1,
         MsgDlg::TKind::Confirmation,
         "",
         true,
         ""},
        {"no coordinates: nothing asked",
         {0, "Nulo", "Mar", 0, 0, 0},
         true,
         0,
         MsgDlg::TKind::Warning,
         "",
         true,
         ""},
        {"a zone: nothing asked",
         {0, "Lima", "Perú", -12, 77, -5},
         true,
         0,
         MsgDlg::TKind::Warning,
         "",
         true,
         ""},
    };
    for (const auto& c : casos) {
        cajas_.clear();
        respuesta_ = c.respuesta;
        TFormLugarGeo f;
        f.SetLugar(c.loc);
        f.show();
        // A marker put in after SetLugar, which fills LugarEditado itself. If a refused save wrote
        // the place anyway, the marker would be gone.
        f.LugarEditado.Lugar = "sin cambiar";
        Hijo<QPushButton>(f, "btnDeAcuerdo")->click();
        ASSERT_EQ(static_cast<int>(cajas_.size()), c.cajas) << c.caso;
        // With no box expected, the "tipo" in the table is a filler and is not looked at.
        if (c.cajas) {
            EXPECT_EQ(cajas_[0].Kind, c.tipo) << c.caso;
            if (*c.texto) {
                EXPECT_EQ(cajas_[0].Text, c.texto) << c.caso;
            }
        }
        EXPECT_EQ(f.isVisible(), !c.cierra) << c.caso;
        EXPECT_EQ(f.result() == QDialog::Accepted, c.cierra) << c.caso;
        if (c.cierra) {
            EXPECT_EQ(f.LugarEditado.Lugar, c.loc.Lugar) << c.caso;
        } else {
            EXPECT_EQ(f.LugarEditado.Lugar, "sin cambiar") << c.caso;
            // Refusing is not enough: the focus has to move to what must be corrected, or to the
            // zone check when the zero zone was declined.
            ASSERT_NE(f.focusWidget(), nullptr) << c.caso;
            EXPECT_EQ(f.focusWidget()->objectName().toStdString(), c.foco) << c.caso;
        }
    }
}

TEST_F(FormLugarGeoTest, AgregarAddsANewCountryOnlyOnce) {
    const fs::path p = Archivo();
    std::string tecleado;
    int resultado = QDialog::Accepted;
    // Plays the user in the country dialog. Both variables are captured by reference, so setting
    // them before a click scripts that run. Guardar does the blank check, and a cancelled run
    // never reaches it. The cast throws if the button opens some other dialog.
    FormLugarGeo::Dialogos().EjecutarModal = [&](QDialog& d) {
        auto& pais = dynamic_cast<TFormPais&>(d);
        pais.edtNombre()->setText(QString::fromStdString(tecleado));
        if (resultado == QDialog::Accepted) pais.Guardar();
        return resultado;
    };
    TFormLugarGeo f;
    auto* cbo = Hijo<QComboBox>(f, "cboPais");
    ASSERT_EQ(cbo->count(), 2);
    auto* agregar = Hijo<QToolButton>(f, "sbPaisAdd");

    // Listed in another letter case: selected, the file untouched.
    const std::string antes = Leer(p);
    tecleado = " ARGENTINA ";
    agregar->click();
    EXPECT_EQ(Leer(p), antes);
    // The existing entry is selected, while the text shown is what was typed, without its spaces.
    EXPECT_EQ(cbo->currentIndex(), 0);
    EXPECT_EQ(cbo->currentText(), "ARGENTINA");
    // Cancelled or blank: nothing written.
    resultado = QDialog::Rejected;
    tecleado = "Uruguay";
    agregar->click();
    resultado = QDialog::Accepted;
    tecleado = "  ";
    agregar->click();
    EXPECT_EQ(Leer(p), antes);
    // The cancelled run was silent; the one box comes from the blank name.
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0].Text, "Indique el nombre del país.");
    // New: written, listed in order and selected.
    tecleado = "Bolivia";
    agregar->click();
    // Id and position differ: Bolivia gets the next free id, 3, but sits between Argentina and
    // Chile in the list, at index 1.
    EXPECT_EQ(AgeFile::BuscarIdPais(p, "Bolivia"), 3);
    ASSERT_EQ(cbo->count(), 3);
    EXPECT_EQ(cbo->itemText(1), "Bolivia");
    EXPECT_EQ(cbo->currentIndex(), 1);
    // A name the file cannot hold.
    cajas_.clear();
    tecleado = "Mal\x01nombre";
    agregar->click();
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0].Text, "No se pudo guardar el país en el archivo.");
    // The country that could not be written is not left in the list either.
    EXPECT_EQ(cbo->count(), 3);

    // Without a data file only the warning.
    cajas_.clear();
    // The button needs a current data file and looks for it on the click, so clearing the path
    // after the form was built is enough.
    AgeFile::ArchivoDatosActual().clear();
    agregar->click();
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0].Text, "No hay archivo de datos cargado (.age / .qvx).");
}

TEST_F(FormLugarGeoTest, ValidarTZWritesTheZoneOnlyOnSuccess) {
    TFormLugarGeo f;
    f.SetLugar(TAgeLocation{0, "Madrid", "España", 40.4168, 3.7038, 0});
    f.FechaConsulta = DateTimeRtl::EncodeDateTime(1975, 6, 3, 14, 5, 0, 0);
    f.show();
    double pedidaLat = 0, pedidaLon = 0;
    TDateTime pedidaFecha = 0;
    bool exito = true;
    FormLugarGeo::Dialogos().EnsureGeoNamesUser = [] { return true; };
    // Fills its results even when it returns false. The failing case relies on this: an offset of
    // 2 is there, and the form must not use it.
    FormLugarGeo::Dialogos().LookupUtcOffset = [&](double& off, std::string&, std::string& fuente,
                                                   double lat, double lon, TDateTime fecha,
                                                   std::string& msg) {
        pedidaLat = lat, pedidaLon = lon, pedidaFecha = fecha;
        off = 2, fuente = "GeoNames", msg = "sin red";
        return exito;
    };
    auto* validar = Hijo<QPushButton>(f, "btnValidarTZ");
    validar->click();
    EXPECT_NEAR(pedidaLat, 40.4168, 1e-4);
    // The place is stored as 3.7038 west, and the look-up receives it as -3.7038, east being
    // positive.
    EXPECT_NEAR(pedidaLon, -3.7038, 1e-4);
    EXPECT_EQ(pedidaFecha, f.FechaConsulta);
    EXPECT_EQ(Texto(f, "seTZHora"), "2");
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0].Text,
              "TZ validada: UTC+2:00  (GeoNames)\r\nFecha consultada: 03/06/1975  hora: 14:05)");
    EXPECT_EQ(f.LugarEditado.Zona, 0);  // only "Guardar" takes it

    cajas_.clear();
    exito = false;
    // Zone 1 differs from the 2 the look-up offers, so a wrong overwrite would be seen.
    f.SetLugar(TAgeLocation{0, "Madrid", "España", 40.4168, 3.7038, 1});
    validar->click();
    EXPECT_EQ(Texto(f, "seTZHora"), "1");
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0].Text,
              "No se pudo validar la TZ online.\r\nRevise la conexión a Internet y el usuario de "
              "GeoNames.\r\nsin red");

    // No coordinates, or no GeoNames user: no lookup.
    cajas_.clear();
    // Used as a marker: still 0 at the end, it shows that neither click reached the look-up.
    pedidaFecha = 0;
    FormLugarGeo::Dialogos().EnsureGeoNamesUser = [] { return false; };
    validar->click();
    EXPECT_TRUE(cajas_.empty());
    // Latitude and longitude both 0 count as not entered. EnsureGeoNamesUser still answers false
    // here, so getting this message shows that the coordinates are checked before the user name.
    f.SetLugar(TAgeLocation{0, "Nulo", "Mar", 0, 0, 0});
    validar->click();
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0].Text, "Indique latitud y longitud antes de validar la zona horaria.");
    EXPECT_EQ(f.focusWidget()->objectName(), "seLatGra");
    EXPECT_EQ(pedidaFecha, 0);
}

// The real online check against a server that accepts and stalls: the
// window is served all along; GeoNames' stall ends at the time limit and
// the fallback answers for today's date; "Cancelar" and Esc end the look-up
// at once, with no fallback request after it.
TEST_F(FormLugarGeoTest, OnlineZoneCheckKeepsTheWindowServedAndCanBeCancelled) {
    FakeWeb::TServidor s;
    // GeoNames' path stays silent for 60 seconds, while the fallback's path answers at once with
    // 7200 seconds, which is UTC+2:00.
    s.Rutas(R"({"/timezoneJSON": {"silent": 60},
                "/api/TimeZone/coordinate": {"body":
                    "{\"timeZone\": \"Europe/Madrid\", \"currentUtcOffset\": {\"seconds\": 7200}}"}})");
    TTempProgramFolder carpeta("qv_lugargeo_web");
    const auto ini = [&](int estancado) {
        // Both services are pointed at the local server, with the test's own certificate authority
        // so that its TLS certificate is accepted. The stall limit is the part that differs
        // between the two halves of the test.
        carpeta.Ini("[Web]\r\nCAFile=" + FakeWeb::Certificados().Ca.string() +
                    "\r\nConnectTimeout=2\r\nStallTimeout=" + std::to_string(estancado) +
                    "\r\nGeoNamesHost=" + s.Host() + "\r\nFallbackHost=" + s.Host() + "\r\n");
    };
    // The look-up keeps global state; clearing it stops an earlier test from deciding this one.
    TimezoneOnline::Estado().Reset();
    ::setenv("GEONAMES_USER", "prueba", 1);
    FormLugarGeo::Dialogos().EnsureGeoNamesUser = [] { return true; };
    TFormLugarGeo f;
    f.SetLugar(TAgeLocation{0, "Madrid", "España", 40.4168, 3.7038, 0});
    f.show();
    auto* validar = Hijo<QPushButton>(f, "btnValidarTZ");

    // One second is far below the 60 of silence, so the limit ends the GeoNames request and the
    // fallback gets its turn.
    ini(1);
    {
        // Created before the click, because the click does not return until the look-up has ended.
        TVigiaEspera vigia(TVigiaEspera::TCancelar::No, 300, "FormEsperaRed",
                           [&] { return !s.Vistos().empty(); });
        validar->click();
        vigia.Fin();
        EXPECT_TRUE(vigia.VioVentana());
        // Served while the server held the request: it ran on another thread.
        EXPECT_GE(vigia.TicsEnEspera(), 1);
    }
    ASSERT_EQ(cajas_.size(), 1u);
    // rfind from position 0 tests the beginning alone; the rest of the message holds today's date,
    // which changes from run to run.
    EXPECT_EQ(cajas_[0].Text.rfind("TZ validada: UTC+2:00  (TimeAPI.io)\r\n", 0), 0u)
        << cajas_[0].Text;
    EXPECT_EQ(Texto(f, "seTZHora"), "2");

    // The limit is now longer than the 10 seconds allowed below, so an end within that time comes
    // from the cancel and not from the limit.
    ini(30);
    // Starts from zone 1, since the fallback's answer would write 2.
    f.SetLugar(TAgeLocation{0, "Madrid", "España", 40.4168, 3.7038, 1});
    for (const auto modo : {TVigiaEspera::TCancelar::Boton, TVigiaEspera::TCancelar::Esc}) {
        SCOPED_TRACE(static_cast<int>(modo));
        cajas_.clear();
        // The watcher waits for a request to be seen. One left over from the round before would
        // make it cancel too early, and would spoil the count below.
        s.OlvidarVistos();
        // Cancelled once the server holds the request.
        TVigiaEspera vigia(modo, 300, "FormEsperaRed", [&] { return !s.Vistos().empty(); });
        validar->click();
        vigia.Fin();
        // Cancelled from the loop while the server held the request, and
        // honoured: left alone the request would wait for its 30 s limit.
        EXPECT_GE(vigia.FinTrasCancelarMs(), 0);
        EXPECT_LT(vigia.FinTrasCancelarMs(), 10000);
        ASSERT_EQ(cajas_.size(), 1u);
        EXPECT_EQ(cajas_[0].Text, "Consulta cancelada: la zona horaria no se modificó.");
        EXPECT_EQ(Texto(f, "seTZHora"), "1");
        // The single request is the GeoNames one: after a cancel the fallback is not asked.
        ASSERT_EQ(s.Vistos().size(), 1u);
        EXPECT_EQ(s.Vistos()[0].Path, "/timezoneJSON");
    }
    ::unsetenv("GEONAMES_USER");
}

TEST_F(FormLugarGeoTest, LayoutAndPicture) {
    // Before the form is built, so that its country list holds the two countries.
    Archivo();
    TFormLugarGeo f;
    EXPECT_EQ(f.size(), QSize(560, 278));
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Crear Lugar Geográfico"));
    EXPECT_EQ(Hijo<QComboBox>(f, "cboPais")->count(), 2);
    for (const char* n :
         {"sbPaisAdd", "edtNombre", "btnMapa",      "seLatGra",     "seLatMin",
          "seLatSec",  "seLatMSec", "rbN",          "rbS",          "seLonGra",
          "seLonMin",  "seLonSec",  "seLonMSec",    "rbW",          "rbE",
          "seTZHora",  "seTZMin",   "btnValidarTZ", "btnDeAcuerdo", "btnCancelar"}) {
        QWidget* w = f.findChild<QWidget*>(n);
        ASSERT_NE(w, nullptr) << n;
        // Mapped to the window, since geometry() is relative to the direct parent and would
        // mislead for a control inside a container.
        const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
        EXPECT_TRUE(f.rect().contains(r)) << n;
    }
    f.SetLugar(TAgeLocation{1, "Buenos Aires", "Argentina", -34.6037, 58.3816, -3});
    f.show();
    const fs::path art = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(art);
    EXPECT_TRUE(f.grab().save(QString::fromStdString((art / "FormLugarGeo.png").string())));
    // Cancel leaves the place as given.
    Hijo<QLineEdit>(f, "edtNombre")->setText("Otro");
    // The typed "Otro" stays in the field; LugarEditado is not touched by a cancel.
    Hijo<QPushButton>(f, "btnCancelar")->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.LugarEditado.Lugar, "Buenos Aires");
}

TEST_F(FormLugarGeoTest, TheChartEditorOpensThisEditor) {
    // The test does not install this function itself: it checks that the chart editor already has
    // one and that it opens TFormLugarGeo.
    const auto& editor = FormDatosCarta::EditorLugar();
    ASSERT_TRUE(editor);
    const TDateTime fecha = DateTimeRtl::EncodeDate(1950, 2, 1);
    int vistos = 0;
    // Runs in place of the modal loop. The first time it presses "Guardar"; the second time it
    // just types the name and returns, so the result stays Rejected.
    FormLugarGeo::Dialogos().EjecutarModal = [&](QDialog& d) {
        auto& f = dynamic_cast<TFormLugarGeo&>(d);
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Editar Lugar Geográfico"));
        // The flag passed to the editor decides whether the chart's date is used: with true the
        // form gets it, with false it gets 0.
        EXPECT_EQ(f.FechaConsulta, vistos == 0 ? fecha : 0);
        Hijo<QLineEdit>(f, "edtNombre")->setText("Rosario");
        if (vistos++ == 0) Hijo<QPushButton>(f, "btnDeAcuerdo")->click();
        return f.result();
    };
    TAgeLocation l{5, "Rosaro", "Argentina", -32.95, 60.65, -3};
    // On acceptance the edited place is written back into l, with its id kept.
    EXPECT_TRUE(editor(nullptr, "Editar Lugar Geográfico", l, true, fecha));
    EXPECT_EQ(l.Lugar, "Rosario");
    EXPECT_EQ(l.LocID, 5);
    // Put back to the misspelt name, so that the second run can show that a cancelled edit leaves
    // l alone.
    l.Lugar = "Rosaro";
    EXPECT_FALSE(editor(nullptr, "Editar Lugar Geográfico", l, false, fecha));
    EXPECT_EQ(l.Lugar, "Rosaro");
}
