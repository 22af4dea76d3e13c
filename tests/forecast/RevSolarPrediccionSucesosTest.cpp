// The ascensional prediction of a solar return on small hand-made charts
// (every point missing but the ones a case places), then its rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "RevSolarPrediccionSucesos.h"

using namespace RevSolarPrediccionSucesos;

namespace {

// Stands for a missing point: the calculations under test must pass over it without a hit.
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

// Builds a chart with all thirteen slots present but every position NaN, so a case gets hits only
// from the points it places itself. Slot 0 is filler, as bodies and cusps count from 1.
TCartaData Vacia(double lat = 40) {
    TCartaData c;
    c.Latitud = lat;
    c.Planetas.resize(13);
    for (auto& p : c.Planetas) {
        p.Longitud = p.PosicionAscensional = p.AscensionRecta = p.Declinacion = kNaN;
        p.ModoAscension = "AO";
    }
    c.Casas.resize(13);
    c.CasasAR.resize(13);
    for (auto* cs : {&c.Casas, &c.CasasAR})
        for (auto& k : *cs) k.Longitud = std::numeric_limits<float>::quiet_NaN();
    return c;
}

// A return body whose oblique value is its right ascension (no declination).
void Promisor(TCartaData& rs, int i, Extended ra, Extended lon) {
    rs.Planetas[i].AscensionRecta = ra;
    // Declination 0 makes the ascensional difference asin(tan 0 * tan pole) = 0, so the pole and
    // the place's latitude cannot shift the hit.
    rs.Planetas[i].Declinacion = 0;
    rs.Planetas[i].Longitud = lon;
}

}  // namespace

TEST(PrediccionRS, PoleMeridianDistanceAndObliqueAscension) {
    // The pole grows from 0 on the meridian to the full latitude at 90 degrees from it, and comes
    // out positive for either side and either hemisphere.
    EXPECT_NEAR(PoloDePunto(0, 40), 0, 1e-12);
    EXPECT_NEAR(PoloDePunto(90, 40), 40, 1e-12);
    EXPECT_NEAR(PoloDePunto(-90, -40), 40, 1e-12);
    EXPECT_NEAR(TanGrados(45), 1, 1e-15);

    TCartaData c = Vacia();
    struct {
        // The distance is signed and taken from the nearer meridian. With ARMC 100 the lower one
        // is at 280, so 250 gives -30 and 285 gives 5, while 130 is measured from 100 and gives
        // 30.
        Extended asc, esperada;
    } casos[] = {{130, 30}, {250, -30}, {90, -10}, {285, 5}};
    for (const auto& k : casos) {
        c.Planetas[3].PosicionAscensional = k.asc;
        EXPECT_NEAR(DistanciaMeridiana(c, 3, 100), k.esperada, 1e-12) << k.asc;
    }
    EXPECT_TRUE(std::isnan(DistanciaMeridiana(c, 4, 100)));

    struct {
        const char* tipo;
        // Only the size of the ascensional difference counts; the sign comes from the type and the
        // declination, with 0 taken as north. "AO" in the north subtracts, the south reverses it,
        // and an empty type acts as "DO". Results wrap: 2 - 5 gives 357.
        Extended dec, ad, ra, esperada;
    } obl[] = {{"AO", 10, 5, 100, 95},  {"DO", 10, 5, 100, 105}, {"AO", -10, 5, 100, 105},
               {"DO", -10, -5, 2, 357}, {"", 10, 5, 100, 105},   {"AO", 0, -5, 359, 354}};
    for (const auto& k : obl)
        EXPECT_NEAR(AscensionOblicua(k.tipo, k.dec, k.ad, k.ra), k.esperada, 1e-12) << k.tipo;
}

TEST(PrediccionRS, HitsSkipOnlyTheSunPairAndMissingPoints) {
    TCartaData rs = Vacia(), natal = Vacia();
    natal.ARMC = 10;
    Promisor(rs, 1, 100, 0);
    Promisor(rs, 2, 100.25L, 0);
    natal.Planetas[1].PosicionAscensional = 100;
    // The point opposite 280.5 is 100.5, so the return Sun at 100 has an orb of 0.5 and the return
    // Moon at 100.25 an orb of 0.25.
    natal.Planetas[2].PosicionAscensional = 280.5L;  // opposition
    TSucesosRSPrediccionArray l;
    ListarHitsAscensionales(rs, natal, l);
    ASSERT_EQ(l.size(), 3u);
    // Return Sun with natal Moon; return Moon with natal Sun and Moon.
    EXPECT_EQ(l[0].Promisor, 1);
    EXPECT_EQ(l[0].Significador, 2);
    EXPECT_EQ(l[0].Vector, 12);
    EXPECT_NEAR(l[0].Orbe, 0.5f, 1e-5);
    EXPECT_EQ(l[1].Promisor, 2);
    EXPECT_EQ(l[1].Significador, 1);
    EXPECT_NEAR(l[1].Orbe, 0.25f, 1e-5);
    EXPECT_EQ(l[2].Significador, 2);
    // Listing leaves the moment at 0; FecharSucesos fills it in later.
    EXPECT_EQ(l[2].Momento, 0);

    // Short arrays give no hit and no fault.
    rs.Planetas.resize(2);
    natal.CasasAR.clear();
    ListarHitsAscensionales(rs, natal, l);
    EXPECT_EQ(l.size(), 1u);
    ListarHitsAscensionales(TCartaData{}, TCartaData{}, l);
    EXPECT_TRUE(l.empty());
}

