// The input fields of a person of the data file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

using namespace CalcAstrol;

namespace {

// Kept as a constant of its own because a hex escape in a literal swallows any hex digit that
// follows it, so "\xE2" "1" must not be written as one string.
const std::string S = "\xE2";  // field separator

// Seventeen significant digits let a double survive the trip through text unchanged, which the
// exact comparisons below rely on. The decimal mark becomes a comma: 41.5 is written as 41,5.
std::string Real(double x) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", x);
    std::string s = b;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

// Longitude is positive to the west, so Roma's -12.5 lies east of Greenwich. The zone is in hours,
// positive to the east.
std::string Lugar(int id, const char* nombre, int pais, double zona, double lat, double lonOeste) {
    return "L" + S + std::to_string(id) + S + nombre + S + std::to_string(pais) + S + "0" + S +
           Real(zona) + S + Real(lat) + S + Real(lonOeste) + S + S;
}

// modoHora tells how momento is read: 0 is the place's zone time, 1 is universal time, 2 is local
// mean time from the longitude.
std::string Persona(int id, int locId, double momento, int modoHora,
                    const std::string& anioAC = "") {
    std::string l = "I" + S + std::to_string(id) + S + "Nombre" + S + "Apellido" + S +
                    std::to_string(locId) + S + "1" + S + "1" + S + Real(momento) + S +
                    std::to_string(modoHora) + S + "1";
    // The explicit year sits after four empty fields, and without one the record simply ends
    // earlier.
    if (!anioAC.empty()) l += S + S + S + S + S + anioAC;
    return l;
}

class CalcAstrolPersona : public ::testing::Test {
protected:
    std::filesystem::path ruta;

