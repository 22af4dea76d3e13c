// The agenda window offscreen over a fake host that carries the named filter
// boxes; the progress window on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "../../bench/AgendaVentanaDatos.h"
#include "../forecast/CartasDP.h"
#include "AgendaAstrologica.h"
#include "AgendaProgress.h"
#include "AgendaRtf.h"
#include "BirthDateControls.h"
#include "CalcAstrol.h"
#include "DateTimeRtl.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "TextUtil.h"

namespace fs = std::filesystem;

namespace {

class VentanaAgenda : public ::testing::Test {
protected:
    void SetUp() override {
        NumText::SetScreenDecimalSeparator('.');
        AgendaRtf::Idioma() = AgendaRtf::TIdiomaUsuario{};
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return respuesta;
        });
        CalcAstrol::CalcularCarta(
            CartasDP::Natal(DateTimeRtl::EncodeDateTime(1985, 6, 1, 12, 0, 0, 0)), natal);
        principal = new QWidget;
        pagina = new QWidget(principal);
        auto caja = [&](const QString& n, bool marcada) {
            auto* c = new QCheckBox(principal);
            c->setObjectName(n);
            c->setChecked(marcada);
            return c;
        };
        for (int i = 1; i <= 12; ++i) {
            host.Cajas.Planetas[i - 1] = caja(QString("chkPlaneta%1").arg(i), i == 3);
            host.Cajas.Casas[i - 1] = caja(QString("chkCasa%1").arg(i), false);
        }
        for (int a = 0; a <= 12; ++a)
            host.Cajas.Vectores[a] = caja(QString("chkVectorAngulo%1").arg(15 * a), a == 6);
        principal->findChild<QCheckBox*>("chkCasa5")->setEnabled(false);

        host.Host = principal;
        host.GetCartaNatal = [this](TCartaData& c) { c = natal; };
        host.HayCartaActiva = [this] { return hayCarta; };
        host.LeerFiltro = [this](TFiltroAgenda& f) {
            for (int i = 1; i <= 12; ++i) {
                f.Planetas[i - 1] = Marcada(QString("chkPlaneta%1").arg(i));
                f.Casas[i - 1] = Marcada(QString("chkCasa%1").arg(i));
            }
            for (int a = 0; a <= 12; ++a)
                f.VectoresAngulo[a] = Marcada(QString("chkVectorAngulo%1").arg(15 * a));
        };
        host.GetTolerancias = [](TTablasOrbes& o) {
            o.TPE.fill(5);
            o.TCE.fill(5);
            o.TPA.fill(5);
        };
        host.GetLugarSuceso = [](double& lat, double& lon) { lat = 40.4, lon = -3.7; };
        host.ConfirmarLugarSuceso = [this] {
            ++confirmaciones;
            return true;
        };
        host.RefrescarVista = [this] { ++refrescos; };
        host.GetNombrePersona = [](std::string& n) { n = " José Prueba "; };
        host.GetZonaHoraria = [] { return 2.0; };
        host.GetPaginaAgenda = [this] { return pagina; };
        host.EsModoAgenda = [] { return false; };
    }
    void TearDown() override {
        AgendaAstrologica::LiberarInstancia();
        delete principal;
        MsgDlg::SetHandlerForTests(nullptr);
        AgendaAstrologica::RestaurarElegirArchivo();
    }
    Byte Marcada(const QString& n) { return principal->findChild<QCheckBox*>(n)->isChecked(); }
    QCheckBox* Caja(const QString& n) { return principal->findChild<QCheckBox*>(n); }
    TFormAgendaAstrologica* Abrir() {
        AgendaAstrologica::MostrarAgendaEnHost(host);
        return AgendaAstrologica::GetInstancia();
    }
    template <class T>
    T* Hijo(const char* nombre) {
        T* c = AgendaAstrologica::GetInstancia()->findChild<T*>(nombre);
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    void Modo(int i) {
        Hijo<QComboBox>("cmbProgresion")->setCurrentIndex(i);
        AgendaAstrologica::GetInstancia()->ProgresionChanged();
    }
    void Fechas(int y0, int m0, int d0, int y1, int m1, int d1) {
        BirthDateControls::TControlesFecha desde{Hijo<TSpinEdit>("gbDesdeDia"),
                                                 Hijo<QComboBox>("gbDesdeMes"),
                                                 Hijo<TSpinEdit>("gbDesdeAnio")};
        BirthDateControls::TControlesFecha hasta{Hijo<TSpinEdit>("gbHastaDia"),
                                                 Hijo<QComboBox>("gbHastaMes"),
                                                 Hijo<TSpinEdit>("gbHastaAnio")};
        BirthDateControls::SetYMD(desde, y0, m0, d0);
        BirthDateControls::SetYMD(hasta, y1, m1, d1);
    }

    TCartaData natal;
    QWidget* principal = nullptr;
    QWidget* pagina = nullptr;
    THostAgenda host;
    bool hayCarta = true;
    bool respuesta = true;
    int confirmaciones = 0, refrescos = 0;
    std::vector<std::string> mensajes;
};

}  // namespace

