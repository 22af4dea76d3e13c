// The chart calculator: the pipeline, its two date decodings, the finishing
// step, the Part of Fortune, the wheel rotation and the person of a data file.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

using namespace CalcAstrol;

namespace {

// Arrays are sized N, but the loops here start at 1, so slot 0 stays unchecked and house or body
// numbers serve directly as indexes.
constexpr int N = ComunData::LongitudArregloCarta;

// Longitude is positive to the west, so a place east of Greenwich takes a negative value. Mode 1
// applies Delta T, while the other modes used here, 0 and 0.5, turn it off. Fields not set here
// keep the record's defaults.
TCartaData Entrada(double fechaUT, double lat, double lonOeste, double modoDeltaT = 1.0) {
    TCartaData e;
    e.FechaHoraUT = fechaUT;
    e.Latitud = lat;
    e.Longitud = lonOeste;
    e.ModoDeltaT = modoDeltaT;
    return e;
}

// Before 1899-12-30 a TDateTime is not a continuous count: the whole part carries the sign and the
// fraction still runs forward through the day, so -4.75 is 1899-12-26 18:00.
TDateTime Fecha(int y, int m, int d, int h = 0, int mi = 0) {
    return DateTimeRtl::EncodeDateTime(y, m, d, h, mi, 0, 0);
}

class CalcAstrolCarta : public ::testing::Test {
protected:
    void SetUp() override {
        JPLEngine::LiberarCatalogo();  // the analytic back-end
        Estado().Reiniciar();
    }
};

}  // namespace

TEST_F(CalcAstrolCarta, FinishedChartInvariants) {
    TCartaData c;
    CalcularCarta(Entrada(Fecha(1985, 3, 10, 14, 30), 40.4168, 3.7038), c);

    ASSERT_EQ(c.Planetas.size(), N);
    ASSERT_EQ(c.Casas.size(), N);
    ASSERT_EQ(c.CasasAR.size(), N);
    EXPECT_GT(c.DeltaT, 50);
    EXPECT_LT(c.DeltaT, 60);
    // Delta T is in seconds while the moments are in days, hence the division by 86400.
    EXPECT_NEAR(c.FechaHoraTT - c.FechaHoraUT, c.DeltaT / 86400, 1e-9);
    EXPECT_NEAR(c.Oblicuidad, 23.44, 0.01);
    EXPECT_EQ(c.Ascendente, c.Casas[1].Longitud);
    EXPECT_EQ(c.MedioCielo, c.Casas[10].Longitud);
    // The cusp holds single precision, so ARMC has to be narrowed in the same way for an exact
    // comparison to hold.
    EXPECT_EQ(c.CasasAR[10].Longitud, static_cast<float>(c.ARMC));
    for (int i = 1; i < N; ++i) {
        const RecPlaneta& p = c.Planetas[i];
        EXPECT_GE(p.Longitud, 0) << i;
        EXPECT_LT(p.Longitud, 360) << i;
        EXPECT_EQ(p.LongitudNormal, p.Longitud);
        // SignoDeLongitud counts from zero and the stored sign from one: 40 degrees gives 1,
        // stored as 2.
        EXPECT_EQ(p.Signo, ComunData::SignoDeLongitud(static_cast<double>(p.Longitud)) + 1);
        EXPECT_GE(p.Cuadrante, 1);
        EXPECT_TRUE(p.ModoAscension == "AO" || p.ModoAscension == "DO") << i;
        EXPECT_TRUE(std::isfinite(p.PosicionAscensional));
        const TCuspide& k = c.Casas[i];
        EXPECT_GE(k.Longitud, 0);
        EXPECT_LT(k.Longitud, 360);
        EXPECT_EQ(k.Signo, ComunData::SignoDeLongitud(k.Longitud) + 1);
    }
    // The Sun, the Moon and the node.
    EXPECT_EQ(c.Planetas[1].Retrogrado, 0);
    EXPECT_EQ(c.Planetas[2].Retrogrado, 0);
    EXPECT_EQ(c.Planetas[11].Retrogrado, 1);
    EXPECT_EQ(c.Planetas[11].Latitud, 1e-12L);
    // Part of Fortune: Ascendant + Moon - Sun.
    const Extended pf = CalcAstron::Normalizar360(static_cast<Extended>(c.Casas[1].Longitud) +
                                                  c.Planetas[2].Longitud - c.Planetas[1].Longitud);
    EXPECT_NEAR(static_cast<double>(c.Planetas[12].Longitud), static_cast<double>(pf), 1e-9);
    EXPECT_EQ(c.Planetas[12].Retrogrado, 0);
    // Wheel rotations and the equation of time (minutes = value x 0.4).
    EXPECT_NEAR(c.GiroRueda, CalcAstron::Normalizar360(540.0L - c.Casas[1].Longitud), 1e-4);
    // The equation of time peaks at about 16.5 minutes in early November, so 17 bounds it on any
    // date.
    EXPECT_LT(std::fabs(c.EcuacionTiempo * 0.4), 17);
    EXPECT_NEAR(c.LongitudSolVerdadero, static_cast<double>(c.Planetas[1].Longitud), 0.01);
}