    void SetUp() override {
        // An ephemeris catalogue left loaded by another test would change which back-end the chart
        // calculation uses.
        JPLEngine::LiberarCatalogo();
        // The test's name is part of the path, so tests of this fixture do not overwrite each
        // other's file.
        ruta = std::filesystem::temp_directory_path() /
               ("qv_persona_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".qvx");
        const double nac1985 = DateTimeRtl::EncodeDateTime(1985, 3, 10, 12, 0, 0, 0);
        const double nac1950 = DateTimeRtl::EncodeDateTime(1950, 6, 1, 6, 0, 0, 0);
        const double nac2000 = DateTimeRtl::EncodeDateTime(2000, 3, 21, 12, 0, 0, 0);
        // Binary mode keeps the written "\r\n" as it is on every platform. The stream closes when
        // SetUp ends, so the data is on file before a test reads it.
        std::ofstream f(ruta, std::ios::binary);
        for (const std::string& l : {
                 "A" + S + "1" + S + "Quorvalind" + S + "1.0" + S,
                 "P" + S + "3" + S + "Italia" + S,
                 "P" + S + "4" + S + "Francia" + S,
                 Lugar(7, "Roma", 3, 1, 41.5, -12.5),
                 Lugar(8, "Lugar", 4, 0, 45, 15),
                 Lugar(9, "Costa", 4, -0.5, 10, 7.5),
                 Persona(1, 7, nac1985, 0),
                 Persona(2, 99, nac1985, 0),
                 Persona(3, 7, 0, 0),
                 Persona(4, 7, nac1985, 1),
                 Persona(5, 8, nac1985, 2),
                 Persona(6, 9, nac1950, 0),
                 Persona(7, 7, nac2000, 0, "-499"),
             })
            f << l << "\r\n";
    }
    void TearDown() override { std::filesystem::remove(ruta); }

    // Without mensaje the message must come back empty, so a test that expects a failure has to
    // pass one.
    TCartaData Leer(int id, bool esperado, std::string* mensaje = nullptr) {
        TCartaData e;
        e.Latitud = 99;  // must be cleared
        // A non-empty start shows that a successful read clears the message.
        std::string m = "x";
        EXPECT_EQ(CalcularPersonaDelArchivo(id, ruta.string(), e, m), esperado) << m;
        if (mensaje)
            *mensaje = m;
        else
            EXPECT_TRUE(m.empty()) << m;
        return e;
    }
};

}  // namespace

TEST_F(CalcAstrolPersona, LocalTimeOfAStoredPlace) {
    const TCartaData e = Leer(1, true);
    EXPECT_EQ(e.Latitud, 41.5);
    EXPECT_EQ(e.Longitud, -12.5);
    EXPECT_EQ(e.Zona, 1);
    EXPECT_EQ(e.EsLMT, 0);
    EXPECT_EQ(e.ModoDeltaT, 1.0);
    EXPECT_EQ(e.AnioExplicito, 0);
    EXPECT_EQ(e.FechaLocal, DateTimeRtl::EncodeDate(1985, 3, 10));
    // Times are fractions of a day: 12:00 is 0.5, and zone 1 makes it 11:00 UT.
    EXPECT_DOUBLE_EQ(e.HoraLocal, 0.5);
    EXPECT_DOUBLE_EQ(e.FechaHoraUT, DateTimeRtl::EncodeDateTime(1985, 3, 10, 11, 0, 0, 0));
    // Reading a person fills only the inputs; no bodies are calculated yet.
    EXPECT_TRUE(e.Planetas.empty());
}

TEST_F(CalcAstrolPersona, TimeModes) {
    // Universal time overrides the zone of 1 stored for Roma.
    TCartaData e = Leer(4, true);  // TU
    EXPECT_EQ(e.Zona, 0);
    EXPECT_EQ(e.EsLMT, 0);
    EXPECT_DOUBLE_EQ(e.FechaHoraUT, DateTimeRtl::EncodeDateTime(1985, 3, 10, 12, 0, 0, 0));
    e = Leer(5, true);  // LMT at 15 deg west
    // The stored zone is 0, but 15 degrees west gives -15 / 15 = -1, hence 13:00 UT.
    EXPECT_EQ(e.Zona, -1);
    EXPECT_EQ(e.EsLMT, 1);
    EXPECT_DOUBLE_EQ(e.FechaHoraUT, DateTimeRtl::EncodeDateTime(1985, 3, 10, 13, 0, 0, 0));
}

// The whole-hour part of -0.5 is 0 and carries no sign. Losing it would turn 06:00 into 05:30 UT
// instead of 06:30.
TEST_F(CalcAstrolPersona, ZoneBetweenMinusOneAndZeroKeepsItsSign) {
    const TCartaData e = Leer(6, true);
    EXPECT_EQ(e.Zona, -0.5);
    EXPECT_DOUBLE_EQ(e.FechaHoraUT, DateTimeRtl::EncodeDateTime(1950, 6, 1, 6, 30, 0, 0));
}

// The stored moment says 2000, yet the chart must fall in year -499 with the same month, day and
// time.
TEST_F(CalcAstrolPersona, ExplicitYearTravelsWithTheChart) {
    const TCartaData e = Leer(7, true);
    EXPECT_EQ(e.AnioExplicito, -499);
    TCartaData c;
    CalcularCartaB(e, c);
    // Decoding keeps the time of day to the millisecond.
    EXPECT_NEAR(
        c.DiaJuliano,
        static_cast<double>(DiaJulianoDeFecha(-499, 3, 21.5L - 1.0L / 24 + c.DeltaT / 86400)),
        1e-7);
}

TEST_F(CalcAstrolPersona, Failures) {
    struct Caso {
        int id;
        // A moment of 0 counts as no birth date, and an unknown id gives the same message as an
        // unreadable file.
        const char* mensaje;
    } casos[] = {
        {2, "Lugar geografico no encontrado (LocID=99)."},
        {3, "La carta no tiene fecha/hora de nacimiento."},
        {50, "No se pudo leer la persona en el archivo de datos."},
    };
    for (const Caso& k : casos) {
        std::string m;
        const TCartaData e = Leer(k.id, false, &m);
        EXPECT_EQ(m, k.mensaje);
        // A failed read leaves no half-filled inputs: even the 99 set by Leer is back to 0.
        EXPECT_EQ(e.Latitud, 0);
        EXPECT_EQ(e.FechaHoraUT, 0);
        EXPECT_EQ(e.ModoDeltaT, 0);
    }
    std::string m;
    TCartaData e;
    EXPECT_FALSE(CalcularPersonaDelArchivo(1, (ruta.string() + ".no"), e, m));
    EXPECT_EQ(m, "No se pudo leer la persona en el archivo de datos.");
}
