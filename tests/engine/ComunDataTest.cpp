/*
 * Exercises the shared helpers that turn angles into signs, dignities, colours and text, and those
 * that keep orbs and general options in an ini file. Most tests run a table of cases whose
 * expected values are written out by hand, so the code is not compared with itself. Two things
 * outlive a single call: the colour table, which is changed in place and must be restored, and the
 * ini file, which a fixture creates in a temporary folder and removes after each test.
 */
#include <gtest/gtest.h>
#include <array>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "ComunData.h"
#include "IniFile.h"

using namespace ComunData;

// Zero and negative multiples of 360 give 360, while positive multiples give 0, so the range is
// [0, 360] with both ends in use. The pairs fit a remainder that gains 360 whenever the input is
// not positive. NaN passes through.
TEST(ComunDataAngles, NormalizarGrados) {
    struct {
        Extended x, r;
    } casos[] = {{0, 360}, {-30, 330}, {720, 0},    {-360, 360},
                 {725, 5}, {360, 0},   {-720, 360}, {10, 10}};
    for (auto c : casos) EXPECT_EQ(NormalizarGrados(c.x), c.r) << (double)c.x;
    EXPECT_TRUE(std::isnan(NormalizarGrados(std::numeric_limits<Extended>::quiet_NaN())));
}

TEST(ComunDataAngles, EsNumeroValido) {
    // The limit is exclusive: a magnitude of 999999999 is accepted and 1e9 is refused, like NaN
    // and infinity.
    EXPECT_TRUE(EsNumeroValido(-999999999.0L));
    EXPECT_FALSE(EsNumeroValido(1e9L));
    EXPECT_FALSE(EsNumeroValido(std::numeric_limits<Extended>::quiet_NaN()));
    EXPECT_FALSE(EsNumeroValido(std::numeric_limits<Extended>::infinity()));
}

TEST(ComunDataAngles, SignAndDegreesInSign) {
    // An exact 0 becomes 360, which would be sign 12, so it is held at 11.
    EXPECT_EQ(SignoDeLongitud(0), 11);  // NormalizarGrados(0) = 360
    EXPECT_EQ(SignoDeLongitud(359.99), 11);
    EXPECT_EQ(SignoDeLongitud(30), 1);
    EXPECT_EQ(SignoDeLongitud(29.999), 0);
    EXPECT_EQ(SignoDeLongitud(-15), 11);
    EXPECT_EQ(SignoDeLongitudD(390), 1);
    // NaN reads as sign 0, which looks like a real sign, while GradosEnSigno below lets the NaN
    // through.
    EXPECT_EQ(SignoDeLongitud(std::nan("")), 0);
    // Taken apart, the two functions read 0 as sign 11 with degree 0, which is 330 and not 0.
    // SignoYGrado exists to give a pair that agrees.
    EXPECT_EQ(GradosEnSigno(0), 0);
    EXPECT_EQ(GradosEnSigno(45.5), 15.5);
    EXPECT_EQ(GradosEnSigno(-1), 29);
    EXPECT_TRUE(std::isnan(GradosEnSigno(std::nan(""))));
}

// What every table shows for a position: never 300 degrees, never 30, and
// never more than a second from where the position is.
TEST(ComunDataAngles, SignAndDegreeShown) {
    struct {
        Extended pos;
        Integer sign;
        const char* text;
    } cases[] = {
        {0, 11, "29° 59' 59\""},  // exact 0 keeps SignoDeLongitud's Pisces
        {360, 0, "00° 00' 00\""},
        {-330, 1, "00° 00' 00\""},
        {29.99999, 0, "29° 59' 59\""},  // carries would reach 30
        {45.5, 1, "15° 30' 00\""},
        {725.25, 0, "05° 15' 00\""},
        {-0.5, 11, "29° 30' 00\""},
        {359.9999999999999999L, 0, "00° 00' 00\""},  // one double for sign and degree
    };
    for (const auto& c : cases) {
        Integer sign;
        Extended deg;
        // Sign and degree come out of one call, so they cannot disagree at a boundary: -330 is 30,
        // sign 1 at 0 degrees, and 725.25 is 5.25 in sign 0.
        SignoYGrado(c.pos, sign, deg);
        EXPECT_EQ(sign, c.sign) << static_cast<double>(c.pos);
        EXPECT_GE(deg, 0);
        EXPECT_LT(deg, 30);
        EXPECT_EQ(FormatearGradoEnSigno(deg), c.text) << static_cast<double>(c.pos);
    }
    Integer g, m, s;
    // A degree of exactly 30 is held at the last second of the sign instead of being shown as 30.
    DescomponerGradoEnSigno(30, g, m, s);
    EXPECT_EQ((std::array{g, m, s}), (std::array<Integer, 3>{29, 59, 59}));
}

