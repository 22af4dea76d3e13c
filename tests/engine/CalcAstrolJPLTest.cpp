// The choice of back-end for a chart: the JPL file when it holds every moment
// the chart reads, the analytic series otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "Efemerides.h"
#include "JPLEngine.h"

using namespace CalcAstrol;

namespace {

constexpr int N = ComunData::LongitudArregloCarta;
constexpr double kJD1899 = 2415018.5;  // 1899-12-30 00:00

const std::string kFixture = std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421";

class CalcAstrolJPL : public ::testing::Test {
protected:
    double primero = 0, ultimo = 0;

    void SetUp() override {
        JPLEngine::EscanearCarpeta(kFixture);
        ASSERT_TRUE(JPLEngine::Activo());
        primero = JPLEngine::Estado().Catalogo[0].PrimerDia;
        ultimo = JPLEngine::Estado().Catalogo[0].UltimoDia;
    }
    void TearDown() override { JPLEngine::LiberarCatalogo(); }

    // A chart at a terrestrial Julian day (delta T off, so UT = TT).
    static TCartaData Carta(double jd) {
        TCartaData e;
        e.FechaHoraUT = jd - kJD1899;
        e.Latitud = 40;
        e.Longitud = 3;
        e.ModoDeltaT = 0;
        TCartaData c;
        CalcularCarta(e, c);
        return c;
    }
};

// The analytic bodies of a chart's moment and obliquity.
InfoPlanetas Analiticos(const TCartaData& c) {
    InfoPlanetas p(N);
    CalcAstron::CalcularPlanetasAnaliticos(p, c.FechaHoraTT, c.DiaJuliano, c.Oblicuidad);
    for (int i = 1; i < N; ++i) p[i].Longitud = CalcAstron::Normalizar360(p[i].Longitud);
    return p;
}

bool DelAnalitico(const TCartaData& c) {
    const InfoPlanetas a = Analiticos(c);
    for (int i = 1; i <= 11; ++i)
        if (c.Planetas[i].Longitud != a[i].Longitud || c.Planetas[i].Latitud != a[i].Latitud)
            return false;
    return true;
}

}  // namespace

TEST_F(CalcAstrolJPL, DateNoFileCoversComesFromTheAnalyticSeries) {
    const double jd = 2446135.5;  // 1985
    EXPECT_TRUE(DelAnalitico(Carta(jd)));
}

TEST_F(CalcAstrolJPL, CoveredDateComesFromTheFile) {
    const double jd = 2451545.0;
    const TCartaData c = Carta(jd);
    const InfoPlanetas a = Analiticos(c);
    EXPECT_FALSE(DelAnalitico(c));
    // Both back-ends agree within their accuracy.
    for (int i = 1; i <= 9; ++i) {
        double d = std::fabs(static_cast<double>(c.Planetas[i].Longitud - a[i].Longitud));
        EXPECT_LT(std::min(d, 360 - d) * 3600, i == 2 ? 15 : 3) << i;
        EXPECT_EQ(c.Planetas[i].Retrogrado, a[i].Retrogrado) << i;
    }
    EXPECT_EQ(c.Planetas[11].Retrogrado, 1);
    EXPECT_EQ(c.Planetas[11].Latitud, 1e-12L);
    // The Sun before aberration is about 20.5" ahead of the apparent Sun.
    EXPECT_NEAR((c.LongitudSolVerdadero - static_cast<double>(c.Planetas[1].Longitud)) * 3600, 20.5,
                0.5);
    Extended ar = 0, dec = 0;
    CalcAstron::EclipticaAEcuatorial(ar, dec, c.Planetas[5].Longitud, c.Planetas[5].Latitud,
                                     c.Oblicuidad);
    // Double-precision sines in the JPL path: equal well below 1e-9 degree.
    EXPECT_NEAR(static_cast<double>(c.Planetas[5].AscensionRecta - ar), 0, 1e-9);
    EXPECT_NEAR(static_cast<double>(c.Planetas[5].Declinacion - dec), 0, 1e-9);
}

TEST_F(CalcAstrolJPL, MercuryRetrogradeFromTheFile) {
    // Mercury stood retrograde from 2000-02-21 to 2000-03-14.
    EXPECT_EQ(Carta(2451605.5).Planetas[3].Retrogrado, 1);  // 2000-03-01
    EXPECT_EQ(Carta(2451635.5).Planetas[3].Retrogrado, 0);  // 2000-03-31
}