TEST_F(VentanaAgenda, AscensionalTransitsMarkOnlyConjunctionAndOppositionAndCloseRestores) {
    TFormAgendaAstrologica* w = Abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), pagina);
    EXPECT_EQ(w->windowTitle().toStdString(), "Agenda Astrologica - José Prueba");
    EXPECT_EQ(confirmaciones, 1);  // transit mode: the place once per opening

    Modo(1);
    for (const char* b : {"rbOrbe0300", "rbOrbe0800", "rbOrbe1000", "rbOrbe30", "rbOrbe5908",
                          "rbOrbe0200"})
        EXPECT_FALSE(Hijo<QRadioButton>(b)->isEnabled()) << b;
    EXPECT_TRUE(Hijo<QRadioButton>("rbOrbe60")->isChecked());
    for (int a = 0; a <= 180; a += 15) {
        const bool extremo = a == 0 || a == 180;
        EXPECT_EQ(Caja(QString("chkVectorAngulo%1").arg(a))->isChecked(), extremo) << a;
        EXPECT_EQ(Caja(QString("chkVectorAngulo%1").arg(a))->isEnabled(), extremo) << a;
    }
    EXPECT_EQ(confirmaciones, 1);

    // Body to cusp: the focus is the moving body; cusps marked, bodies off.
    Hijo<QRadioButton>("rbTePlaCasa")->setChecked(true);
    EXPECT_EQ(Hijo<QLabel>("lblFoco")->text().toStdString(), "Planeta en Movimiento");
    EXPECT_FALSE(Caja("chkPlaneta3")->isEnabled());
    EXPECT_TRUE(Caja("chkCasa5")->isEnabled());

    // Directions: only 3' and 59'08".
    Modo(2);
    EXPECT_TRUE(Hijo<QRadioButton>("rbOrbe5908")->isChecked());
    EXPECT_FALSE(Hijo<QRadioButton>("rbOrbe30")->isEnabled());

    w->FormClose();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(Caja("chkPlaneta3")->isChecked());
    EXPECT_FALSE(Caja("chkPlaneta4")->isChecked());
    EXPECT_TRUE(Caja("chkVectorAngulo90")->isChecked());
    EXPECT_FALSE(Caja("chkVectorAngulo0")->isChecked());
    EXPECT_FALSE(Caja("chkCasa5")->isEnabled());
    EXPECT_TRUE(Caja("chkPlaneta3")->isEnabled());
}

TEST_F(VentanaAgenda, DirectionalChecksBeforeSweeping) {
    Abrir();
    Modo(2);
    // Before the birth: asked first; No ends it.
    Fechas(1980, 1, 1, 1986, 1, 1);
    respuesta = false;
    Hijo<QPushButton>("btnCalcular")->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].rfind("La fecha Desde (01/01/1980) es anterior al nacimiento (01/06/1985)", 0),
              0u)
        << mensajes[0];
    EXPECT_TRUE(AgendaAstrologica::GetInstancia()->Eventos().empty());

    // Widened past 12000 days: refused.
    mensajes.clear();
    Fechas(1990, 1, 1, 2025, 1, 1);
    Hijo<QPushButton>("btnCalcular")->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "El barrido DP ampliado supera 12000 dias (~32 años).\r\nAcorte Desde/Hasta.");
    EXPECT_TRUE(Hijo<QPushButton>("btnCalcular")->isEnabled());

    // No chart: refused.
    mensajes.clear();
    hayCarta = false;
    Hijo<QPushButton>("btnCalcular")->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "No hay carta activa.");
}

