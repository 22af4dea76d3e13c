// The solar return with its year tools, the seven planet returns and the
// lunations on the real main window: each reads the event panel's place and
// zone, writes its moment into the panel before the event chart, and keeps
// the two on the same date as the panel changes.
#include <cmath>
#include <functional>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include "AgendaProgress.h"
#include "FormLunaciones.h"
#include "FormRetorno.h"
#include "JPLEngine.h"
#include "MainForm_RevSolar.h"
#include "RevSolarGeo.h"
#include "RevSolarGeoForm.h"
#include "RevSolarPrediccionSucesosForm.h"
#include "RevSolarProgresionesForm.h"
#include "RevSolarSucesosForm.h"
#include "SucesosCalc.h"
#include "VentanaReal.h"

namespace {

constexpr double kMilisegundo = 1.0 / 86400000;

using TBandera = TModoCarta;

struct TCasoRetorno {
    const char* entrada;
    Retornos::TCuerpo cuerpo;
    TBandera bandera;
};

class RetornosVentana : public VentanaReal {
protected:
    void SetUp() override {
        VentanaReal::SetUp();
        // Whenever a tool writes the event chart, its local date is its moment's.
        TFormMain::SetTrazaForTests([this](const std::string& paso) {
            if (paso != "CartaSuceso") return;
            ++escrituras_;
            const TCartaData& e = Anillo();
            EXPECT_EQ(e.FechaLocal, DateTimeRtl::DateOf(e.FechaHoraUT + e.Zona / 24 + kMilisegundo / 2))
                << "a stale local date in the event chart";
        });
    }
    void TearDown() override {
        TFormMain::SetTrazaForTests({});
        delete RevSolarGeoForm::GetInstancia();
        delete FormLunaciones::GetInstancia();
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Venus);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Mercurio);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Luna);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Jupiter);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Saturno);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Marte);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo);
        VentanaReal::TearDown();
    }
    // What every result must leave: the panel at the result's moment in the
    // panel's zone, and the event chart at that moment, dated as the panel.
    void PanelYAnilloEnElMomento(double momento) {
        EXPECT_NEAR(PanelLocal(), momento + form_->GetZonaHorariaPanel() / 24, kMilisegundo);
        AnilloComoElPanel();
        EXPECT_NEAR(Anillo().FechaHoraUT, momento, kMilisegundo);
    }
    void AnilloComoElPanel() {
        EXPECT_EQ(Anillo().FechaLocal, PanelFecha());
        TFechaPanel f;
        THoraPanel h;
        ASSERT_TRUE(form_->GetFechaPanelYMD(f) && form_->GetHoraPanelHMS(h));
        EXPECT_EQ(Anillo().HoraLocal, DateTimeRtl::EncodeTime(h.Hora, h.Minuto, h.Segundo, 0));
    }
    // The tool's place is the panel's (longitude east positive).
    void LugarDelPanel(double lat, double lonEste, double zona) {
        EXPECT_NEAR(lat, form_->GetLatitudPanel(), 1e-9);
        EXPECT_NEAR(lonEste, -form_->GetLongitudPanel(), 1e-9);
        EXPECT_EQ(zona, form_->GetZonaHorariaPanel());
    }
    // The same bodies to the panel's millisecond (a repaint may cast the event
    // chart again at the moment the panel shows, which drops the fraction of
    // a millisecond: 1.5e-7° of the Moon).
    static void MismosCuerpos(const TCartaData& a, const TCartaData& b) {
        ASSERT_GE(a.Planetas.size(), 13u);
        ASSERT_GE(b.Planetas.size(), 13u);
        for (int i = 1; i <= 12; ++i)
            EXPECT_NEAR(static_cast<double>(a.Planetas[i].Longitud),
                        static_cast<double>(b.Planetas[i].Longitud), 1e-6)
                << i;
    }
    bool Modo(TBandera b) const { return form_->Sesion().Modos().Es(b); }
    int escrituras_ = 0;
    void PrepararRuedaDoble();
    void Probar(const TCasoRetorno& c);
};

}  // namespace

