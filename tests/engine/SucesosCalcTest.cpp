// Event panel model: panel text, dates, hours, zones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace {

TSucesoPanelState Ejemplo() {
    TSucesoPanelState s;
    s.Fecha = "05.03.1950";
    s.Hora = 7;
    s.Min = 30;
    s.Seg = 15;
    s.MSeg = 250;
    s.PM = true;
    s.LatDeg = 41;
    s.LatMin = 23;
    s.LatS = true;
    s.LonDeg = 2;
    s.LonMin = 10;
    s.LonSeg = 5;
    s.LonE = true;
    s.TZGra = -3;
    s.TZMin = 30;
    s.Pais =
        "Espa\xC3\xB1"
        "a";
    s.Lugar = "Barcelona";
    return s;
}

TEST(SucesosCalc, PanelTextRoundTrip) {
    TSucesoPanelState nuevo;
    SucesosCalc::InicializarPanelState(nuevo);
    EXPECT_EQ(nuevo.Hora, 12);
    EXPECT_FALSE(nuevo.PM || nuevo.Modo24);

    TSucesoPanelState s = Ejemplo();
    const std::string texto = SucesosCalc::PanelStateATexto(s);
    EXPECT_EQ(texto,
              "05.03.1950\x1E"
              "7\x1E"
              "30\x1E"
              "15\x1E"
              "250\x1E"
              "1\x1E"
              "0\x1E"
              "41\x1E"
              "23\x1E"
              "0\x1E"
              "1\x1E"
              "2\x1E"
              "10\x1E"
              "5\x1E"
              "1\x1E-3\x1E"
              "30\x1E"
              "Espa\xC3\xB1"
              "a\x1E"
              "Barcelona");
    TSucesoPanelState r;
    ASSERT_TRUE(SucesosCalc::TextoAPanelState(texto, r));
    EXPECT_EQ(SucesosCalc::PanelStateATexto(r), texto);

    // A separator inside the place name becomes a blank: the count stays 19.
    s.Lugar = "La\x1EPlaya \xC3\x9F\xC3\xAA";
    ASSERT_TRUE(SucesosCalc::TextoAPanelState(SucesosCalc::PanelStateATexto(s), r));
    EXPECT_EQ(r.Lugar, "La Playa");
    EXPECT_EQ(TextUtil::Split(SucesosCalc::PanelStateATexto(s), '\x1E').size(), 19u);

    // 18 pieces read without a place; 17 are not read; a blank date is not read.
    const std::string p18 = texto.substr(0, texto.rfind('\x1E'));
    ASSERT_TRUE(SucesosCalc::TextoAPanelState(p18, r));
    EXPECT_EQ(r.Lugar, "");
    EXPECT_EQ(r.Pais,
              "Espa\xC3\xB1"
              "a");
    EXPECT_FALSE(SucesosCalc::TextoAPanelState(p18.substr(0, p18.rfind('\x1E')), r));
    EXPECT_FALSE(SucesosCalc::TextoAPanelState(" \x1E" + texto.substr(texto.find('\x1E') + 1), r));
    EXPECT_FALSE(SucesosCalc::TextoAPanelState("  ", r));
}

TEST(SucesosCalc, E1BlockGivesItsFirstLine) {
    const std::string panel = SucesosCalc::PanelStateATexto(Ejemplo());
    std::string bloque = "E1\x1F" + panel;
    for (int i = 1; i < 50; ++i) bloque += "\x1F" + std::to_string(i);
    EXPECT_TRUE(SucesosCalc::EsBloqueE1(bloque));
    TSucesoPanelState r;
    ASSERT_TRUE(SucesosCalc::TextoAEventStore(bloque, r));
    EXPECT_EQ(r.Lugar, "Barcelona");
    EXPECT_FALSE(SucesosCalc::TextoAEventStore(bloque.substr(0, bloque.rfind('\x1F')), r));
    EXPECT_FALSE(SucesosCalc::EsBloqueE1("E1"));
    ASSERT_TRUE(SucesosCalc::TextoAEventStore(panel, r));
    EXPECT_EQ(r.TZGra, -3);
}

