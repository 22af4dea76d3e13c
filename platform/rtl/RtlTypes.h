#pragma once
// Scalar types with the sizes the chart records and files rely on.
#include <cstdint>
#include <stdexcept>

using Extended = long double;  // 80-bit extended on x86-64
using TDateTime = double;      // days since 1899-12-30
using Single = float;
using Integer = int32_t;
using Int32 = int32_t;
using Word = uint16_t;
using Byte = uint8_t;
using Boolean = bool;

// Raised by the encode routines on an invalid date or time (Spanish message).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Colour as a 32-bit value with red in the low byte (0x00BBGGRR), as the
// settings file stores colours.
using TColor = Int32;
constexpr TColor ColorRGB(Byte r, Byte g, Byte b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