TEST_F(CalcAstrolCarta, InputAndOutputMayBeTheSameRecord) {
    TCartaData a = Entrada(Fecha(2000, 6, 15, 12), 52.5, -13.4);
    TCartaData b;
    // The separate result must be computed first, because the next call overwrites its own input.
    // That second call gives the same chart only if the inputs are read before the output fields
    // replace them.
    CalcularCarta(a, b);
    CalcularCarta(a, a);
    EXPECT_EQ(a.DiaJuliano, b.DiaJuliano);
    for (int i = 1; i < N; ++i) EXPECT_EQ(a.Planetas[i].Longitud, b.Planetas[i].Longitud);
}

// For positive dates, floor and truncation pick the same day. For negative ones they split: floor
// takes -3.25 as day -4 plus 0.75, the calendar reading as day -3 plus 0.25. The gap is twice the
// fraction, hence exactly one day at noon.
TEST_F(CalcAstrolCarta, FloorAndCalendarDecodingAgreeFrom1900AndDifferBefore) {
    TCartaData a, b;
    CalcularCarta(Entrada(Fecha(2000, 6, 15, 12), 40, 3), a);
    CalcularCartaB(Entrada(Fecha(2000, 6, 15, 12), 40, 3), b);
    EXPECT_EQ(a.DiaJuliano, b.DiaJuliano);
    EXPECT_EQ(a.ARMC, b.ARMC);
    for (int i = 1; i < N; ++i) {
        EXPECT_EQ(a.Planetas[i].Longitud, b.Planetas[i].Longitud);
        EXPECT_EQ(a.Casas[i].Longitud, b.Casas[i].Longitud);
    }

    // 1850-06-15 12:00 is stored as -(days) - 0.5: the floor reads 1850-06-14 12:00.
    const TDateTime f1850 = Fecha(1850, 6, 15, 12);
    CalcularCarta(Entrada(f1850, 40, 3, 0), a);
    CalcularCartaB(Entrada(f1850, 40, 3, 0), b);
    EXPECT_DOUBLE_EQ(b.DiaJuliano, static_cast<double>(CalcAstron::DiaJuliano(1850, 6, 15.5L)));
    EXPECT_DOUBLE_EQ(a.DiaJuliano, b.DiaJuliano - 1);
}

// The mode is a switch, not a factor: 0.5 does not apply half of Delta T. The mode is still
// carried unchanged into the result.
TEST_F(CalcAstrolCarta, DeltaTModeOtherThanOneGivesZero) {
    TCartaData c;
    CalcularCarta(Entrada(Fecha(1985, 3, 10, 14, 30), 40, 3, 0.5), c);
    EXPECT_EQ(c.DeltaT, 0);
    EXPECT_EQ(c.FechaHoraTT, c.FechaHoraUT);
    EXPECT_EQ(c.ModoDeltaT, 0.5);
}

