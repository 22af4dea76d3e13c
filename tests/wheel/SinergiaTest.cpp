// The synastry mode with real widgets, a fake chart list reader and a small
// data file in a temporary folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

#include "CalcAstrol.h"
#include "CartasCruzadas.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "MsgDlg.h"
#include "RecordingCanvas.h"
#include "Sinergia.h"
#include "TablaVectores.h"
#include "TablaVectoresDetalle.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;
// A single byte, not a UTF-8 character. It is kept as a string of its own because a hex escape
// swallows the hex digits that follow it, such as the 1 of an id.
const std::string S = "\xE2";  // field separator

// Seventeen significant digits bring a double back unchanged when read. The data file has a
// decimal comma, so the point is replaced.
std::string Real(double x) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", x);
    std::string s = b;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

// Builds one place line. Longitude is positive to the west, which is why Roma is written with
// -12.5.
std::string Lugar(int id, const char* nombre, double zona, double lat, double lonOeste) {
    return "L" + S + std::to_string(id) + S + nombre + S + "3" + S + "0" + S + Real(zona) + S +
           Real(lat) + S + Real(lonOeste) + S + S;
}

// Builds one person line. locId refers to the id of a place line; an id without such a line makes
// a chart that cannot be computed. The moment is one number holding date and local time.
std::string Persona(int id, const char* nombre, int locId, double momento) {
    return "I" + S + std::to_string(id) + S + nombre + S + "X" + S + std::to_string(locId) + S +
           "1" + S + "1" + S + Real(momento) + S + "0" + S + "1";
}

// The charts share one day and differ only in the time, so captions can be told apart by their
// hour.
double Fecha(int h, int m) { return DateTimeRtl::EncodeDateTime(1985, 3, 10, h, m, 0, 0); }

// Plays the main window for the synastry mode. The host points at these widgets and variables, and
// its callbacks write down what they were told, so a test acts through Toggle, ListClick or
// DobleClic and then compares widgets, counters and recorded calls. Charts come from two sources
// that can disagree: the data file on disk and the entries the fake reader returns.
class SinergiaTest : public ::testing::Test {
protected:
    fs::path dir, ruta;
    QListWidget lista;
    QToolButton boton;
    QComboBox interno, externo;
    QWidget panel;
    // The panel is the Qt parent of the three buttons and deletes them. Radio buttons with one
    // parent are also exclusive, so checking one unchecks the other two; the orb tests depend on
    // this.
    QRadioButton* rbEcl = new QRadioButton("Vectores eclipticos", &panel);
    QRadioButton* rbAsc = new QRadioButton("Vectores ascensionales", &panel);
    QRadioButton* rbOrbe2 = new QRadioButton("Orbe 2°", &panel);
    TCalculoCarta carta;
    // The answer of the CartaCargada callback; false plays a window with no chart A loaded.
    bool cargada = true;
    bool doble = false;
    TCarta cartaA;
    // What the fake list reader knows, by id. An id that is not a key here is unknown to it.
    std::map<Int32, TCarta> entradas;
    std::vector<std::string> mensajes;
    // Calls of AlCambiarCarta and of Avisar.
    int cambiar = 0, avisos = 0;
    // What the host was told to put in the outer ring: chart B, or nothing (left).
    std::vector<bool> cartasB;
    // Each switch of the double ring in order, so a repeated or missing call shows up as well as
    // the final state.
    std::vector<bool> fijarDoble;

