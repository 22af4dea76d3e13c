// The agenda sweep on synthetic motions (what the steps, bisections and
// searches find) and on charts cast by the engine (every kind of moving
// chart, and the light transit source against the plain one).
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AgendaBarrido.h"
#include "AgendaOrbes.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

using namespace AgendaBarrido;

namespace {

Extended Norm(Extended x) { return CalcAstron::Normalizar360(x); }

// Each moving point follows a function of time; the same value feeds the
// ecliptic, right-ascension and ascensional fields.
class TFuenteSintetica : public TFuenteMovil {
public:
    std::function<Extended(Integer, double)> Mov = [](Integer, double) { return 0.0L; };
    std::function<bool(Integer, Integer)> Indirecta = [](Integer, Integer) { return false; };
    long Llamadas = 0;

    std::uint16_t Calcular(double t, std::uint16_t, TCartaMovil& c) override {
        ++Llamadas;
        c.Planetas.assign(13, RecPlaneta{});
        c.Casas.assign(13, TCuspide{});
        c.CasasAR.assign(13, TCuspide{});
        for (Integer k = 1; k <= 12; ++k) {
            const Extended p = Norm(Mov(k, t));
            c.Planetas[k].Longitud = c.Planetas[k].AscensionRecta = p;
            c.Planetas[k].PosicionAscensional = p;
            c.Planetas[k].ModoAscension = "AO";
            c.Casas[k].Longitud = c.CasasAR[k].Longitud = static_cast<Single>(p);
        }
        return 0x1FFE;
    }
    Extended PosicionEnFecha(double t, Integer m) override { return Norm(Mov(m, t)); }
    bool SoloIndirecta(Integer c, Integer h) override { return Indirecta(c, h); }
};

TCartaData NatalVacio() {
    TCartaData c;
    c.Planetas.assign(13, RecPlaneta{});
    c.Casas.assign(13, TCuspide{});
    c.CasasAR.assign(13, TCuspide{});
    return c;
}

TFiltroAgenda SoloVectores(std::initializer_list<int> ks) {
    TFiltroAgenda f;
    for (int k : ks) f.VectoresAngulo[k] = 1;
    return f;
}

TFiltroAgenda TodosLosVectores() {
    TFiltroAgenda f;
    f.VectoresAngulo.fill(1);
    return f;
}

TBlancoAgenda Blanco(Int32 i, Extended lon, bool casa = false) {
    TBlancoAgenda b;
    b.Indice = i;
    b.EsCasa = casa;
    b.Longitud = lon;
    b.Nombre = "N" + std::to_string(i);
    return b;
}

// Body 1 moves at vel degrees a day from lon0 at day 0.
TParametros Lineal(TFuenteSintetica& f, Extended lon0, Extended vel, double desde, double hasta) {
    f.Mov = [=](Integer, double t) { return lon0 + vel * t; };
    TParametros p;
    p.Moviles = {1};
    p.Blancos = {Blanco(1, 100)};
    p.Filtro = SoloVectores({0});
    p.Desde = desde;
    p.Hasta = hasta;
    p.Orbe = 0.5L;
    return p;
}

void Invariantes(const TArrEventos& ev) {
    for (std::size_t i = 0; i < ev.size(); ++i) {
        EXPECT_LT(ev[i].Inicio, ev[i].Fin) << i;
        EXPECT_LE(ev[i].Inicio, ev[i].Partil) << i;
        EXPECT_LE(ev[i].Partil, ev[i].Fin) << i;
        if (i > 0) {
            EXPECT_LE(ev[i - 1].Partil, ev[i].Partil) << i;
        }
    }
}

}  // namespace

TEST(AgendaOrbes, DefaultsAndRulers) {
    struct {
        Integer cuerpo;
        Extended orbe;
    } casos[] = {{1, 1}, {2, 1}, {5, 1}, {12, 1}, {6, 0.5L}, {7, 0.5L}, {11, 0.5L},
                 {8, 2.0L / 15}, {10, 2.0L / 15}, {0, 0.5L}, {13, 0.5L}};
    for (const auto& c : casos) {
        EXPECT_EQ(AgendaOrbes::OrbePorPlaneta(c.cuerpo, false), c.orbe) << c.cuerpo;
        EXPECT_EQ(AgendaOrbes::OrbePorPlaneta(c.cuerpo, true), 0.05L) << c.cuerpo;
    }
    EXPECT_EQ(AgendaOrbes::RegenteDeSigno(ComunData::cAries), ComunData::cMarte);
    EXPECT_EQ(AgendaOrbes::RegenteDeSigno(ComunData::cLeo), ComunData::cSol);
    EXPECT_EQ(AgendaOrbes::RegenteDeSigno(-1), ComunData::cJupiter);
    EXPECT_EQ(AgendaOrbes::RegenteDeSigno(12), ComunData::cJupiter);
}

