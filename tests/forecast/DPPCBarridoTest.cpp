// The sweep of the birth day over engine-computed charts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DPPCBarrido.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "MarrEventSignificators.h"
#include "OraculoDP.h"

using namespace DPPCBarrido;
using CartasDP::Natal;
using CartasDP::Todos;

namespace {

// Bit n stands for house or body n, so bit 0 stays clear: 2^13 - 2 = 8190 = 0x1FFE.
constexpr Int32 kTodos = 0x1FFE;  // every house or body 1..12

// The date is set here and both masks are filled through the reference arguments from the
// catalogue row, so a test names a row instead of writing bits by hand.
TEventoBarridoDP DeCatalogo(double fecha, Int32 fila, bool aVeces) {
    TEventoBarridoDP e;
    e.Fecha = fecha;
    MarrEventSignificators::MascarasDeEvento(fila, aVeces, e.MascaraCasas, e.MascaraPlanetas);
    return e;
}

// Exact equality with no tolerance: a sweep that only reorders its floating-point sums can already
// differ in the last bit and fail. A NaN in a compared field also makes two rows unequal.
bool Iguales(const TResultadoBarridoDP& a, const TResultadoBarridoDP& b) {
    return a.Minuto == b.Minuto && a.FechaHora == b.FechaHora && a.ARMC == b.ARMC &&
           a.Tipicos == b.Tipicos && a.Exactos == b.Exactos && a.OrbeMedio == b.OrbeMedio &&
           a.DispersionARMC == b.DispersionARMC && a.Score == b.Score;
}

class DPPCBarridoTest : public ::testing::Test {
protected:
    void SetUp() override { JPLEngine::LiberarCatalogo(); }  // the analytic back-end
};

}  // namespace

