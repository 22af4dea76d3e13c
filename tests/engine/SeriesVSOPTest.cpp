// Coefficient tables and series sums against the publishers' check values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ConstEarth.h"
#include "ConstJupiter.h"
#include "ConstMars.h"
#include "ConstMercury.h"
#include "ConstMoon.h"
#include "ConstNeptune.h"
#include "ConstPluto1550.h"
#include "ConstPlutoII.h"
#include "ConstSaturn.h"
#include "ConstUrano.h"
#include "ConstVenus.h"
#include "SeriesVSOP.h"

namespace {

struct Planeta {
    const char* nombre;  // as in the check file
    const TTeoriaVSOP* teoria;
    std::vector<int> L, B, R;
    double primerL0;
};

const std::vector<Planeta>& Planetas() {
    static const std::vector<Planeta> p = {
        {"MERCURY",
         &ConstMercury::Teoria,
         {1380, 839, 395, 153, 28, 13},
         {818, 494, 230, 53, 15, 10},
         {1215, 711, 326, 119, 18, 10},
         4.40250710144},
        {"VENUS",
         &ConstVenus::Teoria,
         {367, 215, 70, 9, 5, 5},
         {210, 133, 59, 15, 5, 4},
         {330, 180, 63, 7, 3, 2},
         3.17614666774},
        {"EARTH",
         &ConstEarth::Teoria,
         {559, 341, 142, 22, 11, 5},
         {184, 99, 49, 11, 5},
         {526, 292, 139, 27, 10, 3},
         1.75347045673},
        {"MARS",
         &ConstMars::Teoria,
         {1217, 686, 310, 129, 36, 15},
         {441, 287, 130, 41, 11, 5},
         {1118, 596, 313, 111, 28, 9},
         6.20347711583},
        {"JUPITER",
         &ConstJupiter::Teoria,
         {760, 369, 191, 109, 45, 10},
         {249, 141, 81, 42, 12, 5},
         {745, 381, 190, 98, 46, 9},
         0.59954691495},
        {"SATURN",
         &ConstSaturn::Teoria,
         {1152, 642, 321, 148, 68, 27},
         {500, 260, 111, 58, 26, 11},
         {1205, 639, 342, 157, 64, 28},
         0.87401354029},
        {"URANUS",
         &ConstUrano::Teoria,
         {947, 426, 151, 46, 7, 1},
         {283, 154, 60, 16, 2},
         {1124, 514, 192, 55, 11},
         5.48129294299},
        {"NEPTUNE",
         &ConstNeptune::Teoria,
         {423, 183, 57, 15, 2, 1},
         {172, 82, 25, 9, 1, 1},
         {607, 250, 72, 22, 7},
         5.31188633047},
    };
    return p;
}

std::vector<int> Cuentas(const TCoordenadaVSOP& c) {
    std::vector<int> v;
    for (int k = 0; k < c.NumSeries; ++k) v.push_back(c.Serie[k].Cuenta);
    return v;
}

struct RutaGuard {
    ~RutaGuard() { SeriesVSOP::Estado().Reset(); }
};

}  // namespace

TEST(TablasVSOP, CuentasYPrimerosTerminos) {
    for (const auto& p : Planetas()) {
        SCOPED_TRACE(p.nombre);
        EXPECT_EQ(Cuentas(p.teoria->L), p.L);
        EXPECT_EQ(Cuentas(p.teoria->B), p.B);
        EXPECT_EQ(Cuentas(p.teoria->R), p.R);
        EXPECT_EQ(p.teoria->L.Serie[0].A[0], p.primerL0);
        EXPECT_EQ(p.teoria->L.Serie[0].B[0], 0.0);
        EXPECT_EQ(p.teoria->L.Serie[0].C[0], 0.0);
        // Padding terms contribute exactly nothing.
        for (const auto* c : {&p.teoria->L, &p.teoria->B, &p.teoria->R})
            for (int k = 0; k < c->NumSeries; ++k) {
                const auto& s = c->Serie[k];
                EXPECT_EQ(s.Relleno % 8, 0);
                for (int i = s.Cuenta; i < s.Relleno; ++i) EXPECT_EQ(s.A[i], 0.0);
            }
    }
    const auto& t = ConstPlutoII::TierraJ2000;
    EXPECT_EQ(Cuentas(t.L), (std::vector<int>{559, 341, 20, 7, 2}));
    EXPECT_EQ(Cuentas(t.B), (std::vector<int>{184, 7, 4, 3, 2}));
    EXPECT_EQ(t.R.NumSeries, 0);
    EXPECT_EQ(t.L.Serie[1].A[0], 6283.07584999);
    EXPECT_EQ(t.L.Serie[2].A[0], 0.00008721859);
    EXPECT_EQ(t.B.Serie[1].A[0], 0.00227777722);
}

TEST(TablasLuna, CuentasYFilasExtremas) {
    using namespace ConstMoon;
    auto fila = [](const TTerminoLuna& t) { return std::vector<int>{t.D, t.M, t.Mp, t.F, t.Coef}; };
    EXPECT_EQ(NumLongitud, 59);
    EXPECT_EQ(NumDistancia, 46);
    EXPECT_EQ(NumLatitud, 60);
    EXPECT_EQ(fila(Longitud[0]), (std::vector<int>{0, 0, 1, 0, 6288774}));
    EXPECT_EQ(fila(Longitud[1]), (std::vector<int>{2, 0, -1, 0, 1274027}));
    EXPECT_EQ(fila(Longitud[58]), (std::vector<int>{2, 0, 3, 0, 294}));
    EXPECT_EQ(fila(Distancia[0]), (std::vector<int>{0, 0, 1, 0, -20905355}));
    EXPECT_EQ(fila(Distancia[45]), (std::vector<int>{2, 0, -1, -2, 8752}));
    EXPECT_EQ(fila(Latitud[0]), (std::vector<int>{0, 0, 0, 1, 5128122}));
    EXPECT_EQ(fila(Latitud[59]), (std::vector<int>{2, -2, 0, 1, 107}));
}