TEST(AgendaBarridoSintetico, InputsThatSweepNothing) {
    TFuenteSintetica f;
    const TCartaData natal = NatalVacio();
    struct {
        const char* caso;
        std::function<void(TParametros&, TCartaData&)> cambio;
    } casos[] = {
        {"Hasta = Desde", [](TParametros& p, TCartaData&) { p.Hasta = p.Desde; }},
        {"12 bodies", [](TParametros&, TCartaData& c) { c.Planetas.resize(12); }},
        {"no moving points", [](TParametros& p, TCartaData&) { p.Moviles.clear(); }},
        {"moving points out of range", [](TParametros& p, TCartaData&) { p.Moviles = {0, 13}; }},
        {"no targets", [](TParametros& p, TCartaData&) { p.Blancos.clear(); }},
        {"no vector", [](TParametros& p, TCartaData&) { p.Filtro = TFiltroAgenda{}; }},
        {"ascensional directions", [](TParametros& p, TCartaData&) {
             p.Ascensional = true;
             p.Tipo = tbDPDirecta;
         }},
    };
    for (const auto& c : casos) {
        TParametros p = Lineal(f, 90, 1, 0, 30);  // crosses the target on day 10
        TCartaData n = natal;
        c.cambio(p, n);
        TArrEventos ev(3);
        const TResultadoBarrido r = BarrerCon(f, n, p, ev);
        EXPECT_TRUE(ev.empty()) << c.caso;
        EXPECT_EQ(r.Fin, TFinBarrido::Completo) << c.caso;
    }
    // The unchanged input does find it.
    TParametros p = Lineal(f, 90, 1, 0, 30);
    TArrEventos ev;
    BarrerCon(f, natal, p, ev);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_NEAR(ev[0].Partil, 10, 1e-4);
    EXPECT_NEAR(ev[0].Inicio, 9.5, 1e-5);
    EXPECT_NEAR(ev[0].Fin, 10.5, 1e-5);
    EXPECT_NEAR(ev[0].PosInicio, 99.5, 1e-5);
    EXPECT_NEAR(ev[0].PosFin, 100.5, 1e-5);
    EXPECT_FALSE(ev[0].Retrogrado);
}

TEST(AgendaBarridoSintetico, IntervalsOpenAtTheEndsReachBeyondThem) {
    TFuenteSintetica f;
    // In orb from day 9.5 to 10.5; the range starts and ends inside it.
    for (auto [desde, hasta] : {std::pair{10.0, 20.0}, std::pair{0.0, 10.0}}) {
        TParametros p = Lineal(f, 90, 1, desde, hasta);
        TArrEventos ev;
        BarrerCon(f, NatalVacio(), p, ev);
        ASSERT_EQ(ev.size(), 1u) << desde;
        EXPECT_NEAR(ev[0].Inicio, 9.5, 1e-5) << desde;
        EXPECT_NEAR(ev[0].Fin, 10.5, 1e-5) << desde;
        TArrEventos fuera = ev;
        FiltrarRango(fuera, 10.6, 30);
        EXPECT_TRUE(fuera.empty());
    }
    // A retrograde body: moving back through the target.
    TParametros p = Lineal(f, 110, -1, 0, 30);
    TArrEventos ev;
    BarrerCon(f, NatalVacio(), p, ev);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_TRUE(ev[0].Retrogrado);
}

// A moving point the source never moves (the Part of Fortune of an ecliptic
// transit chart stays at 0) reads speed 0; it must not make the whole sweep
// step at its table's fastest motion, and its events stay what they are: one
// interval over the whole range where a target stands at a vector from it.
TEST(AgendaBarridoSintetico, APointThatCannotMoveDoesNotSizeTheSteps) {
    class TConFortunaQuieta : public TFuenteSintetica {
    public:
        bool Inmovil(Integer m) const override { return m == ComunData::cParteFortuna; }
    };
    auto barrer = [](std::vector<Int32> moviles, long& llamadas) {
        TConFortunaQuieta f;
        f.Mov = [](Integer m, double t) { return m == 1 ? 1.0L * t : 0.0L; };
        TParametros p;
        p.Moviles = std::move(moviles);
        p.Blancos = {Blanco(1, 45), Blanco(2, 90.2L)};
        p.Filtro = SoloVectores({0, 6});
        p.Desde = 0;
        p.Hasta = 90;
        p.Orbe = 0.5L;
        p.Hilos = 1;
        TArrEventos ev;
        BarrerCon(f, NatalVacio(), p, ev);
        llamadas = f.Llamadas;
        return ev;
    };
    long solo = 0, con = 0;
    const TArrEventos sol = barrer({1}, solo);
    const TArrEventos ambos = barrer({1, 12}, con);
    ASSERT_GE(sol.size(), 2u);
    TArrEventos fortuna, resto;
    for (const TEventoAgenda& e : ambos) (e.Movil == 12 ? fortuna : resto).push_back(e);
    ASSERT_EQ(resto.size(), sol.size());
    for (std::size_t i = 0; i < sol.size(); ++i) {
        EXPECT_EQ(resto[i].Inicio, sol[i].Inicio) << i;
        EXPECT_EQ(resto[i].Partil, sol[i].Partil) << i;
        EXPECT_EQ(resto[i].Fin, sol[i].Fin) << i;
    }
    ASSERT_EQ(fortuna.size(), 1u);
    EXPECT_EQ(fortuna[0].Blanco, 2);
    EXPECT_EQ(fortuna[0].Vector, 6);
    EXPECT_EQ(fortuna[0].Inicio, 0);
    EXPECT_EQ(fortuna[0].Fin, 90);
    // 16-minute steps would cast some 8,000 charts.
    EXPECT_LT(con, solo + 1000) << solo;
}

