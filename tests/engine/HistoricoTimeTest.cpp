// Date-times on both sides of 1899-12-30.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DateTimeRtl.h"
#include "HistoricoTime.h"

namespace {

TEST(HistoricoTime, AddingHoursAcrossTheOrigin) {
    const struct {
        double horas, fecha, esperada;
    } casos[] = {
        {12, -4.75, -3.25},  // 1899-12-26 18:00 + 12 h = 1899-12-27 06:00
        {12, -0.25, 0.75},   // 1899-12-30 06:00 + 12 h = 18:00 the same day
        {-1, 0.5, 0.5 - 1.0 / 24}, {-12, -3.25, -4.75},
        {-24, 0.25, -1.25},  // into the day before the origin
        {48, 1000.5, 1002.5},
    };
    for (const auto& c : casos)
        EXPECT_NEAR(HistoricoTime::SumarHoras(c.horas, c.fecha), c.esperada, 1e-12)
            << c.horas << " h + " << c.fecha;
    EXPECT_EQ(HistoricoTime::NormalizarFechaHora(-3.25), -4.75);
    EXPECT_EQ(HistoricoTime::NormalizarFechaHora(2.5), 2.5);
    EXPECT_EQ(HistoricoTime::CombinarFechaHora(0.25, -4), -4.25);
    EXPECT_EQ(HistoricoTime::CombinarFechaHora(-0.25, 4), 4.25);
}

TEST(HistoricoTime, ValidDatesAndDecoding) {
    EXPECT_FALSE(HistoricoTime::FechaValida(0));
    EXPECT_FALSE(HistoricoTime::FechaValida(std::nan("")));
    EXPECT_FALSE(HistoricoTime::FechaValida(DateTimeRtl::EncodeDate(99, 12, 31)));
    EXPECT_FALSE(HistoricoTime::FechaValida(DateTimeRtl::EncodeDate(1, 1, 1)));
    EXPECT_FALSE(HistoricoTime::FechaValida(1e8));
    EXPECT_TRUE(HistoricoTime::FechaValida(DateTimeRtl::EncodeDate(100, 1, 1)));
    EXPECT_TRUE(HistoricoTime::FechaValida(DateTimeRtl::EncodeDate(9999, 12, 31)));
    EXPECT_TRUE(HistoricoTime::FechaValida(-4.75));

    int32_t y, m, d;
    double h;
    ASSERT_TRUE(HistoricoTime::DecodificarFechaHora(-4.75, 12, y, m, d, h));
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991227);
    EXPECT_DOUBLE_EQ(h, 0.25);
    EXPECT_FALSE(HistoricoTime::DecodificarFechaHora(0, 1, y, m, d, h));
    EXPECT_EQ(y + m + d, 0);
    EXPECT_EQ(h, 0);
}

TEST(HistoricoTime, NoticeBefore1900IsShownOnce) {
    int avisos = 0;
    HistoricoTime::EstablecerManejadorInformacion([&](const std::string&) { ++avisos; });
    bool mostrado = false;
    HistoricoTime::AvisarAnterior1900(1900, mostrado);
    EXPECT_FALSE(mostrado);
    HistoricoTime::AvisarAnterior1900(1899, mostrado);
    HistoricoTime::AvisarAnterior1900(1899, mostrado);
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(avisos, 1);
    HistoricoTime::ReiniciarEstado();
}

}  // namespace
