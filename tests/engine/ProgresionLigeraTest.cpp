// The light progression gives the whole progression's values bit for bit,
// on the analytic series and on the DE file, and leaves the cases it cannot
// serve to the whole one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "JPLEngine.h"

using namespace CalcAstrol;

namespace {

TCartaData Natal(double ut) {
    TCartaData e;
    e.FechaHoraUT = ut;
    e.Latitud = -34.6;
    e.Longitud = 58.4;
    e.ModoDeltaT = 1.0;
    e.Zona = -3;
    TCartaData c;
    CalcularCarta(e, c);
    c.FechaLocal = std::floor(ut - 3.0 / 24);
    c.HoraLocal = ut - 3.0 / 24 - c.FechaLocal;
    c.Zona = -3;
    return c;
}

void Comparar(const TCartaData& natal, double desde) {
    const TZona zona(natal.Zona);
    const TFechaLocal local(natal.FechaLocal + natal.HoraLocal);
    for (double dias : {0.0, 17.3, 123.456, 365.9}) {
        const TFechaObjetivo t(desde + dias);
        for (bool arco : {false, true}) {
            const std::string caso = std::string(arco ? "arc " : "secondary ") +
                                     std::to_string(dias);
            InfoPlanetas enteros;
            InfoCasas enteras;
            if (arco) {
                ArcoSolarSimple(natal, enteros, zona, local, t);
                ArcoSolarSimpleB(natal, enteras, zona, local, t);
            } else {
                ProgresionSimple(natal, enteros, zona, local, t);
                ProgresionSimpleB(natal, enteras, zona, local, t);
            }
            InfoCasas casas;
            InfoPlanetas sinUso;
            ASSERT_TRUE(ProgresionLigera(natal, arco, 0, true, sinUso, casas, zona, local, t));
            for (int h = 1; h <= 12; ++h)
                EXPECT_EQ(casas[h].Longitud, enteras[h].Longitud) << caso << " cusp " << h;
            // One body at a time, as a sweep of one point asks.
            for (int b = 1; b <= 12; ++b) {
                InfoPlanetas cuerpos;
                InfoCasas nada;
                ASSERT_TRUE(ProgresionLigera(natal, arco, static_cast<std::uint16_t>(1u << b),
                                             false, cuerpos, nada, zona, local, t));
                EXPECT_EQ(cuerpos[b].Longitud, enteros[b].Longitud) << caso << " body " << b;
            }
        }
    }
}

}  // namespace

TEST(ProgresionLigera, SameValuesAsTheWholeProgression) {
    JPLEngine::LiberarCatalogo();
    Comparar(Natal(DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 0, 0, 0)),
             DateTimeRtl::EncodeDate(2021, 6, 1));
    // The committed DE file spans 1999-2002.
    JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
    ASSERT_TRUE(JPLEngine::Activo());
    Comparar(Natal(DateTimeRtl::EncodeDateTime(1999, 3, 10, 7, 30, 0, 0)),
             DateTimeRtl::EncodeDate(2001, 3, 10));
    JPLEngine::LiberarCatalogo();
}

TEST(ProgresionLigera, LeavesToTheWholeProgressionWhatItCannotServe) {
    const TCartaData natal = Natal(DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 0, 0, 0));
    const TZona zona(natal.Zona);
    const TFechaLocal local(natal.FechaLocal + natal.HoraLocal);
    const TFechaObjetivo t(DateTimeRtl::EncodeDate(2021, 6, 1));
    InfoPlanetas p;
    InfoCasas c;
    TCartaData corta = natal;
    corta.Planetas.resize(12);
    EXPECT_FALSE(ProgresionLigera(corta, true, 1u << 1, false, p, c, zona, local, t));
}