TEST_F(VentanaAgenda, TransitsFillTheGridAndExport) {
    TFormAgendaAstrologica* w = Abrir();
    Fechas(2024, 3, 1, 2024, 3, 20);
    // The Sun focus ticks its related bodies; keep the Moon only.
    for (int i = 1; i <= 12; ++i) Caja(QString("chkPlaneta%1").arg(i))->setChecked(i == 2);
    std::string titulo;
    Hijo<QPushButton>("btnCalcular")->click();
    ASSERT_FALSE(mensajes.empty());
    EXPECT_EQ(mensajes.back().rfind("Transitos eclipticos\r\nTránsitos encontrados: ", 0), 0u)
        << mensajes.back();
    ASSERT_FALSE(w->Eventos().empty());
    auto* sg = Hijo<TStringGrid>("sgTe");
    EXPECT_EQ(sg->RowCount(), static_cast<int>(w->Eventos().size()) + 1);
    EXPECT_EQ(sg->Cell(0, 0), "Transito");
    EXPECT_EQ(sg->Cell(3, 1), AgendaRtf::FormatoFechaHoraLocal(2, w->Eventos()[0].Partil));
    EXPECT_TRUE(Hijo<QLabel>("lblResultado")->text().startsWith("Eventos: "));

    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    pagina->resize(1180, 560);
    pagina->layout()->activate();
    w->resize(1180, 560);
    EXPECT_TRUE(w->grab().save(QString::fromStdString((dir / "FormAgendaAstrologica.png").string())));

    std::string propuesto;
    const fs::path rtf = dir / "AgendaExportada.rtf";
    AgendaAstrologica::ElegirArchivo() = [&](QWidget*, const std::string&, const std::string& p) {
        propuesto = p;
        return rtf.string();
    };
    mensajes.clear();
    Hijo<QPushButton>("btnExportarRTF")->click();
    EXPECT_EQ(propuesto, "José Prueba - Agenda TE.rtf");
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "Agenda exportada:\r\n" + TextUtil::CitarExterno(rtf.string()));
    std::ifstream f(rtf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    EXPECT_NE(bytes.find("Eventos listados: " + std::to_string(w->Eventos().size()) + "."),
              std::string::npos);

    // A chart change clears the results.
    w->Refrescar();
    EXPECT_TRUE(w->Eventos().empty());
    mensajes.clear();
    Hijo<QPushButton>("btnExportarRTF")->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "No hay eventos. Pulse Calcular primero.");
}

TEST_F(VentanaAgenda, StoppingKeepsTheWindowUsable) {
    TFormAgendaAstrologica* w = Abrir();
    Fechas(2024, 1, 1, 2024, 12, 31);
    for (int i = 1; i <= 12; ++i) Caja(QString("chkPlaneta%1").arg(i))->setChecked(i <= 3);
    int actualizaciones = 0;
    w->AlMostrarProgreso = [&](TFormAgendaCalcProgress* p) {
        p->ProcesarEventos = [&, p] {
            if (++actualizaciones == 3) p->btnDetener->click();
        };
    };
    Hijo<QPushButton>("btnCalcular")->click();
    EXPECT_GE(actualizaciones, 3);
    EXPECT_FALSE(w->Ocupado());
    EXPECT_TRUE(Hijo<QPushButton>("btnCalcular")->isEnabled());
    EXPECT_EQ(w->Progreso(), nullptr);
}

// Closing the main window during a sweep stops it as "Detener"; the window
// closes once the sweep has returned, and no result box is shown.
TEST_F(VentanaAgenda, ClosingTheMainWindowStopsTheSweepFirst) {
    principal->show();
    TFormAgendaAstrologica* w = Abrir();
    Fechas(2024, 1, 1, 2024, 12, 31);
    for (int i = 1; i <= 12; ++i) Caja(QString("chkPlaneta%1").arg(i))->setChecked(i <= 3);
    int actualizaciones = 0;
    bool abiertaDurante = false;
    w->AlMostrarProgreso = [&](TFormAgendaCalcProgress* p) {
        p->ProcesarEventos = [&] {
            if (++actualizaciones == 2) {
                principal->close();
                abiertaDurante = principal->isVisible();
            }
        };
    };
    mensajes.clear();
    Hijo<QPushButton>("btnCalcular")->click();
    EXPECT_TRUE(abiertaDurante);
    EXPECT_EQ(actualizaciones, 2);  // stopped at the close, not run to the end
    EXPECT_FALSE(principal->isVisible());
    EXPECT_FALSE(w->Ocupado());
    EXPECT_TRUE(mensajes.empty());
}

