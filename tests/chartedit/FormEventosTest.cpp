// The events window: its model (birth row, order, texts, the edit's carries,
// "Aceptar" with own places, failed saves) and the window bound to it.
#include "SucesosFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "DateTimeRtl.h"
#include "FormEventos.h"
#include "SpinEdit.h"

namespace fs = std::filesystem;
using namespace FormEventosModelo;

namespace {

// Checks the events window at three depths: free functions on persons built in memory, a model
// over a small data file, and the window over that same file. In the file tests a model loads
// person 1 and changes its events through Aceptar or Eliminar; a second model or the raw bytes
// then show what reached the disk. CargarPersona comes first. Setting Editado after it names the
// event that Aceptar replaces; without that, Aceptar appends a new one, whose place comes from the
// panel callback when no place id is given.
double Fecha(int y, int m, int d, int h = 0, int mi = 0) {
    return SucesosCalc::CodificarFechaHora(y, m, d, h, mi, 0, 0);
}

// A place id of -1 means no stored place. Type 1 refers to a place by LocID, while type 2 carries
// the place as panel text in DatosLugar, which the caller fills in afterwards. A date-time of 0
// makes the event undated.
TPersonaEvent Evento(const std::string& titulo, double fh, Int32 loc = -1, Int32 tipo = 1) {
    TPersonaEvent e;
    e.Titulo = titulo;
    e.FechaHora = fh;
    e.LocID = loc;
    e.TipoLugar = tipo;
    e.Version = 1;
    return e;
}

// The day and the time of birth are separate fields: 0.25 of a day is 06:00, so the birth event
// built from them falls on 04.05.1970 at 06:00.
TPersona ConNacimiento(const TPersonaEventList& eventos) {
    TPersona p;
    p.FechaNac = Fecha(1970, 5, 4);
    p.Hora = 0.25;
    p.Eventos = eventos;
    return p;
}

// Keeps the row order, so comparing the result checks the sorting and the texts in one go.
std::vector<std::string> Textos(const std::vector<TDisp>& filas) {
    std::vector<std::string> r;
    for (const auto& f : filas) r.push_back(f.Texto);
    return r;
}

// Values are stored as given, without a range check. The carry cases depend on that: they pass
// minute 60, minute -1 or second 60 as the state a spin edit leaves behind before the carry.
TFechaHoraEdicion F(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return {y, mo, d, h, mi, s, ms};
}

}  // namespace