TEST(AgendaBarridoSintetico, SortKeepsTheOrderOfEqualMoments) {
    TArrEventos ev;
    for (auto [partil, movil] : {std::pair{3.0, 1}, {1.0, 2}, {3.0, 3}, {1.0, 4}, {2.0, 5}}) {
        TEventoAgenda e;
        e.Partil = partil;
        e.Movil = movil;
        ev.push_back(e);
    }
    OrdenarPorPartil(ev);
    std::vector<int> orden;
    for (const auto& e : ev) orden.push_back(e.Movil);
    EXPECT_EQ(orden, (std::vector<int>{2, 4, 5, 1, 3}));

    // Overlapping the range by its 1e-6-day margin counts.
    TArrEventos r(3);
    r[0].Inicio = 0, r[0].Fin = 1 - 5e-7;
    r[1].Inicio = 0, r[1].Fin = 1 - 5e-6;
    r[2].Inicio = 2 + 5e-7, r[2].Fin = 3;
    FiltrarRango(r, 1, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].Inicio, 2 + 5e-7);
}

TEST(AgendaBarridoSintetico, AscensionalTestsOnlyConjunctionAndOpposition) {
    TFuenteSintetica f;
    TParametros p = Lineal(f, 0, 1, 0, 360);  // one full turn against a target at 100
    p.Filtro = TodosLosVectores();
    TArrEventos todos;
    BarrerCon(f, NatalVacio(), p, todos);
    EXPECT_EQ(todos.size(), 24u);  // 0 and 180 once, the others twice

    p.Ascensional = true;
    TArrEventos asc;
    BarrerCon(f, NatalVacio(), p, asc);
    ASSERT_EQ(asc.size(), 2u);
    EXPECT_EQ(asc[0].Vector, 0);
    EXPECT_EQ(asc[1].Vector, 12);
    EXPECT_TRUE(asc[0].Ascensional);
    EXPECT_EQ(asc[0].NombreBlanco, "N1");
    EXPECT_EQ(asc[0].NombreMovil, "AO");
    // Moving body against a body: the start position, then its mirror about
    // the target for the conjunction.
    EXPECT_NEAR(asc[0].PosInicio, 99.5, 1e-5);
    EXPECT_NEAR(asc[0].PosFin, 100.5, 1e-5);
}

TEST(AgendaBarridoSintetico, ProgressionsUseTheGoverningBodysOrb) {
    TFuenteSintetica f;
    // Secondary progressions ignore Orbe: every body its own default.
    struct {
        Integer cuerpo;
        bool estrecho;
        Extended orbe;
    } casos[] = {{1, false, 1}, {6, false, 0.5L}, {9, false, 2.0L / 15}, {9, true, 0.05L}};
    for (const auto& c : casos) {
        TParametros p = Lineal(f, 90, 0.1L, 0, 300);
        p.Moviles = {c.cuerpo};
        p.Tipo = tbSecundaria;
        p.Orbe = 2;
        p.OrbesEstrechos = c.estrecho;
        TArrEventos ev;
        BarrerCon(f, NatalVacio(), p, ev);
        ASSERT_EQ(ev.size(), 1u) << c.cuerpo;
        EXPECT_NEAR(ev[0].Fin - ev[0].Inicio, 2 * c.orbe / 0.1L, 1e-4) << c.cuerpo;
    }
    // A cusp takes the orb of the ruler of the sign it stands in: it enters
    // in Pisces with one orb and leaves in Aries with another.
    const Extended enPiscis = AgendaOrbes::OrbePorPlaneta(AgendaOrbes::RegenteDeSigno(11), false);
    const Extended enAries = AgendaOrbes::OrbePorPlaneta(AgendaOrbes::RegenteDeSigno(0), false);
    ASSERT_NE(enPiscis, enAries);
    TParametros p = Lineal(f, 355, 0.1L, 0, 200);
    p.MovilEsCasa = true;
    p.Tipo = tbArcoSolar;
    p.Blancos = {Blanco(1, 359.95L)};
    TArrEventos ev;
    BarrerCon(f, NatalVacio(), p, ev);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_NEAR(ev[0].PosInicio, 359.95L - enPiscis, 1e-3);
    EXPECT_NEAR(ev[0].PosFin, enAries - 0.05L, 1e-3);
    EXPECT_TRUE(ev[0].MovilEsCasa);
}

namespace {
class TFuenteCuspidesAcotadas : public TFuenteSintetica {
public:
    bool CuspidesAcotadas() const override { return true; }
};
}  // namespace

