// Independent computations on several threads give what they give one after
// another, bit for bit: the JPL reader's held records, its lazy opening and
// delta T's first use are shared by the threads. scripts/tsan.sh runs this
// under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CalcAstrol.h"
#include "JPLEngine.h"

using namespace CalcAstrol;

namespace {

constexpr int kHilos = 4;
constexpr double kJD1899 = 2415018.5;  // 1899-12-30 00:00

const std::string kFixture = std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421";

bool Iguales(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Every computed number of a chart, byte for byte.
bool CartasIguales(const TCartaData& a, const TCartaData& b) {
    if (a.Planetas.size() != b.Planetas.size() || a.Casas.size() != b.Casas.size() ||
        a.CasasAR.size() != b.CasasAR.size())
        return false;
    for (size_t i = 0; i < a.Planetas.size(); ++i) {
        const RecPlaneta &p = a.Planetas[i], &q = b.Planetas[i];
        if (!Iguales(p.Longitud, q.Longitud) || !Iguales(p.Latitud, q.Latitud) ||
            !Iguales(p.Distancia, q.Distancia) || !Iguales(p.AscensionRecta, q.AscensionRecta) ||
            !Iguales(p.Declinacion, q.Declinacion) || p.Retrogrado != q.Retrogrado)
            return false;
    }
    auto cuspides = [](const InfoCasas& x, const InfoCasas& y) {
        for (size_t i = 0; i < x.size(); ++i)
            if (std::memcmp(&x[i].Longitud, &y[i].Longitud, sizeof x[i].Longitud) != 0)
                return false;
        return true;
    };
    return cuspides(a.Casas, b.Casas) && cuspides(a.CasasAR, b.CasasAR) &&
           std::memcmp(&a.DeltaT, &b.DeltaT, sizeof a.DeltaT) == 0 &&
           std::memcmp(&a.Oblicuidad, &b.Oblicuidad, sizeof a.Oblicuidad) == 0;
}

// Moments a few days apart, so that the threads keep moving between records.
std::vector<double> Momentos(double desdeJD, double hastaJD, int n) {
    std::vector<double> m;
    for (int i = 0; i < n; ++i) m.push_back(desdeJD + (hastaJD - desdeJD) * i / (n - 1) - kJD1899);
    return m;
}

TCartaData Carta(double fechaUT) {
    TCartaData c;
    CalcularCartaEnRegistro(TFechaUT(fechaUT), TLatitud(40.4), TLongitudEste(-3.7),
                            TModoDeltaT(1), c);
    return c;
}

// Each thread casts every moment, starting at a different one, and the
// results must be the serial ones.
void CompararConSerie(const std::vector<double>& momentos, const std::vector<TCartaData>& serie) {
    std::vector<int> diferentes(kHilos, 0);
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h) {
        hilos.emplace_back([&, h] {
            const size_t n = momentos.size();
            for (size_t k = 0; k < n; ++k) {
                const size_t i = (k * (h + 1) + h * n / kHilos) % n;
                if (!CartasIguales(Carta(momentos[i]), serie[i])) ++diferentes[h];
            }
        });
    }
    for (auto& t : hilos) t.join();
    for (int h = 0; h < kHilos; ++h) EXPECT_EQ(diferentes[h], 0) << "hilo " << h;
}

TEST(CalculoConcurrente, AnalyticChartsMatchTheSerialOnes) {
    JPLEngine::LiberarCatalogo();
    const auto momentos = Momentos(2415020.5, 2469807.5, 97);  // 1900 .. 2050
    std::vector<TCartaData> serie;
    for (double m : momentos) serie.push_back(Carta(m));
    ASSERT_EQ(serie.front().Planetas.size(), 13u);
    CompararConSerie(momentos, serie);
}

TEST(CalculoConcurrente, FileChartsMatchTheSerialOnes) {
    const auto momentos = Momentos(2451200.5, 2452500.5, 131);  // 1999 .. 2002
    JPLEngine::EscanearCarpeta(kFixture);
    ASSERT_TRUE(JPLEngine::Activo());
    std::vector<TCartaData> serie;
    for (double m : momentos) serie.push_back(Carta(m));
    // Rescanned, so that the threads race to open the file first.
    JPLEngine::EscanearCarpeta(kFixture);
    CompararConSerie(momentos, serie);
    // The bodies read the file (not the analytic series) for most moments.
    EXPECT_GT(JPLEngine::ElegirArchivo(momentos[60] + kJD1899)->RegistrosLeidos(), 0);
    JPLEngine::LiberarCatalogo();
}

TEST(CalculoConcurrente, SingleBodiesMatchTheSerialOnes) {
    JPLEngine::EscanearCarpeta(kFixture);
    const auto momentos = Momentos(2451200.5, 2452500.5, 64);
    const TCartaData natal = Carta(momentos[0]);
    constexpr std::uint16_t kLuna = 1u << 2;
    auto luna = [&](double m) {
        InfoPlanetas p;
        CuerposEnFecha(natal, p, TFechaUT(m), kLuna);
        return p[2].Longitud;
    };
    std::vector<Extended> serie;
    for (double m : momentos) serie.push_back(luna(m));
    std::vector<int> diferentes(kHilos, 0);
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h)
        hilos.emplace_back([&, h] {
            for (size_t i = h; i < momentos.size() * 2; i += 1)
                if (!Iguales(luna(momentos[i % momentos.size()]), serie[i % momentos.size()]))
                    ++diferentes[h];
        });
    for (auto& t : hilos) t.join();
    for (int h = 0; h < kHilos; ++h) EXPECT_EQ(diferentes[h], 0) << "hilo " << h;
    JPLEngine::LiberarCatalogo();
}

}  // namespace