// One return through its menu entry and window, then two panel changes.
void RetornosVentana::Probar(const TCasoRetorno& c) {
    SCOPED_TRACE(c.entrada);
    ElegirPais("Italia");  // Roma, zone +1
    mensajes_.clear();
    Menu(c.entrada);
    TFormRetorno* w = FormRetorno::GetInstancia(c.cuerpo);
    ASSERT_NE(w, nullptr) << testing::PrintToString(mensajes_);
    LugarDelPanel(w->Modelo().Latitud, w->Modelo().Longitud, w->Modelo().Zona);
    if (auto* anio = w->findChild<TSpinEdit*>("seAnio")) anio->SetValue(2000);
    if (auto* mes = w->findChild<QComboBox*>("cbMes")) mes->setCurrentIndex(2);
    const int antes = escrituras_;
    w->findChild<QPushButton*>("btnIterar")->click();
    ASSERT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
    EXPECT_GT(escrituras_, antes);
    EXPECT_TRUE(Modo(c.bandera));
    TCartaData r;
    ASSERT_TRUE(w->GetCartaRetorno(r));
    PanelYAnilloEnElMomento(w->GetMomentoRetorno());
    MismosCuerpos(Anillo(), r);
    EXPECT_NEAR(Anillo().Latitud, 41.9, 1e-6);

    // Another place: the return is re-cast there, still on the panel's date.
    ElegirPais("España");
    LugarDelPanel(w->Modelo().Latitud, w->Modelo().Longitud, w->Modelo().Zona);
    EXPECT_NEAR(Anillo().Latitud, 40.4, 1e-6);
    AnilloComoElPanel();
    // Another day: the chart follows the panel's new date.
    auto* dia = Hijo<TSpinEdit>("seDay");
    dia->SetText(QString::number(dia->Text().toInt() == 1 ? 2 : dia->Text().toInt() - 1));
    double panel = 0;
    ASSERT_TRUE(form_->GetFechaPanelSucesos(panel));
    EXPECT_NEAR(w->GetMomentoRetorno(), panel, kMilisegundo);
    AnilloComoElPanel();
    EXPECT_NEAR(Anillo().FechaHoraUT, panel, kMilisegundo);
}

void RetornosVentana::PrepararRuedaDoble() {
    Activar(ana_);
    PaginaSucesos();
    Hijo<QAbstractButton>("sbsRuedaDoble")->click();
    ASSERT_TRUE(Hijo<QAbstractButton>("rbTablaVectoresDoble")->isChecked());
}

using E = TModoCarta;

TEST_F(RetornosVentana, EachReturnWritesItsMomentIntoThePanelBeforeTheEventChart) {
    PrepararRuedaDoble();
    const TCasoRetorno casos[] = {
        {"mniHerramientasRetornoVenus", Retornos::TCuerpo::Venus, E::RetornoVenus},
        {"mniHerramientasRetornoMercurio", Retornos::TCuerpo::Mercurio, E::RetornoMercurio},
        {"mniHerramientasRetornoLunar", Retornos::TCuerpo::Luna, E::RetornoLunar},
        {"mniHerramientasRetornoMarte", Retornos::TCuerpo::Marte, E::RetornoMarte},
        {"mniHerramientasRetornoNodo", Retornos::TCuerpo::Nodo, E::RetornoNodo},
    };
    for (const auto& c : casos) Probar(c);
}

// Their first returns come a decade or more after the birth: beyond the small
// fixture file.
TEST_F(RetornosVentana, JupiterAndSaturnReturnsWriteTheirMomentIntoThePanelFirst) {
    if (!hayAmplio_) GTEST_SKIP() << "no DE file over decades installed";
    PrepararRuedaDoble();
    const TCasoRetorno casos[] = {
        {"mniHerramientasRetornoJupiter", Retornos::TCuerpo::Jupiter, E::RetornoJupiter},
        {"mniHerramientasRetornoSaturno", Retornos::TCuerpo::Saturno, E::RetornoSaturno},
    };
    for (const auto& c : casos) Probar(c);
}

