// The return and lunation windows offscreen with fake host callbacks: the
// search held against re-entry, the result's life, the outer-ring request,
// and the texts of the failures.
#include <gtest/gtest.h>

#include <filesystem>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "DateTimeRtl.h"
#include "FormLunaciones.h"
#include "FormRetorno.h"
#include "JPLEngine.h"
#include "MsgDlg.h"
#include "SpinEdit.h"

namespace fs = std::filesystem;
using namespace FormRetornoModelo;

namespace {

void Guardar(QWidget* v, const std::string& sufijo = "") {
    fs::create_directories(QV_ARTIFACTS_DIR);
    ASSERT_TRUE(v->grab().save(QString::fromStdString(
        (fs::path(QV_ARTIFACTS_DIR) / (v->objectName().toStdString() + sufijo + ".png")).string())));
}

class VentanasRetorno : public ::testing::Test {
protected:
    void SetUp() override {
        JPLEngine::LiberarCatalogo();
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            mensajes.push_back(r.Text);
            return false;
        });
        persona.Nombre = " Ana";
        persona.Apellidos = "Ruiz ";
        persona.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 1);
        persona.Hora = DateTimeRtl::EncodeTime(12, 30, 0, 0);
        cb.OnPrepararDatosNatales = [this](TDatosNatalesRetorno&) {
            ++preparaciones;
            if (alPreparar) alPreparar();
        };
        cb.OnReubicacion = [](double& la, double& lo, double& z) {
            la = 40.4;
            lo = -3.7;
            z = 2;
            return true;
        };
        cb.OnResultado = [this](void*) { ++resultados; };
    }
    void TearDown() override {
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Venus);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo);
        delete FormRetorno::GetInstancia(Retornos::TCuerpo::Luna);
        delete FormLunaciones::GetInstancia();
        MsgDlg::SetHandlerForTests(nullptr);
        JPLEngine::LiberarCatalogo();
    }
    template <class T>
    static T* Hijo(QWidget* v, const char* n) {
        auto* w = v->findChild<T*>(n);
        EXPECT_NE(w, nullptr) << n;
        return w;
    }

    TPersona persona;
    TCallbacksRetorno cb;
    std::vector<std::string> mensajes;
    std::function<void()> alPreparar;
    int preparaciones = 0, resultados = 0;
};

}  // namespace

TEST_F(VentanasRetorno, NodeReturnHeldResultFollowsTheRing) {
    FormRetorno::MostrarRetorno(Retornos::TCuerpo::Nodo, nullptr, persona, {}, 0, 0, 0, cb);
    auto* v = FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "Retorno del Nodo Geometrico - Ana Ruiz");
    EXPECT_EQ(v->Modelo().Latitud, 40.4);  // asked on opening
    auto* etiqueta = Hijo<QLabel>(v, "lblArmcNrDms");
    EXPECT_EQ(etiqueta->text(), TextoSinResultado);
    EXPECT_EQ(Hijo<QComboBox>(v, "cbCiclo")->currentText(), "19");
    EXPECT_EQ(v->GetMomentoRetorno(), 0);

    // With no result an open window's ring request answers False.
    TCartaData anillo;
    const double t = DateTimeRtl::EncodeDateTime(2010, 3, 1, 12, 0, 0, 0);
    EXPECT_FALSE(
        FormRetorno::CalcularCartaRetornoParaRueda(Retornos::TCuerpo::Nodo, anillo, t, 10, 20, 1));

    // A second click while the first runs is turned away.
    alPreparar = [v] { v->Calcular(); };
    Hijo<QPushButton>(v, "btnIterar")->click();
    alPreparar = nullptr;
    EXPECT_EQ(resultados, 1);
    EXPECT_TRUE(mensajes.empty());
    EXPECT_TRUE(etiqueta->text().startsWith("Retorno: ")) << etiqueta->text().toStdString();
    EXPECT_GT(v->GetMomentoRetorno(), persona.FechaNac + 6700);
    Guardar(v);

    // Another place and moment: the result re-cast there.
    ASSERT_TRUE(
        FormRetorno::CalcularCartaRetornoParaRueda(Retornos::TCuerpo::Nodo, anillo, t, 10, 20, 1));
    EXPECT_EQ(v->GetMomentoRetorno(), t);
    EXPECT_TRUE(etiqueta->text().contains("01/03/2010 12:00:00"));
    InfoCasas cus, ar;
    EXPECT_TRUE(v->GetPosicionesRetorno(cus, ar));

    v->InvalidarResultado();
    EXPECT_EQ(etiqueta->text(), TextoSinResultado);

    // Closed: the ring is cast directly; reopened: fresh, with no result.
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo), nullptr);
    EXPECT_TRUE(
        FormRetorno::CalcularCartaRetornoParaRueda(Retornos::TCuerpo::Nodo, anillo, t, 10, 20, 1));
    FormRetorno::MostrarRetorno(Retornos::TCuerpo::Nodo, nullptr, persona, {}, 0, 0, 0, cb);
    EXPECT_EQ(FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo)->GetMomentoRetorno(), 0);
}