    void SetUp() override {
        JPLEngine::LiberarCatalogo();
        // These modules keep their state outside any object, so a chart B chosen in one test would
        // still be there in the next without a reset.
        Sinergia::Reset();
        TablaVectores::Reset();
        TablaVectoresDetalle::Reset();
        // The process id and the test name keep tests that run in parallel out of each other's
        // folder.
        dir = fs::temp_directory_path() /
              ("qv_sinergia_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        ruta = dir / "datos.qvx";
        // Binary mode keeps the line ends exactly as written; text mode on Windows would turn each
        // \r\n into \r\r\n.
        std::ofstream f(ruta, std::ios::binary);
        for (const std::string& l : {
                 "A" + S + "1" + S + "Quorvalind" + S + "1.0" + S,
                 "P" + S + "3" + S + "Italia" + S,
                 Lugar(7, "Roma", 1, 41.9, -12.5),
                 Persona(1, "Ana", 7, Fecha(12, 0)),
                 Persona(2, "Bea", 7, Fecha(0, 30)),
                 Persona(3, "Carla", 7, Fecha(12, 5)),
                 Persona(4, "Dora", 99, Fecha(8, 0)),
             })
            f << l << "\r\n";
        // Closed here because the file is read again further down in this same method, while the
        // stream would still hold buffered lines.
        f.close();
        // The reader's entries keep date and time in separate fields, unlike the single moment in
        // the file.
        auto entrada = [&](Int32 id, const char* nombre, int h, int m, Int32 loc) {
            TCarta& c = entradas[id];
            c.Id = id;
            c.Nombre = nombre;
            c.Apellidos = "X";
            c.FechaNac = DateTimeRtl::EncodeDate(1985, 3, 10);
            c.Hora = DateTimeRtl::EncodeTime(h, m, 0, 0);
            c.LocID = loc;
        };
        entrada(1, "Ana", 12, 0, 7);
        entrada(2, "Bea", 0, 30, 7);
        entrada(3, "Carla", 12, 5, 99);  // the reader names a place the file lacks
        entrada(4, "Dora", 8, 0, 99);
        for (Int32 id : {1, 2, 3, 4, 9}) {
            // Id 9 is tested first because entradas[9] would insert an empty entry and the reader
            // would then know it. The blanks at the end of the names check that they are trimmed
            // before display. Passing the list to the constructor adds the item and gives the list
            // ownership.
            auto* it = new QListWidgetItem(
                QString::fromStdString(id == 9 ? "Nadie" : entradas[id].Nombre + " X  "), &lista);
            // The id travels with the item, so a chart can be found again after rows move.
            it->setData(Qt::UserRole, id);
        }
        // The entries go in table order, so a combo's index is the chart kind.
        for (const char* t : CartasCruzadas::TextoSelector) {
            interno.addItem(t);
            externo.addItem(t);
        }
        rbEcl->setChecked(true);
        // Chart A as the main window loads it.
        TCartaData in;
        std::string m;
        // A failure here ends SetUp, and the test body is then skipped, so no test runs on an
        // empty chart A.
        ASSERT_TRUE(CalcAstrol::CalcularPersonaDelArchivo(1, ruta.string(), in, m)) << m;
        CalcAstrol::CalcularCartaB(in, carta.Radix);
        cartaA = entradas[1];
        // Differs from the "X" in the list, so a caption reading "Ana Ruiz" must come from the
        // CartaA record and not from the list text.
        cartaA.Apellidos = "Ruiz ";
        // Dialogs are caught and stored instead of shown, so no test waits for a click. Returning
        // true serves as the answer.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return true;
        });
        Sinergia::SetHost(Host());
    }
    void TearDown() override {
        // The handler captures this object and must not outlive it.
        MsgDlg::SetHandlerForTests(nullptr);
        Sinergia::Reset();
        TablaVectores::Reset();
        TablaVectoresDetalle::Reset();
        fs::remove_all(dir);
    }

    // Each call builds a new host around the same widgets and variables, so a test can change one
    // field and hand it over again.
    TSinergiaHost Host() {
        TSinergiaHost h;
        h.RutaDatos = ruta.string();
        h.ListaCartas = &lista;
        h.BotonSinergia = &boton;
        h.ComboInterno = &interno;
        h.ComboExterno = &externo;
        h.CartaActiva = &carta;
        h.CartaCargada = [this] { return cargada; };
        h.CartaA = &cartaA;
        // An unknown id returns false and leaves the output untouched.
        h.Cartas = [this](Int32 id, TCarta& c) {
            auto it = entradas.find(id);
            if (it == entradas.end()) return false;
            c = it->second;
            return true;
        };
        h.RuedaDoble = &doble;
        h.PanelOrbe = &panel;
        h.RadioEcliptico = rbEcl;
        h.RadioAscensional = rbAsc;
        h.RadioOrbe2 = rbOrbe2;
        h.AlCambiarCarta = [this] { ++cambiar; };
        // nullptr means that chart B leaves the ring. Only that fact is recorded, and Transito
        // keeps its last chart. A given chart is copied to Transito, where the tests look for B.
        h.FijarCartaB = [this](const TCartaData* b) {
            cartasB.push_back(b != nullptr);
            if (b) carta.Transito = *b;
        };
        h.Avisar = [this] { ++avisos; };
        // The flag that RuedaDoble points to is written here, by the host.
        h.AlFijarRuedaDoble = [this](bool on) {
            fijarDoble.push_back(on);
            doble = on;
        };
        return h;
    }

    // Gives the current row of an id, or -1 if the list no longer has it. Rows change when items
    // are taken out or added, so tests ask again instead of keeping a number.
    int Fila(Int32 id) {
        for (int i = 0; i < lista.count(); ++i)
            if (lista.item(i)->data(Qt::UserRole).toInt() == id) return i;
        return -1;
    }

    // PickChartB takes no id, so the row must be made current first. The result tells whether the
    // mode took the click, not whether a chart B came of it: an unknown chart also gives true.
    bool DobleClic(Int32 id) {
        lista.setCurrentRow(Fila(id));
        return Sinergia::PickChartB();
    }

    // Expects the mode to be off, since Toggle would otherwise leave it. A failed ASSERT returns
    // from this helper only; the calling test goes on.
    void ConB(Int32 id = 2) {
        Sinergia::Toggle();
        ASSERT_TRUE(Sinergia::IsActive());
        ASSERT_TRUE(DobleClic(id));
    }
};