TEST_F(CalcAstrolCarta, TwinCRebuildsTheMomentBeforeAddingDeltaT) {
    // From 1899-12-30 on the twin gives the same chart as the plain pipeline.
    TCartaData a, c;
    const TCartaData e = Entrada(Fecha(1985, 3, 10, 14, 30), 40, 3);
    CalcularPosiciones(e, a, false);
    CalcularPosicionesC(e, c, false);
    EXPECT_EQ(a.FechaHoraTT, c.FechaHoraTT);
    // Before it, a continuous count (-3.25 = 1899-12-26 18:00) is rebuilt as -4.75.
    CalcularPosicionesC(Entrada(-3.25, 40, 3, 0), c, true);
    // Floor splits -3.25 into day -4 and fraction 0.75. Written back in TDateTime form, where the
    // fraction is subtracted from a negative day, that becomes -4 - 0.75 = -4.75.
    EXPECT_DOUBLE_EQ(c.FechaHoraTT, -4.75);
    CalcularPosiciones(Entrada(-3.25, 40, 3, 0), a, true);
    EXPECT_DOUBLE_EQ(a.FechaHoraTT, -3.25);
}

TEST_F(CalcAstrolCarta, ExplicitYearUsesTheGregorianJulianDayOfThatYear) {
    // 500 BC (astronomical -499), the month and day carried by a year-2000 date.
    TCartaData e = Entrada(Fecha(2000, 3, 21, 12), 37.97, -23.72, 0);
    // The explicit year replaces only the year of the date; month, day and hour still come from
    // the 2000 value, so noon on 21 March becomes day 21.5.
    e.AnioExplicito = -499;
    TCartaData c;
    CalcularCartaB(e, c);
    EXPECT_DOUBLE_EQ(c.DiaJuliano, static_cast<double>(DiaJulianoDeFecha(-499, 3, 21.5L)));
    EXPECT_EQ(c.AnioExplicito, -499);
    // Delta T of that far year is hours, not seconds.
    e.ModoDeltaT = 1.0;
    CalcularCartaB(e, c);
    // 10000 seconds is about 2.8 hours. For the year 2000 Delta T is only about 64 seconds, so
    // this bound fails if the carrier date's year is used instead.
    EXPECT_GT(c.DeltaT, 10000);
}

TEST(CalcAstrolRutinas, DiaJulianoDeFecha) {
    EXPECT_EQ(DiaJulianoDeFecha(2000, 1, 1.5L), 2451545.0L);
    // March of -100: A = -1, B = 3 (the correction applied to every year).
    EXPECT_EQ(DiaJulianoDeFecha(-100, 3, 1), std::trunc(365.25L * 4616) + 122 + 1 + 3 - 1524.5L);
}

TEST(CalcAstrolRutinas, SumarHorasFecha) {
    // Adding to the raw number would go wrong before day zero. Here 1899-12-26 18:00 plus 12 hours
    // is 06:00 on the 27th, stored as -3.25. The next case starts at 06:00 on day zero, written
    // -0.25, and ends at 18:00, which is 0.75.
    EXPECT_DOUBLE_EQ(SumarHorasFecha(-4.75, THoras(12)), -3.25);
    EXPECT_DOUBLE_EQ(SumarHorasFecha(-0.25, THoras(12)), 0.75);
    EXPECT_DOUBLE_EQ(SumarHorasFecha(10.5, THoras(-6)), 10.25);
}

TEST(CalcAstrolRutinas, WheelRotation) {
    InfoCasas c(N);
    c[1].Longitud = 0;
    EXPECT_EQ(AnguloRueda(c), 180);
    c[1].Longitud = 90;
    EXPECT_EQ(AnguloRueda(c), 90);
    c[1].Longitud = 180;
    EXPECT_EQ(AnguloRueda(c), 0);
}