TEST_F(VentanasRetorno, FailuresKeepTheEarlierResult) {
    FormRetorno::MostrarRetorno(Retornos::TCuerpo::Venus, nullptr, persona, {}, 0, 0, 0, cb);
    auto* v = FormRetorno::GetInstancia(Retornos::TCuerpo::Venus);
    EXPECT_EQ(Hijo<TSpinEdit>(v, "seAnio")->Value(), QDate::currentDate().year());
    EXPECT_EQ(v->size(), QSize(360, 108));
    Guardar(v);
    Hijo<QPushButton>(v, "btnIterar")->click();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], MensajeJPL("Venus"));
    EXPECT_EQ(resultados, 0);

    // No birth data: the message, and a held result stays.
    mensajes.clear();
    FormRetorno::MostrarRetorno(Retornos::TCuerpo::Nodo, nullptr, persona, {}, 0, 0, 0, cb);
    auto* n = FormRetorno::GetInstancia(Retornos::TCuerpo::Nodo);
    n->Calcular();
    ASSERT_EQ(resultados, 1);
    const double m = n->GetMomentoRetorno();
    n->Modelo().Persona = TPersona{};
    n->Calcular();
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0], TextoSinFecha);
    EXPECT_EQ(n->GetMomentoRetorno(), m);
    EXPECT_TRUE(n->Modelo().HayResultado);
}

TEST_F(VentanasRetorno, MoonWindowMonthChangeSelectsTheFirstReturn) {
    FormRetorno::MostrarRetorno(Retornos::TCuerpo::Luna, nullptr, persona, {}, 0, 0, 0, cb);
    auto* v = FormRetorno::GetInstancia(Retornos::TCuerpo::Luna);
    EXPECT_EQ(v->size(), QSize(534, 108));
    auto* mes = Hijo<QComboBox>(v, "cbMes");
    EXPECT_EQ(mes->currentIndex(), QDate::currentDate().month() - 1);
    Hijo<QRadioButton>(v, "rbSegundoRetorno")->setChecked(true);
    mes->setCurrentIndex((mes->currentIndex() + 1) % 12);
    EXPECT_TRUE(Hijo<QRadioButton>(v, "rbPrimerRetorno")->isChecked());
    Guardar(v);
}

TEST_F(VentanasRetorno, Lunations) {
    int aplicados = 0;
    FormLunaciones::MostrarLunaciones(nullptr, 40, -3, 1, [&](TFormLunaciones*) { ++aplicados; });
    auto* v = FormLunaciones::GetInstancia();
    EXPECT_EQ(v->size(), QSize(497, 108));
    auto* lbl = Hijo<QLabel>(v, "lblResultado");
    EXPECT_EQ(lbl->text(), "Resultado: ---");
    EXPECT_EQ(v->GetNombreFase(), "Luna Nueva");
    Guardar(v);
    v->Calcular();  // no DE file: how to get one
    EXPECT_EQ(lbl->text().toStdString(), TextoLunacionSinJPL());
    Guardar(v, "_sinJPL");
    EXPECT_EQ(aplicados, 0);

    JPLEngine::EscanearCarpeta(std::string(QV_FIXTURES_DIR) + "/jpl/lnxp1999p2002.421");
    ASSERT_TRUE(JPLEngine::Activo());
    Hijo<TSpinEdit>(v, "seAnio")->SetValue(1999);
    Hijo<QComboBox>(v, "cbMes")->setCurrentIndex(2);
    Hijo<QRadioButton>(v, "rbLunaLlena")->setChecked(true);
    Hijo<QPushButton>(v, "btnCalcular")->click();
    EXPECT_EQ(aplicados, 1);
    // The first of March 1999's two full Moons, month first.
    EXPECT_TRUE(lbl->text().startsWith("Luna Llena: 03/02/1999 ")) << lbl->text().toStdString();
    EXPECT_TRUE(lbl->text().endsWith(" TU"));
    EXPECT_EQ(v->GetNombreFase(), "Luna Llena");
}
