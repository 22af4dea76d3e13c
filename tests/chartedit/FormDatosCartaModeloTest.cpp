// The chart editor's rules without its window: dates with eras, hour steps
// and carries, the time-mode conversion, the information lines, the places
// and the person that "Guardar" builds.
#include <gtest/gtest.h>

#include "BirthDateControls.h"
#include "CartasFixture.h"
#include "FormDatosCartaModelo.h"
#include "IniFile.h"
#include "MsgDlg.h"
#include "SucesosCalc.h"
#include "TempProgramFolder.h"

namespace {

// Drives the model as the window would: tests set its text and index fields, call the matching
// change method, then read the fields back. Messages shown through MsgDlg are collected in
// mensajes instead of opening a dialog.
class FormDatosCartaModeloTest : public ::testing::Test {
protected:
    TTempProgramFolder carpeta{"qv_datoscarta"};
    TArchivoCartas archivo{"datoscarta"};
    TAgeLocationList lugares;
    TFormDatosCartaModelo m;
    std::vector<MsgDlg::TRequest> mensajes;

    void SetUp() override {
        // The handler captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r);
            return true;
        });
        AgeFile::ArchivoDatosActual() = archivo.Ruta();
        AgeFile::CargarLugares(archivo.Ruta(), lugares);
        // The model holds a pointer to the list, so a test that reloads lugares changes what the
        // model sees without setting it again.
        m.Lugares = &lugares;
        m.ValidarFechaAstronomica = BirthDateControls::ValidarFechaAstronomica;
    }
    void TearDown() override { MsgDlg::SetHandlerForTests({}); }

    // A person born at the given place (Buenos Aires, zone -3, by default).
    void Abrir(int y, int mes, int d, int h, int mi, int s = 0, Int32 locId = 1, int ms = 0) {
        TPersona p;
        p.Nombre = "Ana";
        p.LocID = locId;
        p.FechaNac = DateTimeRtl::EncodeDate(y, mes, d);
        p.Hora = DateTimeRtl::EncodeTime(h, mi, s, ms);
        // The settings that decide the hour form must be written before this sequence, as the hour
        // tests do with carpeta.Ini.
        m.Cargar();
        m.SetPersona(p);
        m.AlMostrar();
    }
    // Gives the astronomical year and the 24-hour hour, whatever form is on show, and the minute
    // and second texts as they stand, without padding: "1990-2-10 9:0:0".
    std::string Fecha() {
        Int32 y, mes, d;
        if (!m.LeerFecha(y, mes, d)) return "no se lee";
        return std::to_string(y) + "-" + std::to_string(mes) + "-" + std::to_string(d) + " " +
               std::to_string(m.Hora24()) + ":" + m.MinTexto + ":" + m.SegTexto;
    }
    // Sets all the date fields before the single CambioFecha, so the model does not see a
    // half-typed date. The month is 1 to 12 here and 0 to 11 in MesIndice.
    void Teclear(int dia, int mes, const std::string& anio, bool ac) {
        m.DiaTexto = std::to_string(dia);
        m.MesIndice = mes - 1;
        m.AnioTexto = anio;
        m.AC = ac;
        m.CambioFecha();
    }
};

TEST_F(FormDatosCartaModeloTest, ANewChartOpensWithTodayNoonAndTheSettingsHourForm) {
    for (const char* ini : {"", "[General]\nHoraMeridianoPM=1\n", "[General]\nHoraFormato24=1\n"}) {
        carpeta.Ini(ini);
        TFormDatosCartaModelo n;
        n.Lugares = &lugares;
        n.Cargar();
        TPersona vacia;
        // A LocID of -1 stands for no place chosen, which makes the model fall back to the first
        // country and its first place.
        vacia.LocID = -1;
        n.SetPersona(vacia);
        EXPECT_TRUE(n.AnioEnBlanco());
        n.AlMostrar();
        int y, mes, d;
        DateTimeRtl::DecodeDate(DateTimeRtl::NowLocal(), y, mes, d);
        Int32 ly, lm, ld;
        ASSERT_TRUE(n.LeerFecha(ly, lm, ld)) << ini;
        // Year, month and day are packed into one number, so 1 May 1990 compares as 19900501.
        EXPECT_EQ(ly * 10000 + lm * 100 + ld, y * 10000 + mes * 100 + d);
        const bool es24 = std::string(ini).find("Formato24") != std::string::npos;
        EXPECT_EQ(n.Modo12h, !es24) << ini;
        EXPECT_EQ(n.HoraTexto, "12");
        // The limits lie one step outside the real hours at both ends (1 to 12, or 0 to 23). A
        // step past the end therefore still arrives as a value, such as 13 or -1, which CambioHora
        // turns into a carry.
        EXPECT_EQ(n.HoraMinimo, es24 ? -1 : 0);
        EXPECT_EQ(n.HoraMaximo, es24 ? 24 : 13);
        EXPECT_EQ(n.PM, std::string(ini).find("PM") != std::string::npos || es24) << ini;
        // First country and its first place.
        ASSERT_EQ(n.PaisIndice, 0);
        EXPECT_EQ(n.Paises[0], "Argentina");
        ASSERT_EQ(n.LugarIndice, 0);
        EXPECT_EQ(n.LugaresNombres,
                  (std::vector<std::string>{"Buenos Aires", "Córdoba"}));
    }
}

