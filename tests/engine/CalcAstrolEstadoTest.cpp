// The process-wide active and outer chart state, the return-chart assembly and
// the KVL conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

using namespace CalcAstrol;

namespace {

constexpr int N = ComunData::LongitudArregloCarta;

TDateTime Fecha(int y, int m, int d, int h = 0) {
    return DateTimeRtl::EncodeDateTime(y, m, d, h, 0, 0, 0);
}

class CalcAstrolEstado : public ::testing::Test {
protected:
    void SetUp() override {
        JPLEngine::LiberarCatalogo();
        Estado().Reiniciar();
    }
    // The state is shared by the whole process, so it is also reset afterwards; otherwise these
    // charts would remain for the tests that follow.
    void TearDown() override { Estado().Reiniciar(); }
};

// Cusp h is desde + paso * h and is not reduced to 360. Circulo(100) has 400 at cusp 10, a value
// no calculated chart holds, so it marks copied cusps. A smaller n gives a short array.
InfoCasas Circulo(float desde, float paso = 30, size_t n = N) {
    InfoCasas c(n);
    for (size_t h = 1; h < n; ++h) c[h].Longitud = desde + paso * static_cast<float>(h);
    return c;
}

}  // namespace

TEST_F(CalcAstrolEstado, StartState) {
    const TEstadoCartas& e = Estado();
    // The arrays have their full length right after a reset, so they can be indexed before any
    // chart is calculated.
    EXPECT_EQ(e.PlanetasActivos.size(), N);
    EXPECT_EQ(e.CasasARExternas.size(), N);
    EXPECT_FALSE(e.CartaExternaValida);
    EXPECT_FALSE(e.ModoRevSolar);
}

TEST_F(CalcAstrolEstado, OuterChartOfAMoment) {
    CalcularCartaExterna(TFechaUT(Fecha(2001, 9, 9, 9)), TLatitud(41.9), TLongitudEste(12.5),
                         TModoDeltaT(1));
    const TEstadoCartas& e = Estado();
    ASSERT_TRUE(e.CartaExternaValida);
    // The east longitude of the argument is stored positive to the west.
    EXPECT_EQ(e.CartaExterna.Longitud, -12.5);
    EXPECT_EQ(e.CartaExterna.Zona, 0);
    EXPECT_GT(e.CartaExterna.DeltaT, 60);
    for (int i = 1; i < N; ++i) {
        // The separate outer arrays must mirror the ones inside the outer chart.
        EXPECT_EQ(e.PlanetasExternos[i].Longitud, e.CartaExterna.Planetas[i].Longitud);
        EXPECT_EQ(e.CasasExternas[i].Longitud, e.CartaExterna.Casas[i].Longitud);
        EXPECT_EQ(e.CasasARExternas[i].Longitud, e.CartaExterna.CasasAR[i].Longitud);
    }

    // A calculation that fails keeps the arrays and marks the outer chart invalid.
    const InfoPlanetas antes = e.PlanetasExternos;
    // The NaN latitude makes the calculation fail after a successful one. The arrays still hold
    // the earlier chart, so the flag is what tells a reader that they no longer belong to a valid
    // one.
    CalcularCartaExternaB(TFechaUT(Fecha(2001, 9, 9, 9)),
                          TLatitud(std::numeric_limits<Extended>::quiet_NaN()), TLongitudEste(0),
                          TModoDeltaT(1));
    EXPECT_FALSE(e.CartaExternaValida);
    for (int i = 1; i < N; ++i) EXPECT_EQ(e.PlanetasExternos[i].Longitud, antes[i].Longitud);

    // Copying the outer chart into another record.
    CalcularCartaExternaB(TFechaUT(Fecha(2001, 9, 9, 9)), TLatitud(41.9), TLongitudEste(12.5),
                          TModoDeltaT(1));
    TCartaData c;
    // A marker for the moment, which the copy must leave alone while it brings in the bodies, the
    // cusps and the ARMC.
    c.FechaHoraUT = 5;
    CopiarCartaExterna(c);
    EXPECT_EQ(c.FechaHoraUT, 5);  // moment and place stay
    EXPECT_EQ(c.ARMC, e.CartaExterna.ARMC);
    // The ascendant of the copy is its first cusp.
    EXPECT_EQ(c.Ascendente, e.CasasExternas[1].Longitud);
    EXPECT_EQ(c.Planetas[3].Longitud, e.PlanetasExternos[3].Longitud);
}

