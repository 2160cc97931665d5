// Number text: a 32-bit float as a numeric literal of seven significant digits.
//
// The value is widened to the 80-bit extended format and scaled by a power of ten into an
// 18-digit whole number; the first seven digits, rounded by the eighth alone, are then laid
// out plainly or in scientific form. Every step of the scaling rounds to a 64-bit significand,
// so the digits are those of extended-precision arithmetic, not of the exact decimal value.
#include "codegen/number_text.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <new>

#include "runtime/powers_of_ten.h"

namespace pathinc {
namespace {

static_assert(LDBL_MANT_DIG == 64, "number text needs the 80-bit extended format");

// Binary exponents of non-zero finite floats run from -149 (the smallest subnormal) to 127,
// so the decimal estimate e runs from -45 to 38 and the scale 17 - e from -21 to 62.
constexpr int kMinBinaryExponent = -149;
constexpr int kMaxBinaryExponent = 127;

// floor(b * log10 2) for the binary exponents of floats; the shift rounds towards minus infinity.
constexpr int DecimalEstimate(int b) {
  return (b * 19728) >> 16;
}

constexpr int kMinScale = 17 - DecimalEstimate(kMaxBinaryExponent);
constexpr int kMaxScale = 17 - DecimalEstimate(kMinBinaryExponent);
static_assert(DecimalEstimate(kMinBinaryExponent) == -45 && kMaxScale == 62);
static_assert(DecimalEstimate(kMaxBinaryExponent) == 38 && kMinScale == -21);
static_assert(DecimalEstimate(-1) == -1 && DecimalEstimate(-4) == -2);

// The powers of ten cover every scale a float can need.
static_assert(kMaxScale <= kLargestTabledPowerOfTen && -kMinScale <= kMaxScale);

// Rounds a value in [0, 2^63) to a whole number, to nearest with ties to even, and returns it
// as an integer. Adding 2^63 leaves no fraction bits in the 64-bit significand, so the sum is
// rounded to a whole number by the addition itself, and its significand is then 2^63 plus the
// whole number.
inline std::uint64_t RoundToWhole(long double x) {
  const long double sum = x + 0x1p63L;
  std::uint64_t significand;
  std::memcpy(&significand, &sum, sizeof significand);  // the low 8 bytes hold the significand
  return significand - (std::uint64_t{1} << 63);
}

// "00" to "99", two characters each.
struct DigitPairs {
  char text[200];
};
constexpr DigitPairs MakeDigitPairs() {
  DigitPairs pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.text[2 * i] = static_cast<char>('0' + i / 10);
    pairs.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr DigitPairs kDigitPairs = MakeDigitPairs();

inline void WritePair(std::uint32_t two_digits, char* out) {
  std::memcpy(out, kDigitPairs.text + 2 * two_digits, 2);
}

// The seven characters of 10^6 <= v < 10^7.
inline void WriteSevenDigits(std::uint32_t v, char* out) {
  const std::uint32_t high = v / 10000;  // d1 d2 d3
  const std::uint32_t low = v % 10000;   // d4 to d7
  out[0] = static_cast<char>('0' + high / 100);
  WritePair(high % 100, out + 1);
  WritePair(low / 100, out + 3);
  WritePair(low % 100, out + 5);
}

// Writes the scientific form's exponent: its sign and its magnitude without leading zeros.
inline char* WriteExponent(char sign, int magnitude, char* out) {
  *out++ = 'E';
  *out++ = sign;
  if (magnitude >= 100) {
    *out++ = static_cast<char>('0' + magnitude / 100);
    WritePair(static_cast<std::uint32_t>(magnitude % 100), out);
    return out + 2;
  }
  if (magnitude >= 10) {
    WritePair(static_cast<std::uint32_t>(magnitude), out);
    return out + 2;
  }
  *out++ = static_cast<char>('0' + magnitude);
  return out;
}

inline char* Copy(const char* from, int count, char* out) {
  for (int i = 0; i < count; ++i) *out++ = from[i];
  return out;
}

constexpr std::uint32_t kSevenDigitCarry = 10000000;                // 10^7: seven nines plus one
constexpr std::uint64_t kEighteenDigitLimit = 1000000000000000000;  // 10^18
constexpr std::uint64_t kTenDigitScale = 10000000000;               // 10^10

}  // namespace

std::size_t SingleToChars(float value, char* out) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;

