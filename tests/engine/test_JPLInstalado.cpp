// The DE405 file the set-up converts from Debian's casacore table into the
// program's jpl folder: what it holds, and how the catalogue treats it and
// its damaged copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "../support/DEInstalado.h"
#include "CalcAstron.h"
#include "CalcAstronAnalitico.h"
#include "EfemeridesSinteticas.h"
#include "JPLAstro.h"
#include "JPLEngine.h"

namespace fs = std::filesystem;
using JPLBin::TDE431Reader;

namespace {

class DEInstaladoTest : public ::testing::Test {
protected:
    void SetUp() override { JPLEngine::Estado().Reset(); }
    void TearDown() override { JPLEngine::Estado().Reset(); }
};

std::vector<char> Bytes(const std::string& archivo) {
    std::ifstream f(archivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

double Diferencia(const double a[3], const double b[3]) {
    return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

}  // namespace

TEST_F(DEInstaladoTest, HoldsJPLsDE405From1960To2059) {
    QV_REQUIERE_DE_INSTALADO();
    TDE431Reader r(ArchivoDEInstalado());
    const JPLBin::TDE431Header& h = r.Header();
    EXPECT_EQ(h.NumeroEfemeride, 405);
    EXPECT_EQ(h.PrimerDia, 2436912.5);  // 1959-12-10
    EXPECT_EQ(h.UltimoDia, 2473488.5);  // 2060-01-30
    EXPECT_EQ(h.Paso, 32.0);
    EXPECT_EQ(h.AU, 149597870.691);
    EXPECT_EQ(h.EMRAT, 81.30056);
    EXPECT_EQ(fs::file_size(ArchivoDEInstalado()), (1143u + 2) * JPLBin::BytesPorRegistro);
    const Int32 items[13][3] = {{3, 14, 4},   {171, 10, 2}, {231, 13, 2}, {309, 11, 1}, {342, 8, 1},
                                {366, 7, 1},  {387, 6, 1},  {405, 6, 1},  {423, 6, 1},  {441, 13, 8},
                                {753, 11, 2}, {819, 10, 4}, {899, 10, 4}};
    EXPECT_EQ(std::memcmp(h.Items, items, sizeof items), 0);

    // The name gives the whole years covered: the range the program shows.
    int desde = 0, hasta = 0;
    ASSERT_TRUE(JPLEngine::AniosDeNombre(fs::path(ArchivoDEInstalado()).filename(), desde, hasta));
    EXPECT_EQ(desde, 1960);
    EXPECT_EQ(hasta, 2059);
    EXPECT_LE(h.PrimerDia, JPLAstro::DiaJulianoCal(desde, 1, 1, true, 0));
    EXPECT_GE(h.UltimoDia, JPLAstro::DiaJulianoCal(hasta + 1, 1, 1, true, 0));

    JPLEngine::EscanearCarpeta(ArchivoDEInstalado());
    EXPECT_EQ(JPLEngine::EfemeridesEnUso(), "DE405");
    EXPECT_EQ(JPLEngine::LineaEstado(), " - Rango Efemerides: 1960 – 2059 AD (JPL DE405)");
}

// Every record of a sound file passes the reader's whole check, contents
// included: the check of plausible positions refuses none of JPL's numbers.
TEST_F(DEInstaladoTest, EveryRecordPassesTheReadersCheck) {
    QV_REQUIERE_DE_INSTALADO();
    TDE431Reader r(ArchivoDEInstalado());
    EXPECT_EQ(r.ComprobarTodo(), JPLBin::TComprobacion::Correcta)
        << JPLEngine::DondeDanado(r.PrimerDanado());
}

// The committed fixture was cut from JPL's DE405 by other means: every item
// and the constants must be the same numbers.
TEST_F(DEInstaladoTest, SameCoefficientsAsTheCommittedFixture) {
    QV_REQUIERE_DE_INSTALADO();
    TDE431Reader r(ArchivoDEInstalado());
    TDE431Reader f(Sinteticas::Fixture("lnxp1999p2002.421"));
    EXPECT_EQ(r.Header().Constantes, f.Header().Constantes);
    double a[3], b[3];
    r.Posicion(JPLBin::ItemJupiter, 2451545.0, a[0], a[1], a[2]);
    f.Posicion(JPLBin::ItemJupiter, 2451545.0, b[0], b[1], b[2]);
    EXPECT_LE(Diferencia(a, b), 1e-12);
    for (double jd = f.Header().PrimerDia; jd <= f.Header().UltimoDia; jd += 2.71)
        for (int item = 0; item <= JPLBin::ItemLibraciones; ++item) {
            r.Posicion(item, jd, a[0], a[1], a[2]);
            f.Posicion(item, jd, b[0], b[1], b[2]);
            ASSERT_LE(Diferencia(a, b), 1e-12) << "item " << item << " JD " << jd;
        }
}

// The published conversion beside the repository, when it is there.
TEST_F(DEInstaladoTest, SameDataAsTheSharedConversion) {
    QV_REQUIERE_DE_INSTALADO();
    const fs::path compartido =
        fs::path(QV_SOURCE_DIR) / ".." / "shared" / "data" / "jpl" / "lnxp1960p2059.421";
    if (!fs::exists(compartido)) GTEST_SKIP() << "no shared conversion beside the repository";
    TDE431Reader r(ArchivoDEInstalado()), s(compartido);
    double a[3], b[3];
    r.Posicion(JPLBin::ItemJupiter, 2451545.0, a[0], a[1], a[2]);
    s.Posicion(JPLBin::ItemJupiter, 2451545.0, b[0], b[1], b[2]);
    EXPECT_LE(Diferencia(a, b), 1e-12);
    // Only the title lines of record 0 may differ.
    const std::vector<char> x = Bytes(ArchivoDEInstalado()), y = Bytes(compartido.string());
    ASSERT_EQ(x.size(), y.size());
    EXPECT_TRUE(std::equal(x.begin() + 252, x.end(), y.begin() + 252));
}

// A copy cut short (an interrupted copy, a full disk) is skipped by the
// catalogue; the analytic back-end answers and the range texts say so.
TEST_F(DEInstaladoTest, ATruncatedCopyIsSkipped) {
    QV_REQUIERE_DE_INSTALADO();
    const fs::path dir = Sinteticas::CarpetaTemporal("instalado_truncado");
    const fs::path copia = dir / fs::path(ArchivoDEInstalado()).filename();
    const uintmax_t completo = fs::file_size(ArchivoDEInstalado());
    for (const uintmax_t largo : {uintmax_t{0}, uintmax_t{8144 * 2 + 100}, completo / 2, completo - 1}) {
        fs::remove(copia);
        fs::copy_file(ArchivoDEInstalado(), copia);
        fs::resize_file(copia, largo);
        JPLEngine::EscanearCarpeta(dir.string());
        EXPECT_FALSE(JPLEngine::Activo()) << largo;
        EXPECT_EQ(JPLEngine::LineaEstado(), " - Efemerides: VSOP87");
        EXPECT_EQ(JPLEngine::ObliquidadVerdadera(2461000.5),
                  CalcAstron::Oblicuidad(true, 2461000.5));
        InfoPlanetas p(13), q(13);
        JPLEngine::CalcularPlanetas(p, 2461000.5 - 2415018.5, 2461000.5,
                                    CalcAstron::Oblicuidad(true, 2461000.5));
        CalcAstron::CalcularPlanetasAnaliticos(q, 2461000.5 - 2415018.5, 2461000.5,
                                               CalcAstron::Oblicuidad(true, 2461000.5));
        EXPECT_EQ(p[6].Longitud, q[6].Longitud);
    }

    // Beside a sound file of another ephemeris, both are named.
    fs::remove(copia);
    fs::create_symlink(ArchivoDEInstalado(), copia);
    Sinteticas::TDE().Escribir(dir / "lnxp1999p2000.431");
    JPLEngine::EscanearCarpeta(dir.string());
    EXPECT_EQ(JPLEngine::EfemeridesEnUso(), "DE405, DE431");
    EXPECT_EQ(JPLEngine::DescribirRango(), "Rango permitido: 1960 – 2059 AD (2 archivos JPL)");
}
