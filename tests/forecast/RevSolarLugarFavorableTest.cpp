// Favourable longitudes of a solar return, and a return re-placed at one of
// them: its ARMC lands on the targets' mean in the candidate's sector.
#include <gtest/gtest.h>

#include <cmath>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "RevSolarGeo.h"
#include "RevSolarLugarFavorable.h"

using namespace RevSolarLugarFavorable;

TEST(RevSolarLugarFavorable, SectorMeanAndLongitude) {
    struct {
        // PosicionEnSector reduces an angle to its place in a 30 degree sector, from 0 up to but
        // not including 30. Negative input counts up from the sector below, so -10 gives 20, and
        // 60 falls on a boundary and gives 0.
        Extended x, r;
    } sectores[] = {{-10, 20}, {365, 5}, {60, 0}, {29.5, 29.5}};
    for (const auto& c : sectores) EXPECT_NEAR(PosicionEnSector(c.x), c.r, 1e-12) << c.x;

    EXPECT_NEAR(MediaCircular30({29, 1}), 0, 1e-9);  // not 15
    EXPECT_NEAR(MediaCircular30({10, 20}), 15, 1e-9);
    EXPECT_EQ(MediaCircular30({}), 0);
    const Extended m = MediaCircular30({28, 29, 2});
    // The mean of 28, 29 and 2 sits just under the wrap, near 29.67, and the range is half open,
    // so a result of exactly 30 would fail.
    EXPECT_TRUE(m >= 0 && m < 30) << static_cast<double>(m);

    // The first argument is in hours and the second in degrees: 190 - 12 * 15 = 10. For 0 hours,
    // 200 passes 180 and wraps to -160.
    EXPECT_NEAR(LongitudParaSector(0, 200), -160, 1e-12);
    EXPECT_NEAR(LongitudParaSector(12, 190), 10, 1e-12);
    EXPECT_NEAR(LongitudParaSector(0, 180), 180, 1e-12);  // (-180, 180]

    std::array<Extended, 12> c{};
    LongitudesCandidatas(c, 1, 5);
    for (int i = 0; i < 12; ++i) {
        // Candidates come wrapped, so they are compared modulo 360. For i = 11 the plain value is
        // 320, which may stand as -40.
        const Extended d = std::remainder(static_cast<double>(c[i] - (5 + 30 * i - 15)), 360.0);
        EXPECT_NEAR(d, 0, 1e-9) << i;
    }
}

TEST(RevSolarLugarFavorable, CandidateText) {
    EXPECT_EQ(TextoCandidata(-0.5), "00\xC2\xB0 30' 00\" W");
    EXPECT_EQ(TextoCandidata(0), "00\xC2\xB0 00' 00\" E");
    // 12.999999 degrees is 12 59' 59.9964", so rounding the seconds to 60 has to raise both
    // minutes and degrees.
    EXPECT_EQ(TextoCandidata(12.999999), "13\xC2\xB0 00' 00\" E");  // rounded seconds carry
}

TEST(RevSolarLugarFavorable, TargetsSkipValuesThatAreNotNumbers) {
    TCartaData c;
    c.Planetas.resize(13);
    c.CasasAR.resize(13);
    c.Planetas[1].PosicionAscensional = 95;
    c.Planetas[2].PosicionAscensional = NAN;
    c.CasasAR[10].Longitud = 271.5f;
    const TObjetivosAsc o = CalcularObjetivosAsc(c);
    EXPECT_TRUE(o.Hay[1]);
    EXPECT_NEAR(o.Valor[1], 5, 1e-12);
    EXPECT_FALSE(o.Hay[2]);
    // Slots 1 to 12 hold the bodies and cusps follow them, so cusp 10 is slot 12 + 10 = 22.
    EXPECT_TRUE(o.Hay[22]);
    EXPECT_NEAR(o.Valor[22], 1.5, 1e-6);
}

// Re-placed at candidate i at the return moment, the return's ARMC is the
// targets' circular mean plus 30 i.
TEST(RevSolarLugarFavorable, ReturnReplacedAtACandidateHitsTheSector) {
    const double nacimiento = DateTimeRtl::EncodeDateTime(1985, 6, 1, 14, 30, 0, 0);
    TCartaData natal;
    CalcAstrol::CalcularCarta(CartasDP::Natal(nacimiento, 40.4, 3.7), natal);
    TPersona p;
    p.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 1);
    p.Hora = DateTimeRtl::EncodeTime(14, 30, 0, 0);
    RevSolarGeo::TDatosNatalesRetorno d;
    RevSolarGeo::DatosNatalesDeCarta(natal, d);
    for (bool polich : {false, true}) {
        SCOPED_TRACE(polich);
        double momento = 0;
        InfoCasas cus, ar;
        TCartaData rs;
        RevSolarGeo::CalcularRevolucionSolar(p, 2026, momento, cus, ar, d, 40.4, -3.7, nullptr,
                                             polich, rs);
        ASSERT_NE(momento, 0);
        const TObjetivosAsc o = CalcularObjetivosAsc(natal);
        const Extended media = MediaCircular30({o.Valor[1], o.Valor[4], o.Valor[13]});
        std::array<Extended, 12> cand{};
        LongitudesCandidatas(cand, HoraSidereaDeRetorno(rs), media);
        for (int i : {0, 5, 11}) {
            // ReubicarCartaRS rewrites the chart it is given, so each candidate starts from a
            // fresh copy of the return.
            TCartaData r = rs;
            RevSolarGeo::ReubicarCartaRS(polich, r, cus, ar, static_cast<double>(cand[i]), 40.4,
                                         momento, d.MomentoUT);
            const double esperado = std::fmod(static_cast<double>(media) + 30 * i, 360.0);
            // The remainder lets 359.9999999 match an expected 0.
            EXPECT_NEAR(std::remainder(r.ARMC - esperado, 360.0), 0, 1e-6) << i;
        }
    }
}
