// The solar-return year's tools against the results they gave before they
// were made fast: the transits over the return's cusps and the support of
// the 24 natal points, on the analytic series and on the committed DE file.
// The references were written by this test itself from the one-thread sweep
// of that time (QV_ESCRIBIR_REFERENCIAS=<folder> writes them again); the
// secondary progressions of the Part of Fortune again once it followed the
// progressed angles.
// The same events must come out, none missing or extra; each exact moment
// within a second, each entry and exit within the sweep's resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "RevSolarSucesos.h"

using namespace RevSolarSucesos;

namespace {

constexpr double Segundo = 1.0 / 86400;
// Two of the sweep's one-moment cache width: an entry or exit found from a
// moment a little apart lands within it.
constexpr double Resolucion = 4e-6;

// One interval: who, and its three moments as days from the range's start.
struct TIntervalo {
    int a = 0, b = 0, c = 0, d = 0;  // events: body, cusp, vector, retrograde; support: kind
    double Inicio = 0, Partil = 0, Fin = 0;
};

// The stored exact moments are the middle of the last bracket of a 24-step
// ternary search over the interval: where an entry or exit moves within its
// resolution, that search may tip into the neighbouring bracket, so an exact
// moment is held to a second or, failing that, to that bracket.
double CotaPartil(const TIntervalo& x) {
    return std::max(Segundo, (x.Fin - x.Inicio) * std::pow(2.0 / 3.0, 24));
}

std::string Carpeta() { return std::string(QV_FIXTURES_DIR) + "/revsolar/"; }

void Escribir(const std::string& nombre, const std::string& cabecera,
              const std::vector<TIntervalo>& v) {
    const std::string dir = std::getenv("QV_ESCRIBIR_REFERENCIAS");
    std::ofstream f(dir + "/" + nombre);
    f << "# " << cabecera << "\n";
    char b[160];
    for (const TIntervalo& i : v) {
        std::snprintf(b, sizeof b, "%d %d %d %d %.9f %.9f %.9f\n", i.a, i.b, i.c, i.d, i.Inicio,
                      i.Partil, i.Fin);
        f << b;
    }
    ASSERT_TRUE(f.good()) << nombre;
}

std::vector<TIntervalo> Leer(const std::string& nombre) {
    std::ifstream f(Carpeta() + nombre);
    EXPECT_TRUE(f.good()) << nombre;
    std::vector<TIntervalo> v;
    std::string linea;
    while (std::getline(f, linea)) {
        if (linea.empty() || linea[0] == '#') continue;
        std::istringstream s(linea);
        TIntervalo i;
        s >> i.a >> i.b >> i.c >> i.d >> i.Inicio >> i.Partil >> i.Fin;
        v.push_back(i);
    }
    return v;
}

// Pairs the intervals by who they are and, within that, by entry; prints
// what differs most. Retrograde flags must agree as well.
void Comparar(const std::vector<TIntervalo>& antes, const std::vector<TIntervalo>& ahora,
              const std::string& caso) {
    using TClave = std::tuple<int, int, int>;
    std::map<TClave, std::vector<TIntervalo>> a, h;
    for (const TIntervalo& i : antes) a[{i.a, i.b, i.c}].push_back(i);
    for (const TIntervalo& i : ahora) h[{i.a, i.b, i.c}].push_back(i);
    auto porInicio = [](auto& m) {
        for (auto& [k, v] : m)
            std::stable_sort(v.begin(), v.end(),
                             [](const TIntervalo& x, const TIntervalo& y) { return x.Inicio < y.Inicio; });
    };
    porInicio(a);
    porInicio(h);
    std::size_t faltan = 0, sobran = 0;
    double peorPartil = 0, peorBorde = 0;
    std::size_t pasanDelSegundo = 0;
    for (const auto& [k, va] : a) {
        const auto it = h.find(k);
        const std::size_t nh = it == h.end() ? 0 : it->second.size();
        if (nh < va.size()) faltan += va.size() - nh;
        if (nh > va.size()) sobran += nh - va.size();
        for (std::size_t i = 0; i < std::min(nh, va.size()); ++i) {
            const TIntervalo &x = va[i], &y = it->second[i];
            const double dp = std::fabs(x.Partil - y.Partil);
            const double db = std::max(std::fabs(x.Inicio - y.Inicio), std::fabs(x.Fin - y.Fin));
            peorPartil = std::max(peorPartil, dp);
            peorBorde = std::max(peorBorde, db);
            if (dp > Segundo) ++pasanDelSegundo;
            EXPECT_LE(dp, CotaPartil(x)) << caso << ": " << std::get<0>(k) << " " << std::get<1>(k)
                                   << " " << std::get<2>(k) << " at " << x.Partil;
            EXPECT_LE(db, Resolucion) << caso << ": " << std::get<0>(k) << " "
                                      << std::get<1>(k) << " " << std::get<2>(k) << " from "
                                      << x.Inicio;
            EXPECT_EQ(x.d, y.d) << caso << ": " << std::get<0>(k) << " " << std::get<1>(k)
                                << " " << std::get<2>(k) << " at " << x.Partil;
        }
    }
    for (const auto& [k, vh] : h)
        if (!a.count(k)) sobran += vh.size();
    std::printf("%s: %zu intervals before, %zu now, %zu missing, %zu extra; worst exact moment "
                "%.3f s (%zu beyond 1 s, within the old search's bracket), worst entry or exit %.3f s\n",
                caso.c_str(), antes.size(), ahora.size(), faltan, sobran, peorPartil * 86400,
                pasanDelSegundo, peorBorde * 86400);
    EXPECT_EQ(faltan, 0u) << caso;
    EXPECT_EQ(sobran, 0u) << caso;
}

struct TEfemeride {
    const char* nombre;
    bool jpl;
    double retorno;  // the return's moment (universal)
    double nacimiento;
};

const TEfemeride kEfemerides[] = {
    {"analitico", false, DateTimeRtl::EncodeDateTime(2021, 6, 1, 3, 0, 0, 0),
     DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 0, 0, 0)},
    // The committed DE file spans 1999-2002.
    {"de", true, DateTimeRtl::EncodeDateTime(2000, 6, 1, 12, 0, 0, 0),
     DateTimeRtl::EncodeDateTime(1999, 3, 10, 7, 30, 0, 0)},
};