TEST_F(CalcAstrolJPL, NearTheEndsOfTheFileTheAnalyticSeriesTakesOver) {
    // One day after the first covered day the light-time moments are inside.
    TCartaData c;
    ASSERT_NO_THROW(c = Carta(primero + 1));
    EXPECT_FALSE(DelAnalitico(c));
    // Light time would read before the first covered day, the retrograde
    // test after the last one.
    for (double jd : {primero, primero + 0.1, ultimo - 5, ultimo}) {
        ASSERT_NO_THROW(c = Carta(jd)) << jd;
        EXPECT_TRUE(DelAnalitico(c)) << jd;
    }
}

TEST_F(CalcAstrolJPL, TrialMomentBodiesUseTheSameChoice) {
    TCartaData radix;
    radix.ModoDeltaT = 0;
    InfoPlanetas p;
    PlanetasEnFecha(radix, p, TFechaUT(2451545.0 - kJD1899));
    const TCartaData c = Carta(2451545.0);
    for (int i = 1; i <= 11; ++i)
        EXPECT_NEAR(static_cast<double>(p[i].Longitud), static_cast<double>(c.Planetas[i].Longitud),
                    1e-9)
            << i;
}

// Retrograde flags beside real stations, with each back-end: the stations are
// found from the positions alone, and each flag is checked a little more than
// the body's own test step away from its station, so that a step much longer
// than the table's shows as a wrong flag.
TEST_F(CalcAstrolJPL, RetrogradeFlagsBesideRealStations) {
    const auto jpl = [](double jd) { return Carta(jd).Planetas; };
    const auto analitico = [](double jd) {
        InfoPlanetas p(N);
        CalcAstron::CalcularPlanetasAnaliticos(p, 0, jd, CalcAstron::Oblicuidad(true, jd));
        return p;
    };
    const auto avance = [](Extended desde, Extended hasta) {
        Extended d = hasta - desde;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d;
    };
    const double desde = primero + 20, hasta = ultimo - 40;
    for (int usarJPL = 0; usarJPL < 2; ++usarJPL) {
        const auto cuerpos = [&](double jd) { return usarJPL ? jpl(jd) : analitico(jd); };
        std::vector<InfoPlanetas> diarios;
        for (double jd = desde; jd <= hasta; jd += 1) diarios.push_back(cuerpos(jd));
        for (int b = 3; b <= 10; ++b) {
            const double margen =
                1.5 *
                    std::max<double>(Efemerides::PasoRetrogradoJPL[b],
                                     static_cast<double>(Efemerides::PasoRetrogradoAnalitico[b])) +
                1;
            int estaciones = 0;
            for (size_t k = 1; k + 1 < diarios.size() && estaciones < 3; ++k) {
                const Extended antes = avance(diarios[k - 1][b].Longitud, diarios[k][b].Longitud);
                const Extended despues = avance(diarios[k][b].Longitud, diarios[k + 1][b].Longitud);
                if ((antes < 0) == (despues < 0)) continue;
                ++estaciones;
                const double estacion = desde + k;
                for (double t : {estacion - margen - 1, estacion + margen + 1}) {
                    if (t < desde || t > hasta) continue;
                    const InfoPlanetas p = cuerpos(t);
                    const bool retro = avance(p[b].Longitud, cuerpos(t + 0.05)[b].Longitud) < 0;
                    EXPECT_EQ(p[b].Retrogrado, retro ? 1 : 0)
                        << (usarJPL ? "JPL" : "analytic") << " body " << b << " jd " << t;
                }
            }
            EXPECT_GT(estaciones, 0) << b;
        }
    }
}

