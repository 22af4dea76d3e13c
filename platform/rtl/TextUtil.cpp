#include "TextUtil.h"

namespace TextUtil {
namespace {
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
inline char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char Low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The code point of the two-byte sequence at s[i], or 0 when there is none.
char32_t DosBytes(std::string_view s, size_t i) {
    if (i + 1 >= s.size()) return 0;
    const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]);
    if (b0 < 0xC2 || b0 > 0xDF || (b1 & 0xC0) != 0x80) return 0;
    return static_cast<char32_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
}

void AgregarDosBytes(std::string& out, char32_t cp) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

char32_t MayusculaLatina(char32_t cp) {
    if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
    switch (cp) {
    case 0xFF: return 0x178;   // ÿ
    case 0x161: return 0x160;  // š
    case 0x153: return 0x152;  // œ
    case 0x17E: return 0x17D;  // ž
    default: return cp;
    }
}
}  // namespace

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b])) ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1])) --e;
    return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Up(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Low(c);
    return r;
}

int CompareText(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = static_cast<unsigned char>(Up(a[i]));
        const int cb = static_cast<unsigned char>(Up(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string UpperCaseLatin(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // Every letter with a case pair here is ASCII or a two-byte sequence.
        const char32_t cp = DosBytes(s, i);
        if (cp != 0) {
            AgregarDosBytes(r, MayusculaLatina(cp));
            i += 2;
        } else {
            r += Up(s[i]);
            ++i;
        }
    }
    return r;
}

bool SameTextLatin(std::string_view a, std::string_view b) {
    return UpperCaseLatin(a) == UpperCaseLatin(b);
}

std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

}  // namespace TextUtil

namespace TextUtil {

namespace {

// The length of the valid UTF-8 sequence at s[i] and its code point; 0 when
// the bytes there are not one (overlong, surrogate, beyond U+10FFFF, cut).
size_t SecuenciaUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    char32_t minimo = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
        minimo = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
        minimo = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
        minimo = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Characters that could reorder or break the message around them.
bool Peligroso(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E ||
           cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool Salto(char32_t cp) {
    return cp == '\r' || cp == '\n' || cp == '\t' || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string CitarExterno(std::string_view Texto) {
    static constexpr const char* kSustituto = "\xEF\xBF\xBD";  // U+FFFD
    std::string r = "\xE2\x81\xA8";                            // U+2068 FIRST STRONG ISOLATE
    r.reserve(Texto.size() + 6);
    for (size_t i = 0; i < Texto.size();) {
        char32_t cp = 0;
        const size_t n = SecuenciaUtf8(Texto, i, cp);
        if (n == 0) {
            r += kSustituto;
            ++i;
            continue;
        }
        if (Salto(cp)) {
            r += ' ';
            if (cp == '\r' && i + 1 < Texto.size() && Texto[i + 1] == '\n') ++i;
        } else if (Peligroso(cp)) {
            r += kSustituto;
        } else {
            r.append(Texto.substr(i, n));
        }
        i += n;
    }
    r += "\xE2\x81\xA9";  // U+2069 POP DIRECTIONAL ISOLATE
    return r;
}

}  // namespace TextUtil