TEST(ComunDataDignities, DignitiesInTestOrder) {
    EXPECT_EQ(DignidadPlaneta(2, cTauro), DignidadExaltacion);
    EXPECT_EQ(DignidadPlaneta(5, cAries), DignidadDomicilio);
    EXPECT_EQ(DignidadPlaneta(1, cAcuario), DignidadExilio);
    EXPECT_EQ(DignidadPlaneta(2, cEscorpio), DignidadCaida);
    EXPECT_EQ(DignidadPlaneta(1, cGeminis), DignidadNinguna);
    // The node rules Gemini as second ruler, yet its dignity there stays exile.
    EXPECT_EQ(DignidadPlaneta(11, cGeminis), DignidadExilio);
    EXPECT_EQ(DignidadPlaneta(11, cSagitario), DignidadDomicilio);
    // Bodies outside 1 to 12 and signs outside 0 to 11 have no dignity; they give 0, the same as
    // none.
    EXPECT_EQ(DignidadPlaneta(13, 0), 0);
    EXPECT_EQ(DignidadPlaneta(0, 0), 0);
    EXPECT_EQ(DignidadPlaneta(1, 12), 0);
    // 125 / 30 falls in sign 4.
    EXPECT_EQ(DignidadEnLongitud(1, 125), DignidadDomicilio);  // Leo
    EXPECT_EQ(DignidadEnLongitud(9, 0), DignidadDomicilio);    // 0 reads as Pisces
}

TEST(ComunDataDignities, WholeTableAgainstTheListing) {
    // Rows bodies 1..12, columns Aries..Pisces: D domicile, E exaltation,
    // X exile, F fall, . none (no sign holds two dignities of one body).
    const char* const kListado[12] = {
        "E...D.F...X.",  // Sun
        ".E.D.F.F.X.E",  // Moon
        "..D.FD..X.EX",  // Mercury
        "XD...FDX...E",  // Venus
        "DF.F..XE.E..",  // Mars
        "..XE....DF..",  // Jupiter
        "F..X..E..D..",  // Saturn
        ".F..X..E..D.",  // Uranus
        "....EX....FD",  // Neptune
        ".X..F..D..E.",  // Pluto
        "..X.F...D.E.",  // lunar node
        ".E...D.F...X",  // Part of Fortune
    };
    struct Tipo {
        char letra;
        Byte dignidad;
        int conjunto;
    };
    const Tipo tipos[] = {{'D', DignidadDomicilio, ConjuntoDomicilio},
                          {'E', DignidadExaltacion, ConjuntoExaltacion},
                          {'X', DignidadExilio, ConjuntoExilio},
                          {'F', DignidadCaida, ConjuntoCaida}};
    for (int cuerpo = 1; cuerpo <= 12; ++cuerpo) {
        for (int signo = 0; signo < 12; ++signo) {
            const char letra = kListado[cuerpo - 1][signo];
            Byte esperada = DignidadNinguna;
            // A dot matches no entry, so the expected value stays at none.
            for (const Tipo& t : tipos)
                if (t.letra == letra) esperada = t.dignidad;
            EXPECT_EQ(DignidadPlaneta(cuerpo, signo), esperada) << cuerpo << " " << signo;
        }
        for (const Tipo& t : tipos) {
            TConjuntoSignos s;
            // The same row is read back as four sets of signs, so the single lookup and the set
            // lookup must agree in every cell.
            CopiarDignidad(cuerpo, t.conjunto, s);
            for (int signo = 0; signo < 12; ++signo)
                EXPECT_EQ(s[signo], kListado[cuerpo - 1][signo] == t.letra)
                    << cuerpo << " " << t.letra << " " << signo;
        }
    }
}