TEST_F(RetornosVentana, ALunationWritesItsMomentIntoThePanelBeforeTheEventChart) {
    PrepararRuedaDoble();
    ElegirPais("Italia");
    Menu("mniHerramientasLunaciones");
    TFormLunaciones* w = FormLunaciones::GetInstancia();
    ASSERT_NE(w, nullptr) << testing::PrintToString(mensajes_);
    LugarDelPanel(w->Modelo().Latitud, w->Modelo().Longitud, w->Modelo().Zona);
    w->findChild<TSpinEdit*>("seAnio")->SetValue(2000);
    w->findChild<QComboBox*>("cbMes")->setCurrentIndex(2);
    w->findChild<QRadioButton*>("rbLunaLlena")->setChecked(true);
    w->findChild<QPushButton*>("btnCalcular")->click();
    ASSERT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
    EXPECT_GT(escrituras_, 0);
    EXPECT_TRUE(form_->Sesion().Modos().Es(TModoCarta::Lunacion));
    EXPECT_EQ(form_->Sesion().Modos().TituloLunacion, "Luna Llena");
    TCartaData r;
    ASSERT_TRUE(w->GetCartaLunacion(r));
    PanelYAnilloEnElMomento(w->GetMomentoLunacion());
    MismosCuerpos(Anillo(), r);
    // The full Moon of March 2000 (20 March, 04:44 UT).
    EXPECT_NEAR(w->GetMomentoLunacion(), DateTimeRtl::EncodeDateTime(2000, 3, 20, 4, 44, 0, 0),
                2.0 / 1440);

    ElegirPais("España");
    EXPECT_NEAR(Anillo().Latitud, 40.4, 1e-6);
    AnilloComoElPanel();
}

TEST_F(RetornosVentana, TheSolarReturnShowsItsSummaryOnTheEventPage) {
    Activar(ana_);
    ElegirPais("Italia");
    Menu("mniHerramientasRevSolar");
    EXPECT_EQ(form_->PCDatosCartas->currentWidget(), form_->TSSucesos);
    auto* w = RevSolarGeoForm::GetInstancia();
    ASSERT_NE(w, nullptr) << testing::PrintToString(mensajes_);
    LugarDelPanel(w->Modelo().Latitud, w->Modelo().Longitud, w->Modelo().Zona);
    w->findChild<TSpinEdit*>("seAnio")->SetValue(2000);
    w->findChild<QPushButton*>("btnIterar")->click();
    ASSERT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
    EXPECT_TRUE(form_->Sesion().Modos().Es(TModoCarta::RevSolar));
    LugarDelPanel(w->Modelo().Latitud, w->Modelo().Longitud, w->Modelo().Zona);
    TCartaData rs;
    ASSERT_TRUE(w->GetCartaRS(rs));
    PanelYAnilloEnElMomento(w->GetMomentoRS());
    MismosCuerpos(Anillo(), rs);

    // The five labels of the page: natal Sun, return Sun, obliquity, delta T, ARMC.
    const char* etiquetas[] = {"lblSucesosRsSolNatalVal", "lblSucesosRsSolVerVal",
                               "lblSucesosRsEclipVal", "lblSucesosRsDTVal", "lblSucesosRsARMCVal"};
    auto resumen = [&](const TCartaData& carta) {
        Extended solNatal = 0, solRS = 0;
        EXPECT_TRUE(w->GetSolesNatalYRS(solNatal, solRS));
        std::string t[5];
        RevSolarGeo::FormatearResumenRS(carta, t[0], t[1], t[2], t[3], t[4], solNatal, solRS);
        for (int i = 0; i < 5; ++i) {
            auto* l = Hijo<QLabel>(etiquetas[i]);
            EXPECT_TRUE(l->isVisibleTo(form_->pnlSucesos)) << etiquetas[i];
            EXPECT_EQ(l->text().toStdString(), t[i]) << etiquetas[i];
        }
        return t[1];
    };
    resumen(rs);
    // The return Sun stands on the natal Sun.
    EXPECT_EQ(Hijo<QLabel>(etiquetas[0])->text(), Hijo<QLabel>(etiquetas[1])->text());
    form_->showNormal();
    form_->resize(1148, 779);
    Esperar(50);
    GuardarVentana(*form_, "FormMainRevSolar");
    form_->pnlSucesos->resize(form_->pnlSucesos->minimumSize());
    GuardarVentana(*form_->pnlSucesos, "TSSucesosRevSolar");

    // Another place re-places the return, on the panel's date.
    ElegirPais("España");
    ASSERT_TRUE(w->GetCartaRS(rs));
    EXPECT_NEAR(rs.Latitud, 40.4, 1e-6);
    MismosCuerpos(Anillo(), rs);
    resumen(Anillo());
    AnilloComoElPanel();
}

