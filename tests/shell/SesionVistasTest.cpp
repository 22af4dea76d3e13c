// Every view that shows the chart session on the real main window, after
// another chart is chosen in the list, after the event panel's moment is
// typed in, after the panel's explicit transit ("Fecha y Hora Actual"),
// after another data file is opened, after synastry's chart B is picked and
// after a lunation is placed on the outer wheel. A view that
// follows must show something else than before, and exactly what it shows
// when the user has it filled afresh for the same session (its own menu
// entry, choice or kind); a view that does not follow keeps what it showed.
// Views are read as they are drawn: grid cells and labels, the rows a grid
// draws from, the wheel's finished scene.
#include <charconv>
#include <string>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "AgendaAstrologica.h"
#include "FormLunaciones.h"
#include "ListProg.h"
#include "MainForm_Archivos.h"
#include "MainForm_Notebook.h"
#include "MainForm_RuedaView.h"
#include "Sinergia.h"
#include "SpinEdit.h"
#include "StringGrid.h"
#include "TablaVectores.h"
#include "VentanaReal.h"

namespace {

enum class TCambio { Carta, Panel, Ahora, Archivo, Sinergia, Lunacion };
enum class TEsperado { Sigue, Queda };

class SesionVistas;

// A view of the session: how it is put where it follows, how it is read,
// and what it shows when filled afresh.
struct TVista {
    const char* Nombre;
    void (*Preparar)(SesionVistas&);
    std::string (*Leer)(SesionVistas&);
    std::string (*Fresco)(SesionVistas&);
};

struct TFila {
    const TVista* Vista;
    TCambio Cambio;
    TEsperado Esperado;
    const char* Foto = nullptr;  // the window's picture after the change, by name
    // What the view shows filled afresh, when its own entry cannot fill it
    // (the notebook's entries ask for a chosen chart); the view's own otherwise.
    std::string (*Fresco)(SesionVistas&, const TVista&) = nullptr;
};

void PrintTo(const TFila& f, std::ostream* os) { *os << f.Vista->Nombre; }

std::string Num(long double v) {
    char b[40];
    const auto r = std::to_chars(b, b + sizeof b, static_cast<double>(v));
    return std::string(b, r.ptr);
}

class SesionVistas : public VentanaReal, public ::testing::WithParamInterface<TFila> {
public:
    using VentanaReal::form_;
    using VentanaReal::Hijo;
    using VentanaReal::Menu;
    using VentanaReal::RangoAgenda;

    void SetUp() override {
        nombre_ = "sesion_vistas";
        // Listed before the window reads the data file.
        bruno_ = archivo_.Persona("Bruno", "Otro", DateTimeRtl::EncodeDate(2001, 2, 15),
                                  DateTimeRtl::EncodeTime(8, 10, 0, 0), 1);
        VentanaReal::SetUp();
        form_->showNormal();
        form_->resize(1148, 779);
        Activar(ana_);
        ElegirPais("España");
        PonerFechaHora(2000, 3, 20, 17, 20);
        mensajes_.clear();
    }
    void TearDown() override {
        delete FormLunaciones::GetInstancia();
        AgendaAstrologica::LiberarInstancia();
        VentanaReal::TearDown();
        Sinergia::Reset();
        ListProg::Reset();
        MainForm::SetElectorArchivoForTests({});
    }