TEST_F(FormDatosCartaModeloTest, DatesReadWithTheirEra) {
    // A year n before Christ becomes the astronomical year 1 - n: 384 gives -383 and 1 gives 0.
    // Leap years follow that number, so 29 Feb exists in 385 AC (-384, divisible by 4) but not in
    // 384 AC. Year 0 or a blank year does not read.
    const struct {
        int dia, mes;
        const char* anio;
        bool ac;
        bool lee;
        Int32 y;
    } casos[] = {
        {31, 2, "1990", false, false, 0},  {29, 2, "1990", false, false, 0},
        {29, 2, "1992", false, true, 1992}, {31, 12, "9999", false, true, 9999},
        {1, 1, "0", false, false, 0},       {1, 1, "", false, false, 0},
        {32, 1, "1990", false, false, 0},   {10, 3, "384", true, true, -383},
        {31, 4, "384", true, false, 0},     {29, 2, "384", true, false, 0},
        {29, 2, "385", true, true, -384},   {1, 1, "1", true, true, 0},
    };
    for (const auto& c : casos) {
        Teclear(c.dia, c.mes, c.anio, c.ac);
        // The start value 99 matches no expected year, so a call that returned true without
        // setting y would be noticed.
        Int32 y = 99, mes, d;
        EXPECT_EQ(m.LeerFecha(y, mes, d), c.lee) << c.dia << "/" << c.mes << "/" << c.anio;
        if (c.lee) {
            EXPECT_EQ(y, c.y) << c.anio;
        }
    }
}

TEST_F(FormDatosCartaModeloTest, RefusedDatesOnLeavingAndOnGuardar) {
    Abrir(1990, 2, 10, 9, 0);
    // An impossible day: the last accepted date comes back when the day is left.
    Teclear(31, 2, "1990", false);
    std::string msg;
    EXPECT_FALSE(m.Guardar(msg));
    // When the date cannot be read, Guardar hands the text back for the caller to show and opens
    // no message itself.
    EXPECT_EQ(msg, "Fecha no válida. Revise día, mes y año.");
    m.SalirDeFecha();
    // The typed 31 is replaced by the whole last accepted date, so the day goes back to 10.
    EXPECT_EQ(Fecha(), "1990-2-10 9:0:0");
    EXPECT_TRUE(mensajes.empty());

    // 1 AC reads but is refused with the date controls' message, both ways.
    Teclear(10, 2, "1", true);
    m.SalirDeFecha();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_NE(mensajes[0].Text.find("1 AC"), std::string::npos);
    // The refused year must not become the accepted one, or a later restore would bring it back.
    EXPECT_EQ(m.UltimaFecha.Anio, 1990);
    EXPECT_FALSE(m.Guardar(msg));
    // False with an empty msg means the user has already been told through MsgDlg, so the caller
    // must not show a second message.
    EXPECT_EQ(msg, "");
    EXPECT_EQ(mensajes.size(), 2u);

    Teclear(31, 4, "384", true);
    EXPECT_FALSE(m.Guardar(msg));
    EXPECT_EQ(msg, "Fecha no válida. Revise día, mes y año.");

    Teclear(15, 3, "384", true);
    ASSERT_TRUE(m.Guardar(msg)) << msg;
    // A date before Christ is stored in two parts: AnioAC has the astronomical year, and FechaNac
    // has the month and day placed in the year 2000. That is a leap year, so 29 Feb fits as well.
    EXPECT_EQ(m.Persona.AnioAC, -383);
    EXPECT_EQ(m.Persona.FechaNac, DateTimeRtl::EncodeDate(2000, 3, 15));
    EXPECT_EQ(m.Persona.Nombre, "Ana");
}

