// The return and lunation scans: synthetic motions for the bracket rules,
// the DE fixture (1999-2002), the installed DE405 file and the analytic
// series for real bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/DEInstalado.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"
#include "LunacionesGeo.h"
#include "RetornosGeo.h"

using namespace RetornosGeo;

namespace {

// What the windows choose: k, a start moment, or year, month and which return.
TParametro K(Integer k) {
    TParametro p;
    p.K = k;
    return p;
}
TParametro Desde(double momento) {
    TParametro p;
    p.Momento = momento;
    return p;
}
TParametro Mes(Integer anio, Integer mes, Integer cual) {
    TParametro p;
    p.Anio = anio;
    p.Mes = mes;
    p.Cual = cual;
    return p;
}
Extended Diferencia(const TMiembro& m, double momento, Extended natal) {
    return DiferenciaConNatal(m, momento, natal).value_or(0);
}

// A body at longitud(t) seen from a natal place at 0.
template <class L>
TDiferencia Movimiento(L longitud) {
    return [longitud](Extended t) -> std::optional<Extended> {
        return RevSolarGeo::DiferenciaAngular(0, CalcAstron::Normalizar360(longitud(t)));
    };
}

TPersona Persona(int y, int m, int d, int h, int mi) {
    TPersona p;
    p.Nombre = "Prueba";
    p.FechaNac = DateTimeRtl::EncodeDate(y, m, d);
    p.Hora = DateTimeRtl::EncodeTime(h, mi, 0, 0);
    return p;
}

const std::string kFixture = std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421";

class SinJPL : public ::testing::Test {
protected:
    void SetUp() override { JPLEngine::LiberarCatalogo(); }
    void TearDown() override { JPLEngine::LiberarCatalogo(); }
};

// The DE405 file the set-up installs, covering 1960-2059.
class ConDEInstalado : public ::testing::Test {
protected:
    void SetUp() override {
        QV_REQUIERE_DE_INSTALADO();
        JPLEngine::EscanearCarpeta(ArchivoDEInstalado());
        ASSERT_TRUE(JPLEngine::Activo());
    }
    void TearDown() override { JPLEngine::LiberarCatalogo(); }
};

class ConJPL : public ::testing::Test {
protected:
    void SetUp() override {
        JPLEngine::EscanearCarpeta(kFixture);
        ASSERT_TRUE(JPLEngine::Activo());
    }
    void TearDown() override { JPLEngine::LiberarCatalogo(); }
};

}  // namespace

TEST(RetornosEscaneo, BracketRules) {
    // Exactly at the start: found, and on the start itself.
    EXPECT_EQ(BuscarPrimera(Movimiento([](Extended t) { return t - 10; }), 10, 0.25L, 5, nullptr),
              10);
    // Through the opposite place between two samples: no return.
    EXPECT_EQ(BuscarPrimera(Movimiento([](Extended t) { return 170 + 2 * t; }), 0, 1, 10, nullptr),
              0);
    // A retrograde loop crossing the natal place at 5, 10 and 15: the first.
    const auto bucle = Movimiento([](Extended t) { return (t - 5) * (t - 10) * (t - 15) / 50; });
    const Extended r = BuscarPrimera(bucle, 0.1L, 1.0L / 6, 20, nullptr);
    EXPECT_NEAR(static_cast<double>(r), 5.0, 0.02 / 86400);
    // A sample without position ends the search empty.
    const TDiferencia hueco = [](Extended t) -> std::optional<Extended> {
        if (t > 3) return std::nullopt;
        return 5 - t;
    };
    EXPECT_EQ(BuscarPrimera(hueco, 0, 0.5L, 10, nullptr), 0);
}

TEST(RetornosEscaneo, IntervalCountsARootOnASampleOnce) {
    struct Caso {
        const char* nombre;
        Extended raiz;  // a zero of the motion, on a sample
        Integer cuenta;
    } casos[] = {{"inside", 5, 1}, {"at the start", 0, 1}, {"at the end", 10, 0}};
    for (const auto& c : casos) {
        const Extended r0 = c.raiz;
        Extended p = -1, s = -1;
        const Integer n = BuscarEnIntervalo(Movimiento([r0](Extended t) { return t - r0; }), 0, 10,
                                            0.25L, nullptr, p, s);
        EXPECT_EQ(n, c.cuenta) << c.nombre;
        if (c.cuenta == 1) EXPECT_EQ(p, r0) << c.nombre;
        EXPECT_EQ(s, 0) << c.nombre;
    }
    // A fast body crosses twice; the opposite place between is no crossing.
    Extended p = 0, s = 0;
    EXPECT_EQ(BuscarEnIntervalo(Movimiento([](Extended t) { return 36 * t - 90; }), 0, 20, 0.25L,
                                nullptr, p, s),
              2);
    EXPECT_NEAR(static_cast<double>(p), 2.5, 1e-7);
    EXPECT_NEAR(static_cast<double>(s), 12.5, 1e-7);
}

