// "País y lugar": country selection, the zone fields with their carry and
// the "-0" hours, and the three checks of "Aceptar".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "FormSucesosNuevoLugar.h"
#include "MsgDlg.h"
#include "SpinEdit.h"

namespace fs = std::filesystem;
using namespace SucesosNuevoLugar;

namespace {

struct Mensajes {
    std::vector<std::string> textos;
    Mensajes() {
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            textos.push_back(r.Text);
            return false;
        });
    }
    ~Mensajes() { MsgDlg::SetHandlerForTests({}); }
};

}  // namespace

TEST(SucesosNuevoLugar, CountrySelection) {
    const struct {
        const char* pais;
        int indice;
        std::vector<std::string> despues;
    } casos[] = {
        {"", -1, {"Argentina", "Chile"}},
        {" * ", -1, {"Argentina", "Chile"}},
        {" chile ", 1, {"Argentina", "Chile"}},
        {"Bolivia", 1, {"Argentina", "Bolivia", "Chile"}},
    };
    for (const auto& c : casos) {
        std::vector<std::string> items = {"Argentina", "Chile"};
        EXPECT_EQ(SeleccionarPais(items, c.pais), c.indice) << c.pais;
        EXPECT_EQ(items, c.despues) << c.pais;
    }
}

TEST(SucesosNuevoLugar, ZoneFieldsAndBack) {
    const struct {
        double zona;
        const char* horas;
        int minutos;
        double vuelta;
    } casos[] = {
        {-3.5, "-3", 30, -3.5}, {-0.5, "-0", 30, -0.5}, {0.5, "0", 30, 0.5},
        {5.75, "5", 45, 5.75},  {15.0, "14", 0, 14.0},  {-13.0, "-12", 0, -12.0},
        {-0.0, "0", 0, 0.0},
    };
    for (const auto& c : casos) {
        const TCamposZona z = ZonaACampos(c.zona);
        EXPECT_EQ(z.TextoHoras(), c.horas) << c.zona;
        EXPECT_EQ(z.Minutos, c.minutos) << c.zona;
        EXPECT_DOUBLE_EQ(CamposAZona(LeerCampos(z.TextoHoras(), z.Minutos)), c.vuelta) << c.zona;
    }
    // Typed 0 hours stay positive; unreadable hours are 0; limits apply.
    EXPECT_DOUBLE_EQ(CamposAZona(LeerCampos(" 0", 30)), 0.5);
    EXPECT_DOUBLE_EQ(CamposAZona(LeerCampos("x", 15)), 0.25);
    EXPECT_DOUBLE_EQ(CamposAZona(LeerCampos("20", 75)), 14 + 59 / 60.0);
}

TEST(SucesosNuevoLugar, ChecksInOrder) {
    TFoco foco;
    EXPECT_EQ(Validar("", "", foco), "Seleccione el país de la lista.");
    EXPECT_EQ(foco, TFoco::Pais);
    EXPECT_EQ(Validar("*", "", foco), "Seleccione un país válido de la lista.");
    EXPECT_EQ(foco, TFoco::Pais);
    EXPECT_EQ(Validar("Chile", "", foco), "Indique el nombre del lugar geográfico.");
    EXPECT_EQ(foco, TFoco::Lugar);
    EXPECT_EQ(Validar("Chile", "Arica", foco), "");
}

TEST(FormSucesosNuevoLugar, PreparedDialogReturnsTrimmedNamesAndZone) {
    TFormSucesosNuevoLugar f;
    f.Preparar(" Chile ", "  Valparaíso ", -3.5);
    EXPECT_EQ(f.size(), QSize(327, 347));
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("País y lugar"));
    auto* cb = f.findChild<QComboBox*>("cbPais");
    auto* hora = f.findChild<TSpinEdit*>("seTZHora");
    auto* min = f.findChild<TSpinEdit*>("seTZMin");
    auto* ok = f.findChild<QPushButton*>("btnAceptar");
    ASSERT_TRUE(cb && hora && min && ok && f.findChild<QPushButton*>("btnCancelar"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cb->count(), 1);
    EXPECT_EQ(cb->currentText(), "Chile");
    EXPECT_EQ(f.findChild<QLineEdit*>("edtLugar")->text(), QString::fromUtf8("Valparaíso"));
    EXPECT_EQ(hora->Text(), "-3");
    EXPECT_EQ(min->Text(), "30");
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (w->objectName().startsWith("qt_")) continue;  // Qt's own parts of a control
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->objectName().toStdString();
    }
    f.show();
    const fs::path art = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(art);
    EXPECT_TRUE(
        f.grab().save(QString::fromStdString((art / "FormSucesosNuevoLugar.png").string())));

    Mensajes m;
    ok->click();
    EXPECT_TRUE(m.textos.empty());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Pais(), "Chile");
    EXPECT_EQ(f.Lugar(), "Valparaíso");
    EXPECT_DOUBLE_EQ(f.Zona(), -3.5);
}

TEST(FormSucesosNuevoLugar, EmptyCountryNeverAcceptsOnlyCancelLeaves) {
    Mensajes m;
    TFormSucesosNuevoLugar f;
    f.Preparar("", "Lima", 0);
    f.show();
    EXPECT_EQ(f.findChild<QComboBox*>("cbPais")->count(), 0);
    for (int i = 0; i < 2; ++i) f.findChild<QPushButton*>("btnAceptar")->click();
    EXPECT_EQ(m.textos, (std::vector<std::string>(2, "Seleccione el país de la lista.")));
    EXPECT_TRUE(f.isVisible());
    f.findChild<QPushButton*>("btnCancelar")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);

    TFormSucesosNuevoLugar g;
    g.Preparar("Perú", "  ", 0);
    g.show();
    g.findChild<QPushButton*>("btnAceptar")->click();
    EXPECT_EQ(m.textos.back(), "Indique el nombre del lugar geográfico.");
    EXPECT_TRUE(g.isVisible());
}

TEST(FormSucesosNuevoLugar, MinuteStepsCarryWithinTheZoneLimits) {
    const struct {
        double zona;
        int pasos;
        const char* horas;
        const char* minutos;
    } casos[] = {
        {14 + 59 / 60.0, 1, "14", "59"}, {-12.0, -1, "-12", "0"},
        {3 + 59 / 60.0, 1, "4", "0"},    {3.0, -1, "2", "59"},
        {-3.5, 1, "-3", "31"},
    };
    for (const auto& c : casos) {
        TFormSucesosNuevoLugar f;
        f.Preparar("Chile", "Arica", c.zona);
        auto* min = f.findChild<TSpinEdit*>("seTZMin");
        min->stepBy(c.pasos);
        EXPECT_EQ(f.findChild<TSpinEdit*>("seTZHora")->Text(), c.horas) << c.zona;
        EXPECT_EQ(min->Text(), c.minutos) << c.zona;
    }
}
