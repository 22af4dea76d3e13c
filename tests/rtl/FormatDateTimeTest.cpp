// Date-time patterns of the tables and editors, and the screen separator.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <locale.h>

#include "DateTimeRtl.h"
#include "NumText.h"

namespace {

TEST(FormatDateTime, TablePatterns) {
    using DateTimeRtl::EncodeDateTime;
    struct {
        const char* fmt;
        TDateTime dt;
        const char* want;
    } cases[] = {
        {"dd mmm yyyy", EncodeDateTime(1990, 1, 5, 0, 0, 0, 0), "05 ene 1990"},
        {"dd mmm yyyy", EncodeDateTime(2024, 12, 31, 0, 0, 0, 0), "31 dic 2024"},
        {"hh:nn:ss.zzz", EncodeDateTime(1990, 1, 5, 7, 4, 9, 45), "07:04:09.045"},
        // Before 1899-12-30 the time of day is the fraction's magnitude.
        {"dd/mm/yyyy hh:nn", -4.75, "26/12/1899 18:00"},
        // 12-hour clock: hour 0 is 12 am, noon 12 pm, the pattern's case kept.
        {"hh:nn am/pm", EncodeDateTime(1991, 1, 1, 0, 5, 0, 0), "12:05 am"},
        {"hh:nn am/pm", EncodeDateTime(1991, 1, 1, 12, 0, 0, 0), "12:00 pm"},
        {"h AM/PM", EncodeDateTime(1991, 1, 1, 23, 0, 0, 0), "11 PM"},
        {"dddd, dd-mmm-yyyy", EncodeDateTime(1991, 1, 1, 2, 0, 0, 0), "martes, 01-ene-1991"},
        {"d/m/yy 'h'", EncodeDateTime(2005, 3, 7, 0, 0, 0, 0), "7/3/05 h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeRtl::FormatDateTime(c.fmt, c.dt), c.want) << c.fmt;
    // A value no calendar day holds gives no text rather than a wrong date.
    EXPECT_EQ(DateTimeRtl::FormatDateTime("dd mmm yyyy", 1e12), "");
    EXPECT_EQ(DateTimeRtl::ShortMonthName(0), "");
}

TEST(ScreenDecimalSeparator, SetExplicitlyAndFromTheLocale) {
    const char saved = NumText::ScreenDecimalSeparator();
    NumText::SetScreenDecimalSeparator(',');
    EXPECT_EQ(NumText::FormatScreen(2.5, 2), "2,50");
    NumText::SetScreenDecimalSeparator('.');
    EXPECT_EQ(NumText::FormatScreen(-0.125, 4), "-0.1250");

    // The user's locale is read without changing the process locale.
    if (locale_t es = newlocale(LC_NUMERIC_MASK, "es_ES.UTF-8", static_cast<locale_t>(nullptr))) {
        freelocale(es);
        const std::string processSep = localeconv()->decimal_point;
        const char* old = std::getenv("LC_ALL");
        const std::string keep = old ? old : "";
        setenv("LC_ALL", "es_ES.UTF-8", 1);
        NumText::InitScreenDecimalSeparatorFromLocale();
        EXPECT_EQ(NumText::ScreenDecimalSeparator(), ',');
        setenv("LC_ALL", "C", 1);
        NumText::InitScreenDecimalSeparatorFromLocale();
        EXPECT_EQ(NumText::ScreenDecimalSeparator(), '.');
        if (old)
            setenv("LC_ALL", keep.c_str(), 1);
        else
            unsetenv("LC_ALL");
        EXPECT_EQ(std::string(localeconv()->decimal_point), processSep);
    }
    NumText::SetScreenDecimalSeparator(saved);
}

}  // namespace