TEST_F(FormDatosCartaModeloTest, HourStepsCarryIntoTheDate) {
    // The start hour h is in 24-hour form, while nuevo is the raw text of the spin in the form on
    // show. From 11 pm, "12" means midnight and moves the date on a day; from 11 am it means noon
    // of the same day. A typed "7" at 2 pm stays in the afternoon and gives 19.
    const struct {
        const char* caso;
        bool es24;
        int y, mes, d, h;
        std::string nuevo;  // what the spin shows after the step
        std::string esperado;
    } casos[] = {
        {"12h 11 pm up", false, 1990, 5, 1, 23, "12", "1990-5-2 0:0:0"},
        {"12h 12 am down", false, 1990, 5, 1, 0, "11", "1990-4-30 23:0:0"},
        {"12h year end", false, 1990, 12, 31, 23, "12", "1991-1-1 0:0:0"},
        {"12h 12 am up", false, 1990, 5, 1, 0, "13", "1990-5-1 1:0:0"},
        {"12h 11 am up", false, 1990, 5, 1, 11, "12", "1990-5-1 12:0:0"},
        {"12h 1 pm down", false, 1990, 5, 1, 13, "0", "1990-5-1 12:0:0"},
        {"12h typed", false, 1990, 5, 1, 14, "7", "1990-5-1 19:0:0"},
        {"24h 23 up", true, 1990, 5, 1, 23, "24", "1990-5-2 0:0:0"},
        {"24h 0 down", true, 1991, 1, 1, 0, "-1", "1990-12-31 23:0:0"},
        {"24h typed", true, 1990, 5, 1, 3, "17", "1990-5-1 17:0:0"},
    };
    for (const auto& c : casos) {
        carpeta.Ini(c.es24 ? "[General]\nHoraFormato24=1\n" : "");
        Abrir(c.y, c.mes, c.d, c.h, 0);
        // HoraTexto still holds the old hour here. The model needs both the old and the new value
        // to tell a step across 12 from a typed hour.
        m.CambioHora(c.nuevo);
        EXPECT_EQ(Fecha(), c.esperado) << c.caso;
        // After the raw value has been converted, say "13" to "1", UltimaHora must agree with the
        // text.
        EXPECT_EQ(std::to_string(m.UltimaHora), m.HoraTexto) << c.caso;
    }
    // 12 am of the next day is shown as 12 with AM.
    carpeta.Ini("");
    Abrir(1990, 5, 1, 23, 0);
    m.CambioHora("12");
    EXPECT_EQ(m.HoraTexto, "12");
    EXPECT_TRUE(m.AM);
}

TEST_F(FormDatosCartaModeloTest, MinuteAndSecondCarries) {
    Abrir(1990, 12, 31, 23, 59, 59);
    m.MinTexto = "0";  // the spin has run round
    m.CarryMinuto(true);
    // The minute text had already gone from 59 to 0, so the carry only adds the hour: 23 becomes 0
    // and the date runs into the next year. The seconds stay at 59.
    EXPECT_EQ(Fecha(), "1991-1-1 0:0:59");
    m.SegTexto = "59";
    // False carries backwards. The seconds have run from 0 to 59, so one minute is taken off 0:00,
    // which goes back over midnight and the year end.
    m.CarrySegundo(false);
    EXPECT_EQ(Fecha(), "1990-12-31 23:59:59");
    // Before Christ nothing moves.
    Teclear(10, 3, "384", true);
    m.MinTexto = "59";
    m.CarryMinuto(false);
    // The carry leaves the wrapped minute as typed and the hour and day where they were.
    EXPECT_EQ(m.MinTexto, "59");
    EXPECT_EQ(m.DiaTexto, "10");
}