TEST(DPPCBarridoFirma, PointsAndCandidates) {
    // Houses 1 and 10 and bodies 7 and 11 are in. Number 7 therefore passes as a body and fails as
    // a house, and 1 the other way round, which shows that the two masks are not mixed up.
    const Int32 casas = (1 << 1) | (1 << 10), planetas = (1 << 7) | (1 << 11);
    // The last three cases lie outside 1..12. They have to be refused before a shift, since
    // shifting a 32-bit value by 40 or by -3 is undefined in C++.
    struct Caso {
        bool esPlaneta;
        Int32 numero;
        bool pasa;
    } casos[] = {{false, 1, true}, {false, 10, true},  {false, 7, false},
                 {true, 7, true},  {true, 11, true},   {true, 1, false},
                 {true, 0, false}, {false, 40, false}, {true, -3, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(PuntoEnFirma(c.esPlaneta, c.numero, casas, planetas), c.pasa)
            << c.esPlaneta << " " << c.numero;
    // House 10 with body 7 passes because both ends are in their masks. Below, each end is put
    // outside in turn, and one failing end is enough to refuse the candidate.
    DPPCandidato::TCandidatoDP c;
    c.SigEsPlaneta = 0;
    c.SigIndice = 10;
    c.PromEsPlaneta = 1;
    c.PromIndice = 7;
    EXPECT_TRUE(CandidatoEnFirma(c, casas, planetas));
    c.PromIndice = 6;
    EXPECT_FALSE(CandidatoEnFirma(c, casas, planetas));
    c.PromIndice = 7;
    c.SigEsPlaneta = 1;  // body 10 is not in the body mask
    EXPECT_FALSE(CandidatoEnFirma(c, casas, planetas));
}

// Every minute of a day is many charts: these come from the small DE file.
class DPPCBarridoJPL : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so these tests do not go on with
    // another back-end when the file is not taken.
    void SetUp() override {
        JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
        ASSERT_TRUE(JPLEngine::Activo());
    }
    // The engine's catalogue is global to the process, so the file is dropped here to keep it from
    // serving the tests that follow.
    void TearDown() override { JPLEngine::LiberarCatalogo(); }
};

TEST_F(DPPCBarridoJPL, StepsAndTrialMinutes) {
    const TCartaData natal = Natal(DateTimeRtl::EncodeDateTime(2000, 3, 10, 14, 30, 0, 0));
    const TEventoBarridoDP evento{DateTimeRtl::EncodeDate(2010, 5, 1), kTodos, kTodos};
    // The caller supplies the rows, and the sweep reports in cuenta how many of them it filled.
    // Rows from cuenta on are not results of the latest call.
    std::vector<TResultadoBarridoDP> filas(CapacidadResultados);
    // A minute may lack a typical direction, so a step of 1 shows as rows on
    // distinct minutes, more of them than any step of 2 could give.
    for (const Int32 paso : {0, -5}) {
        // Starting at -1 shows that the sweep sets the count itself. Steps 0 and -5 both have to
        // act as 1: a step of 2 has only 720 trial minutes, far below the 1400 asked for.
        Int32 cuenta = -1;
        Barrer(natal, std::span(&evento, 1), cuenta, filas, paso, Todos());
        EXPECT_GT(cuenta, 1400) << paso;
        for (Int32 k = 0; k < cuenta; ++k) {
            ASSERT_EQ(filas[k].FechaHora, InstanteDePrueba(natal, filas[k].Minuto));
            if (k > 0) {
                ASSERT_GT(filas[k].Minuto, filas[k - 1].Minuto);
            }
        }
        EXPECT_LE(filas[cuenta - 1].Minuto, 1439);
    }
    // Only minute 0 fits a step longer than the day, which has minutes 0 to 1439. A step of 180
    // gives 1440 / 180 = 8 trials, at minutes 0, 180 and so on to 1260.
    struct Caso {
        Int32 paso, filas;
    } casos[] = {{1441, 1}, {INT32_MAX, 1}, {180, 8}};
    for (const Caso& c : casos) {
        Int32 cuenta = -1;
        Barrer(natal, std::span(&evento, 1), cuenta, filas, c.paso, Todos());
        ASSERT_EQ(cuenta, c.filas) << c.paso;
        for (Int32 k = 0; k < cuenta; ++k) {
            ASSERT_EQ(filas[k].Minuto, k * c.paso) << c.paso;
            ASSERT_EQ(filas[k].FechaHora, InstanteDePrueba(natal, filas[k].Minuto));
        }
    }
    EXPECT_EQ(filas.size(), static_cast<size_t>(CapacidadResultados));

    // The capacity stops the sweep; no event or no typical point gives no rows.
    std::vector<TResultadoBarridoDP> tres(3);
    // With room for three rows and a step of 60, the sweep fills minutes 0, 60 and 120 and stops
    // there, although the day has 24 such trials.
    Int32 cuenta = -1;
    Barrer(natal, std::span(&evento, 1), cuenta, tres, 60, Todos());
    EXPECT_EQ(cuenta, 3);
    EXPECT_EQ(tres[2].Minuto, 120);
    Barrer(natal, {}, cuenta, filas, 60, Todos());
    EXPECT_EQ(cuenta, 0);
    // An event with both masks at zero admits no house and no body, so no direction can be typical
    // of it and no trial earns a row.
    const TEventoBarridoDP ninguno{evento.Fecha, 0, 0};
    Barrer(natal, std::span(&ninguno, 1), cuenta, filas, 60, Todos());
    EXPECT_EQ(cuenta, 0);
    Barrer(natal, std::span(&evento, 1), cuenta, filas, 60, {});
    EXPECT_EQ(cuenta, 0);
}

// Before 1899-12-30 the trials still run forward from 00:00 UT of the birth day.
TEST_F(DPPCBarridoTest, TrialsOfAn1850BirthStayOnItsDay) {
    // In the Delphi date format, days before 1899-12-30 are negative while the fraction still
    // counts forward: -1.25 is 1899-12-29 at 06:00. Adding minutes to such a value as a plain
    // fraction would run the clock backwards.
    const TCartaData natal = Natal(DateTimeRtl::EncodeDateTime(1850, 6, 10, 18, 45, 0, 0));
    const TEventoBarridoDP evento{DateTimeRtl::EncodeDate(1880, 1, 1), kTodos, kTodos};
    std::vector<TResultadoBarridoDP> filas(CapacidadResultados);
    Int32 cuenta = 0;
    // The trials fall on minutes 0, 59, 118 and so on to 24 x 59 = 1416. The next one, 1475, is
    // past 1439, which leaves 25 rows.
    Barrer(natal, std::span(&evento, 1), cuenta, filas, 59, Todos());
    ASSERT_EQ(cuenta, 25);
    for (Int32 k = 0; k < cuenta; ++k) {
        int y, mo, d, h, mi, s, ms;
        ASSERT_TRUE(DateTimeRtl::DecodeDateTime(filas[k].FechaHora, y, mo, d, h, mi, s, ms));
        // The date is packed as yyyymmdd so that one comparison covers year, month and day. The
        // next check shows that Minuto counts from 00:00 and not from the birth time of 18:45.
        EXPECT_EQ(y * 10000 + mo * 100 + d, 18500610) << k;
        EXPECT_EQ(h * 60 + mi, filas[k].Minuto) << k;
    }
}

TEST_F(DPPCBarridoTest, RowsAddUpTheirEvents) {
    const TCartaData natal = Natal(DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0));
    const TEventoBarridoDP eventos[] = {
        DeCatalogo(DateTimeRtl::EncodeDate(2005, 7, 2), 7, true),
        DeCatalogo(DateTimeRtl::EncodeDate(2008, 2, 11), 3, true),
        DeCatalogo(DateTimeRtl::EncodeDate(2014, 9, 30), 39, true),
    };
    std::vector<TResultadoBarridoDP> filas(CapacidadResultados);
    Int32 cuenta = 0;
    // A step of 10 makes up to 144 trials, and those without a typical direction leave no row, so
    // the exact count is not fixed here.
    Barrer(natal, eventos, cuenta, filas, 10, Todos());
    ASSERT_GT(cuenta, 0);
    for (Int32 k = 0; k < cuenta; ++k) {
        const TResultadoBarridoDP& r = filas[k];
        // Tipicos counts events, not directions, so it runs from 1 to the three events given, and
        // the exact ones are a part of them.
        ASSERT_GE(r.Tipicos, 1);
        ASSERT_LE(r.Tipicos, 3);
        ASSERT_LE(r.Exactos, r.Tipicos);
        EXPECT_LE(r.OrbeMedio, 10.8L + 1e-9L);
        // For example, 2 typical events, 1 exact, a mean orb of 3 and a dispersion of 1.5 score
        // 2000 + 100 - 30 - 30 = 2040. The comparison is exact, so a change in how the sum is
        // evaluated can break it.
        EXPECT_EQ(r.Score, 1000.0L * r.Tipicos + 100.0L * r.Exactos - 10 * r.OrbeMedio -
                               20 * r.DispersionARMC);
        if (r.Tipicos == 1) {
            EXPECT_EQ(r.DispersionARMC, 0);
        }
        // The chart is computed again for the row's own moment, which proves that ARMC belongs to
        // the trial minute and not to the birth time passed in.
        TCartaData c;
        TCartaData e = natal;
        e.FechaHoraUT = r.FechaHora;
        CalcAstrol::CalcularCartaB(e, c);
        EXPECT_EQ(r.ARMC, c.ARMC);
    }
}