TEST_F(RetornosVentana, WithNoPlaceInThePanelTheSolarReturnAsksBeforeCastingAtGreenwich) {
    Activar(ana_);  // the panel back at the present, no place
    Menu("mniHerramientasRevSolar");
    auto* w = RevSolarGeoForm::GetInstancia();
    ASSERT_NE(w, nullptr);
    w->findChild<TSpinEdit*>("seAnio")->SetValue(2000);
    auto* calcular = w->findChild<QPushButton*>("btnIterar");

    respuesta_ = false;  // "No": go and set the place
    calcular->click();
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].rfind("El calculo usa el LUGAR del suceso:\r\n\r\n  (sin lugar)\r\n"
                                 "  Lat: 00° 00' 00.0\" N   Lon: 00° 00' 00.0\" E",
                                 0),
              0u)
        << mensajes_[0];
    EXPECT_EQ(w->GetMomentoRS(), 0);
    EXPECT_FALSE(form_->Sesion().Modos().Es(TModoCarta::RevSolar));
    EXPECT_TRUE(Hijo<QLabel>("lblSucesosRsARMCVal")->text().isEmpty());

    respuesta_ = true;  // "Yes": Greenwich on purpose
    calcular->click();
    EXPECT_EQ(mensajes_.size(), 2u);
    EXPECT_TRUE(form_->Sesion().Modos().Es(TModoCarta::RevSolar));
    EXPECT_NE(w->GetMomentoRS(), 0);

    // With a place in the panel nothing is asked.
    ElegirPais("Italia");
    calcular->click();
    EXPECT_EQ(mensajes_.size(), 2u) << testing::PrintToString(mensajes_);
    EXPECT_NEAR(Anillo().Latitud, 41.9, 1e-6);
}

TEST_F(RetornosVentana, TheSolarReturnsYearToolsReadTheReturnOnTheOuterWheel) {
    Activar(ana_);
    ElegirPais("Italia");
    Menu("mniHerramientasRevSolar");
    auto* w = RevSolarGeoForm::GetInstancia();
    ASSERT_NE(w, nullptr);
    w->findChild<TSpinEdit*>("seAnio")->SetValue(2000);
    w->findChild<QPushButton*>("btnIterar")->click();
    ASSERT_TRUE(form_->Sesion().Modos().Es(TModoCarta::RevSolar))
        << testing::PrintToString(mensajes_);
    double panel = 0;
    ASSERT_TRUE(form_->GetFechaPanelSucesos(panel));
    const TCartaData& radix = form_->Sesion().Calculo().Radix;

    // "Buscar Fechas": the year from the moment the panel shows.
    w->findChild<QListWidget*>("clbObjetivos")->item(0)->setCheckState(Qt::Checked);
    w->findChild<QPushButton*>("btnBuscarSucesos")->click();
    auto* sucesos = RevSolarSucesosForm::GetInstancia();
    ASSERT_NE(sucesos, nullptr) << testing::PrintToString(mensajes_);
    MismosCuerpos(sucesos->GetCartaRS(), Anillo());
    MismosCuerpos(sucesos->GetCartaNatal(), radix);
    EXPECT_NEAR(sucesos->GetDesde(), panel, kMilisegundo);
    EXPECT_NEAR(sucesos->GetHasta(), panel + 366, kMilisegundo);

    // The ascensional prediction: the return in the panel's zone.
    w->findChild<QPushButton*>("btnPrediccionSucesos")->click();
    auto* prediccion = RevSolarPrediccionSucesosForm::GetInstancia();
    ASSERT_NE(prediccion, nullptr) << testing::PrintToString(mensajes_);
    EXPECT_EQ(prediccion->Zona(), form_->GetZonaHorariaPanel());
    MismosCuerpos(prediccion->CartaRS(), Anillo());
    MismosCuerpos(prediccion->CartaNatal(), radix);

    // The progressions: the natal chart with the main window's orbs. The
    // Sun's support is enough: "Detener" once it is checked spares the other
    // points' sweeps.
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, [&] {
        auto* p = static_cast<TFormAgendaCalcProgress*>(
            w->findChild<QWidget*>("FormAgendaCalcProgress"));
        if (p && p->pbCalc->value() > 0) p->btnDetener->click();
    });
    sondeo.start(10);
    w->findChild<QPushButton*>("Button1")->click();
    sondeo.stop();
    auto* progresiones = RevSolarProgresionesForm::GetInstancia();
    ASSERT_NE(progresiones, nullptr) << testing::PrintToString(mensajes_);
    MismosCuerpos(progresiones->Datos().CartaNatal, radix);
    TTablasOrbes orbes;
    form_->GetTolerancias(orbes);
    EXPECT_EQ(progresiones->Datos().Orbes.TPE, orbes.TPE);
    EXPECT_EQ(progresiones->Datos().Orbes.TCE, orbes.TCE);
    EXPECT_EQ(progresiones->Datos().Orbes.TPA, orbes.TPA);
}