TEST(AgendaBarridoSintetico, BoundedProgressedCuspsSkipMomentsNotEvents) {
    // Two cusps crossing sign boundaries (where their orb changes) past
    // targets at every vector: as slow as progressed cusps, and far faster
    // than the bound a source declares. Skipping the moments at which no
    // state can change gives the plain stepping's events to the bit.
    struct {
        Int32 tipo;
        Extended vel;
        bool lenta;
    } casos[] = {{tbSecundaria, 0.003L, true},
                 {tbArcoSolar, 0.0028L, true},
                 {tbSecundaria, 0.2L, false},
                 {tbArcoSolar, -0.1L, false}};
    for (const auto& c : casos) {
        TFuenteSintetica plana;
        TFuenteCuspidesAcotadas acotada;
        plana.Mov =
            acotada.Mov = [v = c.vel](Integer k, double t) { return 29.5L + 60 * k + v * t; };
        TParametros p;
        p.Moviles = {1, 4};
        p.MovilEsCasa = true;
        p.Tipo = c.tipo;
        p.Blancos = {Blanco(1, 30.2L), Blanco(2, 123.4L), Blanco(3, 275)};
        p.Filtro = TodosLosVectores();
        p.Desde = 0;
        p.Hasta = 366;
        TArrEventos antes, ahora;
        BarrerCon(plana, NatalVacio(), p, antes);
        BarrerCon(acotada, NatalVacio(), p, ahora);
        ASSERT_FALSE(antes.empty()) << c.vel;
        ASSERT_EQ(antes.size(), ahora.size()) << c.vel;
        for (std::size_t i = 0; i < antes.size(); ++i) {
            EXPECT_EQ(antes[i].Movil, ahora[i].Movil) << c.vel << " " << i;
            EXPECT_EQ(antes[i].Blanco, ahora[i].Blanco) << c.vel << " " << i;
            EXPECT_EQ(antes[i].Vector, ahora[i].Vector) << c.vel << " " << i;
            EXPECT_EQ(antes[i].Inicio, ahora[i].Inicio) << c.vel << " " << i;
            EXPECT_EQ(antes[i].Partil, ahora[i].Partil) << c.vel << " " << i;
            EXPECT_EQ(antes[i].Fin, ahora[i].Fin) << c.vel << " " << i;
        }
        if (c.lenta) {
            EXPECT_LT(acotada.Llamadas * 4, plana.Llamadas) << c.vel;
        }
    }
}

TEST(AgendaBarridoSintetico, AFastBodysShortIntervalIsNotSteppedOver) {
    TFuenteSintetica f;
    // Body 2 at 12 degrees a day spends two hours within 30'; body 7 last in
    // the list crawls and alone would size week-long steps.
    f.Mov = [](Integer k, double t) { return k == 2 ? 50 + 12.0L * t : 10 + 0.01L * t; };
    TParametros p;
    p.Moviles = {2, 7};
    p.Blancos = {Blanco(1, 110.17L)};
    p.Filtro = SoloVectores({0});
    p.Desde = 0;
    p.Hasta = 20;
    p.Orbe = 0.5L;
    TArrEventos ev;
    BarrerCon(f, NatalVacio(), p, ev);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].Movil, 2);
    EXPECT_NEAR(ev[0].Fin - ev[0].Inicio, 1.0 / 12, 1e-5);
}

TEST(AgendaBarridoSintetico, StoppingReturnsTheSortedEventsSoFar) {
    TFuenteSintetica f;
    // Two bodies crossing targets again and again.
    f.Mov = [](Integer k, double t) { return k == 1 ? 3.0L * t : 200 - 5.0L * t; };
    TParametros p;
    p.Moviles = {1, 2};
    p.Blancos = {Blanco(1, 100), Blanco(2, 10)};
    p.Filtro = TodosLosVectores();
    p.Desde = 0;
    p.Hasta = 400;
    int llamadas = 0;
    double ultima = 0;
    p.Progreso = [&](double fr, Integer) {
        ultima = fr;
        return ++llamadas < 100;
    };
    TArrEventos ev;
    const TResultadoBarrido r = BarrerCon(f, NatalVacio(), p, ev);
    EXPECT_EQ(r.Fin, TFinBarrido::Detenido);
    EXPECT_GT(llamadas, 0);
    EXPECT_LT(r.Alcanzado, 400);
    EXPECT_NEAR(r.Alcanzado, 400 * ultima, 5);
    ASSERT_FALSE(ev.empty());
    Invariantes(ev);
    for (const auto& e : ev) EXPECT_LT(e.Inicio, r.Alcanzado + 1);

    p.Progreso = nullptr;
    TArrEventos todos;
    EXPECT_EQ(BarrerCon(f, NatalVacio(), p, todos).Fin, TFinBarrido::Completo);
    EXPECT_GT(todos.size(), ev.size());
}

// A refinement that fails on another core fails the sweep with its own
// error, and no partial list is left.
TEST(AgendaBarridoSintetico, ARefinementsFailureReachesTheCaller) {
    class TFalla : public TFuenteSintetica {
    public:
        std::uint16_t Calcular(double t, std::uint16_t, TCartaMovil& c) override {
            c.Planetas.assign(13, RecPlaneta{});
            c.Planetas[1].Longitud = Norm(90 + t);
            return 0x1FFE;
        }
        Extended PosicionEnFecha(double, Integer) override {
            throw std::runtime_error("sin efemeride");
        }
        bool Concurrente() const override { return true; }
    } f;
    TParametros p = Lineal(f, 90, 1, 0, 30);
    for (Integer hilos : {1, 2}) {
        p.Hilos = hilos;
        TArrEventos ev(2);
        try {
            BarrerCon(f, NatalVacio(), p, ev);
            ADD_FAILURE() << hilos << " threads: no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "sin efemeride");
        }
        EXPECT_TRUE(ev.empty());
    }
}

TEST(AgendaBarridoSintetico, TheStepLimitIsReportedWithTheMomentReached) {
    TFuenteSintetica f;
    // Fast enough for one-minute steps: two years would take a million.
    TParametros p = Lineal(f, 0, 20000, 0, 731);
    const TResultadoBarrido r = [&] {
        TArrEventos ev;
        return BarrerCon(f, NatalVacio(), p, ev);
    }();
    EXPECT_EQ(r.Fin, TFinBarrido::Limite);
    EXPECT_NEAR(r.Alcanzado, MaxPasos * 0.000694444, 1e-3);
}

