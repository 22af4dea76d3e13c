// Delta T: built-in tables, model 5 and its seams, the override file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "ConstDeltaT.h"
#include "DateTimeRtl.h"
#include "ProgramFolder.h"

using namespace ConstDeltaT;

namespace {

double JDdeYt(double yt) { return (yt - 2000) * 365.25 + 2451544.5; }

// Each test starts from the start values and the built-in table only.
class DeltaT : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel processes out of each
        // other's folder.
        carpeta_ = std::filesystem::temp_directory_path() /
                   ("qv_deltat_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(carpeta_);
        std::filesystem::create_directories(carpeta_);
        ProgramFolder::SetForTests(carpeta_);
        // The reset comes last because the reload looks for override files in the program folder,
        // which must already be the new, empty one.
        Reiniciar();
    }
    void TearDown() override {
        ProgramFolder::SetForTests({});
        // Clears what the test set in Estado(), such as a fixed Delta T or an older model, which
        // would otherwise reach later tests in the same process.
        Reiniciar();
        std::filesystem::remove_all(carpeta_);
    }
    void Escribir(const std::string& nombre, const std::string& texto) {
        // Binary mode keeps the mix of CRLF and LF as given. The temporary stream closes at the
        // end of the statement, so the text is on disk before the next reload.
        std::ofstream(carpeta_ / nombre, std::ios::binary) << texto;
    }
    std::filesystem::path carpeta_;
};

}  // namespace

TEST(TablasDeltaT, CuentasYFilasPublicadas) {
    // One entry per year from 1620 to 2028 inclusive, 2028 - 1620 + 1 = 409, indexed by year minus
    // 1620.
    ASSERT_EQ(NumValoresAnuales, 409);
    ASSERT_EQ(NumFilasSpline, 54);
    struct Fila {
        int anio;
        double valor;
    };
    const Fila filas[] = {
        {1620, 124.0},   {1621, 119.0},   {1700, 9.0},     {1750, 13.0},    {1800, 13.7},
        {1850, 7.1},     {1900, -2.72},   {1950, 29.15},   {1955, 31.07},   {2000, 63.8285},
        {2001, 64.0908}, {2010, 66.0699}, {2016, 68.1024}, {2017, 68.5927}, {2018, 68.9676},
        {2019, 69.2202}, {2020, 69.3612}, {2021, 69.3593}, {2022, 69.2945}, {2023, 69.1833},
        {2024, 69.1},    {2025, 69.0},    {2026, 68.9},    {2027, 68.8},    {2028, 68.8},
    };
    for (const auto& f : filas) EXPECT_EQ(ValoresAnuales[f.anio - 1620], f.valor) << f.anio;

    // A row holds its first and last Julian day, then the four coefficients of a cubic in seconds,
    // constant term first.
    const double primera[6] = {1458085.5, 1867156.5, 20550.593, -21268.478, 11863.418, -4541.129};
    const double fila28[6] = {2424151.5, 2425977.5, 23.789, 1.333, -0.831, 0.127};
    const double ultima[6] = {2456293.5, 2457388.5, 66.917, 1.046, 0.36, -0.282};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(Spline2016[0][j], primera[j]);
        EXPECT_EQ(Spline2016[27][j], fila28[j]);
        EXPECT_EQ(Spline2016[53][j], ultima[j]);
    }
    // Rows are contiguous and each cubic ends where the next one starts
    // (coefficients are printed to 0.001 s).
    for (int i = 0; i + 1 < NumFilasSpline; ++i) {
        const double* r = Spline2016[i];
        EXPECT_EQ(r[1], Spline2016[i + 1][0]) << i;
        // At the end of a row the cubic's variable is 1, so its value is the plain sum of the
        // coefficients. Row 28 gives 23.789 + 1.333 - 0.831 + 0.127 = 24.418, where row 29 must
        // start.
        EXPECT_NEAR(r[2] + r[3] + r[4] + r[5], Spline2016[i + 1][2], 0.0015) << i;
    }
}

