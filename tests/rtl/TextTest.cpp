#include "TextUtil.h"
#include "Win1252.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Win1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Win1252::ToUtf8(all);
    EXPECT_TRUE(Win1252::IsValidUtf8(utf8));
    bool lossless = false;
    EXPECT_EQ(Win1252::FromUtf8(utf8, &lossless), all);
    EXPECT_TRUE(lossless);
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Win1252::FromUtf8(Win1252::ToUtf8(one)), one) << b;
    }
}

TEST(Win1252, Mappings) {
    struct {
        unsigned char b;
        char32_t cp;
        const char* utf8;
    } cases[] = {
        {0x41, U'A', "A"},
        {0x80, 0x20AC, "\xE2\x82\xAC"},
        {0x81, 0x81, "\xC2\x81"},
        {0x8D, 0x8D, "\xC2\x8D"},
        {0x8F, 0x8F, "\xC2\x8F"},
        {0x90, 0x90, "\xC2\x90"},
        {0x9D, 0x9D, "\xC2\x9D"},
        {0x9F, 0x178, "\xC5\xB8"},
        {0xF1, 0xF1, "\xC3\xB1"},
        {0xB0, 0xB0, "\xC2\xB0"},
        {0x96, 0x2013, "\xE2\x80\x93"},
        {0x00, 0, std::string_view("\0", 1).data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.b));
        EXPECT_EQ(Win1252::ByteToCodePoint(c.b), c.cp);
        const std::string one(1, static_cast<char>(c.b));
        EXPECT_EQ(Win1252::ToUtf8(one), std::string(c.utf8, c.b == 0 ? 1 : std::strlen(c.utf8)));
    }
}

TEST(Win1252, UnmappableAndInvalidTextIsLossy) {
    struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"\xE6\x97\xA5", "?"},         // outside the code page
        {"\xC2\x80", "?"},             // U+0080 has no byte
        {"a\xC3", "a?"},               // truncated sequence
        {"\xC0\x80", "??"},            // overlong
        {"\xED\xA0\x80", "???"},       // surrogate
        {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
        {"M\xE1laga", "M?laga"},       // raw Windows-1252 is not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        bool lossless = true;
        EXPECT_FALSE(Win1252::IsValidUtf8(c.in) && c.in != "\xE6\x97\xA5" && c.in != "\xC2\x80");
        EXPECT_EQ(Win1252::FromUtf8(c.in, &lossless), c.out);
        EXPECT_FALSE(lossless);
    }
    EXPECT_TRUE(Win1252::IsValidUtf8("Málaga ñ € \xF0\x9F\x98\x80"));
    EXPECT_TRUE(Win1252::IsValidUtf8(""));
}

TEST(TextUtil, TrimStripsControlBytesAndBlanksOnly) {
    EXPECT_EQ(TextUtil::Trim("\t\x01 ab c \r\n"), "ab c");
    EXPECT_EQ(TextUtil::Trim("   "), "");
    EXPECT_EQ(TextUtil::Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // no-break space stays
    EXPECT_EQ(TextUtil::TrimLeft("  a "), "a ");
    EXPECT_EQ(TextUtil::TrimRight("  a "), "  a");
}

TEST(TextUtil, CaseRulesAreAsciiOnly) {
    EXPECT_EQ(TextUtil::UpperCase("ñandú abc-Z"), "ñANDú ABC-Z");
    EXPECT_EQ(TextUtil::LowerCase("ÑANDÚ ABC-z"), "ÑandÚ abc-z");
    EXPECT_TRUE(TextUtil::SameText("General", "gENERAL"));
    EXPECT_FALSE(TextUtil::SameText("Ñ", "ñ"));
    EXPECT_FALSE(TextUtil::SameText("abc", "abcd"));
    EXPECT_EQ(TextUtil::CompareText("abc", "ABC"), 0);
    EXPECT_LT(TextUtil::CompareText("abc", "ABD"), 0);
    EXPECT_GT(TextUtil::CompareText("b", "A"), 0);
    EXPECT_LT(TextUtil::CompareText("ab", "abc"), 0);
    // Letters sort before '_' as upper case, whatever the case written.
    EXPECT_LT(TextUtil::CompareText("a", "_"), 0);
}

TEST(TextUtil, SplitKeepsEmptyParts) {
    EXPECT_EQ(TextUtil::Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(TextUtil::Split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(TextUtil::Split("x;", ';'), (std::vector<std::string>{"x", ""}));
}

TEST(TextUtil, LatinUpperCaseIndependentOfTheLocale) {
    struct Caso {
        const char* texto;
        const char* mayus;
    } casos[] = {
        {"éxito y ñandú", "ÉXITO Y ÑANDÚ"},
        {"àçõøþ ÿ šœž", "ÀÇÕØÞ Ÿ ŠŒŽ"},
        {"ß µ ÷ €", "ß µ ÷ €"},          // no single upper case here, or no letter
        {"abc\xE9\xC3", "ABC\xE9\xC3"},  // invalid bytes kept
        {"ÉXITO", "ÉXITO"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TextUtil::UpperCaseLatin(c.texto), c.mayus) << c.texto;
    EXPECT_TRUE(TextUtil::SameTextLatin("Elección", "ELECCIÓN"));
    EXPECT_FALSE(TextUtil::SameTextLatin("Eleccion", "ELECCIÓN"));
}

// Outside text cannot reorder or break the message it is quoted in: it is
// isolated, and what would act on the text around it is made visible.
TEST(TextUtil, CitarExternoIsolatesAndNeutralisesOutsideText) {
    const std::string fsi = "\u2068", pdi = "\u2069", x = "\uFFFD";
    const struct {
        const char* caso;
        std::string texto, citado;
    } casos[] = {
        {"plain path", "/home/ana/Quorvalind/jpl", "/home/ana/Quorvalind/jpl"},
        {"accents and Hebrew kept", "/datos/año/שלום", "/datos/año/שלום"},
        {"right-to-left override", "/opt/\u202Eabc/x", "/opt/" + x + "abc/x"},
        {"every bidi control", "\u202A\u202B\u202C\u202D\u200E\u200F\u061C\u2066\u2067\u2068\u2069",
         x + x + x + x + x + x + x + x + x + x + x},
        {"line breaks and tabs", "uno\r\ndos\nres\ttres\u2028\u2029", "uno dos res tres  "},
        {"other controls", "a\1b\33[31m\177\u0085\u009B", "a" + x + "b" + x + "[31m" + x + " " + x},
        {"invalid bytes", "a\xFF\xC3(\xE2\x82\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80",
         "a" + x + x + "(" + x + x + x + x + x + x + x + x + x + x + x},
        {"cut at the end", "fin\xE2\x82", "fin" + x + x},
        {"empty", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextUtil::CitarExterno(c.texto), fsi + c.citado + pdi) << c.caso;
}

}  // namespace
