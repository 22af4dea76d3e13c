// The event panel's place look-ups and its [Suceso] settings.
#include "SucesosFixture.h"

#include "AtomicFile.h"
#include "SucesosLugares.h"
#include "SucesosPersistencia.h"

namespace fs = std::filesystem;
using SucesosFixture_Lugares = SucesosFixture;
using SucesosFixture_Persistencia = SucesosFixture;

TEST_F(SucesosFixture_Lugares, CountriesComeFromCountryLinesElseFromThePlaces) {
    const fs::path p = Archivo({AgeFile::TextoCabecera(), Pais(2, "Per\xFA"), Pais(1, "Chile"),
                                Pais(3, "Chile"), Lugar(1, "Lima", 2, -12, 77)});
    std::vector<std::string> l = {"viejo"};
    SucesosLugares::ListarPaises(p, l);
    EXPECT_EQ(l, (std::vector<std::string>{"Chile", "Perú"}));
    SucesosLugares::ListarPaises(dir_ / "no_existe.qvx", l);
    EXPECT_TRUE(l.empty());
    l = {"viejo"};
    SucesosLugares::ListarPaises("  ", l);
    EXPECT_TRUE(l.empty());

    // A file whose places name no country line: the places' own countries.
    TAgeLocationList lugares;
    for (const char* pais : {" perú ", "Chile", "", "PERÚ", "Argentina", "chile"}) {
        TAgeLocation loc;
        loc.Pais = pais;
        lugares.Add(loc);
    }
    EXPECT_EQ(SucesosLugares::PaisesDeLugares(lugares),
              (std::vector<std::string>{"Argentina", "Chile", "perú"}));
}

TEST_F(SucesosFixture_Lugares, PlacesOfACountryAndLookUpsByName) {
    // "españa" in lower case with ñ; "  Sevilla " stored with blanks.
    const fs::path p = Archivo({AgeFile::TextoCabecera(),
                                Pais(1,
                                     "espa\xF1"
                                     "a"),
                                Pais(2, "Francia"), Lugar(1, "  Sevilla ", 1, 37.38, 5.98),
                                Lugar(2, "Madrid", 1, 40.41, 3.7), Lugar(3, "madrid", 1, 0, 0),
                                Lugar(4, "Paris", 2, 48.85, -2.35), Lugar(5, " ", 1, 1, 1)});
    std::vector<std::string> l;
    SucesosLugares::ListarLugaresDePais(p, "ESPAñA", l);
    EXPECT_EQ(l, (std::vector<std::string>{"Madrid", "Sevilla"}));
    SucesosLugares::ListarLugaresDePais(p, "ESPAÑA", l);
    EXPECT_TRUE(l.empty());

    const struct {
        const char* pais;
        const char* lugar;
        int id;  // -1: not found
    } casos[] = {
        {"ESPAÑA", "Sevilla", -1},                              // case of ñ is not folded
        {"ESPAñA", "sevilla", 1},                               // A-Z case is
        {"españa", "Sevilla", 1},  {"españa", " Sevilla", -1},  // the query is not trimmed
        {"españa", "MADRID", 2},                                // the first in file order
        {"Francia", "Madrid", -1},
    };
    for (const auto& c : casos) {
        TAgeLocation loc;
        loc.LocID = 99;
        const bool ok = SucesosLugares::BuscarLugar(p, c.pais, c.lugar, loc);
        EXPECT_EQ(ok, c.id >= 0) << c.pais << "/" << c.lugar;
        EXPECT_EQ(loc.LocID, ok ? c.id : 99) << c.pais << "/" << c.lugar;
    }
}

TEST_F(SucesosFixture_Lugares, LookUpByCoordinatesTakesTheFirstWithinTolerance) {
    const fs::path p =
        Archivo({AgeFile::TextoCabecera(), Pais(1, "Chile"), Lugar(7, "A", 1, -33.4500, 70.6600),
                 Lugar(8, "B", 1, -33.4502, 70.6600)});
    TAgeLocation loc;
    ASSERT_TRUE(SucesosLugares::BuscarLugarPorCoordenadas(p, loc, -33.4502, 70.66, 0.0003));
    EXPECT_EQ(loc.LocID, 7);
    ASSERT_TRUE(SucesosLugares::BuscarLugarPorCoordenadas(p, loc, -33.4504, 70.66, 0.0003));
    EXPECT_EQ(loc.LocID, 8);
    loc.LocID = 99;
    EXPECT_FALSE(SucesosLugares::BuscarLugarPorCoordenadas(p, loc, -33.4510, 70.66, 0.0003));
    EXPECT_FALSE(SucesosLugares::BuscarLugarPorCoordenadas(p, loc, -33.45, -70.66, 0.0003));
    EXPECT_FALSE(SucesosLugares::BuscarLugarPorCoordenadas(" ", loc, -33.45, 70.66, 0.0003));
    EXPECT_EQ(loc.LocID, 99);
}

