#include "IniFile.h"

#include "AtomicFile.h"
#include "NumText.h"
#include "TextUtil.h"
#include "Win1252.h"

#include <algorithm>
#include <charconv>

namespace {

using TextUtil::SameText;
using TextUtil::Trim;
using Lines = std::vector<std::string>;
constexpr size_t npos = static_cast<size_t>(-1);

// A file that exists but cannot be read sets `unreadable`: a write must not
// replace it with what little the write itself knows.
Lines LoadLines(const std::filesystem::path& path, bool* unreadable = nullptr) {
    Lines lines;
    std::string bytes;
    const bool ok = AtomicFile::ReadFile(path, bytes, TIniFile::kMaxBytes);
    if (unreadable) {
        std::error_code ec;
        *unreadable = !ok && std::filesystem::exists(path, ec);
    }
    if (!ok) return lines;
    std::string_view v(bytes);
    if (v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
    size_t start = 0;
    while (start < v.size()) {
        size_t e = v.find('\n', start);
        const size_t next = e == std::string_view::npos ? v.size() : e + 1;
        if (e == std::string_view::npos) e = v.size();
        std::string_view line = v.substr(start, e - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Files once written by other tools may hold Windows-1252 lines.
        lines.push_back(Win1252::IsValidUtf8(line) ? std::string(line) : Win1252::ToUtf8(line));
        start = next;
    }
    return lines;
}

// Section header name, when the line is one.
bool HeaderName(const std::string& line, std::string& name) {
    const std::string t = TextUtil::TrimLeft(line);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    name = Trim(
        std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Key and raw value of a "key=value" line; comments and other lines give false.
bool KeyValue(const std::string& line, std::string& key, std::string_view& raw) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(std::string_view(line).substr(0, eq));
    if (key.empty() || key[0] == ';' || key[0] == '[') return false;
    raw = std::string_view(line).substr(eq + 1);
    return true;
}

std::string CleanValue(std::string_view raw) {
    std::string v = Trim(raw);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
    return v;
}

size_t FindSection(const Lines& lines, const std::string& section) {
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i)
        if (HeaderName(lines[i], name) && SameText(name, Trim(section))) return i;
    return npos;
}

size_t SectionEnd(const Lines& lines, size_t header) {
    std::string name;
    size_t i = header + 1;
    while (i < lines.size() && !HeaderName(lines[i], name)) ++i;
    return i;
}

size_t FindKey(const Lines& lines, size_t header, const std::string& key) {
    const size_t end = SectionEnd(lines, header);
    const std::string k = Trim(key);
    std::string name;
    std::string_view raw;
    for (size_t i = header + 1; i < end; ++i)
        if (KeyValue(lines[i], name, raw) && SameText(name, k)) return i;
    return npos;
}

bool Lookup(const std::filesystem::path& path, const std::string& section, const std::string& key,
            std::string& value) {
    const Lines lines = LoadLines(path);
    const size_t h = FindSection(lines, section);
    if (h == npos) return false;
    const size_t k = FindKey(lines, h, key);
    if (k == npos) return false;
    std::string name;
    std::string_view raw;
    KeyValue(lines[k], name, raw);
    value = CleanValue(raw);
    return true;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A value that would not read back as written (outer blanks, outer quotes)
// is written inside one more pair of quotes.
std::string EncodeValue(const std::string& v) {
    const bool quoted = v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0];
    if (quoted || Trim(v) != v) return '"' + v + '"';
    return v;
}

bool LoadForWrite(const std::filesystem::path& path, Lines& lines, std::string& error) {
    bool unreadable = false;
    lines = LoadLines(path, &unreadable);
    if (unreadable) {
        error = "No se pudo leer el archivo \"" + TextUtil::CitarExterno(path.string()) + "\"";
        return false;
    }
    return true;
}

// Whole file, UTF-8 with CR LF, through an atomic save.
bool Save(const std::filesystem::path& path, const Lines& lines, std::string& error) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    if (!AtomicFile::WriteFileAtomic(path, out, &error)) return false;
    error.clear();
    return true;
}

// A removal that found nothing leaves the file as it is and succeeds.
bool SaveIfChanged(const std::filesystem::path& path, const Lines& lines, bool changed,
                   std::string& error) {
    if (!changed) {
        error.clear();
        return true;
    }
    return Save(path, lines, error);
}

}  // namespace

TIniFile::TIniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    std::string v;
    return Lookup(path_, section, key, v) ? v : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    std::string v;
    if (!Lookup(path_, section, key, v)) return def;
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        // Up to 32 bits of hexadecimal; the high bit gives a negative value.
        const std::string_view hex = std::string_view(v).substr(2);
        uint32_t r = 0;
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), r, 16);
        if (hex.size() > 8 || ec != std::errc() || end != hex.data() + hex.size()) return def;
        return static_cast<int>(static_cast<int32_t>(r));
    }
    int32_t r;
    return NumText::TryParseInt32(v, r) ? r : def;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
    std::string v;
    double r;
    if (!Lookup(path_, section, key, v) || !NumText::TryParseFloatAny(v, r)) return def;
    return r;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

