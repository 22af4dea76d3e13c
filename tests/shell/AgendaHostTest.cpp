// The agenda's host binder over a fake main window: the refusal without a
// chart, the zone of displayed times and the RTF header block.
#include <gtest/gtest.h>

#include <QWidget>

#include "../support/FakeFormMain.h"
#include "AgendaAstrologica.h"
#include "AgendaRtf.h"
#include "DateTimeRtl.h"
#include "MainForm_AgendaHost.h"
#include "MsgDlg.h"

namespace {

// Shared by the fixture and the accessors, which keep a reference to it, so it has to outlive each
// binder a test builds. The page is the parent the agenda window gets, while the other widget is
// only handed out as the host window.
struct TFalsos {
    TFakeFormMain lee;
    QWidget ventana;
    QWidget pagina;
};

// Answers the binder's requests from TFalsos instead of a real main window. The two notifications
// and the list display do nothing, and agenda mode reads as off, so a test sees only what the
// binder and the agenda do themselves.
class TAccesosFalsos : public TAccesosAgenda {
public:
    explicit TAccesosFalsos(TFalsos& f) : f_(f) {}
    void FiltroCambiado() override {}
    void SetSuspenderRefresco(bool) override {}
    QWidget* GetPaginaAgenda() const override { return &f_.pagina; }
    void MostrarListado(int) override {}
    bool EsModoAgenda() const override { return false; }
    QWidget* Ventana() const override { return &f_.ventana; }

private:
    TFalsos& f_;
};

class AgendaHostBinder : public ::testing::Test {
protected:
    void SetUp() override {
        // The language settings are one shared object, so they are reset here. The month names
        // expected below, such as "jun" and "mar", depend on them.
        AgendaRtf::Idioma() = AgendaRtf::TIdiomaUsuario{};
        // Records each text and answers yes, which lets the place question pass without a user.
        // The lambda captures the fixture, hence its removal in TearDown.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return true;
        });
        f.lee.CartaActiva = true;
        f.lee.LatitudSuceso = 40.4;
        f.lee.LongitudSuceso = -3.7;
        f.lee.LugarIdConocido = 7;
        f.lee.Lugar = " Toledo ";
        f.lee.Pais = "España";
        f.lee.PersonaActiva.Nombre = "Ana";
        // The braces are RTF group characters, so the header must escape them, while the window
        // title and the plain name keep them as typed.
        f.lee.PersonaActiva.Apellidos = "Ruiz {B}";
        f.lee.PersonaActiva.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 1);
        f.lee.PersonaActiva.Hora = DateTimeRtl::EncodeTime(14, 30, 0, 0);
        f.lee.PersonaActiva.TZHoras = 2;
        f.lee.PersonaActiva.TZMinutos = 30;
        f.lee.PersonaActiva.LocID = 7;
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the agenda window goes while its
        // parent page still exists.
        AgendaAstrologica::LiberarInstancia();
        MsgDlg::SetHandlerForTests(nullptr);
    }
    TFalsos f;
    std::vector<std::string> mensajes;
};

}  // namespace

TEST_F(AgendaHostBinder, WithoutAChartNoWindowOpens) {
    f.lee.CartaActiva = false;
    TAgendaHostBinder b(f.lee, std::make_unique<TAccesosFalsos>(f));
    b.OpenAgenda();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "Seleccione una carta (doble clic en la lista) antes de abrir la agenda.");
    EXPECT_EQ(AgendaAstrologica::GetInstancia(), nullptr);
    EXPECT_EQ(AgendaHost::EncabezadoRtf(f.lee), "");
    EXPECT_EQ(AgendaHost::ZonaHoraria(f.lee), 0);
    EXPECT_EQ(AgendaHost::NombrePersona(f.lee), "");
}

TEST_F(AgendaHostBinder, WithoutAnEventTimesUseTheBirthZone) {
    const TFakeFormMain& a = f.lee;
    EXPECT_EQ(AgendaHost::ZonaHoraria(a), 2.5);
    EXPECT_EQ(AgendaHost::NombrePersona(a), "Ana Ruiz {B}");
    // The birth time 14:30 appears as 02:30:00 pm, not shifted by the 2.5 h zone, and the spaces
    // around Toledo are trimmed.
    EXPECT_EQ(AgendaHost::EncabezadoRtf(a),
              "\\b Natal Ecliptica\\b0\\par \\b Ana Ruiz \\{B\\}\\b0\\par 01/jun/1985 02:30:00 pm "
              "HL\\par Toledo, España\\par\\par \\b Transito Ecliptico\\b0\\par "
              "\\i (Suceso: panel Control de Sucesos)\\i0\\par\\par ");
    // An event before 1900 counts as none.
    f.lee.SucesoCalculado = true;
    f.lee.MomentoSuceso = 1.5;
    EXPECT_EQ(AgendaHost::ZonaHoraria(a), 2.5);
}

TEST_F(AgendaHostBinder, AnEventGivesThePanelsZoneAndPlace) {
    const TFakeFormMain& a = f.lee;
    f.lee.SucesoCalculado = true;
    f.lee.MomentoSuceso = DateTimeRtl::EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
    // The event moment is universal time: 10:00 with zone -3 gives 07:00 in the header. With no
    // place text the header falls back to the coordinates with four decimals.
    f.lee.ZonaPanel = -3;
    EXPECT_EQ(AgendaHost::ZonaHoraria(a), -3);
    const std::string sinTexto = AgendaHost::EncabezadoRtf(a);
    EXPECT_NE(sinTexto.find("01/mar/2024 07:00:00 am HL\\par Lat 40.4000  Lon -3.7000\\par\\par "),
              std::string::npos)
        << sinTexto;
    f.lee.TextoLugar = "Madrid, España";
    EXPECT_NE(AgendaHost::EncabezadoRtf(a).find("HL\\par Madrid, España\\par\\par "),
              std::string::npos);
    const std::string m = AgendaHost::MensajeLugar(a);
    // The latitude 40.4 becomes 40° and 0.4 x 60 = 24 minutes.
    EXPECT_EQ(m.rfind("El calculo usa el LUGAR del suceso:\r\n\r\n  Madrid, España\r\n  Lat: 40° 24'", 0),
              0u)
        << m;
    EXPECT_NE(m.find("\r\n\r\nEs el lugar correcto?  (No = ir a ajustarlo en Control de Sucesos)"),
              std::string::npos);
}

TEST_F(AgendaHostBinder, OpensTheAgendaInItsPage) {
    TAgendaHostBinder b(f.lee, std::make_unique<TAccesosFalsos>(f));
    b.OpenAgenda();
    TFormAgendaAstrologica* w = AgendaAstrologica::GetInstancia();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &f.pagina);
    EXPECT_EQ(w->windowTitle().toStdString(), "Agenda Astrologica - Ana Ruiz {B}");
    // Transit mode at opening: the place is confirmed once.
    ASSERT_FALSE(mensajes.empty());
    EXPECT_EQ(mensajes.back().rfind("El calculo usa el LUGAR del suceso:", 0), 0u);
}
