// On the DE405 file the set-up installs, the sweeps that take a file's bodies
// from interpolation cells against the same sweeps reading the file at every
// moment: the solar-return year's events, "Buscar progresiones" and the
// agenda in every mode. The same events, each entry, exact moment and exit
// within a second of the file's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "AgendaAstrologicaModelo.h"
#include "AgendaBarrido.h"
#include "CalcAstrol.h"
#include "DEInstalado.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "RevSolarSucesos.h"

using AgendaBarrido::TArrEventos;
using AgendaBarrido::TEventoAgenda;

namespace {

constexpr double Segundo = 1.0 / 86400;

struct TPeor {
    std::size_t Eventos = 0, MasDeUnSegundo = 0;
    double Inicio = 0, Partil = 0, Fin = 0;
};

// Pairs the events by moving point, target and vector, then by entry.
TPeor Comparar(const TArrEventos& archivo, const TArrEventos& celdas, const std::string& caso) {
    using TClave = std::tuple<Int32, bool, Int32, bool, Int32>;
    auto agrupar = [](const TArrEventos& v) {
        std::map<TClave, std::vector<const TEventoAgenda*>> m;
        for (const auto& e : v)
            m[{e.Movil, e.MovilEsCasa, e.Blanco, e.BlancoEsCasa, e.Vector}].push_back(&e);
        for (auto& [k, l] : m)
            std::stable_sort(l.begin(), l.end(),
                             [](auto* x, auto* y) { return x->Inicio < y->Inicio; });
        return m;
    };
    const auto a = agrupar(archivo), b = agrupar(celdas);
    EXPECT_EQ(archivo.size(), celdas.size()) << caso;
    TPeor p;
    for (const auto& [k, la] : a) {
        const auto it = b.find(k);
        const std::size_t nb = it == b.end() ? 0 : it->second.size();
        EXPECT_EQ(la.size(), nb) << caso << ": point " << std::get<0>(k) << " target "
                                 << std::get<2>(k) << " vector " << std::get<4>(k);
        for (std::size_t i = 0; i < std::min(la.size(), nb); ++i) {
            const TEventoAgenda &x = *la[i], &y = *it->second[i];
            const std::string donde = caso + ": point " + std::to_string(x.Movil) + " target " +
                                      std::to_string(x.Blanco) + " vector " +
                                      std::to_string(x.Vector) + " at " + std::to_string(x.Partil);
            ++p.Eventos;
            EXPECT_NEAR(x.Inicio, y.Inicio, Segundo) << donde;
            EXPECT_NEAR(x.Fin, y.Fin, Segundo) << donde;
            // The file's own exact moment is the middle of the last bracket
            // of a 24-step ternary search, (2/3)^24 of the interval wide (a
            // second from an interval of 4.7 hours on): a moment where the
            // two searches split no more than a part in 1e9 of a degree
            // apart may tip either into the neighbouring bracket.
            const double dp = std::fabs(x.Partil - y.Partil);
            if (dp > Segundo) {
                ++p.MasDeUnSegundo;
                EXPECT_LE(dp, (x.Fin - x.Inicio) * std::pow(2.0 / 3, 24)) << donde;
            }
            EXPECT_EQ(x.Retrogrado, y.Retrogrado) << donde;
            EXPECT_EQ(x.PosBlanco, y.PosBlanco) << donde;
            p.Inicio = std::max(p.Inicio, std::fabs(x.Inicio - y.Inicio));
            p.Partil = std::max(p.Partil, std::fabs(x.Partil - y.Partil));
            p.Fin = std::max(p.Fin, std::fabs(x.Fin - y.Fin));
        }
    }
    for (const auto& [k, lb] : b)
        EXPECT_TRUE(a.count(k)) << caso << ": extra events for point " << std::get<0>(k);
    std::printf("%s: %zu events; worst entry %.4f s, exact moment %.4f s (%zu beyond 1 s, "
                "within the file's own bracket), exit %.4f s\n",
                caso.c_str(), p.Eventos, p.Inicio * 86400, p.Partil * 86400, p.MasDeUnSegundo,
                p.Fin * 86400);
    return p;
}

class CeldasArchivo : public ::testing::Test {
protected:
    void SetUp() override {
        QV_REQUIERE_DE_INSTALADO();
        // As the main window: the program folder's jpl/ holds the installed file.
        JPLEngine::EscanearCarpeta(ArchivoDEInstalado());
        ASSERT_TRUE(JPLEngine::Activo());
    }
    void TearDown() override {
        AgendaBarrido::Estado().Reset();
        JPLEngine::LiberarCatalogo();
    }
    // The calculation read from the file at every moment, then from cells.
    template <class F>
    static void DeAmbos(F&& calcular) {
        AgendaBarrido::Estado().CeldasDeArchivo = false;
        calcular(false);
        AgendaBarrido::Estado().CeldasDeArchivo = true;
        calcular(true);
    }
};

TCartaData Carta(double ut, double lat, double lon) {
    TCartaData e, c;
    e.FechaHoraUT = ut;
    e.Latitud = lat;
    e.Longitud = lon;
    e.ModoDeltaT = 1.0;
    CalcAstrol::CalcularCarta(e, c);
    return c;
}

}  // namespace

