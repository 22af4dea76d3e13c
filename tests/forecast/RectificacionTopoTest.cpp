// The topocentric rectification: the arithmetic and its texts, the events it
// lists and the moments it casts them at.
#include <gtest/gtest.h>

#include <string>

#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "RectificacionTopo.h"

using namespace RectificacionTopo;

namespace {

// Natal values all 10; each event row moves the bodies given.
TFilaTopo Natales() {
    TFilaTopo f;
    f.fill(10);
    return f;
}
// Each pair gives a body number and its difference from the natal 10. The rest is a plain
// position, not a difference: the default 40 stands 30 away from natal.
TFilaTopo Fila(std::initializer_list<std::pair<int, Extended>> cambios, Extended resto = 40) {
    TFilaTopo f;
    f.fill(resto);
    for (auto [p, v] : cambios) f[p] = 10 + v;
    return f;
}

}  // namespace

TEST(RectificacionTopo, CorreccionTextosYTabla) {
    struct Caso {
        std::vector<TFilaTopo> eventos;
        Extended armc;
        const char* texto;
    };
    // Other bodies spread widely so only the named ones agree.
    auto disperso = [](int k) { return Extended(20 * k); };
    // The first two rows average 0.3 and 0.6 to 0.45 degrees, or 27 minutes; 359.8 + 0.45 wraps to
    // 0.25. The third averages -2.5, whose size adds the warning. In the last, every body differs
    // by 10 and then by 30, so none agrees.
    const Caso casos[] = {
        {{Fila({{1, 0.3}}, disperso(1)), Fila({{1, 0.6}}, disperso(2))}, 100,
         "ARMC corregida sugerida: 100.4500 grados  (diferencia +0\xC2\xB0" "27'00\")"},
        {{Fila({{1, 0.3}}, disperso(1)), Fila({{1, 0.6}}, disperso(2))}, 359.8,
         "ARMC corregida sugerida: 0.2500 grados  (diferencia +0\xC2\xB0" "27'00\")"},
        {{Fila({{3, -2.4}}, disperso(1)), Fila({{3, -2.6}}, disperso(2))}, 10,
         "ARMC corregida sugerida: 7.5000 grados  (diferencia -2\xC2\xB0" "30'00\")  *** Diferencia "
         "inusualmente grande (>2 grados) -- verifique los datos de entrada ***"},
        {{Fila({}, disperso(1)), Fila({}, disperso(2))}, 10,
         "No se encontro una correccion consistente -- revise la precision horaria de los "
         "sucesos elegidos."},
    };
    for (const Caso& c : casos) {
        TResultadoRectificacionTopo r;
        CalcularRectificacion(Natales(), c.eventos, r, c.armc, Tolerancia);
        EXPECT_EQ(TextoResultado(r), c.texto);
    }

    // Sun and Venus agree: the Sun suggests, both get the arrow.
    TResultadoRectificacionTopo r;
    // The unnamed bodies differ by 10 and 50, too far apart to count as consistent.
    CalcularRectificacion(Natales(), {Fila({{1, 0.3}, {4, -1}}, 20), Fila({{1, 0.6}, {4, -1.5}}, 60)},
                          r, 50, Tolerancia);
    ASSERT_TRUE(r.Encontrada);
    // The correction is the Sun's own mean; averaging it with that of Venus would give -0.4.
    EXPECT_NEAR(r.Correccion, 0.45, 1e-12);
    // The points count from 0 and the bodies from 1, so body 4, Venus, is at index 3.
    EXPECT_TRUE(r.Puntos[3].Consistente);
    EXPECT_NEAR(r.Puntos[3].CorreccionMedia, -1.25, 1e-12);
    const auto t = TablaResultado(r, 2);
    // One heading row and twelve bodies, so a row's index equals its body number.
    ASSERT_EQ(t.size(), 13u);
    EXPECT_EQ(t[0], (std::vector<std::string>{"Punto", "Suceso 1", "Suceso 2"}));
    EXPECT_EQ(t[1], (std::vector<std::string>{"Sol  <--", "0.300", "0.600"}));
    EXPECT_EQ(t[2], (std::vector<std::string>{"Luna", "10.000", "50.000"}));
    EXPECT_EQ(t[4][0], "Venus  <--");

    // No event: nothing is consistent.
    CalcularRectificacion(Natales(), {}, r, 50, Tolerancia);
    // The result object still held the earlier success, so an empty event list has to overwrite
    // it.
    EXPECT_FALSE(r.Encontrada);
    EXPECT_FALSE(r.Puntos[0].Consistente);
}

