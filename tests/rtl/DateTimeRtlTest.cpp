#include "DateTimeRtl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace DateTimeRtl;

namespace {

struct DateTimeCase {
    double dt;
    int y, mo, d, h, mi, s, ms;
};

// Both directions: before 1899-12-30 the day is the integral part toward zero
// and the time of day is the absolute fraction.
const DateTimeCase kBothWays[] = {
    {-4.75, 1899, 12, 26, 18, 0, 0, 0}, {-1.25, 1899, 12, 29, 6, 0, 0, 0},
    {0.25, 1899, 12, 30, 6, 0, 0, 0},   {1.5, 1899, 12, 31, 12, 0, 0, 0},
    {36526.0, 2000, 1, 1, 0, 0, 0, 0},  {0.0, 1899, 12, 30, 0, 0, 0, 0},
    {-693593.0, 1, 1, 1, 0, 0, 0, 0},   {2958465.0, 9999, 12, 31, 0, 0, 0, 0},
    {60.0, 1900, 2, 28, 0, 0, 0, 0},    {61.0, 1900, 3, 1, 0, 0, 0, 0},
    {-36522.0, 1800, 1, 1, 0, 0, 0, 0}, {45351.0, 2024, 2, 29, 0, 0, 0, 0},
};

TEST(DateTimeRtl, DecodesAndEncodesBothWays) {
    for (const auto& c : kBothWays) {
        SCOPED_TRACE(c.dt);
        int y, mo, d, h, mi, s, ms;
        ASSERT_TRUE(DecodeDateTime(c.dt, y, mo, d, h, mi, s, ms));
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(mo, c.mo);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(ms, c.ms);
        EXPECT_EQ(EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), c.dt);
    }
}

TEST(DateTimeRtl, MillisecondsRoundTheWholeValueTiesToEven) {
    struct {
        double dt;
        int d, h, mi, s, ms;
    } cases[] = {
        // 1/2048 day is exactly 42187.5 ms and 3/2048 exactly 126562.5 ms.
        {1.0 / 2048, 30, 0, 0, 42, 188},
        {3.0 / 2048, 30, 0, 2, 6, 562},
        {-3.0 / 2048, 30, 0, 2, 6, 562},
        // Just under midnight rounds into the next day.
        {1.0 - 0.4 / 86400000.0, 31, 0, 0, 0, 0},
        {1.0 - 0.6 / 86400000.0, 30, 23, 59, 59, 999},
        {EncodeTime(13, 14, 15, 16), 30, 13, 14, 15, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        int y, mo, d, h, mi, s, ms;
        ASSERT_TRUE(DecodeDateTime(c.dt, y, mo, d, h, mi, s, ms));
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(ms, c.ms);
    }
}

TEST(DateTimeRtl, ValidityChecks) {
    struct {
        int y, m, d;
        bool ok;
    } dates[] = {
        {2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {1, 1, 1, true},     {0, 1, 1, false},     {9999, 12, 31, true}, {10000, 1, 1, false},
        {2024, 0, 1, false}, {2024, 13, 1, false}, {2024, 4, 31, false}, {2024, 1, 0, false},
        {-5, 1, 1, false},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        TDateTime dt;
        EXPECT_EQ(TryEncodeDate(c.y, c.m, c.d, dt), c.ok);
        if (!c.ok) {
            EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
        }
    }
    struct {
        int h, m, s, ms;
        bool ok;
    } times[] = {
        {0, 0, 0, 0, true},   {23, 59, 59, 999, true}, {24, 0, 0, 0, false}, {0, 60, 0, 0, false},
        {0, 0, 60, 0, false}, {0, 0, 0, 1000, false},  {-1, 0, 0, 0, false}, {0, 0, 0, -1, false},
    };
    for (const auto& c : times) {
        SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << ":" << c.s << "." << c.ms);
        TDateTime dt;
        EXPECT_EQ(TryEncodeTime(c.h, c.m, c.s, c.ms, dt), c.ok);
    }
    EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), std::runtime_error);
    EXPECT_EQ(EncodeTime(18, 0, 0, 0), 0.75);
}

