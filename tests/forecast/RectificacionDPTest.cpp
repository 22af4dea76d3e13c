// Direction keys, days lived and the directed ARMC; the aspect codes; the
// half-turn wrap and the side of an aspect; the midpoint registry.
#include <gtest/gtest.h>

#include <cmath>

#include "DPPCandidato.h"
#include "DPPlanetaCasa.h"
#include "DateTimeRtl.h"
#include "RectificacionDP.h"

using namespace RectificacionDP;

namespace {

// Sets only the birth moment and the ARMC, since these tests need no planets or houses in the
// chart.
TCartaData Natal(double ut, double ramc) {
    TCartaData c;
    c.FechaHoraUT = ut;
    c.ARMC = ramc;
    return c;
}

double Fecha(int y, int m, int d, int h = 0, int mi = 0) {
    return DateTimeRtl::EncodeDateTime(y, m, d, h, mi, 0, 0);
}

}  // namespace

// Key 1 gives one degree a year and key 3 returns the factor as passed, even negative. The other
// codes tried, 4 and 255 among them, fall back to the Naibod rate. The factor 5 in those rows
// shows that it is ignored outside key 3.
TEST(RectificacionDPClaves, RateOfEachKey) {
    struct Caso {
        int clave;
        Extended factor, tasa;
    } casos[] = {
        {0, 5, TasaNaibod}, {1, 5, 1.0L},       {2, 5, TasaNaibod},   {3, 0.5L, 0.5L},
        {3, -1, -1},        {4, 5, TasaNaibod}, {255, 5, TasaNaibod},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TasaClave(static_cast<Byte>(c.clave), c.factor), c.tasa) << c.clave;
}

TEST(RectificacionDPClaves, DirectedARMC) {
    const double nac = Fecha(1985, 3, 10, 14, 30);
    const TCartaData natal = Natal(nac, 100);
    // The arc is rate * whole days / DiasAnioTropico, added to the natal 100 for direct and
    // subtracted for converse. A date before birth counts as 0 days, not -10, so both stay at 100.
    struct Caso {
        const char* nombre;
        Byte clave;
        Extended factor;
        double fecha;
        Int32 dias;
        Extended arco, directa, conversa;
    } casos[] = {
        {"before birth", 0, 0, nac - 10, 0, 0, 100, 100},
        {"365 days, Naibod", 0, 0, nac + 365, 365, TasaNaibod * (365 / DiasAnioTropico),
         100 + TasaNaibod * (365 / DiasAnioTropico), 100 - TasaNaibod * (365 / DiasAnioTropico)},
        {"365 days, Ptolemy", 1, 0, nac + 365, 365, 365 / DiasAnioTropico,
         100 + 365 / DiasAnioTropico, 100 - 365 / DiasAnioTropico},
        {"custom factor 0", 3, 0, nac + 3650, 3650, 0, 100, 100},
        {"time of day counts only through the truncation", 0, 0, nac + 364.99, 364,
         TasaNaibod * (364 / DiasAnioTropico), 100 + TasaNaibod * (364 / DiasAnioTropico),
         100 - TasaNaibod * (364 / DiasAnioTropico)},
    };
    for (const Caso& c : casos) {
        const TARMCDirigido r = CalcularARMCDirigido(natal, c.clave, c.fecha, c.factor);
        EXPECT_EQ(r.Dias, c.dias) << c.nombre;
        // The arc stays below 1 here, so it can be held to 1e-15. Doubles near 100 lie about
        // 1.4e-14 apart, hence the wider 1e-12 for the two ARMC values.
        EXPECT_NEAR(static_cast<double>(r.Arco), static_cast<double>(c.arco), 1e-15) << c.nombre;
        EXPECT_NEAR(static_cast<double>(r.ARMCDirecta), static_cast<double>(c.directa), 1e-12)
            << c.nombre;
        EXPECT_NEAR(static_cast<double>(r.ARMCConversa), static_cast<double>(c.conversa), 1e-12)
            << c.nombre;
    }
    // A negative factor turns direct into converse.
    const TARMCDirigido menosUno = CalcularARMCDirigido(natal, 3, nac + 5000, -1);
    // Key 1 ignores the factor 0 and keeps its rate of 1, so both arcs have the same size and
    // opposite signs.
    const TARMCDirigido tolomeo = CalcularARMCDirigido(natal, 1, nac + 5000, 0);
    EXPECT_EQ(menosUno.ARMCDirecta, tolomeo.ARMCConversa);
}

TEST(RectificacionDPClaves, DirectedARMCWrapsThroughZero) {
    // A custom factor that makes 366 days an arc of one degree.
    const TARMCDirigido r =
        CalcularARMCDirigido(Natal(0, 359.5), ClavePersonalizada, 366, DiasAnioTropico / 366);
    // Birth at 0 and date 366 give 366 days, and the factor cancels the division by the year: arc
    // 1. Then 359.5 + 1 = 360.5 wraps to 0.5, while 359.5 - 1 needs no wrap.
    EXPECT_NEAR(static_cast<double>(r.Arco), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(r.ARMCDirecta), 0.5, 1e-12);
    EXPECT_NEAR(static_cast<double>(r.ARMCConversa), 358.5, 1e-12);
}