TEST(RetornosMiembros, CycleClampAndAcceptance) {
    struct {
        const TMiembro* m;
        Integer k, esperado;
    } ciclos[] = {{&Jupiter, 0, 1}, {&Jupiter, 9, 8}, {&Saturno, 4, 3}, {&Nodo, 6, 5},
                  {&Nodo, -3, 1}, {&Saturno, 2, 2}};
    for (const auto& c : ciclos) EXPECT_EQ(AjustarCiclo(*c.m, c.k), c.esperado) << c.k;

    const double d1899 = DateTimeRtl::EncodeDate(1899, 6, 1);
    const double d1900 = DateTimeRtl::EncodeDate(1900, 1, 1);
    for (const TMiembro* m : {&Jupiter, &Saturno, &Nodo}) {
        EXPECT_FALSE(Aceptado(*m, d1899));
        EXPECT_FALSE(Aceptado(*m, d1900));
        EXPECT_TRUE(Aceptado(*m, d1900 + 0.5));
    }
    for (const TMiembro* m : {&Venus, &Mercurio, &Marte, &Luna}) EXPECT_TRUE(Aceptado(*m, d1899));
    EXPECT_FALSE(Aceptado(Venus, 0));
}

TEST_F(SinJPL, NodeReturnOnTheSeries) {
    const TPersona p = Persona(1985, 4, 2, 10, 30);
    TDatosNatalesRetorno datos;
    double momento = 0;
    InfoCasas cus, ar;
    TCartaData carta;
    CalcularRetorno(Nodo, p, K(7), momento, cus, ar, datos, -999, -999, 0, nullptr, carta);
    ASSERT_GT(momento, 0);
    // k 7 is taken as 5: some 93 years after birth.
    EXPECT_NEAR(momento - AgeFile::FechaHoraPersona(p), 5 * 6798.3835, 60);
    Boolean ok = false;
    const Extended natal = LongitudNatal(Nodo, p, datos, ok);
    ASSERT_TRUE(ok);
    EXPECT_LT(std::fabs(Diferencia(Nodo, momento, natal)), 1e-5);
    EXPECT_EQ(carta.Latitud, 0);
    EXPECT_EQ(carta.Longitud, 0);
    EXPECT_EQ(cus.size(), carta.Casas.size());
    EXPECT_FALSE(cus.empty());
}

TEST_F(SinJPL, NoResultCases) {
    TDatosNatalesRetorno datos;
    double momento = 1;
    InfoCasas cus(13), ar(13);
    TCartaData carta;
    // Birth in 1850: the first node return (1868) is before 1900.
    CalcularRetorno(Nodo, Persona(1850, 1, 1, 12, 0), K(1), momento, cus, ar, datos, 0, 0, 0,
                    nullptr, carta);
    EXPECT_EQ(momento, 0);
    EXPECT_TRUE(cus.empty());
    // Born before 1800: nothing for any member.
    CalcularRetorno(Nodo, Persona(1799, 12, 31, 12, 0), K(5), momento, cus, ar, datos, 0, 0, 0,
                    nullptr, carta);
    EXPECT_EQ(momento, 0);
    CalcularRetorno(Luna, Persona(1799, 12, 31, 12, 0), Mes(2000, 1, 1), momento, cus, ar, datos, 0,
                    0, 0, nullptr, carta);
    EXPECT_EQ(momento, 0);
    // No birth data.
    CalcularRetorno(Luna, TPersona{}, Mes(2000, 1, 1), momento, cus, ar, datos, 0, 0, 0, nullptr,
                    carta);
    EXPECT_EQ(momento, 0);
    // No DE file: the JPL members end empty, lunations too.
    CalcularRetorno(Venus, Persona(1999, 3, 10, 12, 0), Desde(DateTimeRtl::EncodeDate(2000, 1, 1)),
                    momento, cus, ar, datos, 0, 0, 0, nullptr, carta);
    EXPECT_EQ(momento, 0);
    LunacionesGeo::CalcularLunacion(1999, 3, 1, 1, momento, cus, ar, 0, 0, 0, nullptr, carta);
    EXPECT_EQ(momento, 0);
}