TEST(SucesosCalc, DatesAndHours) {
    int32_t y, m, d;
    ASSERT_TRUE(SucesosCalc::LeerFechaDMA(" 5 . 3 . 1950 ", y, m, d));
    EXPECT_EQ(y * 10000 + m * 100 + d, 19500305);
    for (const char* malo : {"31.02.2001", "00.01.2000", "5.3.0", "5.3", "5.13.2000", "x.y.z"}) {
        EXPECT_FALSE(SucesosCalc::LeerFechaDMA(malo, y, m, d)) << malo;
        EXPECT_EQ(y + m + d, 0);
    }
    EXPECT_EQ(SucesosCalc::FormatearFecha(1950, 3, 5), "05.03.1950");
    EXPECT_EQ(SucesosCalc::FormatearFecha(800, 12, 31), "31.12.0800");

    const struct {
        int32_t h12;
        bool pm;
        int32_t h24;
    } horas[] = {{12, false, 0}, {12, true, 12}, {1, true, 13}, {11, false, 11}};
    for (const auto& c : horas) {
        EXPECT_EQ(SucesosCalc::Hora12a24(c.h12, c.pm), c.h24);
        int32_t h12;
        bool pm;
        SucesosCalc::Hora24a12(c.h24, h12, pm);
        EXPECT_EQ(h12, c.h12);
        EXPECT_EQ(pm, c.pm);
    }

    TSucesoPanelState s;
    s.Fecha = "05.03.1950";
    const double dia = DateTimeRtl::EncodeDate(1950, 3, 5);
    EXPECT_EQ(SucesosCalc::FechaHoraDePanel(s), dia);  // 12 am
    s.Modo24 = true;
    EXPECT_EQ(SucesosCalc::FechaHoraDePanel(s), dia + 0.5);
    s.Fecha = "26.12.1899";
    s.Hora = 18;
    EXPECT_EQ(SucesosCalc::FechaHoraDePanel(s), -4.75);
    s.Fecha = "31.02.1950";
    EXPECT_EQ(SucesosCalc::FechaHoraDePanel(s), 0);

    int32_t h = 25, mi = -3, se = 75, ms = 1500;
    SucesosCalc::NormalizarHMS(h, mi, se, ms);
    EXPECT_EQ(h * 1000000 + mi * 10000 + se * 1000 + ms, 1000000 + 0 + 59000 + 999);
    EXPECT_DOUBLE_EQ(SucesosCalc::CodificarHora(25, 0, 0, 0), 1.0 / 24);

    double ut;
    ASSERT_TRUE(SucesosCalc::FechaHoraLocalAUT(1899, 12, 26, 18, 0, 0, 0, -12, ut));
    EXPECT_EQ(ut, -3.25);
    EXPECT_FALSE(SucesosCalc::FechaHoraLocalAUT(2001, 2, 31, 0, 0, 0, 0, 0, ut));
    EXPECT_EQ(ut, 0);

    int32_t m2, carry;
    SucesosCalc::AjustarMinutos(60, m2, carry);
    EXPECT_EQ(m2 * 10 + carry, 1);
    SucesosCalc::AjustarMinutos(-1, m2, carry);
    EXPECT_EQ(m2 * 10 + carry, 589);
    SucesosCalc::AjustarHoras(22, 3, m2, carry);
    EXPECT_EQ(m2 * 10 + carry, 11);
    SucesosCalc::AjustarHoras(1, -3, m2, carry);
    EXPECT_EQ(m2 * 10 + carry, 220 - 1);

    EXPECT_TRUE(SucesosCalc::EsPosterior1900(DateTimeRtl::EncodeDateTime(1900, 1, 1, 0, 0, 0, 1)));
    EXPECT_FALSE(SucesosCalc::EsPosterior1900(DateTimeRtl::EncodeDate(1900, 1, 1)));
    EXPECT_FALSE(SucesosCalc::EsPosterior1900(-4.75));
}

TEST(SucesosCalc, AnglesAndCoordinates) {
    int32_t g, m, s;
    SucesosCalc::SepararGMS(-12.99999, g, m, s);
    EXPECT_EQ(g * 10000 + m * 100 + s, 130000);
    SucesosCalc::SepararGMS(41.5125, g, m, s);
    EXPECT_EQ(g * 10000 + m * 100 + s, 413045);
    EXPECT_DOUBLE_EQ(SucesosCalc::HMSaHoras(41, 30, 45), 41.5125);
    EXPECT_TRUE(SucesosCalc::CoordenadasValidas(-90, 180));
    EXPECT_FALSE(SucesosCalc::CoordenadasValidas(90.1, 0));
    EXPECT_FALSE(SucesosCalc::CoordenadasValidas(0, std::nan("")));
}