// Calendar days are compared, not the distance in hours. Birth is at 06:00: the event at 22:00 is
// 16 hours later but on the same day, so it replaces the birth row; the one at 01:00 on the 5th is
// 19 hours later and does not. Titles match whatever their letter case and outer spaces.
TEST(FormEventosModelo, BirthRowUnlessTheFirstDatedBirthEventFallsOnTheBirthDay) {
    const double mismoDia = Fecha(1970, 5, 4, 22);
    const double otroDia = Fecha(1970, 5, 5, 1);
    const struct {
        const char* caso;
        TPersonaEventList eventos;
        bool fila;
    } casos[] = {
        {"same day", {Evento(" nacimiento ", mismoDia)}, false},
        {"another day", {Evento("Nacimiento", otroDia)}, true},
        {"undated is skipped", {Evento("NACIMIENTO", 0), Evento("nacimiento", mismoDia)}, false},
        {"only the first decides",
         {Evento("Nacimiento", otroDia), Evento("Nacimiento", mismoDia)},
         true},
        {"other titles", {Evento("Boda", mismoDia)}, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(HayFilaNacimiento(ConNacimiento(c.eventos)), c.fila) << c.caso;
        // The birth row comes on top of the events: "only the first decides" gives 2 + 1 = 3 rows,
        // "undated is skipped" stays at 2, since its second event stands for the birth.
        EXPECT_EQ(ConstruirFilas(ConNacimiento(c.eventos)).size(),
                  c.eventos.size() + (c.fila ? 1 : 0))
            << c.caso;
    }
    // A person without a birth date gets no birth row, although no event stands in for it either.
    EXPECT_FALSE(HayFilaNacimiento(TPersona{}));
}

TEST(FormEventosModelo, RowsNewestFirstInExchangeOrderWithTextsAndCount) {
    TPersona p;  // no birth date: no birth row
    // This event has two dates: 2001 in FechaHora and 02.02.2002 in its own panel text. The row
    // shows and sorts by the panel text, with the spaces around it removed.
    TPersonaEvent propio = Evento("Viaje ", Fecha(2001, 1, 1), -1, 2);
    TSucesoPanelState s;
    SucesosCalc::InicializarPanelState(s);
    s.Fecha = " 02.02.2002 ";
    propio.DatosLugar = SucesosCalc::PanelStateATexto(s);
    p.Eventos = {Evento("A", Fecha(2000, 1, 1)), Evento("B", Fecha(2000, 1, 1)),
                 Evento("C", Fecha(2000, 1, 2)), Evento(" Sin fecha", 0), propio};
    // Swapping a pair only when the later one is strictly newer gives this order. From A B C - P
    // (P is the own-place event, - the undated one), C and then P reach the front, leaving P B A -
    // C; then C changes with B, giving P C A - B; last, B changes with the undated one. A stable
    // sort would give the same list here, but not for the three rows below.
    const auto filas = ConstruirFilas(p);
    // The exchanges move B behind A here, but A behind B without the other rows.
    EXPECT_EQ(Textos(filas),
              (std::vector<std::string>{"02.02.2002  Viaje", "02.01.2000  C", "01.01.2000  A",
                                        "01.01.2000  B", "Sin fecha"}));
    // Indice points into p.Eventos, not into the rows: the top row is the event stored last, at 4,
    // and "A" keeps 0 although it is shown third.
    EXPECT_EQ(filas[0].Indice, 4);
    EXPECT_EQ(filas[2].Indice, 0);
    // With three events one exchange is enough: A B C becomes C B A, as C is newer than A, and B
    // against A is a tie that stays. This pins the order of equal dates, which a stable sort would
    // change.
    p.Eventos.resize(3);
    EXPECT_EQ(Textos(ConstruirFilas(p)),
              (std::vector<std::string>{"02.01.2000  C", "01.01.2000  B", "01.01.2000  A"}));

    const TPersona nac = ConNacimiento({});
    const auto soloNac = ConstruirFilas(nac);
    ASSERT_EQ(soloNac.size(), 1u);
    // The birth row has no entry in Eventos, so it carries a reserved index that callers must test
    // for before they use it as a position.
    EXPECT_EQ(soloNac[0].Indice, kIndiceNacimiento);
    EXPECT_EQ(soloNac[0].Texto, "04.05.1970  Nacimiento");
    EXPECT_EQ(TextoCuenta(0), "0 sucesos");
    EXPECT_EQ(TextoCuenta(1), "1 suceso");
    EXPECT_EQ(TextoCuenta(2), "2 sucesos");
}

TEST(FormEventosModelo, EditCarriesUpToTheYear) {
    // For the hour, a is the new value and b the previous one, and the hour in "antes" is still
    // the old one. For minutes and seconds, a is the direction (nonzero is up), b the previous
    // value, and "antes" already holds the value out of range.
    const struct {
        const char* caso;
        TFechaHoraEdicion antes;
        int campo;  // 0 hour (Nuevo, Anterior), 1 minutes, 2 seconds (Arriba, Anterior)
        int a, b;
        TFechaHoraEdicion despues;
    } casos[] = {
        {"hour 23 up", F(1999, 12, 31, 23, 10), 0, 24, 23, F(2000, 1, 1, 0, 10)},
        {"hour 23 typed 0", F(1999, 12, 31, 23, 10), 0, 0, 23, F(2000, 1, 1, 0, 10)},
        {"hour 0 down", F(2000, 3, 1, 0, 5), 0, -1, 0, F(2000, 2, 29, 23, 5)},
        {"hour typed", F(2000, 3, 1, 12, 5), 0, 5, 12, F(2000, 3, 1, 12, 5)},
        {"minute 59 up", F(2000, 3, 1, 10, 60), 1, 1, 59, F(2000, 3, 1, 11, 0)},
        {"minute 0 down", F(1900, 1, 1, 0, -1), 1, 0, 0, F(1899, 12, 31, 23, 59)},
        {"second 59 up", F(1899, 12, 26, 23, 59, 60), 2, 1, 59, F(1899, 12, 27, 0, 0, 0)},
        {"minute typed over", F(2000, 3, 1, 10, 75), 1, 1, 30, F(2000, 3, 1, 10, 59)},
    };
    // A jump from 23 to 0 counts as a step up, the same as 24, so the day moves on. A minute of 75
    // typed over 30 is no step from 59: it is cut to 59 and the hour stays. The hour going down
    // from 0 on 1 March 2000 lands on 29 February, a leap day.
    for (const auto& c : casos) {
        TFechaHoraEdicion f = c.antes;
        if (c.campo == 0)
            PasoHora(f, c.a, c.b);
        else if (c.campo == 1)
            EnvolverMinutos(f, c.a != 0, c.b);
        else
            EnvolverSegundos(f, c.a != 0, c.b);
        EXPECT_EQ(f, c.despues) << c.caso;
    }
    // At the last representable millisecond the sum is refused and the value is left whole, not
    // half carried.
    TFechaHoraEdicion fin = F(9999, 12, 31, 23, 59, 59, 999);
    EXPECT_FALSE(SumarMs(fin, 1));
    EXPECT_EQ(fin, F(9999, 12, 31, 23, 59, 59, 999));
}

TEST(FormEventosModelo, LoadingAnEventIntoTheEdit) {
    TEventosModelo m;
    const double hoy = Fecha(2026, 12, 17);
    // An undated event opens on the day passed as "hoy", at 12:00 and not at the midnight that
    // "hoy" itself holds.
    auto ed = m.CargarEdicion(Evento("x", 0), hoy);
    ASSERT_TRUE(ed.FechaHora);
    EXPECT_EQ(*ed.FechaHora, F(2026, 12, 17, 12, 0));
    ed = m.CargarEdicion(Evento("x", Fecha(1850, 6, 7, 18, 30), 4), hoy);
    EXPECT_EQ(*ed.FechaHora, F(1850, 6, 7, 18, 30));
    EXPECT_EQ(ed.LocID, 4);

    // For an own place the panel text wins over FechaHora. "03.04.2005" is read day first, and 2
    // with PM set becomes 14:00, so the edit shows 3 April 2005 14:00:00.250 and not 1 January
    // 2000.
    TPersonaEvent propio = Evento("y", Fecha(2000, 1, 1), -1, 2);
    TSucesoPanelState s;
    SucesosCalc::InicializarPanelState(s);
    s.Fecha = "03.04.2005";
    s.Hora = 2;
    s.PM = true;
    s.MSeg = 250;
    propio.DatosLugar = SucesosCalc::PanelStateATexto(s);
    EXPECT_EQ(*m.CargarEdicion(propio, hoy).FechaHora, F(2005, 4, 3, 14, 0, 0, 250));
    // A panel text with an impossible day yields no date-time at all; it does not fall back to the
    // event's own date, unlike the blank date below.
    s.Fecha = "31.02.2005";
    propio.DatosLugar = SucesosCalc::PanelStateATexto(s);
    EXPECT_FALSE(m.CargarEdicion(propio, hoy).FechaHora);  // the controls keep theirs
    s.Fecha = "";  // not a panel text: the event's own date-time
    propio.DatosLugar = SucesosCalc::PanelStateATexto(s);
    EXPECT_EQ(*m.CargarEdicion(propio, hoy).FechaHora, F(2000, 1, 1, 0, 0));
}

// A person (id 1) born 04.05.1970 in Santiago with two events.
class EventosArchivo : public SucesosFixture {
protected:
    void SetUp() override {
        SucesosFixture::SetUp();
        ruta_ = Archivo({AgeFile::TextoCabecera(), Pais(1, "Chile"),
                         Lugar(1, "Santiago", 1, -33.45, 70.6667, -4),
                         Lugar(2, "Arica", 1, -18.4783, 70.3126, -4)});
        // The tests address these events by position: 0 is "Boda" at Arica, 1 is "Mudanza" at
        // place 77, an id left out of the file on purpose.
        TPersona p = ConNacimiento({Evento("Boda", Fecha(1995, 2, 3, 11), 2),
                                    Evento("Mudanza", Fecha(1990, 7, 8, 9), 77)});
        p.Nombre = "Ana";
        p.Apellidos = "Rojas";
        p.LocID = 1;
        ASSERT_TRUE(AgeFile::AgregarPersona(ruta_, p));
        ASSERT_TRUE(AgeFile::ActualizarPersona(ruta_, 1, p));
    }
    // The event panel at given coordinates (south, west), naming no stored place.
    static TOnLeerPanelSuceso Panel(int latG, int latM, int latS, int lonG, int lonM, int lonS,
                                    const std::string& pais, const std::string& lugar) {
        // Captures by value, because the returned function is called long after the arguments of
        // Panel are gone.
        return [=](TSucesoPanelState& s, Int32& loc) {
            // This date is not the one that gets saved: Aceptar puts the date-time of the edit in
            // its place, as the own-place test checks.
            s.Fecha = "01.01.2020";
            s.LatDeg = latG;
            s.LatMin = latM;
            s.LatSeg = latS;
            s.LatS = true;
            s.LonDeg = lonG;
            s.LonMin = lonM;
            s.LonSeg = lonS;
            // The minutes take the sign of the hours: -3 and 30 make zone -3.5, not -2.5.
            s.TZGra = -3;
            s.TZMin = 30;
            s.Pais = pais;
            s.Lugar = lugar;
            loc = -1;
        };
    }
    fs::path ruta_;
};

TEST_F(EventosArchivo, MissingPersonGivesAnEmptyListAndTheIdInTheCaption) {
    TEventosModelo m;
    // A failed load still sets the id for the caption, and the same model can load another person
    // afterwards.
    EXPECT_FALSE(m.CargarPersona(ruta_, 7));
    EXPECT_TRUE(m.Filas.empty());
    EXPECT_EQ(m.Titulo(), "Sucesos Persona #7");
    ASSERT_TRUE(m.CargarPersona(ruta_, 1));
    EXPECT_EQ(m.Titulo(), "Sucesos Ana Rojas");
    EXPECT_EQ(m.Filas.size(), 3u);
    // The birth event is put together from the person's fields: place 1 is the person's LocID,
    // type 0 sets it apart from stored events, and the time is the birth day plus 0.25, which is
    // 06:00.
    const TPersonaEvent nac = m.EventoDeFila(kIndiceNacimiento);
    EXPECT_EQ(nac.Titulo, "Nacimiento");
    EXPECT_EQ(nac.LocID, 1);
    EXPECT_EQ(nac.TipoLugar, 0);
    EXPECT_DOUBLE_EQ(nac.FechaHora, Fecha(1970, 5, 4, 6));
}

TEST_F(EventosArchivo, NewEventsTakeAStoredPlaceNearThePanelOrAddOne) {
    // The cases share one file and their order matters, since each starts from what the previous
    // ones saved. A blank name falls back to the trimmed title, so " Congreso " gives the place
    // "Congreso"; a country of "*" or blank becomes "Sin país".
    const struct {
        const char* caso;
        TOnLeerPanelSuceso panel;
        const char* titulo;
        const char* lugar;  // the place the event ends at
        const char* pais;
        bool nuevo;
    } casos[] = {
        // Arica at 18°28'42" S, 70°18'45" W: 0.00003° and 0.0001° away.
        {"near Arica", Panel(18, 28, 42, 70, 18, 45, "", ""), "Viaje", "Arica", "Chile", false},
        {"named by the panel", Panel(10, 0, 0, 60, 0, 0, "Bolivia", " Sucre "), "Viaje", "Sucre",
         "Bolivia", true},
        {"no country, no name", Panel(11, 0, 0, 60, 0, 0, "*", " "), " Congreso ", "Congreso",
         "Sin país", true},
        {"blank country", Panel(12, 0, 0, 60, 0, 0, "", "Norte"), "Congreso", "Norte", "Sin país",
         true},
    };
    for (const auto& c : casos) {
        TEventosModelo m;
        ASSERT_TRUE(m.CargarPersona(ruta_, 1));
        // Counted after loading, because earlier cases may have added places to the file.
        const int lugaresAntes = m.Lugares.Count();
        m.PrepararNuevo(c.panel);
        // The -1 says that no place was chosen from the list, so the model has to find or create
        // one from the panel.
        ASSERT_EQ(m.Aceptar(c.titulo, -1, F(2020, 1, 1, 10, 0), c.panel), TResultado::Ok) << c.caso;
        // A fresh model reads the file again, so the checks below are on what was written and not
        // on what m still holds in memory.
        TEventosModelo leido;
        ASSERT_TRUE(leido.CargarPersona(ruta_, 1));
        const TPersonaEvent& e = leido.Persona.Eventos.back();
        // Once a stored place is found or added, the event refers to it by id and the panel text
        // is dropped.
        EXPECT_EQ(e.TipoLugar, 1) << c.caso;
        EXPECT_EQ(e.DatosLugar, "") << c.caso;
        TAgeLocation loc;
        ASSERT_TRUE(AgeFile::BuscarLugarPorId(&leido.Lugares, e.LocID, loc)) << c.caso;
        EXPECT_EQ(loc.Lugar, c.lugar) << c.caso;
        EXPECT_EQ(loc.Pais, c.pais) << c.caso;
        EXPECT_EQ(leido.Lugares.Count(), lugaresAntes + (c.nuevo ? 1 : 0)) << c.caso;
        // An existing place keeps its own data, so zone and sign are checked for added ones alone:
        // -3 h 30 min gives -3.5, and south gives a negative latitude.
        if (c.nuevo) {
            EXPECT_DOUBLE_EQ(loc.Zona, -3.5) << c.caso;
            EXPECT_LT(loc.Latitud, 0) << c.caso;
        }
        EXPECT_DOUBLE_EQ(e.FechaHora, Fecha(2020, 1, 1, 10)) << c.caso;
        // The model's place list is re-read after the save.
        EXPECT_EQ(m.Lugares.Count(), leido.Lugares.Count()) << c.caso;
    }
    // "Sin país" was added once and used again.
    std::vector<std::string> paises;
    AgeFile::ListarPaises(ruta_, paises);
    // The list comes back by name: by id Chile, written first, would lead.
    EXPECT_EQ(paises, (std::vector<std::string>{"Bolivia", "Chile", "Sin país"}));
}

TEST_F(EventosArchivo, AnOwnPlaceThatCannotBeStoredKeepsItsTextAndTheEventIsSaved) {
    TEventosModelo m;
    ASSERT_TRUE(m.CargarPersona(ruta_, 1));
    // A name the data file cannot hold: its bytes would break the line.
    const auto panel = Panel(5, 0, 0, 50, 0, 0, "Chile", "Villa\xC3\xA2");
    // The last character of the name is "â", whose Latin-1 code is E2, the same byte that ends
    // each field in a data file header. The place is refused, but Aceptar must still answer Ok.
    ASSERT_EQ(m.Aceptar("Paseo", -1, F(2021, 6, 1, 8, 0), panel), TResultado::Ok);
    TEventosModelo leido;
    ASSERT_TRUE(leido.CargarPersona(ruta_, 1));
    const TPersonaEvent& e = leido.Persona.Eventos.back();
    // The fallback is an own place: coordinates come from the panel, date and hour from the edit.
    // The text is in 24-hour mode, so 8 needs no AM or PM.
    EXPECT_EQ(e.TipoLugar, 2);
    TSucesoPanelState s;
    ASSERT_TRUE(SucesosCalc::TextoAEventStore(e.DatosLugar, s));
    EXPECT_EQ(s.Fecha, "01.06.2021");
    EXPECT_EQ(s.Hora, 8);
    EXPECT_TRUE(s.Modo24);
    EXPECT_EQ(s.LatDeg, 5);
}

TEST_F(EventosArchivo, AModifiedEventKeepsAPlaceIdThatIsGone) {
    TEventosModelo m;
    ASSERT_TRUE(m.CargarPersona(ruta_, 1));
    m.Editado = 1;  // "Mudanza" at place 77, not in the file
    EXPECT_EQ(m.CargarEdicion(m.Persona.Eventos[1], 0).LocID, 77);
    // With a place id given, an empty panel callback is enough. The id is saved as it is, without
    // being looked up, so an edit of title or time does not lose it.
    ASSERT_EQ(m.Aceptar(" Mudanza grande ", 77, F(1990, 7, 8, 10, 0), {}), TResultado::Ok);
    TEventosModelo leido;
    ASSERT_TRUE(leido.CargarPersona(ruta_, 1));
    // Still two events: the one at Editado was replaced in its position, not appended.
    ASSERT_EQ(leido.Persona.Eventos.size(), 2u);
    EXPECT_EQ(leido.Persona.Eventos[1].LocID, 77);
    EXPECT_EQ(leido.Persona.Eventos[1].TipoLugar, 1);
    EXPECT_EQ(leido.Persona.Eventos[1].Titulo, "Mudanza grande");
    EXPECT_DOUBLE_EQ(leido.Persona.Eventos[1].FechaHora, Fecha(1990, 7, 8, 10));
}

TEST_F(EventosArchivo, FailedSavesLeaveEventsAndFileAsTheyWere) {
    TEventosModelo m;
    ASSERT_TRUE(m.CargarPersona(ruta_, 1));
    const std::string archivo = Leer(ruta_);
    const auto filas = Textos(m.Filas);

    // Arms a single failure, used up by the next write. That is why it is armed again before
    // Aceptar, and why the last Eliminar goes through.
    AtomicFile::InjectWriteFailures(1);
    EXPECT_FALSE(m.Eliminar(0));
    EXPECT_EQ(m.Persona.Eventos.size(), 2u);
    EXPECT_EQ(Textos(m.Filas), filas);
    EXPECT_EQ(Leer(ruta_), archivo);

    m.Editado = 0;
    AtomicFile::InjectWriteFailures(1);
    EXPECT_EQ(m.Aceptar("Otra", 2, F(1996, 1, 1, 0, 0), {}), TResultado::ErrorGuardar);
    EXPECT_EQ(m.Persona.Eventos[0].Titulo, "Boda");
    EXPECT_EQ(Leer(ruta_), archivo);

    // The same deletion that failed above now works, which shows that the failure left the model
    // usable and its indexes valid.
    ASSERT_TRUE(m.Eliminar(0));
    EXPECT_EQ(Textos(m.Filas),
              (std::vector<std::string>{"08.07.1990  Mudanza", "04.05.1970  Nacimiento"}));
}

// ------------------------------------------------------------------ window

TEST_F(EventosArchivo, WindowLayoutListAndPicture) {
    TFormEventos f;
    f.CargarPersona(ruta_, 1);
    EXPECT_EQ(f.size(), QSize(560, 375));
    EXPECT_EQ(f.windowTitle(), "Sucesos Ana Rojas");
    // The tests reach the widgets by object name, so renaming one in the window makes these
    // look-ups return null.
    auto* lst = f.findChild<QListWidget*>("lstEventos");
    ASSERT_NE(lst, nullptr);
    ASSERT_EQ(lst->count(), 3);
    EXPECT_EQ(lst->item(0)->text(), "03.02.1995  Boda");
    EXPECT_EQ(f.findChild<QLabel*>("lblCount")->text(), "3 sucesos");
    for (const char* n : {"sbNew", "sbModificar", "sbDel"})
        EXPECT_TRUE(f.findChild<QToolButton*>(n)->isEnabled()) << n;
    for (const char* n :
         {"pnlBottom", "pnlEdit", "seDay", "cboMonth", "seYear", "seHora", "seMin", "seSeg",
          "seMSeg", "cboLugar", "memoDesc", "btnItemOk", "btnItemCancel", "btnCerrar"})
        EXPECT_NE(f.findChild<QWidget*>(n), nullptr) << n;
    auto* edit = f.findChild<QWidget*>("pnlEdit");
    // A child counts as visible only inside a shown window. Without this the check that the edit
    // panel starts hidden would pass for the wrong reason.
    f.show();
    EXPECT_FALSE(edit->isVisible());

    lst->setCurrentRow(0);
    f.sbModificarClick();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->height(), 148);
    EXPECT_EQ(f.findChild<QComboBox*>("cboLugar")->currentText(), "Arica, Chile");
    EXPECT_EQ(f.findChild<QPlainTextEdit*>("memoDesc")->toPlainText(), "Boda");
    // Child geometry is relative to the panel, so it can be compared with the panel's own rect; a
    // control that sticks out would be cut off on screen.
    for (QWidget* w : edit->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(edit->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    const fs::path art = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(art);
    EXPECT_TRUE(f.grab().save(QString::fromStdString((art / "FormEventos.png").string())));

    // A place id the file no longer has shows as such and stays selected.
    lst->setCurrentRow(1);
    f.sbModificarClick();
    EXPECT_EQ(f.findChild<QComboBox*>("cboLugar")->currentText(), "Lugar #77 (no encontrado)");
    f.btnItemOkClick();
    EXPECT_EQ(f.Modelo().Persona.Eventos[1].LocID, 77);
}

TEST_F(EventosArchivo, WindowMessagesForMissingPersonAndTheBirthRow) {
    // Has to exist before the form loads, since loading a missing person already shows a message.
    Mensajes m;
    {
        TFormEventos f;
        f.CargarPersona(ruta_, 9);
        EXPECT_EQ(m.textos,
                  (std::vector<std::string>{"No se encontro la persona en el archivo de datos."}));
        EXPECT_FALSE(f.findChild<QToolButton*>("sbNew")->isEnabled());
        EXPECT_EQ(f.findChild<QListWidget*>("lstEventos")->count(), 0);
        EXPECT_EQ(f.findChild<QLabel*>("lblCount")->text(), "0 sucesos");
    }
    m.textos.clear();
    TFormEventos f;
    f.CargarPersona(ruta_, 1);
    // Loading selects no row, so both buttons first answer with a request to select one.
    f.sbDelClick();
    f.sbModificarClick();
    auto* lst = f.findChild<QListWidget*>("lstEventos");
    lst->setCurrentRow(2);
    ASSERT_EQ(lst->currentItem()->text(), "04.05.1970  Nacimiento");
    f.sbDelClick();
    f.sbModificarClick();
    EXPECT_EQ(m.textos,
              (std::vector<std::string>{
                  "Seleccione un suceso para eliminarlo.", "Seleccione un suceso para modificarlo.",
                  "El nacimiento no se elimina desde esta ventana.",
                  "La fecha/hora de nacimiento se edita con \"Modificar Carta\" en la lista "
                  "principal."}));

    // Deleting asks first; "No" keeps the event, "Sí" removes it from list and file.
    m.textos.clear();
    // After "No" the selection stays on this row, so the second click below asks about the same
    // event without selecting again.
    lst->setCurrentRow(0);
    m.respuesta = false;
    f.sbDelClick();
    ASSERT_EQ(m.textos.size(), 1u);
    EXPECT_EQ(m.textos[0],
              "Eliminar este suceso de forma permanente?\r\n\r\n\"Boda\"\r\n\r\nEsta accion no se "
              "puede deshacer.");
    EXPECT_EQ(lst->count(), 3);
    m.respuesta = true;
    f.sbDelClick();
    EXPECT_EQ(lst->count(), 2);
    TEventosModelo leido;
    ASSERT_TRUE(leido.CargarPersona(ruta_, 1));
    EXPECT_EQ(leido.Persona.Eventos.size(), 1u);
}

TEST_F(EventosArchivo, DoubleClickHandsTheRowsEventOnceAndClosesWithOk) {
    TFormEventos f;
    std::vector<TPersonaEvent> elegidos;
    // Set before the click; the window hands over a complete event, also for the birth row, which
    // has no stored one.
    f.OnSucesoElegido = [&](const TPersonaEvent& e) { elegidos.push_back(e); };
    f.CargarPersona(ruta_, 1);
    f.show();
    auto* lst = f.findChild<QListWidget*>("lstEventos");
    // Item rectangles and mouse events need a window that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QRect r = lst->visualItemRect(lst->item(2));
    ASSERT_FALSE(r.isEmpty());
    // A real double click: press and release, then the second press and release.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, r.center());
    // Exactly one call: the single click before the double click must not choose the row as well.
    ASSERT_EQ(elegidos.size(), 1u);
    EXPECT_EQ(elegidos[0].Titulo, "Nacimiento");
    EXPECT_EQ(elegidos[0].TipoLugar, 0);
    EXPECT_EQ(elegidos[0].LocID, 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(EventosArchivo, EditSpinsCarryAndNewEventIsSavedFromThePanel) {
    Mensajes m;
    TFormEventos f;
    // Without a stored place chosen, this callback is where the new event's coordinates come from,
    // so it is in place before "Nuevo" is clicked.
    f.OnLeerPanelSuceso = Panel(18, 28, 42, 70, 18, 45, "", "");
    f.CargarPersona(ruta_, 1);
    f.show();
    f.sbNewClick();
    EXPECT_FALSE(f.findChild<QComboBox*>("cboLugar")->isVisible());
    f.EscribirFechaHora(F(2020, 12, 31, 23, 59, 30));
    // Each step carries through the other fields: 23:59:30 on 31 December plus an hour is 00:59:30
    // on 1 January 2021, a minute more is 01:00:30, and a minute back borrows the hour again.
    f.findChild<TSpinEdit*>("seHora")->stepBy(1);
    EXPECT_EQ(*f.LeerFechaHora(), F(2021, 1, 1, 0, 59, 30));
    f.findChild<TSpinEdit*>("seMin")->stepBy(1);
    EXPECT_EQ(*f.LeerFechaHora(), F(2021, 1, 1, 1, 0, 30));
    f.findChild<TSpinEdit*>("seMin")->stepBy(-1);
    EXPECT_EQ(*f.LeerFechaHora(), F(2021, 1, 1, 0, 59, 30));

    // A blank description stops the save but leaves the edit open with its date-time, so the next
    // click can finish it.
    f.btnItemOkClick();
    EXPECT_EQ(m.textos, (std::vector<std::string>{"Indique una descripcion del suceso."}));
    f.findChild<QPlainTextEdit*>("memoDesc")->setPlainText(" Viaje ");
    f.btnItemOkClick();
    EXPECT_FALSE(f.findChild<QWidget*>("pnlEdit")->isVisible());
    auto* lst = f.findChild<QListWidget*>("lstEventos");
    // Two stored events, the new one and the birth row. The new event is last in Eventos but first
    // in the list, being the newest.
    ASSERT_EQ(lst->count(), 4);
    EXPECT_EQ(lst->item(0)->text(), "01.01.2021  Viaje");
    const TPersonaEvent& e = f.Modelo().Persona.Eventos.back();
    EXPECT_EQ(e.LocID, 2);  // Arica, found by coordinates
    EXPECT_DOUBLE_EQ(e.FechaHora, SucesosCalc::CodificarFechaHora(2021, 1, 1, 0, 59, 30, 0));
}
