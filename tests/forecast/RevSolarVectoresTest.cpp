// The natal vectors with support of a solar-return year: selection, order,
// the ascensional test and the window's rows, on a hand-made chart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RevSolarSucesos_Vectores.h"

using namespace RevSolarSucesos;

namespace {

// Every point missing but: Sol 10, Luna 190, Mercurio 130.5, Venus 249.5,
// Marte 70.25, Saturno 100, C1 250.25, C2 70.25; all orbs 1 degree.
TCartaData Natal() {
    TCartaData c;
    c.Planetas.resize(13);
    for (auto& p : c.Planetas) p.Longitud = p.PosicionAscensional = std::nanl("");
    c.Casas.resize(13);
    c.CasasAR.resize(13);
    for (auto* cs : {&c.Casas, &c.CasasAR})
        for (auto& k : *cs) k.Longitud = std::nanf("");
    const Extended lon[] = {0, 10, 190, 130.5, 249.5, 70.25, NAN, 100};
    for (int i = 1; i <= 7; ++i) c.Planetas[i].Longitud = lon[i];
    c.Casas[1].Longitud = 250.25f;
    c.Casas[2].Longitud = 70.25f;
    return c;
}

TTablasOrbes Orbes() {
    TTablasOrbes o;
    o.TPE.fill(1);
    o.TCE.fill(1);
    o.TPA.fill(1);
    return o;
}

std::string Par(const TVector& v) {
    auto n = [](Byte t, Byte i) { return (t == ComunData::TipoCasa ? "C" : "P") + std::to_string(i); };
    return n(v.TipoA, v.IndiceA) + "-" + n(v.TipoB, v.IndiceB) + ":" + std::to_string(v.Aspecto);
}

}  // namespace

TEST(VectoresRS, RankOfEachVector) {
    const Integer esperado[13] = {2, 5, 4, 6, 1, 7, 11, 8, 0, 9, 3, 10, 12};
    for (Integer k = 0; k <= 12; ++k) EXPECT_EQ(RangoVector(k), esperado[k]) << k;
    EXPECT_EQ(RangoVector(13), 99);
    EXPECT_EQ(RangoVector(-1), 99);
}

TEST(VectoresRS, SupportedVectorsByRankThenDeviationNeverCuspWithCusp) {
    TVectores v;
    VectoresConRespaldo(Natal(), Orbes(), {1}, {1, 2}, v);
    std::vector<std::string> pares;
    for (const auto& x : v) pares.push_back(Par(x));
    const std::vector<std::string> esperados = {
        // trines: 0.25 in list order, then 0.5 in list order
        "P1-C1:8", "P2-C2:8", "P3-C1:8", "P1-P3:8", "P1-P4:8",
        // sextiles, all 0.25
        "P1-P5:4", "P1-C2:4", "P2-C1:4", "P3-C2:4",
        // conjunctions, 150, 30, squares, oppositions
        "P5-C2:0", "P4-C1:0", "P7-C1:10", "P7-C2:2", "P1-P7:6", "P1-P2:12", "P5-C1:12",
        "P4-C2:12"};
    EXPECT_EQ(pares, esperados);

    VectoresConRespaldo(Natal(), Orbes(), {}, {}, v);
    EXPECT_TRUE(v.empty());
    TCartaData corta = Natal();
    corta.Casas.resize(5);
    VectoresConRespaldo(corta, Orbes(), {1}, {}, v);
    EXPECT_TRUE(v.empty());
}

TEST(VectoresRS, AscensionalAspectOfTwoNatalPoints) {
    TCartaData c = Natal();
    c.Planetas[1].PosicionAscensional = 20;
    c.CasasAR[1].Longitud = 80.75f;
    EXPECT_EQ(PosicionAscensionalPunto(true, 1, c), 80.75L);
    EXPECT_TRUE(std::isnan(PosicionAscensionalPunto(false, 13, c)));
    EXPECT_TRUE(std::isnan(PosicionAscensionalPunto(true, 3, TCartaData{})));
    Byte vec = 9;
    Single des = 9;
    ASSERT_TRUE(AspectoAscensionalPuntos(c, Orbes(), false, 1, true, 1, vec, des));
    EXPECT_EQ(vec, 4);
    EXPECT_FLOAT_EQ(des, 0.75f);
    EXPECT_FALSE(AspectoAscensionalPuntos(c, Orbes(), false, 1, true, 2, vec, des));
    EXPECT_FALSE(AspectoAscensionalPuntos(c, Orbes(), false, 0, true, 1, vec, des));
    EXPECT_EQ(vec, 0);
    EXPECT_EQ(des, 0);
}

TEST(VectoresRS, RowsWrittenFromTheSupportedEnd) {
    TDatosProgresiones d;
    d.CartaNatal = Natal();
    d.CartaNatal.Planetas[1].PosicionAscensional = 20;
    d.CartaNatal.CasasAR[1].Longitud = 80.75f;
    d.Orbes = Orbes();
    d.Planetas = {1};
    d.Cuspides = {1, 2};
    d.BanderasPlanetas[1] = {true, false, true, false};
    d.BanderasCuspides[1] = {true, true, true, true};
    d.BanderasCuspides[2] = {false, false, false, true};
    VectoresConRespaldo(d.CartaNatal, d.Orbes, d.Planetas, d.Cuspides, d.Vectores);
    const auto f = FilasProgresiones(d);
    ASSERT_EQ(f.size(), d.Vectores.size());
    // Both ends supported: end A's row and kinds.
    const std::array<std::string, 5> solC1 = {"Sol", "C1", "120° (0°15'00\")",
                                              "60° (0°45'00\")", "DPD, DS"};
    EXPECT_EQ(f[0], solC1);
    const std::array<std::string, 5> c2Luna = {"C2", "Luna", "120° (0°15'00\")", "", "AS"};
    EXPECT_EQ(f[1], c2Luna);
}

TEST(VectoresRS, DegreesMinutesSecondsText) {
    const struct {
        Extended g;
        const char* t;
    } casos[] = {{0.5L, "0°30'00\""}, {0.99999L, "1°00'00\""}, {-2.5L, "2°30'00\""},
                 {0, "0°00'00\""},    {12.0L + 1.0L / 3600, "12°00'01\""}};
    for (const auto& k : casos) EXPECT_EQ(TextoGMS(k.g), k.t) << static_cast<double>(k.g);
}
