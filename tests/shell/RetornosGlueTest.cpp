// The planet-return and lunation controllers over a fake main window: the
// three preconditions, the outer-wheel mode handed from one tool to the
// next, the event panel and the outer ring.
#include <gtest/gtest.h>

#include <QPushButton>

#include "../chartedit/CartasFixture.h"
#include "../forecast/CartasDP.h"
#include "AccesosRetornoFalsos.h"
#include "CalcAstrol.h"
#include "CartasCarta.h"
#include "DateTimeRtl.h"
#include "FormLunaciones.h"
#include "FormRetorno.h"
#include "JPLEngine.h"
#include "MainForm_Lunaciones.h"
#include "MainForm_Retornos.h"
#include "MsgDlg.h"
#include "RevSolarGeo.h"
#include "SpinEdit.h"
#include "SucesosCalc.h"

namespace {

// Runs the controllers against one fake window and one shared state. SetUp meets all three
// preconditions (active chart, events page, double wheel), so each test spoils only what it needs.
class GlueRetornos : public ::testing::Test {
protected:
    void SetUp() override {
        // The ephemeris catalogue is shared by the whole process. It is emptied before and after
        // each test, so a file scanned by one test cannot change the positions in another.
        JPLEngine::LiberarCatalogo();
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return false;
        });
        const double ut = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
        CalcAstrol::CalcularCarta(CartasDP::Natal(ut, 41.9, -12.5), e.lee.Carta.Radix);
        // The local fields must agree with the moment cast above: 14:30 in zone +2 is 12:30 UT.
        e.lee.Carta.Radix.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
        e.lee.Carta.Radix.HoraLocal = DateTimeRtl::EncodeTime(14, 30, 0, 0);
        e.lee.Carta.Radix.Zona = 2;
        e.PersonaDeLaCarta();
        CalcAstrol::Estado().Reiniciar();
        v.paginas->setCurrentWidget(v.sucesos);
        v.doble->setChecked(true);
    }
    void TearDown() override {
        // The windows are single instances per body that can outlast the controller that opened
        // them. Left alive, they would be found by the next test's GetInstancia. Deleting a null
        // pointer is harmless where a test opened none.
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Venus);
        delete FormLunaciones::GetInstancia();
        MsgDlg::SetHandlerForTests(nullptr);
        JPLEngine::LiberarCatalogo();
        CalcAstrol::Estado().Reiniciar();
    }
    // Each controller owns its own accessor object, but all of them work on the same v and e, so a
    // mode set by one tool is visible to the others.
    template <class G>
    std::unique_ptr<G> Crear() {
        return std::make_unique<G>(e.lee, std::make_unique<TAccesosFalsos>(v, e));
    }

    // The planet returns need a third argument, the description of their body, which Crear cannot
    // pass.
    std::unique_ptr<TRetornoMainGlue> CrearRetorno(Retornos::TCuerpo c) {
        return std::make_unique<TRetornoMainGlue>(e.lee, std::make_unique<TAccesosFalsos>(v, e),
                                                  Retornos::De(c));
    }

    TVentanaFalsa v;
    TEstado e;
    std::vector<std::string> mensajes;
};

}  // namespace

TEST_F(GlueRetornos, PreconditionsShowOneMessageAndOpenNothing) {
    auto g = CrearRetorno(Retornos::TCuerpo::Venus);
    // Each row fails exactly one condition and names the message expected for it.
    struct {
        bool carta, pestana, doble;
        const char* mensaje;
    } casos[] = {
        {false, true, true, "Primero selecciona una carta (doble-clic en la lista)."},
        {true, false, true, "Abra la pestaña Control de Sucesos para usar el Retorno de Venus."},
        {true, true, false,
         "Active la vista de rueda doble (botón de rueda externa en la barra superior)."},
    };
    // All three conditions are set on every pass, since the previous row's values would otherwise
    // linger.
    for (const auto& c : casos) {
        mensajes.clear();
        e.lee.CartaActiva = c.carta;
        v.paginas->setCurrentWidget(c.pestana ? v.sucesos : v.carta);
        v.doble->setChecked(c.doble);
        EXPECT_FALSE(g->CanRun());
        g->Execute();
        // The count covers CanRun and Execute together, so a refusal may be announced only once
        // between them.
        ASSERT_EQ(mensajes.size(), 1u) << c.mensaje;
        EXPECT_EQ(mensajes[0], c.mensaje);
        EXPECT_EQ(FormRetorno::GetInstancia(Retornos::TCuerpo::Venus), nullptr);
    }
    // The last row left the chart active, so with the double wheel back on the page is the only
    // condition that fails.
    auto l = Crear<TLunacionesMainGlue>();
    mensajes.clear();
    v.paginas->setCurrentWidget(v.carta);
    v.doble->setChecked(true);
    l->Execute();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "Abra la pestaña Control de Sucesos para usar Lunaciones.");
}