TEST_F(DeltaT, DiaJulianoDeFechaHoraLeeFechasJulianasAntesDe1582) {
    // October 4 and 15 of 1582 are consecutive days, so the results differ by exactly 1. For
    // 1000-03-01 the Gregorian reading would give 2086361.5, six days less than the Julian one
    // expected below.
    EXPECT_EQ(DiaJulianoDeFechaHora(DateTimeRtl::EncodeDate(1582, 10, 4)), 2299159.5);
    EXPECT_EQ(DiaJulianoDeFechaHora(DateTimeRtl::EncodeDate(1582, 10, 15)), 2299160.5);
    EXPECT_EQ(DiaJulianoDeFechaHora(DateTimeRtl::EncodeDateTime(2000, 1, 1, 12, 0, 0, 0)),
              2451545.0);
    EXPECT_EQ(DiaJulianoDeFechaHora(DateTimeRtl::EncodeDate(1000, 3, 1)), 2086367.5);
    // Before 1899-12-30 the value is a continuous count: -4.75 is 12-25 06:00.
    EXPECT_EQ(DiaJulianoDeFechaHora(-4.75),
              DiaJulianoDeFechaHora(DateTimeRtl::EncodeDate(1899, 12, 25)) + 0.25);
}

TEST_F(DeltaT, Modelo5EnLaTablaYDespues) {
    struct Caso {
        double yt, segundos, tolerancia;
    };
    // After 2028 the long-term polynomial is used minus its excess over the last table value, and
    // that excess fades linearly over a century. At 2028 the polynomial gives 69.5784, an excess
    // of 0.7784; at 2030 it gives 70.0389, less 0.98 * 0.7784, which is 69.2761. From 2128 on
    // nothing is subtracted.
    const Caso casos[] = {
        {2028.0, 68.8, 1e-12},    {2028.4, 68.8945, 1e-4},  {2030.0, 69.2761, 1e-4},
        {2128.0, 107.795, 1e-3},  {2129.0, 108.3741, 1e-4}, {2000.0, 63.8285, 1e-12},
        {1990.0, 56.8553, 1e-12},
    };
    for (const auto& c : casos)
        EXPECT_NEAR(DeltaTSegundos(JDdeYt(c.yt)), c.segundos, c.tolerancia) << c.yt;
    // From 2500 on the plain parabola.
    const double u = (2600.0 - 2000) / 100;
    // With u = 6 this is 32.5 * 36 + 42.5 = 1212.5 s.
    EXPECT_NEAR(DeltaTSegundos(JDdeYt(2600)), 32.5 * u * u + 42.5, 1e-9);
    // Between table years the interpolation stays between its neighbours.
    EXPECT_NEAR(DeltaTSegundos(JDdeYt(1990.5)), (56.8553 + 57.5653) / 2, 0.02);
}

TEST_F(DeltaT, Modelo5UneSplineYTablaEn1955) {
    const double tabla = DeltaTSegundos(2435108.5);
    EXPECT_NEAR(tabla, 31.07, 0.001);
    const double antes = DeltaTSegundos(2435108.4);
    // The spline function returns days, hence the 86400. Before the seam an offset of 0.6610218 s
    // is blended in over 1000 days; 0.1 day before it, 0.1 / 1000 = 0.0001 of the offset is still
    // lacking.
    EXPECT_NEAR(antes, DeltaTSpline2016(2435108.4) * 86400 + 0.6610218 * (1 - 0.0001), 1e-9);
    EXPECT_NEAR(antes, tabla, 0.001);
    // 1000 days earlier the blend has not started.
    EXPECT_NEAR(DeltaTSegundos(2434108.0), DeltaTSpline2016(2434108.0) * 86400, 1e-12);
}