TEST(SucesosCalc, ZonesByTimeMode) {
    bool lmt = false;
    EXPECT_DOUBLE_EQ(SucesosCalc::ZonaSegunModoHora(1850, ModoHoraHL, lmt, 0, 58.5, 5), -3.9);
    EXPECT_TRUE(lmt);
    EXPECT_EQ(SucesosCalc::ZonaSegunModoHora(1950, ModoHoraHL, lmt, 0, 58.5, 5), 5);
    EXPECT_FALSE(lmt);
    EXPECT_EQ(SucesosCalc::ZonaSegunModoHora(-500, ModoHoraHL, lmt, 0, 58.5, 5), 5);
    EXPECT_FALSE(lmt);
    EXPECT_EQ(SucesosCalc::ZonaSegunModoHora(1850, ModoHoraHL, lmt, 2, 58.5, 5), 2);
    EXPECT_FALSE(lmt);
    EXPECT_EQ(SucesosCalc::ZonaSegunModoHora(1950, ModoHoraTU, lmt, 2, 58.5, 5), 0);
    EXPECT_FALSE(lmt);
    EXPECT_DOUBLE_EQ(SucesosCalc::ZonaSegunModoHora(1950, ModoHoraLMT, lmt, 2, -15, 5), 1);
    EXPECT_TRUE(lmt);

    EXPECT_FALSE(SucesosCalc::EsAnioLMT(0));
    EXPECT_TRUE(SucesosCalc::EsAnioLMT(1899));
    EXPECT_FALSE(SucesosCalc::EsAnioLMT(1900));
    EXPECT_FALSE(SucesosCalc::EsFechaLMT(0));
    EXPECT_TRUE(SucesosCalc::EsFechaLMT(-4.75));

    TCartaData carta;
    carta.FechaLocal = 100;
    carta.EsLMT = 1;
    EXPECT_TRUE(SucesosCalc::CartaUsaLMT(carta, 50000));
    carta.FechaLocal = 0;
    EXPECT_TRUE(SucesosCalc::CartaUsaLMT(carta, DateTimeRtl::EncodeDate(1850, 1, 1)));
    EXPECT_FALSE(SucesosCalc::CartaUsaLMT(carta, 0));
    carta.FechaHoraUT = DateTimeRtl::EncodeDate(1700, 1, 1);
    EXPECT_TRUE(SucesosCalc::CartaUsaLMT(carta, 0));

    const struct {
        double zona;
        const char* texto;
    } textos[] = {{-3.5, "-3:30"}, {-0.5, "-0:30"},   {5.75, "5:45"}, {0.9999, "1:00"},
                  {0, "0:00"},     {-0.0001, "0:00"}, {12, "12:00"}};
    for (const auto& c : textos) EXPECT_EQ(SucesosCalc::FormatearZona(c.zona), c.texto) << c.zona;
}

}  // namespace

namespace {

// Values from damaged panel texts and places: no integer holds them, so they
// give the routines' failure results instead of garbage.
TEST(SucesosCalc, ValuesBeyondTheIntegersGiveTheFailureResult) {
    const struct {
        double valor;
        int32_t g, m, s;
    } angulos[] = {
        {2147483646.5, 2147483646, 30, 0},
        {2147483647.0, 0, 0, 0},
        {2147483647.0 + 59.0 / 60 + 59.9999 / 3600, 0, 0, 0},
        {-2147483648.0, 0, 0, 0},
        {1e300, 0, 0, 0},
        {std::nan(""), 0, 0, 0},
        {-std::numeric_limits<double>::infinity(), 0, 0, 0},
    };
    for (const auto& c : angulos) {
        int32_t g = 1, m = 1, s = 1;
        SucesosCalc::SepararGMS(c.valor, g, m, s);
        EXPECT_EQ(g, c.g) << c.valor;
        EXPECT_EQ(m, c.m) << c.valor;
        EXPECT_EQ(s, c.s) << c.valor;
    }

    // The way a panel text reaches it: degrees, minutes and seconds as typed.
    TSucesoPanelState st;
    ASSERT_TRUE(
        SucesosCalc::TextoAPanelState("05.03.1950\x1E"
                                      "12\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "1\x1E"
                                      "2147483647\x1E"
                                      "59\x1E"
                                      "59\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "0\x1E"
                                      "X",
                                      st));
    int32_t g, m, s;
    SucesosCalc::SepararGMS(SucesosCalc::HMSaHoras(st.LatDeg, st.LatMin, st.LatSeg), g, m, s);
    EXPECT_EQ(g, 0);

    for (double zona : {1e300, -1e300, 1e20, -9.3e18})
        EXPECT_EQ(SucesosCalc::FormatearZona(zona), "0:00") << zona;
    EXPECT_EQ(SucesosCalc::FormatearZona(-1e9 - 0.5), "-1000000000:30");
}

}  // namespace
