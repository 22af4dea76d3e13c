// The tools that read the active chart, on the real main window: radix
// transcurrido, DP rectification, the assistant, the AI prompt and the
// asteroids each show what the chosen person's chart holds.
#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "AsistenteIAPrompt.h"
#include "AsistenteOstrelData.h"
#include "AsteroidPositions.h"
#include "ComunData.h"
#include "FormAsistenteAstrologico.h"
#include "FormAsistenteIAPrompt.h"
#include "FormAsteroides.h"
#include "FormRadixTranscurridoRS.h"
#include "FormRectificacionDP.h"
#include "MainForm_RadixTranscurridoRS.h"
#include "StringGrid.h"
#include "VentanaReal.h"

namespace {

namespace fs = std::filesystem;

// The tests compare what each tool shows with the active chart's radix and the stored person, and
// work out the expected values through the same functions the tools offer.
class HerramientasVentana : public VentanaReal {
protected:
    void SetUp() override {
        nombre_ = "herramientas_ventana";
        VentanaReal::SetUp();
        // An event at a stored place, as the events window saves it.
        TAgeLocationList lugares;
        // LeerPersona takes the list of places as well, so it is loaded before the person is read.
        AgeFile::CargarLugares(archivo_.Ruta(), lugares);
        TPersona p;
        ASSERT_TRUE(AgeFile::LeerPersona(archivo_.Ruta(), ana_, &lugares, p));
        TPersonaEvent e;
        e.Titulo = "Boda";
        e.FechaHora = DateTimeRtl::EncodeDateTime(2001, 5, 10, 20, 0, 0, 0);
        e.LocID = 3;
        e.TipoLugar = 1;
        e.Version = 1;
        // The person's whole event list is replaced by this one event, so the rectification test
        // can expect exactly one.
        p.Eventos = {e};
        // The event is written to the data file before a test activates Ana, so it is there for
        // the tools that read her record.
        ASSERT_TRUE(AgeFile::ActualizarPersona(archivo_.Ruta(), ana_, p));
    }
    void TearDown() override {
        FormAsistenteAstrologico::Liberar();
        // The hook is static and holds a lambda that refers to a test's local variables, so it
        // must not outlast that test.
        TRadixTranscurridoRSMainGlue::SetMostrarForTests(nullptr);
        VentanaReal::TearDown();
    }
    // A menu entry whose modal window goes to inspeccionar, then is closed.
    template <class TVentana>
    int Modal(const char* entrada, const std::function<void(TVentana&)>& inspeccionar) {
        return EnModal<TVentana>([&] { Menu(entrada); }, inspeccionar);
    }
    // Fetched from the session at each call, so a comparison uses the chart that is active at that
    // moment.
    const TCartaData& Radix() const { return form_->Sesion().Calculo().Radix; }
};

}  // namespace

