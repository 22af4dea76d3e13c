#pragma once
// Numbers as text with an explicit decimal separator, independent of the
// process locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace NumText {

// Fixed decimals, like "%.2f" / "0.00" (ties of the decimal expansion as printf).
std::string FormatFixed(double v, int decimals, char sep = '.');
// Shortest text that reads back to the same double.
std::string FormatShortest(double v, char sep = '.');
// Integer with zero padding to at least `width` digits (sign not counted), like "%.2d".
std::string FormatInt(int64_t v, int width = 0);

// The decimal separator of numbers shown on screen: one value for the whole
// process, taken from the user's locale at start-up (tests set it directly).
char ScreenDecimalSeparator();
void SetScreenDecimalSeparator(char sep);
// Reads the separator of the user's numeric locale (LC_ALL / LC_NUMERIC /
// LANG) without touching the process locale; '.' when it cannot be read.
void InitScreenDecimalSeparatorFromLocale();
// FormatFixed with the screen separator.
std::string FormatScreen(double v, int decimals);

// Whole-text parsers: no surrounding blanks, no inf/nan/hex; false on anything else.
bool TryParseFloat(std::string_view s, char sep, double& out);
// Accepts either ',' or '.' as the decimal separator (only one separator char).
bool TryParseFloatAny(std::string_view s, double& out);
// A number typed by the user: the screen separator or the point.
bool TryParseScreen(std::string_view s, double& out);
bool TryParseInt(std::string_view s, int64_t& out);
bool TryParseInt32(std::string_view s, int32_t& out);

}  // namespace NumText