    void Cambiar(TCambio c) {
        switch (c) {
        case TCambio::Carta: Activar(bruno_); break;
        case TCambio::Panel: PonerFechaHora(2001, 8, 9, 6, 45); break;
        case TCambio::Ahora: Hijo<QAbstractButton>("btnAhora")->click(); break;
        case TCambio::Archivo: AbrirOtroArchivo(); break;
        case TCambio::Sinergia: ElegirCartaB(); break;
        case TCambio::Lunacion: ColocarLunacion(); break;
        }
    }
    // "Sinergia" on, then Bruno picked in the list as chart B.
    void ElegirCartaB() {
        Hijo<QAbstractButton>("sbsAstroSinergia")->click();
        ASSERT_TRUE(Sinergia::ModeActive());
        form_->GetCartasCrud()->SelectById(bruno_);
        form_->clbListadoCartasDblClick();
        ASSERT_TRUE(Sinergia::IsReady()) << testing::PrintToString(mensajes_);
    }
    // The full Moon of March 2000 from "Lunaciones", placed on the outer wheel.
    void ColocarLunacion() {
        Menu("mniHerramientasLunaciones");
        TFormLunaciones* w = FormLunaciones::GetInstancia();
        ASSERT_NE(w, nullptr) << testing::PrintToString(mensajes_);
        w->findChild<TSpinEdit*>("seAnio")->SetValue(2000);
        w->findChild<QComboBox*>("cbMes")->setCurrentIndex(2);
        w->findChild<QRadioButton*>("rbLunaLlena")->setChecked(true);
        w->findChild<QPushButton*>("btnCalcular")->click();
        ASSERT_TRUE(form_->Sesion().Modo(TModoCarta::Lunacion)) << testing::PrintToString(mensajes_);
        // The event keeps the panel's place east positive (Madrid is west),
        // whatever the placed chart keeps.
        double lat = 0, lonEste = 0;
        form_->GetLugarSuceso(lat, lonEste);
        EXPECT_NEAR(lat, 40.4, 0.05);
        EXPECT_NEAR(lonEste, -3.7, 0.05);
    }
    // "Abrir" with another data file chosen in its dialog.
    void AbrirOtroArchivo() {
        const std::string ruta = otro_.Ruta().string();
        MainForm::SetElectorArchivoForTests(
            [ruta](QWidget*, const MainForm::TDialogoArchivo&, std::string& elegido) {
                elegido = ruta;
                return true;
            });
        Menu("mniArchivoAbrir");
        ASSERT_EQ(form_->GetArchivoDatos(), ruta);
    }

    // A kind chosen in a wheel-kind list as the user chooses it.
    static void Elegir(QComboBox* c, int i) {
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    QString Texto(const char* etiqueta) { return Hijo<QLabel>(etiqueta)->text(); }
    std::string Celdas(const char* grilla) {
        const auto* g = Hijo<TStringGrid>(grilla);
        std::string s;
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c) s += g->Cell(c, r) + "|";
        return s;
    }
    static std::string Posiciones(const TCartaData& c) {
        std::string s;
        for (const auto& p : c.Planetas) s += Num(p.Longitud) + " ";
        for (const auto& k : c.Casas) s += Num(k.Longitud) + " ";
        return s;
    }
    TWheelViewGlue& Rueda() { return *form_->WheelViewGlue; }
    QComboBox* Interna() { return Hijo<QComboBox>("cmbRuedaInterna"); }
    QComboBox* Externa() { return Hijo<QComboBox>("cmbRuedaExterna"); }
    TFormAgendaAstrologica* Agenda() { return AgendaAstrologica::GetInstancia(); }

