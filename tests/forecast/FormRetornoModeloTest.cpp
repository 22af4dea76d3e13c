// The return and lunation windows' models: texts, checks, the result's
// life and the outer ring.
#include <gtest/gtest.h>

#include "DateTimeRtl.h"
#include "FormRetornoModelo.h"
#include "JPLEngine.h"

using namespace FormRetornoModelo;

namespace {

TPersona Persona(int y, int m, int d) {
    TPersona p;
    p.Nombre = "  Ana ";
    p.Apellidos = " Ruiz  ";
    p.FechaNac = DateTimeRtl::EncodeDate(y, m, d);
    p.Hora = DateTimeRtl::EncodeTime(6, 0, 0, 0);
    return p;
}

class FormRetornoModeloTest : public ::testing::Test {
protected:
    void SetUp() override { JPLEngine::LiberarCatalogo(); }
};

}  // namespace

TEST_F(FormRetornoModeloTest, DateTexts) {
    const double t = DateTimeRtl::EncodeDateTime(2003, 10, 12, 5, 7, 9, 900);
    EXPECT_EQ(FechaHoraTexto(t), "12/10/2003 05:07:09");
    EXPECT_EQ(TLunacionesModelo::FormatearFechaHora(t), "10/12/2003 05:07:09");
    EXPECT_EQ(FechaHoraTexto(0), "");
}

TEST_F(FormRetornoModeloTest, TitlesChecksAndCycles) {
    TRetornoModelo v(Venus);
    EXPECT_EQ(v.Titulo(), "Retorno de Venus Geometrico - (sin persona)");
    EXPECT_EQ(v.Verificar(), TextoSinFecha);
    v.AsignarPersona(Persona(1990, 1, 1));
    EXPECT_EQ(v.Titulo(), "Retorno de Venus Geometrico - Ana Ruiz");
    // How to get a DE file, not a menu that has no catalogue to offer.
    EXPECT_EQ(v.Verificar(), "El Retorno de Venus requiere las efemerides JPL/NASA instaladas.\n\n" +
                                 JPLEngine::ComoInstalar());
    EXPECT_EQ(v.Etiqueta(), TextoSinResultado);
    TRetornoModelo n(Nodo);
    n.AsignarPersona(Persona(1990, 1, 1));
    EXPECT_EQ(n.Verificar(), "");

    struct {
        const TDescripcion* d;
        int indice, k;
    } ciclos[] = {{&Jupiter, -1, 1}, {&Jupiter, 7, 8}, {&Saturno, 5, 3}, {&Nodo, 4, 5}};
    for (const auto& c : ciclos) EXPECT_EQ(GetCiclo(*c.d, c.indice), c.k) << c.d->Titulo;
}

TEST_F(FormRetornoModeloTest, ResultLifeAndRing) {
    TRetornoModelo m(Luna);
    int llamadas = 0;
    m.Callbacks.OnPrepararDatosNatales = [&](TDatosNatalesRetorno&) { ++llamadas; };
    m.Callbacks.OnReubicacion = [](double& la, double& lo, double& z) {
        la = 40;
        lo = -3.7;
        z = 1;
        return true;
    };
    m.AsignarPersona(Persona(1990, 7, 15));
    EXPECT_EQ(llamadas, 1);
    m.ActualizarReubicacion();
    EXPECT_EQ(m.Longitud, -3.7);

    // With no result an open window answers False; a closed one casts.
    TCartaData anillo;
    const double t = DateTimeRtl::EncodeDateTime(2001, 5, 3, 12, 0, 0, 0);
    EXPECT_FALSE(CalcularCartaRetornoParaRueda(Luna, &m, anillo, t, 40, -3.7, 1));
    EXPECT_TRUE(CalcularCartaRetornoParaRueda(Luna, nullptr, anillo, t, 40, -3.7, 1));
    EXPECT_FALSE(CalcularCartaRetornoParaRueda(Jupiter, nullptr, anillo,
                                               DateTimeRtl::EncodeDate(1899, 1, 1), 0, 0, 0));

    RetornosGeo::TParametro p;
    p.Anio = 2001;
    p.Mes = 6;
    p.Cual = 1;
    std::string msg;
    ASSERT_TRUE(m.Calcular(p, msg)) << msg;
    const double primero = m.Momento;
    EXPECT_NE(m.Etiqueta().find("/06/2001"), std::string::npos) << m.Etiqueta();

    // A second return the month lacks: the message, the first result kept.
    bool visto = false;
    for (p.Mes = 1; p.Mes <= 12 && !visto; ++p.Mes) {
        p.Cual = 2;
        if (m.Calcular(p, msg)) continue;
        visto = true;
        EXPECT_EQ(msg, TextoSegundoLunar);
        EXPECT_TRUE(m.HayResultado);
    }
    EXPECT_TRUE(visto);
    (void)primero;

    // Re-placed for the ring: the requested moment and place.
    ASSERT_TRUE(CalcularCartaRetornoParaRueda(Luna, &m, anillo, t, -33, 151, 10));
    EXPECT_EQ(m.Momento, t);
    EXPECT_EQ(m.Latitud, -33);
    EXPECT_DOUBLE_EQ(m.Carta.Longitud, -151);
    EXPECT_NE(m.Etiqueta().find("03/05/2001 12:00:00"), std::string::npos);

    m.AsignarPersona(Persona(1990, 7, 15));
    EXPECT_FALSE(m.HayResultado);
    EXPECT_EQ(llamadas, 2);
}

// Outside the installed file a JPL search ends empty: the message says
// which range the files cover.
TEST_F(FormRetornoModeloTest, OutsideTheFileTheRangeIsNamed) {
    JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
    TRetornoModelo v(Venus);
    v.AsignarPersona(Persona(1990, 1, 1));
    std::string msg;
    EXPECT_FALSE(v.Calcular({DateTimeRtl::EncodeDate(2010, 1, 1)}, msg));
    EXPECT_EQ(msg, std::string(Venus.NoEncontrado) + "\n\nRango permitido: 1999 – 2002 AD.");
    TLunacionesModelo l;
    EXPECT_EQ(l.Calcular(2010, 3, true),
              std::string(TextoLunacionFallo) + " Rango permitido: 1999 – 2002 AD.");
    JPLEngine::LiberarCatalogo();
}

TEST_F(FormRetornoModeloTest, LunationsWithoutDEFile) {
    TLunacionesModelo l;
    EXPECT_EQ(l.GetNombreFase(), "Luna Nueva");
    EXPECT_EQ(l.Calcular(2001, 3, true), TextoLunacionSinJPL());
    EXPECT_FALSE(l.HayResultado);
    TCartaData c;
    EXPECT_FALSE(l.GetCartaLunacion(c));
}