TEST_F(SinergiaTest, StartNeedsChartA) {
    cargada = false;
    Sinergia::Toggle();
    EXPECT_FALSE(Sinergia::IsActive());
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0],
              "Seleccione la carta principal (A) en el listado (doble-clic)\r\n"
              "y pulse Sinergia, o cargue A antes de activar Sinergia.");
    // A refused start must not leave the button looking pressed.
    EXPECT_FALSE(boton.isChecked());
    EXPECT_EQ(Sinergia::ChartALabel(), "");
    // Outside the mode a double click is the main window's.
    EXPECT_FALSE(DobleClic(2));
}

TEST_F(SinergiaTest, StartThenPickChartB) {
    EXPECT_EQ(Sinergia::StatusText(), "Sinergia: comparar dos cartas natales (2° A\u201D B)");
    Sinergia::Toggle();
    EXPECT_TRUE(Sinergia::IsActive());
    EXPECT_TRUE(boton.isChecked());
    EXPECT_EQ(fijarDoble, std::vector<bool>{true});
    // The inner combo stands at kind 0, whose partner in the outer ring is kind 2.
    EXPECT_EQ(externo.currentIndex(), 2);
    EXPECT_FALSE(panel.isHidden());
    // The ascensional choice stays locked until there is a chart B; it is checked again as enabled
    // after the pick below.
    EXPECT_FALSE(rbAsc->isEnabled());
    EXPECT_EQ(boton.toolTip().toStdString(),
              "Sinergia: elija B en el listado (doble-clic; Sinergia para salir)");

    ASSERT_TRUE(DobleClic(2));
    EXPECT_TRUE(Sinergia::IsReady());
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(carta.Transito.Planetas.size(), 13u);
    EXPECT_EQ(Sinergia::ChartBName(), "Bea X");
    EXPECT_EQ(Sinergia::Estado().CaptionB, "Bea X: Mar 10 1985, 12:30:00 am (TZ:+1.00)");
    EXPECT_EQ(Sinergia::Estado().TextoLugarB, "Lugar: Roma");
    EXPECT_EQ(Sinergia::StatusText(), "Sinergia: B = Bea X (Sinergia para salir)");
    // Told when the mode came on and when B was cast.
    EXPECT_EQ(avisos, 2);
    // Only casting B hands a chart to the ring; turning the mode on did not.
    EXPECT_EQ(cartasB, std::vector<bool>{true});
    EXPECT_TRUE(rbAsc->isEnabled());
    EXPECT_TRUE(rbEcl->isChecked());
    // Kind 0 gets the name of A and kind 3 the name of B. Kind 4 belongs to neither, so the text
    // passed in comes back unchanged.
    EXPECT_EQ(Sinergia::FormatCaption("x", 0), "Ana Ruiz");
    EXPECT_EQ(Sinergia::FormatCaption("x", 3), "Bea X");
    EXPECT_EQ(Sinergia::FormatCaption("x", 4), "x");
    TCartaData k;
    Sinergia::GetChartOfKind(2, k);
    EXPECT_EQ(k.Planetas[1].Longitud, carta.Transito.Planetas[1].Longitud);
    Sinergia::GetChartOfKind(1, k);
    EXPECT_EQ(k.Planetas[1].Longitud, carta.Radix.Planetas[1].Longitud);
}

