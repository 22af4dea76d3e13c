// The solar-return window's rules without widgets: the reference latitude,
// the mode, the result kept on failure, the outer ring and the favourable
// search's refusals.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "RevSolarGeoFormModelo.h"

using namespace RevSolarGeoForm;

namespace {

// The shared starting point of these tests: a natal chart cast for 1985-06-01 12:30 and a person
// stored with that same date and time. The blanks around the first name are deliberate, since the
// window title must come out as "Ana Ruiz" without them.
struct Caso {
    TCartaData natal;
    TPersona persona;
    Caso() {
        const double ut = DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 30, 0, 0);
        CalcAstrol::CalcularCarta(CartasDP::Natal(ut), natal);
        persona.Nombre = " Ana ";
        persona.Apellidos = "Ruiz";
        persona.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 1);
        persona.Hora = DateTimeRtl::EncodeTime(12, 30, 0, 0);
    }
    // The callback keeps a pointer to this Caso and reads its chart whenever the model asks for
    // the natal data, so the Caso must outlive the model. Returning the model by value is fine,
    // because nothing captured points into the model itself.
    TRevSolarGeoModelo Modelo() const {
        TRevSolarGeoModelo m;
        m.Callbacks.OnPrepararDatosNatales = [this](TDatosNatalesRetorno& d) {
            RevSolarGeo::DatosNatalesDeCarta(natal, d);
        };
        m.AsignarPersona(persona);
        m.AsignarCartaNatal(natal);
        m.Latitud = 40.4;
        m.Longitud = -3.7;
        return m;
    }
};

}  // namespace

// Typed latitudes are held to -89..89, with blanks trimmed and either comma or dot accepted; text
// that is not a number gives the second argument, here 40. Typed steps are held to at most 90, and
// zero, negative or unreadable ones become 1.
TEST(RevSolarGeoFormModelo, ReferenceLatitudeAndStep) {
    struct {
        const char* texto;
        double r;
    } lats[] = {{"95", 89},       {"-95", -89}, {" 45,5 ", 45.5},
                {"12.25", 12.25}, {"abc", 40},  {"", 40}};
    for (const auto& c : lats) EXPECT_EQ(LatitudReferencia(c.texto, 40), c.r) << c.texto;
    struct {
        const char* texto;
        double r;
    } pasos[] = {{"0", 1}, {"-2", 1}, {"120", 90}, {"2,5", 2.5}, {"x", 1}};
    for (const auto& c : pasos) EXPECT_EQ(PasoLatitud(c.texto), c.r) << c.texto;

    // Moving may reach the pole itself, unlike the typed reference: 89.5 + 1 = 90.5 stops at 90,
    // not at 89.
    EXPECT_EQ(MoverLatitud(89.5, 1, true), 90);
    EXPECT_EQ(MoverLatitud(-89.5, 1, false), -90);
    // The separator is shared state, so the text is taken while the comma is set and the dot is
    // put back before the check; otherwise later tests would write commas.
    NumText::SetScreenDecimalSeparator(',');
    const std::string t = TextoLatitud(90);
    NumText::SetScreenDecimalSeparator('.');
    EXPECT_EQ(t, "90,0000");
}

TEST(RevSolarGeoFormModelo, CaptionTargetsAndPanel) {
    Caso c;
    TRevSolarGeoModelo m = c.Modelo();
    EXPECT_EQ(m.Titulo(), "Rev. Solar Geométrica - Ana Ruiz");
    m.AsignarModo(true);
    EXPECT_EQ(m.Titulo(), "Rev. Solar Polich - Ana Ruiz");
    m.Persona = TPersona{};
    EXPECT_EQ(m.Titulo(), "Rev. Solar Polich - (sin persona)");

    // Twelve bodies come first and the twelve cusps follow, so target 13 is cusp 1.
    EXPECT_EQ(m.ObjetivosDisponibles().size(), 24u);
    EXPECT_EQ(NombreObjetivo(6), "Júpiter");
    EXPECT_EQ(NombreObjetivo(13), "Cúspide 1");
    // 95.5 is three whole signs of 30 degrees plus 5.5 degrees into the fourth.
    EXPECT_EQ(TextoPosicionSigno(95.5), "05\xC2\xB0 30' 00\" Cáncer");
    // Rows keep the order asked for: the fourth target in the list is 13, so row 3 is cusp 1.
    const auto filas = m.PanelAscensional({1, 2, 3, 13, 14, 15, 16});
    ASSERT_EQ(filas.size(), 5u);  // the first five checked
    EXPECT_EQ(filas[0].first, "Sol:");
    EXPECT_EQ(filas[3].first, "Cúspide 1:");
    // Without a chart the panel still returns a row, holding the not-available text in place of a
    // position.
    TRevSolarGeoModelo vacio;
    EXPECT_EQ(vacio.PanelAscensional({1})[0].second, TextoNoDisponible);
}

