#pragma once
// Small text helpers with ASCII-only case rules (never locale dependent).
#include <string>
#include <string_view>
#include <vector>

namespace TextUtil {

std::string Trim(std::string_view s);  // strips bytes <= 0x20 at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);  // <0, 0, >0
std::vector<std::string> Split(std::string_view s, char sep);

// Upper-casing of UTF-8 text for the letters the Windows-1252 code page holds
// (ASCII, the Latin-1 letters, and the pairs of Š, Œ, Ž, Ÿ), by their Unicode
// case pairs and never by the process locale: Spanish text such as "Éxito"
// gives "ÉXITO" under any locale. Other characters and invalid bytes are kept.
std::string UpperCaseLatin(std::string_view utf8);
// Equal after UpperCaseLatin.
bool SameTextLatin(std::string_view a, std::string_view b);

// Outside text (a path, a file name, a server's words) as it goes into a
// message: isolated from the text around it (U+2068 ... U+2069), so that its
// direction cannot reorder the message, with each invalid UTF-8 byte, control
// character and bidirectional control shown as U+FFFD and line breaks and
// tabs as blanks.
std::string CitarExterno(std::string_view Texto);

}  // namespace TextUtil