// ---- Charts cast by the engine --------------------------------------------

namespace {

TCartaData Natal1985() {
    TCartaData c;
    CalcAstrol::CalcularCarta(CartasDP::Natal(DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 0, 0, 0)),
                              c);
    return c;
}

}  // namespace

TEST(AgendaBarridoCartas, EveryKindFindsExactAspects) {
    const TCartaData natal = Natal1985();
    const double nacLocal = natal.FechaHoraUT;  // zone 0
    TTablasOrbes orbes;
    orbes.TPE.fill(5);
    orbes.TCE.fill(5);
    orbes.TPA.fill(5);
    struct {
        const char* caso;
        Int32 tipo;
        bool casas, asc;
        int anioDesde, dias;
    } casos[] = {
        {"transiting bodies", tbTransito, false, false, 2020, 40},
        {"transiting cusps", tbTransito, true, false, 2020, 1},
        {"directions", tbDPDirecta, false, false, 2000, 3000},
        {"converse directed cusps", tbDPConversa, true, false, 2000, 3000},
        {"secondary", tbSecundaria, false, false, 2000, 1500},
        {"solar arc", tbArcoSolar, false, false, 2000, 2500},
        {"ascensional transits", tbTransito, false, true, 2020, 2},
    };
    for (const auto& c : casos) {
        std::vector<Int32> moviles = c.casas ? std::vector<Int32>{1, 4, 7, 10}
                                             : std::vector<Int32>{1, 2, 5, 6};
        if (c.tipo == tbTransito && !c.casas && !c.asc) moviles = {1, 3, 4, 5};
        TArrBlancos blancos;
        for (Int32 b : {1, 2, 10}) {
            TBlancoAgenda t = Blanco(b, natal.Planetas[b].Longitud);
            if (c.asc) t.Longitud = natal.Planetas[b].PosicionAscensional;
            blancos.push_back(t);
        }
        const double desde = DateTimeRtl::EncodeDate(c.anioDesde, 1, 1);
        TArrEventos ev;
        const TResultadoBarrido r =
            Barrer(natal, moviles, blancos, TodosLosVectores(), orbes, desde, desde + c.dias, 0.5L,
                   nullptr, c.casas, 40.4, -3.7, c.asc, c.tipo, nacLocal, 0, false, ev);
        EXPECT_EQ(r.Fin, TFinBarrido::Completo) << c.caso;
        EXPECT_FALSE(ev.empty()) << c.caso;
        Invariantes(ev);
        for (const auto& e : ev) {
            // Exact (cusps are single floats): the separation at Partil meets the
            // vector's angle, unless the point turns within orb and only comes
            // close, or the ascensional position jumps where its kind changes.
            Extended d = std::fabs(Norm(e.PosPartil) - Norm(e.PosBlanco));
            if (d > 180) d = 360 - d;
            EXPECT_LE(std::fabs(d - 15 * e.Vector), 0.5L) << c.caso;
            if (!e.Retrogrado && !c.asc && std::fabs(d - 15 * e.Vector) > (c.casas ? 3e-3L : 1e-3L))
                ADD_FAILURE() << c.caso << " not exact: " << d << " vector " << e.Vector;
        }
    }
}

TEST(AgendaBarridoCartas, TheSunsTransitReturnsOnTheBirthday) {
    const TCartaData natal = Natal1985();
    TArrEventos ev;
    const double desde = DateTimeRtl::EncodeDate(2021, 1, 1);
    Barrer(natal, {1}, {Blanco(1, natal.Planetas[1].Longitud)}, SoloVectores({0}), TTablasOrbes{},
           desde, desde + 365, 0.5L, nullptr, false, 40.4, -3.7, false, tbTransito, 0, 0, false, ev);
    ASSERT_EQ(ev.size(), 1u);
    int y, m, d;
    DateTimeRtl::DecodeDate(ev[0].Partil, y, m, d);
    EXPECT_EQ(m, 6);
    EXPECT_NEAR(d, 1, 1);
    EXPECT_NEAR(ev[0].Fin - ev[0].Inicio, 1.0 / 0.958, 0.05);  // a degree at the Sun's June pace
}

// On the analytic series the light source interpolates the bodies: the
// series' values to well under a second of arc, on both sides of the cells'
// edges (every cell length divides JD 2460384, 2024-03-14 12:00 TT, which
// falls some 70 s of delta T after 12:00 UT), and where Pluto's theories
// meet (1700) or end (2100) within a cell.
TEST(AgendaBarridoCartas, TheLightTransitSourceKeepsTheSeriesValues) {
    const TCartaData natal = Natal1985();
    TFuenteCarta ligera(natal, TTablasOrbes{}, tbTransito, false, false, 40.4, -3.7, 0, 0, true);
    TFuenteCarta plena(natal, TTablasOrbes{}, tbTransito, false, false, 40.4, -3.7, 0, 0, false);
    const struct {
        double Base;
        std::vector<double> Dias;
    } casos[] = {
        {DateTimeRtl::EncodeDateTime(2024, 3, 14, 12, 0, 0, 0),
         {-0.01, -0.002, -0.0005, 0.0, 0.002, 0.01, 1.3, 3.99, 5.7, 11.1, 15.999}},
        {DateTimeRtl::EncodeDate(1700, 1, 1), {-9, -3, -0.5, 0.5, 3}},
        {DateTimeRtl::EncodeDate(2100, 1, 1), {-9, -3, -0.5, 0.5, 3}},
    };
    for (const auto& caso : casos)
        for (double d : caso.Dias) {
            const double t = caso.Base + d;
            TCartaMovil a, b;
            ligera.Calcular(t, 0x0FFE, a);
            plena.Calcular(t, 0x0FFE, b);
            for (int n = 1; n <= ComunData::cNodoLunar; ++n) {
                Extended dl = std::fabs(Norm(a.Planetas[n].Longitud) - Norm(b.Planetas[n].Longitud));
                if (dl > 180) dl = 360 - dl;
                EXPECT_LT(dl, 1e-6L) << "body " << n << " at " << t;
                EXPECT_NEAR(a.Planetas[n].Latitud, b.Planetas[n].Latitud, 1e-6L)
                    << "body " << n << " at " << t;
            }
        }
}

