// The user-name dialog: layout, blank and unsavable names keep it open, a
// good name is saved; EnsureGeoNamesUser asks only when no name is known.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FormGeoNamesSetup.h"
#include "MsgDlg.h"
#include "ProgramFolder.h"
#include "TempProgramFolder.h"
#include "TimezoneOnline.h"

namespace fs = std::filesystem;

namespace {

// Runs the dialog against a temporary program folder, where the name is kept in geonames_user.txt.
// GEONAMES_USER is unset first, so that a setting of the machine cannot decide a test, and message
// boxes are recorded in avisos_ instead of shown. The dialog reads the saved name when built and
// writes it on Aceptar, and GetGeoNamesUser then confirms what was stored.
class FormGeoNamesSetupTest : public testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("GEONAMES_USER");
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            avisos_.push_back(r.Text);
            return true;
        });
    }
    // The handler captures this fixture, so it must go before the fixture does.
    void TearDown() override { MsgDlg::SetHandlerForTests({}); }
    TTempProgramFolder carpeta_{"qv_gnu"};
    // Bound to carpeta_, which therefore has to be declared first.
    const fs::path& dir_ = carpeta_.Dir();
    std::vector<std::string> avisos_;
};

TEST_F(FormGeoNamesSetupTest, LayoutAndPicture) {
    // Written before the dialog is built; the line end does not reach the edit.
    std::ofstream(dir_ / "geonames_user.txt") << "actual\r\n";
    TFormGeoNamesSetup f;
    EXPECT_EQ(f.size(), QSize(480, 285));
    EXPECT_EQ(f.windowTitle(), "Configuracion de Usuario GeoNames");
    EXPECT_EQ(f.Edit()->text(), "actual");
    EXPECT_EQ(f.Edit()->maxLength(), 64);
    EXPECT_EQ(f.Edit()->geometry(), QRect(16, 177, 448, 22));
    auto* ok = f.findChild<QPushButton*>("btnAceptar");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->geometry(), QRect(262, 218, 96, 28));
    EXPECT_TRUE(ok->isDefault());
    f.show();
    const fs::path art = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(art);
    EXPECT_TRUE(f.grab().save(QString::fromStdString((art / "FormGeoNamesSetup.png").string())));
}

TEST_F(FormGeoNamesSetupTest, AcceptSavesOrWarnsAndStaysOpen) {
    TFormGeoNamesSetup f;
    f.show();
    f.Edit()->setText("   ");
    f.Aceptar();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_EQ(avisos_[0], "Ingrese el nombre de usuario GeoNames antes de continuar.");

    // A folder that does not exist makes the write fail.
    ProgramFolder::SetForTests(dir_ / "no" / "existe");
    f.Edit()->setText("usuario");
    f.Aceptar();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(avisos_.size(), 2u);
    EXPECT_EQ(avisos_[1], "No se pudo guardar el nombre de usuario en geonames_user.txt.");

    ProgramFolder::SetForTests(dir_);
    f.Edit()->setText("  usuario  ");
    f.Aceptar();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(TimezoneOnline::GetGeoNamesUser(), "usuario");
}

TEST_F(FormGeoNamesSetupTest, EnsureAsksOnlyWithoutAName) {
    // Cancel has to come first: accepting saves the name, and then no dialog would open.
    for (const bool aceptar : {false, true}) {
        // EnsureGeoNamesUser blocks in the dialog's own event loop, so the click is queued
        // beforehand and runs inside it.
        QTimer::singleShot(0, [aceptar] {
            auto* d = dynamic_cast<TFormGeoNamesSetup*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->Edit()->setText("nuevo");
            d->findChild<QPushButton*>(aceptar ? "btnAceptar" : "btnCancelar")->click();
        });
        EXPECT_EQ(FormGeoNamesSetup::EnsureGeoNamesUser(), aceptar);
    }
    EXPECT_EQ(TimezoneOnline::GetGeoNamesUser(), "nuevo");
    // Known now: no dialog (a dialog would wait here for ever).
    EXPECT_TRUE(FormGeoNamesSetup::EnsureGeoNamesUser());
}

}  // namespace
