// The radix transcurrido's pairs, orb, order and texts, and one whole
// computation against the engine.
#include <gtest/gtest.h>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "FormRadixTranscurridoRSModelo.h"
#include "NumText.h"

using namespace FormRadixTranscurridoRS;

namespace {
// Bodies count from 1, so slot 0 stays unused and the 13 slots hold at most twelve values. Bodies
// past the end of the list keep their default position.
InfoPlanetas Cuerpos(std::initializer_list<Extended> asc) {
    InfoPlanetas p(13);
    int i = 1;
    for (Extended v : asc) p[i++].PosicionAscensional = v;
    return p;
}
}  // namespace

TEST(RadixTranscurridoRS, AscensionalDistance) {
    struct {
        // The result is the shorter arc after whole turns are dropped: 350 to 10 gives 20, and 725
        // is 5 after two turns, so its distance from 5 is 0.
        Extended a, b, r;
    } casos[] = {{350, 10, 20}, {10, 350, 20}, {0, 180, 180},
                 {30, 30, 0},   {0, 540, 180}, {5, 725, 0}};
    for (const auto& c : casos)
        EXPECT_NEAR(DistanciaAscensional(c.a, c.b), c.r, 1e-12) << c.a << " " << c.b;
}

TEST(RadixTranscurridoRS, OrbBoundsAreInclusive) {
    const InfoPlanetas dir = Cuerpos({10, 20});
    const InfoPlanetas rs = Cuerpos({10, 21, 22.5});
    const auto orbe0 = CalcularPares(dir, rs, 0);
    ASSERT_EQ(orbe0.size(), 144u);
    // Finds pair (i, j) by position, which holds only while the pairs are in the order
    // CalcularPares gave them, 12 return bodies for each directed one.
    auto dentro = [](const TArrParTranspuestoRS& p, int i, int j) {
        return p[(i - 1) * 12 + (j - 1)].DentroDeOrbe;
    };
    EXPECT_TRUE(dentro(orbe0, 1, 1));   // exact
    EXPECT_FALSE(dentro(orbe0, 2, 2));  // 1.0 away
    const auto orbe1 = CalcularPares(dir, rs, 1);
    EXPECT_TRUE(dentro(orbe1, 2, 2));  // exactly 1.0
    EXPECT_FALSE(dentro(orbe1, 2, 3));
    // The separator is shared state. Both texts are built while the comma is set, and the point is
    // back before anything is checked.
    NumText::SetScreenDecimalSeparator(',');
    const std::string t = TextoResultado(orbe1, 1);
    const auto filas = Filas(orbe1);
    NumText::SetScreenDecimalSeparator('.');
    EXPECT_EQ(t.substr(t.find(" de 144")), " de 144 pares dentro del orbe de 1,0 grados.");
    EXPECT_EQ(filas[13], (std::vector<std::string>{"Luna", "Luna", "1,00", "Si"}));
}

TEST(RadixTranscurridoRS, HeaderPressesSortStably) {
    TArrParTranspuestoRS p = CalcularPares(Cuerpos({10, 20}), Cuerpos({10, 21}), 1);
    TOrden orden;
    // A first press sorts ascending, and false comes before true. The first pair out of orb is 10
    // against 21, directed body 1 with return body 2.
    orden.Pulsar(3);
    Ordenar(p, orden.Columna, orden.Ascendente);
    EXPECT_FALSE(p.front().DentroDeOrbe);
    EXPECT_TRUE(p.back().DentroDeOrbe);
    // Equal keys keep the order found: directed body, then return body.
    EXPECT_EQ(p.front().Transpuesto, 1);
    EXPECT_EQ(p.front().PlanetaRS, 2);
    orden.Pulsar(3);
    EXPECT_FALSE(orden.Ascendente);
    // Descending has to be a stable sort of its own. Reversing the ascending list would not put
    // pair (1, 1) first.
    Ordenar(p, orden.Columna, orden.Ascendente);
    EXPECT_TRUE(p.front().DentroDeOrbe);
    EXPECT_EQ(p.front().Transpuesto, 1);
    EXPECT_EQ(p.front().PlanetaRS, 1);
    orden.Pulsar(0);
    EXPECT_TRUE(orden.Ascendente);
    Ordenar(p, 0, true);
    EXPECT_STREQ(NombreCuerpo(p.front().Transpuesto), "Fortuna");  // plain text order
}

TEST(RadixTranscurridoRS, WholeComputationSortsByDistance) {
    const double ut = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
    TCartaData natal;
    CalcAstrol::CalcularCarta(CartasDP::Natal(ut), natal);
    natal.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
    // Local 14:30 in zone 2 is the 12:30 UT the chart was cast for.
    natal.HoraLocal = DateTimeRtl::EncodeTime(14, 30, 0, 0);
    natal.Zona = 2;
    TPersona p;
    p.FechaNac = natal.FechaLocal;
    p.Hora = natal.HoraLocal;
    p.TZHoras = 2;
    TArrParTranspuestoRS pares;
    EXPECT_EQ(Calcular(TPersona{}, natal, 2026, 40.4, 3.7, 1, false, pares), TextoSinFecha);
    ASSERT_EQ(Calcular(p, natal, 2026, 40.4, 3.7, 1, false, pares), "");
    ASSERT_EQ(pares.size(), 144u);
    // Calcular hands the pairs over already sorted by distance, with no call to Ordenar.
    for (size_t i = 1; i < pares.size(); ++i)
        EXPECT_LE(pares[i - 1].Diferencia, pares[i].Diferencia);
    EXPECT_EQ(Calcular(p, natal, 0, 40.4, 3.7, 1, false, pares), TextoSinRetorno);
}
