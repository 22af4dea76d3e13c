// The wheel settings window: live changes into the wheel settings, what
// "Cancelar", "Restaurar" and "Aceptar" leave behind, and the list rules.
#include <filesystem>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "../support/DEInstalado.h"
#include "GlyphImages.h"
#include "JPLEngine.h"
#include "RuedaSetupForm.h"
#include "SpinEdit.h"
#include "TextUtil.h"
#include "WheelFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace RuedaSetupForm;

TEST(RuedaSetupModel, Rules) {
    struct Case {
        const char* texto;
        Int32 actual, lo, hi, esperado;
    } cases[] = {{"40", 8, 6, 30, 30}, {"4", 12, 8, 24, 8}, {" 10 ", 8, 6, 30, 10},
                 {"abc", 9, 6, 30, 9}, {"", 9, 6, 30, 9},   {"99999999999", 9, 6, 30, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadSize(c.texto, c.actual, c.lo, c.hi), c.esperado) << c.texto;

    const auto l = GlyphFontList({"DejaVu Sans", "Symbol"});
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "Segoe UI Symbol");
    EXPECT_EQ(l[5], "Arial Unicode MS");
    EXPECT_EQ(l[6], "DejaVu Sans");
    int i = -1;
    EXPECT_EQ(ListWithName({"A", "B"}, "B", i).size(), 2u);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(ListWithName({"A", "B"}, "Falta", i).front(), "Falta");
    EXPECT_EQ(i, 0);

    // Which ephemeris, its range and where its file is; without one, how to get it.
    const std::string alta = " (NASA/JPL) - alta precision en posiciones planetarias.\r\n";
    const struct {
        TEfemeridesInstaladas e;
        std::string esperado;
    } efemerides[] = {
        {{false, "", "", {}, "/p/jpl/"},
         "Efemerides JPL no encontradas en /p/jpl/: las posiciones salen de las series "
         "analiticas (VSOP87).\r\n" + JPLEngine::ComoInstalar()},
        {{true, "Rango permitido: 1960 – 2059 AD", "DE405", {"/p/jpl/lnxp1960p2059.421"}, "/p/jpl/"},
         "Efemerides JPL DE405" + alta +
             "Rango permitido: 1960 – 2059 AD.\r\nArchivo: /p/jpl/lnxp1960p2059.421"},
        {{true, "", "DE405, DE441", {"/p/jpl/a.421", "/p/jpl/b.441"}, "/p/jpl/"},
         "Efemerides JPL DE405, DE441" + alta +
             "Rango segun archivos en la carpeta jpl.\r\nCarpeta: /p/jpl/"},
    };
    for (const auto& c : efemerides) EXPECT_EQ(EphemerisText(c.e), c.esperado);
    // What a user can do: which file, in which real folder; nothing of
    // set-up scripts or settings keys.
    const std::string como = JPLEngine::ComoInstalar();
    EXPECT_NE(como.find("en la carpeta " + TextUtil::CitarExterno(JPLEngine::CarpetaJPL()) + " "),
              std::string::npos);
    for (const char* ajeno : {"scripts/", "setup.sh", ".ini", "ManifestUrl"})
        EXPECT_EQ(como.find(ajeno), std::string::npos) << ajeno;
    EXPECT_EQ(InitialPage(5), 2);
    EXPECT_EQ(InitialPage(1), 1);
    EXPECT_EQ(InitialPage(7), 0);
}

struct SetupFixture : ::testing::Test {
    RuedaDefaults defaults;
    TImageList glifos = GlyphImages::CreateImgGlifos();
    int aplicados = 0;
    TColor elegido = ColorRGB(1, 2, 3);