class RevSolarEquivalencia : public ::testing::TestWithParam<TEfemeride> {
protected:
    void SetUp() override {
        JPLEngine::LiberarCatalogo();
        if (GetParam().jpl) {
            JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
            ASSERT_TRUE(JPLEngine::Activo());
        }
    }
    void TearDown() override { JPLEngine::LiberarCatalogo(); }
    static bool Escribiendo() { return std::getenv("QV_ESCRIBIR_REFERENCIAS") != nullptr; }
};

TEST_P(RevSolarEquivalencia, YearEventsAsBefore) {
    const TEfemeride& e = GetParam();
    TCartaData rs;
    CalcAstrol::CalcularCarta(CartasDP::Natal(e.retorno), rs);
    std::vector<Int32> planetas;
    for (Int32 k = 1; k <= 11; ++k) planetas.push_back(k);
    TArrEventos eventos;
    BarrerTransitosCuspidesRS(rs, rs.Casas, planetas, rs.FechaHoraUT, 366, nullptr, eventos);
    std::vector<TIntervalo> ahora;
    for (const auto& ev : eventos)
        ahora.push_back({ev.Movil, ev.Blanco, ev.Vector, ev.Retrogrado ? 1 : 0,
                         ev.Inicio - rs.FechaHoraUT, ev.Partil - rs.FechaHoraUT,
                         ev.Fin - rs.FechaHoraUT});
    const std::string archivo = std::string("sucesos_") + e.nombre + ".txt";
    if (Escribiendo())
        return Escribir(archivo,
                        "body cusp vector retrograde; entry, exact, exit in days from the return",
                        ahora);
    ASSERT_GT(ahora.size(), 4000u);
    Comparar(Leer(archivo), ahora, std::string("year events, ") + e.nombre);
}

TEST_P(RevSolarEquivalencia, SupportOfEveryPointAsBefore) {
    const TEfemeride& e = GetParam();
    TCartaData natal;
    CalcAstrol::CalcularCarta(CartasDP::Natal(e.nacimiento), natal);
    natal.FechaLocal = std::floor(e.nacimiento);
    natal.HoraLocal = e.nacimiento - natal.FechaLocal + 1.0 / 24;
    natal.Zona = 1;
    const double desde = e.retorno, hasta = e.retorno + 366;
    std::vector<TPuntoRespaldo> puntos;
    for (bool casa : {false, true})
        for (Integer k = 1; k <= 12; ++k) puntos.push_back({k, casa});
    const std::string archivo = std::string("respaldo_") + e.nombre + ".txt";
    auto intervalos = [&](const std::vector<TRespaldoPunto>& r) {
        std::vector<TIntervalo> v;
        for (std::size_t k = 0; k < r.size(); ++k)
            for (const auto& q : r[k].Lista)
                v.push_back({puntos[k].EsCasa ? 1 : 0, puntos[k].Indice, q.Tipo, 0,
                             q.Inicio - desde, q.Partil - desde, q.Fin - desde});
        return v;
    };
    if (Escribiendo()) {
        // The plain way: one point after another.
        std::vector<TRespaldoPunto> r(puntos.size());
        for (std::size_t k = 0; k < puntos.size(); ++k)
            r[k].Hay = CalcularRespaldo(natal, puntos[k].Indice, puntos[k].EsCasa, r[k].Lista,
                                        r[k].Banderas, desde, hasta);
        return Escribir(archivo,
                        "cusp? point kind 0; entry, exact, exit in days from the return",
                        intervalos(r));
    }
    const std::vector<TRespaldoPunto> r = CalcularRespaldos(natal, puntos, desde, hasta);
    ASSERT_EQ(r.size(), puntos.size());
    std::size_t con = 0;
    for (std::size_t k = 0; k < r.size(); ++k) {
        EXPECT_TRUE(r[k].Hecho);
        EXPECT_EQ(r[k].Hay, !r[k].Lista.empty());
        TBanderasRespaldo b{};
        for (const auto& q : r[k].Lista) b[static_cast<std::size_t>(q.Tipo - 1)] = true;
        EXPECT_EQ(r[k].Banderas, b) << k;
        con += r[k].Hay;
    }
    EXPECT_GT(con, 0u);
    Comparar(Leer(archivo), intervalos(r), std::string("support, ") + e.nombre);
}

INSTANTIATE_TEST_SUITE_P(Efemerides, RevSolarEquivalencia, ::testing::ValuesIn(kEfemerides),
                         [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
