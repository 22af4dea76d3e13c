// The active chart loader: the start-up chart of the wall clock, a listed
// chart made active, the refusals that leave the set alone, and the local
// birth moment on both sides of 1900.
#include <gtest/gtest.h>

#include <QListWidget>

#include "CalcAstrol.h"
#include "CartaActivaMgr.h"
#include "Cartas.h"
#include "CartasFixture.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"

namespace {

// Dates are doubles counted in days, so one second is 1/86400. Comparisons with the running clock
// allow five of them for the time the calculation takes.
constexpr double kSegundo = 1.0 / 86400.0;

// Gives each test a fresh data file and a calculator state that starts over, because Estado() is
// shared by the tests in this process and one test's results would otherwise reach the next.
class CartaActivaMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        JPLEngine::LiberarCatalogo();
        CalcAstrol::Estado().Reiniciar();
    }
    TArchivoCartas archivo{"cartaactiva"};
};

TEST_F(CartaActivaMgrTest, IniciarCartaAhoraUsesTheWallClockForTheRadix) {
    TCalculoCarta c;
    double inicio = 0;
    // Read before the call, so the chart's moment can only be equal or slightly later, within the
    // tolerance.
    const double local = DateTimeRtl::NowLocal();
    CartaActivaMgr::IniciarCartaAhora(c, inicio);
    EXPECT_NEAR(inicio, DateTimeRtl::NowUTC(), 5 * kSegundo);
    EXPECT_EQ(c.FechaObjetivo, inicio);
    // The start-up radix keeps the local wall clock in its UT field with zone 0, whereas inicio
    // and the target are true UTC. Away from UTC the two differ by the zone offset.
    EXPECT_NEAR(c.Radix.FechaHoraUT, local, 5 * kSegundo);
    EXPECT_EQ(c.Radix.FechaLocal + c.Radix.HoraLocal, c.Radix.FechaHoraUT);
    EXPECT_EQ(c.Radix.Zona, 0);
    EXPECT_GE(c.Radix.Planetas.size(), 13u);
    EXPECT_GE(c.Transito.Planetas.size(), 13u);
    EXPECT_LT(c.DireccionNaibod.Planetas.size(), 13u);  // not computed here
}

TEST_F(CartaActivaMgrTest, ActivarCartaComputesTheSetForTheWantedMoment) {
    // Born at noon in the fixture's default place, zone -3, so universal time must be 12 + 3 =
    // 15:00 on the same day.
    const Int32 id = archivo.Persona("Ana", "Gómez", DateTimeRtl::EncodeDate(1985, 3, 10),
                                     DateTimeRtl::EncodeTime(12, 0, 0, 0));
    TCarta carta;
    carta.Id = id;
    TCalculoCarta c;
    // Filled beforehand to prove that success clears the text.
    std::string error = "x";
    const double objetivo = DateTimeRtl::EncodeDate(2020, 1, 1);
    ASSERT_TRUE(CartaActivaMgr::ActivarCarta(carta, archivo.Ruta().string(), c, error, objetivo))
        << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(c.FechaObjetivo, objetivo);
    EXPECT_EQ(c.Radix.Zona, -3);
    EXPECT_NEAR(c.Radix.FechaHoraUT, DateTimeRtl::EncodeDateTime(1985, 3, 10, 15, 0, 0, 0),
                kSegundo);
    EXPECT_GE(c.ProgresionSecundaria.Planetas.size(), 13u);
    // The calculator's active chart is left to the caller.
    ASSERT_GE(CalcAstrol::Estado().PlanetasActivos.size(), 13u);
    // SetUp reset this state, so a longitude still at 0 shows that activating a chart wrote only
    // into c.
    EXPECT_EQ(CalcAstrol::Estado().PlanetasActivos[1].Longitud, 0);

    // Fecha 0 is no date: the target is the present moment.
    ASSERT_TRUE(CartaActivaMgr::ActivarCarta(carta, archivo.Ruta().string(), c, error, 0));
    EXPECT_NEAR(c.FechaObjetivo, DateTimeRtl::NowUTC(), 5 * kSegundo);

    // A new moment moves the target and the derived charts.
    const double antes = c.ProgresionSecundaria.Planetas[1].Longitud;
    CartaActivaMgr::RecalcularCarta(c, objetivo);
    EXPECT_EQ(c.FechaObjetivo, objetivo);
    EXPECT_NE(c.ProgresionSecundaria.Planetas[1].Longitud, antes);
}

TEST_F(CartaActivaMgrTest, RefusalsLeaveTheSetUntouched) {
    const Int32 sinFecha = archivo.Persona("Sin", "Fecha");
    // The fixture writes places 1 to 3, so place 99 is a reference to nothing.
    const Int32 sinLugar =
        archivo.Persona("Sin", "Lugar", DateTimeRtl::EncodeDate(1985, 3, 10), 0.5, 99);
    const struct {
        Int32 id;
        std::string error;
    } casos[] = {
        {sinFecha, "La carta no tiene fecha/hora de nacimiento."},
        {sinLugar, "Lugar geografico no encontrado (LocID="},
        {4242, "No se pudo leer la persona en el archivo de datos."},
    };
    for (const auto& k : casos) {
        TCalculoCarta c;
        // Marker values that no calculation here would yield by chance. If either changes, a
        // refused activation has written into the caller's set before it finished checking.
        c.FechaObjetivo = 123.25;
        c.Radix.Zona = 7;
        TCarta carta;
        carta.Id = k.id;
        std::string error;
        EXPECT_FALSE(CartaActivaMgr::ActivarCarta(carta, archivo.Ruta().string(), c, error, 0));
        // Only the beginning is compared, since the message about the place goes on after
        // "LocID=".
        EXPECT_EQ(error.substr(0, k.error.size()), k.error);
        EXPECT_EQ(c.FechaObjetivo, 123.25);
        EXPECT_EQ(c.Radix.Zona, 7);
        EXPECT_TRUE(c.Radix.Planetas.empty());
    }
    // A set that was never computed is not recomputed.
    TCalculoCarta vacio;
    // With no planets in the radix there is nothing to derive from, so even the target must stay
    // at 5.
    vacio.FechaObjetivo = 5;
    CartaActivaMgr::RecalcularCarta(vacio, DateTimeRtl::EncodeDate(2020, 1, 1));
    EXPECT_EQ(vacio.FechaObjetivo, 5);
    EXPECT_TRUE(vacio.Transito.Planetas.empty());
}

