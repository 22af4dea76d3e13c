// Candidates of one event date and the groups of their corrections.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DPPCandidato.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "OraculoDP.h"
#include "RectificacionDP.h"

using namespace DPPCandidato;
using CartasDP::Natal;
using CartasDP::Todos;

namespace {

// Bodies 25 degrees apart, directed ones 7 degrees ahead: no two points of the
// body-to-body pairs are near a conjunction, until a test places one.
TParCartaDP ParSintetico(Extended ramc) {
    // The arrays start at 0 while candidates number bodies from 1. Natal bodies stand at 10, 35,
    // 60 and so on, directed ones at 17, 42, 67, so the closest directed and natal pair is 7
    // degrees apart. Valida is set by hand because no chart is computed.
    TParCartaDP p;
    p.Valida = true;
    p.RAMC = ramc;
    for (int i = 0; i < 12; ++i) {
        p.PlanetasRadix[i] = 10 + 25 * i;
        p.PlanetasDirectos[i] = p.PlanetasConversos[i] = 17 + 25 * i;
        p.CasasRadix[i] = p.CasasDirectas[i] = p.CasasConversas[i] = 5 + 30 * i;
    }
    return p;
}

// Only the third flag, body to body, is on. The cusps of the synthetic pair stand at made-up
// places and would otherwise add candidates of their own.
const TTiposPar kSoloPlanetas{false, false, true};
const TAspectosArray kConjuncion{DPPlanetaCasa::dppaConj};

// Directed Sun (direct) a given number of degrees past the natal Moon.
void SolSobreLuna(TParCartaDP& p, Extended desvio) {
    // Directed index 0 and natal index 1 come out as significator 1 and promissor 2. The converse
    // position stays at 17 degrees, so just the direct candidate appears.
    p.PlanetasDirectos[0] = p.PlanetasRadix[1] + desvio;
}

// Exact on each field, the computed ones included, so the generation under test has to reach the
// same bits as the plain one and not merely close values.
bool Iguales(const TCandidatoDP& a, const TCandidatoDP& b) {
    return a.SigEsPlaneta == b.SigEsPlaneta && a.SigIndice == b.SigIndice &&
           a.PromEsPlaneta == b.PromEsPlaneta && a.PromIndice == b.PromIndice &&
           a.Aspecto == b.Aspecto && a.Conversa == b.Conversa && a.OrbeMin == b.OrbeMin &&
           a.DARMC == b.DARMC && a.FechaHora == b.FechaHora && a.EventoId == b.EventoId &&
           a.Marcado == b.Marcado && a.Inhabilitado == b.Inhabilitado && a.GrupoId == b.GrupoId;
}

// Sets the correction, the event and the date, which are what the grouping tests look at; the
// other fields keep their defaults.
TCandidatoDP ConDARMC(Extended darmc, Int32 evento, double fecha = 0) {
    TCandidatoDP c;
    c.DARMC = darmc;
    c.EventoId = evento;
    c.FechaHora = fecha;
    return c;
}

}  // namespace

