// The return and lunation windows' models: texts, checks, the result's
// life and the outer ring.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DateTimeRtl.h"
#include "Efemerides.h"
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
              std::string(TextoLunacionFueraDeRango) + " Rango permitido: 1999 – 2002 AD.");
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

// Around a damaged record of the installed file, lunations do what the other
// tools do: the sound records from the file, the damaged days from the
// series, the one notice. The fixture's record 12 (24/12/1999 - 25/01/2000)
// loses its end date.
TEST_F(FormRetornoModeloTest, LunationsAroundADamagedRecord) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "qv_lunaciones_danada";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path archivo = dir / "lnxp1999p2002.421";
    fs::copy_file(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421", archivo);
    const auto resultados = [] {
        std::vector<double> r;
        for (const auto& [anio, mes] : {std::pair{1999, 12}, {2000, 1}, {2000, 2}}) {
            TLunacionesModelo l;
            l.Calcular(anio, mes, false);
            r.push_back(l.HayResultado ? l.Momento : 0);
        }
        return r;
    };
    JPLEngine::EscanearCarpeta(dir.string());
    const std::vector<double> sanos = resultados();
    {
        const double desde = 2451152.5 + 12 * 32;
        std::fstream f(archivo, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(14 * 8144 + 8);
        f.write(reinterpret_cast<const char*>(&desde), 8);
    }
    std::vector<std::string> avisos;
    Efemerides::EstablecerManejadorAviso([&](const std::string& t) { avisos.push_back(t); });
    JPLEngine::EscanearCarpeta(dir.string());
    const std::vector<double> danados = resultados();
    Efemerides::EstablecerManejadorAviso({});
    ASSERT_EQ(danados.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_GT(danados[i], 0) << i;
    // 7 Dec 1999 and 5 Feb 2000 lie in sound records; 6 Jan 2000 in the
    // damaged one, from the series.
    EXPECT_NEAR(danados[0], sanos[0], 0.1 / 86400);
    EXPECT_NEAR(danados[2], sanos[2], 0.1 / 86400);
    EXPECT_NEAR(danados[1], sanos[1], 60.0 / 86400);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_NE(avisos[0].find(" esta dañado: el registro 12 "), std::string::npos) << avisos[0];
    JPLEngine::LiberarCatalogo();
    fs::remove_all(dir);
}