TEST(RevSolarGeoFormModelo, ModeChangeDropsTheResultAndFailureKeepsIt) {
    Caso c;
    TRevSolarGeoModelo m = c.Modelo();
    ASSERT_TRUE(m.Calcular(2026, nullptr));
    const TCartaData primero = m.CartaRS;
    EXPECT_FALSE(m.TextoArmc().empty());

    // A search that fails part-way leaves the earlier result.
    EXPECT_THROW(m.Calcular(2027,
                            [](Integer paso, Extended) {
                                // The exception leaves through the progress callback and Calcular.
                                // It needs a reported step above 20, so a search that ended sooner
                                // would fail EXPECT_THROW.
                                if (paso > 20) throw std::runtime_error("fallo");
                            }),
                 std::runtime_error);
    EXPECT_EQ(m.CartaRS.ARMC, primero.ARMC);
    EXPECT_TRUE(m.ResultadoValido);

    // Re-placing the window's place does not recast the chart.
    m.Callbacks.OnReubicacion = [](double& la, double& lo, double& z) {
        la = -33;
        lo = 151;
        z = 10;
        return true;
    };
    m.ActualizarReubicacion();
    EXPECT_EQ(m.Latitud, -33);
    EXPECT_EQ(m.CartaRS.ARMC, primero.ARMC);

    // The return value tells whether the mode changed. A real change drops the chart, the valid
    // flag and the ARMC text together, as they belong to the other method.
    EXPECT_FALSE(m.AsignarModo(false));  // same mode: kept
    EXPECT_TRUE(m.HayCartaRS);
    EXPECT_TRUE(m.AsignarModo(true));
    EXPECT_FALSE(m.HayCartaRS || m.ResultadoValido);
    EXPECT_TRUE(m.TextoArmc().empty());
}

TEST(RevSolarGeoFormModelo, FavourableSearchRefusals) {
    Caso c;
    TRevSolarGeoModelo m = c.Modelo();
    // The target list is not empty here, so the refusal can come from the missing return alone. An
    // empty text, as in the last call, means the search ran.
    EXPECT_EQ(m.BuscarLugarFavorable({1}), TextoCalculePrimero);
    ASSERT_TRUE(m.Calcular(2026, nullptr));
    EXPECT_EQ(m.BuscarLugarFavorable({}), TextoMarqueObjetivo);
    EXPECT_EQ(m.BuscarLugarFavorable({1, 13}), "");
    EXPECT_EQ(m.Candidatas.size(), 12u);
}

TEST(RevSolarGeoFormModelo, OuterRingWithoutAWindowKeepsTheNatalBodies) {
    Caso c;
    TDatosNatalesRetorno d;
    RevSolarGeo::DatosNatalesDeCarta(c.natal, d);
    const double ahora = DateTimeRtl::EncodeDateTime(2026, 6, 1, 0, 0, 0, 0);
    TCartaData anillo;
    // The place goes in as longitude, then latitude. The ring takes its bodies from the natal
    // chart and its ARMC from elsewhere, hence the exact equality below for bodies 1 to 11 and the
    // differing ARMC.
    ASSERT_TRUE(CalcularCartaRSParaRueda(anillo, c.natal, d, false, 2, -3.7, 40.4, ahora, nullptr));
    ASSERT_GE(anillo.Planetas.size(), 13u);
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(anillo.Planetas[k].Longitud, c.natal.Planetas[k].Longitud);
    EXPECT_NE(anillo.ARMC, c.natal.ARMC);

    // A current moment of 0 counts as none, and the function reports failure.
    EXPECT_FALSE(CalcularCartaRSParaRueda(anillo, c.natal, d, false, 2, -3.7, 40.4, 0, nullptr));
    TCartaData antigua;  // no birth after 1800
    antigua.FechaHoraUT = antigua.FechaHoraTT = DateTimeRtl::EncodeDate(1790, 1, 1);
    EXPECT_FALSE(CalcularCartaRSParaRueda(anillo, antigua, TDatosNatalesRetorno{}, false, 0, 0, 0,
                                          ahora, nullptr));
}

// Without a record the birth moment comes from the stored date and time, on
// the continuous day count also before 1899-12-30.
TEST(RevSolarGeoFormModelo, BirthMomentFromThePersonIsContinuous) {
    for (int anio : {1850, 1985}) {
        TRevSolarGeoModelo m;
        m.Persona.FechaNac = DateTimeRtl::EncodeDate(anio, 6, 1);
        m.Persona.Hora = DateTimeRtl::EncodeTime(14, 30, 0, 0);
        // The minutes follow the sign of the hours: -3 and 30 make -3.5 h, so 14:30 local is 18:00
        // universal, 0.75 of a day after the date's midnight. For 1850 the day number is negative
        // and the fraction must still be added, not subtracted.
        m.Persona.TZHoras = -3;
        m.Persona.TZMinutos = 30;
        EXPECT_NEAR(m.MomentoNacimiento() - m.Persona.FechaNac, (14.5 + 3.5) / 24, 1e-9) << anio;
    }
}