TEST_F(FormDatosCartaModeloTest, HourFormSwitchConvertsAndIsStored) {
    Abrir(1990, 5, 1, 0, 0);  // 12 am
    m.CambioForma24(true);
    EXPECT_EQ(m.HoraTexto, "0");
    // The switch writes the setting at once, without Guardar. The default of -1 tells a stored 0
    // from a missing key.
    TIniFile ini(carpeta.Dir() / "Quorvalind.ini");
    EXPECT_EQ(ini.ReadInteger("General", "HoraFormato24", -1), 1);
    m.HoraTexto = "15";
    m.CambioForma24(false);
    // 15 is 3 pm: the hour loses 12 and the PM flag takes over that half of the day. The flag is
    // stored along with the form.
    EXPECT_EQ(m.HoraTexto, "3");
    EXPECT_TRUE(m.PM);
    EXPECT_EQ(TIniFile(carpeta.Dir() / "Quorvalind.ini").ReadInteger("General", "HoraFormato24", -1),
              0);
    EXPECT_EQ(
        TIniFile(carpeta.Dir() / "Quorvalind.ini").ReadInteger("General", "HoraMeridianoPM", -1), 1);
    // The argument says whether PM was clicked, so false selects AM and the same "3" now means 3
    // instead of 15.
    m.ClickAMPM(false);
    EXPECT_EQ(m.Hora24(), 3);
    EXPECT_EQ(
        TIniFile(carpeta.Dir() / "Quorvalind.ini").ReadInteger("General", "HoraMeridianoPM", -1), 0);
    // Neither AM nor PM: AM is taken; an unreadable hour is 12.
    m.AM = m.PM = false;
    m.HoraTexto = "x";
    // "x" is taken as 12, and 12 with AM is midnight, hence 0. The call also sets the AM flag as a
    // side effect.
    EXPECT_EQ(m.Hora24(), 0);
    EXPECT_TRUE(m.AM);
}

TEST_F(FormDatosCartaModeloTest, TimeModesConvertWithThePlaceZone) {
    Abrir(1990, 5, 1, 10, 30, 0, 1, 500);
    EXPECT_EQ(m.MsTexto, "500");
    m.CambioModoHora(ModoHoraTU);
    // Universal time is local time minus the zone: 10:30 - (-3) = 13:30. The conversion sets the
    // milliseconds to 0, so the 500 is lost.
    EXPECT_EQ(Fecha(), "1990-5-1 13:30:0");
    EXPECT_EQ(m.MsTexto, "0");
    EXPECT_FALSE(m.FechaHLVisible);
    // In universal time the place's own zone no longer applies, so the label shows 0:00 and the
    // local line is hidden.
    EXPECT_EQ(m.LblGeoTZ, "TZ: 0:00");
    EXPECT_EQ(m.LblFechaUTC, "TU: martes, 01-May-1990, 01:30:00 pm");
    m.CambioModoHora(ModoHoraHL);
    EXPECT_EQ(Fecha(), "1990-5-1 10:30:0");
    // HL to LMT converts nothing; LMT to TU uses the longitude's mean time.
    m.CambioModoHora(ModoHoraLMT);
    EXPECT_EQ(Fecha(), "1990-5-1 10:30:0");
    EXPECT_EQ(m.LblGeoTZ.substr(0, 8), "TZ: LMT ");
    EXPECT_EQ(m.LblFechaHL.substr(0, 5), "LMT: ");
    m.CambioModoHora(ModoHoraTU);
    EXPECT_EQ(Fecha(), "1990-5-1 14:23:36");  // 58.4° W is 3 h 53 min 36 s

    Abrir(1990, 12, 31, 23, 0);
    EXPECT_EQ(m.LblGeoTZ, "TZ: -3:00");
    EXPECT_EQ(m.LblFechaHL, "HL: lunes, 31-Dic-1990, 11:00:00 pm");
    // 23:00 at zone -3 is 26:00 in universal time, which is 2 am on the first day of the next
    // year.
    EXPECT_EQ(m.LblFechaUTC, "TU: martes, 01-Ene-1991, 02:00:00 am");
    // The fractions become minutes: 0.6 x 60 = 36 and 0.4 x 60 = 24. The hemisphere letter
    // replaces the sign.
    EXPECT_EQ(m.LblGeoLat, "Lat: 34° 36' 00.0\" S");
    EXPECT_EQ(m.LblGeoLon, "Lon: 58° 24' 00.0\" W");
}

TEST_F(FormDatosCartaModeloTest, DatesBeforeChristInTheLines) {
    Abrir(1990, 3, 1, 22, 0);
    Teclear(28, 2, "385", true);  // astronomical -384: a leap year
    EXPECT_EQ(m.LblFechaHL.substr(0, 4), "HL: ");
    EXPECT_NE(m.LblFechaHL.find("28-Feb-385 AC, 10:00:00 pm"), std::string::npos) << m.LblFechaHL;
    // 28 Feb 10 pm plus 3 hours falls on 29 Feb, a day that exists only because the leap rule uses
    // -384 and not 385.
    EXPECT_NE(m.LblFechaUTC.find("29-Feb-385 AC, 01:00:00 am"), std::string::npos)
        << m.LblFechaUTC;
    EXPECT_FALSE(m.ValidarTZHabilitado());
    // Weekdays from the Julian day: 1 Jan of year 1 was a Saturday.
    EXPECT_EQ(FormDatosCartaModelo::DiaSemana(1, 1, 1), "sábado");
    EXPECT_EQ(FormDatosCartaModelo::DiaSemana(0, 12, 31), "viernes");
    // 4 October 1582 is followed directly by 15 October where the Gregorian calendar begins, so
    // Thursday and Friday are neighbouring days.
    EXPECT_EQ(FormDatosCartaModelo::DiaSemana(1582, 10, 4), "jueves");
    EXPECT_EQ(FormDatosCartaModelo::DiaSemana(1582, 10, 15), "viernes");
}

