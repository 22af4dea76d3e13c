// Derived charts of a target moment and the light per-kind points of the
// date sweeps.
#include <gtest/gtest.h>

#include <cmath>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "JPLEngine.h"

using namespace CalcAstrol;

namespace {

// Length of the body and cusp arrays; the loops start at 1 because entry 0 holds no body or house.
constexpr int N = ComunData::LongitudArregloCarta;

TDateTime Fecha(int y, int m, int d, int h = 0, int mi = 0) {
    return DateTimeRtl::EncodeDateTime(y, m, d, h, mi, 0, 0);
}

// Common birth chart for the tests. The stored longitude is positive to the west, so 3.7038 is a
// place west of Greenwich, while the TLongitudEste arguments below are positive to the east.
TCartaData Radix(double zona = 1.0) {
    TCartaData e;
    e.FechaHoraUT = Fecha(1985, 3, 10, 14, 30);
    e.Latitud = 40.4168;
    e.Longitud = 3.7038;
    e.Zona = zona;
    e.ModoDeltaT = 1.0;
    TCartaData r;
    CalcularCartaB(e, r);
    return r;
}

// Starts each test from a released catalogue and a reset chart state. Without the reset, an outer
// chart left by one test could feed the midheaven direction of the next.
class CalcAstrolDerivadas : public ::testing::Test {
protected:
    void SetUp() override {
        JPLEngine::LiberarCatalogo();
        Estado().Reiniciar();
    }
};

// Signed difference of two angles, in (-180, 180].
double Dif(long double a, long double b) {
    // fmod leaves a value between -360 and 360, so one correction is enough: 359 against 1 gives
    // 358, then -2. Exactly -180 becomes 180.
    double d = std::fmod(static_cast<double>(a - b), 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// The size checks come before the indexing. A failed ASSERT only leaves this helper, so the
// calling test carries on.
void ExpectMismasCuspides(const InfoCasas& a, const InfoCasas& b, double tol) {
    ASSERT_GE(a.size(), N);
    ASSERT_GE(b.size(), N);
    for (int h = 1; h < N; ++h) {
        double d = std::fabs(a[h].Longitud - b[h].Longitud);
        // Takes the shorter way round the circle, so 359.999 against 0.001 differs by 0.002 and
        // not by almost 360.
        d = std::min(d, 360 - d);
        EXPECT_LE(d, tol) << "casa " << h;
    }
}

// Compares longitudes and right ascensions as plain numbers, without folding at 0, so both arrays
// must express an angle in the same turn.
void ExpectMismosPlanetas(const InfoPlanetas& a, const InfoPlanetas& b, double tol) {
    ASSERT_GE(a.size(), N);
    ASSERT_GE(b.size(), N);
    for (int i = 1; i < N; ++i) {
        EXPECT_NEAR(static_cast<double>(a[i].Longitud), static_cast<double>(b[i].Longitud), tol)
            << i;
        EXPECT_NEAR(static_cast<double>(a[i].PosicionAscensional),
                    static_cast<double>(b[i].PosicionAscensional), tol)
            << i;
    }
}

}  // namespace

TEST(CalcAstrolNaibod, ArcByWholeDays) {
    const TCartaData r = Radix();
    const double nac = std::floor(r.FechaHoraTT) + 0.9;  // late on the birth day
    InfoPlanetas p;
    InfoCasas c, a;
    // Starts at a value that no case expects, so an arc the first call failed to write would show.
    Extended arco = -1;
    struct Caso {
        double objetivo;
        double arco;
    } casos[] = {
        {std::floor(nac) + 365 + 0.01, 0.9849937442},  // whole days, whatever the time
        {std::floor(nac) + 365 + 0.99, 0.9849937442},
        {std::floor(nac) + 23.0 / 24 + 59.0 / 1440, 0},  // 23:59 of the birth day
        {nac - 400, 0},                                  // before the birth
    };
    // The arc depends on the calendar days between the dates. The first two targets are 364.11 and
    // 365.09 elapsed days after the birth, yet both count as 365. A target on the birth day or
    // before it gives 0.
    for (const Caso& k : casos) {
        CalcularDireccionNaibod(r.Planetas, r.Casas, r.CasasAR, arco, a, c, p, TLatitud(r.Latitud),
                                TOblicuidad(r.Oblicuidad), TFechaNacimiento(nac),
                                TFechaObjetivo(k.objetivo));
        EXPECT_NEAR(static_cast<double>(arco), k.arco, 1e-10) << k.objetivo;
        EXPECT_EQ(p.size(), N);
    }
    CalcularDireccionNaibodConversa(r.Planetas, r.Casas, r.CasasAR, arco, a, c, p,
                                    TLatitud(r.Latitud), TOblicuidad(r.Oblicuidad),
                                    TFechaNacimiento(nac), TFechaObjetivo(nac + 730));
    // The converse arc has the opposite sign: 730 days give about -1.97, twice the size of the
    // 365-day arc.
    EXPECT_NEAR(static_cast<double>(arco), -730 / DiasPorAnio * ClaveNaibod, 1e-12);
    // The fractional variant of the rectification.
    CalcularDireccionNaibodB(r.Planetas, r.Casas, r.CasasAR, arco, a, c, p, TLatitud(r.Latitud),
                             TOblicuidad(r.Oblicuidad), TFechaNacimiento(nac),
                             TFechaObjetivo(nac + 100.5));
    // This variant keeps the fraction of a day: 100.5 days give about 0.2712 degrees, where whole
    // days would give the arc of 100 or 101.
    EXPECT_NEAR(static_cast<double>(arco), 100.5 / DiasPorAnio * ClaveNaibod, 1e-12);
}

TEST(CalcAstrolNaibod, ZeroArcGivesTheRadix) {
    const TCartaData r = Radix();
    InfoPlanetas p;
    InfoCasas c, a;
    // With no arc to add, projecting the right ascensions back to longitudes must return the chart
    // it started from. The cusps get wider tolerances than the bodies because they are held in
    // single precision and recomputed from the circle.
    AplicarArcoEcuatorial(r.Planetas, p, a, c, r.CasasAR, TLatitud(r.Latitud),
                          TOblicuidad(r.Oblicuidad), TArco(0));
    ExpectMismosPlanetas(p, r.Planetas, 1e-12);
    ExpectMismasCuspides(a, r.CasasAR, 1e-4);
    ExpectMismasCuspides(c, r.Casas, 2e-3);
}

TEST(CalcAstrolNaibod, AscensionModeSelectsThePoleSign) {
    InfoPlanetas radix(N);
    InfoCasas circulo(N);
    // Puts cusp 10 at 0, cusp 1 at 90 and cusp 4 at 180, a regular circle on which the added arc
    // can be read directly.
    for (int h = 1; h < N; ++h) circulo[h].Longitud = static_cast<float>(30 * ((h + 2) % 12));
    for (int i = 1; i < N; ++i) {
        radix[i].PosicionAscensional = 20;
        radix[i].Polo = 35;
    }
    // The mode is matched without regard to case or surrounding blanks, and an empty one counts as
    // AO. Bodies 1 to 3 must therefore come out identical, while DO turns the sign of the pole.
    radix[1].ModoAscension = "AO";
    radix[2].ModoAscension = " ao ";
    radix[3].ModoAscension = "";
    radix[4].ModoAscension = "DO";
    InfoPlanetas p;
    InfoCasas c, a;
    const Extended eps = 23.44L;
    AplicarArcoEcuatorial(radix, p, a, c, circulo, TLatitud(40), TOblicuidad(eps), TArco(10));
    const Extended k = 3.14159265358979323846L / 180;
    // Independent projection of the directed right ascension, 20 + 10 = 30, for a given pole. Pole
    // 35 gives a longitude of about 44.1 and pole -35 about 25.0, so a wrong sign cannot pass the
    // tolerance.
    auto longitud = [&](Extended polo) {
        const Extended A = 30 * k;
        return CalcAstron::Normalizar360(
            CalcAstron::AnguloDeXY(std::sin(A), std::cos(A) * std::cos(eps * k) -
                                                    std::sin(eps * k) * std::tan(polo * k)) /
            k);
    };
    EXPECT_NEAR(static_cast<double>(p[1].Longitud), static_cast<double>(longitud(35)), 1e-12);
    // Exact equality is intended: the spellings must select the same calculation, not merely a
    // close one.
    EXPECT_EQ(p[2].Longitud, p[1].Longitud);
    EXPECT_EQ(p[3].Longitud, p[1].Longitud);
    EXPECT_NEAR(static_cast<double>(p[4].Longitud), static_cast<double>(longitud(-35)), 1e-12);
    EXPECT_EQ(p[4].PosicionAscensional, 30);
    // The circle grows by the arc; opposite houses are 180 apart.
    EXPECT_EQ(a[10].Longitud, 10);
    EXPECT_EQ(a[4].Longitud, 190);
    EXPECT_NEAR(c[7].Longitud, std::fmod(c[1].Longitud + 180.0, 360.0), 1e-4);
}

TEST(CalcAstrolNaibod, EquatorUsesTheMidheavenProjection) {
    InfoPlanetas radix(N);
    InfoCasas circulo(N);
    // The extra 5 degrees keep the cusps away from 0, where the plain comparison below would see 0
    // and 360 as far apart.
    for (int h = 1; h < N; ++h) circulo[h].Longitud = static_cast<float>(30 * ((h + 2) % 12) + 5);
    InfoPlanetas p;
    InfoCasas c, a;
    const double eps = 23.44;
    AplicarArcoEcuatorial(radix, p, a, c, circulo, TLatitud(0), TOblicuidad(eps), TArco(0));
    const double k = M_PI / 180;
    for (int h = 1; h < N; ++h) {
        const double x = a[h].Longitud * k;
        // At latitude 0 the pole term vanishes, since tan 0 is 0, and every cusp uses the
        // projection that elsewhere belongs to the midheaven. atan2 returns negative angles for
        // the second half of the circle, hence the added 360.
        double esperado = std::atan2(std::sin(x), std::cos(x) * std::cos(eps * k)) / k;
        if (esperado < 0) esperado += 360;
        EXPECT_NEAR(c[h].Longitud, esperado, 1e-4) << h;
    }
}

TEST_F(CalcAstrolDerivadas, FullSetForATargetMoment) {
    TCalculoCarta calc;
    calc.Radix = Radix();
    calc.FechaObjetivo = Fecha(2010, 7, 1, 12);
    // The false asks for the transit slot to be calculated as well, at the place given here. The
    // tests that pass true leave that slot as the caller filled it. The zero local date and zone
    // mean that no alternative birth base is given.
    CalcularCalculoCarta(calc, false, TLatitud(48.85), TLongitudEste(2.35), TFechaLocal(0),
                         TZona(0));

    // Stops the test if any slot is short, because the checks below index bodies and cusps
    // directly.
    for (int s = 1; s < TCalculoCarta::NumSlots; ++s) {
        const TCartaData& slot = *calc.Slot(s);
        ASSERT_EQ(slot.Planetas.size(), N) << s;
        ASSERT_EQ(slot.Casas.size(), N) << s;
    }
    EXPECT_EQ(calc.Transito.Latitud, 48.85);
    // An east longitude of 2.35 is stored with its sign turned.
    EXPECT_EQ(calc.Transito.Longitud, -2.35);
    // Derived slots keep the radix's scalars.
    EXPECT_EQ(calc.DireccionNaibod.ARMC, calc.Radix.ARMC);
    EXPECT_EQ(calc.ArcoSolar.FechaHoraUT, calc.Radix.FechaHoraUT);

    // Naibod in longitude: every body moved by the same arc.
    const double edad = (calc.FechaObjetivo - calc.Radix.FechaHoraTT) / DiasPorAnio;
    // About 25.3 years give an arc of about 24.9 degrees. The age keeps its fraction here, unlike
    // the whole-day count of CalcularDireccionNaibod.
    const double arco = edad * ClaveNaibod;
    for (int i = 1; i < N; ++i)
        EXPECT_NEAR(Dif(calc.DireccionNaibodLongitud.Planetas[i].Longitud,
                        calc.Radix.Planetas[i].Longitud + arco),
                    0, 1e-9)
            << i;
    // Only the longitudes are directed in this slot; the right-ascension circle stays the radix's.
    EXPECT_EQ(calc.DireccionNaibodLongitud.CasasAR[10].Longitud, calc.Radix.CasasAR[10].Longitud);

    // Secondary progression: about 25.3 days after the birth, the Sun about 25 deg on.
    const double dSol = static_cast<double>(CalcAstron::Normalizar360(
        calc.ProgresionSecundaria.Planetas[1].Longitud - calc.Radix.Planetas[1].Longitud));
    // The Sun moves close to one degree a day but not exactly, hence the wide tolerance. The solar
    // arc check below uses the measured dSol, so it can be strict.
    EXPECT_NEAR(dSol, 25, 1.0);
    // Solar arc: every body moved by the progressed Sun's arc.
    for (int i = 1; i < N; ++i)
        EXPECT_NEAR(
            Dif(calc.ArcoSolar.Planetas[i].Longitud, calc.Radix.Planetas[i].Longitud + dSol), 0,
            1e-9)
            << i;

    // Directions by the two midheavens: the transit's, with the transit's moment.
    const double arcoARMC = static_cast<double>(
        CalcAstron::Normalizar360(calc.Transito.CasasAR[10].Longitud -
                                  static_cast<Extended>(calc.Radix.CasasAR[10].Longitud)));
    EXPECT_NEAR(static_cast<double>(calc.ArcoARMC), arcoARMC, 1e-9);
    // Moment and place come from the transit here, while the Naibod and solar arc slots above keep
    // those of the radix.
    EXPECT_EQ(calc.DireccionARMC.FechaHoraUT, calc.Transito.FechaHoraUT);
    EXPECT_EQ(calc.DireccionARMC.Latitud, 48.85);
    // Turning the radix circle by the arc between the two midheavens must bring its cusp 10 onto
    // the transit's.
    EXPECT_NEAR(calc.DireccionARMC.CasasAR[10].Longitud, calc.Transito.CasasAR[10].Longitud, 1e-3);
}

TEST_F(CalcAstrolDerivadas, TargetBeforeTheBirthLeavesEveryDirectionAtTheRadix) {
    TCalculoCarta calc;
    calc.Radix = Radix();
    calc.FechaObjetivo = Fecha(1984, 1, 1);
    // The target lies more than a year before the birth. The arcs stop at 0 instead of turning
    // negative, and the converse one does not become a forward arc.
    CalcularCalculoCarta(calc, true, TLatitud(0), TLongitudEste(0), TFechaLocal(0), TZona(0));
    for (const TCartaData* slot :
         {&calc.DireccionNaibod, &calc.DireccionNaibodConversa, &calc.DireccionNaibodLongitud}) {
        // The tolerances are those of a zero arc: directed cusps are projected again, so they
        // agree closely but not bit for bit.
        ExpectMismosPlanetas(slot->Planetas, calc.Radix.Planetas, 1e-9);
        ExpectMismasCuspides(slot->Casas, calc.Radix.Casas, 2e-3);
        ExpectMismasCuspides(slot->CasasAR, calc.Radix.CasasAR, 1e-4);
    }
}

TEST_F(CalcAstrolDerivadas, MidheavenDirectionSources) {
    TCalculoCarta calc;
    calc.Radix = Radix();
    calc.FechaObjetivo = Fecha(2010, 7, 1, 12);
    // A marker no calculation would give; finding it afterwards shows that the slot was not
    // written.
    calc.DireccionARMC.ARMC = 4242;
    // No valid outer chart and no transit slot: the slot keeps its content.
    CalcularCalculoCarta(calc, true, TLatitud(0), TLongitudEste(0), TFechaLocal(0), TZona(0));
    EXPECT_EQ(calc.DireccionARMC.ARMC, 4242);
    EXPECT_TRUE(calc.DireccionARMC.Planetas.empty());

    // A valid outer chart gives the midheaven and the place; the transit the moment.
    CalcularCartaExterna(TFechaUT(Fecha(2012, 1, 1)), TLatitud(-33.9), TLongitudEste(18.4),
                         TModoDeltaT(1));
    // The arc below is taken from the outer chart, so the rest means nothing unless that chart was
    // calculated.
    ASSERT_TRUE(Estado().CartaExternaValida);
    // Marker values in the transit slot. The call passes true, so they survive and show which
    // fields the direction takes from the transit.
    calc.Transito.FechaHoraUT = 777;
    calc.Transito.Zona = 3;
    CalcularCalculoCarta(calc, true, TLatitud(0), TLongitudEste(0), TFechaLocal(0), TZona(0));
    const TCartaData& ext = Estado().CartaExterna;
    // The arc runs from the radix midheaven to the outer chart's and is brought into one turn, so
    // it is never negative.
    EXPECT_NEAR(
        static_cast<double>(calc.ArcoARMC),
        static_cast<double>(CalcAstron::Normalizar360(
            static_cast<Extended>(ext.CasasAR[10].Longitud) - calc.Radix.CasasAR[10].Longitud)),
        1e-9);
    EXPECT_EQ(calc.DireccionARMC.FechaHoraUT, 777);
    EXPECT_EQ(calc.DireccionARMC.Zona, 3);
    // The place follows the outer chart, with 18.4 east stored as -18.4.
    EXPECT_EQ(calc.DireccionARMC.Latitud, -33.9);
    EXPECT_EQ(calc.DireccionARMC.Longitud, -18.4);
}

TEST_F(CalcAstrolDerivadas, InvalidTargetOrRadixDoesNothing) {
    TCalculoCarta calc;
    calc.Radix = Radix();
    calc.FechaObjetivo = 0;  // not a date
    // The call asks for the transit, which would be filled if the target were accepted, so an
    // empty slot shows that the work stopped early.
    CalcularCalculoCarta(calc, false, TLatitud(0), TLongitudEste(0), TFechaLocal(0), TZona(0));
    EXPECT_TRUE(calc.Transito.Planetas.empty());
    // The target is valid this time, but the radix has no bodies.
    TCalculoCarta vacio;
    vacio.FechaObjetivo = Fecha(2010, 1, 1);
    CalcularCalculoCarta(vacio, false, TLatitud(0), TLongitudEste(0), TFechaLocal(0), TZona(0));
    EXPECT_TRUE(vacio.Transito.Planetas.empty());
}

TEST(CalcAstrolFechas, BirthMomentOfDirections) {
    TCartaData c;
    // TT is set one minute after UT so that the result tells which of the two was taken: TT for
    // 1950, UT for 1890.
    c.FechaHoraTT = Fecha(1950, 1, 1, 0, 1);
    c.FechaHoraUT = Fecha(1950, 1, 1);
    EXPECT_EQ(FechaNacimientoDeCarta(c), c.FechaHoraTT);
    c.FechaHoraTT = Fecha(1890, 1, 1, 0, 1);
    c.FechaHoraUT = Fecha(1890, 1, 1);
    EXPECT_EQ(FechaNacimientoDeCarta(c), c.FechaHoraUT);
    c.FechaHoraUT = Fecha(50, 1, 1);  // year below 100: not a date
    // The result is 0 although the TT field still holds the valid 1890 moment; there is no falling
    // back from one to the other.
    EXPECT_EQ(FechaNacimientoDeCarta(c), 0);
}

TEST_F(CalcAstrolDerivadas, ProgressionWithAnAlternativeLocalBase) {
    const TCartaData r = Radix(1.0);
    InfoPlanetas p1, p2;
    InfoCasas c, a;
    const double objetivo = Fecha(2000, 1, 1);
    // The local birth moment as the alternative base gives the same progression.
    const double local = SumarHorasFecha(r.FechaHoraUT, THoras(r.Zona));
    // Zone 0 and local date 0 take the birth moment from the chart itself.
    CalcularProgresionSecundaria(r, p1, c, a, TZona(0), TFechaLocal(0), TFechaObjetivo(objetivo));
    // The local 15:30 with zone 1 leads back to 14:30 UT, the chart's own moment, so the bodies
    // must agree.
    CalcularProgresionSecundaria(r, p2, c, a, TZona(1.0), TFechaLocal(local),
                                 TFechaObjetivo(objetivo));
    ExpectMismosPlanetas(p1, p2, 1e-9);
    // An invalid target empties the bodies.
    CalcularProgresionSecundaria(r, p1, c, a, TZona(0), TFechaLocal(0), TFechaObjetivo(0));
    // The first call of this test filled p1, so an empty array shows that old bodies are cleared
    // and not left in place.
    EXPECT_TRUE(p1.empty());
}

// The progressed chart's Part of Fortune is its own: the progressed
// ascendant (the radix houses turned by the solar arc in right ascension)
// plus the progressed Moon less the progressed Sun, placed among the
// progressed houses; the solar arc's stays the radix's moved by the arc.
// Births east and west, north and south, one beyond 59 degrees.
TEST_F(CalcAstrolDerivadas, TheProgressedPartOfFortuneIsItsOwnCharts) {
    // The moment is UT and the longitude positive to the west, as stored in the chart; Oslo and
    // Sydney are therefore negative.
    struct TNatal {
        const char* nombre;
        double ut, lat, lonOeste, zona;
    };
    const TNatal natales[] = {
        {"Madrid", Fecha(1985, 3, 10, 14, 30), 40.4168, 3.7038, 1},
        {"Buenos Aires", Fecha(1962, 11, 20, 3), -34.6, 58.38, -3},
        {"Oslo", Fecha(1999, 12, 24, 17), 59.91, -10.75, 1},
        {"Sydney", Fecha(1971, 8, 2, 21, 15), -33.87, -151.21, 10},
    };
    for (const TNatal& n : natales) {
        TCartaData e;
        e.FechaHoraUT = n.ut;
        e.Latitud = n.lat;
        e.Longitud = n.lonOeste;
        e.Zona = n.zona;
        e.ModoDeltaT = 1.0;
        TCalculoCarta calc;
        CalcularCartaB(e, calc.Radix);
        // The same calc serves all the ages and only the target changes, so a value left over from
        // the previous age would show as a difference.
        for (double anios : {0.5, 7.0, 23.4, 51.0}) {
            SCOPED_TRACE(std::string(n.nombre) + " +" + std::to_string(anios));
            calc.FechaObjetivo = n.ut + anios * DiasPorAnio;
            CalcularCalculoCarta(calc, true, TLatitud(0), TLongitudEste(0), TFechaLocal(0),
                                 TZona(0));
            const TCartaData& p = calc.ProgresionSecundaria;
            ASSERT_EQ(p.Planetas.size(), N);
            const RecPlaneta& pf = p.Planetas[ComunData::cParteFortuna];
            // The sum can leave the circle, for example 350 + 100 - 20 = 430 for a point stored at
            // 70, so the comparison goes through Dif.
            EXPECT_NEAR(Dif(pf.Longitud, p.Casas[1].Longitud + p.Planetas[2].Longitud -
                                             p.Planetas[1].Longitud),
                        0, 1e-9);
            EXPECT_EQ(pf.LongitudNormal, pf.Longitud);
            // The stored sign is one higher than the index that SignoDeLongitud returns.
            EXPECT_EQ(pf.Signo, ComunData::SignoDeLongitud(pf.Longitud) + 1);
            // Placed among the progressed cusps.
            InfoPlanetas solo = p.Planetas;
            // Works on a copy so that the calculated chart stays available for comparison. The
            // mask has the bit of the Part of Fortune set and no other, and the place found again
            // from the cusps must match the stored one.
            UbicarEnCasas(solo, p.Casas, p.CasasAR, TLatitud(n.lat),
                          1u << ComunData::cParteFortuna);
            EXPECT_EQ(solo[12].Cuadrante, pf.Cuadrante);
            EXPECT_NEAR(static_cast<double>(solo[12].PosicionCuadrante),
                        static_cast<double>(pf.PosicionCuadrante), 1e-9);
            EXPECT_NEAR(Dif(solo[12].PosicionAscensional, pf.PosicionAscensional), 0, 1e-9);
            // The solar arc moves the radix's.
            const Extended arco = calc.ArcoSolar.Planetas[1].Longitud - calc.Radix.Planetas[1].Longitud;
            EXPECT_NEAR(Dif(calc.ArcoSolar.Planetas[12].Longitud,
                            calc.Radix.Planetas[12].Longitud + arco),
                        0, 1e-9);
        }
    }
}

TEST_F(CalcAstrolDerivadas, TrialMomentPoints) {
    // With zone 0 the local and UT moments coincide, which lets the last checks use the birth
    // moment without a shift.
    const TCartaData r = Radix(0);
    const double momento = Fecha(2030, 5, 5, 5, 5);

    // Transit bodies at TT = UT with delta-T mode 0.
    TCartaData sinDT = r;
    sinDT.ModoDeltaT = 0;
    InfoPlanetas p;
    PlanetasEnFecha(sinDT, p, TFechaUT(momento));
    TCartaData ref;
    TCartaData e;
    e.FechaHoraUT = momento;
    e.ModoDeltaT = 0;
    // A full chart of the same moment is the reference for the reduced routines.
    CalcularCarta(e, ref);
    ASSERT_EQ(p.size(), N);
    // Stops before body 12, the Part of Fortune, which depends on the ascendant; the reference has
    // no place set at this point.
    for (int i = 1; i <= 11; ++i)
        EXPECT_NEAR(Dif(p[i].Longitud, ref.Planetas[i].Longitud), 0, 1e-7) << i;

    // Cusps: the east longitude 15 is the stored west longitude -15.
    InfoCasas c;
    CasasEnFecha(c, TModoDeltaT(1), TLatitud(45), TLongitudEste(15), TFechaUT(momento));
    e.ModoDeltaT = 1;
    e.Latitud = 45;
    e.Longitud = -15;
    CalcularCarta(e, ref);
    ExpectMismasCuspides(c, ref.Casas, 1e-4);

    // Bodies and right-ascension circle of the outer chart's cast, into the
    // caller's arrays: a sweep leaves the outer wheel as it was.
    InfoCasas circulo;
    // Both values are read before the call and compared after it, to show that the shared outer
    // chart was not touched.
    const bool valida = Estado().CartaExternaValida;
    const double longitud = Estado().CartaExterna.Longitud;
    PlanetasYCircloRA(r, p, circulo, TFechaUT(momento), TLatitud(45), TLongitudEste(15));
    // The reference still fits: it has the same moment and place and delta-T mode 1, the mode that
    // r carries.
    ExpectMismasCuspides(circulo, ref.CasasAR, 1e-6);
    EXPECT_EQ(Estado().CartaExternaValida, valida);
    EXPECT_EQ(Estado().CartaExterna.Longitud, longitud);

    // Directions of the rectification before the birth: the radix.
    CalcularDireccionRectif(r, false, p, TFechaObjetivo(r.FechaHoraUT - 100));
    ExpectMismosPlanetas(p, r.Planetas, 1e-9);
    // The true selects the converse direction, as the comparison with the B routine below
    // confirms. Before the birth both directions have a zero arc.
    CalcularDireccionRectif(r, true, p, TFechaObjetivo(r.FechaHoraUT - 100));
    ExpectMismosPlanetas(p, r.Planetas, 1e-9);
    CalcularDireccionRectifConversa(r, false, c, TFechaObjetivo(r.FechaHoraUT - 100));
    ExpectMismasCuspides(c, r.Casas, 2e-3);
    // After it: the same as the B routine.
    InfoPlanetas q;
    InfoCasas ca, cb;
    Extended arco;
    CalcularDireccionRectif(r, true, p, TFechaObjetivo(momento));
    CalcularDireccionNaibodBConversa(r.Planetas, r.Casas, r.CasasAR, arco, ca, cb, q,
                                     TLatitud(r.Latitud), TOblicuidad(r.Oblicuidad),
                                     TFechaNacimiento(r.FechaHoraTT), TFechaObjetivo(momento));
    // Exact equality, because both calls must run the same arithmetic from the same birth moment,
    // the TT one.
    for (int i = 1; i < N; ++i) EXPECT_EQ(p[i].Longitud, q[i].Longitud);

    // Progression and solar arc at the birth moment (zone 0): the radix bodies.
    ProgresionSimple(r, p, TZona(0), TFechaLocal(0), TFechaObjetivo(r.FechaHoraUT));
    ExpectMismosPlanetas(p, r.Planetas, 1e-9);
    ArcoSolarSimple(r, p, TZona(0), TFechaLocal(0), TFechaObjetivo(r.FechaHoraUT));
    ExpectMismosPlanetas(p, r.Planetas, 1e-9);
    ArcoSolarSimpleB(r, c, TZona(0), TFechaLocal(0), TFechaObjetivo(r.FechaHoraUT));
    // Far tighter than the 2e-3 allowed for directed cusps: at the birth the solar arc is zero, so
    // the cusps must come back practically unchanged.
    ExpectMismasCuspides(c, r.Casas, 1e-9);
    ProgresionSimpleB(r, c, TZona(0), TFechaLocal(0), TFechaObjetivo(r.FechaHoraUT));
    EXPECT_EQ(c.size(), N);
}

TEST_F(CalcAstrolDerivadas, BirthsBefore1900CountAgesOnTheContinuousDayCount) {
    // 1850-06-15 18:00 is stored as -(days) - 0.75 although it lies 0.25 day
    // after the start of its day count.
    TCartaData e;
    e.FechaHoraUT = Fecha(1850, 6, 15, 18);
    e.Latitud = 45;
    e.Longitud = -10;
    e.ModoDeltaT = 0;
    TCartaData r;
    CalcularCartaB(e, r);
    // Turns the stored value into a count that runs evenly: the day part plus the size of the
    // fraction, so -18000.75 becomes -17999.25. Read as a plain number, the stored value would put
    // the birth 1.5 days too early.
    const double nacimientoC =
        std::trunc(r.FechaHoraUT) + std::fabs(r.FechaHoraUT - std::trunc(r.FechaHoraUT));

    // Sixty years of life: the progressed chart is the birth plus sixty days.
    const double objetivo = nacimientoC + 60 * DiasPorAnio;
    InfoPlanetas p;
    InfoCasas c, a;
    // The target falls in 1910, where dates are positive, while the birth is negative, so the age
    // has to be counted across the zero of the day count.
    CalcularProgresionSecundaria(r, p, c, a, TZona(0), TFechaLocal(0), TFechaObjetivo(objetivo));
    TCartaData e60 = e;
    // The sixty days are added as hours through SumarHorasFecha, because plain addition to the
    // stored negative value would misplace the time of day.
    e60.FechaHoraUT = SumarHorasFecha(r.FechaHoraUT, THoras(60 * 24));
    TCartaData r60;
    CalcularCarta(e60, r60);
    ASSERT_EQ(p.size(), N);
    EXPECT_NEAR(Dif(p[1].Longitud, r60.Planetas[1].Longitud), 0, 1e-6);
    // The Moon moves some thirteen times faster than the Sun, so the same tiny error in time shows
    // as a larger angle; hence the looser tolerance.
    EXPECT_NEAR(Dif(p[2].Longitud, r60.Planetas[2].Longitud), 0, 1e-5);

    // One year of life is the Naibod key, in the fractional arcs too (the
    // target, 1851, is stored in the calendar convention as well).
    const double unAnio = HistoricoTime::NormalizarFechaHora(nacimientoC + DiasPorAnio);
    Extended arco = 0;
    // Birth and target are both passed in the stored form. Subtracting them directly would count
    // their times of day backwards, so the routine has to convert them first.
    CalcularDireccionNaibodB(r.Planetas, r.Casas, r.CasasAR, arco, a, c, p, TLatitud(r.Latitud),
                             TOblicuidad(r.Oblicuidad), TFechaNacimiento(r.FechaHoraUT),
                             TFechaObjetivo(unAnio));
    // An age of exactly one year makes the factor 1, which leaves the key itself.
    EXPECT_NEAR(static_cast<double>(arco), ClaveNaibod, 1e-10);
    CalcularDireccionNaibodLongitud(r.Planetas, r.Casas, p, arco, c,
                                    TFechaNacimiento(r.FechaHoraUT), TFechaObjetivo(unAnio));
    EXPECT_NEAR(static_cast<double>(arco), ClaveNaibod, 1e-10);
}