// A search that follows one body reads its mundane position alone: it must be
// the whole chart's value to the last bit, on the file and off it, with and
// without delta T, before 1900 and at a southern latitude.
TEST_F(CalcAstrolJPL, OneBodysMundanePositionIsTheWholeChartsValue) {
    struct TCaso {
        double jd, lat, lonEste, modoDeltaT;
    };
    const TCaso casos[] = {
        {2451545.25, 40.4, -3.7, 1},       // on the file
        {primero + 1.1, -34.6, -58.4, 0},  // near its start: analytic bodies
        {2460380.6, 40.4, -3.7, 1},        // 2024, analytic
        {2396758.3, 51.5, 0.1, 1},         // 1850
    };
    for (const TCaso& c : casos) {
        const double ut = c.jd - kJD1899;
        TCartaData carta;
        ASSERT_TRUE(CalcularCartaEnRegistro(TFechaUT(ut), TLatitud(c.lat), TLongitudEste(c.lonEste),
                                            TModoDeltaT(c.modoDeltaT), carta));
        std::array<Extended, 13> pos{};
        for (int n = 0; n <= 12; ++n) {
            const std::uint16_t mascara = n == 0 ? 0x1FFE : static_cast<std::uint16_t>(1u << n);
            ASSERT_TRUE(PosicionesCuadranteEnFecha(TFechaUT(ut), TLatitud(c.lat),
                                                   TLongitudEste(c.lonEste),
                                                   TModoDeltaT(c.modoDeltaT), mascara, pos));
            for (int b = 1; b <= 12; ++b) {
                if (n == 0 || b == n)
                    EXPECT_EQ(pos[b], carta.Planetas[b].PosicionCuadrante)
                        << c.jd << " cuerpo " << b << " mascara " << n;
                else
                    EXPECT_EQ(pos[b], 0) << c.jd << " cuerpo " << b << " no pedido";
            }
        }
    }
    std::array<Extended, 13> pos{};
    pos.fill(7);
    EXPECT_FALSE(PosicionesCuadranteEnFecha(TFechaUT(-800000), TLatitud(40), TLongitudEste(0),
                                            TModoDeltaT(1), 0x1FFE, pos));
    EXPECT_EQ(pos[1], 0);
}

// A sweep's start and end positions read one body's longitude alone: it must
// be the whole chart's value to the last bit, on the file and off it, with and
// without delta T, before 1900, and fail where the chart fails.
TEST_F(CalcAstrolJPL, OneBodysLongitudeIsTheWholeChartsValue) {
    struct TCaso {
        double jd, lat, lonEste, modoDeltaT;
    };
    std::vector<TCaso> casos = {
        {2451545.25, 40.4, -3.7, 1},       // on the file
        {2451545.25, 40.4, -3.7, 0},       // on the file, no delta T
        {primero + 1.1, -34.6, -58.4, 0},  // near its start: analytic bodies
        {ultimo - 0.2, 60.2, 24.9, 1},     // near its end
        {2460380.6, 40.4, -3.7, 1},        // 2024, analytic
        {2446217.883, 40.4168, -3.7038, 1},  // 1985
        {2396758.3, 51.5, 0.1, 1},         // 1850
        {2396758.3, 51.5, 0.1, 0},
    };
    // Odd moments through a month, where a sweep bisects.
    for (int k = 0; k < 40; ++k) casos.push_back({2446217.5 + k * 0.7731234567, 40.4, -3.7, 1});
    for (const TCaso& c : casos) {
        const double ut = c.jd - kJD1899;
        TCartaData carta;
        ASSERT_TRUE(CalcularCartaEnRegistro(TFechaUT(ut), TLatitud(c.lat), TLongitudEste(c.lonEste),
                                            TModoDeltaT(c.modoDeltaT), carta));
        std::array<Extended, 13> lon{};
        for (int n = 0; n <= 11; ++n) {
            const std::uint16_t mascara = n == 0 ? 0x0FFE : static_cast<std::uint16_t>(1u << n);
            ASSERT_TRUE(LongitudesEnFecha(TFechaUT(ut), TLatitud(c.lat), TLongitudEste(c.lonEste),
                                          TModoDeltaT(c.modoDeltaT), mascara, lon));
            for (int b = 1; b <= 11; ++b) {
                if (n == 0 || b == n)
                    EXPECT_EQ(lon[b], carta.Planetas[b].Longitud)
                        << c.jd << " cuerpo " << b << " mascara " << n;
                else
                    EXPECT_EQ(lon[b], 0) << c.jd << " cuerpo " << b << " no pedido";
            }
            EXPECT_EQ(lon[12], 0);
        }
    }
    std::array<Extended, 13> lon{};
    lon.fill(7);
    EXPECT_FALSE(LongitudesEnFecha(TFechaUT(-800000), TLatitud(40), TLongitudEste(0), TModoDeltaT(1),
                                   0x0FFE, lon));
    EXPECT_EQ(lon[2], 0);
    EXPECT_FALSE(LongitudesEnFecha(TFechaUT(std::nan("")), TLatitud(40), TLongitudEste(0),
                                   TModoDeltaT(1), 0x0004, lon));
}