namespace {

bool NombresValidos(const std::string& sec, const std::string& k, const std::string& value) {
    return !(sec.empty() || sec.find(']') != std::string::npos || HasLineBreak(sec) || k.empty() ||
             k.find('=') != std::string::npos || k[0] == ';' || k[0] == '[' || HasLineBreak(k) ||
             HasLineBreak(value));
}

// Puts one value into the lines; false when the line was already as wanted.
bool PonerValor(Lines& lines, const std::string& sec, const std::string& k,
                const std::string& value) {
    const std::string encoded = EncodeValue(value);
    const size_t h = FindSection(lines, sec);
    if (h == npos) {
        lines.push_back("[" + sec + "]");
        lines.push_back(k + "=" + encoded);
        return true;
    }
    const size_t at = FindKey(lines, h, k);
    if (at != npos) {
        std::string name;
        std::string_view raw;
        KeyValue(lines[at], name, raw);
        std::string line = name + "=" + encoded;
        if (line == lines[at]) return false;
        lines[at] = std::move(line);
        return true;
    }
    // After the section's last entry, before the blank lines that part it from the next.
    size_t pos = SectionEnd(lines, h);
    while (pos > h + 1 && Trim(lines[pos - 1]).empty()) --pos;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), k + "=" + encoded);
    return true;
}

}  // namespace

bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    return WriteValues(section, {{key, value}});
}

bool TIniFile::WriteValues(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<TValor> todos;
    todos.reserve(values.size());
    for (const auto& [key, value] : values) todos.push_back({section, key, value});
    return WriteValues(todos);
}

bool TIniFile::WriteValues(const std::vector<TValor>& values) {
    for (const TValor& v : values) {
        const std::string sec = Trim(v.Seccion), k = Trim(v.Clave);
        if (!NombresValidos(sec, k, v.Valor)) {
            lastError_ = "No se puede guardar la clave \"" + k + "\" de la sección \"" + sec +
                         "\" en \"" + TextUtil::CitarExterno(path_.string()) +
                         "\": nombre o valor no válido";
            return false;
        }
    }
    Lines lines;
    if (!LoadForWrite(path_, lines, lastError_)) return false;
    bool changed = false;
    for (const TValor& v : values)
        changed |= PonerValor(lines, Trim(v.Seccion), Trim(v.Clave), v.Valor);
    return SaveIfChanged(path_, lines, changed, lastError_);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, NumText::FormatInt(value));
}

bool TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    return WriteString(section, key, NumText::FormatShortest(value, '.'));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const {
    return FindSection(LoadLines(path_), section) != npos;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    const Lines lines = LoadLines(path_);
    const size_t h = FindSection(lines, section);
    return h != npos && FindKey(lines, h, key) != npos;
}

bool TIniFile::EraseSection(const std::string& section) {
    Lines lines;
    if (!LoadForWrite(path_, lines, lastError_)) return false;
    bool changed = false;
    // Every copy of the section goes, so the name no longer exists afterwards.
    for (size_t h = FindSection(lines, section); h != npos; h = FindSection(lines, section)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(h),
                    lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, h)));
        changed = true;
    }
    return SaveIfChanged(path_, lines, changed, lastError_);
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    Lines lines;
    if (!LoadForWrite(path_, lines, lastError_)) return false;
    const size_t h = FindSection(lines, section);
    bool changed = false;
    if (h != npos)
        for (size_t k = FindKey(lines, h, key); k != npos; k = FindKey(lines, h, key)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
            changed = true;
        }
    return SaveIfChanged(path_, lines, changed, lastError_);
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    std::string name;
    for (const auto& l : LoadLines(path_))
        if (HeaderName(l, name) &&
            std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return SameText(n, name); }))
            names.push_back(name);
    return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    for (auto& kv : ReadSectionValues(section)) keys.push_back(std::move(kv.first));
    return keys;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(
    const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    const Lines lines = LoadLines(path_);
    const size_t h = FindSection(lines, section);
    if (h == npos) return out;
    const size_t end = SectionEnd(lines, h);
    std::string name;
    std::string_view raw;
    for (size_t i = h + 1; i < end; ++i) {
        if (!KeyValue(lines[i], name, raw)) continue;
        if (std::none_of(out.begin(), out.end(),
                         [&](const auto& p) { return SameText(p.first, name); }))
            out.emplace_back(name, CleanValue(raw));
    }
    return out;
}