// The form is driven through its own controls for the year 2000, and its pairs are then compared
// with a direct calculation from the stored person and the active radix.
TEST_F(HerramientasVentana, RadixTranscurridoReadsTheActiveChartAndItsPerson) {
    Activar(ana_);
    int vistas = 0;
    // The hook receives the form in place of the usual display, so the checks run inside the Menu
    // call below.
    TRadixTranscurridoRSMainGlue::SetMostrarForTests([&](TFormRadixTranscurridoRS& f) {
        ++vistas;
        EXPECT_EQ(f.findChild<QLabel*>("lblCarta")->text(), "Carta activa cargada");
        EXPECT_EQ(f.findChild<QComboBox*>("cboUbicacion")->currentText(), "Madrid");
        f.findChild<TSpinEdit*>("seAnio")->SetValue(2000);
        f.findChild<QPushButton*>("btnCalcular")->click();
        // The same pairs as the active chart and person give.
        TAgeLocationList lugares;
        AgeFile::CargarLugares(archivo_.Ruta(), lugares);
        TPersona persona;
        ASSERT_TRUE(AgeFile::LeerPersona(archivo_.Ruta(), ana_, &lugares, persona));
        FormRadixTranscurridoRS::TArrParTranspuestoRS esperados;
        // Calcular returns an error text, so an empty string means success. The longitude is west
        // positive here, 3.7 for Madrid, and the last option is the opposite of the check box. The
        // orb is read from the form so both sides use the same one.
        ASSERT_EQ(FormRadixTranscurridoRS::Calcular(
                      persona, Radix(), 2000, 40.4, 3.7,
                      f.findChild<TSpinEdit*>("seOrbe")->Value(),
                      !f.findChild<QCheckBox*>("chkUsarGeometrica")->isChecked(), esperados),
                  "");
        auto pares = f.Pares();
        ASSERT_EQ(pares.size(), esperados.size());
        // Both lists are sorted by the same two keys, because the form may hold its pairs in
        // another order than the calculation returns.
        const auto orden = [](const auto& a, const auto& b) {
            return std::pair(a.Transpuesto, a.PlanetaRS) < std::pair(b.Transpuesto, b.PlanetaRS);
        };
        std::sort(pares.begin(), pares.end(), orden);
        std::sort(esperados.begin(), esperados.end(), orden);
        for (std::size_t i = 0; i < pares.size(); ++i)
            EXPECT_EQ(pares[i].Diferencia, esperados[i].Diferencia) << i;
    });
    Menu("mniHerramientasRadixTranscurridoRS");
    // Without this count the test would pass even if the form never came up, since the comparisons
    // live inside the hook.
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

TEST_F(HerramientasVentana, DPRectificationTakesTheActiveChartAndTheEventsOfItsPerson) {
    Activar(ana_);
    Menu("mniHerramientasRectificacionDP");
    auto* w = form_->findChild<TFormRectificacionDP*>();
    ASSERT_NE(w, nullptr) << testing::PrintToString(mensajes_);
    // This refers to the session owned by the open window's model, so the window is closed only
    // after the last check.
    const TRectifDPSesion& s = *w->Modelo()->Sesion;
    EXPECT_EQ(s.Persona, "Ana Real");
    // Exact equality is intended: the natal chart is taken over from the active one, not computed
    // again.
    EXPECT_EQ(s.Natal.ARMC, Radix().ARMC);
    EXPECT_EQ(s.Natal.FechaHoraUT, Radix().FechaHoraUT);
    ASSERT_EQ(s.Eventos.size(), 1u);
    EXPECT_EQ(s.Eventos[0].Nombre, "Boda");
    // Only the date is taken over. The event was stored at 20:00 on 10 May 2001, and the session
    // holds that day at midnight.
    EXPECT_EQ(s.Eventos[0].Fecha, DateTimeRtl::EncodeDate(2001, 5, 10));
    EXPECT_TRUE(w->findChild<QLabel*>("lblNatal")->text().startsWith("Persona: Ana Real"));
    w->close();
}

TEST_F(HerramientasVentana, TheAssistantsChartViewListsTheActiveChart) {
    Activar(ana_);
    Menu("mniHerramientasAsistenteOstrel");
    auto* w = FormAsistenteAstrologico::Instancia();
    ASSERT_NE(w, nullptr);
    w->findChild<QPushButton*>("btnVerCarta")->click();
    auto* lista = w->findChild<QListWidget*>("lbItems");
    ASSERT_EQ(lista->count(), 12);
    for (int i = 1; i <= 12; ++i) {
        // Bodies count from 1, while the names and the list rows count from 0. For i = 1 the text
        // joins the first name with the sign of Planetas[1] and is expected in row 0.
        const std::string esperado =
            std::string(AsistenteOstrelData::NombresPlanetas[i - 1]) + " - " +
            AsistenteOstrelData::NombresSignos[ComunData::SignoDeLongitud(Radix().Planetas[i].Longitud)];
        EXPECT_EQ(lista->item(i - 1)->text().toStdString(), esperado) << i;
    }
}

TEST_F(HerramientasVentana, TheAIPromptIsBuiltFromTheActiveChartAndName) {
    Activar(ana_);
    const int abiertas = Modal<TFormAsistenteIAPrompt>(
        "mniHerramientasAsistenteIAPrompt", [&](TFormAsistenteIAPrompt& w) {
            const std::string texto = w.Memo()->toPlainText().toStdString();
            EXPECT_NE(texto.find("Ana Real"), std::string::npos) << texto;
            // The Sun's position is formatted by the prompt's own function, so the search depends
            // on the chart's value and not on a copy of the text format.
            EXPECT_NE(texto.find(AsistenteIAPrompt::TextoPosicion(Radix().Planetas[1].Longitud)),
                      std::string::npos)
                << texto;
        });
    // The inspection runs only if the modal window opened, so the count guards against a test that
    // checked nothing.
    EXPECT_EQ(abiertas, 1);
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

TEST_F(HerramientasVentana, AsteroidsAreCastForTheActiveChart) {
    // The calculation reads its positions from this file, so it is copied under the expected name
    // before the chart is activated and the tool opened.
    fs::copy_file(std::string(QV_FIXTURES_DIR) + "/jpl/asteroides_1999_2002.bsp",
                  carpeta_ / "jpl" / "sb441-n16.bsp");
    Activar(ana_);
    AsteroidPositions::TAsteroidPosArray pos;
    std::string error;
    // The expected positions are computed first and must succeed. Otherwise the dialog would be
    // compared with rows that mean nothing.
    ASSERT_TRUE(AsteroidPositions::CalcularAsteroides(FormAsteroides::RutaAsteroides(), Radix(),
                                                      pos, error))
        << error;
    const auto filas = FormAsteroides::Filas(pos);
    const int abiertas =
        Modal<TFormAsteroidesDlg>("mniHerramientasAsteroides", [&](TFormAsteroidesDlg& w) {
            // The status label is visible only when there is something to report, so a hidden one
            // means the table was filled. Its text is printed if the check fails.
            EXPECT_FALSE(w.Estado()->isVisible()) << w.Estado()->text().toStdString();
            ASSERT_EQ(w.Grid()->RowCount(), static_cast<int>(filas.size()));
            // Row 0 is the heading. It counts towards the number of rows compared above, but the
            // cell comparison starts at row 1 and covers the four columns.
            for (int f = 1; f < w.Grid()->RowCount(); ++f)
                for (int c = 0; c < 4; ++c) EXPECT_EQ(w.Grid()->Cell(c, f), filas[f][c]) << f;
        });
    EXPECT_EQ(abiertas, 1);
}