TEST(PrediccionRS, SouthernPlaceSwapsAscensionAndDescension) {
    // A significator 90 degrees from the meridian takes the latitude as pole:
    // "AO" north of the equator reaches it at RA - AD, south at RA + AD.
    const Extended dec = 20, ra = 200;
    // About 17.78 degrees, so the two places tried for the cusp are near 182.2 and 217.8, far
    // enough apart that only one can be in orb.
    const Extended ad = std::asin(TanGrados(dec) * TanGrados(40)) * 180 / 3.14159265358979323846L;
    const struct {
        double lat;
        int lado;
        bool hit;
    } casos[] = {{40, -1, true}, {40, 1, false}, {-40, 1, true}, {-40, -1, false}};
    for (const auto& k : casos) {
        TCartaData rs = Vacia(k.lat), natal = Vacia();
        rs.Planetas[3].AscensionRecta = ra;
        rs.Planetas[3].Declinacion = dec;
        natal.CasasAR[1].Longitud = static_cast<float>(ra + k.lado * ad);
        // Taken from the stored Single, not from ra + ad, so that the meridian distance is 90 and
        // the pole equals the latitude.
        natal.ARMC = natal.CasasAR[1].Longitud - 90.0;
        TSucesosRSPrediccionArray l;
        ListarHitsAscensionales(rs, natal, l);
        ASSERT_EQ(l.size(), k.hit ? 1u : 0u) << k.lat << " " << k.lado;
        if (k.hit) {
            // Significators above 12 are cusps: 13 is the natal first cusp.
            EXPECT_EQ(l[0].Significador, 13);
            EXPECT_LT(l[0].Orbe, 1e-4);
        }
    }
}

TEST(PrediccionRS, ZodiacalActivationDirectOrThroughTheCuspRuler) {
    TCartaData rs = Vacia(), natal = Vacia();
    rs.Planetas[4].Longitud = 200;
    natal.Casas[1].Longitud = 15;       // Aries: ruled by Mars
    natal.Casas[2].Longitud = 45;       // Taurus: ruled by Venus, absent
    // Half a degree short of a trine is still within orb, so this body activates directly, with no
    // ruler involved.
    natal.Planetas[3].Longitud = 80.5;  // 119.5 from the promissor
    EXPECT_TRUE(ActivacionZodiacal(rs, natal, 4, 3));
    EXPECT_FALSE(ActivacionZodiacal(rs, natal, 4, 13));
    // 319.2 - 200 = 119.2, within a degree of the trine. Cusp 1 itself is 185 from the promissor
    // and makes no aspect, so its answer turns true through Mars alone.
    natal.Planetas[5].Longitud = 319.2L;  // Mars trine the promissor
    EXPECT_TRUE(ActivacionZodiacal(rs, natal, 4, 13));
    EXPECT_FALSE(ActivacionZodiacal(rs, natal, 4, 14));
    // A body significator is its own ruler only.
    EXPECT_FALSE(ActivacionZodiacal(rs, natal, 4, 1));
    EXPECT_FALSE(ActivacionZodiacal(rs, natal, 13, 3));
}

TEST(PrediccionRS, DatingAtTheNaibodRate) {
    const double rs = DateTimeRtl::EncodeDateTime(2020, 6, 20, 10, 0, 0, 0);
    TSucesosRSPrediccionArray l(2);
    l[0].Orbe = 0.5f;
    l[1].Orbe = 0;
    FecharSucesos(l, rs);
    EXPECT_NEAR(l[0].OrbeMinutos, 30, 1e-12);
    // Half a degree takes 185.28 days, so a whole degree takes about 370.56, which is the ceiling
    // used for the real charts below.
    EXPECT_NEAR(l[0].Momento - rs, 185.280364540815, 1e-6);
    EXPECT_EQ(l[1].Momento, rs);
}

