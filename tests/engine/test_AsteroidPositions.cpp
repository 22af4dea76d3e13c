#include <gtest/gtest.h>

#include <cmath>

#include "AsteroidPositions.h"
#include "EfemeridesSinteticas.h"
#include "JPLEngine.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

namespace {

class AsteroidesTest : public ::testing::Test {
protected:
    void SetUp() override {
        JPLEngine::Estado().Reset();
        dir_ = Sinteticas::CarpetaTemporal(
            "ast_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::copy_file(Sinteticas::Fixture("lnxp1999p2002.421"), dir_ / "lnxp1999p2002.421");
        JPLEngine::EscanearCarpeta(dir_.string());
        carta_.DiaJuliano = 2451545.0;
        carta_.Casas.resize(13);
        for (int h = 1; h <= 12; ++h)
            carta_.Casas[h].Longitud = static_cast<float>(15 + 30 * (h - 1));
    }
    void TearDown() override { JPLEngine::Estado().Reset(); }

    std::string Spk(const Sinteticas::TSpk& spk) {
        spk.Escribir(dir_ / "a.bsp");
        return (dir_ / "a.bsp").string();
    }

    fs::path dir_;
    TCartaData carta_;
};

}  // namespace

TEST_F(AsteroidesTest, FixtureListsEveryAsteroidInFileOrderWithItsHouse) {
    AsteroidPositions::TAsteroidPosArray pos;
    std::string error;
    ASSERT_TRUE(AsteroidPositions::CalcularAsteroides(
        Sinteticas::Fixture("asteroides_1999_2002.bsp"), carta_, pos, error))
        << error;
    EXPECT_EQ(error, "");
    ASSERT_EQ(pos.size(), 5u);
    const char* nombres[] = {"Ceres", "Palas", "Juno", "Vesta", "Asteroide 2060"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pos[i].Nombre, nombres[i]);
        EXPECT_EQ(pos[i].Casa, AsteroidPositions::CasaDeLongitud(carta_.Casas, pos[i].Longitud));
        EXPECT_GE(pos[i].Longitud, 0);
        EXPECT_LT(pos[i].Longitud, 360);
    }
    EXPECT_EQ(pos[4].IdNaif, 2002060);

    // Ceres independently: the published heliocentric vector plus the Sun
    // minus the Earth, turned into the J2000 ecliptic; at J2000.0 only the
    // nutation in longitude separates it from the ecliptic of date.
    JPLBin::TDE431Reader* de = JPLEngine::ElegirArchivo(2451545.0);
    double sx, sy, sz, ex, ey, ez;
    de->Posicion(JPLBin::ItemSol, 2451545.0, sx, sy, sz);
    de->PosicionTierra(2451545.0, ex, ey, ez);
    const double gx = -2.379327 + sx - ex, gy = 0.545673 + sy - ey, gz = 0.741226 + sz - ez;
    const double eps = 84381.448 / 3600 * M_PI / 180;
    const double ye = gy * std::cos(eps) + gz * std::sin(eps);
    const double ze = -gy * std::sin(eps) + gz * std::cos(eps);
    double lon = std::atan2(ye, gx) * 180 / M_PI;
    if (lon < 0) lon += 360;
    const double lat = std::atan2(ze, std::hypot(gx, ye)) * 180 / M_PI;
    const double dpsi = static_cast<double>(JPLEngine::NutacionLongitud(2451545.0));
    EXPECT_NEAR((pos[0].Longitud - lon - dpsi) * 3600, 0.0, 1.0);
    EXPECT_NEAR((pos[0].Latitud - lat) * 3600, 0.0, 1.0);
}

TEST_F(AsteroidesTest, MissingFilesAndUncoveredDates) {
    AsteroidPositions::TAsteroidPosArray pos;
    std::string error;
    const std::string falta = (dir_ / "no_esta.bsp").string();
    EXPECT_FALSE(AsteroidPositions::CalcularAsteroides(falta, carta_, pos, error));
    EXPECT_EQ(error,
              "Faltan datos de asteroides (no se encontro " + TextUtil::CitarExterno(falta) + ").");

    // The SPK file covers 1900 in this case, no DE file does.
    Sinteticas::TSpk spk;
    spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000001, -4e9, 1e9, 8, 41));
    spk.Resumenes = {{0}};
    carta_.DiaJuliano = 2415020.0;
    EXPECT_FALSE(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error));
    EXPECT_EQ(error, "No hay efemerides DE441 cargadas para esta fecha.");

    JPLEngine::Estado().Reset();
    carta_.DiaJuliano = 2451545.0;
    EXPECT_FALSE(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error));
    EXPECT_EQ(error, "No hay efemerides DE441 cargadas para esta fecha.");
}