  // Zero of either sign and every NaN.
  if ((biased == 0 && fraction == 0) || (biased == 0xFF && fraction != 0)) {
    out[0] = ' ';
    out[1] = '0';
    return 2;
  }

  std::uint32_t digits;  // d1..d7 read as a whole number, 10^6 <= digits < 10^7
  int exponent;          // E: the magnitude is 0.d1d2...d7 times 10^E
  if (biased == 0xFF) {
    digits = 9999999;
    exponent = 999;
  } else {
    // Binary exponent b: 2^b <= |value| < 2^(b+1).
    const int b = biased != 0 ? static_cast<int>(biased) - 127
                              : std::bit_width(fraction) - 1 + kMinBinaryExponent;
    int e = DecimalEstimate(b);

    // Scale the magnitude into [10^17, 2 * 10^18) and round it to a whole number.
    const long double magnitude = static_cast<long double>(negative ? -value : value);
    const int scale = 17 - e;
    const long double scaled =
        scale >= 0 ? magnitude * kPowersOfTen[scale] : magnitude / kPowersOfTen[-scale];
    std::uint64_t whole = RoundToWhole(scaled);
    if (whole >= kEighteenDigitLimit) {
      whole = RoundToWhole(static_cast<long double>(whole) / 10);
      ++e;
    }
    exponent = e + 1;

    // Keep d1..d7; the eighth digit alone rounds them, a 5 only towards an odd d7.
    const std::uint64_t eight = whole / kTenDigitScale;
    digits = static_cast<std::uint32_t>(eight / 10);
    const std::uint32_t d8 = static_cast<std::uint32_t>(eight % 10);
    if (d8 > 5 || (d8 == 5 && (digits & 1) != 0)) {
      if (++digits == kSevenDigitCarry) {
        digits = kSevenDigitCarry / 10;
        ++exponent;
      }
    }
  }

  // d1..d7 as characters; d1 is never 0. Dropping the trailing zeros leaves m digits D.
  char d[7];
  WriteSevenDigits(digits, d);
  int m = 7;
  while (d[m - 1] == '0') --m;

  char* p = out;
  *p++ = negative ? '-' : ' ';
  const int x = exponent - m;  // D read as a whole number times 10^x is the value
  if (x == 0) {
    p = Copy(d, m, p);
  } else if (x > 0 && exponent <= 7) {
    p = Copy(d, exponent, p);  // D and x zeros: the digits after D are those zeros
  } else if (x < 0 && m - exponent <= 7) {
    if (exponent <= 0) {
      *p++ = '.';
      for (int i = 0; i < -exponent; ++i) *p++ = '0';
      p = Copy(d, m, p);
    } else {
      // The point goes after the first E digits.
      p = Copy(d, exponent, p);
      *p++ = '.';
      p = Copy(d + exponent, m - exponent, p);
    }
  } else {
    // Scientific form: d1, then the point and d2..dm when there are more digits.
    *p++ = d[0];
    if (m > 1) {
      *p++ = '.';
      p = Copy(d + 1, m - 1, p);
    }
    p = x > 0 ? WriteExponent('+', exponent - 1, p) : WriteExponent('-', 1 - exponent, p);
  }
  return static_cast<std::size_t>(p - out);
}

std::string SingleToText(float value) {
  char text[kMaxNumberText];
  return std::string(text, SingleToChars(value, text));
}

}  // namespace pathinc