TEST(DPPCandidatoPares, CorrectionOfOnePair) {
    const double trial = 31000.5;
    struct Caso {
        const char* nombre;
        // d0 and d2 are the deviations in degrees in the trial chart and in one 2 minutes later;
        // orbeMax and darmc are in minutes of arc. From -0.5 to -0.3 the pair gains 0.1 degrees a
        // minute and is exact after 5 minutes. That is 2.5 steps of 0.5 degrees of RAMC, or 75'.
        // Across 360 the step from 359.8 to 0.3 has to count as 0.5 as well.
        Extended d0, d2, ramc0, ramc2, orbeMax;
        Int32 cuenta;
        Extended minutos, darmc;
    } casos[] = {
        {"the deviation does not move", 0.05L, 0.05L, 10, 10.5L, -1, 1, 0, 0},
        {"linear to exactness", -0.5L, -0.3L, 10, 10.5L, 60, 1, 5, 2.5L * 0.5L * 60},
        {"the RAMC passes 360", -0.5L, -0.3L, 359.8L, 0.3L, 60, 1, 5, 2.5L * 0.5L * 60},
        {"moving away, correction backwards", 0.1L, 0.2L, 100, 100.5L, -1, 1, -2, -0.5L * 60},
        {"4' beyond a 3' limit", 4 / 60.0L, 5 / 60.0L, 10, 10.5L, 3.0L, 0, 0, 0},
        {"4' with a limit of 0: default orb", 4 / 60.0L, 5 / 60.0L, 10, 10.5L, 0, 1, -8,
         -4 * 0.5L * 60},
        {"4' with no limit: default orb", 4 / 60.0L, 5 / 60.0L, 10, 10.5L, -1, 1, -8,
         -4 * 0.5L * 60},
        {"12' beyond the conjunction's orb", 0.2L, 0.3L, 10, 10.5L, -1, 0, 0, 0},
    };
    // The limit of 60 lets a deviation of 30' through, while the default orb refuses 12'. A
    // positive limit thus replaces the default orb and can widen it as well as narrow it.
    for (const Caso& c : casos) {
        TParCartaDP p0 = ParSintetico(c.ramc0), p2 = ParSintetico(c.ramc2);
        SolSobreLuna(p0, c.d0);
        SolSobreLuna(p2, c.d2);
        TCandidatoArray lista(10);
        Int32 cuenta = -1;
        GenerarCandidatosDePares(p0, p2, trial, kConjuncion, c.orbeMax, cuenta, lista, 7,
                                 kSoloPlanetas);
        ASSERT_EQ(cuenta, c.cuenta) << c.nombre;
        EXPECT_EQ(lista.size(), 10u);
        if (cuenta == 0) continue;
        const TCandidatoDP& x = lista[0];
        EXPECT_EQ(x.SigEsPlaneta, 1);
        EXPECT_EQ(x.SigIndice, 1);
        EXPECT_EQ(x.PromEsPlaneta, 1);
        EXPECT_EQ(x.PromIndice, 2);
        EXPECT_EQ(x.Conversa, 0);
        EXPECT_EQ(x.EventoId, 7);
        // The orb is that of the trial chart, without sign: -0.5 degrees gives 30'.
        EXPECT_NEAR(static_cast<double>(x.OrbeMin), static_cast<double>(std::fabs(c.d0) * 60), 1e-9)
            << c.nombre;
        EXPECT_NEAR(static_cast<double>(x.DARMC), static_cast<double>(c.darmc), 1e-7) << c.nombre;
        EXPECT_NEAR(x.FechaHora, trial + static_cast<double>(c.minutos) / 1440, 1e-9) << c.nombre;
        // When the deviation does not move there is no rate to divide by. The correction is then 0
        // and the moment has to equal the trial exactly, not just within the tolerance.
        if (c.minutos == 0) {
            EXPECT_EQ(x.FechaHora, trial) << c.nombre;
        }
    }
}

TEST(DPPCandidatoPares, CapacityAndInvalidCharts) {
    TParCartaDP p0 = ParSintetico(10), p2 = ParSintetico(10.5L);
    SolSobreLuna(p0, 0.01L);
    SolSobreLuna(p2, 0.02L);
    // A second pair later in the order: directed Mars on the natal Saturn.
    p0.PlanetasDirectos[4] = p2.PlanetasDirectos[4] = p0.PlanetasRadix[6] + 0.001L;

    // The single place goes to the Sun pair at 0.6' although the Mars pair is closer at 0.06': a
    // full list cuts in the order of generation and not by orb.
    TCandidatoArray lista(1);
    Int32 cuenta = 0;
    GenerarCandidatosDePares(p0, p2, 0, kConjuncion, -1, cuenta, lista, 0, kSoloPlanetas);
    EXPECT_EQ(cuenta, 1);
    EXPECT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].SigIndice, 1);

    // The list's size is its capacity, so an empty vector takes no candidate and the call does not
    // grow it.
    TCandidatoArray vacia;
    GenerarCandidatosDePares(p0, p2, 0, kConjuncion, -1, cuenta, vacia, 0, kSoloPlanetas);
    EXPECT_EQ(cuenta, 0);

    lista.assign(10, TCandidatoDP{});
    GenerarCandidatosDePares(p0, p2, 0, kConjuncion, -1, cuenta, lista, 0, kSoloPlanetas);
    EXPECT_EQ(cuenta, 2);

    // A chart with fewer than 13 bodies or cusps gives no candidates.
    TCartaData corta;
    // Entry 0 is unused, so bodies and cusps 1 to 12 need 13 entries. First the bodies are one
    // short, then the cusps, each with the other array complete.
    corta.Planetas.resize(12);
    corta.Casas.resize(13);
    corta.CasasAR.resize(13);
    EXPECT_FALSE(ParDeCarta(corta, 40000).Valida);
    corta.Planetas.resize(13);
    corta.Casas.resize(12);
    EXPECT_FALSE(ParDeCarta(corta, 40000).Valida);
    // A stale count is left on purpose: the call has to reset it to 0 even when it refuses the
    // chart.
    cuenta = 5;
    GenerarCandidatosDePares(ParDeCarta(corta, 40000), p2, 0, kConjuncion, -1, cuenta, lista, 0,
                             kSoloPlanetas);
    EXPECT_EQ(cuenta, 0);
}

class DPPCandidatoCartas : public ::testing::Test {
protected:
    void SetUp() override { JPLEngine::LiberarCatalogo(); }  // the analytic back-end
};