TEST_F(AsteroidesTest, FileAndSegmentErrors) {
    AsteroidPositions::TAsteroidPosArray pos;
    std::string error;
    Sinteticas::TSpk spk;
    spk.Locidw = "DAF/PCK ";
    EXPECT_FALSE(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error));
    EXPECT_EQ(
        error,
        "Archivo de asteroides invalido: SpkBin: archivo no es DAF/SPK (LOCIDW no coincide).");

    spk = {};
    EXPECT_FALSE(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error));
    EXPECT_EQ(error, "El archivo de asteroides no tiene segmentos validos.");

    // Ceres relative to the Earth-Moon barycentre.
    spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000001, -1e6, 1e6, 2, 41));
    spk.Segmentos[0].Centro = 3;
    spk.Resumenes = {{0}};
    EXPECT_FALSE(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error));
    EXPECT_EQ(error, "Ceres: Centro SPK no soportado (NAIF 3; solo 0=SSB o 10=Sol).");

    // A date outside the asteroid's segments.
    spk.Segmentos[0] = Sinteticas::SegmentoLineal(2000002, 1e6, 1e6, 2, 41);
    spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000002, 3e6, 1e6, 2, 41));
    spk.Resumenes = {{0, 1}};
    EXPECT_FALSE(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error));
    EXPECT_EQ(
        error,
        "Fecha fuera de rango para Palas (cubre 1000000 a 5000000 segundos TDB desde J2000).");

    // Segments of another type reach the caller as exceptions.
    spk.Segmentos = {Sinteticas::SegmentoLineal(2000004, -1e6, 1e6, 2, 41)};
    spk.Segmentos[0].Tipo = 3;
    spk.Segmentos[0].Centro = 0;
    spk.Resumenes = {{0}};
    EXPECT_THROW(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error),
                 SpkBin::ESpkError);
}

TEST_F(AsteroidesTest, SegmentChoiceAndSolarSystemBarycentre) {
    Sinteticas::TSpk spk;
    spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000433, -100, 50, 2, 41));  // -100 .. 0
    spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000001, -500, 1000, 1, 41));
    spk.Segmentos.push_back(Sinteticas::SegmentoLineal(2000433, 0, 50, 2, 41));  // 0 .. 100
    spk.Segmentos[0].Centro = 0;
    spk.Segmentos[2].Centro = 0;
    spk.Resumenes = {{0, 1, 2}};
    SpkBin::TSpkReader r(Spk(spk));
    SpkBin::TSpkSegmento seg;
    double ini, fin;
    ASSERT_TRUE(AsteroidPositions::SegmentoParaFecha(r, 2000433, seg, ini, fin, 0.0));
    EXPECT_EQ(seg.Inicio, -100);  // the shared boundary belongs to the earlier segment
    EXPECT_EQ(ini, -100);
    EXPECT_EQ(fin, 100);
    ASSERT_TRUE(AsteroidPositions::SegmentoParaFecha(r, 2000433, seg, ini, fin, 1.0));
    EXPECT_EQ(seg.Inicio, 0);
    EXPECT_FALSE(AsteroidPositions::SegmentoParaFecha(r, 2000999, seg, ini, fin, 1.0));
    EXPECT_TRUE(std::isinf(ini));

    AsteroidPositions::TAsteroidPosArray pos;
    std::string error;
    carta_.DiaJuliano = 2451545.0;
    ASSERT_TRUE(AsteroidPositions::CalcularAsteroides(Spk(spk), carta_, pos, error)) << error;
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[0].Nombre, "Asteroide 433");
    EXPECT_EQ(pos[1].Nombre, "Ceres");

    double x = 1, y = 1, z = 1;
    std::string e;
    EXPECT_TRUE(AsteroidPositions::PosicionCentro(*JPLEngine::ElegirArchivo(2451545.0), 0, x, y, z,
                                                  e, 2451545.0));
    EXPECT_EQ(x, 0);
}

TEST(AsteroidPositions, NamesAndHouses) {
    std::string n;
    struct Caso {
        int32_t id;
        const char* nombre;
    } casos[] = {{2000001, "Ceres"}, {2000002, "Palas"},         {2000003, "Juno"},
                 {2000004, "Vesta"}, {2000433, "Asteroide 433"}, {2002060, "Asteroide 2060"}};
    for (const auto& c : casos) {
        AsteroidPositions::NombreAsteroide(c.id, n);
        EXPECT_EQ(n, c.nombre);
    }

    InfoCasas casas(13);
    const float cuspides[13] = {0, 350, 20, 50, 80, 110, 140, 170, 200, 230, 260, 290, 320};
    for (int h = 1; h <= 12; ++h) casas[h].Longitud = cuspides[h];
    struct Casa {
        double lon;
        int32_t casa;
    } lons[] = {
        {350, 1},  // exactly on a cusp: the house that starts there
        {5, 1},    // house 1 runs across 0
        {19.999, 1}, {20, 2}, {319.9, 11}, {320, 12}, {349.99, 12}, {-10, 1}, {710, 1},
    };
    for (const auto& c : lons)
        EXPECT_EQ(AsteroidPositions::CasaDeLongitud(casas, c.lon), c.casa) << c.lon;
    EXPECT_EQ(AsteroidPositions::CasaDeLongitud(InfoCasas(12), 100), 1);
}
