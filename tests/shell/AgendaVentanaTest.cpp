// The astrological agenda on the real main window: the event panel at
// Madrid, zone +1, and a transit agenda that shows its times in that zone,
// names the place in its question and its RTF header.
#include <cstdio>
#include <fstream>
#include <iterator>

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>

#include "AgendaAstrologica.h"
#include "AgendaRtf.h"
#include "StringGrid.h"
#include "VentanaReal.h"

namespace {

namespace fs = std::filesystem;

std::string Unrtf(const fs::path& p) {
    std::string out;
    if (FILE* f = popen(("unrtf --text '" + p.string() + "' 2>/dev/null").c_str(), "r")) {
        char b[4096];
        std::size_t n;
        while ((n = fread(b, 1, sizeof b, f)) > 0) out.append(b, n);
        pclose(f);
    }
    return out;
}

class AgendaVentana : public VentanaReal {
protected:
    void SetUp() override {
        nombre_ = "agenda_ventana";
        AgendaRtf::Idioma() = AgendaRtf::TIdiomaUsuario{};
        VentanaReal::SetUp();
    }
    void TearDown() override {
        AgendaAstrologica::LiberarInstancia();
        AgendaAstrologica::RestaurarElegirArchivo();
        VentanaReal::TearDown();
    }
    template <class T>
    T* DeAgenda(const char* nombre) {
        T* c = AgendaAstrologica::GetInstancia()->findChild<T*>(nombre);
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
};

}  // namespace

TEST_F(AgendaVentana, ATransitAgendaReadsThePanelsZoneAndPlace) {
    Activar(ana_);
    ElegirPais("España");  // Madrid, zone +1
    PonerFechaHora(2026, 3, 20, 17, 20);
    ASSERT_EQ(form_->GetZonaHorariaPanel(), 1);
    // Two moving bodies keep the sweep short.
    for (int i = 1; i <= 12; ++i)
        Hijo<QCheckBox>(QString("chkPlaneta%1").arg(i).toUtf8())->setChecked(i == 1 || i == 5);

    mensajes_.clear();
    Menu("mniHerramientasAgenda");
    TFormAgendaAstrologica* w = AgendaAstrologica::GetInstancia();
    ASSERT_NE(w, nullptr);
    // The place question names the panel's place.
    ASSERT_FALSE(mensajes_.empty());
    EXPECT_EQ(mensajes_[0].rfind("El calculo usa el LUGAR del suceso:\r\n\r\n  Madrid, España\r\n"
                                 "  Lat: 40° 24' 00.0\" N   Lon: 03° 42' 00.0\" W",
                                 0),
              0u)
        << mensajes_[0];

    RangoAgenda(2026, 3, 20, 2026, 6, 20);
    mensajes_.clear();
    DeAgenda<QPushButton>("btnCalcular")->click();
    ASSERT_FALSE(w->Eventos().empty()) << testing::PrintToString(mensajes_);
    // The sweep stood at the panel's place.
    double lat = 0, lon = 0;
    form_->GetLugarSuceso(lat, lon);
    EXPECT_NEAR(lat, 40.4, 1e-9);
    EXPECT_NEAR(lon, -3.7, 1e-9);

    // Every time column is the universal moment + 1 h.
    auto* sg = DeAgenda<TStringGrid>("sgTe");
    EXPECT_EQ(sg->Cell(1, 0), "Inicio [Fecha-Hora HL]");
    for (std::size_t i = 0; i < w->Eventos().size(); ++i) {
        const auto& e = w->Eventos()[i];
        const int r = static_cast<int>(i) + 1;
        EXPECT_EQ(sg->Cell(1, r), AgendaRtf::FormatoFechaHoraIdioma(e.Inicio + 1.0 / 24)) << r;
        EXPECT_EQ(sg->Cell(3, r), AgendaRtf::FormatoFechaHoraIdioma(e.Partil + 1.0 / 24)) << r;
        EXPECT_EQ(sg->Cell(5, r), AgendaRtf::FormatoFechaHoraIdioma(e.Fin + 1.0 / 24)) << r;
    }

    // The RTF header: the person, the panel's local time and place.
    const fs::path rtf = fs::path(QV_ARTIFACTS_DIR) / "AgendaVentanaReal.rtf";
    fs::create_directories(rtf.parent_path());
    AgendaAstrologica::ElegirArchivo() = [&](QWidget*, const std::string&, const std::string&) {
        return rtf.string();
    };
    DeAgenda<QPushButton>("btnExportarRTF")->click();
    std::ifstream f(rtf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), {});
    EXPECT_NE(bytes.find("20/mar/2026 05:20:00 pm HL\\par Madrid, Espa"), std::string::npos);
    if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unrtf no está instalado: el documento no se leyó";
    const std::string texto = Unrtf(rtf);
    EXPECT_NE(texto.find("Ana Real"), std::string::npos) << texto;
    EXPECT_NE(texto.find("20/mar/2026 05:20:00 pm HL"), std::string::npos) << texto;
    EXPECT_NE(texto.find("05:20:00 pm HL\nMadrid, Espa"), std::string::npos) << texto;
}

