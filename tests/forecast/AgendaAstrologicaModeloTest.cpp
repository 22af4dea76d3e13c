// The agenda window's calculation without its widgets: the widened window of
// the directional modes, and what the widening finds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "AgendaAstrologicaModelo.h"
#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

using namespace AgendaAstrologicaModelo;

namespace {

const std::string Demasiado =
    "El barrido DP ampliado supera 12000 dias (~32 años).\r\nAcorte Desde/Hasta.";

TEST(AgendaVentanaAmpliada, DatesAndRefusal) {
    const double d = DateTimeRtl::EncodeDate(2025, 1, 1);
    const double nacimiento = DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    struct {
        const char* nombre;
        double tt, ut;  // the chart's terrestrial and universal birth moments
        double desde, hasta;
        double inicio, fin;
        bool rechazada;
    } casos[] = {
        {"800 days each side", nacimiento + 0.0006, nacimiento, d, d + 90, d - 800, d + 890, false},
        {"never before the birth day", nacimiento + 0.0006, nacimiento, nacimiento + 100,
         nacimiento + 190, std::floor(nacimiento), nacimiento + 990, false},
        {"universal time without a terrestrial one", 0, nacimiento, nacimiento + 10,
         nacimiento + 20, std::floor(nacimiento), nacimiento + 820, false},
        {"Hasta before Desde: an empty window", nacimiento + 0.0006, nacimiento, d, d - 2000,
         d - 800, d - 800 + 1e-6, false},
        {"12000 days in all", nacimiento + 0.0006, nacimiento, d, d + 10399, d - 800, d + 11199,
         false},
        {"12001 days", nacimiento + 0.0006, nacimiento, d, d + 10400, d - 800, d + 11200, true},
    };
    for (const auto& c : casos) {
        TCartaData natal;
        natal.FechaHoraTT = c.tt;
        natal.FechaHoraUT = c.ut;
        double inicio = 0, fin = 0;
        const std::string r = VentanaAmpliada(natal, c.desde, c.hasta, inicio, fin);
        EXPECT_EQ(r, c.rechazada ? Demasiado : "") << c.nombre;
        EXPECT_DOUBLE_EQ(inicio, c.inicio) << c.nombre;
        EXPECT_DOUBLE_EQ(fin, c.fin) << c.nombre;
    }
}

// "Calcular" with every control at the window's default: focus the Sun,
// body to body, the default orb tables, the bodies the focus marks on the
// main window's filter, the mode's orb.
TBarridoAgenda Preparar(const TEntradaCalculo& e, double desde, double hasta) {
    TEstadoOrbes orbes;
    AjustarOrbes(e.Modo, false, e.Foco, orbes);
    TBarridoAgenda b;
    EXPECT_EQ(PrepararBarrido(e, desde, hasta, orbes, 0, 0, b), "");
    return b;
}

TEntradaCalculo Defecto(int modo) {
    TEntradaCalculo e;
    e.Modo = modo;
    e.Relacion = rPlaPla;
    e.Foco = 1;
    TCartaData natal;
    CalcAstrol::CalcularCartaB(
        CartasDP::Natal(DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0)), natal);
    natal.Zona = 1;
    e.Natal = natal;
    ComunData::OrbesPorDefecto(e.Orbes);
    TFiltroAgenda host;
    host.VectoresAngulo.fill(1);
    host.ModoPlanetaPlaneta = host.ModoPlanetaCasa = 1;
    e.Filtro = FiltroMarcado(host, MarcadoDeFoco(e.Natal, e.Orbes, modo, e.Relacion, e.Foco));
    return e;
}

using TClave = std::tuple<Int32, Int32, Int32>;

