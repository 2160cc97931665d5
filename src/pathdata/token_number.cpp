// The token number conversion: the value of one token of path data in extended precision.
// See token_number.h for the forms it reads.
#include "pathdata/token_number.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/powers_of_ten.h"

namespace pathinc {
namespace {

constexpr long double kOverflowValue = 0x1p127L;  // 1.7014118346046923E+38
constexpr int kExponentCap = 9999;
constexpr int kKeptDigits = 18;
// Decimal exponents of the thresholds: values from 10^kTooLarge up, and non-zero values below
// 10^kTooSmall.
constexpr std::int64_t kTooLarge = 4932;
constexpr std::int64_t kTooSmall = -4933;
// The largest power of ten that one division may use without leaving the range.
constexpr std::int64_t kLargestDivisor = 4931;

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// "&B101", "&O17", "&17" and their suffixes; `rest` is what follows the "&".
long double BasedNumber(std::string_view rest) {
  std::size_t i = 0;
  int bits = 3;
  unsigned max_digit = 7;
  if (!rest.empty() && rest[0] == 'B') {
    bits = 1;
    max_digit = 1;
    i = 1;
  } else if (!rest.empty() && rest[0] == 'O') {
    i = 1;
  }
  const std::size_t first = i;
  std::uint64_t u = 0;
  bool too_wide = false;
  while (i < rest.size()) {
    const unsigned digit = static_cast<unsigned char>(rest[i]) - unsigned{'0'};
    if (digit > max_digit) break;
    if ((u >> (64 - bits)) != 0) too_wide = true;
    u = (u << bits) | digit;
    ++i;
  }
  if (i == first || too_wide) return 0.0L;

  const std::string_view suffix = rest.substr(i);
  const auto as_signed = [](std::uint64_t v) {
    return static_cast<long double>(static_cast<std::int64_t>(v));
  };
  constexpr std::uint64_t k2p15 = std::uint64_t{1} << 15;
  constexpr std::uint64_t k2p16 = std::uint64_t{1} << 16;
  constexpr std::uint64_t k2p31 = std::uint64_t{1} << 31;
  constexpr std::uint64_t k2p32 = std::uint64_t{1} << 32;
  constexpr std::uint64_t k2p63 = std::uint64_t{1} << 63;
  if (suffix.starts_with('?')) return u < k2p63 ? static_cast<long double>(u) : 0.0L;
  if (rest[first] == '0' || u >= k2p32) return as_signed(u);
  if (suffix.starts_with("&&")) return static_cast<long double>(u);
  if (u >= k2p31) return static_cast<long double>(u) - static_cast<long double>(k2p32);
  if (u < k2p16 && suffix.starts_with('&')) return static_cast<long double>(u);
  if (u >= k2p15 && u < k2p16) return static_cast<long double>(u) - static_cast<long double>(k2p16);
  return static_cast<long double>(u);
}

int DecimalDigits(std::uint64_t v) {
  int digits = 1;
  while (v >= 10) {
    v /= 10;
    ++digits;
  }
  return digits;
}

// The mantissa of a token long enough to hold more digits than are kept (see TokenNumber).
void ParseLongMantissa(const unsigned char*& p, const unsigned char* end, std::uint64_t& whole,
                       std::int64_t& shift, bool& any_digit) {
  int kept = 0;
  // Takes one more digit into the whole number; false once the kept digits are full. Leading
  // zeros are not significant and are not counted.
  auto take = [&](unsigned char c) {
    any_digit = true;
    if (kept >= kKeptDigits) return false;
    const unsigned digit = c - unsigned{'0'};
    if (whole != 0 || digit != 0) {
      whole = whole * 10 + digit;
      ++kept;
    }
    return true;
  };
  for (; p != end && IsDigit(*p); ++p) {
    if (!take(*p)) ++shift;  // a dropped digit before the point still moves it
  }
  if (p != end && *p == '.') {
    for (++p; p != end && IsDigit(*p); ++p) {
      if (take(*p)) --shift;
    }
  }
}

// Short tokens read a word at a time. Most numbers of path data are a sign and at most eight
// bytes of digits with at most one point; those bytes are taken as one little-endian word.

// The n bytes at p (1 to 8) as the low bytes of a word, p[0] the lowest; reads no byte past
// p + n.
std::uint64_t LoadShort(const unsigned char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return low | (std::uint64_t{high} << (8 * (n - 4)));  // the bytes both hold are the same
  }
  return std::uint64_t{p[0]} | (std::uint64_t{p[n >> 1]} << (8 * (n >> 1))) |
         (std::uint64_t{p[n - 1]} << (8 * (n - 1)));
}

// Eight digit characters, the first in the lowest byte, as a whole number: pairs, then fours,
// then the eight, each step a multiply-add of neighbouring lanes.
std::uint32_t EightDigits(std::uint64_t w) {
  w -= 0x3030303030303030u;
  w = (w * 10) + (w >> 8);
  w = (((w & 0x000000FF000000FFu) * 0x000F424000000064u) +
       (((w >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
      32;
  return static_cast<std::uint32_t>(w);
}

// When the n bytes at p (1 to 8) are digits with at most one point and at least one digit: their
// digits as a whole number and the count of digits after the point. The same values as the
// digit-by-digit reading below, which takes every other form.
bool ShortDecimal(const unsigned char* p, std::size_t n, std::uint64_t& whole, int& after_point) {
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const std::uint64_t w = LoadShort(p, n);
  const std::uint64_t in = n == 8 ? kHighs : (kHighs & ((std::uint64_t{1} << (8 * n)) - 1));
  // The high bit of each byte from '0' to '9' (below 0x80, at least 0x30, below 0x3A).
  const std::uint64_t low7 = w & kLow7;
  const std::uint64_t digit =
      (low7 + 0x5050505050505050u) & ~(low7 + 0x4646464646464646u) & ~w & in;
  // The high bit of each byte that is '.'.
  const std::uint64_t x = w ^ 0x2E2E2E2E2E2E2E2Eu;
  const std::uint64_t point = ~(((x & kLow7) + kLow7) | x | kLow7) & in;
  if ((digit | point) != in || digit == 0 || (point & (point - 1)) != 0) return false;
  std::uint64_t chars = w;
  std::size_t count = n;
  after_point = 0;
  if (point != 0) {
    const int at = std::countr_zero(point) >> 3;  // the point's byte
    const std::uint64_t below = (std::uint64_t{1} << (8 * at)) - 1;
    chars = (w & below) | ((w >> 8) & ~below);
    count = n - 1;
    after_point = static_cast<int>(count) - at;
  }
  // Leading '0's make eight digits of them (there is at least one digit, so at most seven).
  const int pad = static_cast<int>(8 - count);
  const std::uint64_t zeros = pad == 0 ? 0 : (0x3030303030303030u >> (8 * (8 - pad)));
  chars = (chars << (8 * pad)) | zeros;
  whole = EightDigits(chars);
  return true;
}

}  // namespace

long double TokenNumber(std::string_view token) {
  const auto* p = reinterpret_cast<const unsigned char*>(token.data());
  const auto* const end = p + token.size();
  while (p != end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  if (p == end) return 0.0L;
  if (*p == '&') {
    ++p;
    return BasedNumber(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
  }

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }

  // The mantissa: the first 18 significant digits exactly, the point position counted in
  // `shift` (later digits are dropped but still move the point). Leading zeros are not
  // significant; a second point ends the mantissa.
  std::uint64_t whole = 0;
  std::int64_t shift = 0;
  bool any_digit = false;
  const auto rest = static_cast<std::size_t>(end - p);
  int after_point = 0;
  if (rest != 0 && rest <= 8 && ShortDecimal(p, rest, whole, after_point)) {
    // The rest of the token is the mantissa, read as one word.
    shift = -after_point;
    any_digit = true;
    p = end;
  } else if (rest <= kKeptDigits) {
    // Too short to hold more digits than are kept: every digit counts (leading zeros add
    // nothing to the whole number), and each one after the point moves it.
    const unsigned char* const first = p;
    for (; p != end && IsDigit(*p); ++p) whole = whole * 10 + (*p - unsigned{'0'});
    any_digit = p != first;
    if (p != end && *p == '.') {
      const unsigned char* const point = ++p;
      for (; p != end && IsDigit(*p); ++p) whole = whole * 10 + (*p - unsigned{'0'});
      shift = point - p;
      any_digit = any_digit || p != point;
    }
  } else {
    ParseLongMantissa(p, end, whole, shift, any_digit);
  }
  const long double zero = negative ? -0.0L : 0.0L;
  if (!any_digit || whole == 0) return zero;

  // The exponent: E or D in either case, an optional sign, digits (magnitude capped).
  std::int64_t exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
      exponent_negative = *p == '-';
      ++p;
    }
    for (; p != end && IsDigit(*p); ++p) {
      exponent = exponent * 10 + (*p - '0');
      if (exponent > kExponentCap) exponent = kExponentCap;
    }
    if (exponent_negative) exponent = -exponent;
  }

  // whole * 10^power, with whole in [10^(digits-1), 10^digits): the thresholds follow from
  // the decimal magnitude alone. With at most 18 digits they lie far beyond the exact powers.
  const std::int64_t power = shift + exponent;
  long double value;
  if (power >= -kLargestExactPowerOfTen && power <= kLargestExactPowerOfTen) {
    const long double factor = kPowersOfTen[power < 0 ? -power : power];
    value = power >= 0 ? static_cast<long double>(whole) * factor
                       : static_cast<long double>(whole) / factor;
    return negative ? -value : value;
  }
  const int digits = DecimalDigits(whole);
  if (digits - 1 + power >= kTooLarge) {
    value = kOverflowValue;
  } else if (digits + power <= kTooSmall) {
    value = 0.0L;
  } else if (power >= 0) {
    value = static_cast<long double>(whole) * PowerOfTen(power);
  } else if (-power <= kLargestDivisor) {
    value = static_cast<long double>(whole) / PowerOfTen(-power);
  } else {
    // 10^-power itself is beyond the range: divide in two steps.
    value = static_cast<long double>(whole) / PowerOfTen(kLargestDivisor) /
            PowerOfTen(-power - kLargestDivisor);
  }
  return negative ? -value : value;
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Blanks after the number are no loss: take them into the extent.
NumberExtent WithTrailingBlanks(std::string_view token, std::size_t at, bool has_digits) {
  std::size_t end = at;
  while (end < token.size() && IsBlank(token[end])) ++end;
  return NumberExtent{end == token.size() ? end : at, has_digits};
}

}  // namespace

NumberExtent TokenNumberExtent(std::string_view token) {
  const std::size_t n = token.size();
  std::size_t i = 0;
  while (i < n && IsBlank(token[i])) ++i;
  if (i == n) return NumberExtent{n, false};
  const auto digit_at = [&](std::size_t at, unsigned max_digit) {
    return at < n && static_cast<unsigned char>(token[at]) - unsigned{'0'} <= max_digit;
  };

  if (token[i] == '&') {
    ++i;
    unsigned max_digit = 7;
    if (i < n && token[i] == 'B') {
      max_digit = 1;
      ++i;
    } else if (i < n && token[i] == 'O') {
      ++i;
    }
    const std::size_t first = i;
    while (digit_at(i, max_digit)) ++i;
    if (i == first) return NumberExtent{i, false};
    if (token.substr(i, 2) == "&&") {
      i += 2;
    } else if (i < n && (token[i] == '&' || token[i] == '?')) {
      ++i;
    }
    return WithTrailingBlanks(token, i, true);
  }

  if (token[i] == '+' || token[i] == '-') ++i;
  const std::size_t mantissa = i;
  while (digit_at(i, 9)) ++i;
  bool has_digits = i != mantissa;
  if (i < n && token[i] == '.') {
    const std::size_t point = ++i;
    while (digit_at(i, 9)) ++i;
    has_digits = has_digits || i != point;
  }
  if (!has_digits) return NumberExtent{i, false};
  // The exponent of a zero mantissa is not read, and changes nothing: it counts as taken.
  if (i < n && (token[i] == 'E' || token[i] == 'e' || token[i] == 'D' || token[i] == 'd')) {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-')) ++i;
    while (digit_at(i, 9)) ++i;
  }
  return WithTrailingBlanks(token, i, true);
}

}  // namespace pathinc
