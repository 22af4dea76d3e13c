// The assistant launcher over a fake main window: no chart opens the table
// mode, a later call hands the same window the new chart, and the prompt asks
// for a chart first.
#include <gtest/gtest.h>

#include <QPushButton>

#include "../support/FakeFormMain.h"
#include "../support/TempProgramFolder.h"
#include "AsistenteOstrelData.h"
#include "FormAsistenteAstrologico.h"
#include "MainForm_AsistenteOstrel.h"
#include "MsgDlg.h"

namespace {

struct TFalsos {
    TFakeFormMain lee;
    bool calculada = true;
    int calculos = 0;
};

class TAccesosFalsos : public TAccesosAsistente {
public:
    explicit TAccesosFalsos(TFalsos& f) : f_(f) {}
    bool AsegurarCartaCalculada() override {
        ++f_.calculos;
        return f_.calculada;
    }
    QWidget* Ventana() const override { return nullptr; }

private:
    TFalsos& f_;
};

class AsistenteGlue : public ::testing::Test {
protected:
    TTempProgramFolder carpeta{"qv_asistente_glue"};
    TFalsos falsos;
    TAsistenteOstrelMainGlue glue{falsos.lee, std::make_unique<TAccesosFalsos>(falsos)};
    std::vector<std::string> mensajes;
    void SetUp() override {
        AsistenteOstrelData::Reset();
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return false;
        });
    }
    void TearDown() override {
        FormAsistenteAstrologico::Liberar();
        MsgDlg::SetHandlerForTests({});
        AsistenteOstrelData::Reset();
    }
};

TEST_F(AsistenteGlue, SinCartaModoTablaYLuegoLaCartaNueva) {
    glue.Execute();
    EXPECT_EQ(falsos.calculos, 0);  // asked only when a chart is active
    auto* f = FormAsistenteAstrologico::Instancia();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Modelo().HayCarta());
    f->findChild<QPushButton*>("btnPerfilOstrel")->click();
    ASSERT_EQ(mensajes.size(), 1u);

    // A chart whose computation fails counts as none.
    falsos.lee.CartaActiva = true;
    falsos.calculada = false;
    falsos.lee.Carta.Radix.Planetas.resize(13);
    glue.Execute();
    EXPECT_FALSE(f->Modelo().HayCarta());

    falsos.calculada = true;
    glue.Execute();
    EXPECT_EQ(FormAsistenteAstrologico::Instancia(), f);
    EXPECT_TRUE(f->Modelo().HayCarta());
    EXPECT_TRUE(f->isVisible());
}

TEST_F(AsistenteGlue, PromptSinCarta) {
    glue.GenerarPrompt();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], "Seleccione una carta (doble clic en la lista) antes de generar el prompt.");
}

}  // namespace