TEST_F(DeltaT, SplineYSusParabolasSeUnenEnLosExtremos) {
    const double inicio = 1458085.5, fin = 2457388.5;
    EXPECT_NEAR(DeltaTSpline2016(inicio - 1e-3) * 86400, DeltaTSpline2016(inicio) * 86400, 0.5);
    EXPECT_NEAR(DeltaTSpline2016(fin - 1e-3) * 86400, DeltaTSpline2016(fin) * 86400, 0.01);
    // Yg reaches -720 a little before the first row starts; the parabola
    // must still take the offset of its own side there.
    const double previo = inicio - 0.05;
    // Year -720 falls on 1458085.4 and the first row starts at 1458085.5. The probe at 1458085.45
    // lies between them, where a choice of side by year and one by Julian day disagree.
    EXPECT_LT(2451545.0 + (-720 - 2000) * 365.2425, previo);
    EXPECT_NEAR(DeltaTSpline2016(previo) * 86400, DeltaTSpline2016(inicio) * 86400, 0.5);
    // -800: parabola minus its offset, with the tidal term for n-dot +0.05.
    const double jd = 2451545.0 + (-800 - 2000) * 365.2425;
    // Here u = -26.25, so the parabola gives 22394.53 s; the constants take off 499.73 and the
    // tidal term 34.53, leaving about 21860.26 s.
    const double y = -800, u = (y - 1825) / 100;
    const double esperado =
        32.5 * u * u - 320 - 179.7337208 + 0.05 * -0.000091 * (y - 1955) * (y - 1955);
    EXPECT_NEAR(DeltaTSegundos(jd), esperado, 1e-6);
}

TEST_F(DeltaT, ModelosAntiguosSeUnenEnSusCosturas) {
    // The model set here stays in Estado() after the call, so later direct calls to DeltaTSegundos
    // use it until it is set again. Years count from noon, 2451545.0, half a day later than in
    // JDdeYt.
    auto dt = [](int modelo, double yj) {
        Estado().ModeloDeltaT = modelo;
        return DeltaTSegundos((yj - 2000) * 365.25 + 2451545.0);
    };
    const double e = 1e-6;
    for (int modelo : {2, 3})
        EXPECT_NEAR(dt(modelo, 1620 - e), dt(modelo, 1620 + e), 0.01) << modelo;
    Estado().ModeloDeltaT = 4;
    // This seam is given as a Julian day, in 1633, so it is probed directly and not through the
    // lambda. The wide tolerance admits a small step between the two sides.
    const double corte = 2317746.130902778;
    EXPECT_NEAR(DeltaTSegundos(corte - e), DeltaTSegundos(corte + e), 3.0);
    EXPECT_NEAR(dt(2, -500 - e), dt(2, -500 + e), 0.01);
    EXPECT_NEAR(dt(2, 1600 - e), dt(2, 1600 + e), 0.01);
    EXPECT_NEAR(dt(3, -1000 - 0.01), dt(3, -1000 + 0.01), 1.0);
    EXPECT_NEAR(dt(3, 1600 - e), dt(3, 1600 + e), 0.05);
    // Needed again because the dt calls above left model 3 selected.
    Estado().ModeloDeltaT = 4;
    // The day is 1620 in years of 365.2425 days: 20 years after 1600 for the cubic and 335 before
    // 1955 for the tidal term, about 93.336 s in all.
    EXPECT_NEAR(DeltaTSegundos(2451545.0 - 380 * 365.2425),
                120 - 0.9808 * 20 - 0.01532 * 400 + 8000.0 / 7129 + 0.2 * -0.000091 * 335 * 335,
                1e-9);
    // Centuries from 2000 are -10, giving (-235.8 + 100.3) * -10 + 101.6 = 1456.6 s.
    EXPECT_NEAR(dt(1, 1000), ((23.58 * -10 + 100.3) * -10 + 101.6), 1e-9);
}

TEST_F(DeltaT, ValorFijo) {
    Estado().UsarDeltaTFijo = true;
    // The fixed value is in days: 0.001 * 86400 = 86.4 s.
    Estado().DeltaTFijo = 0.001;
    EXPECT_NEAR(DeltaTSegundos(2451545.0), 86.4, 1e-12);
}

TEST_F(DeltaT, ArchivoExtiendeLaTablaConComaOPunto) {
    Escribir("deltat_data.txt",
             "# yearly values\r\n\r\n  2029   69,05\r\n2030\t69.10\n"
             "abcd 12\n1500 7\n2129 8\n1999 0\n2000 bad\n");
    Reiniciar();
    // The 409 built-in years plus 2029 and 2030; the comment, the blank line and the rows for
    // abcd, 1500 and 2129 add nothing.
    EXPECT_EQ(EntradasTabla(), 411);
    const TEstadoDeltaT& e = Estado();
    EXPECT_EQ(e.TablaDeltaT[2029 - 1620], 69.05);
    EXPECT_EQ(e.TablaDeltaT[2030 - 1620], 69.10);
    EXPECT_EQ(e.TablaDeltaT[1999 - 1620], 0);
    EXPECT_EQ(e.TablaDeltaT[2000 - 1620], 0);  // unreadable number stores 0
    EXPECT_EQ(DeltaTSegundos(JDdeYt(2030.0)), 69.10);
    // A 0 for 2000 does not end the table (only from 2001 on).
    EXPECT_GT(EntradasTabla(), 2001 - 1620);
}