// And the events are the plain source's: the same intervals, each exact
// moment within a second, each entry and exit within the sweep's resolution.
TEST(AgendaBarridoCartas, TheLightTransitSourceGivesThePlainOnesEvents) {
    const TCartaData natal = Natal1985();
    TTablasOrbes orbes;
    TParametros p;
    for (Int32 k = 1; k <= 11; ++k) p.Moviles.push_back(k);
    p.Blancos = {Blanco(1, natal.Planetas[1].Longitud)};
    p.Filtro = TodosLosVectores();
    p.Desde = DateTimeRtl::EncodeDate(2024, 3, 1);
    p.Hasta = p.Desde + 4;
    TFuenteCarta ligera(natal, orbes, tbTransito, false, false, 40.4, -3.7, 0, 0, true);
    TFuenteCarta plena(natal, orbes, tbTransito, false, false, 40.4, -3.7, 0, 0, false);
    TArrEventos a, b;
    BarrerCon(ligera, natal, p, a);
    BarrerCon(plena, natal, p, b);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    constexpr double Segundo = 1.0 / 86400, Resolucion = 4e-6;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Movil, b[i].Movil) << i;
        EXPECT_EQ(a[i].Vector, b[i].Vector) << i;
        EXPECT_EQ(a[i].Retrogrado, b[i].Retrogrado) << i;
        EXPECT_NEAR(a[i].Partil, b[i].Partil, Segundo) << i;
        EXPECT_NEAR(a[i].Inicio, b[i].Inicio, Resolucion) << i;
        EXPECT_NEAR(a[i].Fin, b[i].Fin, Resolucion) << i;
    }
}

namespace {

void MismosEventos(const TArrEventos& a, const TArrEventos& b, const char* caso) {
    ASSERT_EQ(a.size(), b.size()) << caso;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TEventoAgenda &x = a[i], &y = b[i];
        EXPECT_TRUE(x.Movil == y.Movil && x.MovilEsCasa == y.MovilEsCasa && x.Blanco == y.Blanco &&
                    x.BlancoEsCasa == y.BlancoEsCasa && x.PosBlanco == y.PosBlanco &&
                    x.Vector == y.Vector && x.Partil == y.Partil && x.PosPartil == y.PosPartil &&
                    x.Inicio == y.Inicio && x.Fin == y.Fin && x.PosInicio == y.PosInicio &&
                    x.PosFin == y.PosFin && x.Retrogrado == y.Retrogrado &&
                    x.Ascensional == y.Ascensional && x.NombreMovil == y.NombreMovil &&
                    x.NombreBlanco == y.NombreBlanco)
            << caso << " event " << i << " body " << x.Movil << " at " << x.Partil;
    }
}

// Bodies 1-11 over the twelve cusps of a return, every vector, a one-degree
// orb: the solar-return year's sweep.
TParametros CuspidesRS(const TCartaData& rs, double desde, double dias) {
    TParametros p;
    for (Int32 k = 1; k <= 11; ++k) p.Moviles.push_back(k);
    for (Int32 h = 1; h <= 12; ++h) p.Blancos.push_back(Blanco(h, rs.Casas[h].Longitud, true));
    p.Filtro = TodosLosVectores();
    p.Desde = desde;
    p.Hasta = desde + dias;
    p.Orbe = 1.0L;
    return p;
}

}  // namespace

// Every refinement starts from a cache of its own: the events on several
// cores must be those of one thread to the last bit, and a stop must end
// both at the same step.
TEST(AgendaBarridoCartas, SeveralCoresGiveOneThreadsEvents) {
    const TCartaData rs = Natal1985();
    TFuenteCarta fuente(rs, TTablasOrbes{}, tbTransito, false, false, 0, 0, 0, 0);
    ASSERT_TRUE(fuente.Concurrente());
    TParametros p = CuspidesRS(rs, rs.FechaHoraUT, 31);
    TArrEventos plano, paralelo;
    p.Hilos = 1;
    const TResultadoBarrido r1 = BarrerCon(fuente, rs, p, plano);
    p.Hilos = 4;
    const TResultadoBarrido r4 = BarrerCon(fuente, rs, p, paralelo);
    EXPECT_GT(plano.size(), 300u);
    EXPECT_EQ(r1.Fin, r4.Fin);
    EXPECT_EQ(r1.Alcanzado, r4.Alcanzado);
    MismosEventos(plano, paralelo, "a month");

    // Stopped at the 40th progress call of some 300.
    double alcanzado = 0;
    for (Integer hilos : {1, 4}) {
        p.Hilos = hilos;
        int llamadas = 0;
        const int parada = 40;
        p.Progreso = [&](double, Integer) { return ++llamadas < parada; };
        TArrEventos ev;
        const TResultadoBarrido r = BarrerCon(fuente, rs, p, ev);
        EXPECT_EQ(r.Fin, TFinBarrido::Detenido);
        EXPECT_EQ(llamadas, parada);
        if (hilos == 1) {
            plano = ev;
            alcanzado = r.Alcanzado;
            EXPECT_LT(ev.size(), paralelo.size());
        } else {
            EXPECT_EQ(r.Alcanzado, alcanzado);
            MismosEventos(plano, ev, "stopped");
        }
    }
}