TEST(ComunDataDignities, CopiarDignidad) {
    TConjuntoSignos s;
    CopiarDignidad(4, ConjuntoExilio, s);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s[i], i == cAries || i == cEscorpio) << i;
    // The set still holds Aries and Scorpio from the call before, so an unknown kind must clear it
    // and not just return.
    CopiarDignidad(4, 4, s);
    for (bool b : s) EXPECT_FALSE(b);
    // Filled with true so that clearing for an unknown body can be seen.
    s.fill(true);
    CopiarDignidad(13, 0, s);
    for (bool b : s) EXPECT_FALSE(b);
}

// A second ruler of 0 means there is none, and the count tells the two cases apart: Gemini gives
// 3, 11 and a count of 2, while Aries gives 5, 0 and 1.
TEST(ComunDataDignities, Rulers) {
    const int primeros[12] = {5, 4, 3, 2, 1, 3, 4, 10, 6, 7, 8, 9};
    const int segundos[12] = {0, 0, 11, 0, 0, 12, 0, 0, 11, 0, 0, 0};
    for (int s = 0; s < 12; ++s) {
        Integer a, b, n;
        RegentesDeSigno(s, a, b, n);
        EXPECT_EQ(a, primeros[s]) << s;
        EXPECT_EQ(b, segundos[s]) << s;
        EXPECT_EQ(n, segundos[s] ? 2 : 1) << s;
    }
    // Starting from 9, the zero sum shows that a sign out of range overwrites all three outputs.
    Integer a = 9, b = 9, n = 9;
    RegentesDeSigno(12, a, b, n);
    EXPECT_EQ(a + b + n, 0);
    RegentesDeSigno(-1, a, b, n);
    EXPECT_EQ(a + b + n, 0);
}

TEST(ComunDataDignities, GlyphsAndColours) {
    // Glyph numbers do not run in step with the dignity codes: 2 maps to 40 and 3 to 39. No
    // dignity gives -1, because 0 could be taken for a real image.
    EXPECT_EQ(ImagenDignidad(1), 38);
    EXPECT_EQ(ImagenDignidad(2), 40);
    EXPECT_EQ(ImagenDignidad(3), 39);
    EXPECT_EQ(ImagenDignidad(4), 41);
    EXPECT_EQ(ImagenDignidad(0), -1);
    EXPECT_EQ(ColorDignidad(2), ColorRGB(0, 128, 0));
    EXPECT_EQ(ColorDignidad(3), ColorRGB(255, 0, 0));
    EXPECT_EQ(ColorDignidad(5), 0);
}

TEST(ComunDataColours, DefaultsAndReplacement) {
    // The table is shared by the whole process, so the test sets the defaults first instead of
    // trusting what an earlier test left.
    RestablecerColores();
    // Red goes in the low byte: 243 is F3, 137 is 89 and 31 is 1F, packed as 1F89F3.
    EXPECT_EQ(ColorRGB(243, 137, 31), 0x1F89F3);
    EXPECT_EQ(ColorPlaneta(1), ColorRGB(243, 137, 31));
    EXPECT_EQ(ColorPlaneta(12), ColorRGB(132, 30, 162));
    EXPECT_EQ(ColorPlaneta(0), 0);
    EXPECT_EQ(ColorPlaneta(13), 0);
    // Signs share four element colours in turn: 4 % 4 = 0 for fire and 10 % 4 = 2 for air.
    EXPECT_EQ(ColorElemento(4), ColorRGB(255, 0, 0));     // Leo: fire
    EXPECT_EQ(ColorElemento(10), ColorRGB(128, 128, 0));  // Aquarius: air
    EXPECT_EQ(ColorElementoB(11), ColorRGB(0, 0, 128));
    EXPECT_EQ(ColorElemento(12), 0);
    // Colores gives access to the live table, so a write shows at once in the lookups. Entry 1 of
    // the elements reaches sign 5, as 5 % 4 = 1.
    Colores().Planetas[3] = ColorRGB(1, 2, 3);
    Colores().Elementos[1] = ColorRGB(4, 5, 6);
    EXPECT_EQ(ColorPlaneta(3), ColorRGB(1, 2, 3));
    EXPECT_EQ(ColorElemento(5), ColorRGB(4, 5, 6));
    // Restoring also keeps the changed colours from reaching later tests in the same process.
    RestablecerColores();
    EXPECT_EQ(ColorPlaneta(3), ColorRGB(2, 162, 32));
}

