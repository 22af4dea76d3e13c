// The vector tolerances window: cell texts and orb reading by tables, then
// the window driven through its buttons against a real settings file.
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "FormToleranciasAspectos.h"
#include "IniFile.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "StringGrid.h"

namespace {

namespace fs = std::filesystem;
using namespace FormToleranciasAspectos;

// TPE rises by half a degree per row, from 1 to 7, so a reading from the wrong row shows; TCE and
// TPA are constant but differ from each other, so a swapped table shows too. All the values are
// exact in binary and can be compared with ==.
TTablasOrbes Sample() {
    TTablasOrbes o;
    for (int k = 0; k < 13; ++k) {
        o.TPE[k] = 1 + k * 0.5L;
        o.TCE[k] = 2;
        o.TPA[k] = 3.25L;
    }
    return o;
}

// Reads in binary mode so that line endings count in the before and after comparisons. A file that
// cannot be opened gives an empty string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own settings file and records the warnings in avisos instead of showing
// them. The process id in the folder name keeps test processes running at the same time apart. The
// order of the members matters: file is built from dir, so dir must be declared first.
struct TolFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("qv_tol_" + std::to_string(::getpid()));
    fs::path file = dir / "config.ini";
    std::vector<MsgDlg::TRequest> avisos;
    void SetUp() override {
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test opens the file. The section is foreign to the orbs and serves to show that saving
        // them leaves it alone.
        std::ofstream(file) << "[Otra]\nClave=1\n";
        NumText::SetScreenDecimalSeparator(',');
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            avisos.push_back(r);
            return true;
        });
    }
    void TearDown() override {
        // The handler captures this fixture and the separator is shared by the whole process, so
        // both are put back before the next test runs.
        MsgDlg::SetHandlerForTests({});
        NumText::SetScreenDecimalSeparator('.');
        fs::remove_all(dir);
    }
    // Runs Execute with the dialog driven by `act` once it is shown.
    template <class F>
    bool Run(TTablasOrbes& orbes, TIniFile* ini, F act) {
        // Execute blocks until the window closes, so the actions are queued beforehand: the zero
        // timer fires once the dialog's own event loop runs, when the dialog is the active modal
        // widget. Thus act has to end by closing the window, or Execute does not return.
        QObject contexto;  // a late timer dies with this call
        QTimer::singleShot(0, &contexto, [act] {
            auto* d = dynamic_cast<TFormToleranciasAspectos*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
        });
        return TFormToleranciasAspectos::Execute(orbes, ini);
    }
    static void Click(TFormToleranciasAspectos& d, const char* name) {
        QTest::mouseClick(d.findChild<QPushButton*>(name), Qt::LeftButton);
    }
};

// CellText takes the column first, then the row. Row 0 and column 0 hold headings, column 1 the
// angle, and columns 2 to 4 the tables TPE, TCE and TPA. Row r shows index r - 1: cell (2, 2) is
// TPE[1] = 1 + 0.5, written "1,5" with the comma set. A column past the last gives an empty text.
TEST(TolerancesModel, CellTexts) {
    NumText::SetScreenDecimalSeparator(',');
    const TTablasOrbes o = Sample();
    EXPECT_EQ(CellText(o, 0, 0), "Vector");
    EXPECT_EQ(CellText(o, 4, 0), "Asc Planetas-Casas");
    EXPECT_EQ(CellText(o, 1, 1), "0°");
    EXPECT_EQ(CellText(o, 1, 13), "180°");
    EXPECT_EQ(CellText(o, 0, 1), ComunData::NombreAspecto(0));
    EXPECT_EQ(CellText(o, 2, 2), "1,5");
    EXPECT_EQ(CellText(o, 4, 13), "3,25");
    EXPECT_EQ(CellText(o, 5, 1), "");
    NumText::SetScreenDecimalSeparator('.');
}

// Finite numbers are brought into 0 to 15, so "20" reads as 15 and "-3" as 0. Either comma or
// point serves as decimal mark, but not both in one text. Infinities are refused, not clamped, or
// "inf" would pass as 15.
TEST(TolerancesModel, ReadOrb) {
    NumText::SetScreenDecimalSeparator(',');
    // A text that does not read leaves the orb as it was (7).
    struct Case {
        const char* texto;
        bool lee;
        Extended esperado;
    } cases[] = {
        {"20", true, 15},     {"-3", true, 0},       {"15", true, 15},  {" 2,5 ", true, 2.5L},
        {"2.5", true, 2.5L},  {"0", true, 0},        {"", false, 7},    {"abc", false, 7},
        {"nan", false, 7},    {"inf", false, 7},     {"-inf", false, 7}, {"1e400", false, 7},
        {"1,000.5", false, 7},
    };
    for (const Case& c : cases) {
        Extended orbe = 7;
        EXPECT_EQ(ReadOrb(c.texto, orbe), c.lee) << c.texto;
        EXPECT_EQ(orbe, c.esperado) << c.texto;
    }
    NumText::SetScreenDecimalSeparator('.');
}

