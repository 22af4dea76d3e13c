/*
 * Checks that the chart records behave as plain values and that a set of charts can be walked by
 * number. One helper builds a small chart with known numbers; the tests copy or assign a whole
 * set, change the copy, and look for damage in the source. Field types are checked at compile
 * time.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "ComunData.h"

static TCartaData CartaDePrueba() {
    TCartaData c;
    c.FechaHoraUT = 1234.5;
    // The arrays must be sized before any slot is written.
    c.Planetas.resize(ComunData::LongitudArregloCarta);
    c.Casas.resize(ComunData::LongitudArregloCarta);
    c.CasasAR.resize(ComunData::LongitudArregloCarta);
    c.Planetas[1].Longitud = 10;
    c.Planetas[1].ModoAscension = "AO";
    c.Casas[1].Longitud = 20;
    c.CasasAR[10].Longitud = 30;
    return c;
}

// The field types as stored (checked when this file compiles).
static_assert(std::is_same_v<decltype(RecPlaneta::Longitud), long double>);
// Cusps are float while planets are long double, so the comparisons below use float constants.
static_assert(std::is_same_v<decltype(TCuspide::Longitud), float>);
static_assert(std::is_same_v<decltype(TVector::Desviacion), float>);
static_assert(std::is_same_v<decltype(TCalculoCarta::ArcoARMC), long double>);

TEST(ComunDataRecords, CopiesNeverShareArrays) {
    TCalculoCarta set;
    set.Radix = CartaDePrueba();
    set.Transito = CartaDePrueba();
    TCalculoCarta copia = set;
    // Changes reach a number, a text and both cusp arrays, in two different charts of the set.
    copia.Radix.Planetas[1].Longitud = 99;
    copia.Radix.Planetas[1].ModoAscension = "DO";
    copia.Radix.Casas[1].Longitud = 98;
    copia.Transito.CasasAR[10].Longitud = 97;
    EXPECT_EQ(set.Radix.Planetas[1].Longitud, 10);
    EXPECT_EQ(set.Radix.Planetas[1].ModoAscension, "AO");
    EXPECT_EQ(set.Radix.Casas[1].Longitud, 20.0f);
    EXPECT_EQ(set.Transito.CasasAR[10].Longitud, 30.0f);

    // Assigned, as a reader of the window's set receives it.
    TCalculoCarta leida;
    // Assignment onto an existing set takes a different path from the copy construction above.
    leida = set;
    leida.Radix.Planetas[1].Longitud = 1;
    EXPECT_EQ(set.Radix.Planetas[1].Longitud, 10);
}

TEST(ComunDataRecords, SlotsInOrder) {
    TCalculoCarta set;
    EXPECT_EQ(set.Slot(0), &set.Radix);
    EXPECT_EQ(set.Slot(1), &set.Transito);
    EXPECT_EQ(set.Slot(6), &set.DireccionARMC);
    EXPECT_EQ(set.Slot(7), &set.DireccionNaibodLongitud);
    // Numbers outside 0 to 7 give a null pointer, which callers must test for.
    EXPECT_EQ(set.Slot(8), nullptr);
    EXPECT_EQ(set.Slot(-1), nullptr);
}
