/*
 * Exercises the engine that serves ephemerides from JPL files and falls back to analytic formulas
 * where no file covers the date. Most tests write synthetic files or copy a real fixture into a
 * temporary folder, scan it to fill the catalogue held in JPLEngine::Estado(), and then query
 * range texts, readers, obliquity, nutation or bodies. The scan has to come first, because the
 * queries answer from that shared state. The last tests bypass the catalogue, handing over a
 * damage record or a reader directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "Efemerides.h"
#include "EfemeridesSinteticas.h"
#include "JPLAstro.h"
#include "JPLEngine.h"
#include "ProgramFolder.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

namespace {

// The catalogue outlives a test because it sits in shared state, so it is reset on both sides:
// before, against leftovers, and after, so that no entry keeps pointing into a test's temporary
// folder.
class JPLEngineTest : public ::testing::Test {
protected:
    void SetUp() override { JPLEngine::Estado().Reset(); }
    void TearDown() override {
        JPLEngine::Estado().Reset();
        // Drops the program folder that the analytic back end test sets; otherwise later tests
        // would resolve the default jpl folder there.
        ProgramFolder::SetForTests({});
    }
};

// A folder holding the DE fixture under a catalogue name.
fs::path CarpetaConFixture(const std::string& nombre) {
    const fs::path dir = Sinteticas::CarpetaTemporal(nombre);
    // copy_file without options fails if the target exists, so this relies on CarpetaTemporal
    // giving a folder that does not hold the file yet.
    fs::copy_file(Sinteticas::Fixture("lnxp1999p2002.421"), dir / "lnxp1999p2002.421");
    return dir;
}

// Callers pass a difference already taken in Extended, so the narrowing to double happens after
// the subtraction and costs no precision that matters here.
double Arcosegundos(Extended grados) { return static_cast<double>(grados) * 3600.0; }

}  // namespace

TEST_F(JPLEngineTest, CataloguesOnlyProperlyNamedSoundFiles) {
    const fs::path dir = Sinteticas::CarpetaTemporal("eng_catalogo");
    Sinteticas::TDE de;
    // The five files have the same sound contents, so the name alone decides. Only the first is
    // catalogued, and the other four are passed over without a notice.
    for (const char* nombre :
         {"lnxp1900p2053.421", "header.430", "testpo.431", "de430.bsp", "notas.txt"})
        de.Escribir(dir / nombre);
    auto danado = de.Bytes();
    // Overwrites the whole first 8144-byte record. Both names written below pass the name check,
    // so it is the header that gets them refused, with a notice each.
    std::fill(danado.begin(), danado.begin() + 8144, 0xFF);
    Sinteticas::Escribir(dir / "linuxp1600p1700.421", danado);
    Sinteticas::Escribir(dir / "linuxascp1600.421", danado);
    fs::create_directories(dir / "lnxp1000p1100.431");  // a folder, not a file
    // Cut short, and with days no ephemeris reaches.
    auto corto = de.Bytes();
    // The header stays intact and only the end of the data is lost, which is why this file is
    // reported as incomplete and not as having a bad header.
    corto.resize(corto.size() - 100);
    Sinteticas::Escribir(dir / "lnxp1700p1800.430", corto);
    Sinteticas::TDE absurdo;
    // The last day becomes about 1e300, still a finite number, so a check for NaN or infinity
    // alone would let this header through.
    absurdo.Paso = 1e300 / 3;
    absurdo.Escribir(dir / "lnxp1960p2059.441");

    // The files the names admit but that cannot serve are named once, with why.
    std::vector<std::string> avisos;
    // Notices are given during the scan, so the handler must be in place before it. It captures a
    // local vector by reference and is therefore removed before the vector goes away.
    Efemerides::EstablecerManejadorAviso([&](const std::string& t) { avisos.push_back(t); });
    JPLEngine::EscanearCarpeta(dir.string());
    Efemerides::EstablecerManejadorAviso({});
    const auto aviso = [&](const char* nombre, const char* motivo) {
        return "El archivo de efemerides JPL " + TextUtil::CitarExterno((dir / nombre).string()) +
               " no se usa: " + motivo + ".\r\n\r\nPara usarlo, reemplacelo por una copia sana.";
    };
    const char* cabecera = "su cabecera no es la de un archivo de efemerides JPL valido";
    // Sorting makes the comparison independent of the order in which the scan meets the files.
    // Comparing whole vectors also proves that no file is reported twice.
    std::sort(avisos.begin(), avisos.end());
    EXPECT_EQ(avisos,
              (std::vector<std::string>{
                  aviso("linuxascp1600.421", cabecera),
                  aviso("linuxp1600p1700.421", cabecera),
                  aviso("lnxp1700p1800.430",
                        "esta incompleto, tiene menos datos de los que anuncia su cabecera"),
                  aviso("lnxp1960p2059.441", cabecera),
              }));
    ASSERT_EQ(JPLEngine::Estado().Catalogo.size(), 1u);
    EXPECT_EQ(fs::path(JPLEngine::Estado().Catalogo[0].Archivo).filename(), "lnxp1900p2053.421");
    EXPECT_TRUE(JPLEngine::Activo());
    EXPECT_EQ(JPLEngine::Estado().JPLActivo, 1);
    EXPECT_EQ(JPLEngine::DescribirRango(), "Rango permitido: 1900 – 2053 AD");
    EXPECT_EQ(JPLEngine::Estado().Catalogo[0].Lector, nullptr);  // opened on first use

    // A path naming one file catalogues that file alone.
    JPLEngine::EscanearCarpeta((dir / "lnxp1900p2053.421").string());
    // Each scan replaces the catalogue instead of adding to it. The next one names a file whose
    // name is not admitted and leaves the catalogue empty, hence inactive.
    EXPECT_EQ(JPLEngine::Estado().Catalogo.size(), 1u);
    JPLEngine::EscanearCarpeta((dir / "header.430").string());
    EXPECT_FALSE(JPLEngine::Activo());
}

TEST_F(JPLEngineTest, RangeTextsAndTheShortestCoveringFile) {
    const fs::path dir = Sinteticas::CarpetaTemporal("eng_rango");
    // The wide file covers 4 x 400 days, 2451000.5 to 2452600.5; the short one 4 x 32 days,
    // 2451500.5 to 2451628.5. The short span lies wholly inside the wide one.
    Sinteticas::TDE ancho, corto;
    ancho.Primero = 2451000.5;
    ancho.Paso = 400;
    ancho.Registros = 4;
    corto.Primero = 2451500.5;
    corto.Paso = 32;
    corto.Registros = 4;
    ancho.Escribir(dir / "lnxm13000p17000.431");
    corto.Escribir(dir / "linux_p1550p2650.430");
    JPLEngine::EscanearCarpeta(dir.string());
    ASSERT_EQ(JPLEngine::Estado().Catalogo.size(), 2u);
    // Sorted by first covered day.
    EXPECT_EQ(JPLEngine::Estado().Catalogo[0].PrimerDia, 2451000.5);
    EXPECT_EQ(JPLEngine::Estado().DiaMinimo, 2451000.5);
    EXPECT_EQ(JPLEngine::Estado().DiaMaximo, 2452600.5);

    // The years come from the file names, not the data: the files cover little more than four
    // years, yet the text takes the earliest and latest year named.
    const std::string r = "13000 BC – 17000 AD";
    EXPECT_EQ(JPLEngine::DescribirRango(), "Rango permitido: " + r + " (2 archivos JPL)");
    // The title names the ephemerides in use, each DE number once.
    EXPECT_EQ(JPLEngine::LineaEstado(), " - Rango Efemerides: " + r + " (JPL DE431)");
    EXPECT_EQ(JPLEngine::MensajeFueraDeRango(),
              "Fecha fuera del rango de efemerides instaladas.\r\nRango permitido: " + r +
                  " (2 archivos JPL)\r\n\r\nPuede ampliar el rango instalado desde Configuracion > "
                  "Descargar efemerides ampliadas...");

    // Both files cover this day, so the choice falls on the one spanning 128 days over the one
    // spanning 1600.
    JPLBin::TDE431Reader* lector = JPLEngine::ElegirArchivo(2451545.0);
    ASSERT_NE(lector, nullptr);
    EXPECT_EQ(lector->Archivo().filename(), "linux_p1550p2650.430");
    EXPECT_EQ(JPLEngine::ElegirArchivo(2451545.0), lector);  // kept open
    // The last covered day is covered; only the wide file reaches that far.
    EXPECT_EQ(JPLEngine::ElegirArchivo(2452600.5)->Archivo().filename(), "lnxm13000p17000.431");
    // The upper bound is inclusive but has no slack: a hundredth of a day beyond it, no file is
    // offered. The lower bound is just as strict.
    EXPECT_EQ(JPLEngine::ElegirArchivo(2452600.51), nullptr);
    EXPECT_EQ(JPLEngine::ArchivoParaJD(2451000.4), nullptr);
}

TEST_F(JPLEngineTest, YearsFromFileNames) {
    // Years follow a p or an m, and m makes them negative. With more than two, the outer ones
    // count: m0100p0200p0300 gives -100 and 300. A single year, or a number too big for an int,
    // makes the name yield nothing.
    struct Caso {
        const char* nombre;
        bool ok;
        int a, b;
    } casos[] = {
        {"lnxm13000p17000.431", true, -13000, 17000},
        {"linux_p1550p2650.430", true, 1550, 2650},
        {"LNXP1900P2053.421", true, 1900, 2053},
        {"lnxp1900p0p2053.421", true, 1900, 2053},  // 0 is no year
        {"linuxm0100p0200p0300.441", true, -100, 300},
        {"lnxp1900.421", false, 0, 0},
        {"lnxde431.431", false, 0, 0},
        {"lnxp1900p99999999999.431", false, 0, 0},
    };
    for (const auto& c : casos) {
        int a = 0, b = 0;
        EXPECT_EQ(JPLEngine::AniosDeNombre(c.nombre, a, b), c.ok) << c.nombre;
        // The outputs are checked only on success; what they hold after a refusal is not fixed
        // here.
        if (c.ok) {
            EXPECT_EQ(a, c.a) << c.nombre;
            EXPECT_EQ(b, c.b) << c.nombre;
        }
    }
}

TEST_F(JPLEngineTest, RangeFromCoveredDaysWhenNoNameCarriesYears) {
    const fs::path dir = Sinteticas::CarpetaTemporal("eng_sinanios");
    Sinteticas::TDE de;
    de.Primero = 2451538.5;  // 1999-12-26 .. 2000-01-19: counted as 2000
    // A name without years is still catalogued. The range text then has to come from the days the
    // header covers.
    de.Escribir(dir / "lnxde.431");
    JPLEngine::EscanearCarpeta(dir.string());
    EXPECT_EQ(JPLEngine::LineaEstado(), " - Rango Efemerides: 2000 – 2000 AD (JPL DE431)");
}

TEST_F(JPLEngineTest, WithoutFilesTheAnalyticBackEnd) {
    JPLEngine::EscanearCarpeta(Sinteticas::CarpetaTemporal("eng_vacia").string());
    EXPECT_FALSE(JPLEngine::Activo());
    EXPECT_EQ(JPLEngine::DescribirRango(),
              "Motor analitico VSOP87 (instale JPL para maxima precision)");
    EXPECT_EQ(JPLEngine::LineaEstado(), " - Efemerides: VSOP87");
    // Exact equality, not a tolerance: without a file the engine must return the very values
    // CalcAstron computes.
    EXPECT_EQ(JPLEngine::ObliquidadVerdadera(2451545.0), CalcAstron::Oblicuidad(true, 2451545.0));
    EXPECT_EQ(JPLEngine::NutacionLongitud(2451545.0), CalcAstron::NutacionLongitud(2451545.0));
    // Starting from 1 shows that a failed call clears its output instead of leaving it as it was.
    double x = 1, y = 1, z = 1;
    EXPECT_FALSE(JPLEngine::TierraBaricentrica(x, y, z, 2451545.0));
    EXPECT_EQ(x, 0.0);
    InfoPlanetas p(13);
    // A marker value: with no file for the date, CuerposJPL must leave the caller's list
    // untouched.
    p[1].Longitud = 12;
    JPLEngine::CuerposJPL(p, 2451545.0);
    EXPECT_EQ(p[1].Longitud, 12);
    // The relative default folder is the program folder's jpl.
    const fs::path prog = CarpetaConFixture("eng_programa");
    fs::create_directories(prog / "jpl");
    // The fixture is moved out of the program folder itself, so the engine can only become active
    // by looking in the jpl subfolder.
    fs::rename(prog / "lnxp1999p2002.421", prog / "jpl" / "lnxp1999p2002.421");
    ProgramFolder::SetForTests(prog);
    // Filled beforehand to prove that success empties the message.
    std::string error = "x";
    EXPECT_TRUE(JPLEngine::Inicializar(error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(JPLEngine::Activo());
    JPLEngine::EscanearCarpeta("  ");
    EXPECT_TRUE(JPLEngine::Activo());
}

TEST_F(JPLEngineTest, FileBackEndForObliquityNutationAndEarth) {
    JPLEngine::EscanearCarpeta(CarpetaConFixture("eng_fichero").string());
    JPLBin::TDE431Reader* r = JPLEngine::ElegirArchivo(2451545.0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(JPLEngine::ObliquidadVerdadera(2451545.0),
              JPLAstro::OblicuidadVerdaderaGrados(*r, 2451545.0));
    // The file and the analytic series are different models, so they are only required to agree
    // within one arcsecond.
    EXPECT_NEAR(Arcosegundos(JPLEngine::NutacionLongitud(2451545.0) -
                             CalcAstron::NutacionLongitud(2451545.0)),
                0.0, 1.0);
    // Outside the file: the analytic values.
    EXPECT_EQ(JPLEngine::ObliquidadVerdadera(2415020.0), CalcAstron::Oblicuidad(true, 2415020.0));
    double x, y, z;
    ASSERT_TRUE(JPLEngine::TierraBaricentrica(x, y, z, 2451545.0));
    EXPECT_NEAR(y, 0.88478150, 1e-7);
    EXPECT_FALSE(JPLEngine::TierraBaricentrica(x, y, z, 2415020.0));

    std::string error = "x";
    // A day outside the installed file is still valid, since the analytic values serve it. Only
    // NaN and absurd dates are refused below.
    EXPECT_TRUE(JPLEngine::ValidarDiaJuliano(error, 2415020.0));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(JPLEngine::FechaAceptada(DateTimeRtl::EncodeDate(1850, 6, 1)));
    EXPECT_TRUE(JPLEngine::FechaAceptada(DateTimeRtl::EncodeDate(2000, 6, 1)));
    EXPECT_FALSE(JPLEngine::FechaAceptada(std::nan("")));
    EXPECT_FALSE(JPLEngine::FechaAceptada(1e9));
}

TEST_F(JPLEngineTest, EquationOfTimeAcrossTheEquinox) {
    // Near 20 March 2000 the mean longitude and the right ascension sit on
    // either side of 0/360; the result must stay a few minutes.
    const double jd = 2451625.75;
    Extended L0;
    for (Extended ar : {359.9L, 0.1L, 0.5L, 359.5L}) {
        const Extended e = JPLEngine::EcuacionDeTiempo(L0, jd, 23.44L, ar);
        // The result counts ten units per degree, and a degree is 4 minutes, hence the factor 0.4.
        // A missed wrap of 360 degrees would show as about 1440 minutes, far above the limit of
        // 30.
        EXPECT_LT(std::fabs(static_cast<double>(e) * 0.4), 30.0) << static_cast<double>(ar);
    }
    EXPECT_LT(L0, 1.0L);
    // Meeus example 28.a: 1992 October 13.0 TD, E = 13m 42.6s (with the
    // apparent right ascension 198.378178 deg and obliquity 23.44023 deg).
    const Extended e = JPLEngine::EcuacionDeTiempo(L0, 2448908.5, 23.44023L, 198.378178L);
    // 13m 42.6s is 13.71 minutes, so the raw result is about 34.3 units, or 3.43 degrees.
    EXPECT_NEAR(static_cast<double>(e) * 0.4, 13.0 + 42.6 / 60, 0.02);
    EXPECT_NEAR(static_cast<double>(L0), 201.807193, 1e-5);
    // L0 still holds 201.8 from the call above, so the zero checked next must have been written by
    // the refusal itself.
    EXPECT_EQ(JPLEngine::EcuacionDeTiempo(L0, 99999.0, 23.44L, 0), 0);
    EXPECT_EQ(L0, 0);
    EXPECT_EQ(JPLEngine::EcuacionDeTiempo(L0, std::nan(""), 23.44L, 0), 0);
}

TEST_F(JPLEngineTest, BodiesNodeAndAberration) {
    JPLEngine::EscanearCarpeta(CarpetaConFixture("eng_cuerpos").string());
    const double jd = 2451545.0;
    InfoPlanetas p;
    // The list arrives empty and the call sizes it to 13 slots.
    JPLEngine::CuerposJPL(p, jd);
    ASSERT_EQ(p.size(), 13u);
    double lon, lat, dist;
    JPLBin::TDE431Reader* r = JPLEngine::ElegirArchivo(jd);
    for (int i = 1; i <= 10; ++i) {
        // Slots count from 1 and JPLAstro's bodies from 0, hence i - 1. Equality is exact because
        // widening a double to Extended loses nothing.
        JPLAstro::PosicionAparente(*r, i - 1, jd, lon, lat, dist);
        EXPECT_EQ(p[i].Longitud, lon);
        EXPECT_EQ(p[i].Distancia, dist);
    }
    EXPECT_EQ(p[11].Latitud, 1e-12L);
    // Meeus 47.7 at J2000: 125.0445479 deg plus the nutation in longitude.
    EXPECT_NEAR(static_cast<double>(p[11].Longitud),
                125.0445479 + static_cast<double>(JPLEngine::NutacionLongitud(jd)), 1e-9);

    InfoPlanetas crudos, aparentes;
    Extended nodo;
    JPLEngine::CalcularCuerposJPL(crudos, aparentes, nodo, jd);
    ASSERT_EQ(aparentes.size(), 13u);
    // -20.4898" / R, the Earth near perihelion.
    EXPECT_NEAR(Arcosegundos(aparentes[1].Longitud - crudos[1].Longitud), -20.4898 / 0.98333, 0.05);
    // The apparent Sun at JD 2451545.0 TT: 280.368166 deg.
    EXPECT_NEAR(Arcosegundos(aparentes[1].Longitud - 280.368166L), 0.0, 0.3);
    EXPECT_EQ(aparentes[2].Longitud, crudos[2].Longitud);  // the Moon is not aberrated
    EXPECT_EQ(aparentes[11].Longitud, crudos[11].Longitud);
    EXPECT_EQ(nodo, crudos[11].Longitud);
    EXPECT_NE(aparentes[6].Longitud, crudos[6].Longitud);

    // Outside the file: nothing changes, both lists stay empty.
    InfoPlanetas fuera(13);
    // Had the node been computed, this would become 1e-12; staying 0 shows the call gave up before
    // touching any slot.
    fuera[11].Latitud = 0;
    JPLEngine::CuerposJPL(fuera, 2415020.0);
    EXPECT_EQ(fuera[11].Latitud, 0);
    // Both lists and the node are still filled from the J2000 call, so this also proves that old
    // results are cleared when no file covers the date.
    JPLEngine::CalcularCuerposJPL(crudos, aparentes, nodo, 2415020.0);
    EXPECT_TRUE(crudos.empty());
    EXPECT_TRUE(aparentes.empty());
    EXPECT_EQ(nodo, 0);

    // The node's latitude is never exactly 0.
    InfoPlanetas n(13);
    JPLEngine::CalcularNodo(n, 2415020.0);
    EXPECT_EQ(n[11].Latitud, 1e-12L);
    // The polynomial at T = -1 sums to about 2059.18 degrees, which normalises to 259.18 before
    // the small nutation term.
    EXPECT_NEAR(static_cast<double>(n[11].Longitud),
                static_cast<double>(CalcAstron::Normalizar360(  // T = -1
                    125.0445479L + 1934.1362891L + 0.0020754L - 1 / 467441.0L - 1 / 60616000.0L +
                    CalcAstron::NutacionLongitud(2415020.0))),
                1e-6);
}

TEST_F(JPLEngineTest, AberrationOfOnePosition) {
    // A body at the Sun's longitude is displaced by about -20.5" (times the
    // eccentricity term); at a pole of the ecliptic nothing changes.
    Extended lon = 100, lat = 0;
    // Longitude and latitude are changed in place. The tolerance of 0.4 leaves room for the
    // eccentricity term, about 20.5 x 0.0167 = 0.34 arcseconds.
    JPLEngine::Aberracion(lon, lat, 2451545.0, 100);
    EXPECT_NEAR(Arcosegundos(lon - 100), -20.5, 0.4);
    EXPECT_EQ(lat, 0);
    Extended lon2 = 100, lat2 = 90;
    // The usual correction in longitude divides by the cosine of the latitude, which vanishes at
    // the pole; the position must come back unchanged, not infinite.
    JPLEngine::Aberracion(lon2, lat2, 2451545.0, 10);
    EXPECT_EQ(lon2, 100);
    EXPECT_EQ(lat2, 90);
    Extended lon3 = 0.001L, lat3 = 0;
    JPLEngine::Aberracion(lon3, lat3, 2451545.0, 0.001L);
    // 0.001 degrees is 3.6 arcseconds, less than the shift of about 20.5, so the result drops
    // below zero and wraps to roughly 359.995.
    EXPECT_GT(lon3, 359.99L);  // normalised into 0..360
}

// A program folder named with a right-to-left override reversed the damage
// notice from the path on; the path is quoted so it stays in its place.
TEST_F(JPLEngineTest, DamageNoticeQuotesThePath) {
    JPLBin::TRegistroDanado d;
    d.Registro = 567;
    d.Desde = 2451545.0;
    d.Hasta = 2451577.0;
    d.Motivo = "no lleva las fechas que le corresponden";
    const std::string texto =
        JPLEngine::TextoArchivoDanado("/home/ana/\u202EQuorvalind/jpl/lnxp1960p2059.421", d);
    // rfind with position 0 yields 0 only if the text starts with this prefix. The override
    // character has become U+FFFD and the path stands between the isolate marks U+2068 and U+2069.
    EXPECT_EQ(texto.rfind("El archivo de efemerides JPL \u2068/home/ana/\uFFFDQuorvalind/jpl/"
                          "lnxp1960p2059.421\u2069 esta dañado: el registro 567 (del 01/01/2000",
                          0),
              0u)
        << texto;
    EXPECT_EQ(texto.find("\u202E"), std::string::npos);
}

// A moment's bodies computed alone from the file are those the whole chart
// gives them, bit for bit, with the Sun computed too when a planet's
// aberration reads it.
TEST_F(JPLEngineTest, BodiesComputedAloneAreTheWholeChartsBodies) {
    JPLBin::TDE431Reader lector(Sinteticas::Fixture("lnxp1999p2002.421"));
    for (const double jd : {2451545.25, 2451910.731, 2452200.5}) {
        InfoPlanetas todos(13);
        JPLEngine::CuerposDeCarta(lector, todos, jd, 23.44L);
        // Bit n of the mask asks for slot n. 0x0C04 asks for slots 2, 10 and 11 together; 0x1000
        // sets only bit 12, which lies outside the slots served and must compute nothing.
        for (const std::uint16_t mascara :
             {std::uint16_t(1u << 1), std::uint16_t(1u << 2), std::uint16_t(1u << 3),
              std::uint16_t(1u << 10), std::uint16_t(1u << 11), std::uint16_t(0x0C04),
              std::uint16_t(0x1000)}) {
            InfoPlanetas solos(13);
            const std::uint16_t hechos =
                JPLEngine::CuerposDeCartaParciales(lector, solos, jd, 23.44L, mascara);
            // 0x07F8 covers bits 3 to 10, the bodies whose aberration needs the Sun. For 0x0C04
            // bit 10 matches, so bit 1 is added and the expected result is 0x0C06.
            const bool planeta = (mascara & 0x07F8) != 0;
            EXPECT_EQ(hechos, (mascara & 0x0FFE) | (planeta ? 2 : 0)) << mascara;
            for (int n = 1; n <= 11; ++n) {
                const RecPlaneta &a = todos[n], &b = solos[n];
                // The test follows the returned mask, not the requested one, so a Sun added for a
                // planet is compared as well, and slots not computed must still be zero.
                if (!(hechos & (1u << n))) {
                    EXPECT_EQ(b.Longitud, 0) << n;
                    continue;
                }
                EXPECT_EQ(a.Longitud, b.Longitud) << n << " " << jd;
                EXPECT_EQ(a.Latitud, b.Latitud) << n;
                EXPECT_EQ(a.Distancia, b.Distancia) << n;
                EXPECT_EQ(a.AscensionRecta, b.AscensionRecta) << n;
                EXPECT_EQ(a.Declinacion, b.Declinacion) << n;
                EXPECT_EQ(a.Retrogrado, b.Retrogrado) << n;
            }
            InfoPlanetas ecliptica(13);
            // With the last argument false only longitude and latitude are promised, so the other
            // fields are not compared. The slots to check come from the earlier call with the same
            // mask.
            JPLEngine::CuerposDeCartaParciales(lector, ecliptica, jd, 23.44L, mascara, false);
            for (int n = 1; n <= 11; ++n)
                if (hechos & (1u << n)) {
                    EXPECT_EQ(ecliptica[n].Longitud, todos[n].Longitud) << n;
                    EXPECT_EQ(ecliptica[n].Latitud, todos[n].Latitud) << n;
                }
        }
    }
}
