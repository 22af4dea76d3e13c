#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalcAstrol.h"

using namespace CalcAstrol;
using ComunData::OrbesPorDefecto;

namespace {

TTablasOrbes Defecto() {
    TTablasOrbes o;
    OrbesPorDefecto(o);
    return o;
}

TTablaOrbes Uniforme(Extended orbe) {
    TTablaOrbes t;
    t.fill(orbe);
    return t;
}

// A chart whose bodies and cusps sit far from each other's angles except where
// a test puts them.
struct TCartaPrueba {
    InfoPlanetas planetas = InfoPlanetas(13);
    InfoCasas casas = InfoCasas(13);
    InfoCasas casasAR = InfoCasas(13);
};

}  // namespace

TEST(CalcAstrolHayAspecto, DefaultZodiacalBodyOrbs) {
    const TTablaOrbes& tpe = Defecto().TPE;
    TAspectoHallado h;
    ASSERT_TRUE(AspectoEntrePuntos(tpe, 0, 180.5L, h));
    EXPECT_EQ(h.Aspecto, 12);
    EXPECT_FLOAT_EQ(h.Desviacion, 0.5f);
    EXPECT_NEAR(h.Fuerza, (1 - 0.5 / 7) * 100, 1e-4);

    EXPECT_FALSE(AspectoEntrePuntos(tpe, 10, 350, h));  // 20 degrees: 15 is 5 off with orb 1
    EXPECT_EQ(h.Aspecto, 0);
    EXPECT_EQ(h.Desviacion, 0);

    EXPECT_FALSE(AspectoEntrePuntos(tpe, 350 - 720, 10 + 360 * 3, h));  // same pair, unwrapped
}

TEST(CalcAstrolHayAspecto, ToleranceAndUnusableInputs) {
    const TTablaOrbes t = Uniforme(1);
    TAspectoHallado h;
    EXPECT_TRUE(AspectoEntrePuntos(t, 0, 60 + 1 + 5e-7L, h));
    EXPECT_EQ(h.Aspecto, 4);
    EXPECT_FALSE(AspectoEntrePuntos(t, 0, 60 + 1 + 2e-6L, h));
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    for (Extended malo : {nan, inf, 1e9L, -1e9L}) {
        EXPECT_FALSE(AspectoEntrePuntos(t, malo, 0, h));
        EXPECT_FALSE(AspectoEntrePuntos(t, 0, malo, h));
    }
}

TEST(CalcAstrolHayAspecto, ClosestAngleWinsAndSwitches) {
    TAspectoHallado h;
    ASSERT_TRUE(AspectoEntrePuntos(Uniforme(10), 0, 24, h));
    EXPECT_EQ(h.Aspecto, 2);  // 30 degrees, 6 off, beats 15 at 9 off
    EXPECT_FLOAT_EQ(h.Desviacion, 6);
    ASSERT_TRUE(AspectoEntrePuntos(Uniforme(10), 0, 22.5L, h));
    EXPECT_EQ(h.Aspecto, 1);  // tie keeps the lower index

    TTablaOrbes t = Uniforme(3);
    t[0] = 0;  // orb 0 switches conjunction off
    EXPECT_FALSE(AspectoEntrePuntos(t, 5, 6, h));
    t[0] = -1;
    EXPECT_FALSE(AspectoEntrePuntos(t, 5, 6, h));

    THabilitados doce(12, false);  // fewer than 13 entries: ignored
    EXPECT_TRUE(HayAspecto(Uniforme(3), doce, 5, 6, h));
    THabilitados trece(13, true);
    trece[0] = false;
    EXPECT_FALSE(HayAspecto(Uniforme(3), trece, 5, 6, h));
    EXPECT_TRUE(HayAspecto(Uniforme(3), trece, 5, 66, h));
}