    void SetUp() override {
        ComunData::RestablecerColores();
        Rueda::ApplyRuedaColors();
        SetColorChooserForTests([this](QWidget*, TColor& c) {
            c = elegido;
            return true;
        });
    }
    void TearDown() override {
        SetColorChooserForTests({});
        Rueda::ApplyRuedaColors();
    }
    std::unique_ptr<TRuedaSetupForm> Open(int pagina = 0) {
        auto f = std::make_unique<TRuedaSetupForm>(nullptr, &glifos);
        f->Prepare({}, pagina, {[this] { ++aplicados; }, {}});
        f->show();
        return f;
    }
    template <class T>
    static T* Find(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void Click(QWidget& w, const char* name) {
        QTest::mouseClick(Find<QPushButton>(w, name), Qt::LeftButton);
    }
};

TEST_F(SetupFixture, ColourThenCancelRestoresEverything) {
    const TRuedaConfig antes = Rueda::RuedaCfg;
    const TColor solAntes = ComunData::Colores().Planetas[1];
    auto f = Open(1);
    Click(*f, "btnPlaneta1");
    EXPECT_EQ(Rueda::RuedaCfg.PlanetColor[1], elegido);
    EXPECT_EQ(ComunData::Colores().Planetas[1], elegido);
    EXPECT_GT(aplicados, 0);
    const int antesCancelar = aplicados;
    Click(*f, "btnCancelar");
    EXPECT_TRUE(Rueda::RuedaCfg == antes);
    EXPECT_EQ(ComunData::Colores().Planetas[1], solAntes);
    EXPECT_GT(aplicados, antesCancelar);  // the wheel repaints as it was
}

TEST_F(SetupFixture, SignButtonsOnlyInTwelveColourMode) {
    auto f = Open(1);
    Click(*f, "btnSigno3");
    EXPECT_EQ(Rueda::RuedaCfg.SignColor[3], TRuedaConfig{}.SignColor[3]);
    QTest::mouseClick(f->findChild<QGroupBox*>("rgSignMode")->findChildren<QRadioButton*>()[2],
                      Qt::LeftButton);
    EXPECT_EQ(Rueda::RuedaCfg.SignColorMode, 2);
    Click(*f, "btnSigno3");
    EXPECT_EQ(Rueda::RuedaCfg.SignColor[3], elegido);
    f->reject();
}

TEST_F(SetupFixture, GeneralPage) {
    Rueda::RuedaCfg.DmsFontName = "Fuente Que No Existe";
    Rueda::RuedaCfg.SignRingMode = 0;
    Rueda::RuedaCfg.UseWindowsGlyphs = false;
    JPLEngine::LiberarCatalogo();
    auto f = Open(0);
    auto* cbFont = Find<QComboBox>(*f, "cbFont");
    EXPECT_EQ(cbFont->itemText(0), "Fuente Que No Existe");
    EXPECT_EQ(cbFont->currentIndex(), 0);
    EXPECT_TRUE(Find<QLabel>(*f, "lblEfemerides")->text().contains("no encontradas"));
    EXPECT_TRUE(Find<QLabel>(*f, "lblEfemerides")
                    ->text()
                    .contains(QString::fromStdString(JPLEngine::CarpetaJPL())));

    auto* cbSize = Find<QComboBox>(*f, "cbSize");
    cbSize->lineEdit()->setText("40");
    emit cbSize->lineEdit()->editingFinished();
    EXPECT_EQ(Rueda::RuedaCfg.DmsFontPt, 30);
    auto* cbGlyphSize = Find<QComboBox>(*f, "cbGlyphSize");
    cbGlyphSize->setEnabled(true);
    cbGlyphSize->lineEdit()->setText("4");
    emit cbGlyphSize->lineEdit()->editingFinished();
    EXPECT_EQ(Rueda::RuedaCfg.GlyphFontPt, 8);

    // Picking a glyph font turns the font glyphs on.
    auto* chk = Find<QCheckBox>(*f, "chkWindowsGlyphs");
    EXPECT_FALSE(chk->isChecked());
    auto* cbGlyph = Find<QComboBox>(*f, "cbGlyphFont");
    cbGlyph->setCurrentIndex(1);
    emit cbGlyph->activated(1);
    EXPECT_TRUE(chk->isChecked());
    EXPECT_TRUE(Rueda::RuedaCfg.UseWindowsGlyphs);
    EXPECT_EQ(Rueda::RuedaCfg.GlyphFontName, cbGlyph->itemText(1).toStdString());

    // A highlighted item of an open list previews at once.
    emit cbFont->highlighted(1);
    EXPECT_EQ(Rueda::RuedaCfg.DmsFontName, cbFont->itemText(1).toStdString());

    const fs::path dir = fs::path(QV_ARTIFACTS_DIR);
    fs::create_directories(dir);
    f->grab().save(QString::fromStdString((dir / "RuedaSetupForm.png").string()));

    Click(*f, "btnRestaurar");
    auto radios = f->findChild<QGroupBox*>("rgSignRingMode")->findChildren<QRadioButton*>();
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_EQ(radios[1]->text(), "Por elementos (30° por signo)");
    EXPECT_EQ(Rueda::RuedaCfg.DmsFontPt, 8);
    f->reject();
    EXPECT_EQ(Rueda::RuedaCfg.DmsFontName, "Fuente Que No Existe");
}

TEST_F(SetupFixture, EphemerisGroupNamesTheInstalledFile) {
    QV_REQUIERE_DE_INSTALADO();
    JPLEngine::EscanearCarpeta(ArchivoDEInstalado());
    auto f = Open(0);
    const QString t = Find<QLabel>(*f, "lblEfemerides")->text();
    EXPECT_TRUE(t.startsWith("Efemerides JPL DE405 (NASA/JPL)")) << t.toStdString();
    EXPECT_TRUE(t.contains("Rango permitido: 1960")) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromStdString("Archivo: " + ArchivoDEInstalado())));
    fs::create_directories(fs::path(QV_ARTIFACTS_DIR));
    f->grab().save(QString::fromStdString(
        (fs::path(QV_ARTIFACTS_DIR) / "RuedaSetupForm_jpl.png").string()));
    f->reject();
    JPLEngine::LiberarCatalogo();
}

