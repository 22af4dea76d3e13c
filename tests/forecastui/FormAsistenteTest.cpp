// The assistant's three windows offscreen: the one tool window that closing
// only hides, the prompt copied to the clipboard, the asteroid grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "../support/TempProgramFolder.h"
#include "AsistenteIAPrompt.h"
#include "AsistenteOstrelData.h"
#include "FormAsistenteAstrologico.h"
#include "FormAsistenteIAPrompt.h"
#include "FormAsteroides.h"
#include "JPLEngine.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "StringGrid.h"

namespace fs = std::filesystem;

namespace {

void Guardar(QWidget* w) {
    fs::create_directories(QV_ARTIFACTS_DIR);
    ASSERT_TRUE(w->grab().save(
        QString::fromStdString(std::string(QV_ARTIFACTS_DIR) + "/" +
                               w->objectName().toStdString() + ".png")));
}

InfoPlanetas Cuerpos(double sol) {
    InfoPlanetas p(13);
    for (int i = 1; i <= 12; ++i) p[i].Longitud = 75;
    p[1].Longitud = sol;
    return p;
}

class VentanasAsistente : public ::testing::Test {
protected:
    TTempProgramFolder carpeta{"qv_asistente_ui"};
    std::vector<std::string> mensajes;
    void SetUp() override {
        AsistenteOstrelData::Reset();
        NumText::SetScreenDecimalSeparator('.');
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return false;
        });
    }
    void TearDown() override {
        FormAsistenteAstrologico::Liberar();
        MsgDlg::SetHandlerForTests({});
        AsistenteOstrelData::Reset();
        JPLEngine::Estado().Reset();
    }
    template <class W>
    static W* Hijo(QWidget* f, const char* n) {
        auto* w = f->findChild<W*>(n);
        EXPECT_NE(w, nullptr) << n;
        return w;
    }
};

TEST_F(VentanasAsistente, AsistenteUnicoQueSeOcultaYRecibeNuevaCarta) {
    FormAsistenteAstrologico::MostrarAsistente(nullptr, {}, {}, false, {});
    auto* f = FormAsistenteAstrologico::Instancia();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->size(), QSize(775, 540));
    Hijo<QPushButton>(f, "btnVerCarta")->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0],
              "Seleccione primero una carta (doble-clic en la lista) para poder ver su "
              "interpretación.");

    // Add a planet through the controls.
    Hijo<QLineEdit>(f, "edNombre")->setText("Sol");
    Hijo<QPlainTextEdit>(f, "memDescripcion")->setPlainText("Centro\nVida");
    Hijo<QPushButton>(f, "btnAgregar")->click();
    EXPECT_EQ(mensajes.back(), "Agregado.");
    auto* lista = Hijo<QListWidget>(f, "lbItems");
    ASSERT_EQ(lista->count(), 1);
    EXPECT_TRUE(fs::exists(carpeta.Dir() / "AsistenteOstrel.dat"));
    Guardar(f);

    Hijo<QPushButton>(f, "btnCerrar")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(FormAsistenteAstrologico::Instancia(), f);

    // Shown again with a chart: same window, new data.
    TTablasOrbes o{};
    FormAsistenteAstrologico::MostrarAsistente(nullptr, Cuerpos(135), {}, true, o);
    EXPECT_EQ(FormAsistenteAstrologico::Instancia(), f);
    EXPECT_TRUE(f->isVisible());
    Hijo<QPushButton>(f, "btnVerCarta")->click();
    EXPECT_EQ(Hijo<QPushButton>(f, "btnVerCarta")->text(), "Volver al listado");
    EXPECT_FALSE(Hijo<QComboBox>(f, "cbTabla")->isEnabled());
    EXPECT_TRUE(Hijo<QPushButton>(f, "btnAgregar")->isHidden());
    ASSERT_GT(lista->count(), 0);
    EXPECT_EQ(lista->item(0)->text(), "Sol - Leo");
    FormAsistenteAstrologico::MostrarAsistente(nullptr, Cuerpos(5), {}, true, o);
    Hijo<QPushButton>(f, "btnPasswordOstrel")->click();
    EXPECT_EQ(Hijo<QPushButton>(f, "btnVerCarta")->text(), "Ver mi carta activa");
    EXPECT_EQ(lista->item(0)->text(), "Sol (Eclíptico) - Aries");
    lista->setCurrentRow(0);
    f->lbItemsClick();
    EXPECT_EQ(Hijo<QLineEdit>(f, "edNombre")->text(), "Sol (Eclíptico) - Aries");
}

TEST_F(VentanasAsistente, PromptAlPortapapeles) {
    TCartaData carta;
    carta.Planetas = Cuerpos(0);
    carta.Casas.resize(13);
    carta.CasasAR.resize(13);
    TFormAsistenteIAPrompt f(nullptr);
    f.CargarPrompt(carta, "Ana Ruiz");
    f.show();
    Guardar(&f);
    const std::string esperado = AsistenteIAPrompt::Construir(carta, "Ana Ruiz");
    EXPECT_EQ(f.Memo()->textCursor().position(), 0);
    Hijo<QPushButton>(&f, "btnCopiar")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), esperado);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "Prompt copiado al portapapeles.");
}

TEST_F(VentanasAsistente, AsteroidesConYSinArchivo) {
    TCartaData carta;
    carta.DiaJuliano = 2451545.0;
    carta.Casas.resize(13);
    for (int h = 1; h <= 12; ++h) carta.Casas[h].Longitud = static_cast<float>(15 + 30 * (h - 1));
    {
        TFormAsteroidesDlg f(nullptr, carta);
        f.show();
        EXPECT_TRUE(f.Estado()->isVisible());
        EXPECT_NE(f.Estado()->text().toStdString().find("sb441-n16.bsp"), std::string::npos);
        EXPECT_EQ(f.Grid()->RowCount(), 2);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(f.Grid()->Cell(c, 0), "");
    }
    const fs::path jpl = carpeta.Dir() / "jpl";
    fs::create_directories(jpl);
    fs::copy_file(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421",
                  jpl / "lnxp1999p2002.421");
    fs::copy_file(std::string(QV_FIXTURES_DIR) + "/jpl/asteroides_1999_2002.bsp",
                  jpl / "sb441-n16.bsp");
    JPLEngine::EscanearCarpeta(jpl.string());
    TFormAsteroidesDlg f(nullptr, carta);
    f.show();
    Guardar(&f);
    EXPECT_FALSE(f.Estado()->isVisible());
    ASSERT_EQ(f.Grid()->RowCount(), 6);
    EXPECT_EQ(f.Grid()->Cell(0, 0), "Asteroide");
    EXPECT_EQ(f.Grid()->Cell(3, 0), "Casa");
    EXPECT_EQ(f.Grid()->Cell(0, 1), "Ceres");
}

TEST(FilasAsteroides, GradoRedondeadoConElSeparadorDePantalla) {
    AsteroidPositions::TAsteroidPos a;
    a.Nombre = "Vesta";
    a.Longitud = 29.996;
    a.Casa = 12;
    for (char sep : {'.', ','}) {
        NumText::SetScreenDecimalSeparator(sep);
        const auto filas = FormAsteroides::Filas({a});
        ASSERT_EQ(filas.size(), 2u);
        EXPECT_EQ(filas[1][1], "Aries");
        EXPECT_EQ(filas[1][2], sep == '.' ? "30.00" : "30,00");
        EXPECT_EQ(filas[1][3], "12");
    }
    NumText::SetScreenDecimalSeparator('.');
}

}  // namespace