TEST(TablasPluton, SerieDePoissonYSecular) {
    using namespace ConstPlutoII;
    EXPECT_EQ(NumOrden0 + NumOrden1 + NumOrden2, NumTerminos);
    EXPECT_EQ(Secular[0][0], 98083308510.0);
    EXPECT_EQ(Secular[1][1], 57789.0);
    EXPECT_EQ(Secular[2][3], -14029741184.0);
}

// All 80 blocks of version D in the publishers' check file.
TEST(SeriesVSOP, ValoresDeControlPublicados) {
    std::ifstream f(QV_FIXTURES_DIR "/vsop87d.chk");
    ASSERT_TRUE(f) << "missing fixture vsop87d.chk";
    std::map<std::string, const TTeoriaVSOP*> porNombre;
    for (const auto& p : Planetas()) porNombre[p.nombre] = p.teoria;
    RutaGuard guard;
    int bloques = 0;
    std::string linea;
    while (std::getline(f, linea)) {
        if (linea.rfind(" VSOP87D", 0) != 0) continue;
        std::istringstream cab(linea);
        std::string version, nombre, jdtxt;
        cab >> version >> nombre >> jdtxt;
        const double jd = std::stod(jdtxt.substr(2));
        std::string valores;
        std::getline(f, valores);
        std::istringstream v(valores);
        std::string l, b, r, unidad;
        double L, B, R;
        v >> l >> L >> unidad >> b >> B >> unidad >> r >> R;
        ASSERT_TRUE(l == "l" && b == "b" && r == "r") << valores;
        const TTeoriaVSOP* t = porNombre.at(nombre);
        const Extended tau = (jd - 2451545.0L) / 365250.0L;
        for (auto ruta :
             {SeriesVSOP::Ruta::Escalar, SeriesVSOP::Ruta::AVX2, SeriesVSOP::Ruta::AVX512}) {
            if (!SeriesVSOP::Disponible(ruta)) continue;
            SeriesVSOP::Estado().ruta = ruta;
            SCOPED_TRACE(nombre + " " + jdtxt + " " + SeriesVSOP::NombreRuta(ruta));
            const double l2pi =
                std::remainder(static_cast<double>(SeriesVSOP::Evaluar(t->L, tau)) - L, 2 * M_PI);
            EXPECT_NEAR(l2pi, 0.0, 1e-9);
            EXPECT_NEAR(static_cast<double>(SeriesVSOP::Evaluar(t->B, tau)), B, 1e-9);
            EXPECT_NEAR(static_cast<double>(SeriesVSOP::Evaluar(t->R, tau)), R, 1e-9);
        }
        ++bloques;
    }
    EXPECT_EQ(bloques, 80);
}

// The vector paths differ from the scalar one only by the cosine's last bit.
TEST(SeriesVSOP, RutasCoinciden) {
    RutaGuard guard;
    for (const auto& p : Planetas()) {
        for (double tau : {-0.9, 0.0, 0.0123456, 0.5}) {
            SeriesVSOP::Estado().ruta = SeriesVSOP::Ruta::Escalar;
            const Extended ref = SeriesVSOP::Evaluar(p.teoria->R, tau);
            for (auto ruta : {SeriesVSOP::Ruta::AVX2, SeriesVSOP::Ruta::AVX512}) {
                if (!SeriesVSOP::Disponible(ruta)) continue;
                SeriesVSOP::Estado().ruta = ruta;
                EXPECT_NEAR(static_cast<double>(SeriesVSOP::Evaluar(p.teoria->R, tau)),
                            static_cast<double>(ref), 1e-14)
                    << p.nombre << " " << SeriesVSOP::NombreRuta(ruta);
            }
        }
    }
}

TEST(Pluton1550, FueraDeLaTablaDaCeros) {
    double x = 1, y = 1, z = 1;
    for (double jd : {2287184.4, 2360240.5, 2400000.0, std::nan("")}) {
        EXPECT_FALSE(ConstPluto1550::PosicionPluton(jd, x, y, z)) << jd;
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
        EXPECT_EQ(z, 0.0);
    }
    EXPECT_TRUE(ConstPluto1550::PosicionPluton(2360240.4, x, y, z));  // last interval, index 2282
}

TEST(Pluton1550, DistanciaInicialYContinuidad) {
    constexpr double kmPorUA = 149597870.691;
    double x, y, z;
    ASSERT_TRUE(ConstPluto1550::PosicionPluton(ConstPluto1550::JDInicio, x, y, z));
    EXPECT_NEAR(std::sqrt(x * x + y * y + z * z) / kmPorUA, 40.4, 0.05);
    // Adjacent intervals meet: the end of one (t = +1) and the start of the next.
    double peor = 0;
    for (int i = 0; i + 1 < ConstPluto1550::NumIntervalos; ++i) {
        const double* a = ConstPluto1550::Coeficientes[i];
        const double* b = ConstPluto1550::Coeficientes[i + 1];
        for (int c = 0; c < 3; ++c) {
            double fin = 0, ini = 0;
            for (int k = 0; k < 6; ++k) {
                fin += a[6 * c + k];
                ini += (k % 2 ? -1 : 1) * b[6 * c + k];
            }
            peor = std::max(peor, std::fabs(fin - ini));
        }
    }
    EXPECT_LT(peor, 50.0);  // km; the fit is good to about 10 km
}
