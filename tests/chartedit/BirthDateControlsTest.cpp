// The date trio: reading with calendar and era rules, writing, the range hint
// and the acceptance messages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QWidget>
#include <vector>

#include "BirthDateControls.h"
#include "MsgDlg.h"
#include "SpinEdit.h"
#include "SpinWrap.h"

namespace BDC = BirthDateControls;

namespace {

// Three bare controls on an unshown parent widget stand for the date trio. Messages go into
// avisos_ instead of a dialog, so a test can check both the text of a warning and that none was
// given.
class BirthDateControlsTest : public testing::Test {
protected:
    void SetUp() override {
        // c_ holds plain pointers to the fixture's own controls, so what a test sets on dia_, mes_
        // or anio_ is what the functions under test read.
        c_ = {&dia_, &mes_, &anio_};
        BDC::SetupDateControls(c_);
        BDC::FillMonthCombo(&mes_);
        // The handler captures this, so TearDown has to put an empty one in its place before the
        // fixture is destroyed.
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            avisos_.push_back(r.Text);
            return true;
        });
    }
    void TearDown() override { MsgDlg::SetHandlerForTests({}); }
    // Takes the month as 1 to 12, while the combo counts from 0. Month 0 therefore becomes index
    // -1, which Qt treats as no selection; the "no month chosen" case relies on this.
    void Poner(const char* d, int mes, const char* a) {
        dia_.SetText(d);
        mes_.setCurrentIndex(mes - 1);
        anio_.SetText(a);
    }

    QWidget w_;
    TSpinEdit dia_{&w_}, anio_{&w_};
    QComboBox mes_{&w_};
    BDC::TControlesFecha c_;
    std::vector<std::string> avisos_;
};

// The table pairs raw control contents with the verdict and the astronomical year. With the era
// flag set, year n before Christ reads as 1 - n: 384 gives -383 and 1 gives 0. 29 February passes
// in 2000, which divides by 400, but not in 1900, which divides only by 100.
TEST_F(BirthDateControlsTest, ReadingChecksTheCalendarAndTheEra) {
    const struct {
        const char* d;
        int m;
        const char* a;
        bool ac;
        bool ok;
        int y;
    } casos[] = {
        {"31", 2, "2001", false, false, 0},
        {"29", 2, "2000", false, true, 2000},
        {"29", 2, "1900", false, false, 0},
        {"30", 2, "384", true, true, -383},  // before Christ: no month-length check
        {"1", 1, "1", true, true, 0},
        {"1", 1, "0", false, false, 0},
        {"0", 1, "2000", false, false, 0},
        {"32", 1, "2000", false, false, 0},
        {"", 1, "2000", false, false, 0},
        {"1", 1, "", false, false, 0},
        {"1", 0, "2000", false, false, 0},  // no month chosen
    };
    for (const auto& c : casos) {
        Poner(c.d, c.m, c.a);
        // Starting from -1 shows that a refused reading really writes zeros into all three outputs
        // and does not just leave them as they were.
        int y = -1, m = -1, d = -1;
        EXPECT_EQ(BDC::TryGetDateEra(c_, c.ac, y, m, d), c.ok) << c.d << "/" << c.m << "/" << c.a;
        EXPECT_EQ(y, c.y) << c.d << "/" << c.m << "/" << c.a;
        if (!c.ok) {
            EXPECT_EQ(m, 0);
            EXPECT_EQ(d, 0);
        }
    }
    // A missing control makes the reading fail. The blank test looks at the year alone: it says no
    // here, because the last case left 2000 in the box, and yes when the year control itself is
    // null.
    BDC::TControlesFecha sinMes{&dia_, nullptr, &anio_};
    int y, m, d;
    EXPECT_FALSE(BDC::TryGetDate(sinMes, y, m, d));
    EXPECT_TRUE(BDC::IsYearBlank(sinMes) == false);
    EXPECT_TRUE(BDC::IsYearBlank({&dia_, &mes_, nullptr}));
}

TEST_F(BirthDateControlsTest, WritingWithEraAndText) {
    // Writing turns the sign round again: 1 - (-383) = 384. Year 0 is the exception, since it
    // leaves the year box empty instead of showing 1, although a typed 1 with the era flag does
    // read as 0.
    BDC::SetYMDEra(c_, true, -383, 2, 28);
    EXPECT_EQ(anio_.Text(), "384");
    EXPECT_EQ(mes_.currentText(), "Feb");
    EXPECT_EQ(dia_.Text(), "28");
    BDC::SetYMDEra(c_, true, 0, 3, 1);
    EXPECT_EQ(anio_.Text(), "");
    EXPECT_TRUE(BDC::IsYearBlank(c_));
    BDC::SetYMDEra(c_, false, 1985, 7, 4);
    EXPECT_EQ(BDC::DateToText(c_), "04.07.1985");

    BDC::SetFromText(c_, "09.11.1989");
    int y, m, d;
    ASSERT_TRUE(BDC::TryGetDate(c_, y, m, d));
    // Packing the date into one number compares three parts at once: 1989 * 10000 + 11 * 100 + 9 =
    // 19891109.
    EXPECT_EQ(y * 10000 + m * 100 + d, 19891109);
    // Text that cannot be read as a date must leave the previous one in the controls.
    BDC::SetFromText(c_, "no es fecha");
    EXPECT_EQ(BDC::DateToText(c_), "09.11.1989");

    BDC::SetDateTime(c_, -1.0);  // ignored
    EXPECT_EQ(BDC::DateToText(c_), "09.11.1989");
    // The value counts days from 1899-12-30, so 2.0 is two days later. Reading the controls back
    // must give the same number.
    BDC::SetDateTime(c_, 2.0);  // 1900-01-01
    EXPECT_EQ(BDC::DateToText(c_), "01.01.1900");
    TDateTime f = 0;
    ASSERT_TRUE(BDC::TryGetDateTime(c_, f));
    EXPECT_EQ(f, 2.0);

    BDC::ClearDate(c_);
    EXPECT_EQ(dia_.Text(), "");
    EXPECT_EQ(mes_.currentIndex(), -1);
    EXPECT_EQ(BDC::DateToText(c_), "");
    // Empty controls are filled with today's date.
    BDC::EnsureValidDate(c_);
    const QDate hoy = QDate::currentDate();
    ASSERT_TRUE(BDC::TryGetDate(c_, y, m, d));
    EXPECT_EQ(QDate(y, m, d), hoy);
}