namespace {

// A chart entered in universal time at Madrid, as astrologers often have it
// entered: the chart list keeps Madrid's zone (+1) with it. The analytic
// series, as a program with no DE file over decades computes it.
class RetornoDeCartaEnTU : public RetornosVentana {
protected:
    RetornoDeCartaEnTU() {
        soloSeries_ = true;
        TPersona p;
        p.Nombre = "Eva";
        p.Apellidos = "TU";
        p.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 15);
        p.Hora = DateTimeRtl::EncodeTime(8, 30, 0, 0);
        p.LocID = 3;  // Madrid, zone +1
        p.TZHoras = 1;
        p.ModoHora = ModoHoraTU;
        EXPECT_TRUE(AgeFile::AgregarPersona(archivo_.Ruta(), p));
        std::vector<TItemLista> l;
        AgeFile::LlenarListaPersonas(archivo_.Ruta(), l, "");
        for (const auto& it : l) eva_ = std::max<Int32>(eva_, static_cast<Int32>(it.Objeto));
    }
    Int32 eva_ = 0;
};

}  // namespace

// The return comes back to the Moon of 08:30 UT, the natal chart's own: an
// independent ephemeris gives 21/12/2026 04:20:55.9 UT; the zone the chart
// list stores would make it the Moon of 07:30 UT, half a degree short, and 49
// minutes early.
TEST_F(RetornoDeCartaEnTU, ALunarReturnOfAChartEnteredInUniversalTimeUsesItsOwnMoment) {
    Activar(eva_);
    const TCartaData& radix = form_->Sesion().Calculo().Radix;
    ASSERT_EQ(radix.Zona, 0);
    ASSERT_EQ(radix.FechaHoraUT, DateTimeRtl::EncodeDateTime(1985, 6, 15, 8, 30, 0, 0));
    // Outside the fixture file's years: the analytic series, at birth and in 2026.
    ASSERT_EQ(JPLEngine::ElegirArchivo(radix.DiaJuliano), nullptr);
    ASSERT_EQ(JPLEngine::ElegirArchivo(2461395.5), nullptr);
    PaginaSucesos();
    Hijo<QAbstractButton>("sbsRuedaDoble")->click();
    ElegirPais("España");
    mensajes_.clear();
    Menu("mniHerramientasRetornoLunar");
    TFormRetorno* w = FormRetorno::GetInstancia(Retornos::TCuerpo::Luna);
    ASSERT_NE(w, nullptr) << testing::PrintToString(mensajes_);
    EXPECT_EQ(w->Modelo().Datos.MomentoUT, radix.FechaHoraUT);
    w->findChild<TSpinEdit*>("seAnio")->SetValue(2026);
    w->findChild<QComboBox*>("cbMes")->setCurrentIndex(11);
    w->findChild<QPushButton*>("btnIterar")->click();
    ASSERT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
    const double esperado = DateTimeRtl::EncodeDateTime(2026, 12, 21, 4, 20, 55, 900);
    EXPECT_NEAR(w->GetMomentoRetorno(), esperado, 1.0 / 1440)
        << DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", w->GetMomentoRetorno());
    EXPECT_TRUE(Modo(TModoCarta::RetornoLunar));
    PanelYAnilloEnElMomento(w->GetMomentoRetorno());
    // The outer ring's Moon stands on the natal Moon.
    EXPECT_NEAR(RevSolarGeo::DiferenciaAngular(Anillo().Planetas[2].Longitud,
                                               radix.Planetas[2].Longitud),
                0, 1.0 / 60);
    GuardarVentana(*w, "FormRetornoLunar_TU");
}
