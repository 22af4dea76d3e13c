// The solar-return year: support of natal points, natal relations, the
// transits over the return's cusps and the texts they share.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CartasDP.h"
#include "AgendaRtf.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "RevSolarSucesos.h"

using namespace RevSolarSucesos;

namespace {

TCartaData Natal1985() {
    TCartaData c;
    TCartaData e = CartasDP::Natal(DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 0, 0, 0));
    e.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
    e.HoraLocal = 0.5;
    CalcAstrol::CalcularCarta(e, c);
    // Local date, hour and zone are written after the calculation, so the chart holds these values
    // whatever CalcularCarta leaves in them.
    c.FechaLocal = e.FechaLocal;
    c.HoraLocal = e.HoraLocal;
    c.Zona = 0;
    return c;
}

// The return chart used by the transit tests; its FechaHoraUT also serves them as the start of the
// sweep.
TCartaData Retorno2021() {
    TCartaData c;
    CalcAstrol::CalcularCarta(CartasDP::Natal(DateTimeRtl::EncodeDateTime(2021, 6, 1, 3, 0, 0, 0)),
                              c);
    return c;
}

// Cusps every 30 degrees from 15 Aries, bodies placed by hand.
TCartaData CartaFija() {
    TCartaData c;
    c.Planetas.assign(13, RecPlaneta{});
    c.Casas.assign(13, TCuspide{});
    // Cusp h stands at 15 + 30 (h - 1): cusp 1 at 15, cusp 7 at 195, cusp 12 at 345. Being
    // mid-sign, each cusp has a clear ruler.
    for (int h = 1; h <= 12; ++h) c.Casas[h].Longitud = static_cast<Single>(15 + 30 * (h - 1));
    // 100 lies between cusp 3 at 75 and cusp 4 at 105, so these bodies occupy house 3.
    for (int b = 1; b <= 12; ++b) c.Planetas[b].Longitud = 100;  // house 4
    c.Planetas[5].Longitud = 200;  // Mars, in house 7
    return c;
}

}  // namespace