TEST_F(CeldasArchivo, SolarReturnYearEvents) {
    // A 2026 return at Madrid: bodies 1-11 over its 12 cusps for 366 days.
    const TCartaData rs = Carta(DateTimeRtl::EncodeDateTime(2026, 6, 1, 3, 40, 0, 0), 40.4168, 3.7038);
    std::vector<Int32> planetas;
    for (Int32 k = 1; k <= 11; ++k) planetas.push_back(k);
    TArrEventos eventos[2];
    DeAmbos([&](bool celdas) {
        RevSolarSucesos::BarrerTransitosCuspidesRS(rs, rs.Casas, planetas, rs.FechaHoraUT, 366,
                                                   nullptr, eventos[celdas]);
    });
    EXPECT_GT(eventos[0].size(), 4000u);
    Comparar(eventos[0], eventos[1], "year events");
}

TEST_F(CeldasArchivo, BuscarProgresiones) {
    // The support of the 24 natal points of a 1985 birth in its 2026 return's year.
    TCartaData natal = Carta(DateTimeRtl::EncodeDateTime(1985, 6, 1, 9, 12, 0, 0), 40.4168, 3.7038);
    natal.FechaLocal = DateTimeRtl::EncodeDate(1985, 6, 1);
    natal.HoraLocal = DateTimeRtl::EncodeTime(11, 12, 0, 0);
    natal.Zona = 2;
    const double desde = DateTimeRtl::EncodeDateTime(2026, 6, 1, 3, 40, 0, 0);
    std::vector<RevSolarSucesos::TPuntoRespaldo> puntos;
    for (bool casa : {false, true})
        for (Integer k = 1; k <= 12; ++k) puntos.push_back({k, casa});
    // Each point's records as events of the point, by kind.
    TArrEventos eventos[2];
    DeAmbos([&](bool celdas) {
        const auto r = RevSolarSucesos::CalcularRespaldos(natal, puntos, desde, desde + 366);
        ASSERT_EQ(r.size(), puntos.size());
        for (std::size_t k = 0; k < r.size(); ++k)
            for (const auto& q : r[k].Lista) {
                TEventoAgenda e;
                e.Movil = puntos[k].Indice;
                e.MovilEsCasa = puntos[k].EsCasa;
                e.Vector = q.Tipo;
                e.Inicio = q.Inicio;
                e.Partil = q.Partil;
                e.Fin = q.Fin;
                eventos[celdas].push_back(e);
            }
    });
    EXPECT_GT(eventos[0].size(), 150u);
    Comparar(eventos[0], eventos[1], "Buscar progresiones");
}

TEST_F(CeldasArchivo, AgendaEveryMode) {
    using namespace AgendaAstrologicaModelo;
    // The window's inputs on a 1985 Madrid birth, focus on the Sun, with every
    // body, cusp and vector switched on so that each mode finds plenty.
    TCartaData natal = Carta(DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0), 40.4168, 3.7038);
    natal.FechaLocal = DateTimeRtl::EncodeDate(1985, 3, 10);
    natal.HoraLocal = DateTimeRtl::EncodeTime(15, 30, 0, 0);
    natal.Zona = 1;
    struct TModo {
        int Modo, Relacion, Foco, Meses;
    };
    // Ascensional body-cusp follows the Moon, which meets every cusp monthly.
    const TModo modos[] = {
        {mTransitoEcliptico, rPlaPla, 1, 3},    {mTransitoEcliptico, rCasaPla, 1, 1},
        {mTransitoAscensional, rPlaPla, 1, 1},  {mTransitoAscensional, rPlaCasa, 2, 6},
        {mDPDirecta, rPlaPla, 1, 240},          {mDPConversa, rPlaPla, 1, 240},
        {mSecundaria, rPlaPla, 1, 120},         {mSecundaria, rCasaPla, 1, 120},
        {mArcoSolar, rPlaPla, 1, 120},          {mArcoSolar, rCasaPla, 1, 240},
    };
    std::size_t total = 0;
    for (const TModo& m : modos) {
        TEntradaCalculo e;
        e.Modo = m.Modo;
        e.Relacion = m.Relacion;
        e.Foco = m.Foco;
        e.Natal = natal;
        ComunData::OrbesPorDefecto(e.Orbes);
        e.Filtro.Planetas.fill(1);
        e.Filtro.Casas.fill(1);
        e.Filtro.VectoresAngulo.fill(1);
        e.Filtro.ModoPlanetaPlaneta = e.Filtro.ModoPlanetaCasa = e.Filtro.ModoCasaPlaneta = 1;
        if (m.Modo == mTransitoAscensional)
            for (int a = 1; a < 12; ++a) e.Filtro.VectoresAngulo[a] = 0;
        TEstadoOrbes orbes;
        AjustarOrbes(m.Modo, false, e.Foco, orbes);
        const double desde = DateTimeRtl::EncodeDate(2025, 1, 1);
        TBarridoAgenda b;
        ASSERT_EQ(PrepararBarrido(e, desde, DateTimeRtl::IncMonth(desde, m.Meses), orbes,
                                  natal.Latitud, -natal.Longitud, b),
                  "")
            << NombresModo[m.Modo];
        TArrEventos eventos[2];
        DeAmbos([&](bool celdas) { BarrerAgenda(e, b, eventos[celdas]); });
        const std::string caso = std::string("agenda, ") + NombresModo[m.Modo] + " " +
                                 std::to_string(m.Relacion);
        EXPECT_GE(eventos[0].size(), 10u) << caso;
        total += Comparar(eventos[0], eventos[1], caso).Eventos;
    }
    EXPECT_GT(total, 500u);
}