TEST(ComunDataVectors, AnglesAndNames) {
    EXPECT_EQ(AnguloAspecto(0), 0);
    // The checked indices fit steps of 15 degrees: 1 is named with 15, and 12 * 15 = 180. An index
    // out of range gives 0, the same angle as a conjunction, so only the name tells them apart.
    EXPECT_EQ(AnguloAspecto(12), 180);
    EXPECT_EQ(AnguloAspecto(13), 0);
    EXPECT_EQ(AnguloAspecto(-1), 0);
    EXPECT_EQ(NombreAspecto(0), "Conjuncion");
    EXPECT_EQ(NombreAspecto(1), "Facilitador (15°)");
    EXPECT_EQ(NombreAspecto(9), "Sesquicuadratura");
    EXPECT_EQ(NombreAspecto(12), "Oposicion");
    EXPECT_EQ(NombreAspecto(13), "Vector (0°)");
    EXPECT_EQ(NombreAspecto(-2), "Vector (0°)");
}

// Seconds are rounded here, so 29.99999, which is 29° 59' 59.964", is shown as 30. The format for
// a degree within a sign cuts the same value to 59 seconds. FormatearGMS drops the sign, and
// FormatearGMSConSigno prints it.
TEST(ComunDataTexts, DegreesMinutesSeconds) {
    struct {
        double x;
        const char* gms;
    } casos[] = {
        {29.99999, "30° 00' 00\""},  // seconds and minutes carry
        {0, "00° 00' 00\""},
        {-1.5, "01° 30' 00\""},
        {123.2575, "123° 15' 27\""},
        {10.0 + 1.0 / 32, "10° 01' 52\""},  // 52.5 seconds: ties to even
        {10.0 + 3.0 / 32, "10° 05' 38\""},  // 37.5 seconds
    };
    for (auto c : casos) EXPECT_EQ(FormatearGMS(c.x), c.gms) << c.x;
    EXPECT_EQ(FormatearGMSConSigno(-1.5), "- 01° 30' 00\"");
    EXPECT_EQ(FormatearGMSConSigno(0), "+ 00° 00' 00\"");
    EXPECT_EQ(FormatearHMS(5.25), "05h 15' 00\"");
    // NaN is shown as zero, so the text alone does not reveal a missing value.
    EXPECT_EQ(FormatearGMS(std::nan("")), "00° 00' 00\"");
}