TEST_F(CalcAstrolEstado, ActiveChartAndOuterTogether) {
    TCartaData radix;
    TCartaData e;
    e.FechaHoraUT = Fecha(1970, 1, 1, 12);
    // An unusual mode, to show where the outer chart gets its own: the call below has no delta-T
    // argument, so the mode must come from the radix. With 0.5 the resulting delta-T is 0.
    e.ModoDeltaT = 0.5;
    CalcularCarta(e, radix);
    FijarCartaActivaYExterna(radix, TFechaUT(Fecha(2020, 1, 1)), TLatitud(10), TLongitudEste(20));
    const TEstadoCartas& s = Estado();
    for (int i = 1; i < N; ++i)
        EXPECT_EQ(s.PlanetasActivos[i].Longitud, radix.Planetas[i].Longitud);
    EXPECT_EQ(s.CasasARActivas[10].Longitud, radix.CasasAR[10].Longitud);
    EXPECT_EQ(s.CartaExterna.ModoDeltaT, 0.5);
    EXPECT_EQ(s.CartaExterna.DeltaT, 0);

    // A chart with fewer than 13 bodies changes nothing.
    TCartaData corta;
    corta.Planetas.resize(5);
    // A recognisable longitude; if any part of the short chart were copied, body 1 would become 1.
    corta.Planetas[1].Longitud = 1;
    FijarCartaActiva(corta);
    EXPECT_EQ(s.PlanetasActivos[1].Longitud, radix.Planetas[1].Longitud);
}

TEST_F(CalcAstrolEstado, ReturnChartAssembly) {
    // Starts with a valid outer chart so that the assembly can be seen to clear the flag.
    CalcularCartaExterna(TFechaUT(Fecha(2001, 9, 9, 9)), TLatitud(41.9), TLongitudEste(12.5),
                         TModoDeltaT(1));
    TCartaData origen;
    TCartaData e;
    e.FechaHoraUT = Fecha(2005, 5, 5, 5);
    e.Latitud = -20;
    e.Longitud = 40;
    e.ModoDeltaT = 1;
    CalcularCarta(e, origen);

    // Cusp arrays of 12 entries leave the caller's cusps.
    TCartaData destino;
    // Cusp 1 is 1 + 30 = 31 here and 2 + 30 = 32 in the circle, which tells the two arrays apart.
    destino.Casas = Circulo(1);
    destino.CasasAR = Circulo(2);
    destino.FechaLocal = 123;
    ArmarCartaRetorno(destino, origen, InfoCasas(12), InfoCasas(12), TZona(-3));
    const TEstadoCartas& s = Estado();
    EXPECT_FALSE(s.CartaExternaValida);
    EXPECT_EQ(destino.Casas[1].Longitud, 31);
    EXPECT_EQ(destino.CasasAR[1].Longitud, 32);
    // The ascendant follows the cusps that end up in the chart, here the caller's, and not those
    // of origen.
    EXPECT_EQ(destino.Ascendente, 31);
    EXPECT_EQ(destino.Planetas[4].Longitud, origen.Planetas[4].Longitud);
    EXPECT_EQ(destino.FechaHoraUT, origen.FechaHoraUT);
    EXPECT_EQ(destino.Latitud, -20);
    EXPECT_EQ(destino.Longitud, 40);
    // The zone comes from the argument, while moment and place come from origen.
    EXPECT_EQ(destino.Zona, -3);
    EXPECT_EQ(destino.DiaJuliano, origen.DiaJuliano);
    EXPECT_EQ(destino.FechaLocal, 123);  // other fields as the caller left them
    EXPECT_EQ(s.PlanetasExternos[4].Longitud, origen.Planetas[4].Longitud);

    // Separately computed cusps go to the chart and the outer wheel.
    const InfoCasas casas = Circulo(100), casasAR = Circulo(200);
    ArmarCartaRetorno(destino, origen, casas, casasAR, TZona(-3));
    // 100 + 30 * 10 = 400: the cusps are passed on as given, without being reduced to the circle.
    EXPECT_EQ(destino.Casas[10].Longitud, 400);
    EXPECT_EQ(destino.MedioCielo, 400);
    EXPECT_EQ(s.CasasExternas[10].Longitud, 400);
    EXPECT_EQ(s.CasasARExternas[1].Longitud, 230);

    // Copying the outer chart right after: the return's arrays, not its scalars.
    TCartaData c;
    c.ARMC = 77;
    CopiarCartaExterna(c);
    // The outer chart is marked invalid now, so the marker stays. In the test of a valid outer
    // chart the same call did copy the ARMC.
    EXPECT_EQ(c.ARMC, 77);
    EXPECT_EQ(c.Casas[10].Longitud, 400);
    EXPECT_EQ(c.Planetas[4].Longitud, origen.Planetas[4].Longitud);
}