TEST(CalcAstrolListar, OrderTablesAndFrames) {
    // Only conjunctions and squares switched on, with distinct orbs per table.
    TTablasOrbes o;
    o.TPE.fill(0);
    o.TCE.fill(0);
    o.TPA.fill(0);
    o.TPE[0] = 5;
    o.TPE[6] = 1;
    o.TCE[0] = 3;
    o.TCE[6] = 3;
    o.TPA[0] = 4.5L;

    TCartaPrueba c;
    for (int i = 1; i <= 12; ++i) {
        c.planetas[i].Longitud = std::nanl("");
        c.planetas[i].PosicionAscensional = std::nanl("");
        c.casas[i].Longitud = std::nanf("");
        c.casasAR[i].Longitud = std::nanf("");
    }
    c.planetas[2].Longitud = 100;
    c.planetas[5].Longitud = 190.5L;  // body 2 - body 5: square, 0.5 off
    c.casas[4].Longitud = 8;          // body 2 - cusp 4: square 2 off, TCE only
    c.casas[10].Longitud = 104;       // body 2 - cusp 10: conjunction 4 off, TPE only
    c.casas[3].Longitud = 300;
    c.casas[11].Longitud = 302;  // cusp 3 - cusp 11: conjunction
    c.planetas[1].PosicionAscensional = 30;
    c.casasAR[4].Longitud = 34.5f;  // ascensional: body 1 - cusp 4 at the TPA orb

    auto es = [](const TVector& v, int ta, int ia, int tb, int ib, int asp) {
        return v.TipoA == ta && v.IndiceA == ia && v.TipoB == tb && v.IndiceB == ib &&
               v.Aspecto == asp;
    };
    TVectores z;
    ListarVectoresTodos(c.planetas, c.casas, c.casasAR, o, ComunData::MarcoZodiacal, z);
    ASSERT_EQ(z.size(), 4u);
    EXPECT_TRUE(es(z[0], 0, 2, 0, 5, 6));
    EXPECT_TRUE(es(z[1], 0, 2, 1, 4, 6));
    EXPECT_TRUE(es(z[2], 0, 2, 1, 10, 0));
    EXPECT_TRUE(es(z[3], 1, 3, 1, 11, 0));
    for (const TVector& v : z) EXPECT_EQ(v.Marco, 0);
    EXPECT_NEAR(z[2].Fuerza, (1 - 4.0 / 5) * 100, 1e-4);
    EXPECT_EQ(z.capacity(), z.size());

    // Cusp 9 takes the TCE orbs: 4 off no longer fits.
    TCartaPrueba d = c;
    d.casas[9].Longitud = 104;
    d.casas[10].Longitud = std::nanf("");
    ListarVectoresTodos(d.planetas, d.casas, d.casasAR, o, 0, z);
    EXPECT_EQ(z.size(), 3u);

    TVectores ambos;
    CalcularVectores(c.planetas, c.casas, c.casasAR, o, ambos);
    ASSERT_EQ(ambos.size(), 5u);
    EXPECT_TRUE(es(ambos[4], 0, 1, 1, 4, 0));
    EXPECT_EQ(ambos[4].Marco, 1);
    EXPECT_NEAR(ambos[4].Desviacion, 4.5, 1e-6);

    THabilitados sinCuadraturas(13, true);
    sinCuadraturas[6] = false;
    ListarVectoresAmbos(c.planetas, c.casas, c.casasAR, o, sinCuadraturas, ambos);
    EXPECT_EQ(ambos.size(), 3u);

    TVectores destino = {TVector{}};
    AgregarVectores(destino, ambos);
    ASSERT_EQ(destino.size(), 4u);
    EXPECT_TRUE(es(destino[1], 0, 2, 1, 10, 0));
}

TEST(CalcAstrolListar, ShortArraysCountAsZeroAndListIsEmptiedFirst) {
    InfoPlanetas planetas(3);
    planetas[1].Longitud = 120;
    planetas[2].Longitud = 240;
    InfoCasas vacias;
    TVectores lista(5);
    ListarVectoresTodos(planetas, vacias, vacias, Defecto(), 0, lista);
    // Bodies 3..12 and every cusp sit at 0: bodies 1 and 2 trine all of them.
    int bodyBody = 0, cuspCusp = 0;
    for (const TVector& v : lista) {
        if (v.TipoA == 0 && v.TipoB == 0) ++bodyBody;
        if (v.TipoA == 1) ++cuspCusp;
    }
    EXPECT_EQ(bodyBody, 1 + 10 + 10 + 45);  // 1-2 trine, 1 and 2 with 3..12, 3..12 among them
    EXPECT_EQ(cuspCusp, 66);
    EXPECT_EQ(lista.size(), 66u + 144u + 66u);  // every body-cusp pair too
}

TEST(CalcAstrolFiltro, Switches) {
    TFiltroAgenda f{};
    f.VectoresAngulo.fill(1);
    f.Planetas[4] = 1;  // body 5 on
    f.Casas[9] = 1;     // cusp 10 on
    f.ModoPlanetaPlaneta = 1;
    f.ModoCasaCasa = 1;
    f.ModoPlanetaCasa = 1;

    TVector pp{0, 5, 0, 7, 6, 0, 0, 0};
    EXPECT_TRUE(VectorPermitido(pp, f));
    pp.IndiceA = 6;
    EXPECT_FALSE(VectorPermitido(pp, f));
    pp.IndiceA = 5;
    f.VectoresAngulo[6] = 0;
    EXPECT_FALSE(VectorPermitido(pp, f));
    f.VectoresAngulo[6] = 1;
    pp.Aspecto = 13;
    EXPECT_FALSE(VectorPermitido(pp, f));
    pp.Aspecto = 6;
    f.ModoPlanetaPlaneta = 0;
    EXPECT_FALSE(VectorPermitido(pp, f));

    TVector cc{1, 10, 1, 3, 0, 0, 0, 0};
    EXPECT_TRUE(VectorPermitido(cc, f));
    f.ModoCasaCasa = 0;
    EXPECT_FALSE(VectorPermitido(cc, f));

    // Mixed: byte 38 on, 39 off: needs body and cusp on; 39 on: cusp only.
    TVector pc{0, 6, 1, 10, 0, 0, 0, 0};
    EXPECT_FALSE(VectorPermitido(pc, f));  // body 6 off
    TVector cp{1, 10, 0, 5, 0, 0, 0, 0};
    EXPECT_TRUE(VectorPermitido(cp, f));  // reversed ends, body 5 on
    f.ModoCasaPlaneta = 1;
    EXPECT_TRUE(VectorPermitido(pc, f));
    pc.IndiceB = 11;  // cusp 11 off
    EXPECT_FALSE(VectorPermitido(pc, f));
    pc.IndiceB = 13;
    f.Casas.fill(1);
    EXPECT_FALSE(VectorPermitido(pc, f));  // index outside 1..12
    pc.IndiceB = 10;
    f.ModoPlanetaCasa = 0;
    f.ModoCasaPlaneta = 0;
    EXPECT_FALSE(VectorPermitido(pc, f));
}