// The agenda benchmarks build the window's inputs without the window: from
// the main window's filter at start and the default orb tables, "Calcular"
// finds the events the benchmarks' calculation finds, in every mode but the
// slow secondary progressions.
TEST_F(VentanaAgenda, TheBenchmarksCalculationIsTheWindows) {
    natal = AgendaVentanaDatos::NatalMadrid1985();
    const TFiltroAgenda inicial = AgendaVentanaDatos::FiltroInicial();
    for (int i = 1; i <= 12; ++i) {
        Caja(QString("chkPlaneta%1").arg(i))->setChecked(inicial.Planetas[i - 1]);
        Caja(QString("chkCasa%1").arg(i))->setChecked(inicial.Casas[i - 1]);
        Caja(QString("chkCasa%1").arg(i))->setEnabled(true);
    }
    for (int a = 0; a <= 12; ++a)
        Caja(QString("chkVectorAngulo%1").arg(15 * a))->setChecked(inicial.VectoresAngulo[a]);
    host.GetTolerancias = [](TTablasOrbes& o) { ComunData::OrbesPorDefecto(o); };
    host.GetLugarSuceso = [this](double& lat, double& lon) {
        lat = natal.Latitud;
        lon = -natal.Longitud;
    };
    TFormAgendaAstrologica* w = Abrir();
    const double desde = DateTimeRtl::EncodeDate(2027, 4, 1);
    Fechas(2027, 4, 1, 2027, 6, 30);
    std::size_t total = 0;
    for (int modo : {5, 0, 1, 3, 2}) {
        Modo(modo);
        Hijo<QPushButton>("btnCalcular")->click();
        const AgendaVentanaDatos::TCalculo c = AgendaVentanaDatos::Calculo(natal, modo, desde, 3);
        ASSERT_EQ(c.Error, "") << modo;
        AgendaBarrido::TArrEventos eventos;
        AgendaAstrologicaModelo::BarrerAgenda(c.Entrada, c.Barrido, eventos);
        ASSERT_EQ(w->Eventos().size(), eventos.size()) << modo;
        for (std::size_t k = 0; k < eventos.size(); ++k) {
            const auto &a = w->Eventos()[k], &b = eventos[k];
            EXPECT_EQ(std::tie(a.Movil, a.Blanco, a.Vector, a.Inicio, a.Partil, a.Fin),
                      std::tie(b.Movil, b.Blanco, b.Vector, b.Inicio, b.Partil, b.Fin))
                << modo << " " << k;
        }
        total += eventos.size();
    }
    EXPECT_GE(total, 10u);

    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    pagina->resize(1180, 560);
    pagina->layout()->activate();
    w->resize(1180, 560);
    EXPECT_TRUE(w->grab().save(
        QString::fromStdString((dir / "FormAgendaAstrologicaDirecciones.png").string())));
}

TEST(AgendaProgreso, CountersAndStop) {
    TFormAgendaCalcProgress p(nullptr);
    p.ProcesarEventos = nullptr;
    p.Preparar("DP directas P-P", true);
    EXPECT_EQ(p.lblTransitos->text().toStdString(), "Vectores encontrados: 0");
    struct {
        double f;
        const char* pct;
        int barra;
    } casos[] = {{0.256, "26%", 256}, {1.7, "100%", 1000}, {-0.3, "0%", 0}};
    for (const auto& c : casos) {
        p.Actualizar(c.f, 4);
        EXPECT_EQ(p.lblPct->text().toStdString(), c.pct) << c.f;
        EXPECT_EQ(p.pbCalc->value(), c.barra) << c.f;
    }
    EXPECT_EQ(p.lblTransitos->text().toStdString(), "Vectores encontrados: 4");
    EXPECT_EQ(p.lblTitulo->text().toStdString(), "Calculando intervalos... 0%");

    p.btnDetener->click();
    EXPECT_TRUE(p.Detenido);
    EXPECT_FALSE(p.btnDetener->isEnabled());
    p.Actualizar(0.5, 9);
    EXPECT_EQ(p.lblTitulo->text().toStdString(), "Deteniendo...");
    EXPECT_EQ(p.lblTransitos->text().toStdString(), "Vectores encontrados: 9");

    p.Preparar("Transitos eclipticos", false);
    EXPECT_FALSE(p.Detenido);
    EXPECT_EQ(p.lblTransitos->text().toStdString(), "Tránsitos encontrados: 0");
    p.close();  // closing counts as "Detener"
    EXPECT_TRUE(p.Detenido);

    p.resize(360, 170);
    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    EXPECT_TRUE(p.grab().save(QString::fromStdString((dir / "FormAgendaCalcProgress.png").string())));
}