TEST_F(BirthDateControlsTest, MonthItemsAndRangeHint) {
    QComboBox pocos;
    pocos.addItems({"x", "y", "z"});
    // The short list is replaced by the twelve months, yet the chosen position must survive: index
    // 2 was "z" and is now the third month.
    pocos.setCurrentIndex(2);
    BDC::FillMonthCombo(&pocos);
    ASSERT_EQ(pocos.count(), 12);
    EXPECT_EQ(pocos.itemText(0), "Ene");
    EXPECT_EQ(pocos.itemText(11), "Dic");
    EXPECT_EQ(pocos.currentIndex(), 2);
    QComboBox lleno;
    lleno.addItem("propio");
    BDC::EnsureMonthItems(&lleno);  // only an empty list is filled
    EXPECT_EQ(lleno.count(), 1);

    // These hints and limits come from the SetupDateControls call in SetUp; the test itself has
    // set nothing on the controls yet.
    EXPECT_EQ(dia_.Hint(), "Día");
    EXPECT_EQ(anio_.MinValue(), 1);
    EXPECT_EQ(anio_.MaxValue(), 9999);
    const QString hint = anio_.Hint();
    EXPECT_TRUE(hint.startsWith("Año\n")) << hint.toStdString();
    // Every reading refreshes the hint; the range text is added once.
    int y = 0, m = 0, d = 0;
    Poner("1", 1, "2000");
    BDC::ReadDate(c_, y, m, d);
    BDC::ReadDate(c_, y, m, d);
    EXPECT_EQ(anio_.Hint(), hint);
    // The flag widens the range below zero, so that years can be entered with a sign.
    BDC::SetYearRange(&anio_, true);
    EXPECT_EQ(anio_.MinValue(), -9999);
}

TEST_F(BirthDateControlsTest, ReadDateEraRestoresTheLastGoodDate) {
    // The three variables go in as the last good date and come out changed only on success. 31
    // April does not exist, so the first call writes 17.05.1990 back into the controls and leaves
    // y alone.
    int y = 1990, m = 5, d = 17;
    Poner("31", 4, "2001");
    EXPECT_FALSE(BDC::ReadDateEra(c_, y, m, d, true));
    EXPECT_EQ(BDC::DateToText(c_), "17.05.1990");
    EXPECT_EQ(y, 1990);

    Poner("3", 4, "2001");
    EXPECT_TRUE(BDC::ReadDateEra(c_, y, m, d, true));
    EXPECT_EQ(y * 10000 + m * 100 + d, 20010403);

    // ReadDate leaves the controls alone.
    y = 1990, m = 5, d = 17;
    // The same impossible date now stays on screen, and no message is raised: the caller decides
    // what to do with the refusal.
    Poner("31", 4, "2001");
    EXPECT_FALSE(BDC::ReadDate(c_, y, m, d));
    EXPECT_EQ(dia_.Text(), "31");
    EXPECT_TRUE(avisos_.empty());
}

TEST_F(BirthDateControlsTest, AstronomicalYearZeroAndTheGregorianSwitch) {
    // Astronomical year 0 is 1 BC, the one year refused here. The last argument decides whether
    // the user is told: true adds a message, false refuses silently, so the count stays at 1.
    EXPECT_FALSE(BDC::ValidarFechaAstronomica(0, 3, 1, true));
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_EQ(avisos_[0],
              "El año \"1 AC\" no está soportado por una limitación interna.\r\n"
              "Probá con \"2 AC\" o un año posterior.\r\nLa fecha no fue aceptada.");
    EXPECT_FALSE(BDC::ValidarFechaAstronomica(0, 3, 1, false));
    EXPECT_EQ(avisos_.size(), 1u);
    // 30 February passes because the year is negative, in line with the reading rule for dates
    // before Christ.
    EXPECT_TRUE(BDC::ValidarFechaAstronomica(-383, 2, 30, true));
    EXPECT_TRUE(BDC::ValidarFechaAstronomica(2024, 6, 1, true));

    // An impossible calendar date is refused without a message even though the last argument is
    // true; the count checked below is still that of the year 0 warning.
    EXPECT_FALSE(BDC::TryEncodeDate(2001, 2, 29, true));
    EXPECT_TRUE(BDC::TryEncodeDate(2000, 2, 29, true));
    EXPECT_EQ(avisos_.size(), 1u);

    // The cases close in on the switch from both sides: the day before and the day itself, then
    // the neighbouring months and years, where month or year alone must decide whatever the day
    // is.
    const struct {
        int y, m, d;
        bool greg;
    } casos[] = {{1582, 10, 14, false}, {1582, 10, 15, true}, {1582, 9, 30, false},
                 {1582, 11, 1, true},   {1583, 1, 1, true},   {1500, 12, 31, false}};
    for (const auto& c : casos)
        EXPECT_EQ(BDC::EsFechaGregoriana(c.y, c.m, c.d), c.greg) << c.y << "-" << c.m << "-" << c.d;
}

}  // namespace