TEST_F(CalcAstrolEstado, PreparedReturn) {
    TCartaData origen;
    TCartaData e;
    e.FechaHoraUT = Fecha(2005, 5, 5, 5);
    e.Latitud = -20;
    e.ModoDeltaT = 1;
    CalcularCarta(e, origen);
    CalcularCartaExterna(TFechaUT(Fecha(2001, 9, 9, 9)), TLatitud(41.9), TLongitudEste(12.5),
                         TModoDeltaT(1));
    TCartaData destino;
    // Here the separate cusps go to the outer wheel alone and destino keeps those of origen,
    // whereas ArmarCartaRetorno puts them in both.
    PrepararRetorno(destino, origen, Circulo(100), Circulo(200), TFechaUT(999), TZona(2));
    const TEstadoCartas& s = Estado();
    EXPECT_FALSE(s.CartaExternaValida);
    EXPECT_EQ(s.CasasExternas[10].Longitud, 400);
    EXPECT_EQ(s.PlanetasExternos[2].Longitud, origen.Planetas[2].Longitud);
    EXPECT_EQ(destino.Casas[10].Longitud, origen.Casas[10].Longitud);
    EXPECT_EQ(destino.MedioCielo, origen.Casas[10].Longitud);
    EXPECT_EQ(destino.ARMC, origen.ARMC);
    EXPECT_EQ(destino.Latitud, -20);
    // The moment is the one passed in, not that of origen.
    EXPECT_EQ(destino.FechaHoraUT, 999);
    EXPECT_EQ(destino.Zona, 2);
}

TEST(CalcAstrolKVL, Positions) {
    InfoCasas ar(N);
    // Quadrants 1 and 4 are measured from cusp 10, forwards and backwards: 350 + 30 = 380, that is
    // 20, and 350 - 30 = 320. Quadrants 3 and 2 are measured in the same way from cusp 1: 80 + 30
    // = 110 and 80 - 30 = 50.
    ar[10].Longitud = 350;
    ar[1].Longitud = 80;
    struct Caso {
        int q;
        Extended p;
        Extended esperado;
    } casos[] = {
        {1, 30, 20},   {2, 30, 50}, {3, 30, 110},
        {4, 30, 320},  {1, 95, 80},  // offsets above 90 are 90
        {2, -5, 80},                 // below 0 are 0
        {0, 30, 1e10},               // no quadrant
        {5, 30, 1e10},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(PosicionKVL(ar, k.q, k.p), k.esperado) << k.q << " " << k.p;
    // 1e10 is the answer when there is no position; being far outside the circle, it cannot be
    // mistaken for an angle.
    EXPECT_EQ(PosicionKVL(ar, 1, std::numeric_limits<Extended>::quiet_NaN()), 1e10);
    EXPECT_EQ(PosicionKVL(InfoCasas(12), 1, 30), 1e10);
    ar[1].Longitud = std::numeric_limits<float>::quiet_NaN();
    // Quadrant 4 is measured from cusp 10, yet an invalid cusp 1 is enough to refuse the position:
    // both angles must be valid.
    EXPECT_EQ(PosicionKVL(ar, 4, 30), 1e10);
}

TEST(CalcAstrolKVL, Conversion) {
    TCartaData o;
    o.Planetas.resize(N);
    o.Casas = Circulo(0, 25);
    o.CasasAR.resize(N);
    o.CasasAR[10].Longitud = 100;
    // The angles are 100 degrees apart, so houses of 30 degrees counted from cusp 10 and from cusp
    // 1 do not meet, and each cusp shows which angle it was counted from.
    o.CasasAR[1].Longitud = 200;  // an unequal circle
    o.Planetas[1].Cuadrante = 0;
    o.Planetas[1].PosicionAscensional = 12.5;
    o.Planetas[2].Cuadrante = 3;
    // The 95 is limited to 90, and the 1 set below must be replaced by 200 + 90 = 290.
    o.Planetas[2].PosicionCuadrante = 95;
    o.Planetas[2].PosicionAscensional = 1;

    TCartaData d;
    ConvertirCartaKVL(o, d);
    auto ar = [&](int h) { return d.CasasAR[h].Longitud; };
    EXPECT_EQ(ar(11), 130);
    EXPECT_EQ(ar(9), 70);  // 11 and 9 symmetric around cusp 10
    EXPECT_EQ(ar(12), 160);
    EXPECT_EQ(ar(8), 40);
    // Cusps 2 and 3 are 200 - 60 = 140 and 200 - 30 = 170, before cusp 1, while 5 and 6 lie after
    // it.
    EXPECT_EQ(ar(2), 140);
    EXPECT_EQ(ar(6), 260);  // 2 and 6 symmetric around cusp 1
    EXPECT_EQ(ar(3), 170);
    EXPECT_EQ(ar(5), 230);
    EXPECT_EQ(ar(10), 100);  // angles unchanged
    EXPECT_EQ(ar(1), 200);
    // Cusp 4 keeps the 0 it had in the source; it is not derived from cusp 10.
    EXPECT_EQ(ar(4), 0);
    EXPECT_EQ(d.Casas[5].Longitud, o.Casas[5].Longitud);
    EXPECT_EQ(d.Planetas[1].PosicionAscensional, 12.5);  // quadrant 0: unchanged
    EXPECT_EQ(d.Planetas[2].PosicionAscensional, 290);   // ASC + 90
    // In place.
    ConvertirCartaKVL(o, o);
    // Source and target are the same object here, so the angles must be read before the cusps are
    // overwritten; the result equals that of the separate target.
    EXPECT_EQ(o.CasasAR[11].Longitud, 130);
}