// Moving the birth by a candidate's correction makes its direction exact.
TEST_F(DPPCandidatoCartas, TheCorrectionMakesTheDirectionExact) {
    const TCartaData natal = Natal(DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0));
    const double evento = DateTimeRtl::EncodeDate(2011, 6, 20);
    TCandidatoArray lista(CapacidadCandidatos);
    Int32 cuenta = 0;
    GenerarCandidatos(natal, Todos(), -1, cuenta, lista, 1, TTiposPar{}, evento);
    ASSERT_GT(cuenta, 5);
    // The pair at a correction of 0 is the trial itself, the reference for the change of RAMC
    // checked below.
    const TParCartaDP p0 = CalcularParCarta(natal, 0, evento);
    int probados = 0;
    for (Int32 k = 0; k < cuenta; ++k) {
        const TCandidatoDP& c = lista[k];
        const Extended minutos = (c.FechaHora - natal.FechaHoraUT) * 1440.0L;
        // The correction is extended in a straight line from a short step, so far ones are less
        // exact and are left out. Orbs under 1' are skipped because a twentieth of them is too
        // small a remainder to ask for.
        if (std::fabs(minutos) > 20 || c.OrbeMin < 1) continue;
        const TParCartaDP p = CalcularParCarta(natal, minutos, evento);
        // The separation is taken again with the birth moved, and its distance from the aspect has
        // to fall below a twentieth of the first orb: from 8' to under 0.4'.
        const Extended s =
            CalcAstron::Normalizar360(PosicionDirigida(p, c.SigEsPlaneta, c.SigIndice, c.Conversa) -
                                      PosicionRadix(p, c.PromEsPlaneta, c.PromIndice));
        const TDesvio d = DesvioAspecto(s, DPPlanetaCasa::AnguloAspecto(c.Aspecto));
        EXPECT_LT(std::fabs(d.Desvio) * 60, c.OrbeMin / 20) << k;
        // DARMC is the change of RAMC between the trial and the corrected chart.
        EXPECT_NEAR(static_cast<double>(Envolver180(p.RAMC - p0.RAMC) * 60),
                    static_cast<double>(c.DARMC), 1e-3)
            << k;
        ++probados;
    }
    // The filter above may skip many candidates, so this makes sure that some were really tested.
    EXPECT_GT(probados, 3);
}

// The generation equals the plain one, pair by pair, on random charts and dates.
TEST_F(DPPCandidatoCartas, EqualsThePlainGeneration) {
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> dia(DateTimeRtl::EncodeDate(1820, 1, 1),
                                               DateTimeRtl::EncodeDate(2060, 1, 1));
    std::uniform_real_distribution<double> lat(-60, 60), lon(-180, 180), anios(0, 90);
    // In minutes of arc. Both -1 and 0 call for the default orb; the others set the limit
    // themselves.
    const Extended limites[] = {-1, 0, 3, 8, 25};
    for (int caso = 0; caso < 50; ++caso) {
        const TCartaData natal = Natal(dia(rng), lat(rng), lon(rng));
        // Event dates run from 30 days before the birth to almost 90 years after it, so a few of
        // them precede the birth.
        const double evento = natal.FechaHoraUT + anios(rng) * 365.25 - 30;
        TAspectosArray aspectos;
        for (Byte c = 0; c < DPPlanetaCasa::NumAspectos; ++c)
            if (rng() % 3 != 0) aspectos.push_back(c);
        std::shuffle(aspectos.begin(), aspectos.end(), rng);
        const Extended limite = limites[rng() % 5];
        // Both lists have the same capacity, so if a case filled them they would still be cut at
        // the same place.
        TCandidatoArray rapida(3000), plana(3000);
        Int32 nr = 0, np = 0;
        GenerarCandidatos(natal, aspectos, limite, nr, rapida, caso, TTiposPar{}, evento);
        OraculoDP::GenerarCandidatos(natal, aspectos, limite, np, plana, caso, evento);
        ASSERT_EQ(nr, np) << caso;
        for (Int32 k = 0; k < nr; ++k)
            ASSERT_TRUE(Iguales(rapida[k], plana[k])) << caso << " " << k;
    }
}