TEST_F(DeltaT, CeroDesde2001AcortaLaTabla) {
    Escribir("deltat_data.txt", "2029 0\n2020 0\n");
    Reiniciar();
    // The first 0 from 2001 on ends the table, so 1620 to 2019 remain, 400 entries, although later
    // years still hold values.
    EXPECT_EQ(EntradasTabla(), 2020 - 1620);
    // Extrapolation now starts after 2019: it leaves the 2019 value without a
    // jump and reaches the long-term polynomial a century later.
    const double fin2019 = Estado().TablaDeltaT[2019 - 1620];
    EXPECT_NEAR(DeltaTSegundos(JDdeYt(2019.0 + 1e-6)), fin2019, 1e-3);
    // Years since 2000; 2119 is 100 years after the last entry, so the excess has faded out and
    // the polynomial alone remains, about 102.792 s.
    const double t = 119;
    EXPECT_NEAR(DeltaTSegundos(JDdeYt(2119.0)),
                64 + 521 * t / 3000 + t * t / 1250 + 121 * t * t * t / 30000000, 1e-9);
}

TEST_F(DeltaT, DeltatTxtSoloSinDeltatData) {
    Escribir("deltat.txt", "2029 70\n");
    Reiniciar();
    EXPECT_EQ(Estado().TablaDeltaT[2029 - 1620], 70);
    // A deltat_data.txt with no usable row still takes precedence, so the 70 from deltat.txt must
    // vanish.
    Escribir("deltat_data.txt", "# nothing\n");
    Reiniciar();
    EXPECT_EQ(Estado().TablaDeltaT[2029 - 1620], 0);
    EXPECT_EQ(EntradasTabla(), 409);
}

TEST_F(DeltaT, CarpetaPropia) {
    const auto otra = carpeta_ / "otra";
    std::filesystem::create_directories(otra);
    std::ofstream(otra / "deltat.txt") << "2029 71.5\n";
    Estado().UsarCarpetaDeltaT = true;
    Estado().CarpetaDeltaT = otra.string();
    // Loads directly, because Reiniciar would put the start values back over the folder just
    // chosen.
    CargarArchivoDeltaT();
    EXPECT_EQ(Estado().TablaDeltaT[2029 - 1620], 71.5);
}

TEST_F(DeltaT, ArchivoEspecialODemasiadoGrandeDejaLaTabla) {
    // A FIFO or a device is no override file: deltat.txt is read instead.
    ASSERT_EQ(::mkfifo((carpeta_ / "deltat_data.txt").c_str(), 0644), 0);
    Escribir("deltat.txt", "2029 70\n");
    Reiniciar();
    EXPECT_EQ(Estado().TablaDeltaT[2029 - 1620], 70);
    std::filesystem::remove(carpeta_ / "deltat_data.txt");
    // The link leads to a device without end, so the file type has to be judged on the target and
    // not on the link.
    std::filesystem::create_symlink("/dev/zero", carpeta_ / "deltat_data.txt");
    Reiniciar();
    EXPECT_EQ(Estado().TablaDeltaT[2029 - 1620], 70);

    // A file past the limit is present but not read: the built-in table stands.
    std::filesystem::remove(carpeta_ / "deltat_data.txt");
    Escribir("deltat_data.txt", "2029 75\n");
    // Growing the file pads it with zero bytes and keeps the valid 2029 row in front, so even a
    // partial read would show up as 75.
    std::filesystem::resize_file(carpeta_ / "deltat_data.txt", kMaxBytesArchivo + 1);
    Reiniciar();
    // Neither 75 nor the 70 of the deltat.txt still in the folder: an oversized file is not read,
    // yet it keeps the second name from being tried.
    EXPECT_EQ(Estado().TablaDeltaT[2029 - 1620], 0);
    EXPECT_EQ(EntradasTabla(), 409);
}