    Int32 bruno_ = 0;
    // Another data file, with no charts of its own.
    TArchivoCartas otro_{"sesion_vistas_otro"};
};

// ---------------------------------------------------------------------------
// The views

// Double wheel: the natal chart inside, the transit outside.
const TVista kRueda{"Rueda",
                    [](SesionVistas& t) {
                        ASSERT_TRUE(Ordenar(*t.form_, "sbsRuedaDoble"));
                        ASSERT_EQ(t.Interna()->currentIndex(), 0);
                        ASSERT_EQ(t.Externa()->currentIndex(), 2);
                    },
                    [](SesionVistas& t) {
                        const TWheelScene& s = t.Rueda().Scene();
                        return s.PanelInterno.Nombre + " / " + SesionVistas::Posiciones(s.Interna) +
                               " / " + SesionVistas::Posiciones(s.Externa);
                    },
                    // Another kind and back: each ring cast anew.
                    [](SesionVistas& t) {
                        SesionVistas::Elegir(t.Externa(), 3);
                        SesionVistas::Elegir(t.Externa(), 2);
                        SesionVistas::Elegir(t.Interna(), 1);
                        SesionVistas::Elegir(t.Interna(), 0);
                        return kRueda.Leer(t);
                    }};

std::string LeerSpeculum(SesionVistas& t) {
    std::string s = t.Celdas("sgSpeculum") + t.Texto("lblSpeculumTitulo").toStdString();
    for (const char* l :
         {"lblSpecMetaCol0", "lblSpecMetaCol1", "lblSpecMetaCol2", "lblSpecMetaCol3"})
        s += "|" + t.Texto(l).toStdString();
    return s;
}

// The natal listings: speculum, rulerships and dispositors.
std::string LeerListados(SesionVistas& t) {
    return LeerSpeculum(t) + "|" + t.Celdas("sgRegencias") + t.Celdas("sgDispositores") +
           t.Celdas("sgDispComp");
}

const TVista kListados{"Listados", [](SesionVistas& t) { t.Menu("mniReporteSpeculum"); },
                       LeerListados,
                       [](SesionVistas& t) {
                           t.Menu("mniReporteRegenciasOcup");
                           t.Menu("mniReporteDispositores");
                           t.Menu("mniReporteSpeculum");
                           return LeerListados(t);
                       }};

// The speculum on "Fecha Suceso".
const TVista kSpeculumSuceso{"SpeculumSuceso",
                             [](SesionVistas& t) {
                                 t.Menu("mniReporteSpeculum");
                                 t.Hijo<QRadioButton>("rbFechaEve")->click();
                             },
                             LeerSpeculum,
                             [](SesionVistas& t) {
                                 t.Hijo<QRadioButton>("rbFechaEve")->click();
                                 return LeerSpeculum(t);
                             }};

std::string LeerVectores(SesionVistas& t) {
    const TablaVectores::TEstado& e = TablaVectores::Estado();
    std::string s = t.Texto("lblTablaAsp").toStdString() + "|" +
                    t.Texto("lblVectoresCruzados").toStdString() + "|";
    for (int p = 1; p <= TablaVectores::NumPuntos; ++p)
        s += Num(e.PosInterna[p].Posicion) + " " + Num(e.PosExterna[p].Posicion) + " ";
    for (int f = 1; f <= TablaVectores::NumPuntos; ++f)
        for (int c = 1; c <= TablaVectores::NumPuntos; ++c) s += std::to_string(e.Aspecto[f][c]);
    return s;
}

std::string VectoresFrescos(SesionVistas& t) {
    t.Menu("mniReporteMatrizVectores");
    return LeerVectores(t);
}

const TVista kVectoresNatal{"VectoresNatal",
                            [](SesionVistas& t) { t.Menu("mniReporteMatrizVectores"); },
                            LeerVectores, VectoresFrescos};

const TVista kVectoresTransito{"VectoresTransito",
                               [](SesionVistas& t) {
                                   SesionVistas::Elegir(t.Interna(), 2);
                                   t.Menu("mniReporteMatrizVectores");
                               },
                               LeerVectores, VectoresFrescos};

const TVista kVectoresDoble{"VectoresDoble",
                            [](SesionVistas& t) {
                                ASSERT_TRUE(Ordenar(*t.form_, "sbsRuedaDoble"));
                                t.Menu("mniReporteMatrizVectores");
                                ASSERT_EQ(t.Externa()->currentIndex(), 2);
                            },
                            LeerVectores, VectoresFrescos};

std::string LeerProgresiones(SesionVistas& t) {
    std::string s = t.Texto("lblListProgTitulo").toStdString() + "|" +
                    t.Texto("lblListProgMeta").toStdString() + "|";
    for (const auto& fila : ListProg::Estado().Tabla)
        for (const auto& celda : fila) s += celda.Texto + "|";
    return s;
}

const TVista kProgresiones{"Progresiones", [](SesionVistas& t) { t.Menu("mniReporteListProg"); },
                           LeerProgresiones,
                           [](SesionVistas& t) {
                               t.Menu("mniReporteListProg");
                               return LeerProgresiones(t);
                           }};

// The open agenda's results: what its grid holds below the titles.
std::string LeerAgenda(SesionVistas& t) {
    const auto* g = t.Agenda()->findChild<TStringGrid*>("sgTe");
    std::string s;
    for (int r = 1; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            if (!g->Cell(c, r).empty()) s += g->Cell(c, r) + "|";
    return s;
}

// A transit agenda of two bodies over three months, calculated.
const TVista kAgenda{"Agenda",
                     [](SesionVistas& t) {
                         for (int i = 1; i <= 12; ++i)
                             t.Hijo<QCheckBox>(QString("chkPlaneta%1").arg(i).toUtf8())
                                 ->setChecked(i == 1 || i == 5);
                         t.Menu("mniHerramientasAgenda");
                         SesionVistas::RangoAgenda(2000, 3, 20, 2000, 6, 20);
                         if (::testing::Test::HasFatalFailure()) return;
                         t.Agenda()->findChild<QPushButton*>("btnCalcular")->click();
                     },
                     LeerAgenda,
                     // Another chart leaves an agenda with nothing calculated for it.
                     [](SesionVistas&) { return std::string(); }};

// Without a chosen chart the notebook's entries fill nothing: every list
// filled again for the session, then read.
std::string ListasDeNuevo(SesionVistas& t, const TVista& v) {
    t.form_->NotebookReportGlue->RefreshAllLists();
    return v.Leer(t);
}

// A placed lunation is the outer ring as it was placed: a command's own pull
// would cast the panel's event over it, so the view is drawn again from the
// session as it is.
std::string RuedaDeNuevo(SesionVistas& t, const TVista& v) {
    t.Rueda().DibujarEscena();
    return v.Leer(t);
}
std::string TablaDeNuevo(SesionVistas& t, const TVista& v) {
    t.form_->NotebookReportGlue->LlenarTablaVectores();
    return v.Leer(t);
}

// ---------------------------------------------------------------------------
// The table: which change each view follows. The natal vectors table does not
// follow the event. The explicit transit refreshes the wheel, the progression
// list and a vectors table that follows the event, not the speculum.

const TFila kFilas[] = {
    {&kRueda, TCambio::Carta, TEsperado::Sigue},
    {&kRueda, TCambio::Panel, TEsperado::Sigue, "SesionVistas_RuedaDoble"},
    {&kRueda, TCambio::Ahora, TEsperado::Sigue},
    {&kListados, TCambio::Carta, TEsperado::Sigue},
    {&kSpeculumSuceso, TCambio::Carta, TEsperado::Sigue},
    {&kSpeculumSuceso, TCambio::Panel, TEsperado::Sigue},
    {&kVectoresNatal, TCambio::Carta, TEsperado::Sigue},
    {&kVectoresNatal, TCambio::Panel, TEsperado::Queda},
    {&kVectoresTransito, TCambio::Panel, TEsperado::Sigue},
    {&kVectoresTransito, TCambio::Ahora, TEsperado::Sigue},
    {&kVectoresDoble, TCambio::Panel, TEsperado::Sigue},
    {&kProgresiones, TCambio::Carta, TEsperado::Sigue},
    {&kProgresiones, TCambio::Panel, TEsperado::Sigue},
    {&kProgresiones, TCambio::Ahora, TEsperado::Sigue},
    {&kAgenda, TCambio::Carta, TEsperado::Sigue},
    // Another data file: no chart chosen, the chart of the moment everywhere.
    {&kRueda, TCambio::Archivo, TEsperado::Sigue},
    {&kListados, TCambio::Archivo, TEsperado::Sigue, nullptr, ListasDeNuevo},
    {&kVectoresNatal, TCambio::Archivo, TEsperado::Sigue, nullptr, ListasDeNuevo},
    {&kProgresiones, TCambio::Archivo, TEsperado::Sigue, nullptr, ListasDeNuevo},
    {&kAgenda, TCambio::Archivo, TEsperado::Sigue},
    // Synastry: chart B on the outer ring.
    {&kRueda, TCambio::Sinergia, TEsperado::Sigue, "SesionVistas_Sinergia"},
    {&kVectoresDoble, TCambio::Sinergia, TEsperado::Sigue},
    // A lunation on the outer ring.
    {&kRueda, TCambio::Lunacion, TEsperado::Sigue, "SesionVistas_Lunacion", RuedaDeNuevo},
    {&kVectoresDoble, TCambio::Lunacion, TEsperado::Sigue, nullptr, TablaDeNuevo},
};

// Where two readings part, with a little around it.
std::string Donde(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t desde = i > 40 ? i - 40 : 0;
    return "at " + std::to_string(i) + ":\n  " + a.substr(desde, 120) + "\n  " +
           b.substr(desde, 120);
}

TEST_P(SesionVistas, TheViewShowsTheSession) {
    const TFila& f = GetParam();
    f.Vista->Preparar(*this);
    if (HasFatalFailure()) return;
    const std::string antes = f.Vista->Leer(*this);
    ASSERT_FALSE(antes.empty()) << testing::PrintToString(mensajes_);

    Cambiar(f.Cambio);
    // The views told of the change only read the session.
    EXPECT_EQ(form_->Sesion().EscriturasAlAvisar(), 0);
    const std::string despues = f.Vista->Leer(*this);
    if (f.Foto) GuardarVentana(*form_, f.Foto);
    if (f.Esperado == TEsperado::Queda) {
        EXPECT_TRUE(despues == antes) << Donde(antes, despues);
    } else {
        EXPECT_FALSE(despues == antes) << "the view kept what it showed";
        const std::string fresco = f.Fresco ? f.Fresco(*this, *f.Vista) : f.Vista->Fresco(*this);
        EXPECT_TRUE(despues == fresco) << Donde(despues, fresco);
    }
}

std::string NombreFila(const testing::TestParamInfo<TFila>& i) {
    static const char* cambios[] = {"Carta", "Panel", "Ahora", "Archivo", "Sinergia", "Lunacion"};
    return std::string(i.param.Vista->Nombre) + "_" + cambios[static_cast<int>(i.param.Cambio)];
}

INSTANTIATE_TEST_SUITE_P(Tabla, SesionVistas, testing::ValuesIn(kFilas), NombreFila);

// A new live view needs its subscription and nothing else: told of each
// change, it reads the new session when told.
TEST_F(SesionVistas, ANewSubscriberIsToldOfEveryChangeWithTheNewSession) {
    struct TVisto {
        TCambioSesion Cambio;
        Int32 Carta;
        double Suceso;
    };
    std::vector<TVisto> vistos;
    double suceso = 0;
    {
        // Through the read interface, as a tool outside the shell follows the session.
        const TFormMainServicios& lee = *form_;
        const TSuscripcionSesion s = lee.Suscribir([&](TCambioSesion c) {
            TCarta carta;
            lee.GetPersonaActiva(carta);
            vistos.push_back({c, carta.Id, lee.GetCartaSecundaria().FechaHoraUT});
        });
        Cambiar(TCambio::Carta);
        Cambiar(TCambio::Panel);
        suceso = form_->GetMomentoSuceso();
        Cambiar(TCambio::Ahora);
    }
    // The chart first; then each edit of the panel's moment; the explicit transit last.
    ASSERT_GE(vistos.size(), 3u);
    EXPECT_EQ(vistos.front().Cambio, TCambioSesion::CartaElegida);
    EXPECT_EQ(vistos.front().Carta, bruno_);
    const TVisto& movido = vistos[vistos.size() - 2];
    for (std::size_t i = 1; i + 1 < vistos.size(); ++i)
        EXPECT_EQ(vistos[i].Cambio, TCambioSesion::SucesoMovido) << i;
    EXPECT_EQ(movido.Suceso, suceso);
    EXPECT_EQ(vistos.back().Cambio, TCambioSesion::TransitoCalculado);
    EXPECT_GT(vistos.back().Suceso, DateTimeRtl::EncodeDate(2026, 1, 1));

    // Once the subscription ends it is told nothing more.
    const std::size_t n = vistos.size();
    Cambiar(TCambio::Carta);
    EXPECT_EQ(vistos.size(), n);
}

}  // namespace