TEST(PrediccionRS, RealChartsGiveDatedActivatedHitsWithinTheYear) {
    const double nac = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
    const double ret = DateTimeRtl::EncodeDateTime(2020, 6, 1, 3, 0, 0, 0);
    TCartaData natal, rs;
    CalcAstrol::CalcularCarta(CartasDP::Natal(nac), natal);
    CalcAstrol::CalcularCarta(CartasDP::Natal(ret, -34.6, -58.4), rs);
    TSucesosRSPrediccionArray todos, l;
    ListarHitsAscensionales(rs, natal, todos);
    CalcularSucesosRS(rs, natal, l, ret);
    ASSERT_FALSE(todos.empty());
    // CalcularSucesosRS keeps only the listed hits that are also activated in the zodiac, so its
    // list can shrink but never grow.
    EXPECT_LE(l.size(), todos.size());
    for (const auto& s : l) {
        EXPECT_FALSE(s.Promisor == 1 && s.Significador == 1);
        // Vectors count steps of 15 degrees: 0 is the conjunction and 12 the opposition.
        EXPECT_TRUE(s.Vector == 0 || s.Vector == 12);
        EXPECT_TRUE(ActivacionZodiacal(rs, natal, s.Promisor, s.Significador));
        EXPECT_GE(s.Momento, ret);
        EXPECT_LE(s.Momento - ret, 370.561);
    }
}

TEST(PrediccionRS, OrbText) {
    struct {
        // Seconds are rounded and carried: 29' 59.7" prints as 30' 00" and 0.99999 as a full
        // degree, while 15' 59.4" rounds down and stays at 59".
        Single orbe;
        const char* texto;
    } casos[] = {{0.5f, "0° 30' 00\""},
                 {static_cast<Single>((29 + 59.7 / 60) / 60), "0° 30' 00\""},
                 {static_cast<Single>(0.99999), "1° 00' 00\""},
                 {0, "0° 00' 00\""},
                 {static_cast<Single>(0.25 + 59.4 / 3600), "0° 15' 59\""}};
    for (const auto& k : casos) EXPECT_EQ(FormatoOrbe(k.orbe), k.texto) << k.orbe;
}

TEST(PrediccionRS, RowsSortedAndGroupedByVectorAndOrb) {
    const double rs = DateTimeRtl::EncodeDateTime(2020, 6, 20, 10, 0, 0, 0);
    auto hit = [](int p, int s, Byte v, float o) {
        TSucesoRSPrediccion h;
        h.Promisor = p;
        h.Significador = s;
        h.Vector = v;
        h.Orbe = o;
        return h;
    };
    // The three Mars hits differ by less than a second of arc and print the same orb, so they
    // share a row. The opposition has that orb too, but its vector keeps it apart.
    TSucesosRSPrediccionArray l{hit(5, 16, 0, 0.30004f), hit(2, 3, 0, 0.1f), hit(5, 13, 0, 0.3f),
                                hit(7, 2, 12, 0.3f), hit(5, 19, 0, 0.29995f)};
    // Dating comes before sorting because the sort key is the moment, which is worked out here
    // from the orb.
    FecharSucesos(l, rs);
    OrdenarPorMomento(l);
    EXPECT_EQ(l[0].Significador, 3);
    EXPECT_EQ(l[1].Significador, 19);
    const auto g = Agrupar(l);
    ASSERT_EQ(g.size(), 3u);
    const auto f = Filas(l, g, 2);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].Celdas[0], "Mercurio");
    EXPECT_EQ(f[0].Celdas[2], "Luna");
    // Cusps are named in order of moment, not of number: significators 19, 13 and 16 become C7, C1
    // and C4 after taking off 12.
    EXPECT_EQ(f[1].Celdas[0], "C7, C1, C4 (3 cúspides, misma rotación de rueda)");
    EXPECT_EQ(f[1].Celdas[1], "Conjunción");
    EXPECT_EQ(f[1].Celdas[2], "Marte, Marte, Marte");
    // The group shows the orb of its earliest hit.
    EXPECT_EQ(f[1].Celdas[3], FormatoOrbe(0.29995f));
    EXPECT_EQ(f[1].Cantidad, 3);
    EXPECT_EQ(f[2].Celdas[0], "Luna");
    EXPECT_EQ(f[2].Celdas[1], "Oposición");
    EXPECT_EQ(f[2].Celdas[2], "Saturno");
    EXPECT_FALSE(f[2].Celdas[4].empty());

    // With no hits the table still gets one row, holding the notice in its first cell and nothing
    // in the next.
    const auto vacia = Filas({}, {}, 2);
    ASSERT_EQ(vacia.size(), 1u);
    EXPECT_EQ(vacia[0].Celdas[0], TextoSinSucesos);
    EXPECT_TRUE(vacia[0].Celdas[1].empty());
    EXPECT_EQ(Titulo("Ana", rs),
              "Predicción de sucesos (Control Ascensional RS) -- Ana -- RS 20-jun-2020");
}