TEST_F(SinergiaTest, ChartAAgainKeepsB) {
    ConB();
    // A single click makes this chart A, so the double click that follows asks for the same chart
    // twice.
    Sinergia::ListClick(1);
    EXPECT_TRUE(DobleClic(1));
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0],
              "Seleccione otra carta distinta de la principal (A).\r\n"
              "La carta A es la que cargo con doble-clic en el listado.");
    EXPECT_TRUE(Sinergia::HasChartB());
    EXPECT_EQ(Sinergia::Estado().IdB, 2);
    // The refused double click had moved the selection to A; it goes back to B's row.
    EXPECT_EQ(lista.currentRow(), Fila(2));
}

TEST_F(SinergiaTest, ChartBDroppedWhenItBecomesAOrTheFileChanges) {
    ConB();
    // A single click in the mode moves A. With A on 3, B on 2 is still a different chart and
    // stays; the click on 2 makes both the same, and B is dropped while the mode stays on.
    Sinergia::ListClick(3);
    EXPECT_TRUE(Sinergia::HasChartB());
    Sinergia::ListClick(2);
    EXPECT_FALSE(Sinergia::HasChartB());
    EXPECT_TRUE(Sinergia::IsActive());
    EXPECT_EQ(Sinergia::Estado().IdA, 2);

    // Chart 3 can be picked now because A has moved on to 2.
    ASSERT_TRUE(DobleClic(3));
    ASSERT_TRUE(Sinergia::HasChartB());
    Sinergia::SetHost(Host());  // the same file: B stays
    EXPECT_TRUE(Sinergia::HasChartB());
    TSinergiaHost otro = Host();
    // Another data file means that the ids no longer refer to the same charts, so B cannot be
    // kept.
    otro.RutaDatos = (dir / "otro.qvx").string();
    Sinergia::SetHost(otro);
    EXPECT_FALSE(Sinergia::HasChartB());
}

TEST_F(SinergiaTest, UnknownOrUncomputableChartB) {
    Sinergia::Toggle();
    EXPECT_TRUE(DobleClic(9));  // the reader does not know it: nothing happens
    EXPECT_FALSE(Sinergia::HasChartB());
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(avisos, 1);  // the mode on only
    EXPECT_TRUE(cartasB.empty());
    EXPECT_TRUE(DobleClic(4));  // its place is missing from the file
    EXPECT_FALSE(Sinergia::HasChartB());
    // The ring no longer holds an earlier B, and the views are told.
    EXPECT_EQ(cartasB, std::vector<bool>{true});
    // The host was given a chart, not nullptr, which is why the call is recorded as true; but that
    // chart is empty, and it overwrites whatever Transito held.
    EXPECT_TRUE(carta.Transito.Planetas.empty());
    EXPECT_EQ(avisos, 2);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "No se pudo calcular la carta B (lugar o fecha invalidos).");
}

TEST_F(SinergiaTest, MissingPlaceAndSidePanel) {
    // Carla's line in the file names place 7, so the chart can be cast. The reader's entry names
    // 99, so the lookup for the side panel finds nothing, and the zone and coordinates fall to 0.
    ConB(3);
    const auto& e = Sinergia::Estado();
    EXPECT_EQ(e.TextoLugarB, "Lugar: (sin datos)");
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::array{e.ZonaB, e.LatitudB, e.LongitudB}), (std::array{0.0, 0.0, 0.0}));
    EXPECT_EQ(e.CaptionB, "Carla X: Mar 10 1985, 12:05:00 pm (TZ:+0.00)");
    TSidePanelContext ctx;
    ctx.TipoCarta = 0;
    // Kind 0 is chart A in the inner ring, which this call leaves to its caller; kind 2 is B and
    // gets filled.
    EXPECT_FALSE(Sinergia::FillSidePanelContext(ctx));
    ctx.TipoCarta = 2;
    ASSERT_TRUE(Sinergia::FillSidePanelContext(ctx));
    EXPECT_EQ(ctx.FechaHoraUT, carta.Transito.FechaHoraUT);  // zone 0: the chart's own
    EXPECT_EQ(ctx.TextoLugar, "Lugar: (sin datos)");
    EXPECT_EQ(ctx.Nombre, "Carla X");
    // Splitting the time off a serial date costs some low bits, so it is compared within 1e-9 of a
    // day, less than a tenth of a millisecond.
    EXPECT_NEAR(ctx.HoraLocal, DateTimeRtl::EncodeTime(12, 5, 0, 0), 1e-9);
    EXPECT_EQ(ctx.PlanetasRadix[1].Longitud, carta.Radix.Planetas[1].Longitud);
    TSidePanelExtContext ext;
    ext.TipoCarta = 3;
    ASSERT_TRUE(Sinergia::FillSidePanelExtContext(ext));
    EXPECT_EQ(ext.TituloModo, "Sinergia");
    // Kind 3 is the ascensional view of B, so the panel's houses come from CasasAR.
    EXPECT_EQ(ext.Casas[1].Longitud, carta.Transito.CasasAR[1].Longitud);
}