// Before 1899-12-30 the stored fraction is the time of day: the days lived and
// the minutes added go by the continuous count.
TEST(RectificacionDPClaves, DatesBefore1900GoByTheContinuousCount) {
    // With N the negative day number of 10 June, 18:00 is stored as N - 0.75 but lies at N + 0.75
    // on the continuous count.
    const TCartaData natal = Natal(Fecha(1850, 6, 10, 18, 0), 0);
    // 36 hours, so 1 whole day. Subtracting the stored values would give (N + 2 - 0.25) - (N -
    // 0.75) = 2.5, hence 2.
    EXPECT_EQ(DiasVividos(natal, Fecha(1850, 6, 12, 6, 0)), 1);
    EXPECT_EQ(DiasVividos(natal, Fecha(1850, 6, 11, 20, 0)), 1);
    // 23 hours, not yet a day, though the stored values differ by about 1.04.
    EXPECT_EQ(DiasVividos(natal, Fecha(1850, 6, 11, 17, 0)), 0);
    EXPECT_EQ(DiasVividos(natal, Fecha(1900, 6, 10, 18, 0)), 18262);
    // 18 hours across the day where the storage changes sign: stored -1.75 and 0.5 differ by 2.25.
    EXPECT_EQ(DiasVividos(Natal(Fecha(1899, 12, 29, 18, 0), 0), Fecha(1899, 12, 30, 12, 0)), 0);

    // The rows cross midnight forwards and backwards before 1900, and cross from 29 to 30 December
    // 1899, where the stored value goes from about -1.958 to 0.042.
    struct Caso {
        double desde;
        Extended minutos;
        double hasta;
    } casos[] = {
        {Fecha(1850, 6, 10), 90, Fecha(1850, 6, 10, 1, 30)},
        {Fecha(1850, 6, 10, 23, 0), 120, Fecha(1850, 6, 11, 1, 0)},
        {Fecha(1850, 6, 10, 1, 0), -120, Fecha(1850, 6, 9, 23, 0)},
        {Fecha(1899, 12, 29, 23, 0), 120, Fecha(1899, 12, 30, 1, 0)},
        {Fecha(1985, 3, 10, 14, 30), 2, Fecha(1985, 3, 10, 14, 32)},
    };
    // 1e-9 of a day is less than a tenth of a millisecond.
    for (const Caso& c : casos)
        EXPECT_NEAR(SumarMinutos(c.desde, c.minutos), c.hasta, 1e-9) << c.desde;
    // Adding nothing must survive the round trip: -4.75 is 18:00 of day -4, so -3.25 on the
    // continuous count, then -4.75 again.
    EXPECT_EQ(SumarMinutos(-4.75, 0), -4.75);
    // After 1899-12-30 the plain sum, as stored.
    EXPECT_EQ(SumarMinutos(31000.6, 7), static_cast<double>(31000.6L + 7 / 1440.0L));
}

// 360 degrees pass in 1440 minutes, so one degree is 4 minutes; the sign is kept.
TEST(RectificacionDPClaves, DegreesOfARMCToMinutesOfTime) {
    EXPECT_EQ(GradosAMinutosDeTiempo(1.5L), 6.0L);
    EXPECT_EQ(GradosAMinutosDeTiempo(-0.25L), -1.0L);
}

TEST(DPPlanetaCasaAspectos, AnglesOrbsAndNames) {
    using namespace DPPlanetaCasa;
    // Codes above 12 have no name and get the general orb. In the last three rows the angle still
    // follows the low bits, while orb, name and both flags depend on the whole code.
    struct Caso {
        int codigo, angulo;
        Extended orbe;
        const char* nombre;
        bool mayor, marcado;
    } casos[] = {
        {0, 0, 10.8L, "0° Conjuncion", true, true},
        {1, 30, 5.6L, "30° Semisextil", false, true},
        {2, 45, 5.6L, "45° Semicuadratura", false, true},
        {3, 60, 5.6L, "60° Sextil", true, true},
        {4, 90, 5.6L, "90° Cuadratura", true, true},
        {5, 120, 5.6L, "120° Trigono", true, true},
        {6, 135, 5.6L, "135° Sesquicuadratura", false, true},
        {7, 150, 5.6L, "150° Quincuncio", false, true},
        {8, 180, 10.8L, "180° Oposicion", true, true},
        {9, 15, 5.6L, "15° Facilitador", false, false},
        {10, 75, 5.6L, "75° Facilitador", false, false},
        {11, 105, 5.6L, "105° Facilitador", false, false},
        {12, 165, 5.6L, "165° Facilitador", false, false},
        {13, 0, 5.6L, "", false, false},
        {128, 0, 5.6L, "", false, false},   // low bits 0, but not the conjunction's orb
        {130, 45, 5.6L, "", false, false},  // low bits 2
        {136, 180, 5.6L, "", false, false},
    };
    for (const Caso& c : casos) {
        const Byte b = static_cast<Byte>(c.codigo);
        EXPECT_EQ(AnguloAspecto(b), c.angulo) << c.codigo;
        EXPECT_EQ(OrbeAspecto(b), c.orbe) << c.codigo;
        EXPECT_EQ(NombreAspecto(b), c.nombre) << c.codigo;
        EXPECT_EQ(EsMayor(b), c.mayor) << c.codigo;
        EXPECT_EQ(MarcadoAlAbrir(b), c.marcado) << c.codigo;
    }
    // Starting at -1 lets angle 0 pass as the first. The strict comparison also rules out a
    // repeated code, and the order cannot be that of the codes, since code 9 is 15 degrees and
    // code 8 is 180.
    int anterior = -1;
    for (const Byte c : OrdenPorAngulo) {
        EXPECT_GT(AnguloAspecto(c), anterior);
        anterior = static_cast<int>(AnguloAspecto(c));
    }
}

