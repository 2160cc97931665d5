#include "codegen/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pathinc {
namespace {

struct TextCase {
  float value;
  const char* expected;
  const char* note;
};

float FromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// The reference rows: each input is the float nearest to the number named in the note.
TEST(NumberTextTest, ReferenceTable) {
  const TextCase cases[] = {
      {0.0f, " 0", "zero"},
      {-0.0f, " 0", "negative zero"},
      {1.0f, " 1", "one"},
      {-1.0f, "-1", "minus one"},
      {0.5f, " .5", "no zero before the point"},
      {-0.5f, "-.5", "negative below one"},
      {0.25f, " .25", "0.25"},
      {-0.125f, "-.125", "-0.125"},
      {0.1f, " .1", "0.1, not exact"},
      {0.05f, " .05", "0.05, zeros after the point"},
      {1.5f, " 1.5", "1.5"},
      {-30.0f, "-30", "-30"},
      {100.0f, " 100", "trailing zeros of a whole number"},
      {123.4567f, " 123.4567", "123.4567"},
      {123456.7f, " 123456.7", "123456.7"},
      {1234567.0f, " 1234567", "seven digits"},
      {9999999.0f, " 9999999", "largest plain whole number"},
      {10000000.0f, " 1E+7", "ten million is scientific"},
      {12345678.0f, " 1.234568E+7", "eight digits rounded"},
      {12345675.0f, " 1.234568E+7", "d8 = 5, d7 odd: up"},
      {12345665.0f, " 1.234566E+7", "d8 = 5, d7 even: kept"},
      {16777216.0f, " 1.677722E+7", "2^24"},
      {0.3333333f, " .3333333", "one third"},
      {0.6666667f, " .6666667", "two thirds"},
      {0.0123456f, " .0123456", "seven places after the point"},
      {0.01234567f, " 1.234567E-2", "eight places after the point"},
      {0.001f, " .001", "0.001"},
      {0.0000001f, " .0000001", "1E-7 is still plain"},
      {0.00000015f, " 1.5E-7", "1.5E-7 needs eight places"},
      {0.00000001f, " 1E-8", "1E-8"},
      {0.000012345678f, " 1.234568E-5", "1.2345678E-5"},
      {0.000001f, " .000001", "9.99999997E-7, the largest float below 1E-6: carry out of d1"},
      {-913.77105712890625f, "-913.771", "d8 = 5 then non-zero digits, d7 = 0 even: kept"},
      {-0.18638625741004944f, "-.1863862", "d8 = 5 then non-zero digits, d7 = 2 even: kept"},
      {1E+38f, " 1E+38", "1E+38"},
      {FLT_MAX, " 3.402823E+38", "largest finite float"},
      {FromBits(0x00000001), " 1.401298E-45", "smallest positive float"},
      {-1E-20f, "-1E-20", "-1E-20"},
      {kInf, " 9.999999E+998", "plus infinity"},
      {-kInf, "-9.999999E+998", "minus infinity"},
      {std::numeric_limits<float>::quiet_NaN(), " 0", "NaN"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(SingleToText(c.value), c.expected) << c.note;
  }
  EXPECT_LT(static_cast<double>(0.000001f), 1e-6);  // the carry row's input is below 1E-6
}

// Forms at the thresholds of the layout and across the range of binary exponents.
TEST(NumberTextTest, LayoutAndRange) {
  const TextCase cases[] = {
      {0.1234567f, " .1234567", "seven digits, all after the point"},
      {1.234567f, " 1.234567", "seven digits around the point"},
      {0.00001f, " .00001", "single digit after four zeros"},
      {10.0f, " 10", "ten"},
      {1000000.0f, " 1000000", "a million is plain"},
      {99999999.0f, " 1E+8", "nearest float is 1E+8"},
      {3.0e9f, " 3E+9", "single digit scientific"},
      {0.99999994f, " .9999999", "largest float below one"},
      {std::nextafter(0.000001f, 0.0f), " 9.999999E-7",
       "9.99999884E-7: d8 = 8 rounds up, no carry"},
      {-123456.7f, "-123456.7", "negative with point"},
      {FromBits(0x00000003), " 4.203895E-45", "subnormal"},
      {FromBits(0x007FFFFF), " 1.175494E-38", "largest subnormal"},
      {FLT_MIN, " 1.175494E-38", "smallest normal"},
      {FromBits(0x80000001), "-1.401298E-45", "negative smallest float"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(SingleToText(c.value), c.expected) << c.note;
  }
}

TEST(NumberTextTest, EveryNanIsZero) {
  for (std::uint32_t bits : {0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFFFFFFFFu, 0x7FA5A5A5u}) {
    EXPECT_EQ(SingleToText(FromBits(bits)), " 0") << std::hex << bits;
  }
}

// Reads a text back as a number; the sign position's blank is skipped.
double ReadBack(const std::string& text) {
  std::string_view body(text);
  if (body.front() == ' ') body.remove_prefix(1);
  std::string copy(body);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  EXPECT_EQ(end, copy.c_str() + copy.size()) << text;
  return value;
}

// Checks the shape of a text: sign position, allowed characters, at most seven significant
// digits, no needless zeros, and the scientific form used only where the plain one would need
// more than seven digit places.
void ExpectWellFormed(const std::string& text) {
  ASSERT_GE(text.size(), 2u) << text;
  ASSERT_LE(text.size(), kMaxNumberText) << text;
  EXPECT_TRUE(text[0] == ' ' || text[0] == '-') << text;
  EXPECT_NE(text.back(), ' ') << text;
  EXPECT_EQ(text.find_first_not_of("0123456789.E+-", 1), std::string::npos) << text;

  const std::size_t e_pos = text.find('E');
  const std::string mantissa = text.substr(1, e_pos == std::string::npos ? e_pos : e_pos - 1);
  const std::size_t point = mantissa.find('.');
  const std::size_t digit_places = mantissa.size() - (point == std::string::npos ? 0 : 1);
  EXPECT_LE(digit_places, 7u) << text;
  if (point != std::string::npos) {
    EXPECT_NE(mantissa.back(), '0') << text;
  }
  if (mantissa != "0") {
    EXPECT_NE(mantissa[0], '0') << text;
  }

  if (e_pos != std::string::npos) {
    // d1, optionally "." and more digits, then the exponent.
    EXPECT_TRUE(point == std::string::npos ? mantissa.size() == 1 : point == 1) << text;
    EXPECT_NE(mantissa.back(), '0') << text;
    ASSERT_GE(text.size(), e_pos + 3) << text;
    const char sign = text[e_pos + 1];
    const std::string exponent = text.substr(e_pos + 2);
    EXPECT_NE(exponent[0], '0') << text;
    const int magnitude = std::atoi(exponent.c_str());
    const int fraction_digits = point == std::string::npos ? 0 : int(mantissa.size()) - 2;
    if (sign == '+') {
      EXPECT_GE(magnitude + 1, 8) << text;  // integer places of the plain form
    } else {
      EXPECT_EQ(sign, '-') << text;
      EXPECT_GT(magnitude + fraction_digits, 7) << text;  // places after the point
    }
  }
}

// Random bit patterns (fixed seed): every finite non-zero value reads back within the seven-digit
// rounding, negation only flips the sign position, and the two entry points agree.
TEST(NumberTextTest, RandomValuesReadBack) {
  std::mt19937 random(20240611u);
  std::vector<std::pair<float, double>> positives;
  for (int i = 0; i < 300000; ++i) {
    const float value = FromBits(static_cast<std::uint32_t>(random()));
    char chars[kMaxNumberText + 1];
    const std::size_t length = SingleToChars(value, chars);
    const std::string text = SingleToText(value);
    ASSERT_EQ(std::string(chars, length), text) << value;
    ExpectWellFormed(text);
    if (::testing::Test::HasFailure()) FAIL() << "first failing value " << value;

    if (std::isnan(value) || value == 0.0f) {
      ASSERT_EQ(text, " 0");
      continue;
    }
    if (std::isinf(value)) continue;

    ASSERT_EQ(text[0] == '-', std::signbit(value)) << text;
    const std::string mirrored = SingleToText(-value);
    ASSERT_EQ(mirrored.substr(1), text.substr(1)) << value;

    const double back = ReadBack(text);
    const double exact = value;
    // Seven digits rounded half a unit of d7 at most; the eighth-digit rule can lose up to
    // 0.6 units when it keeps the digits on a 5.
    ASSERT_LE(std::fabs(back - exact), 1e-6 * std::fabs(exact)) << text << " for " << value;
    if (value > 0) positives.emplace_back(value, back);
  }

  // Larger values never read back smaller.
  std::sort(positives.begin(), positives.end());
  for (std::size_t i = 1; i < positives.size(); ++i) {
    ASSERT_LE(positives[i - 1].second, positives[i].second)
        << positives[i - 1].first << " and " << positives[i].first;
  }
}

}  // namespace
}  // namespace pathinc