TEST_F(DPPCBarridoTest, ChartErrorsReachTheCaller) {
    // A NaN latitude makes the chart calculation throw. The sweep has to let that exception out
    // rather than treat the minute as one without directions.
    TCartaData natal = Natal(DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0));
    natal.Latitud = std::nan("");
    const TEventoBarridoDP evento{DateTimeRtl::EncodeDate(2010, 5, 1), kTodos, kTodos};
    std::vector<TResultadoBarridoDP> filas(10);
    Int32 cuenta = 0;
    EXPECT_THROW(Barrer(natal, std::span(&evento, 1), cuenta, filas, 60, Todos()),
                 CalcAstrol::ECalculoAstral);
}

// The sweep equals the plain one, row for row, on random charts and events.
TEST_F(DPPCBarridoTest, EqualsThePlainSweep) {
    // The fixed seed repeats the same cases on every run with a given standard library, so a
    // failing case number can be reproduced.
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> dia(DateTimeRtl::EncodeDate(1830, 1, 1),
                                               DateTimeRtl::EncodeDate(2040, 1, 1));
    // Years from -2 to 70 put some events before the birth, so that side is compared too.
    std::uniform_real_distribution<double> lat(-60, 60), lon(-180, 180), anios(-2, 70);
    Int32 filas = 0;
    for (int caso = 0; caso < 50; ++caso) {
        const TCartaData natal = Natal(dia(rng), lat(rng), lon(rng));
        std::vector<TEventoBarridoDP> eventos;
        const int n = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < n; ++k)
            eventos.push_back(DeCatalogo(natal.FechaHoraUT + anios(rng) * 365.25,
                                         1 + static_cast<Int32>(rng() % 40), rng() % 2 == 0));
        DPPlanetaCasa::TAspectosArray aspectos;
        for (Byte c = 0; c < DPPlanetaCasa::NumAspectos; ++c)
            if (rng() % 4 != 0) aspectos.push_back(c);
        // Now and then a list naming the angle 0 three times more (codes 128,
        // 13 and 14), which could fill the work array of an event.
        if (caso % 10 == 9) aspectos.insert(aspectos.end(), {128, 13, 14});
        // Both sweeps receive the same shuffled list, so a result that depends on the order of the
        // aspects has to depend on it in the same way.
        std::shuffle(aspectos.begin(), aspectos.end(), rng);
        // Steps run from 100 to 299, which gives between 15 trials (minutes 0 to 1400) and 5
        // (minutes 0 to 1196) per case and keeps the plain sweep affordable.
        const Int32 paso = 100 + static_cast<Int32>(rng() % 200);
        std::vector<TResultadoBarridoDP> rapido(CapacidadResultados), plano(CapacidadResultados);
        Int32 nr = 0, np = 0;
        Barrer(natal, eventos, nr, rapido, paso, aspectos);
        OraculoDP::Barrer(natal, eventos, np, plano, paso, aspectos);
        ASSERT_EQ(nr, np) << caso;
        for (Int32 k = 0; k < nr; ++k)
            ASSERT_TRUE(Iguales(rapido[k], plano[k])) << caso << " " << k;
        filas += nr;
    }
    // Guards against an empty comparison: two sweeps that return nothing would agree in each case.
    EXPECT_GT(filas, 200);
}