TEST_F(SinJPL, MoonMonthFirstAndSecond) {
    // Natal Moon from a 1990 birth; a month with one return and one with two.
    const TPersona p = Persona(1990, 7, 15, 6, 0);
    TDatosNatalesRetorno datos;
    Boolean ok = false;
    const Extended natal = LongitudNatal(Luna, p, datos, ok);
    ASSERT_TRUE(ok);
    int dos = 0, uno = 0;
    for (int mes = 1; mes <= 12 && (dos == 0 || uno == 0); ++mes) {
        const double desde = DateTimeRtl::EncodeDate(2001, mes, 1);
        const double hasta = DateTimeRtl::IncMonth(desde, 1);
        Extended a = 0, b = 0;
        Integer n = 0;
        BuscarRetornosDelMes(natal, desde, hasta, nullptr, a, b, n);
        ASSERT_GE(n, 1) << mes;
        if (n == 2 && !dos) dos = mes;
        if (n == 1 && !uno) uno = mes;
    }
    ASSERT_TRUE(dos && uno);
    double m1 = 0, m2 = 0;
    InfoCasas cus, ar;
    TCartaData carta;
    CalcularRetorno(Luna, p, Mes(2001, dos, 2), m2, cus, ar, datos, 40, -3, 0, nullptr, carta);
    CalcularRetorno(Luna, p, Mes(2001, dos, 1), m1, cus, ar, datos, 40, -3, 0, nullptr, carta);
    EXPECT_GT(m2 - m1, 27);
    EXPECT_LT(std::fabs(Diferencia(Luna, m2, natal)), 1e-4);
    CalcularRetorno(Luna, p, Mes(2001, uno, 2), m2, cus, ar, datos, 40, -3, 0, nullptr, carta);
    EXPECT_EQ(m2, 0);
}

// The Moon's month with its samples computed on several threads gives, bit
// for bit, what the sample-by-sample scan gives; a sample's error still
// surfaces when the scan reaches it.
TEST_F(SinJPL, MoonMonthOnSeveralThreadsMatchesThePlainScan) {
    const Extended natal = 123.456L;
    const TDiferencia f = [natal](Extended t) { return DiferenciaConNatal(Luna, t, natal); };
    const double desde = DateTimeRtl::EncodeDate(2026, 3, 1);
    const double hasta = DateTimeRtl::IncMonth(desde, 1);
    Extended a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    const Integer n1 = BuscarEnIntervalo(f, desde, hasta, Luna.Paso, nullptr, a1, b1);
    const Integer n2 = BuscarEnIntervalo(ConMuestrasParalelas(f, desde, hasta, Luna.Paso), desde,
                                         hasta, Luna.Paso, nullptr, a2, b2);
    ASSERT_GE(n1, 1);
    EXPECT_EQ(n1, n2);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);

    const Extended malo = desde + 100 * Luna.Paso;
    const TDiferencia falla = [&](Extended t) -> std::optional<Extended> {
        if (t == malo) throw std::runtime_error("sin posicion");
        return f(t);
    };
    const TDiferencia g = ConMuestrasParalelas(falla, desde, hasta, Luna.Paso);
    std::vector<Extended> leidos;
    const TProgresoRetorno progreso = [&](Integer, Extended d) { leidos.push_back(d); };
    EXPECT_THROW(BuscarEnIntervalo(g, desde, hasta, Luna.Paso, progreso, a2, b2), std::runtime_error);
    EXPECT_EQ(leidos.size(), 5u);  // samples 0, 20, .., 80 were reached first
}

// The first Venus return from 1 January of a year: Venus back on its natal
// longitude, and the chart cast at the given place.
static double ComprobarRetornoVenus(const TPersona& p, int anio) {
    TDatosNatalesRetorno datos;
    double momento = 0;
    InfoCasas cus, ar;
    TCartaData carta;
    CalcularRetorno(Venus, p, Desde(DateTimeRtl::EncodeDate(anio, 1, 1)), momento, cus, ar, datos,
                    40.4, -3.7, 1, nullptr, carta);
    EXPECT_GT(momento, DateTimeRtl::EncodeDate(anio, 1, 1));
    const Extended natal = LongitudEnMomento(Venus, AgeFile::FechaHoraPersona(p)).value_or(0);
    EXPECT_LT(std::fabs(Diferencia(Venus, momento, natal)), 1e-6);
    EXPECT_DOUBLE_EQ(carta.Latitud, 40.4);
    EXPECT_DOUBLE_EQ(carta.Longitud, 3.7);  // west positive in the chart
    return momento;
}

TEST_F(ConJPL, VenusReturnOnTheFixture) { ComprobarRetornoVenus(Persona(1999, 3, 10, 12, 0), 2000); }

TEST_F(ConDEInstalado, VenusReturnOf2026ForA1985Birth) {
    const double m = ComprobarRetornoVenus(Persona(1985, 5, 20, 14, 30), 2026);
    EXPECT_LT(m, DateTimeRtl::EncodeDate(2027, 1, 1));
}