// Directions over three months: intervals that opened more than a year before
// Desde, or close more than a year after Hasta, get their true entry, exact
// moment and exit from the widened window. A sweep from eight years earlier
// to eight years later is the reference.
TEST(AgendaVentanaAmpliada, DirectionsFindTheEntriesLongBeforeDesdeAndTheExitsLongAfterHasta) {
    JPLEngine::LiberarCatalogo();
    // Directed Part of Fortune and node: intervals from mid 2025 into mid 2027.
    const struct {
        const char* rango;
        int anio;
        bool entradas;  // else the exits
    } rangos[] = {{"April 2027", 2027, true}, {"April 2026", 2026, false}};
    for (const auto& r : rangos) {
        for (int modo : {mDPDirecta, mDPConversa}) {
            SCOPED_TRACE(std::string(r.rango) + " mode " + std::to_string(modo));
            const TEntradaCalculo e = Defecto(modo);
            const double desde = DateTimeRtl::EncodeDate(r.anio, 4, 1);
            const double hasta = DateTimeRtl::IncMonth(desde, 3);
            const TBarridoAgenda b = Preparar(e, desde, hasta);
            AgendaBarrido::TArrEventos eventos;
            BarrerAgenda(e, b, eventos);

            TBarridoAgenda ancho = b;
            ancho.Parametros.Desde = desde - 3000;
            ancho.Parametros.Hasta = hasta + 3000;
            AgendaBarrido::TArrEventos referencia;
            BarrerAgenda(e, ancho, referencia);

            std::map<TClave, const AgendaBarrido::TEventoAgenda*> porClave;
            for (const auto& ref : referencia) porClave[{ref.Movil, ref.Blanco, ref.Vector}] = &ref;
            ASSERT_EQ(eventos.size(), referencia.size());
            int lejanos = 0;
            for (const auto& ev : eventos) {
                const auto it = porClave.find({ev.Movil, ev.Blanco, ev.Vector});
                ASSERT_NE(it, porClave.end()) << ev.Movil << " " << ev.Vector;
                const auto& ref = *it->second;
                EXPECT_NEAR(ev.Inicio, ref.Inicio, 1e-4) << ev.Movil << " " << ev.Vector;
                EXPECT_NEAR(ev.Partil, ref.Partil, 1e-2) << ev.Movil << " " << ev.Vector;
                EXPECT_NEAR(ev.Fin, ref.Fin, 1e-4) << ev.Movil << " " << ev.Vector;
                lejanos += r.entradas ? ev.Inicio < desde - 400 : ev.Fin > hasta + 300;
            }
            EXPECT_GE(lejanos, 1);
        }
    }
}

// Ten years of secondary progressions to the natal Sun: the progressed Part
// of Fortune, its chart's ascendant + Moon - Sun, moves about as fast as the
// progressed Moon, some degrees a year, and forms about as many aspects: a
// handful a year, not one every nine days.
TEST(AgendaSecundaria, TheProgressedPartOfFortuneMovesAtTheProgressedMoonsPace) {
    JPLEngine::LiberarCatalogo();
    TEntradaCalculo e = Defecto(mSecundaria);
    e.Filtro.Planetas.fill(0);
    e.Filtro.Planetas[ComunData::cLuna - 1] = 1;
    e.Filtro.Planetas[ComunData::cParteFortuna - 1] = 1;
    e.Filtro.VectoresAngulo.fill(1);
    const double desde = DateTimeRtl::EncodeDate(2021, 1, 1);
    const double hasta = DateTimeRtl::EncodeDate(2031, 1, 1);
    const TBarridoAgenda b = Preparar(e, desde, hasta);
    AgendaBarrido::TArrEventos eventos;
    BarrerAgenda(e, b, eventos);
    std::vector<double> fortuna;
    int luna = 0;
    for (const auto& ev : eventos) {
        if (ev.Partil < desde || ev.Partil > hasta) continue;
        if (ev.Movil == ComunData::cParteFortuna) fortuna.push_back(ev.Partil);
        luna += ev.Movil == ComunData::cLuna;
    }
    std::printf("ten years: %zu aspects of the Part of Fortune, %d of the Moon\n", fortuna.size(),
                luna);
    EXPECT_GE(fortuna.size(), 3u);
    EXPECT_LE(fortuna.size(), 30u);
    EXPECT_LE(fortuna.size(), 2u * static_cast<std::size_t>(luna) + 2);
    for (std::size_t i = 1; i < fortuna.size(); ++i)
        EXPECT_GT(fortuna[i] - fortuna[i - 1], 60) << i;

    // Its pace over a year, against the progressed Moon's.
    InfoPlanetas a, z;
    const CalcAstrol::TZona zona(b.Zona);
    const CalcAstrol::TFechaLocal local(b.NacimientoLocal);
    CalcAstrol::ProgresionSimple(e.Natal, a, zona, local, CalcAstrol::TFechaObjetivo(desde));
    CalcAstrol::ProgresionSimple(e.Natal, z, zona, local, CalcAstrol::TFechaObjetivo(desde + 365));
    const auto avance = [&](int n) {
        return static_cast<double>(CalcAstron::Normalizar360(z[n].Longitud - a[n].Longitud));
    };
    const double lunaAnual = avance(ComunData::cLuna);
    EXPECT_GT(lunaAnual, 10);
    EXPECT_GT(avance(ComunData::cParteFortuna), lunaAnual / 2);
    EXPECT_LT(avance(ComunData::cParteFortuna), lunaAnual * 2);
}

}  // namespace