TEST_F(SetupFixture, RestorePositionsThenAccept) {
    Rueda::RuedaCfg.PosGlifo = 500;
    Rueda::RuedaCfg.PosCentro = 150;
    Rueda::RuedaCfg.PlanetColor[2] = ColorRGB(9, 9, 9);
    TOpcionesGenerales op;
    op.HoraFormato24 = true;
    QObject contexto;  // a late timer dies with this frame
    QTimer::singleShot(0, &contexto, [this] {
        auto* d = dynamic_cast<TRuedaSetupForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto* tabs = d->findChild<QTabWidget*>();
        EXPECT_EQ(tabs->currentIndex(), 2);
        // An unreadable spin keeps its field.
        Find<TSpinEdit>(*d, "sePiRx")->SetText("x");
        fs::create_directories(fs::path(QV_ARTIFACTS_DIR));
        for (int p = 0; p < 3; ++p) {
            tabs->setCurrentIndex(p);
            d->grab().save(
                QString::fromStdString((fs::path(QV_ARTIFACTS_DIR) /
                                        ("RuedaSetupForm_pagina" + std::to_string(p) + ".png"))
                                           .string()));
        }
        tabs->setCurrentIndex(2);
        Click(*d, "btnRestaurar");
        Click(*d, "btnOK");
    });
    EXPECT_TRUE(TRuedaSetupForm::Execute(nullptr, op, 5, {}, &glifos));
    EXPECT_TRUE(op.HoraFormato24);
    const TRuedaConfig d;
    EXPECT_EQ(Rueda::RuedaCfg.PosGlifo, d.PosGlifo);
    EXPECT_EQ(Rueda::RuedaCfg.PosRx, d.PosRx);
    EXPECT_EQ(Rueda::RuedaCfg.PosCentro, d.PosCentro);
    EXPECT_EQ(Rueda::RuedaCfg.PosOut2, d.PosOut2);
    EXPECT_EQ(Rueda::RuedaCfg.PlanetBlockShiftExtPx, d.PlanetBlockShiftExtPx);
    EXPECT_EQ(Rueda::RuedaCfg.PlanetColor[2], ColorRGB(9, 9, 9));
}

}  // namespace