TEST_F(FormDatosCartaModeloTest, GuardarTakesTheZoneFromThePlaceUnlessValidated) {
    const Int32 costa = archivo.Lugar("Costa", "Argentina", -3.5, -10, 20);
    // The list was loaded before this place was added to the file, so it is emptied and read
    // again. Otherwise Abrir could not find costa in it.
    lugares.Clear();
    AgeFile::CargarLugares(archivo.Ruta(), lugares);
    Abrir(1990, 5, 1, 10, 30, 0, costa);
    std::string msg;
    ASSERT_TRUE(m.Guardar(msg));
    EXPECT_EQ(m.Persona.LocID, costa);
    EXPECT_EQ(m.Persona.Lugar, "Costa");
    EXPECT_EQ(m.Persona.TZHoras, -3);
    // The zone -3.5 is split into -3 hours and 30 minutes. The minutes carry no sign of their own.
    EXPECT_EQ(m.Persona.TZMinutos, 30);

    // A validated zone is kept until the date, place or AM/PM changes.
    const double fecha = DateTimeRtl::EncodeDate(1990, 5, 1);
    // The call does two jobs: it makes -2 the zone that Guardar will store, and it returns the
    // text to show.
    const std::string texto = m.AplicarTZValidada(-2, "GeoNames", fecha);
    EXPECT_EQ(texto,
              "TZ para esta fecha: UTC-2:00  (GeoNames)\r\nFecha consultada: 01/05/1990)\r\n\r\n"
              "Este valor es solo informativo: el TZ real de la carta es el del Lugar de "
              "Nacimiento. Si no coincide, actualicelo desde \"Modificar Lugar\".");
    // Choosing the same place again also counts as a change, so CambioLugar with the current index
    // drops the validated zone.
    const std::function<void()> cambios[] = {
        [&] { Teclear(2, 5, "1990", false); },
        [&] { m.CambioLugar(m.LugarIndice); },
        [&] { m.ClickAMPM(true); },
    };
    for (const auto& cambio : cambios) {
        // Each round has to validate again, because the change in the round before dropped the
        // zone.
        m.AplicarTZValidada(-2, "GeoNames", fecha);
        ASSERT_TRUE(m.Guardar(msg));
        EXPECT_EQ(m.Persona.TZHoras, -2);
        EXPECT_EQ(m.Persona.TZMinutos, 0);
        cambio();
        ASSERT_TRUE(m.Guardar(msg));
        EXPECT_EQ(m.Persona.TZHoras, -3);
        EXPECT_EQ(m.Persona.TZMinutos, 30);
    }
    // Universal time keeps no zone.
    m.CambioModoHora(ModoHoraTU);
    ASSERT_TRUE(m.Guardar(msg));
    // The place is still Costa with -3.5, but a time already in universal time must not be shifted
    // again, so zero is stored.
    EXPECT_EQ(m.Persona.TZHoras, 0);
    EXPECT_EQ(m.Persona.TZMinutos, 0);
    EXPECT_EQ(m.Persona.ModoHora, ModoHoraTU);
}

