#pragma once
// Numbers as text with an explicit decimal separator, independent of the
// process locale.
#include <string>
#include <string_view>
#include <cstdint>

namespace NumText {

// Fixed decimals, like "%.2f" / "0.00" (ties of the decimal expansion as printf).
std::string FormatFixed(double v, int decimals, char sep = '.');
// Shortest text that reads back to the same double.
std::string FormatShortest(double v, char sep = '.');
// Integer with zero padding to at least `width` digits (sign not counted), like "%.2d".
std::string FormatInt(int64_t v, int width = 0);

// Whole-text parsers: no surrounding blanks, no inf/nan/hex; false on anything else.
bool TryParseFloat(std::string_view s, char sep, double& out);
// Accepts either ',' or '.' as the decimal separator (only one separator char).
bool TryParseFloatAny(std::string_view s, double& out);
bool TryParseInt(std::string_view s, int64_t& out);
bool TryParseInt32(std::string_view s, int32_t& out);

} // namespace NumText