TEST_F(GlueRetornos, AResultTakesTheOuterWheelMode) {
    // Two rival modes are switched on by hand, so the checks below prove that the node's result
    // switches them off.
    e.cartas.SetModo(TModoCarta::RevSolar, true);
    e.cartas.SetModo(TModoCarta::Lunacion, true);
    // A reference, not a copy: the checks after Calcular read the modes as they are by then.
    const TModosCarta& estado = e.cartas.Modos();
    auto g = CrearRetorno(Retornos::TCuerpo::Nodo);
    g->Execute();
    auto* w = FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(mensajes.empty());
    // Negative is west here, 3.5° west. The charts and places in these tests use the opposite
    // sign, as with Roma at -12.5.
    EXPECT_EQ(w->Modelo().Longitud, -3.5);  // the panel's, east positive
    EXPECT_TRUE(w->Modelo().Datos.Valido);
    w->Calcular();
    EXPECT_FALSE(estado.Es(TModoCarta::RevSolar));
    EXPECT_FALSE(estado.Es(TModoCarta::Lunacion));
    EXPECT_TRUE(estado.Es(TModoCarta::RetornoNodo));
    EXPECT_EQ(e.sucesosCargados, 1);
    // The panel shows the moment before the event chart is written.
    EXPECT_EQ(e.llamadas, (std::vector<std::string>{"SetFechaHoraPanel", "ColocarRetorno"}));
    // 1e-7 of a day is about 8.6 ms, which leaves room for a moment rounded to the millisecond.
    EXPECT_NEAR(e.lee.MomentoSuceso, w->GetMomentoRetorno(), 1e-7);  // to the millisecond
    EXPECT_TRUE(v.sbsDoble->isChecked());
    EXPECT_EQ(v.externa->currentIndex(), 2);

    // The next panel change: the return re-cast at the panel's moment.
    e.Momento(DateTimeRtl::EncodeDateTime(2060, 1, 1, 0, 0, 0, 0));
    // Emptied first, so that planets found afterwards can only come from Refresh.
    e.lee.Carta.Transito = TCartaData{};
    g->Refresh();
    // Exact equality: Refresh adopts the panel's moment as it stands and does not search for the
    // return again.
    EXPECT_EQ(w->GetMomentoRetorno(), e.lee.MomentoSuceso);
    EXPECT_FALSE(e.lee.Carta.Transito.Planetas.empty());

    // Refresh fails silently on an invalid moment.
    e.Momento(0);
    e.lee.Carta.Transito = TCartaData{};
    g->Refresh();
    EXPECT_TRUE(e.lee.Carta.Transito.Planetas.empty());
}

