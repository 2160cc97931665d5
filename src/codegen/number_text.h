// Number text: a 32-bit float as a numeric literal of the generated source, seven significant
// digits at most, a blank in the sign position for values that are not negative.
//
//   SingleToText(0.5f)        -> " .5"          SingleToText(-30.0f)    -> "-30"
//   SingleToText(12345678.0f) -> " 1.234568E+7" SingleToText(0.01234567f) -> " 1.234567E-2"
//   SingleToText(NaN)         -> " 0"           SingleToText(-inf)      -> "-9.999999E+998"
#pragma once

#include <cstddef>
#include <string>

namespace pathinc {

// The longest text SingleToText can produce ("-9.999999E+998").
inline constexpr std::size_t kMaxNumberText = 14;

// Writes the text of `value` to `out` (no terminator) and returns its length, 2 to 14.
std::size_t SingleToChars(float value, char* out);

// The text of `value` as a string.
std::string SingleToText(float value);

}  // namespace pathinc