// The same on the DE file's bodies, and with an exception raised by the
// progress call.
TEST(AgendaBarridoCartas, SeveralCoresOnTheDEFile) {
    JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
    ASSERT_TRUE(JPLEngine::Activo());
    TCartaData entrada = CartasDP::Natal(DateTimeRtl::EncodeDateTime(2000, 6, 1, 12, 0, 0, 0));
    TCartaData rs;
    CalcAstrol::CalcularCarta(entrada, rs);
    TFuenteCarta fuente(rs, TTablasOrbes{}, tbTransito, false, false, 0, 0, 0, 0);
    TParametros p = CuspidesRS(rs, rs.FechaHoraUT, 6);
    TArrEventos plano, paralelo;
    p.Hilos = 1;
    BarrerCon(fuente, rs, p, plano);
    p.Hilos = 3;
    BarrerCon(fuente, rs, p, paralelo);
    EXPECT_GT(plano.size(), 50u);
    MismosEventos(plano, paralelo, "DE file");

    for (Integer hilos : {1, 3}) {
        p.Hilos = hilos;
        int llamadas = 0;
        p.Progreso = [&](double, Integer) {
            if (++llamadas == 30) throw std::runtime_error("cortado");
            return true;
        };
        TArrEventos ev;
        EXPECT_THROW(BarrerCon(fuente, rs, p, ev), std::runtime_error);
        EXPECT_EQ(llamadas, 30);
        EXPECT_TRUE(ev.empty());
        if (hilos == 1)
            plano = ev;
        else
            MismosEventos(plano, ev, "raised");
    }
    JPLEngine::LiberarCatalogo();
}

namespace {

// The chart calculator's source, declared unfit for threads: the sweep then
// runs whole, on the calling thread, as one piece.
class TFuenteEntera : public TFuenteMovil {
public:
    explicit TFuenteEntera(TFuenteCarta& f) : F(f) {}
    std::uint16_t Calcular(double t, std::uint16_t p, TCartaMovil& c) override {
        return F.Calcular(t, p, c);
    }
    Extended PosicionEnFecha(double t, Integer m) override { return F.PosicionEnFecha(t, m); }
    bool SoloIndirecta(Integer c, Integer h) override { return F.SoloIndirecta(c, h); }
    bool Acotada() const override { return F.Acotada(); }
    bool CuspidesAcotadas() const override { return F.CuspidesAcotadas(); }

private:
    TFuenteCarta& F;
};

// The chart calculator's source, holding every thread but the one that
// built it at the moments from Desde on until Soltar(): the pieces that reach
// them wait for the calling thread, however slowly it is given the processor.
class TFuenteRetenida : public TFuenteMovil {
public:
    TFuenteRetenida(TFuenteCarta& f, double desde) : F(f), Desde(desde) {}
    void Soltar() {
        std::lock_guard<std::mutex> l(M);
        Suelta = true;
        Cv.notify_all();
    }
    std::uint16_t Calcular(double t, std::uint16_t p, TCartaMovil& c) override {
        Esperar(t);
        return F.Calcular(t, p, c);
    }
    Extended PosicionEnFecha(double t, Integer m) override {
        Esperar(t);
        return F.PosicionEnFecha(t, m);
    }
    bool SoloIndirecta(Integer c, Integer h) override { return F.SoloIndirecta(c, h); }
    bool Acotada() const override { return F.Acotada(); }
    bool CuspidesAcotadas() const override { return F.CuspidesAcotadas(); }
    bool Concurrente() const override { return F.Concurrente(); }

private:
    void Esperar(double t) {
        if (t < Desde || std::this_thread::get_id() == Llamador) return;
        std::unique_lock<std::mutex> l(M);
        Cv.wait(l, [&] { return Suelta; });
    }
    TFuenteCarta& F;
    const double Desde;
    const std::thread::id Llamador = std::this_thread::get_id();
    std::mutex M;
    std::condition_variable Cv;
    bool Suelta = false;
};

struct TCasoPiezas {
    const char* Nombre;
    Int32 Tipo;
    bool Casas, Asc;
    double Dias;
    std::vector<Int32> Moviles;
};

}  // namespace