TEST_F(GlueRetornos, ALunationClearsTheReturnsAndNamesThePhase) {
    JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
    // Stops here if the scan activated no file, because the lunation below is meant to be computed
    // from it.
    ASSERT_TRUE(JPLEngine::Activo());
    e.cartas.SetModo(TModoCarta::RetornoVenus, true);
    e.cartas.SetModo(TModoCarta::RetornoNodo, true);
    const TModosCarta& estado = e.cartas.Modos();
    // A combo of two kinds keeps its selection.
    v.externa->clear();
    // With two entries, the index 2 that the node return selected in the previous test does not
    // exist, so the selection must stay at 1.
    v.externa->addItems({"a", "b"});
    v.externa->setCurrentIndex(1);
    auto l = Crear<TLunacionesMainGlue>();
    l->Execute();
    auto* w = FormLunaciones::GetInstancia();
    ASSERT_NE(w, nullptr);
    w->findChild<TSpinEdit*>("seAnio")->SetValue(1999);
    // The index counts from zero, so 2 is March.
    w->findChild<QComboBox*>("cbMes")->setCurrentIndex(2);
    w->findChild<QRadioButton*>("rbLunaLlena")->setChecked(true);
    w->Calcular();
    EXPECT_TRUE(estado.Es(TModoCarta::Lunacion));
    EXPECT_FALSE(estado.Es(TModoCarta::RetornoVenus) || estado.Es(TModoCarta::RetornoNodo) ||
                 estado.Es(TModoCarta::RevSolar));
    EXPECT_EQ(estado.TituloLunacion, "Luna Llena");
    EXPECT_EQ(e.sucesosCargados, 1);
    EXPECT_EQ(v.externa->currentIndex(), 1);

    e.lee.Carta.Transito = TCartaData{};
    l->Refresh();
    EXPECT_FALSE(e.lee.Carta.Transito.Planetas.empty());
}

