// The program's start as the user's locale sees it: the test program starts
// through the same routine as the program, and this folder runs again under a
// comma locale. The main window is driven through its own buttons.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "../shell/VentanaReal.h"
#include "Arranque.h"
#include "FormToleranciasAspectos.h"
#include "NumText.h"
#include "RuedaSetupForm.h"
#include "StringGrid.h"

namespace {

namespace fs = std::filesystem;

// The separator of the locale the test runs under, as the C library reads it.
char SeparadorDelEntorno() {
    const char* previo = std::setlocale(LC_NUMERIC, nullptr);
    const std::string guardado = previo ? previo : "C";
    std::setlocale(LC_NUMERIC, "");
    const char sep = std::localeconv()->decimal_point[0];
    std::setlocale(LC_NUMERIC, guardado.c_str());
    return sep;
}

bool BajoLocaleEspanol() {
    const char* l = std::getenv("LC_ALL");
    return l && std::strncmp(l, "es_ES", 5) == 0;
}

TEST(ArranquePrograma, SeparatorTranslationsAndFont) {
    EXPECT_EQ(NumText::ScreenDecimalSeparator(), SeparadorDelEntorno());
    if (BajoLocaleEspanol()) {
        EXPECT_EQ(NumText::ScreenDecimalSeparator(), ',');
    }
    EXPECT_TRUE(Arranque::TraduccionesQtCargadas());
    const QFont f = QApplication::font();
    EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.pixelSize(), 11);
    // Started again (the main window tests share one application): the same.
    Arranque::PrepararPrograma();
    EXPECT_EQ(QApplication::font(), f);
    EXPECT_TRUE(Arranque::TraduccionesQtCargadas());
}

class ArranqueVentana : public VentanaReal {
protected:
    // Runs `accion` on the next modal window of class T once it is shown.
    template <class T>
    void AlAbrirse(std::function<void(T&)> accion) {
        auto* t = new QTimer(form_.get());
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, t, [t, accion] {
            auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible()) return;
            t->stop();
            t->deleteLater();
            accion(*w);
        });
        t->start();
    }
    void Pulsar(QWidget& padre, const char* nombre) {
        auto* b = padre.findChild<QAbstractButton*>(nombre);
        ASSERT_NE(b, nullptr) << nombre;
        b->click();
    }
    // The tolerances window, opened from "Ajustes Generales" as a user does;
    // `accion` works on it, the settings window is then cancelled.
    void EnTolerancias(std::function<void(TFormToleranciasAspectos&)> accion) {
        AlAbrirse<TRuedaSetupForm>([this, accion](TRuedaSetupForm& ajustes) {
            AlAbrirse<TFormToleranciasAspectos>(accion);
            Pulsar(ajustes, "btnTolerancias");
            Pulsar(ajustes, "btnCancelar");
        });
        Pulsar(*form_, "sbsSetup");
    }
    // Types into a cell through the grid's editor, as the keyboard does.
    static void Teclear(TStringGrid& g, int col, int fila, const char* texto) {
        g.SetCurrent(col, fila);
        g.setFocus();
        ASSERT_TRUE(g.ShowEditor());
        // The grid's own editor, whether or not the window has the focus yet.
        auto* editor = g.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromUtf8(texto));
    }
    Extended Sextil() const {
        TTablasOrbes o;
        form_->GetTolerancias(o);
        return o.TPE[4];
    }
    std::string OrbeIni(const char* clave) const {
        return TIniFile(carpeta_ / "Quorvalind.ini").ReadString("TPE", clave, "");
    }
    static void GuardarPng(QWidget& w, const char* nombre) {
        fs::create_directories(fs::path(QV_ARTIFACTS_DIR));
        w.grab().save(QString::fromStdString((fs::path(QV_ARTIFACTS_DIR) / nombre).string()));
    }
};

// The sextile's orb (vector 60°, row 5) in the zodiacal body table.
constexpr int kColPE = 2, kFilaSextil = 5;

TEST_F(ArranqueVentana, OrbTypedWithTheUsersSeparatorIsAppliedAndSaved) {
    ASSERT_EQ(OrbeIni("5"), "3");
    const std::string sep(1, NumText::ScreenDecimalSeparator());
    const std::string tecleado = "4" + sep + "5";
    EnTolerancias([&](TFormToleranciasAspectos& d) {
        EXPECT_EQ(d.Grid()->Cell(kColPE, kFilaSextil), "3");
        Teclear(*d.Grid(), kColPE, kFilaSextil, tecleado.c_str());
        Pulsar(d, "btnAplicar");
    });
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
    EXPECT_EQ(Sextil(), 4.5L);
    EXPECT_EQ(OrbeIni("5"), "4.5");
    // Opened again, the grid shows it in the user's format.
    std::string mostrado;
    EnTolerancias([&](TFormToleranciasAspectos& d) {
        mostrado = d.Grid()->Cell(kColPE, kFilaSextil);
        GuardarPng(d, "ToleranciasTrasArranque.png");
        Pulsar(d, "btnCancelar");
    });
    EXPECT_EQ(mostrado, tecleado);
}

TEST_F(ArranqueVentana, UnreadableOrbIsToldAndTheWindowStaysOpen) {
    bool abierta = false;
    EnTolerancias([&](TFormToleranciasAspectos& d) {
        Teclear(*d.Grid(), kColPE, kFilaSextil, "abc");
        Pulsar(d, "btnAplicar");
        abierta = d.isVisible();
        Pulsar(d, "btnCancelar");
    });
    EXPECT_TRUE(abierta);
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_NE(mensajes_[0].find("no es un número: \"abc\""), std::string::npos) << mensajes_[0];
    EXPECT_EQ(Sextil(), 3);
    EXPECT_EQ(OrbeIni("5"), "3");
}

// Qt's own file dialog speaks Spanish like the program's boxes.
TEST_F(ArranqueVentana, OpenDataFileDialogIsInSpanish) {
    QString buscarEn, cancelar;
    AlAbrirse<QFileDialog>([&](QFileDialog& d) {
        if (auto* l = d.findChild<QLabel*>("lookInLabel")) buscarEn = l->text();
        if (auto* caja = d.findChild<QDialogButtonBox*>())
            if (QPushButton* b = caja->button(QDialogButtonBox::Cancel)) cancelar = b->text();
        GuardarPng(d, "AbrirArchivoDeDatos.png");
        d.reject();
    });
    Pulsar(*form_, "sbsAbrirArch");
    EXPECT_EQ(buscarEn, QStringLiteral("Ver en:"));  // Qt's own Spanish for "Look in:"
    EXPECT_EQ(cancelar.remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
}

TEST_F(ArranqueVentana, TitleJoinsTheEphemerisYearsWithAnEnDash) {
    const std::string titulo = form_->windowTitle().toStdString();
    const std::string rango = hayAmplio_ ? "1960 – 2059 AD" : "1999 – 2002 AD";
    EXPECT_NE(titulo.find("Rango Efemerides: " + rango), std::string::npos) << titulo;
    EXPECT_EQ(titulo.find('\x13'), std::string::npos);
}

}  // namespace