TEST_F(CartaActivaMgrTest, ACalculationFailureIsReportedAsText) {
    // Late on the last day the engine accepts: universal time falls past it.
    const Int32 id = archivo.Persona("Fin", "Rango", DateTimeRtl::EncodeDate(9999, 12, 31),
                                     DateTimeRtl::EncodeTime(23, 0, 0, 0));
    TCarta carta;
    carta.Id = id;
    TCalculoCarta c;
    std::string error;
    EXPECT_FALSE(CartaActivaMgr::ActivarCarta(carta, archivo.Ruta().string(), c, error, 0));
    EXPECT_EQ(error.rfind("Error en el calculo: ", 0), 0u) << error;
    // The fixed prefix is 21 characters long, so anything longer proves that a cause follows it.
    EXPECT_GT(error.size(), 21u);
}

TEST_F(CartaActivaMgrTest, LeerCartaFailsQuietly) {
    const Int32 id = archivo.Persona("Ana", "Gómez");
    QListWidget lista;
    // The list is the only control given; the search box and the counter may be null.
    TCartasCrud crud(archivo.Ruta().string(), &lista, nullptr, nullptr);
    crud.Reload();
    TCarta c;
    // Survives the five failed readings below: null list manager, negative id, unknown id, and no
    // selection with and without a manager.
    c.Nombre = "previo";
    EXPECT_FALSE(CartaActivaMgr::LeerCartaPorId(nullptr, id, c));
    EXPECT_FALSE(CartaActivaMgr::LeerCartaPorId(&crud, -1, c));
    EXPECT_FALSE(CartaActivaMgr::LeerCartaPorId(&crud, 999, c));
    EXPECT_FALSE(CartaActivaMgr::LeerCartaSeleccionada(nullptr, c));
    EXPECT_FALSE(CartaActivaMgr::LeerCartaSeleccionada(&crud, c));
    EXPECT_EQ(c.Nombre, "previo");
    ASSERT_TRUE(CartaActivaMgr::LeerCartaPorId(&crud, id, c));
    EXPECT_EQ(c.Nombre, "Ana");
    crud.SelectById(id);
    // Emptied so that the id checked next can only have come from the selected row.
    c = {};
    ASSERT_TRUE(CartaActivaMgr::LeerCartaSeleccionada(&crud, c));
    EXPECT_EQ(c.Id, id);
}

// A local date later than 1900-01-01 is used as it stands, date plus time. Otherwise the moment is
// UT plus the zone: 01:00 UT on 1 May 1899 with zone -3 gives 22:00 on 30 April. The last case
// sits exactly on the limit and so takes the second way: 01:00 + 2 h = 03:00, not the stored
// midnight.
TEST(CartaActivaMgrFecha, FechaHoraCartaIsTheLocalBirthMoment) {
    using DateTimeRtl::EncodeDateTime;
    const struct {
        const char* caso;
        double fechaLocal, horaLocal, ut, zona, esperado;
    } casos[] = {
        {"1950 local", DateTimeRtl::EncodeDate(1950, 5, 1), DateTimeRtl::EncodeTime(10, 30, 0, 0),
         EncodeDateTime(1950, 5, 1, 13, 30, 0, 0), -3, EncodeDateTime(1950, 5, 1, 10, 30, 0, 0)},
        {"1899 from UT", 0, 0, EncodeDateTime(1899, 5, 1, 10, 0, 0, 0), -3,
         EncodeDateTime(1899, 5, 1, 7, 0, 0, 0)},
        {"1899 crossing midnight", 0, 0, EncodeDateTime(1899, 5, 1, 1, 0, 0, 0), -3,
         EncodeDateTime(1899, 4, 30, 22, 0, 0, 0)},
        {"1900-01-01 00:00 is not later", DateTimeRtl::EncodeDate(1900, 1, 1), 0,
         EncodeDateTime(1900, 1, 1, 1, 0, 0, 0), 2, EncodeDateTime(1900, 1, 1, 3, 0, 0, 0)},
    };
    for (const auto& k : casos) {
        TCartaData c;
        c.FechaLocal = k.fechaLocal;
        c.HoraLocal = k.horaLocal;
        c.FechaHoraUT = k.ut;
        c.Zona = k.zona;
        // The tolerance of 1e-9 days is below a tenth of a millisecond, enough for rounding in the
        // zone fraction and nothing more.
        EXPECT_NEAR(CartaActivaMgr::FechaHoraCarta(c), k.esperado, 1e-9) << k.caso;
    }
}

}  // namespace