// Every new and full Moon of 2026 within a minute of the published times
// (UT, rounded to the minute); May has two full Moons.
TEST_F(ConDEInstalado, LunationsOf2026AgreeWithPublishedTimes) {
    struct Caso {
        int mes, fase, cual, dia, hora, minuto;
    } casos[] = {
        {1, 0, 1, 18, 19, 52}, {2, 0, 1, 17, 12, 1},  {3, 0, 1, 19, 1, 23},  {4, 0, 1, 17, 11, 52},
        {5, 0, 1, 16, 20, 1},  {6, 0, 1, 15, 2, 54},  {7, 0, 1, 14, 9, 43},  {8, 0, 1, 12, 17, 37},
        {9, 0, 1, 11, 3, 27},  {10, 0, 1, 10, 15, 50}, {11, 0, 1, 9, 7, 2},  {12, 0, 1, 9, 0, 52},
        {1, 1, 1, 3, 10, 3},   {2, 1, 1, 1, 22, 9},   {3, 1, 1, 3, 11, 38},  {4, 1, 1, 2, 2, 12},
        {5, 1, 1, 1, 17, 23},  {5, 1, 2, 31, 8, 45},  {6, 1, 1, 29, 23, 57}, {7, 1, 1, 29, 14, 36},
        {8, 1, 1, 28, 4, 18},  {9, 1, 1, 26, 16, 49}, {10, 1, 1, 26, 4, 12}, {11, 1, 1, 24, 14, 53},
        {12, 1, 1, 24, 1, 28},
    };
    for (const Caso& c : casos) {
        double momento = 0;
        InfoCasas cus, ar;
        TCartaData carta;
        LunacionesGeo::CalcularLunacion(2026, c.mes, c.fase, c.cual, momento, cus, ar, 0, 0, 0,
                                        nullptr, carta);
        const double publicado = DateTimeRtl::EncodeDate(2026, c.mes, c.dia) +
                                 DateTimeRtl::EncodeTime(c.hora, c.minuto, 0, 0);
        EXPECT_LE(std::fabs(momento - publicado) * 86400, 60.0)
            << "mes " << c.mes << " fase " << c.fase << " cual " << c.cual;
    }
}

TEST_F(ConJPL, LunationsOfMarch1999) {
    std::vector<double> llenas, nuevas;
    EXPECT_EQ(LunacionesGeo::BuscarLunaciones(1999, 3, llenas, 180, nullptr, 7), 2);
    EXPECT_EQ(LunacionesGeo::BuscarLunaciones(1999, 3, nuevas, 0, nullptr, 7), 1);
    int y, m, d;
    ASSERT_TRUE(DateTimeRtl::DecodeDate(llenas.at(0), y, m, d));
    EXPECT_EQ(d, 2);
    ASSERT_TRUE(DateTimeRtl::DecodeDate(llenas.at(1), y, m, d));
    EXPECT_EQ(d, 31);
    for (double t : llenas) EXPECT_LT(std::fabs(*LunacionesGeo::DiferenciaConFase(t, 180)), 1e-5);

    double momento = 0;
    InfoCasas cus, ar;
    TCartaData carta;
    LunacionesGeo::CalcularLunacion(1999, 3, 1, 2, momento, cus, ar, -999, 10, 0, nullptr, carta);
    EXPECT_EQ(momento, llenas[1]);
    EXPECT_EQ(carta.Latitud, 0);
    LunacionesGeo::CalcularLunacion(1999, 3, 0, 2, momento, cus, ar, 0, 0, 0, nullptr, carta);
    EXPECT_EQ(momento, 0);
    EXPECT_TRUE(cus.empty());
    LunacionesGeo::CalcularLunacion(1999, 3, 2, 1, momento, cus, ar, 0, 0, 0, nullptr, carta);
    EXPECT_EQ(momento, 0);

    TCartaData anillo;
    EXPECT_FALSE(LunacionesGeo::CalcularCartaLunacionParaRueda(anillo, 0, 0, 0, 0));
    EXPECT_TRUE(LunacionesGeo::CalcularCartaLunacionParaRueda(anillo, llenas[0], 40, -3, 1));
}

TEST_F(ConJPL, UncoveredWindowGivesNoResult) {
    // Jupiter's first return window lies beyond the fixture's years.
    double momento = 1;
    InfoCasas cus, ar;
    TCartaData carta;
    TDatosNatalesRetorno datos;
    CalcularRetorno(Jupiter, Persona(1999, 3, 10, 12, 0), K(1), momento, cus, ar, datos, 0, 0, 0,
                    nullptr, carta);
    EXPECT_EQ(momento, 0);
}