TEST(DPPlanetaCasaAspectos, OrbAndExactnessThresholds) {
    using namespace DPPlanetaCasa;
    // The limits are inclusive: a distance equal to the orb still counts, and so does exactly 2.5
    // for exactness.
    EXPECT_TRUE(EnOrbe(dppaConj, 10.8L));
    EXPECT_FALSE(EnOrbe(dppaConj, 10.80001L));
    EXPECT_TRUE(EnOrbe(dppaOpos, 10.8L));
    EXPECT_TRUE(EnOrbe(dppaTrig, 5.6L));
    EXPECT_FALSE(EnOrbe(dppaTrig, 5.60001L));
    EXPECT_TRUE(EsExacto(2.5L));
    EXPECT_FALSE(EsExacto(2.5000001L));
}

TEST(DPPCandidatoAngulos, WrapAndNearerSide) {
    using DPPCandidato::Envolver180;
    // Results lie above -180 and up to 180 inclusive, so -180 and 540 both become 180.
    struct {
        Extended x, r;
    } envolver[] = {{540, 180},  {-180, 180}, {190, -170},   {180, 180},
                    {181, -179}, {0, 0},      {-0.5L, -0.5L}};
    for (const auto& c : envolver) EXPECT_EQ(Envolver180(c.x), c.r) << static_cast<double>(c.x);

    // The separation is measured against +A and -A and the smaller signed deviation wins. For
    // 300.5 and A = 60, +60 leaves -119.5 and -60 leaves 0.5, so the answer is 0.5 on the -60
    // side.
    struct {
        Extended s, A, desvio, angulo;
    } casos[] = {
        {270, 90, 0, -90},                            // the -90 side
        {90, 90, 0, 90},          {180, 90, 90, 90},  // a tie keeps +A
        {0.2L, 0, 0.2L, 0},       {359.8L, 0, -0.2L, 0},
        {180.1L, 180, 0.1L, 180}, {179.9L, 180, -0.1L, 180},  // one side only: never -180
        {300.5L, 60, 0.5L, -60},
    };
    for (const auto& c : casos) {
        const DPPCandidato::TDesvio d = DPPCandidato::DesvioAspecto(c.s, c.A);
        EXPECT_NEAR(static_cast<double>(d.Desvio), static_cast<double>(c.desvio), 1e-12)
            << static_cast<double>(c.s) << " " << static_cast<double>(c.A);
        EXPECT_EQ(d.Angulo, c.angulo)
            << static_cast<double>(c.s) << " " << static_cast<double>(c.A);
    }
}

TEST(RectificacionDPPuntosMedios, IdsFollowThePositionAfterClearing) {
    // Leaves an entry for the clearing to remove; without the clearing the next id would not be
    // 1000.
    RegistrarPuntoMedio(4, 5);
    LimpiarPuntosMedios();
    EXPECT_EQ(RegistrarPuntoMedio(1, 2), 1000);
    EXPECT_EQ(RegistrarPuntoMedio(3, 7), 1001);
    EXPECT_EQ(RegistrarPuntoMedio(10, 11), 1002);
    // Stops the test here if the size is wrong, because the lines below index into the vector.
    ASSERT_EQ(Registro().Puntos.size(), 3u);
    EXPECT_EQ(Registro().Puntos[1].PlanetaA, 3);
    EXPECT_EQ(Registro().Puntos[1].PlanetaB, 7);
    EXPECT_TRUE(Registro().Puntos[2].Activo);
    Registro().Reiniciar();
    EXPECT_EQ(RegistrarPuntoMedio(1, 2), 1000);
    // The registry is shared by the whole process, so it is emptied again for whatever test runs
    // next.
    Registro().Reiniciar();
}