TEST(DPPCandidatoGrupos, RunsOfCorrections) {
    std::vector<TDPPCGrupo> grupos(10);
    Int32 cuenta = 0;

    // Sorted, the corrections are 0, 10, 20 and 50. Gaps of 10 stay within the window of 12 and
    // the gap of 30 breaks the run. The window bounds neighbouring gaps and not the whole group,
    // whose spread reaches 20.
    const TCandidatoArray cuatro{ConDARMC(50, 4, 4), ConDARMC(10, 2, 2), ConDARMC(0, 1, 1),
                                 ConDARMC(20, 3, 3)};
    AgruparCandidatos(cuatro, grupos, cuenta, 12);
    ASSERT_EQ(cuenta, 2);
    EXPECT_EQ(grupos.size(), 10u);
    EXPECT_EQ(grupos[0].Id, 1);
    ASSERT_EQ(grupos[0].Candidatos.size(), 3u);
    EXPECT_EQ(grupos[0].Candidatos[0].DARMC, 0);
    EXPECT_EQ(grupos[0].Candidatos[2].DARMC, 20);
    EXPECT_EQ(grupos[0].Candidatos[1].GrupoId, 1);
    EXPECT_EQ(grupos[0].Dispersion, 20);
    EXPECT_EQ(grupos[0].DARMCMedio, 10);
    EXPECT_EQ(grupos[0].FechaHoraMedia, 2);
    EXPECT_EQ(grupos[0].EventosDistintos, 3);
    // Quality is 60 times the share of the events, plus 40 when the spread fits the window. Three
    // of four events spread over 20 give 45 + 0; the lone one below gives 15 + 40 = 55.
    EXPECT_EQ(grupos[0].Calidad, 45);
    EXPECT_EQ(grupos[1].Id, 2);
    EXPECT_EQ(grupos[1].Candidatos[0].GrupoId, 2);
    EXPECT_EQ(grupos[1].Calidad, 55);
    EXPECT_EQ(grupos[2].Id, 0);  // the rest stays empty

    // The groups vector is used again, so what the previous call left in the second place has to
    // be cleared.
    AgruparCandidatos(TCandidatoArray{ConDARMC(-30, 9)}, grupos, cuenta, 12);
    ASSERT_EQ(cuenta, 1);
    EXPECT_EQ(grupos[0].Dispersion, 0);
    EXPECT_EQ(grupos[0].Calidad, 100);
    EXPECT_TRUE(grupos[1].Candidatos.empty());  // reset

    AgruparCandidatos(TCandidatoArray{}, grupos, cuenta, 12);
    EXPECT_EQ(cuenta, 0);
    EXPECT_TRUE(grupos[0].Candidatos.empty());
}

// The order has to come from a stable sort: the correction of 1 moves to the front and the three
// equal ones stay as given, 7, 3, 8, not sorted by event.
TEST(DPPCandidatoGrupos, EqualCorrectionsKeepTheirOrder) {
    std::vector<TDPPCGrupo> grupos(4);
    Int32 cuenta = 0;
    AgruparCandidatos(
        TCandidatoArray{ConDARMC(5, 7), ConDARMC(5, 3), ConDARMC(1, 9), ConDARMC(5, 8)}, grupos,
        cuenta, 12);
    ASSERT_EQ(cuenta, 1);
    ASSERT_EQ(grupos[0].Candidatos.size(), 4u);
    const Int32 orden[] = {9, 7, 3, 8};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(grupos[0].Candidatos[k].EventoId, orden[k]);
}

TEST(DPPCandidatoGrupos, QualityCapacityAndWindow) {
    // Three events of eight in one loose run: 60 x 3/8 = 22.5 goes to the even 22;
    // the single ones 7.5 + 40 = 47.5 to 48.
    TCandidatoArray c{ConDARMC(0, 0), ConDARMC(10, 1), ConDARMC(20, 2)};
    // Adds corrections of 300, 400 and so on to 700. They lie 100 apart, so each is a group of its
    // own: five and the run make six.
    for (Int32 e = 3; e < 8; ++e) c.push_back(ConDARMC(100 * e, e));
    std::vector<TDPPCGrupo> grupos(10);
    Int32 cuenta = 0;
    AgruparCandidatos(c, grupos, cuenta, 12);
    ASSERT_EQ(cuenta, 6);
    EXPECT_EQ(grupos[0].Calidad, 22);
    EXPECT_EQ(grupos[1].Calidad, 48);

    // Groups beyond the capacity are not formed; the vector keeps its size.
    std::vector<TDPPCGrupo> dos(2);
    // The two places go to the run and to the first single one, at 300, because groups are filled
    // in order of correction and not by quality.
    AgruparCandidatos(c, dos, cuenta, 12);
    EXPECT_EQ(cuenta, 2);
    EXPECT_EQ(dos.size(), 2u);
    EXPECT_EQ(dos[1].Candidatos[0].DARMC, 300);

    // A window of 0 chains only equal corrections and counts them compact.
    AgruparCandidatos(TCandidatoArray{ConDARMC(1, 0), ConDARMC(1, 1), ConDARMC(2, 0)}, grupos,
                      cuenta, 0);
    // The lone correction covers one of two events: 30 + 40 = 70.
    ASSERT_EQ(cuenta, 2);
    EXPECT_EQ(grupos[0].Candidatos.size(), 2u);
    EXPECT_EQ(grupos[0].Calidad, 100);
    EXPECT_EQ(grupos[1].Calidad, 70);
}