TEST(DateTimeRtl, OutOfRangeValuesDecodeToZeros) {
    const double bad[] = {-693594.0,
                          2958466.0,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (const double v : bad) {
        SCOPED_TRACE(v);
        int y = 9, mo = 9, d = 9, h = 9, mi = 9, s = 9, ms = 9;
        EXPECT_FALSE(DecodeDateTime(v, y, mo, d, h, mi, s, ms));
        EXPECT_EQ(y + mo + d + h + mi + s + ms, 0);
    }
}

TEST(DateTimeRtl, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_TRUE(IsLeapYear(1600));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2024, 12), 31);
    EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

TEST(DateTimeRtl, Weekdays) {
    struct {
        double dt;
        int sunday1, monday1;
    } cases[] = {
        {36526.0, 7, 6},                 // 2000-01-01, Saturday
        {36526.99, 7, 6},  {0.0, 7, 6},  // 1899-12-30, Saturday
        {-4.75, 3, 2},                   // 1899-12-26, Tuesday
        {45292.5, 2, 1},                 // 2024-01-01, Monday
        {-693593.0, 2, 1},               // 0001-01-01, Monday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        EXPECT_EQ(DayOfWeek(c.dt), c.sunday1);
        EXPECT_EQ(DayOfTheWeek(c.dt), c.monday1);
    }
}

TEST(DateTimeRtl, AddingDaysAndMonthsKeepsTheTimeOfDay) {
    struct {
        double dt;
        int days;
        double want;
    } dayCases[] = {
        {36526.5, 1, 36527.5}, {-4.75, 1, -3.75},
        {-4.75, 5, 1.75},   // crosses 1899-12-30: 1899-12-31 18:00
        {0.25, -1, -1.25},  // 1899-12-29 06:00, not a mirrored time
        {1.5, -3, -2.5},       {-0.25, 1, 1.25},
    };
    for (const auto& c : dayCases) {
        SCOPED_TRACE(testing::Message() << c.dt << " + " << c.days);
        EXPECT_EQ(IncDay(c.dt, c.days), c.want);
    }
    struct {
        double dt;
        int months;
        double want;
    } monthCases[] = {
        {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
        {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
        {EncodeDateTime(2024, 3, 15, 12, 0, 0, 0), -14, EncodeDateTime(2023, 1, 15, 12, 0, 0, 0)},
        {EncodeDate(2024, 12, 31), 2, EncodeDate(2025, 2, 28)},
        {-4.75, 1, EncodeDateTime(1900, 1, 26, 18, 0, 0, 0)},
        {EncodeDateTime(1900, 1, 26, 18, 0, 0, 0), -1, -4.75},
    };
    for (const auto& c : monthCases) {
        SCOPED_TRACE(testing::Message() << c.dt << " + " << c.months << " months");
        EXPECT_EQ(IncMonth(c.dt, c.months), c.want);
    }
}

TEST(DateTimeRtl, TruncFracAndParts) {
    EXPECT_EQ(Trunc(-4.75), -4.0);
    EXPECT_EQ(Frac(-4.75), -0.75);
    EXPECT_EQ(TimeOf(-4.75), 0.75);
    EXPECT_EQ(DateOf(-4.75), -4.0);
    EXPECT_EQ(Trunc(4.75), 4.0);
    EXPECT_EQ(Frac(4.75), 0.75);
}

TEST(DateTimeRtl, RoundTiesToEven) {
    struct {
        double x;
        int64_t want;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {2.4999999, 2},
        {2.5000001, 3},
        {-7.2, -7},
        {1e18, 1000000000000000000},
        {4503599627370497.0, 4503599627370497},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Round(c.x), c.want);
        EXPECT_EQ(Round(static_cast<long double>(c.x)), c.want);
    }
    EXPECT_EQ(Round(0.5L + 1e-18L), 1);  // extended precision is kept
    EXPECT_EQ(Round(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Round(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Round(-1e300), std::numeric_limits<int64_t>::min());
}

TEST(DateTimeRtl, NowIsAPlausibleUtcMoment) {
    const TDateTime now = NowUTC();
    EXPECT_GT(now, EncodeDate(2024, 1, 1));
    EXPECT_LT(now, EncodeDate(2100, 1, 1));
}

}  // namespace
