#include "NumText.h"

#include <langinfo.h>
#include <locale.h>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <system_error>

namespace NumText {
namespace {

std::string WithSep(const char* b, const char* e, char sep) {
    std::string s(b, e);
    if (sep != '.')
        for (char& c : s)
            if (c == '.') c = sep;
    return s;
}

// Digits, one optional leading sign, point, exponent: anything else (blanks,
// "inf", "nan", hex) is refused before from_chars sees it.
bool ParseDecimal(std::string_view s, double& out) {
    if (s.empty() || s.size() > 400) return false;
    char buf[404];
    size_t n = 0;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        if (s[0] == '-') buf[n++] = '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    // Mantissa must start with a digit or a point followed by a digit.
    const char first = s[i];
    if (!(first >= '0' && first <= '9') &&
        !(first == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9'))
        return false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
        buf[n++] = c;
    }
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

std::string FormatFixed(double v, int decimals, char sep) {
    if (decimals < 0) decimals = 0;
    if (decimals > 100) decimals = 100;
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return std::string();
    return WithSep(buf, r.ptr, sep);
}

std::string FormatShortest(double v, char sep) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) return std::string();
    return WithSep(buf, r.ptr, sep);
}

std::string FormatInt(int64_t v, int width) {
    char buf[32];
    // Magnitude as unsigned so the most negative value has a form too.
    uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const auto r = std::to_chars(buf, buf + sizeof buf, mag);
    std::string digits(buf, r.ptr);
    std::string out;
    if (v < 0) out += '-';
    if (width > 64) width = 64;
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<size_t>(width) - digits.size(), '0');
    out += digits;
    return out;
}

bool TryParseFloat(std::string_view s, char sep, double& out) {
    if (sep == '.') return ParseDecimal(s, out);
    if (s.find('.') != std::string_view::npos || s.size() > 400) return false;
    std::string t(s);
    for (char& c : t)
        if (c == sep) c = '.';
    return ParseDecimal(t, out);
}

bool TryParseFloatAny(std::string_view s, double& out) {
    const bool comma = s.find(',') != std::string_view::npos;
    const bool point = s.find('.') != std::string_view::npos;
    if (comma && point) return false;
    return TryParseFloat(s, comma ? ',' : '.', out);
}

bool TryParseInt(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    // Digits only from here: from_chars takes no sign or blank for an unsigned
    // type, and must consume the rest.
    uint64_t mag = 0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), mag);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    const uint64_t limit = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                               : uint64_t(std::numeric_limits<int64_t>::max());
    if (mag > limit) return false;
    out = neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
    return true;
}

bool TryParseInt32(std::string_view s, int32_t& out) {
    int64_t v;
    if (!TryParseInt(s, v) || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace NumText

namespace NumText {
namespace {
std::atomic<char> gScreenSep{'.'};
}

char ScreenDecimalSeparator() { return gScreenSep.load(std::memory_order_relaxed); }

void SetScreenDecimalSeparator(char sep) { gScreenSep.store(sep, std::memory_order_relaxed); }

void InitScreenDecimalSeparatorFromLocale() {
    char sep = '.';
    // A private locale object: the process keeps LC_NUMERIC "C".
    if (locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        const char* radix = nl_langinfo_l(RADIXCHAR, loc);
        // Only a one-byte separator can be used; others keep the point.
        if (radix && radix[0] != '\0' && radix[1] == '\0') sep = radix[0];
        freelocale(loc);
    }
    SetScreenDecimalSeparator(sep);
}

bool TryParseScreen(std::string_view s, double& out) {
    const char sep = ScreenDecimalSeparator();
    if (sep != '.' && s.find(sep) != std::string_view::npos) return TryParseFloat(s, sep, out);
    return TryParseFloat(s, '.', out);
}

std::string FormatScreen(double v, int decimals) {
    return FormatFixed(v, decimals, ScreenDecimalSeparator());
}

}  // namespace NumText