// Sweeps shared out in pieces (constant-step sweeps in stretches of time,
// directional bodies one by one) give the events of the sweep run whole on
// one thread, whatever the threads; a stop on several threads is asked for
// by the calling thread alone and ends the sweep.
TEST(AgendaBarridoCartas, SplitSweepsGiveTheWholeSweepsEvents) {
    const TCartaData natal = Natal1985();
    const double desde = DateTimeRtl::EncodeDate(2024, 3, 1);
    // Transiting cusps pass some orb at nearly every moment, so most
    // stretches end inside an interval; the step limit falls mid-sweep.
    const TCasoPiezas casos[] = {
        {"transiting cusps", tbTransito, true, false, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"ascensional bodies", tbTransito, false, true, 20, {1, 2, 3, 7}},
        {"secondary bodies", tbSecundaria, false, false, 6000, {1, 2, 8, 11, 12}},
        {"solar arc bodies",
         tbArcoSolar,
         false,
         false,
         6000,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const TCasoPiezas& k : casos) {
        const bool transito = k.Tipo == tbTransito;
        TFuenteCarta fuente(natal, TTablasOrbes{}, k.Tipo, k.Casas, k.Asc, 40.4, -3.7,
                            transito ? 0 : natal.FechaHoraUT, 0);
        TFuenteEntera entera(fuente);
        TParametros p;
        p.Moviles = k.Moviles;
        TBlancoAgenda sol =
            Blanco(1, k.Asc ? natal.Planetas[1].PosicionAscensional : natal.Planetas[1].Longitud);
        p.Blancos = {sol};
        p.Filtro = k.Asc ? SoloVectores({0, 12}) : TodosLosVectores();
        p.Desde = transito ? desde : natal.FechaHoraUT + 3000;
        p.Hasta = p.Desde + k.Dias;
        p.Orbe = k.Asc ? 1.0L : 0.5L;
        p.MovilEsCasa = k.Casas;
        p.Ascensional = k.Asc;
        p.Tipo = k.Tipo;
        for (Integer limite : {MaxPasos, 2000}) {
            if (limite != MaxPasos && !k.Casas) continue;
            p.LimitePasos = limite;
            TArrEventos entero, uno, varios;
            const TResultadoBarrido r = BarrerCon(entera, natal, p, entero);
            p.Hilos = 1;
            const TResultadoBarrido r1 = BarrerCon(fuente, natal, p, uno);
            p.Hilos = 3;
            const TResultadoBarrido r3 = BarrerCon(fuente, natal, p, varios);
            const std::string caso = std::string(k.Nombre) + (limite == MaxPasos ? "" : ", limit");
            EXPECT_GT(entero.size(), 10u) << caso;
            EXPECT_EQ(r.Fin, limite == MaxPasos ? TFinBarrido::Completo : TFinBarrido::Limite)
                << caso;
            for (const TResultadoBarrido& x : {r1, r3}) {
                EXPECT_EQ(x.Fin, r.Fin) << caso;
                EXPECT_EQ(x.Alcanzado, r.Alcanzado) << caso;
            }
            MismosEventos(entero, uno, caso.c_str());
            MismosEventos(uno, varios, caso.c_str());
        }
        p.LimitePasos = MaxPasos;

        // The second half waits for the stop: on a busy machine every piece
        // could otherwise end before the calling thread is asked twice, and
        // the sweep legitimately end whole.
        TFuenteRetenida retenida(fuente, (p.Desde + p.Hasta) / 2);
        const std::thread::id llamador = std::this_thread::get_id();
        bool otroHilo = false;
        int llamadas = 0;
        p.Progreso = [&](double, Integer) {
            otroHilo = otroHilo || std::this_thread::get_id() != llamador;
            if (++llamadas < 2) return true;
            retenida.Soltar();
            return false;
        };
        TArrEventos ev;
        const TResultadoBarrido r = BarrerCon(retenida, natal, p, ev);
        EXPECT_EQ(r.Fin, TFinBarrido::Detenido) << k.Nombre;
        EXPECT_LT(r.Alcanzado, p.Hasta) << k.Nombre;
        EXPECT_FALSE(otroHilo) << k.Nombre;
        EXPECT_EQ(llamadas, 2) << k.Nombre;  // not asked again once stopped
        Invariantes(ev);
        p.Progreso = nullptr;
        p.Hilos = 0;
    }
}

TEST(AgendaBarridoCartas, TheOuterWheelIsLeftAlone) {
    const TCartaData natal = Natal1985();
    CalcAstrol::Estado().Reiniciar();
    CalcAstrol::CalcularCartaExterna(CalcAstrol::TFechaUT(natal.FechaHoraUT),
                                     CalcAstrol::TLatitud(10), CalcAstrol::TLongitudEste(20),
                                     CalcAstrol::TModoDeltaT(1));
    const Extended antes = CalcAstrol::Estado().PlanetasExternos[2].Longitud;
    // The Moon's ascensional position a day into the range: met within it.
    const double desde = DateTimeRtl::EncodeDate(2021, 1, 1);
    InfoPlanetas luna;
    InfoCasas circulo;
    CalcAstrol::PlanetasYCircloRA(natal, luna, circulo, CalcAstrol::TFechaUT(desde + 1),
                                  CalcAstrol::TLatitud(40.4), CalcAstrol::TLongitudEste(-3.7));
    EXPECT_EQ(CalcAstrol::Estado().PlanetasExternos[2].Longitud, antes);
    TArrEventos ev;
    Barrer(natal, {2}, {Blanco(1, luna[2].PosicionAscensional)}, SoloVectores({0}),
           TTablasOrbes{}, desde, desde + 2, 0.5L, nullptr, false, 40.4, -3.7, true, tbTransito, 0,
           0, false, ev);
    EXPECT_FALSE(ev.empty());
    EXPECT_EQ(CalcAstrol::Estado().PlanetasExternos[2].Longitud, antes);
    CalcAstrol::Estado().Reiniciar();
}