// The one split of degrees or hours at every precision: the last unit rounds
// (ties to even) and carries, never reading 60; the sign is dropped. Binary
// fractions (k/64 of a degree) keep the seconds exact.
TEST(ComunDataTexts, SplitCarriesAtEveryPrecision) {
    using P = TPrecisionGMS;
    // To four decimals, 59.99999 seconds is 599999.9 units and rounds to 600000, which carries up
    // to 11 degrees. The nearby case of 59.99994 is 599999.4 units and stays at 59.9999.
    const double casiOnce = 10 + 59.0 / 60 + 59.99999 / 3600;  // 10° 59' 59.99999"
    struct {
        double x;
        P p;
        int64_t g;
        int m, s, f;
    } casos[] = {
        {casiOnce, P::Segundos, 11, 0, 0, 0},
        {casiOnce, P::Decimas, 11, 0, 0, 0},
        {casiOnce, P::Diezmilesimas, 11, 0, 0, 0},
        {10 + 59.0 / 60 + 59.99994 / 3600, P::Diezmilesimas, 10, 59, 59, 9999},
        {-casiOnce, P::Centesimas, 11, 0, 0, 0},
        {5.9999, P::Minutos, 6, 0, 0, 0},  // a zone of 5 h 60 min is 6 h
        {-5.75, P::Minutos, 5, 45, 0, 0},
        {1.0 / 64, P::Minutos, 0, 1, 0, 0},  // 56.25"
        {1.0 / 64, P::Segundos, 0, 0, 56, 0},
        {1.0 / 64, P::Decimas, 0, 0, 56, 2},     // .25 to tenths: ties to even
        {1.0 / 64, P::Centesimas, 0, 0, 56, 25},
        {-3.0 / 64, P::Segundos, 0, 2, 49, 0},   // 2' 48.75"
        {-3.0 / 64, P::Decimas, 0, 2, 48, 8},    // .75 to tenths: ties to even
        {1.0 / 128, P::Centesimas, 0, 0, 28, 12},  // 28.125"
        {1.0 / 128, P::Milesimas, 0, 0, 28, 125},
        {std::nan(""), P::Decimas, 0, 0, 0, 0},
        {1e16, P::Segundos, 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        // The fraction is a whole count of the last unit, so 28.125 seconds gives 125 in
        // thousandths but 12 in hundredths, where 12.5 goes to the even neighbour. NaN and values
        // too large to split, such as 1e16, give all zeros.
        const TGMS r = DescomponerGMS(c.x, c.p);
        EXPECT_EQ(r.Grados, c.g) << c.x << " precision " << static_cast<int>(c.p);
        EXPECT_EQ(r.Minutos, c.m) << c.x << " precision " << static_cast<int>(c.p);
        EXPECT_EQ(r.Segundos, c.s) << c.x << " precision " << static_cast<int>(c.p);
        EXPECT_EQ(r.Fraccion, c.f) << c.x << " precision " << static_cast<int>(c.p);
    }
    // The caller's precision: long double values split the same way.
    const TGMS l = DescomponerGMS(static_cast<long double>(casiOnce), P::Decimas);
    EXPECT_EQ(l.Grados, 11);
    EXPECT_EQ(l.Minutos, 0);
}

// The truncating split never carries: a value a hair below a boundary keeps
// the unit below it, and only 1e-8 of the last unit is forgiven.
TEST(ComunDataTexts, TruncatedSplitNeverCarries) {
    using P = TPrecisionGMS;
    // The first value is 1e-11 degrees short of 30, which is 3.6e-8 seconds. That is more than the
    // 1e-8 forgiven, so it stays at 59' 59". A shortfall of 1e-10 seconds is forgiven and reads as
    // 5. For 48.75 seconds, cutting to tenths gives 7 where rounding gives 8.
    struct {
        long double x;
        P p;
        int64_t g;
        int m, s, f;
    } casos[] = {
        {29.99999999999L, P::Segundos, 29, 59, 59, 0},
        {10.5L, P::Segundos, 10, 30, 0, 0},
        {10 + 7.0L / 60 + (5 - 1e-10L) / 3600, P::Segundos, 10, 7, 5, 0},   // forgiven
        {10 + 7.0L / 60 + (5 - 1e-6L) / 3600, P::Segundos, 10, 7, 4, 0},    // not forgiven
        {-3.0L / 64, P::Decimas, 0, 2, 48, 7},
        {1.0L / 64, P::Segundos, 0, 0, 56, 0},
    };
    for (const auto& c : casos) {
        const TGMS r = CortarGMS(c.x, c.p);
        EXPECT_EQ(r.Grados, c.g) << static_cast<double>(c.x);
        EXPECT_EQ(r.Minutos, c.m) << static_cast<double>(c.x);
        EXPECT_EQ(r.Segundos, c.s) << static_cast<double>(c.x);
        EXPECT_EQ(r.Fraccion, c.f) << static_cast<double>(c.x);
    }
}

TEST(ComunDataTexts, EquationOfTime) {
    // 10 units = 4 minutes; 37.5 units = 15 minutes; 0.00625 units = 150 ms.
    EXPECT_EQ(FormatearHoraMs(10), "+ 00:04:00:000");
    EXPECT_EQ(FormatearHoraMs(-37.5), "- 00:15:00:000");
    // One unit is 24 seconds, so this is 150 milliseconds. The sign is printed apart from the
    // digits and survives although hours, minutes and seconds are all zero.
    EXPECT_EQ(FormatearHoraMs(-0.00625), "- 00:00:00:150");
    // 200 * 24 = 4800 seconds, or 80 minutes, which must carry into the hour.
    EXPECT_EQ(FormatearHoraMs(200), "+ 01:20:00:000");
}

// Gives each test its own folder and ini path. The file does not exist until Escribir is called,
// so a test chooses the starting text before it opens the ini.
class ComunDataIni : public ::testing::Test {
protected:
    std::filesystem::path dir_;
    std::filesystem::path ini_;
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a file.
        dir_ =
            std::filesystem::temp_directory_path() /
            ("qv_comundata_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        ini_ = dir_ / "Quorvalind.ini";
    }
    // Runs after the locals of the test body, the ini object among them, have been destroyed.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Binary mode keeps the line endings exactly as given. The stream is a temporary, so the file
    // is closed by the end of the statement and can be read right after.
    void Escribir(const std::string& texto) { std::ofstream(ini_, std::ios::binary) << texto; }
};

TEST_F(ComunDataIni, DefaultsAndTableChoice) {
    TTablasOrbes o;
    OrbesPorDefecto(o);
    EXPECT_EQ(o.TPE[0], 7);
    EXPECT_EQ(o.TCE[0], 3);
    EXPECT_EQ(o.TPA[0], 4.5L);
    EXPECT_EQ(o.TPE[4], 3);
    EXPECT_EQ(o.TCE[4], 2);
    EXPECT_EQ(o.TPA[6], 3);
    EXPECT_EQ(o.TPA[12], 4.5L);
    EXPECT_EQ(o.TPE[1], 1);
    EXPECT_EQ(o.TCE[11], 1);
    EXPECT_EQ(OrbeConjuncionTPE(o), 7);
    EXPECT_EQ(OrbeConjuncionTCE(o), 3);
    EXPECT_EQ(OrbeConjuncionTPA(o), 4.5L);

    // Three distinct marks in the first entry show which table was chosen.
    o.TPE[0] = 11;
    o.TCE[0] = 12;
    o.TPA[0] = 13;
    TTablaOrbes t;
    // With the flag false the number decides: 10 and 1 take TPE and 4 takes TCE. With the flag
    // true both numbers tried give TPA.
    ElegirTablaOrbes(o, false, 10, t);
    EXPECT_EQ(t[0], 11);
    ElegirTablaOrbes(o, false, 1, t);
    EXPECT_EQ(t[0], 11);
    ElegirTablaOrbes(o, false, 4, t);
    EXPECT_EQ(t[0], 12);
    ElegirTablaOrbes(o, true, 10, t);
    EXPECT_EQ(t[0], 13);
    ElegirTablaOrbes(o, true, 4, t);
    EXPECT_EQ(t[0], 13);
}

TEST_F(ComunDataIni, LegacySectionsFallBackAndMigrate) {
    // Keys count from 1 while the arrays count from 0, so key 2 fills entry 1. A decimal comma is
    // accepted, and 2,5 reads as 2.5.
    Escribir("[OPE]\r\n1=5\r\n[OCE]\r\n2=2,5\r\n[TPA]\r\n14=9\r\n13=abc\r\n");
    TIniFile ini(ini_);
    TTablasOrbes o;
    // The defaults must be in place before reading, since LeerOrbes leaves an entry alone when its
    // key is missing or unreadable.
    OrbesPorDefecto(o);
    LeerOrbes(ini, o);
    EXPECT_EQ(o.TPE[0], 5);
    EXPECT_EQ(o.TCE[1], 2.5L);
    EXPECT_EQ(o.TPE[6], 7);      // missing key keeps the default
    EXPECT_EQ(o.TPA[12], 4.5L);  // unreadable value keeps the default
    // Saving writes the new section names, including entries that came from the defaults, so key
    // 13 of TPA changes from unreadable text to 4.5.
    ASSERT_TRUE(GuardarOrbes(ini, o));
    EXPECT_TRUE(ini.ValueExists("TPE", "1"));
    EXPECT_EQ(ini.ReadFloat("TPE", "1", 0), 5.0);
    EXPECT_EQ(ini.ReadFloat("TPA", "13", 0), 4.5);

    TTablasOrbes leidas;
    // Zeros in place of the defaults prove that every value compared below came from the file.
    leidas.TPE.fill(0);
    leidas.TCE.fill(0);
    leidas.TPA.fill(0);
    LeerOrbes(ini, leidas);
    EXPECT_EQ(leidas.TPE, o.TPE);
    EXPECT_EQ(leidas.TCE, o.TCE);
    EXPECT_EQ(leidas.TPA, o.TPA);
}

TEST_F(ComunDataIni, NewSectionWinsOverLegacy) {
    Escribir("[OPE]\r\n1=5\r\n[TPE]\r\n1=6\r\n");
    TIniFile ini(ini_);
    TTablasOrbes o;
    OrbesPorDefecto(o);
    // With both sections present, the value in TPE is used and the one in OPE is ignored.
    LeerOrbes(ini, o);
    EXPECT_EQ(o.TPE[0], 6);
}

TEST_F(ComunDataIni, GeneralOptionsWithFallbacks) {
    Escribir(
        "[Suceso]\r\nModo24=1\r\nPM=1\r\n[General]\r\nHoraMeridianoPM=0\r\nArranqueCartaDelDiaHL="
        "2\r\n");
    TIniFile ini(ini_);
    TOpcionesGenerales op;
    LeerOpcionesGenerales(&ini, op);
    // Any nonzero number counts as true, here 2.
    EXPECT_TRUE(op.ArranqueCartaDelDiaHL);
    // The fallback works key by key: General exists but lacks this key, so only this option is
    // taken from Suceso.
    EXPECT_TRUE(op.HoraFormato24);     // from Suceso/Modo24
    EXPECT_FALSE(op.HoraMeridianoPM);  // General wins even when 0

    // The initialisers follow the field order: start with the chart of the day, 24-hour format,
    // PM. Without an ini the reader leaves the options as they were, so callers must set them
    // beforehand, for instance with LimpiarOpcionesGenerales.
    TOpcionesGenerales sinIni{true, false, true};
    LeerOpcionesGenerales(nullptr, sinIni);
    EXPECT_TRUE(sinIni.ArranqueCartaDelDiaHL && !sinIni.HoraFormato24 && sinIni.HoraMeridianoPM);
    LimpiarOpcionesGenerales(sinIni);
    EXPECT_FALSE(sinIni.ArranqueCartaDelDiaHL || sinIni.HoraFormato24 || sinIni.HoraMeridianoPM);

    TOpcionesGenerales nuevas{false, false, true};
    ASSERT_TRUE(GuardarOpcionesGenerales(&ini, nuevas));
    // Saving without an ini writes nothing to this file and still reports success.
    EXPECT_TRUE(GuardarOpcionesGenerales(nullptr, nuevas));
    // The empty default tells a stored 0 from a missing key.
    EXPECT_EQ(ini.ReadString("General", "HoraFormato24", ""), "0");
    EXPECT_EQ(ini.ReadString("General", "HoraMeridianoPM", ""), "1");
    // The save put HoraFormato24 in General, so the old Modo24=1 no longer decides.
    LeerOpcionesGenerales(&ini, op);
    EXPECT_FALSE(op.HoraFormato24);  // General now present, Suceso ignored
    EXPECT_TRUE(op.HoraMeridianoPM);
}