TEST(SucesosLugares, SepararLugarPais) {
    const struct {
        const char* texto;
        const char* lugar;
        const char* pais;
    } casos[] = {
        {"Paris, Ile-de-France, France", "Paris", "France"},
        {",Lima,", "Lima", ""},
        {"  Quito ", "Quito", ""},
        {"Cusco , Perú", "Cusco", "Perú"},
        {" , , ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        const auto r = SucesosLugares::SepararLugarPais(c.texto);
        EXPECT_EQ(r.Lugar, c.lugar) << c.texto;
        EXPECT_EQ(r.Pais, c.pais) << c.texto;
    }
}

namespace {

TSucesoPanelState Estado() {
    TSucesoPanelState e;
    e.Fecha = "05.03.1950";
    e.Hora = 7;
    e.Min = 8;
    e.Seg = 9;
    e.MSeg = 10;
    e.PM = true;
    e.Modo24 = false;
    e.LatDeg = 33;
    e.LatMin = 27;
    e.LatSeg = 1;
    e.LatS = true;
    e.LonDeg = 70;
    e.LonMin = 39;
    e.LonSeg = 2;
    e.LonE = false;
    e.TZGra = -4;
    e.TZMin = 30;
    e.Pais = "España";
    e.Lugar = " Sevilla ";
    return e;
}

bool Iguales(const TSucesoPanelState& a, const TSucesoPanelState& b) {
    return a.Fecha == b.Fecha && a.Hora == b.Hora && a.Min == b.Min && a.Seg == b.Seg &&
           a.MSeg == b.MSeg && a.PM == b.PM && a.Modo24 == b.Modo24 && a.LatDeg == b.LatDeg &&
           a.LatMin == b.LatMin && a.LatSeg == b.LatSeg && a.LatS == b.LatS &&
           a.LonDeg == b.LonDeg && a.LonMin == b.LonMin && a.LonSeg == b.LonSeg &&
           a.LonE == b.LonE && a.TZGra == b.TZGra && a.TZMin == b.TZMin && a.Pais == b.Pais &&
           a.Lugar == b.Lugar;
}

}  // namespace

TEST_F(SucesosFixture_Persistencia, SaveThenLoadGivesAllFieldsInOneRewrite) {
    const fs::path ini = dir_ / "Quorvalind.ini";
    std::ofstream(ini, std::ios::binary) << "[General]\r\nHoraFormato24=1\r\n";
    const TSucesoPanelState e = Estado();
    ASSERT_TRUE(SucesosPersistencia::GuardarPanelSuceso(ini, e));
    const std::string texto = Leer(ini);
    EXPECT_EQ(texto.rfind(
                  "[General]\r\nHoraFormato24=1\r\n[Suceso]\r\nFecha=05.03.1950\r\nHora=7\r\n", 0),
              0u)
        << texto;
    EXPECT_NE(texto.find("TZMin=30\r\nPais=España\r\nLugar=\" Sevilla \"\r\n"), std::string::npos);

    TSucesoPanelState r;
    ASSERT_TRUE(SucesosPersistencia::CargarPanelSuceso(ini, r));
    EXPECT_TRUE(Iguales(r, e));

    // A file that cannot be written: False, the old file stays.
    AtomicFile::InjectWriteFailures(1);
    TSucesoPanelState otro = e;
    otro.Hora = 11;
    EXPECT_FALSE(SucesosPersistencia::GuardarPanelSuceso(ini, otro));
    EXPECT_EQ(Leer(ini), texto);
}

TEST_F(SucesosFixture_Persistencia, LoadingReadsFlagsStrictlyAndKeepsWhatIsMissing) {
    const fs::path ini = dir_ / "Quorvalind.ini";
    const TSucesoPanelState antes = Estado();

    TSucesoPanelState r = antes;
    EXPECT_FALSE(SucesosPersistencia::CargarPanelSuceso(dir_ / "no_existe.ini", r));
    std::ofstream(ini, std::ios::binary) << "[General]\r\nPM=1\r\n";
    EXPECT_FALSE(SucesosPersistencia::CargarPanelSuceso(ini, r));
    EXPECT_TRUE(Iguales(r, antes));

    std::ofstream(ini, std::ios::binary)
        << "[suceso]\r\nPM=2\r\nModo24=1\r\nLatS=0\r\nLonE=1\r\nHora=x\r\nMin=+5\r\nTZGra=-11\r\n"
           "Lugar=Lima\r\n";
    ASSERT_TRUE(SucesosPersistencia::CargarPanelSuceso(ini, r));
    EXPECT_FALSE(r.PM);
    EXPECT_TRUE(r.Modo24);
    EXPECT_FALSE(r.LatS);
    EXPECT_TRUE(r.LonE);
    EXPECT_EQ(r.Hora, 7);  // not an integer: kept
    EXPECT_EQ(r.Min, 5);
    EXPECT_EQ(r.TZGra, -11);
    EXPECT_EQ(r.Lugar, "Lima");
    // Missing keys keep their fields.
    EXPECT_EQ(r.Fecha, antes.Fecha);
    EXPECT_EQ(r.Seg, antes.Seg);
    EXPECT_EQ(r.Pais, antes.Pais);

    r.LatS = false;
    std::ofstream(ini, std::ios::binary) << "[Suceso]\r\nLatS=1\r\n";
    ASSERT_TRUE(SucesosPersistencia::CargarPanelSuceso(ini, r));
    EXPECT_TRUE(r.LatS);
}