TEST(RectificacionTopo, SucesosListadosYMomentos) {
    TPersona p;
    auto ev = [](const char* titulo, int tipo, int version, int loc) {
        TPersonaEvent e;
        e.Titulo = titulo;
        e.TipoLugar = tipo;
        e.Version = version;
        e.LocID = loc;
        return e;
    };
    // Only the first and last rows have both place type 1 and version 1. The result holds indexes
    // into this list, hence 0 and 4, and the place ids are not looked up at this stage.
    p.Eventos = {ev("Boda", 1, 1, 3), ev("Sin lugar", 0, 1, -1), ev("Antiguo", 1, 0, 3),
                 ev("Propio", 2, 1, 3), ev("Viaje", 1, 1, 7)};
    EXPECT_EQ(SucesosListables(p), (std::vector<int>{0, 4}));

    // Local times: 20:00 at a zone +2 place is 18:00 UT; an 1850 event at a
    // zone-0 place 15 degrees west is at local mean time (one hour behind).
    TPersonaEvent e;
    e.FechaHora = DateTimeRtl::EncodeDateTime(2020, 6, 1, 20, 0, 0, 0);
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn", MomentoUTDeSuceso(e, {1, "A", "B", 50, -20, 2})),
              "01/06/2020 18:00");
    // The stored value is negative with the time as its fraction, so adding an hour directly would
    // give 19:00 instead of 21:00.
    e.FechaHora = DateTimeRtl::EncodeDateTime(1850, 6, 1, 20, 0, 0, 0);
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn", MomentoUTDeSuceso(e, {1, "A", "B", 50, 15, 0})),
              "01/06/1850 21:00");
}

TEST(RectificacionTopo, CalcularOmiteSucesosSinLugarOSinCarta) {
    TCartaData natal;
    TPersona p;
    TAgeLocationList lugares;
    lugares.Add({3, "Madrid", "España", 40.4, 3.7, 1});
    // Place 9 is not in the list, so the event at index 1 can never be cast.
    for (int loc : {3, 9, 3, 3}) {
        TPersonaEvent e;
        e.TipoLugar = 1;
        e.Version = 1;
        e.LocID = loc;
        e.FechaHora = DateTimeRtl::EncodeDateTime(2000, 1, 1, 12, 0, 0, 0);
        p.Eventos.push_back(e);
    }
    int llamadas = 0;
    bool fallaSegunda = false;
    // Stands in for the chart calculation. The place stores west as positive, so 3.7 has to arrive
    // as -3.7, and noon in zone 1 as 11:00 UT.
    TCalcularFilaTopo fila = [&](TFilaTopo& f, double ut, double lat, double lonEste, double modo) {
        ++llamadas;
        EXPECT_EQ(lat, 40.4);
        EXPECT_EQ(lonEste, -3.7);
        EXPECT_EQ(modo, 1.0);
        EXPECT_NEAR(ut, DateTimeRtl::EncodeDateTime(2000, 1, 1, 11, 0, 0, 0), 1e-9);
        // The row is filled even when the call reports failure, so the caller must go by the
        // returned value and drop it.
        f.fill(20 + llamadas * 0.1);
        return !(fallaSegunda && llamadas == 2);
    };
    TResultadoRectificacionTopo r;
    int n = 0;
    std::string msg;
    // Without natal planets it stops before casting any event, so the counter stays at 0.
    EXPECT_FALSE(Calcular(natal, p, lugares, {0, 2}, fila, r, n, msg));
    EXPECT_EQ(msg, "La carta activa no tiene planetas calculados.");
    EXPECT_EQ(llamadas, 0);

    // Bodies are numbered from 1, so twelve of them need 13 entries.
    natal.Planetas.resize(13);
    for (int i = 1; i <= 12; ++i) natal.Planetas[i].PosicionCuadrante = 20;
    // The missing place (9) and the failed chart leave one event.
    fallaSegunda = true;
    EXPECT_FALSE(Calcular(natal, p, lugares, {0, 1, 2}, fila, r, n, msg));
    EXPECT_EQ(msg, "No se pudieron calcular al menos 2 de los sucesos elegidos (revise su lugar guardado).");
    // Two calls for three chosen events: the one without a place is dropped before casting.
    EXPECT_EQ(llamadas, 2);

    // The counter also sets the positions, so it restarts to make the differences 0.1, 0.2 and
    // 0.3, whose mean is the 0.2 expected below.
    llamadas = 0;
    fallaSegunda = false;
    ASSERT_TRUE(Calcular(natal, p, lugares, {0, 1, 2, 3}, fila, r, n, msg));
    // Counts the events cast, not the four chosen.
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(r.Encontrada);
    EXPECT_NEAR(r.Correccion, 0.2, 1e-9);
}