TEST(CalcAstrolRutinas, PartOfFortune) {
    TCartaData c;
    c.Planetas.assign(N, RecPlaneta{});
    c.Casas.assign(N, TCuspide{});
    c.CasasAR.assign(N, TCuspide{});
    for (int h = 1; h < N; ++h) {
        // Equal houses of 30 degrees: the ecliptic cusps start from house 1 at 10, the right
        // ascension ones from house 10 at 100, which puts house 1 at -170, normalised to 190.
        c.Casas[h].Longitud = static_cast<float>(CalcAstron::Normalizar360(10 + 30 * (h - 1)));
        c.CasasAR[h].Longitud = static_cast<float>(CalcAstron::Normalizar360(100 + 30 * (h - 10)));
    }
    c.Planetas[1].Longitud = 200;
    c.Planetas[2].Longitud = 100;
    CalcularParteFortuna(c, TLatitud(40), TOblicuidad(23.44));
    const RecPlaneta& pf = c.Planetas[12];
    // 10 + 100 - 200 = -90, normalised to 270. That is the winter solstice point, so the
    // declination checked below is minus the obliquity.
    EXPECT_EQ(pf.Longitud, 270);
    EXPECT_EQ(pf.Latitud, 1e-12L);
    Extended ar = 0, dec = 0;
    CalcAstron::EclipticaAEcuatorial(ar, dec, 270, 1e-12L, 23.44L);
    EXPECT_EQ(pf.AscensionRecta, ar);
    EXPECT_NEAR(static_cast<double>(pf.Declinacion), -23.44, 1e-9);
    EXPECT_GE(pf.Cuadrante, 1);  // placed among the houses
    EXPECT_FALSE(pf.ModoAscension.empty());

    // Too few bodies: nothing happens.
    TCartaData corta;
    // Twelve entries end at index 11, so there is no slot 12 to write. The routine must neither
    // write past the end nor grow the array.
    corta.Planetas.resize(12);
    corta.Casas.resize(N);
    CalcularParteFortuna(corta, TLatitud(40), TOblicuidad(23.44));
    EXPECT_EQ(corta.Planetas.size(), 12u);
}

TEST(CalcAstrolRutinas, FinishingStepSuppliesThePartOfFortuneOfAssembledCharts) {
    InfoPlanetas p(N);
    InfoCasas c(N), a(N);
    c[1].Longitud = 10;
    p[1].Longitud = 200;
    p[2].Longitud = 100;
    p[3].Longitud = -30;
    // A NaN would spread through later arithmetic, so the finishing step replaces it with 0,
    // whereas a finite 370 is only wrapped to 10.
    p[3].PosicionAscensional = std::numeric_limits<Extended>::quiet_NaN();
    p[4].PosicionAscensional = 370;
    c[2].Longitud = 400;
    FinalizarCarta(p, c, a);
    EXPECT_EQ(p[12].Longitud, 270);
    EXPECT_EQ(p[12].Signo, 10);
    EXPECT_EQ(p[3].Longitud, 330);
    EXPECT_EQ(p[3].PosicionAscensional, 0);
    EXPECT_EQ(p[4].PosicionAscensional, 10);
    EXPECT_EQ(c[2].Longitud, 40);
    EXPECT_EQ(c[2].Signo, 2);
    EXPECT_EQ(c[2].Regente, 4);  // Taurus: Venus
    EXPECT_EQ(a[1].Signo, 12);   // 0 deg reads as Pisces, as the sign rule says
    EXPECT_EQ(a[1].Regente, 9);
}

TEST(CalcAstrolRutinas, FijarSignosCuspidesClampsWithoutNormalising) {
    InfoCasas c(N);
    c[1].Longitud = 400;
    c[2].Longitud = 45;
    FijarSignosCuspides(c);
    // The longitude is left as given, yet its sign is that of 40 degrees, so callers that need
    // values within the circle must normalise them separately.
    EXPECT_EQ(c[1].Longitud, 400);
    EXPECT_EQ(c[1].Signo, 2);
    EXPECT_EQ(c[2].Signo, 2);
    EXPECT_EQ(c[2].Regente, 4);
}

TEST(CalcAstrolRutinas, AssemblyFromArrays) {
    TCartaData plantilla;
    plantilla.ARMC = 123;
    plantilla.FechaHoraUT = 99;
    InfoPlanetas p(N);
    // The right ascension array is deliberately short: the assembled chart must still come out
    // with N entries.
    InfoCasas c(N), a(5);
    p[1].Longitud = 200;
    p[2].Longitud = 100;
    p[5].Longitud = 361;
    c[1].Longitud = 10;

    TCartaData d;
    d.ARMC = 7;
    InfoPlanetas corto(12);
    ArmarCartaDesdeArrays(corto, c, c, d, plantilla);
    EXPECT_EQ(d.ARMC, 7);  // fewer than 13 bodies: untouched
    EXPECT_TRUE(d.Planetas.empty());

    ArmarCartaDesdeArrays(p, c, a, d, plantilla);
    EXPECT_EQ(d.ARMC, 123);
    EXPECT_EQ(d.FechaHoraUT, 99);
    ASSERT_EQ(d.CasasAR.size(), N);
    EXPECT_EQ(d.Planetas[5].Longitud, 1);
    EXPECT_EQ(d.Planetas[12].Longitud, 270);
    // The arrays may be the destination's own.
    ArmarCartaDesdeArrays(d.Planetas, d.Casas, d.CasasAR, d, d);
    EXPECT_EQ(d.Planetas[5].Longitud, 1);
}