TEST_F(SinergiaTest, CaptionOfChartB) {
    const struct {
        int h, m;
        double zona;
        const char* texto;
    } cases[] = {{0, 30, 1, "B: Mar 10 1985, 12:30:00 am (TZ:+1.00)"},
                 {12, 5, 0, "B: Mar 10 1985, 12:05:00 pm (TZ:+0.00)"},
                 {23, 59, -5, "B: Mar 10 1985, 11:59:00 pm (TZ:-5.00)"},
                 {11, 0, 5.5, "B: Mar 10 1985, 11:00:00 am (TZ:+5.50)"}};
    // The hour is printed as given, on a 12-hour clock where 0 and 12 both read 12, and the zone
    // is only appended, never applied. Zones are decimal hours, so 5.5 prints as +5.50. Blanks
    // around the name are dropped.
    for (const auto& k : cases)
        EXPECT_EQ(Sinergia::FormatCaptionB(" B ", Fecha(k.h, k.m), k.zona), k.texto);
}

TEST_F(SinergiaTest, KindsFollowEachOther) {
    ConB();
    // Natal kinds go in pairs of one frame: 0 with 2 for the ecliptic and 1 with 3 for the
    // ascensional. A kind outside these pairs leaves the other combo and the buttons as they were.
    interno.setCurrentIndex(4);  // a direction: no partner
    externo.setCurrentIndex(2);
    Sinergia::SyncOuterKind();
    EXPECT_EQ(externo.currentIndex(), 2);
    EXPECT_TRUE(rbEcl->isChecked());
    interno.setCurrentIndex(1);
    Sinergia::SyncOuterKind();
    EXPECT_EQ(externo.currentIndex(), 3);
    EXPECT_TRUE(rbAsc->isChecked());
    // The same rule in the other direction: the outer combo is changed by hand and the inner one
    // follows, from 1 back to 0.
    externo.setCurrentIndex(2);
    Sinergia::SyncInnerKind();
    EXPECT_EQ(interno.currentIndex(), 0);
    EXPECT_TRUE(rbEcl->isChecked());
    // A frame button turns the natal kinds into their other frame.
    rbAsc->setChecked(true);
    Sinergia::SetOrbMode();
    EXPECT_EQ((std::array{interno.currentIndex(), externo.currentIndex()}), (std::array{1, 3}));
}

TEST_F(SinergiaTest, OrbModes) {
    // Started at values the call must overwrite, so the results without the mode show a real
    // reset.
    bool f = true, c = true;
    Single orbe = 5;
    Sinergia::GetOrbMode(f, c, orbe);
    EXPECT_EQ((std::array{f, c}), (std::array{false, false}));
    EXPECT_EQ(orbe, 0);
    ConB();
    // Being exclusive, this button unchecks the ecliptic one, so the mode must also look at the
    // inner combo's kind: 1 turns both flags on with an orb of 2, and 0 turns them off.
    rbOrbe2->setChecked(true);
    interno.setCurrentIndex(1);
    Sinergia::GetOrbMode(f, c, orbe);
    EXPECT_EQ((std::array{f, c}), (std::array{true, true}));
    EXPECT_EQ(orbe, 2.0f);
    interno.setCurrentIndex(0);
    Sinergia::GetOrbMode(f, c, orbe);
    EXPECT_EQ((std::array{f, c}), (std::array{false, false}));
    // This unchecks the 2° button, so the orb falls to 0. Both flags are on although the inner
    // combo is still at 0: here the button decides.
    rbAsc->setChecked(true);
    Sinergia::GetOrbMode(f, c, orbe);
    EXPECT_EQ((std::array{f, c}), (std::array{true, true}));
    EXPECT_EQ(orbe, 0);

    // The table's cross pair takes the fixed orb.
    rbOrbe2->setChecked(true);
    TStringGrid g;
    TTablasOrbes orbs;
    ComunData::OrbesPorDefecto(orbs);
    TablaVectores::Fill(&g, carta.Radix, orbs, FullFilter(), false, "A", true, carta.Transito,
                        false, "B", 0, 2, carta.Radix);
    const auto& t = TablaVectores::Estado();
    int llenas = 0;
    for (int i = 1; i <= 24; ++i)
        for (int j = 1; j <= 24; ++j)
            if (t.Aspecto[i][j] >= 0) {
                ++llenas;
                EXPECT_LE(t.Desviacion[i][j], 2.0f);
            }
    // Without this the limit above would hold for an entirely empty table.
    EXPECT_GT(llenas, 0);
}