TEST_F(FormDatosCartaModeloTest, ABlankYearSavesTheTimeWithoutDate) {
    Abrir(1990, 5, 1, 10, 30, 15);
    // A single space counts as a blank year. The model then saves the time alone, where an
    // impossible date would be refused.
    m.AnioTexto = " ";
    m.CambioFecha();
    EXPECT_EQ(m.LblFechaHL, "");
    std::string msg;
    ASSERT_TRUE(m.Guardar(msg));
    EXPECT_EQ(m.Persona.FechaNac, 0);
    // Zero cannot be mistaken for 1 AC, whose astronomical year is also 0, because Guardar refuses
    // that year.
    EXPECT_EQ(m.Persona.AnioAC, 0);
    EXPECT_DOUBLE_EQ(m.Persona.Hora, DateTimeRtl::EncodeTime(10, 30, 15, 0));
    // Out-of-range time fields are clamped, blanks get their defaults.
    m.MinTexto = "75";
    m.SegTexto = "";
    m.MsTexto = "5000";
    ASSERT_TRUE(m.Guardar(msg));
    // Minute 75 becomes 59, the blank second 0 and millisecond 5000 becomes 999. Guardar succeeds
    // instead of refusing them.
    EXPECT_DOUBLE_EQ(m.Persona.Hora, DateTimeRtl::EncodeTime(10, 59, 0, 999));
    m.HoraTexto = "";
    // Writes the defaults into the text fields themselves, so the user sees the values that will
    // be used.
    m.CompletarCamposHora();
    EXPECT_EQ(m.HoraTexto, "12");
    EXPECT_EQ(m.SegTexto, "0");
}

TEST_F(FormDatosCartaModeloTest, CountriesAndPlaces) {
    Abrir(1990, 5, 1, 10, 30, 0, 3);  // Madrid
    EXPECT_EQ(m.Paises[static_cast<size_t>(m.PaisIndice)], "España");
    EXPECT_EQ(m.LugaresNombres, (std::vector<std::string>{"Madrid"}));
    m.CambioPais(0);
    // Changing the country selects its first place, so the old place index is not carried into the
    // new list.
    EXPECT_EQ(m.LugaresNombres[static_cast<size_t>(m.LugarIndice)], "Buenos Aires");

    EXPECT_EQ(m.AgregarPais("  "), "Indique el nombre del país.");
    // Spaces around the name and its case are ignored, so the existing "España" is selected
    // instead of a second entry being added. No place is selected with it.
    EXPECT_EQ(m.AgregarPais(" españa "), "");
    EXPECT_EQ(m.Paises[static_cast<size_t>(m.PaisIndice)], "España");
    EXPECT_EQ(m.LugarIndice, -1);
    EXPECT_EQ(m.AgregarPais("Chile"), "");
    // The new country goes in at its sorted position, so the indices of those after it move:
    // España goes from 1 to 2.
    EXPECT_EQ(m.Paises, (std::vector<std::string>{"Argentina", "Chile", "España"}));
    EXPECT_TRUE(m.LugaresNombres.empty());

    // A new place in a country not yet in the file adds the country first.
    TAgeLocation l = m.NuevoLugar();
    // The new place starts with the country now selected, though the user may change it before
    // saving, as happens next.
    EXPECT_EQ(l.Pais, "Chile");
    l.Pais = "Perú";
    l.Lugar = "Lima";
    l.Zona = -5;
    l.Latitud = -12;
    // Longitudes are positive to the west, so Lima is 77 and not -77.
    l.Longitud = 77;
    EXPECT_EQ(m.GuardarLugarNuevo(l), "");
    // Saving gives the place its id and makes it the person's place, and the country and place
    // lists move to it.
    EXPECT_EQ(m.PersonaOriginal.LocID, l.LocID);
    EXPECT_EQ(m.Paises[static_cast<size_t>(m.PaisIndice)], "Perú");
    EXPECT_EQ(m.LugaresNombres[static_cast<size_t>(m.LugarIndice)], "Lima");
    TAgeLocation e;
    ASSERT_TRUE(m.LugarAEditar(e));
    EXPECT_EQ(e.LocID, l.LocID);
    e.Zona = -4;
    EXPECT_EQ(m.GuardarLugarEditado(e), "");
    // The edit shows in the labels straight away, without choosing the place again.
    EXPECT_EQ(m.LblGeoTZ, "TZ: -4:00");
    TAgeLocation sinPais;
    sinPais.Pais = "*";
    EXPECT_EQ(m.GuardarLugarNuevo(sinPais), "Indique un país válido en el diálogo de lugar.");

    // The zone check needs a place with coordinates and a date after Christ.
    double f;
    TAgeLocation sel;
    // An empty result means the check may go ahead, and sel and f then hold the place and date to
    // ask about.
    EXPECT_EQ(m.PrepararValidarTZ(sel, f), "");
    EXPECT_EQ(f, DateTimeRtl::EncodeDate(1990, 5, 1));
    // Index -1 clears the choice of place.
    m.CambioLugar(-1);
    EXPECT_EQ(m.PrepararValidarTZ(sel, f),
              "Seleccione país y lugar antes de validar la zona horaria.");
}

}  // namespace