// On a 1366 x 768 screen the agenda's grid is narrower than its columns: the
// first column ("Transito", which body and which aspect) must show whenever
// the horizontal bar stands at its left end, before and after Calcular, and
// the bar must move the grid. Also on a larger screen, where fewer columns
// hide.
TEST_F(AgendaVentana, TheFirstColumnShowsWheneverTheBarStandsLeft) {
    Activar(ana_);
    ElegirPais("España");
    PonerFechaHora(2026, 3, 20, 17, 20);
    for (int i = 1; i <= 12; ++i)
        Hijo<QCheckBox>(QString("chkPlaneta%1").arg(i).toUtf8())->setChecked(i == 1 || i == 5);
    const struct {
        int ancho, alto;
    } pantallas[] = {{1366, 768}, {1600, 1000}};
    for (const auto& p : pantallas) {
        const std::string caso = std::to_string(p.ancho) + "x" + std::to_string(p.alto);
        form_->setWindowState(Qt::WindowNoState);
        form_->resize(p.ancho, p.alto);
        form_->show();
        Esperar(50);
        mensajes_.clear();
        Menu("mniHerramientasAgenda");  // the place question is answered "Sí"
        ASSERT_NE(AgendaAstrologica::GetInstancia(), nullptr);
        Esperar(50);
        auto* sg = DeAgenda<TStringGrid>("sgTe");
        ASSERT_TRUE(sg->isVisible()) << caso;
        QScrollBar* barra = sg->horizontalScrollBar();
        const auto primeraEnVista = [&](const char* momento) {
            EXPECT_EQ(sg->LeftCol(), 0) << caso << " " << momento;
            EXPECT_EQ(barra->value(), barra->minimum()) << caso << " " << momento;
            EXPECT_EQ(sg->CellRect(0, 0).Left, 0) << caso << " " << momento;
            EXPECT_EQ(sg->Cell(0, 0), "Transito") << caso;
        };
        primeraEnVista("al abrir");
        RangoAgenda(2026, 3, 20, 2026, 6, 20);
        DeAgenda<QPushButton>("btnCalcular")->click();
        Esperar(50);
        ASSERT_FALSE(AgendaAstrologica::GetInstancia()->Eventos().empty())
            << testing::PrintToString(mensajes_);
        primeraEnVista("tras Calcular");
        GuardarVentana(*form_, "AgendaAstrologica_" + caso);

        // Some columns are out of view, and the bar brings them in and back.
        if (p.ancho == 1366) {
            EXPECT_GT(barra->maximum(), 0) << caso;
        }
        barra->setValue(barra->maximum());
        EXPECT_EQ(sg->LeftCol(), barra->maximum()) << caso;
        EXPECT_TRUE(sg->CellRect(0, 1) == TRect{} || barra->maximum() == 0) << caso;
        barra->setValue(barra->minimum());
        primeraEnVista("de vuelta a la izquierda");
    }
}