TEST(CalcAstrolRutinas, HousePlacementLeavesTheFloatingPointEnvironmentAsItWas) {
    InfoPlanetas p(N);
    InfoCasas c(N), a(N);
    CalcAstron::CalcularCasas(c, a, 40, 23.44, 100);
    // A body whose placement divides by zero and takes the arcsine of NaN.
    p[1].Declinacion = std::numeric_limits<Extended>::quiet_NaN();
    // Flags left by the house calculation are cleared, then one known flag is raised. Placement
    // must keep that flag and leak none of the errors its NaN declination and polar latitude
    // provoke.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    std::fenv_t antes;
    std::fegetenv(&antes);
    UbicarEnCasas(p, c, a, TLatitud(90));
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
    // The flags belong to the thread, so the one raised here is cleared to keep it from reaching
    // later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(CalcAstrolCarta, NonFiniteInputRaisesTheCalculationError) {
    TCartaData c;
    // Bad latitude, bad date and a date out of calendar range must all surface as the same
    // exception type, so a caller needs just one handler.
    EXPECT_THROW(CalcularCarta(Entrada(Fecha(1985, 3, 10), std::nan(""), 3), c), ECalculoAstral);
    EXPECT_THROW(CalcularCarta(Entrada(std::nan(""), 40, 3), c), ECalculoAstral);
    EXPECT_THROW(CalcularCarta(Entrada(1e9, 40, 3), c), ECalculoAstral);  // beyond year 9999
}

TEST_F(CalcAstrolCarta, ChartOfTheMoment) {
    TCalculoCarta calc;
    calc.FechaObjetivo = Fecha(2024, 1, 1, 6);
    CalcularCartaDelMomento(calc, TLatitud(10), TLongitudEste(15));
    const TCartaData& t = calc.Transito;
    EXPECT_EQ(t.Latitud, 10);
    // The east longitude changes sign on its way into the record, which counts west as positive.
    EXPECT_EQ(t.Longitud, -15);
    EXPECT_EQ(t.ModoDeltaT, 1.0);  // a zero radix mode means "apply"
    EXPECT_GT(t.DeltaT, 60);
    ASSERT_EQ(t.Planetas.size(), N);

    // Only a zero radix mode is replaced by 1; 0.5 passes through as it is and so switches Delta T
    // off.
    calc.Radix.ModoDeltaT = 0.5;
    CalcularCartaDelMomento(calc, TLatitud(10), TLongitudEste(15));
    EXPECT_EQ(calc.Transito.ModoDeltaT, 0.5);
    EXPECT_EQ(calc.Transito.DeltaT, 0);
}

TEST(CalcAstrolRutinas, JulianDaysOfAChart) {
    TCartaData e = Entrada(Fecha(2000, 1, 1, 12), 0, 0, 0);
    EXPECT_DOUBLE_EQ(DiaJulianoTT(e), 2451545.0);
    EXPECT_DOUBLE_EQ(DiaJulianoTTPorFecha(e), 2451545.0);
    e.ModoDeltaT = 1.0;
    // Delta T at the start of 2000 is about 63.83 seconds; both it and the 0.1 second tolerance
    // are turned into days to match the Julian day.
    EXPECT_NEAR(DiaJulianoTT(e), 2451545.0 + 63.83 / 86400, 0.1 / 86400);
    EXPECT_NEAR(DiaJulianoTTPorFecha(e), DiaJulianoTT(e), 1e-8);
}

TEST(CalcAstrolRutinas, NowInUniversalTime) {
    const double a = AhoraUTC();
    // The clock is read twice, so the two readings may differ slightly; one second is allowed.
    EXPECT_NEAR(a, DateTimeRtl::NowUTC(), 1.0 / 86400);
    EXPECT_GT(a, Fecha(2020, 1, 1));
}
