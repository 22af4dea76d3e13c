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
#include "SpinEdit.h"
#include "SucesosFixture.h"

namespace fs = std::filesystem;
using namespace SucesosNuevoLugar;

// Tests the place dialog at two levels. The free functions SeleccionarPais, PasoMinutos and
// Validar are called directly with tables of inputs; then the dialog is filled by Preparar, driven
// through its controls, and read back through Pais(), Lugar() and Zona(). The zone hours travel as
// text, because "-0" and "0" are the same number but give zones on opposite sides of Greenwich
// once there are minutes.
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
    // The list is rebuilt for each case because SeleccionarPais may insert into it. " chile "
    // matches without regard to spaces or case and keeps the listed spelling, "Bolivia" is
    // inserted in sorted position and returns its new index 1, and blank or "*" selects nothing.
    for (const auto& c : casos) {
        std::vector<std::string> items = {"Argentina", "Chile"};
        EXPECT_EQ(SeleccionarPais(items, c.pais), c.indice) << c.pais;
        EXPECT_EQ(items, c.despues) << c.pais;
    }
}

TEST(SucesosNuevoLugar, MinuteCarryKeepsMinusZeroOnlyAtZeroHours) {
    const struct {
        const char* horas;
        int min;
        bool arriba;
        const char* horasDespues;
        int minDespues;
    } casos[] = {
        {"14", 59, true, "14", 59}, {"-12", 0, false, "-12", 0}, {"3", 59, true, "4", 0},
        {"3", 0, false, "2", 59},   {"-0", 0, false, "-1", 59},  {"-1", 59, true, "0", 0},
        {"x", 0, false, "-1", 59},  {"20", 59, true, "14", 59},
    };
    // The carry moves the hours number by one: "-0":00 down gives "-1":59, and "-1":59 up gives
    // "0":00. Unreadable hours such as "x" count as 0. At 14:59 up and -12:00 down nothing moves,
    // and hours beyond the range, such as "20", end at 14:59.
    for (const auto& c : casos) {
        std::string h = c.horas;
        int m = c.min;
        PasoMinutos(h, m, c.arriba);
        EXPECT_EQ(h, c.horasDespues) << c.horas << ":" << c.min;
        EXPECT_EQ(m, c.minDespues) << c.horas << ":" << c.min;
    }
}

// The first failing check decides both the message and the field to focus, so a missing country is
// reported before a missing place. An empty message means that the input passed.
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
    // The list starts empty, so the one entry is the trimmed country that Preparar added.
    EXPECT_EQ(cb->count(), 1);
    EXPECT_EQ(cb->currentText(), "Chile");
    EXPECT_EQ(f.findChild<QLineEdit*>("edtLugar")->text(), QString::fromUtf8("Valparaíso"));
    EXPECT_EQ(hora->Text(), "-3");  // and -0.5 shows "-0" (the place editor's rule)
    EXPECT_EQ(min->Text(), "30");
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (w->objectName().startsWith("qt_")) continue;  // Qt's own parts of a control
        // geometry() is relative to the parent, so each control is compared with its own parent's
        // area, not with the dialog's.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->objectName().toStdString();
    }
    f.show();
    const fs::path art = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(art);
    EXPECT_TRUE(
        f.grab().save(QString::fromStdString((art / "FormSucesosNuevoLugar.png").string())));

    // The recorder must exist before the click to catch a message from it.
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
    // Two clicks must give the same message twice: a refused "Aceptar" leaves the dialog open and
    // ready to be tried again.
    for (int i = 0; i < 2; ++i) f.findChild<QPushButton*>("btnAceptar")->click();
    EXPECT_EQ(m.textos, (std::vector<std::string>(2, "Seleccione el país de la lista.")));
    EXPECT_TRUE(f.isVisible());
    f.findChild<QPushButton*>("btnCancelar")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);

    TFormSucesosNuevoLugar g;
    // The country passes here and the blank place fails. The recorder still holds the two earlier
    // messages, hence back().
    g.Preparar("Perú", "  ", 0);
    g.show();
    g.findChild<QPushButton*>("btnAceptar")->click();
    EXPECT_EQ(m.textos.back(), "Indique el nombre del lugar geográfico.");
    EXPECT_TRUE(g.isVisible());
}

TEST(FormSucesosNuevoLugar, ZoneFromTheFields) {
    const struct {
        double prefijada;
        const char* horas;  // typed over the prefilled hours, or null
        double zona;
    } casos[] = {
        {-3.5, nullptr, -3.5}, {-0.5, nullptr, -0.5}, {0.5, nullptr, 0.5},
        {0, "0", 0},           {0, "-0", 0},          {0, "abc", 0},
    };
    Mensajes m;
    for (const auto& c : casos) {
        TFormSucesosNuevoLugar f;
        f.Preparar("Chile", "Arica", c.prefijada);
        auto* hora = f.findChild<TSpinEdit*>("seTZHora");
        if (c.prefijada == -0.5) { EXPECT_EQ(hora->Text(), "-0"); }
        // Typed hours replace the prefilled text and leave the minutes alone. With 0 minutes, "-0"
        // and the unreadable "abc" both give zone 0.
        if (c.horas) hora->SetText(c.horas);
        f.Aceptar();
        EXPECT_DOUBLE_EQ(f.Zona(), c.zona) << c.prefijada << " " << (c.horas ? c.horas : "");
    }
    // Typed hours 0 with 30 minutes stay east of Greenwich.
    TFormSucesosNuevoLugar f;
    // -0.5 fills in "-0" and 30. Typing "0" removes the minus sign, so the same 30 minutes now
    // count as +0.5.
    f.Preparar("Chile", "Arica", -0.5);
    f.findChild<TSpinEdit*>("seTZHora")->SetText("0");
    f.Aceptar();
    EXPECT_DOUBLE_EQ(f.Zona(), 0.5);
    EXPECT_TRUE(m.textos.empty());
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
        {-3.5, 1, "-3", "31"},           {-0.5, 1, "-0", "31"},
    };
    // 59 / 60.0 has to divide as floating point; 59 / 60 would be 0 and the limit case would start
    // at 14:00. Minutes count away from zero under a negative hour: -3.5 is "-3" and 30, and one
    // step up gives 31, with the minus of "-0" kept in the same way.
    for (const auto& c : casos) {
        TFormSucesosNuevoLugar f;
        f.Preparar("Chile", "Arica", c.zona);
        auto* min = f.findChild<TSpinEdit*>("seTZMin");
        min->stepBy(c.pasos);
        EXPECT_EQ(f.findChild<TSpinEdit*>("seTZHora")->Text(), c.horas) << c.zona;
        EXPECT_EQ(min->Text(), c.minutos) << c.zona;
    }
}
