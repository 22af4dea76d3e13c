// The chart session without the window: its subscribers, its one outer-wheel
// mode, a chart that cannot be computed, and the event chart it keeps apart
// from the calculator's.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../chartedit/CartasFixture.h"
#include "CalcAstrol.h"
#include "CartaActivaMgr.h"
#include "DateTimeRtl.h"
#include "SesionCarta.h"

namespace {

// Exercises the session directly, with charts read from temporary archives. A chart is chosen with
// Elegir() and then computed with CalcularCarta(), which reports failure through its result and an
// error text and leaves the earlier values in place; CalcularCartaSuceso() then adds the event
// chart, casting again only when the event has really changed. The outer-wheel mode and the event
// chart are mirrored in the calculator's shared state, so the tests of those two reset it at both
// ends.
TEST(SesionCarta, SubscribersAreToldInOrderUntilTheirSubscriptionEnds) {
    TSesionCarta sesion;
    std::vector<std::string> oidos;
    auto primera = sesion.Suscribir([&](TCambioSesion) { oidos.push_back("primera"); });
    // Declared empty ahead of segunda, whose lambda captures it by reference. It is filled further
    // down, so the order of subscription is still first, second, third.
    TSesionCarta::TSuscripcion tercera;
    // The second ends the third's subscription while the change is being told.
    auto segunda = sesion.Suscribir([&](TCambioSesion c) {
        oidos.push_back("segunda");
        if (c == TCambioSesion::TransitoCalculado) tercera = {};
    });
    tercera = sesion.Suscribir([&](TCambioSesion) { oidos.push_back("tercera"); });

    sesion.Avisar(TCambioSesion::CartaElegida);
    EXPECT_EQ(oidos, (std::vector<std::string>{"primera", "segunda", "tercera"}));
    oidos.clear();
    // The third is dropped halfway through this round and must not be called in it, so ending a
    // subscription takes effect at once and not from the next notice.
    sesion.Avisar(TCambioSesion::TransitoCalculado);
    EXPECT_EQ(oidos, (std::vector<std::string>{"primera", "segunda"}));
    oidos.clear();
    { const auto fin = std::move(primera); }
    // The subscription was moved into a scoped object and ended with it at the closing brace;
    // primera is still in scope but no longer holds anything.
    sesion.Avisar(TCambioSesion::SucesoMovido);
    EXPECT_EQ(oidos, (std::vector<std::string>{"segunda"}));
}

TEST(SesionCarta, OneModeIsOnAtATime) {
    CalcAstrol::Estado().Reiniciar();
    TSesionCarta sesion;
    struct TPaso {
        const char* paso;
        TModoCarta modo;
        bool valor;
        TModoCarta resultado;
    };
    // The steps build on one another, each starting from the mode the previous one left, so their
    // order matters. Switching a mode off acts only if that mode is the one on: RevSolar off
    // leaves Lunacion alone.
    const TPaso pasos[] = {
        {"solar return on", TModoCarta::RevSolar, true, TModoCarta::RevSolar},
        {"a lunation puts it off", TModoCarta::Lunacion, true, TModoCarta::Lunacion},
        {"another mode off leaves it", TModoCarta::RevSolar, false, TModoCarta::Lunacion},
        {"its own off", TModoCarta::Lunacion, false, TModoCarta::Ninguno},
        {"solar return again", TModoCarta::RevSolar, true, TModoCarta::RevSolar},
    };
    for (const TPaso& p : pasos) {
        sesion.SetModo(p.modo, p.valor);
        EXPECT_EQ(sesion.Modos().Modo, p.resultado) << p.paso;
        // The progression list reads the solar-return mode in the calculator.
        EXPECT_EQ(CalcAstrol::Estado().ModoRevSolar, p.resultado == TModoCarta::RevSolar) << p.paso;
    }
    // The last step left the solar return on, so there is a mode here to clear, in the session and
    // in the calculator.
    sesion.LimpiarModos();
    EXPECT_FALSE(sesion.Modos().Alguno());
    EXPECT_FALSE(CalcAstrol::Estado().ModoRevSolar);
    CalcAstrol::Estado().Reiniciar();
}

TEST(SesionCarta, AChartThatCannotBeComputedLeavesTheChartSet) {
    TArchivoCartas archivo("sesion_carta");
    const Int32 ana = archivo.Persona("Ana", "Real", DateTimeRtl::EncodeDate(1999, 6, 1),
                                      DateTimeRtl::EncodeTime(14, 30, 0, 0), 3);
    // Place 99 cannot be resolved, which makes the calculation of this chart fail.
    const Int32 sinLugar = archivo.Persona("Sin", "Lugar", DateTimeRtl::EncodeDate(1999, 6, 1),
                                           DateTimeRtl::EncodeTime(14, 30, 0, 0), 99);
    const double momento = DateTimeRtl::EncodeDate(2000, 3, 20);
    TSesionCarta sesion;
    TCarta carta;
    carta.Id = ana;
    sesion.Elegir(carta);
    std::string error;
    ASSERT_TRUE(sesion.CalcularCarta(archivo.Ruta().string(), momento, error)) << error;
    ASSERT_TRUE(sesion.CartaCalculada());
    const Extended sol = sesion.Calculo().Radix.Planetas[1].Longitud;

    carta.Id = sinLugar;
    sesion.Elegir(carta);
    EXPECT_FALSE(sesion.CalcularCarta(archivo.Ruta().string(), momento, error));
    EXPECT_FALSE(error.empty());
    // The flag speaks for the chart now chosen, while Calculo() still holds the previous one's
    // values. Code that reads the set has to ask CartaCalculada() first.
    EXPECT_FALSE(sesion.CartaCalculada());
    EXPECT_EQ(sesion.Calculo().Radix.Planetas[1].Longitud, sol);
    EXPECT_EQ(sesion.Calculo().FechaObjetivo, momento);

    // Another chart whose radix is cast and the step after it fails: the set
    // keeps the earlier radix and its derived charts.
    const Int32 beto = archivo.Persona("Beto", "Real", DateTimeRtl::EncodeDate(1990, 7, 1),
                                       DateTimeRtl::EncodeTime(8, 30, 0, 0), 3);
    carta.Id = ana;
    sesion.Elegir(carta);
    ASSERT_TRUE(sesion.CalcularCarta(archivo.Ruta().string(), momento, error)) << error;
    // A copy, to be compared later with the live set that despues refers to.
    const TCalculoCarta antes = sesion.Calculo();
    ASSERT_GE(antes.ProgresionSecundaria.Planetas.size(), 13u);
    bool radixEchado = false;
    // The hook runs once the radix is cast and before the derived charts. It notes that the radix
    // was complete and then throws, so the failure falls midway.
    CartaActivaMgr::SetTrasRadixForTests([&](TCartaData& radix) {
        radixEchado = radix.Planetas.size() >= 13;
        throw std::runtime_error("sin memoria");
    });
    carta.Id = beto;
    sesion.Elegir(carta);
    // The birth date and the target moment both differ from Ana's, so a partly written set would
    // show in the comparisons below. The exception does not escape: it becomes a false result and
    // its text follows a fixed prefix in error.
    EXPECT_FALSE(sesion.CalcularCarta(archivo.Ruta().string(), momento + 400, error));
    // The hook is static and would make later calculations throw too.
    CartaActivaMgr::SetTrasRadixForTests({});
    EXPECT_TRUE(radixEchado);
    EXPECT_EQ(error, "Error en el calculo: sin memoria");
    EXPECT_FALSE(sesion.CartaCalculada());
    const TCalculoCarta& despues = sesion.Calculo();
    EXPECT_EQ(despues.Radix.FechaHoraUT, antes.Radix.FechaHoraUT);
    for (std::size_t i = 0; i < antes.Radix.Planetas.size(); ++i)
        EXPECT_EQ(despues.Radix.Planetas[i].Longitud, antes.Radix.Planetas[i].Longitud) << i;
    EXPECT_EQ(despues.Radix.Casas[1].Longitud, antes.Radix.Casas[1].Longitud);
    EXPECT_EQ(despues.ProgresionSecundaria.Planetas[1].Longitud,
              antes.ProgresionSecundaria.Planetas[1].Longitud);
    EXPECT_EQ(despues.FechaObjetivo, antes.FechaObjetivo);
}

TEST(SesionCarta, TheEventChartIsTheSessionsOwnAndTheCalculatorGetsACopy) {
    CalcAstrol::Estado().Reiniciar();
    TArchivoCartas archivo("sesion_suceso");
    TCarta carta;
    carta.Id = archivo.Persona("Ana", "Real", DateTimeRtl::EncodeDate(1999, 6, 1),
                               DateTimeRtl::EncodeTime(14, 30, 0, 0), 3);
    TSesionCarta sesion;
    sesion.Elegir(carta);
    std::string error;
    ASSERT_TRUE(sesion.CalcularCarta(archivo.Ruta().string(), 0, error)) << error;

    TSucesoPanel p;
    p.Momento = DateTimeRtl::EncodeDate(2001, 8, 9) + 0.25;
    p.Latitud = 40.4;
    p.LongitudEste = -3.7;
    int lecturas = 0;
    // Supplies the details the caller leaves out, here the zone, and counts its calls; the count
    // shows whether a cast took place.
    const auto detalles = [&](TSucesoPanel& d) {
        ++lecturas;
        d.Zona = 2;
    };
    sesion.CalcularCartaSuceso(p, detalles);
    ASSERT_TRUE(sesion.Externa().Valida);
    EXPECT_EQ(lecturas, 1);
    EXPECT_EQ(sesion.Calculo().Transito.FechaHoraUT, p.Momento);
    EXPECT_EQ(sesion.Calculo().Transito.Zona, 2);
    const Extended luna = sesion.Calculo().Transito.Planetas[2].Longitud;
    EXPECT_EQ(CalcAstrol::Estado().PlanetasExternos[2].Longitud, luna);
    EXPECT_TRUE(CalcAstrol::Estado().CartaExternaValida);

    // Another tool casts into the calculator; the same event within 1e-9 day
    // is not cast again and keeps the session's own chart.
    CalcAstrol::CalcularCartaExterna(CalcAstrol::TFechaUT(p.Momento + 100), CalcAstrol::TLatitud(0),
                                     CalcAstrol::TLongitudEste(0), CalcAstrol::TModoDeltaT(1));
    // 5e-10 of a day is about 43 microseconds, under the tolerance of 1e-9.
    p.Momento += 5e-10;
    sesion.CalcularCartaSuceso(p, detalles);
    EXPECT_EQ(lecturas, 1);
    EXPECT_EQ(sesion.Calculo().Transito.Planetas[2].Longitud, luna);
    // The session takes the new moment even though it keeps the chart already cast.
    EXPECT_EQ(sesion.SucesoMomento(), p.Momento);

    // A millisecond later it is.
    p.Momento += 1.0 / 86400000;
    // A millisecond is about 1.16e-8 of a day, over the tolerance. The Moon moves some 13 degrees
    // a day, so its longitude changes by about 1.5e-7 degrees, enough to tell the two casts apart.
    sesion.CalcularCartaSuceso(p, detalles);
    EXPECT_EQ(lecturas, 2);
    EXPECT_NE(sesion.Calculo().Transito.Planetas[2].Longitud, luna);
    // The new cast also puts the session's chart back in the calculator, over the one the other
    // tool left there.
    EXPECT_EQ(CalcAstrol::Estado().PlanetasExternos[2].Longitud,
              sesion.Calculo().Transito.Planetas[2].Longitud);
    CalcAstrol::Estado().Reiniciar();
}

}  // namespace