TEST(RevSolarSucesos, OverlapIsClosed) {
    struct {
        double a1, a2, b1, b2;
        bool solapan;
    } casos[] = {
        {1, 2, 2, 3, true},    // touching at the end
        {2, 3, 1, 2, true},    // touching at the start
        {1, 5, 2, 3, true},    // containing
        {1, 2, 2.0000001, 3, false},
        {3, 4, 1, 2, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(IntervalosSolapan(c.a1, c.a2, c.b1, c.b2), c.solapan) << c.a1 << " " << c.b1;
}

TEST(RevSolarSucesos, DurationTexts) {
    EXPECT_EQ(TextoDuracion(1.5), "1d 12:00:00.000");
    EXPECT_EQ(TextoDuracion(0.25), "06:00:00.000");
    // Negative and NaN durations print as zero, so a bad interval cannot put a sign or garbage in
    // a cell.
    EXPECT_EQ(TextoDuracion(-3), "00:00:00.000");
    EXPECT_EQ(TextoDuracion(std::numeric_limits<double>::quiet_NaN()), "00:00:00.000");
    // A whole year in milliseconds is past 32 bits.
    EXPECT_EQ(TextoDuracion(366 + 1.0 / 86400000), "366d 00:00:00.001");
}

TEST(RevSolarSucesos, RuleOrOccupation) {
    TCartaData c = CartaFija();
    // Cusp 1 on Aries: Mars rules it from house 7; Mars occupies 7.
    EXPECT_TRUE(RigeUOcupa(c, 5, 1));
    // Cusp 7 is at 195, in Libra, which Mars does not rule, so only its place at 200, between
    // cusps 7 and 8, makes this true.
    EXPECT_TRUE(RigeUOcupa(c, 5, 7));
    EXPECT_FALSE(RigeUOcupa(c, 5, 4));
    EXPECT_TRUE(RigeUOcupa(c, 4, 3));  // Venus at 100: house 3, on Gemini
    EXPECT_FALSE(RigeUOcupa(c, 4, 4));
    // An unusable position still rules, never occupies.
    c.Planetas[5].Longitud = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_TRUE(RigeUOcupa(c, 5, 1));
    EXPECT_FALSE(RigeUOcupa(c, 5, 7));
    c.Planetas[5].Longitud = 1e9L;
    EXPECT_FALSE(RigeUOcupa(c, 5, 7));
    // Bodies and houses run from 1 to 12; the values on either side of that range answer false and
    // must not index the arrays.
    for (auto [p, h] : {std::pair{0, 1}, {13, 1}, {5, 0}, {5, 13}})
        EXPECT_FALSE(RigeUOcupa(CartaFija(), p, h)) << p << " " << h;
    TCartaData corta = CartaFija();
    // Twelve entries lack cusp 12, as slot 0 is unused. The answer is then false even for cusp 1,
    // which Mars rules in the whole chart.
    corta.Casas.resize(12);
    EXPECT_FALSE(RigeUOcupa(corta, 5, 1));
}

TEST(RevSolarSucesos, SupportNeedsAPointAndAWholeChart) {
    const TCartaData natal = Natal1985();
    const double desde = DateTimeRtl::EncodeDate(2021, 6, 1);
    TCartaData corta = natal;
    corta.Casas.resize(12);
    TCartaData sinCuerpos = natal;
    sinCuerpos.Planetas.resize(12);
    struct {
        const TCartaData* carta;
        Integer indice;
    } casos[] = {{&natal, 0}, {&natal, 13}, {&corta, 2}, {&sinCuerpos, 2}};
    for (const auto& c : casos) {
        // The list and the flags start out filled, so the checks below show that a refused call
        // clears both and leaves no earlier result behind.
        TRevSolarProgresionEventos lista = {{1, 1, 1, 1}};
        TBanderasRespaldo b = {true, true, true, true};
        EXPECT_FALSE(CalcularRespaldo(*c.carta, c.indice, false, lista, b, desde, desde + 366));
        EXPECT_TRUE(lista.empty());
        EXPECT_EQ(b, (TBanderasRespaldo{}));
    }
}

TEST(RevSolarSucesos, SupportListsEveryKindInOrderAndFlagsIt) {
    const TCartaData natal = Natal1985();
    const double desde = DateTimeRtl::EncodeDate(2021, 6, 1);
    for (bool casa : {false, true}) {
        // The progressed Moon moves some 13 degrees a year: with twelve
        // natal targets every 15 degrees it meets one. Progressed cusps
        // are slow to sweep: ten days of them.
        const Integer punto = casa ? 10 : 2;
        const double hasta = desde + (casa ? 10 : 366);
        TRevSolarProgresionEventos lista;
        TBanderasRespaldo b{};
        const bool hay = CalcularRespaldo(natal, punto, casa, lista, b, desde, hasta);
        EXPECT_EQ(hay, !lista.empty());
        // Flag k belongs to kind k + 1, so b[2] is kind 3.
        if (!casa) { EXPECT_TRUE(b[2]) << "secondary Moon"; }
        TBanderasRespaldo vistos{};
        Int32 anterior = 1;
        for (const auto& q : lista) {
            // The list is grouped by kind in rising order; within one kind this test asks for no
            // order by date.
            EXPECT_GE(q.Tipo, anterior);
            anterior = q.Tipo;
            vistos[static_cast<std::size_t>(q.Tipo - 1)] = true;
            EXPECT_TRUE(q.Inicio <= q.Partil && q.Partil <= q.Fin);
            // An event need not lie inside the period, only overlap it, so its start or end may
            // fall outside.
            EXPECT_TRUE(IntervalosSolapan(q.Inicio, q.Fin, desde, hasta));
        }
        // The flags must agree with the list both ways: a flag with no event fails, and so does an
        // event with no flag.
        EXPECT_EQ(vistos, b);
        TBanderasRespaldo b2{};
        // The two shorthand calls return no list, only the flags and the answer, and these must
        // equal what the full call gave for the same point.
        EXPECT_EQ(casa ? RespaldoDeCuspide(natal, punto, b2, desde, hasta)
                       : RespaldoDePlaneta(natal, punto, b2, desde, hasta),
                  hay);
        EXPECT_EQ(b2, b);
    }
}

// Many points at once: each point's list as alone, whatever the threads;
// a stop keeps the points done without a gap from the first.
TEST(RevSolarSucesos, SupportOfManyPointsAsOneAfterAnother) {
    const TCartaData natal = Natal1985();
    const double desde = DateTimeRtl::EncodeDate(2021, 6, 1), hasta = desde + 10;
    // Indices 0 and 13 name no point. They are mixed in to show that such a point counts as done,
    // with an empty list, and does not shift the results of its neighbours.
    const std::vector<TPuntoRespaldo> puntos = {{2, false}, {0, false}, {10, true},
                                                {1, false}, {13, true}, {4, true}};
    std::vector<TRevSolarProgresionEventos> solos;
    for (const auto& p : puntos) {
        TBanderasRespaldo b{};
        solos.emplace_back();
        // One call per point, in order, gives the reference lists that the threaded runs are
        // compared with.
        CalcularRespaldo(natal, p.Indice, p.EsCasa, solos.back(), b, desde, hasta);
    }
    // Compares one point with its reference. Times are compared for exact equality, so the thread
    // count may not change even the last bit. The size check comes first and leaves the lambda
    // when it fails, which keeps the loop inside both lists.
    auto mismas = [&](const TRespaldoPunto& r, std::size_t k, const std::string& caso) {
        ASSERT_EQ(r.Lista.size(), solos[k].size()) << caso << " " << k;
        for (std::size_t i = 0; i < r.Lista.size(); ++i) {
            EXPECT_EQ(r.Lista[i].Tipo, solos[k][i].Tipo) << caso << " " << k;
            EXPECT_EQ(r.Lista[i].Inicio, solos[k][i].Inicio) << caso << " " << k;
            EXPECT_EQ(r.Lista[i].Partil, solos[k][i].Partil) << caso << " " << k;
            EXPECT_EQ(r.Lista[i].Fin, solos[k][i].Fin) << caso << " " << k;
        }
        EXPECT_EQ(r.Hay, !solos[k].empty());
    };
    for (unsigned hilos : {1u, 3u}) {
        Integer ultimo = -1, conUltimo = -1;
        const auto r = CalcularRespaldos(natal, puntos, desde, hasta,
                                         [&](Integer h, Integer c, Integer) {
                                             // The first count given to the callback is the points
                                             // done. It may repeat but must not go back, even when
                                             // several threads finish close together.
                                             EXPECT_GE(h, ultimo);
                                             ultimo = h;
                                             conUltimo = c;
                                             // Returning true lets the work go on; false asks it
                                             // to stop.
                                             return true;
                                         },
                                         hilos);
        ASSERT_EQ(r.size(), puntos.size());
        Integer con = 0;
        for (std::size_t k = 0; k < r.size(); ++k) {
            EXPECT_TRUE(r[k].Hecho);
            mismas(r[k], k, "threads " + std::to_string(hilos));
            con += r[k].Hay;
        }
        // The last call must report all the points, and the second count must then equal the
        // number of points with support.
        EXPECT_EQ(ultimo, static_cast<Integer>(puntos.size()));
        EXPECT_EQ(conUltimo, con);
    }

    // Stopped at the first call nothing is done; stopped once a point is
    // done, the points done form a prefix and hold their whole lists.
    for (int corte : {0, 1}) {
        const auto r = CalcularRespaldos(
            natal, puntos, desde, hasta,
            [&](Integer h, Integer, Integer) { return corte == 0 ? false : h < corte; }, 2);
        std::size_t hechos = 0;
        while (hechos < r.size() && r[hechos].Hecho) ++hechos;
        // After the first point not done, no later one may be marked done, so a caller can take
        // the results up to the gap as complete.
        for (std::size_t k = hechos; k < r.size(); ++k) EXPECT_FALSE(r[k].Hecho) << k;
        EXPECT_EQ(hechos == 0, corte == 0);
        for (std::size_t k = 0; k < hechos; ++k) mismas(r[k], k, "stopped");
    }
    EXPECT_THROW(CalcularRespaldos(natal, puntos, desde, hasta,
                                   [](Integer h, Integer, Integer) -> bool {
                                       // Thrown only once a point is done, so work is under way
                                       // when it happens. The exception has to reach the caller of
                                       // CalcularRespaldos with its type kept.
                                       if (h > 0) throw std::runtime_error("cortado");
                                       return true;
                                   },
                                   2),
                 std::runtime_error);
}

TEST(RevSolarSucesos, TransitsOverTheCuspsNeedCuspsBodiesAndAStart) {
    const TCartaData rs = Retorno2021();
    const double desde = rs.FechaHoraUT;
    // Copies slots 0 to 11, which leaves out cusp 12.
    InfoCasas cortas(rs.Casas.begin(), rs.Casas.begin() + 12);
    InfoCasas sinNumero = rs.Casas;
    for (TCuspide& c : sinNumero) c.Longitud = std::numeric_limits<Single>::quiet_NaN();
    struct {
        const char* caso;
        const InfoCasas* casas;
        std::vector<Int32> planetas;
        double desde;
    } casos[] = {
        {"no start", &rs.Casas, {2}, 0},
        {"twelve cusps", &cortas, {2}, desde},
        {"no bodies", &rs.Casas, {}, desde},
        {"only the wheel point, which transits stand still", &rs.Casas, {12, 0, 13}, desde},
        {"cusps that are not numbers", &sinNumero, {2}, desde},
    };
    for (const auto& c : casos) {
        // Starts with one event, so an empty list shows that the sweep clears its output even when
        // it has nothing to do.
        TArrEventos ev(1);
        BarrerTransitosCuspidesRS(rs, *c.casas, c.planetas, c.desde, 30, nullptr, ev);
        EXPECT_TRUE(ev.empty()) << c.caso;
    }
}

TEST(RevSolarSucesos, EachBodysTransitsDoNotDependOnItsCompanions) {
    const TCartaData rs = Retorno2021();
    CalcAstrol::Estado().Reiniciar();
    // Puts a known chart in the shared calculation state, for a place other than the return's, so
    // that any trace the sweeps leave there can be seen.
    CalcAstrol::CalcularCartaExterna(CalcAstrol::TFechaUT(rs.FechaHoraUT), CalcAstrol::TLatitud(10),
                                     CalcAstrol::TLongitudEste(20), CalcAstrol::TModoDeltaT(1));
    const Extended antes = CalcAstrol::Estado().PlanetasExternos[2].Longitud;

    TArrEventos sola, juntas;
    BarrerTransitosCuspidesRS(rs, rs.Casas, {2}, rs.FechaHoraUT, 30, nullptr, sola);
    // The other body goes first, so anything it left behind would reach the Moon's sweep.
    BarrerTransitosCuspidesRS(rs, rs.Casas, {10, 2}, rs.FechaHoraUT, 30, nullptr, juntas);
    ASSERT_GT(sola.size(), 100u);  // 13 vectors x 12 cusps, a month of the Moon
    // Drops the companion's events; what remains must match the Moon's own sweep event by event,
    // in the same order and with equal times.
    std::erase_if(juntas, [](const auto& e) { return e.Movil != 2; });
    ASSERT_EQ(sola.size(), juntas.size());
    for (std::size_t i = 0; i < sola.size(); ++i) {
        EXPECT_EQ(sola[i].Partil, juntas[i].Partil) << i;
        EXPECT_EQ(sola[i].Inicio, juntas[i].Inicio) << i;
        EXPECT_EQ(sola[i].Fin, juntas[i].Fin) << i;
        EXPECT_EQ(sola[i].Blanco, juntas[i].Blanco) << i;
        EXPECT_EQ(sola[i].Vector, juntas[i].Vector) << i;
    }
    for (const auto& e : sola) {
        EXPECT_TRUE(e.BlancoEsCasa);
        // Within the degree of orb of the cusp at the exact moment.
        Extended d = std::fabs(CalcAstron::Normalizar360(e.PosPartil) -
                               CalcAstron::Normalizar360(rs.Casas[e.Blanco].Longitud));
        // Folds the difference into 0 to 180: positions 350 and 10 differ by 340, which is really
        // 20.
        if (d > 180) d = 360 - d;
        // Each vector step is 15 degrees, so vector 8 must be exact at 120 from the cusp, on
        // either side of it.
        EXPECT_NEAR(static_cast<double>(d), 15.0 * e.Vector, 1e-3);
    }
    // The sweeps must leave the shared state as they found it, to the last bit.
    EXPECT_EQ(CalcAstrol::Estado().PlanetasExternos[2].Longitud, antes);
    // The state outlives the test, so it is reset for the ones that follow.
    CalcAstrol::Estado().Reiniciar();
}

namespace {

// An event on a cusp at vector 8, which is 120 degrees, with its exact moment halfway between
// start and end. Tests set only what they look at: body, dates and cusp.
AgendaBarrido::TEventoAgenda Evento(Int32 movil, double inicio, double fin, Int32 cuspide = 1) {
    AgendaBarrido::TEventoAgenda e;
    e.Movil = movil;
    e.Blanco = cuspide;
    e.BlancoEsCasa = true;
    e.Vector = 8;
    e.Inicio = inicio;
    e.Fin = fin;
    e.Partil = (inicio + fin) / 2;
    e.PosPartil = 45;  // Taurus
    return e;
}

double Fecha(int y, int m, int d) { return DateTimeRtl::EncodeDate(y, m, d); }

}  // namespace

TEST(RevSolarSucesosGrilla, FiltersPickTheRowsInListOrder) {
    // The return year runs from June 2021 to June 2022, so a month filter has to choose the
    // calendar year: August means 2021, while January and April mean 2022.
    const double desde = Fecha(2021, 6, 1) + 0.3;
    const TArrEventos ev = {
        Evento(2, Fecha(2022, 3, 20), Fecha(2022, 5, 10)),     // 0: spans April
        Evento(3, Fecha(2022, 1, 10), Fecha(2022, 1, 11)),     // 1: next January
        Evento(2, Fecha(2021, 7, 30), Fecha(2021, 8, 1)),      // 2: ends at 00:00 on 1 August
        Evento(5, Fecha(2021, 9, 1) + 0.5, Fecha(2021, 9, 3)),  // 3: related
    };
    // Runs parallel to ev: entry i says whether event i is related to the natal chart.
    const std::vector<bool> rige = {false, false, false, true};
    TRespaldos r;
    auto filas = [&](TFiltroSucesos f) {
        std::vector<std::size_t> idx;
        for (const TFilaSuceso& fila : FilasSucesos(ev, rige, r, f, 0, desde))
            for (std::size_t i = 0; i < ev.size(); ++i)
                if (fila.Celdas[4] == AgendaRtf::FormatoFechaHoraLocal(0, ev[i].Inicio)) idx.push_back(i);
        return idx;
    };
    TFiltroSucesos todos;
    // Everything is checked at the start, so each case below changes a single condition and its
    // effect shows alone.
    todos.Marcados.fill(true);
    using V = std::vector<std::size_t>;
    struct {
        const char* caso;
        std::function<void(TFiltroSucesos&)> ajuste;
        V esperadas;
    } casos[] = {
        {"everything", [](TFiltroSucesos&) {}, {0, 1, 2, 3}},
        {"Moon unchecked", [](TFiltroSucesos& f) { f.Marcados[2] = false; }, {1, 3}},
        {"April", [](TFiltroSucesos& f) { f.Mes = 4; }, {0}},
        {"January of the next year", [](TFiltroSucesos& f) { f.Mes = 1; }, {1}},
        {"August, touching", [](TFiltroSucesos& f) { f.Mes = 8; }, {2}},
        {"related only", [](TFiltroSucesos& f) { f.SoloRelacionNatal = true; }, {3}},
        {"today", [](TFiltroSucesos& f) { f.SoloHoy = true; f.Hoy = Fecha(2021, 9, 3) + 0.9; }, {3}},
        {"today, nothing", [](TFiltroSucesos& f) { f.SoloHoy = true; f.Hoy = Fecha(2021, 6, 1); }, {}},
    };
    for (const auto& c : casos) {
        // Works on a copy, so one case's filter does not carry over to the next. April finds event
        // 0 although it neither starts nor ends in that month. Today is a whole day: at 21:36 on 3
        // September, event 3, which ended at 00:00, still counts.
        TFiltroSucesos f = todos;
        c.ajuste(f);
        EXPECT_EQ(filas(f), c.esperadas) << c.caso;
    }
}

TEST(RevSolarSucesosGrilla, CellsOfARow) {
    TArrEventos ev = {Evento(5, Fecha(2021, 9, 1), Fecha(2021, 9, 2) + 0.5, 7)};
    ev[0].Retrogrado = true;
    TRespaldos r;
    // Support is kept by body number, so slot 5 serves the events of Mars.
    r.Hecho[5] = true;
    // The event runs from 1 September to noon on the 2nd. Support ending on 1 September meets it
    // at one instant, and that is enough, since overlap is closed.
    r.Lista[5] = {{3, Fecha(2021, 8, 1), 0, Fecha(2021, 9, 1)},     // touches: shown
                  {1, Fecha(2021, 1, 1), 0, Fecha(2021, 2, 1)},     // apart: left out
                  {4, Fecha(2021, 9, 2), 0, Fecha(2021, 10, 1)}};  // shown
    TFiltroSucesos f;
    f.Marcados.fill(true);
    const auto filas = FilasSucesos(ev, {true}, r, f, 2, Fecha(2021, 6, 1));
    ASSERT_EQ(filas.size(), 1u);
    const TFilaSuceso& x = filas[0];
    EXPECT_EQ(x.Planeta, 5);
    // Signs count from 0: the exact position 45 falls in the second sign, number 1.
    EXPECT_EQ(x.Signo, 1);
    EXPECT_EQ(x.Celdas[0], "Marte");
    EXPECT_EQ(x.Celdas[1], "120°");
    EXPECT_EQ(x.Celdas[2], "C7");
    EXPECT_EQ(x.Celdas[3], "Sí");
    EXPECT_EQ(x.Celdas[4], AgendaRtf::FormatoFechaHoraLocal(2, ev[0].Inicio));
    // The retrograde mark is added to the end time only; the start cell stays plain.
    EXPECT_EQ(x.Celdas[6], AgendaRtf::FormatoFechaHoraLocal(2, ev[0].Fin) + " [Rx]");
    EXPECT_EQ(x.Celdas[7], "1d 12:00:00.000");
    auto l = [](double t) { return AgendaRtf::FormatoFechaHoraLocal(2, t); };
    // Periods are written in list order, each with its kind's short name, in the same time zone as
    // the row's own dates.
    EXPECT_EQ(x.Celdas[8], "DS: " + l(Fecha(2021, 8, 1)) + " - " + l(Fecha(2021, 9, 1)) +
                               ", AS: " + l(Fecha(2021, 9, 2)) + " - " + l(Fecha(2021, 10, 1)));
    // Support not computed yet: nothing in the column.
    r.Hecho[5] = false;
    EXPECT_EQ(FilasSucesos(ev, {true}, r, f, 2, Fecha(2021, 6, 1))[0].Celdas[8], "");
    EXPECT_EQ(TextoConteo(1, 4), "Sucesos: 1 de 4");
}

TEST(RevSolarSucesosGrilla, ReportTexts) {
    // Each kind is named once and in order of its number, whatever the order or repeats in the
    // list: 4, 1, 4 gives kind 1, then kind 4.
    EXPECT_EQ(TiposPresentes({{4, 0, 0, 0}, {1, 0, 0, 0}, {4, 0, 0, 0}}), "DP directa, Arco Solar");
    // The separator is a shared setting. It is a comma just for this check, where 1.234 prints as
    // 1,23, and goes back to a point for the texts that follow.
    NumText::SetScreenDecimalSeparator(',');
    EXPECT_EQ(TextoVerificacion(0, "", 1.234), "Planetas con respaldo: 0\r\n\r\n  (ninguno)\r\n\r\nDuración: 1,23 s");
    NumText::SetScreenDecimalSeparator('.');
    struct {
        double v;
        // Negative latitude is south, but positive longitude is west. Zero reads as N and E.
        // Seconds round and carry: 3.7038 is 3 42' 13.68" and prints 14", while 10.99999 becomes a
        // full 11.
        bool lat;
        const char* texto;
    } casos[] = {
        {-34.5, true, "34°30'00\" S"},  {0, true, "0°00'00\" N"},
        {58.25, false, "58°15'00\" W"}, {0, false, "0°00'00\" E"},
        {-3.7038, false, "3°42'14\" E"}, {10.99999, true, "11°00'00\" N"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.lat ? TextoLatitud(c.v) : TextoLongitud(c.v), c.texto) << c.v;

    TPersona p;
    p.Nombre = " Ana ";
    // A place of blanks counts as none, so the heading shows the country alone, with no separator
    // before it; the name and country lose their outer blanks.
    p.Lugar = "  ";
    p.Pais = "España ";
    TCartaData n;
    n.FechaLocal = Fecha(1985, 6, 1);
    // The hour is a fraction of a day: 13.5 / 24 is half past one in the afternoon, printed as
    // 01:30 pm.
    n.HoraLocal = 13.5 / 24;
    n.Zona = -3;
    n.Latitud = -34.5;
    n.Longitud = 58.25;
    // The last argument is the return's moment, and the year in the title comes from it, not from
    // the birth date.
    const auto h = EncabezadoHoja(p, n, Fecha(2021, 6, 1) + 0.2);
    EXPECT_EQ(h[0], "Tránsitos sobre cúspides de Casas de la RS 2021");
    EXPECT_EQ(h[1], "Persona: Ana");
    EXPECT_EQ(h[2], "Nacimiento: 01/06/1985 01:30 pm  (TZ -3.00)");
    EXPECT_EQ(h[3], "Lugar: España  (Lat 34°30'00\" S, Lon 58°15'00\" W)");
    // An empty person still gets a readable line, with a notice in place of the name.
    EXPECT_EQ(EncabezadoHoja(TPersona{}, TCartaData{}, 0)[1], "Persona: (sin nombre)");
}