// Every return takes the birth moment the natal chart was cast for, whatever
// time mode the chart was entered in: the chart list keeps the birth place's
// zone with every chart, also with one entered in universal time or in local
// mean time.
TEST_F(GlueRetornos, EveryReturnTakesTheMomentTheNatalChartWasCastFor) {
    TArchivoCartas archivo("retornos_modos");
    // The countries go in before the places that name them.
    ASSERT_TRUE(AgeFile::AgregarPais(archivo.Ruta(), "Italia"));
    ASSERT_TRUE(AgeFile::AgregarPais(archivo.Ruta(), "Inglaterra"));
    ASSERT_TRUE(AgeFile::AgregarPais(archivo.Ruta(), "Australia"));
    // These two places are not added here; their ids belong to records the test archive already
    // has.
    const Int32 buenosAires = 1, madrid = 3;
    const Int32 roma = archivo.Lugar("Roma", "Italia", 1, 41.9, -12.5);
    const Int32 londres = archivo.Lugar("Londres", "Inglaterra", 0, 51.48, 0);
    // On the prime meridian, in the zone of Central Europe.
    const Int32 castellon = archivo.Lugar("Castellón", "España", 1, 39.99, 0);
    const Int32 adelaida = archivo.Lugar("Adelaida", "Australia", 9.5, -34.93, -138.6);
    struct TCaso {
        const char* nombre;
        Int32 modo, lugar;
        int anio, mes, dia, hora, minuto;
        double zona;  // the zone the chart is cast with
    };
    // The expected zone depends on the time mode. Universal time gives 0 wherever the place is,
    // local time gives the place's zone, and local mean time gives the east longitude divided by
    // 15: Roma, 12.5 / 15 = 0.833 h, or 50 minutes. Castellón separates the last two, with zone 1
    // but longitude 0. The rows before 1900 have negative day numbers, where the fraction still
    // counts forward: -1.25 is 06:00 on 29 December 1899, or -0.75 counted continuously.
    const TCaso casos[] = {
        {"TU at Madrid (+1)", ModoHoraTU, madrid, 1985, 6, 15, 8, 30, 0},
        {"TU west (-3)", ModoHoraTU, buenosAires, 1990, 2, 10, 23, 15, 0},
        {"TU east (+9:30)", ModoHoraTU, adelaida, 1975, 7, 1, 1, 10, 0},
        {"HL at Madrid", ModoHoraHL, madrid, 1985, 6, 15, 8, 30, 1},
        {"HL west", ModoHoraHL, buenosAires, 1990, 2, 10, 23, 15, -3},
        {"HL east, half hour", ModoHoraHL, adelaida, 1975, 7, 1, 1, 10, 9.5},
        {"HL at Greenwich", ModoHoraHL, londres, 1980, 1, 5, 0, 20, 0},
        {"LMT east", ModoHoraLMT, roma, 1962, 4, 3, 5, 45, 12.5 / 15},
        {"LMT west", ModoHoraLMT, buenosAires, 1958, 12, 24, 22, 5, -58.4 / 15},
        {"LMT on the meridian (+1)", ModoHoraLMT, castellon, 1970, 7, 20, 14, 0, 0},
        {"HL east before 1900", ModoHoraHL, roma, 1850, 3, 10, 6, 0, 1},
        {"LMT west before 1900", ModoHoraLMT, buenosAires, 1880, 11, 2, 21, 40, -58.4 / 15},
        {"TU before 1900 (+1)", ModoHoraTU, madrid, 1871, 5, 30, 3, 3, 0},
    };
    // Both controllers are built once and must pick up the chart and person that each pass puts
    // into e.lee.
    auto solar = Crear<TRevSolarMainGlue>();
    auto luna = CrearRetorno(Retornos::TCuerpo::Luna);
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TPersona p;
        p.Nombre = c.nombre;
        p.FechaNac = DateTimeRtl::EncodeDate(c.anio, c.mes, c.dia);
        p.Hora = DateTimeRtl::EncodeTime(c.hora, c.minuto, 0, 0);
        p.LocID = c.lugar;
        p.ModoHora = c.modo;
        ASSERT_TRUE(AgeFile::AgregarPersona(archivo.Ruta(), p));
        std::vector<TItemLista> lista;
        AgeFile::LlenarListaPersonas(archivo.Ruta(), lista, "");
        Int32 id = 0;
        // The file grows by one person per pass, and the highest id is taken as the one just
        // added.
        for (const auto& it : lista) id = std::max<Int32>(id, static_cast<Int32>(it.Objeto));
        TCartaData entrada;
        std::string mensaje;
        ASSERT_TRUE(CalcAstrol::CalcularPersonaDelArchivo(id, archivo.Ruta().string(), entrada,
                                                          mensaje))
            << mensaje;
        // A reference into the fake window, so casting into it replaces the natal chart the
        // controllers read.
        TCartaData& radix = e.lee.Carta.Radix;
        CalcAstrol::CalcularCartaB(entrada, radix);
        ASSERT_NEAR(radix.Zona, c.zona, 1e-12);
        // The chart-list entry, as the list reads it from the file.
        TAgeLocationList lugares;
        AgeFile::CargarLugares(archivo.Ruta(), lugares);
        TPersona leida;
        ASSERT_TRUE(AgeFile::LeerPersona(archivo.Ruta(), id, &lugares, leida));
        e.lee.PersonaActiva = Cartas::TCartaDesdePersona(leida, id);

        // The active person carries the place's zone, the radix the one it was cast with. For
        // universal time at Madrid these are +1 and 0, and the radix must win.
        EXPECT_EQ(TRevSolarMainGlue::ZonaNatalActiva(e.lee), radix.Zona);
        EXPECT_EQ(luna->NatalZone(), radix.Zona);
        RevSolarGeo::TDatosNatalesRetorno rs, retorno;
        solar->OnPrepararDatosNatales(rs);
        luna->ComputeNatal(retorno);
        // Both routes to the natal data must give the chart's exact moment: 08:30 at Madrid is
        // 07:30 UT as local time but stays 08:30 as universal time. Resolving it once more must
        // not take the zone off a second time.
        for (const auto* d : {&rs, &retorno}) {
            EXPECT_TRUE(d->Valido);
            EXPECT_EQ(d->MomentoUT, radix.FechaHoraUT);
            // The solar return's ring and summary resolve it once more.
            EXPECT_EQ(RevSolarGeo::ResolverMomentoNatal(*d, radix), radix.FechaHoraUT);
            // The searches count days continuously.
            EXPECT_EQ(RevSolarGeo::MomentoNacimiento(leida, *d),
                      RevSolarGeo::AContinuo(radix.FechaHoraUT));
        }
    }
}
