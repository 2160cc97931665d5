// The token number conversion: the number a token of path data stands for.
//
//   TokenNumber("1.2E3.4") -> 1200    TokenNumber("10-5") -> 10    TokenNumber("&O17") -> 15
//   TokenNumber("")        -> 0       TokenNumber("x")    -> 0     TokenNumber("-.") -> -0
#pragma once

#include <cstddef>
#include <string_view>

namespace pathinc {

// Leading blanks, tabs, CR and LF are passed over; then either "&" with a based number
// ("&B101", "&O17", "&17") or an optional sign, digits with at most one point, and an exponent
// (E or D, optional sign, digits). Whatever follows is not read. The first 18 significant
// digits count; values from 10^4932 up read as 2^127, smaller than 10^-4933 as 0. Never fails,
// never reads outside `token`.
long double TokenNumber(std::string_view token);

// How much of `token` the conversion above takes as its number: `length` bytes from the start
// (leading blanks, the sign, the mantissa, the exponent with its letter, a based number with its
// "&", "&&" or "?"; blanks at the end count as taken too), and whether those bytes hold a digit.
// The bytes after `length` are dropped: TokenNumber(token) equals TokenNumber of its first
// `length` bytes.
//
//   "10"  -> {2, true}    "10-5" -> {2, true}    ".5.5" -> {2, true}    "3PX" -> {1, true}
//   "1E"  -> {2, true}    "-"    -> {1, false}   "PX"   -> {0, false}   "&O17&" -> {5, true}
struct NumberExtent {
  std::size_t length = 0;
  bool has_digits = false;
};
NumberExtent TokenNumberExtent(std::string_view token);

}  // namespace pathinc
