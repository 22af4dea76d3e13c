#pragma once
// Small text helpers with ASCII-only case rules (never locale dependent).
#include <string>
#include <string_view>
#include <vector>

namespace TextUtil {

std::string Trim(std::string_view s);        // strips bytes <= 0x20 at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);   // ASCII letters only
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);   // <0, 0, >0
std::vector<std::string> Split(std::string_view s, char sep);

} // namespace TextUtil
