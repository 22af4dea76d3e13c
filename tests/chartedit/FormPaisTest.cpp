// The country dialog: layout and picture, the trimmed name on "Guardar",
// cancelling by button or Escape keeps no name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "FormPais.h"

namespace fs = std::filesystem;

// Builds the country dialog and checks what it shows and what it leaves behind. The tests find its
// controls by object name, type into the name field, then press a button or send a key and read
// result() and Nombre(). Each test or case makes its own dialog, so no earlier result can carry
// over.
TEST(FormPaisTest, LayoutAndPicture) {
    TFormPais f;
    EXPECT_EQ(f.size(), QSize(245, 127));
    EXPECT_EQ(f.windowTitle(), "Crear País");
    auto* ok = f.findChild<QPushButton*>("btnDeAcuerdo");
    auto* cancelar = f.findChild<QPushButton*>("btnCancelar");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancelar, nullptr);
    EXPECT_EQ(ok->text(), "Guardar");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancelar->text(), "Cancelar");
    ASSERT_NE(f.findChild<QLineEdit*>("edtNombre"), nullptr);
    // Every control lies inside the client area.
    for (QWidget* w : f.findChildren<QWidget*>())
        EXPECT_TRUE(f.rect().contains(w->geometry())) << w->objectName().toStdString();
    f.edtNombre()->setText("Argentina");
    f.show();
    const fs::path art = fs::path(QV_ARTIFACTS_DIR);
    // QPixmap::save does not create missing folders; it would just return false.
    fs::create_directories(art);
    EXPECT_TRUE(f.grab().save(QString::fromStdString((art / "FormPais.png").string())));
}

// "Guardar" accepts a blank name too: "   " closes the dialog as Accepted with "". Refusing an
// empty name is therefore left to the caller.
TEST(FormPaisTest, GuardarReturnsTheTrimmedNameEvenWhenEmpty) {
    const struct {
        const char* tecleado;
        const char* nombre;
    } casos[] = {
        {"  Perú \t", "Perú"},
        {"Costa Rica", "Costa Rica"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : casos) {
        TFormPais f;
        f.setWindowTitle("Modificar país");
        f.show();
        f.edtNombre()->setText(QString::fromUtf8(c.tecleado));
        f.findChild<QPushButton*>("btnDeAcuerdo")->click();
        EXPECT_FALSE(f.isVisible()) << c.tecleado;
        EXPECT_EQ(f.result(), QDialog::Accepted) << c.tecleado;
        EXPECT_EQ(f.Nombre(), c.nombre);
    }
}

TEST(FormPaisTest, CancelAndEscapeReturnNoName) {
    for (bool escape : {false, true}) {
        TFormPais f;
        f.show();
        // The field holds a name before cancelling, so the empty Nombre() below comes from the
        // cancel and not from an empty field.
        f.edtNombre()->setText("Chile");
        if (escape) {
            // sendEvent delivers at once and takes no ownership, so the event can live on the
            // stack and its effect can be checked right after.
            QKeyEvent ev(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&f, &ev);
        } else {
            f.findChild<QPushButton*>("btnCancelar")->click();
        }
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(f.Nombre(), "");
    }
}