TEST_F(TolFixture, ApplyWritesEditedAndUnchangedValues) {
    TIniFile ini(file);
    TTablasOrbes orbes = Sample();
    const bool ok = Run(orbes, &ini, [](TFormToleranciasAspectos& d) {
        // Row 1 of the grid is index 0 of each table, so these three edits go to TPE[0], TCE[0]
        // and TPA[0]; the first two lie outside the range and come back as 15 and 0.
        d.Grid()->SetCell(2, 1, "20");
        d.Grid()->SetCell(3, 1, "-3");
        d.Grid()->SetCell(4, 1, "15");
        fs::create_directories(fs::path(QV_ARTIFACTS_DIR));
        d.grab().save(QString::fromStdString(
            (fs::path(QV_ARTIFACTS_DIR) / "FormToleranciasAspectos.png").string()));
        Click(d, "btnAplicar");
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(orbes.TPE[0], 15);
    EXPECT_EQ(orbes.TCE[0], 0);
    EXPECT_EQ(orbes.TPA[0], 15);
    EXPECT_EQ(orbes.TPE[1], 1.5L);
    EXPECT_EQ(orbes.TCE[1], 2);
    // A second TIniFile is opened after saving, so the check does not lean on the object that
    // wrote. Keys count from 1, thus "13" is index 12, and the default of -1 cannot be mistaken
    // for an orb, which is never below 0.
    TIniFile leido(file);
    EXPECT_EQ(leido.ReadFloat("TPE", "1", -1), 15);
    // Values equal to those read are written too.
    EXPECT_EQ(leido.ReadFloat("TPA", "13", -1), 3.25);
    EXPECT_EQ(leido.ReadInteger("Otra", "Clave", 0), 1);
    EXPECT_TRUE(avisos.empty());
}

// A cell that is not a number is named to the user; the window stays open and
// nothing is taken or written until it reads.
TEST_F(TolFixture, UnreadableCellIsToldAndKeepsTheWindowOpen) {
    TIniFile ini(file);
    const std::string antes = Bytes(file);
    TTablasOrbes orbes = Sample();
    bool abiertaTrasAviso = false;
    std::string escritoTrasAviso;
    const bool ok = Run(orbes, &ini, [&](TFormToleranciasAspectos& d) {
        d.Grid()->SetCell(2, 1, "9");
        d.Grid()->SetCell(3, 5, "abc");
        Click(d, "btnAplicar");
        abiertaTrasAviso = d.isVisible();
        escritoTrasAviso = Bytes(file);
        // Cell (2, 1) already reads 9, yet TPE[0] is still 1: one bad cell holds back the good
        // ones as well. The selection moves to the bad cell, column 3 and row 5, which is TCE[4].
        EXPECT_EQ(d.Orbes().TPE[0], 1);
        EXPECT_EQ(d.Grid()->Col(), 3);
        EXPECT_EQ(d.Grid()->Row(), 5);
        d.Grid()->SetCell(3, 5, "4,5");
        Click(d, "btnAplicar");
    });
    EXPECT_TRUE(abiertaTrasAviso);
    EXPECT_EQ(escritoTrasAviso, antes);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].Text, "El orbe de " + ComunData::NombreAspecto(4) +
                                  " en \"Ecliptico Casas\" no es un número: \"abc\".\n"
                                  "Escriba un valor de 0 a 15 grados, por ejemplo 4,5.");
    ASSERT_TRUE(ok);
    EXPECT_EQ(orbes.TPE[0], 9);
    EXPECT_EQ(orbes.TCE[4], 4.5L);
}

// Restoring acts on the window only; until Apply is pressed neither the caller's tables nor the
// file may change.
TEST_F(TolFixture, RestoreThenCancelChangesNothing) {
    TIniFile ini(file);
    const std::string antes = Bytes(file);
    TTablasOrbes orbes = Sample();
    const bool ok = Run(orbes, &ini, [](TFormToleranciasAspectos& d) {
        Click(d, "btnRestaurar");
        Click(d, "btnCancelar");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(orbes.TPE, Sample().TPE);
    EXPECT_EQ(orbes.TPA, Sample().TPA);
    EXPECT_EQ(Bytes(file), antes);
}

TEST_F(TolFixture, RestoreThenApplyWritesDefaults) {
    TIniFile ini(file);
    TTablasOrbes orbes = Sample();
    ASSERT_TRUE(Run(orbes, &ini, [](TFormToleranciasAspectos& d) {
        Click(d, "btnRestaurar");
        Click(d, "btnAplicar");
    }));
    TTablasOrbes def;
    ComunData::OrbesPorDefecto(def);
    EXPECT_EQ(orbes.TPE, def.TPE);
    EXPECT_EQ(orbes.TCE, def.TCE);
    TIniFile leido(file);
    EXPECT_EQ(leido.ReadFloat("TPE", "1", -1), static_cast<double>(def.TPE[0]));
}

TEST_F(TolFixture, FailedWriteWarnsAndKeepsEdits) {
    // The folder "falta" is never created, so the file cannot be written. Execute still returns
    // true and the caller gets the edit, row 3 being TPE[2]; the failure shows only as one
    // warning.
    TIniFile ini(dir / "falta" / "config.ini");
    TTablasOrbes orbes = Sample();
    ASSERT_TRUE(Run(orbes, &ini, [](TFormToleranciasAspectos& d) {
        d.Grid()->SetCell(2, 3, "9");
        Click(d, "btnAplicar");
    }));
    EXPECT_EQ(orbes.TPE[2], 9);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].Text, kErrorGuardar);
}

}  // namespace
