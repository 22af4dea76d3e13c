#include "NumText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using namespace NumText;

namespace {

// Honour the environment's locale, so the run under es_ES.UTF-8 really has a
// comma locale active while these routines run.
const bool kLocaleSet = [] {
    std::setlocale(LC_ALL, "");
    return true;
}();

TEST(NumText, EnvironmentLocaleIsActive) {
    const char* lcAll = std::getenv("LC_ALL");
    if (lcAll && std::strncmp(lcAll, "es_ES", 5) == 0) {
        // Fails when the CI did not generate the locale.
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        EXPECT_STREQ(buf, "1,5");
    }
    EXPECT_TRUE(kLocaleSet);
}

TEST(NumText, FormatFixed) {
    struct {
        double v;
        int dec;
        char sep;
        const char* want;
    } cases[] = {
        {1.005, 2, '.', "1.00"},  // 1.005 is slightly below in binary
        {0.125, 2, '.', "0.12"},  // exact tie
        {0.375, 2, '.', "0.38"},
        {2.5, 0, '.', "2"},
        {-1.5, 1, ',', "-1,5"},
        {1234.5678, 2, ',', "1234,57"},
        {0.0, 3, ',', "0,000"},
        {-0.001, 2, '.', "-0.00"},
        {1e20, 1, '.', "100000000000000000000.0"},
        {12.0, 0, ',', "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(FormatFixed(c.v, c.dec, c.sep), c.want);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", c.dec, c.v);
        std::string printfForm = buf;
        for (char& ch : printfForm)
            if (ch == ',' || ch == '.') ch = c.sep;
        EXPECT_EQ(FormatFixed(c.v, c.dec, c.sep), printfForm);
    }
}

TEST(NumText, FormatShortestRoundTrips) {
    struct {
        double v;
        char sep;
        const char* want;
    } cases[] = {
        {0.1, '.', "0.1"},       {-0.5, ',', "-0,5"}, {1.0 / 3, '.', "0.3333333333333333"},
        {1e21, '.', "1e+21"},    {100.0, '.', "100"}, {4.5, ',', "4,5"},
        {5e-324, '.', "5e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(FormatShortest(c.v, c.sep), c.want);
    }
    std::mt19937_64 rng(20240601);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        for (const char sep : {'.', ','}) {
            double back = 0;
            ASSERT_TRUE(TryParseFloat(FormatShortest(v, sep), sep, back)) << FormatShortest(v, sep);
            ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << FormatShortest(v, sep);
        }
    }
}

TEST(NumText, FormatInt) {
    EXPECT_EQ(FormatInt(5, 2), "05");
    EXPECT_EQ(FormatInt(-5, 2), "-05");
    EXPECT_EQ(FormatInt(123, 2), "123");
    EXPECT_EQ(FormatInt(7, 4), "0007");
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(0, 2), "00");
    EXPECT_EQ(FormatInt(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4d", -42);
    EXPECT_EQ(FormatInt(-42, 4), buf);
}

TEST(NumText, ParseFloatAcceptsTheWholeTextOnly) {
    struct {
        const char* s;
        char sep;
        bool ok;
        double v;
    } cases[] = {
        {"1.5", '.', true, 1.5},
        {"-0.25", '.', true, -0.25},
        {"+3", '.', true, 3},
        {"1e3", '.', true, 1000},
        {"1E-2", '.', true, 0.01},
        {".5", '.', true, 0.5},
        {"5.", '.', true, 5},
        {"1,5", ',', true, 1.5},
        {"-0,125", ',', true, -0.125},
        {"", '.', false, 0},
        {" 1", '.', false, 0},
        {"1 ", '.', false, 0},
        {"inf", '.', false, 0},
        {"-inf", '.', false, 0},
        {"nan", '.', false, 0},
        {"infinity", '.', false, 0},
        {"0x1A", '.', false, 0},
        {"0x1p3", '.', false, 0},
        {"1,5", '.', false, 0},
        {"1.5", ',', false, 0},
        {"1.5.2", '.', false, 0},
        {"abc", '.', false, 0},
        {"1e", '.', false, 0},
        {"-", '.', false, 0},
        {".", '.', false, 0},
        {"1e999", '.', false, 0},
        {"--1", '.', false, 0},
        {"+-1", '.', false, 0},
        {"1-2", '.', false, 0},
        {"\xC2\xA0"
         "1",
         '.', false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.s << "\" sep " << c.sep);
        double v = -99;
        EXPECT_EQ(TryParseFloat(c.s, c.sep, v), c.ok);
        if (c.ok)
            EXPECT_EQ(v, c.v);
        else
            EXPECT_EQ(v, -99);  // untouched on failure
    }
}

TEST(NumText, ParseFloatAnySeparator) {
    double v = 0;
    EXPECT_TRUE(TryParseFloatAny("4,5", v));
    EXPECT_EQ(v, 4.5);
    EXPECT_TRUE(TryParseFloatAny("4.5", v));
    EXPECT_EQ(v, 4.5);
    EXPECT_TRUE(TryParseFloatAny("7", v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(TryParseFloatAny("1,000.5", v));
    EXPECT_FALSE(TryParseFloatAny("1,0,0", v));
    EXPECT_FALSE(TryParseFloatAny("nan", v));
}

// A typed number: the screen separator or the point, nothing else.
TEST(NumText, ParseScreenTakesTheUsersSeparatorAndThePoint) {
    const char saved = ScreenDecimalSeparator();
    struct {
        char sep;
        const char* s;
        bool ok;
        double v;
    } cases[] = {
        {',', "4,5", true, 4.5},  {',', "4.5", true, 4.5},    {',', "-0,25", true, -0.25},
        {',', "7", true, 7},      {',', "1,000.5", false, 0}, {',', "abc", false, 0},
        {',', "", false, 0},      {'.', "4.5", true, 4.5},    {'.', "4,5", false, 0},
    };
    for (const auto& c : cases) {
        SetScreenDecimalSeparator(c.sep);
        double v = -99;
        EXPECT_EQ(TryParseScreen(c.s, v), c.ok) << c.sep << " " << c.s;
        EXPECT_EQ(v, c.ok ? c.v : -99) << c.sep << " " << c.s;
    }
    SetScreenDecimalSeparator(saved);
}

TEST(NumText, ParseInt) {
    struct {
        const char* s;
        bool ok;
        int64_t v;
    } cases[] = {
        {"42", true, 42},
        {"-7", true, -7},
        {"+7", true, 7},
        {"007", true, 7},
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"1.0", false, 0},
        {"0x10", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"12abc", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        int64_t v = -99;
        EXPECT_EQ(TryParseInt(c.s, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.v : -99);
    }
    int32_t i = 0;
    EXPECT_TRUE(TryParseInt32("-2147483648", i));
    EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(TryParseInt32("2147483648", i));
}

}  // namespace