TEST_F(SinergiaTest, LeavingSelectsChartA) {
    ConB();
    // Moves the selection away from A first, so that finding A's row current afterwards proves
    // that leaving the mode selected it.
    lista.setCurrentRow(Fila(3));
    Sinergia::Toggle();
    EXPECT_FALSE(Sinergia::IsActive());
    EXPECT_FALSE(Sinergia::HasChartB());
    EXPECT_EQ(fijarDoble.back(), false);
    EXPECT_EQ(lista.currentRow(), Fila(1));
    EXPECT_EQ(cambiar, 1);
    EXPECT_EQ(cartasB, (std::vector<bool>{true, false}));  // B out of the ring
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(rbEcl->isChecked());
    // With chart A filtered out of the list, the selection stays.
    ConB();
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lista.takeItem(Fila(1));
    lista.setCurrentRow(Fila(3));
    Sinergia::Toggle();
    EXPECT_EQ(lista.currentRow(), Fila(3));
}

TEST_F(SinergiaTest, ListRefillFindsChartBAgain) {
    ConB();
    // The list refilled in another order, then without B.
    QListWidgetItem* b = lista.takeItem(Fila(2));
    lista.addItem(b);
    Sinergia::RefreshAfterListChange();
    EXPECT_EQ(Sinergia::Estado().IndiceB, lista.count() - 1);
    EXPECT_TRUE(Sinergia::IsReady());
    delete lista.takeItem(Fila(2));
    Sinergia::RefreshAfterListChange();
    // Only the row is lost when B is not listed: the chart stays in place, but the status text
    // asks for a choice again.
    EXPECT_EQ(Sinergia::Estado().IndiceB, -1);
    EXPECT_TRUE(Sinergia::HasChartB());
    EXPECT_EQ(Sinergia::StatusText(),
              "Sinergia: elija B en el listado (doble-clic; Sinergia para salir)");
}

TEST_F(SinergiaTest, ListItemsOfAAndB) {
    TRecordingCanvas rec;
    // Starts as true, so false after the call shows that outside the mode drawing is explicitly
    // left to the caller.
    bool handled = true;
    const TRect r{0, 0, 200, 16};
    Sinergia::DrawListItem(&lista, 0, &rec, r, false, handled);
    EXPECT_FALSE(handled);
    ConB();
    Sinergia::ListClick(1);
    auto dibujo = [&](Int32 id, bool sel) {
        // Cleared so that the first fill and the first text below belong to this call; at() throws
        // if nothing was drawn.
        rec.ops.clear();
        Sinergia::DrawListItem(&lista, Fila(id), &rec, r, sel, handled);
        EXPECT_TRUE(handled);
        return std::pair{rec.Of(TRecordedOp::FillRect).at(0).brush.Color,
                         rec.Of(TRecordedOp::Text).at(0).font.Color};
    };
    EXPECT_EQ(dibujo(2, false), (std::pair{ColorRGB(184, 214, 255), clNavy}));
    EXPECT_EQ(dibujo(1, false), (std::pair{ColorRGB(255, 235, 205), clMaroon}));
    // A selected row that is neither A nor B shares A's background but has B's text colour, so it
    // matches neither pair completely.
    EXPECT_EQ(dibujo(3, true), (std::pair{ColorRGB(255, 235, 205), clNavy}));
    EXPECT_EQ(dibujo(3, false), (std::pair{clWindow, clWindowText}));
    EXPECT_EQ(rec.Of(TRecordedOp::Text).at(0).a, 2);
    // Without flags the item counts as disabled, and its text turns grey on the normal background.
    lista.item(Fila(4))->setFlags(Qt::NoItemFlags);
    EXPECT_EQ(dibujo(4, false), (std::pair{clWindow, clGrayText}));
}

}  // namespace
