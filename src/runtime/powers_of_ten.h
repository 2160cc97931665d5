// Powers of ten in the 80-bit extended format, assembled the one way both number conversions
// use: the exact small power picked by the low three bits of the exponent, then multiplied by
// the large powers 10^8, 10^16, 10^32, ... picked by the remaining bits, from the smallest up.
// Each product rounds to a 64-bit significand, so the order of the factors is part of the
// result; every power up to 10^27 is exact (its odd part 5^k fits the significand).
//
//   PowerOfTen(3) -> 1000      PowerOfTen(27) -> 1e27 exactly      kPowersOfTen[62] -> ~1e62
#pragma once

#include <cstdint>

namespace pathinc {

// 10^8 * 2^k for k = 0..9, each the extended value nearest to the power.
inline constexpr long double kLargePowersOfTen[10] = {1e8L,   1e16L,  1e32L,   1e64L,   1e128L,
                                                      1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};

// 10^k for 0 <= k < 8192.
constexpr long double PowerOfTen(std::int64_t k) {
  constexpr long double kSmall[8] = {1.0L,     10.0L,     100.0L,     1000.0L,
                                     10000.0L, 100000.0L, 1000000.0L, 10000000.0L};
  long double power = kSmall[k & 7];
  std::int64_t rest = k >> 3;
  for (int i = 0; rest != 0; ++i, rest >>= 1) {
    if ((rest & 1) != 0) power *= kLargePowersOfTen[i];
  }
  return power;
}

// The largest exponent that is exact, and the largest the table below holds: enough for every
// scale a 32-bit float needs when it is written as text.
inline constexpr std::int64_t kLargestExactPowerOfTen = 27;
inline constexpr int kLargestTabledPowerOfTen = 62;

struct PowerOfTenTable {
  long double power[kLargestTabledPowerOfTen + 1];
  constexpr long double operator[](std::int64_t k) const { return power[k]; }
};

inline constexpr PowerOfTenTable kPowersOfTen = [] {
  PowerOfTenTable table{};
  for (int k = 0; k <= kLargestTabledPowerOfTen; ++k) table.power[k] = PowerOfTen(k);
  return table;
}();
static_assert(kPowersOfTen[27] == 1e27L && kPowersOfTen[19] == 1e19L);

}  // namespace pathinc
