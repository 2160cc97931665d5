/*
 * Runs tables of CSS texts through the length and font-size resolvers and compares the results in
 * pixels. Lengths pass through ParseLength and then ApplyLength, while ApplyFontSize takes the
 * text directly and updates a size in place. A row expecting NaN must be refused, which the loops
 * detect with isnan because NaN never equals itself.
 */
#include "svgimport/css_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pathinc::svgimport {
namespace {

struct LengthCase {
  const char* text;
  double font_size;
  double expected;  // NaN: not a length
};

// The root's font size is 10, its viewport 200 by 50; percentages refer to 40.
const LengthCase kLengths[] = {
    {"12", 16, 12},
    {"12px", 16, 12},
    {"3pt", 16, 4},
    {"1pc", 16, 16},
    {"2.54cm", 16, 96},
    {"25.4mm", 16, 96},
    {"40Q", 16, 96 / 2.54},
    {"1in", 16, 96},
    {"25%", 16, 10},
    {"2em", 20, 40},
    {"2EM", 20, 40},
    {"2ex", 20, 40 * kExPerEm},
    {"2ch", 20, 20},
    {"2cap", 20, 40 * kCapPerEm},
    {"2ic", 20, 40},
    {"2lh", 20, 46},
    {"2rem", 20, 20},
    {"2rlh", 20, 23},
    {"10vw", 16, 20},
    {"10vh", 16, 5},
    {"10vi", 16, 20},
    {"10vb", 16, 5},
    {"10vmin", 16, 5},
    {"10vmax", 16, 20},
    {"1e1px", 16, 10},
    {"3furlong", 16, NAN},
    {"px", 16, NAN},
    {"1e400", 16, NAN},
};

TEST(CssLength, ResolvesEveryUnit) {
  for (const LengthCase& c : kLengths) {
    // Only the font size varies by row: at 20, "2em" gives 40, while "2rem" gives 20 from the
    // fixed root size 10.
    const LengthContext context{c.font_size, 10.0, 200.0, 50.0};
    double out = 0.0;
    const bool ok = ApplyLength(ParseLength(c.text), 40.0, context, out);
    if (std::isnan(c.expected)) {
      EXPECT_FALSE(ok) << c.text;
    } else {
      // A wrongly refused length ends the test here, leaving later rows unchecked.
      ASSERT_TRUE(ok) << c.text;
      EXPECT_NEAR(out, c.expected, 1e-9) << c.text;
    }
  }
}

TEST(CssLength, FontSizesReferToTheParent) {
  const LengthContext parent{20.0, 10.0, 200.0, 50.0};
  const struct {
    const char* text;
    double expected;  // NaN: ignored
  } cases[] = {{"2em", 40},  {"150%", 30}, {"12", 12},  {"1rem", 10},   {"large", 18},
               {"medium", 16}, {"larger", 24}, {"smaller", 20 / 1.2}, {"-2px", NAN},
               {"bold", NAN}};
  for (const auto& c : cases) {
    // No row expects 7, so finding it afterwards shows that a refused text left the size alone.
    double size = 7.0;
    const bool ok = ApplyFontSize(c.text, parent, size);
    if (std::isnan(c.expected)) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(size, 7.0) << c.text;
    } else {
      EXPECT_TRUE(ok) << c.text;
      EXPECT_NEAR(size, c.expected, 1e-9) << c.text;
    }
  }
}

}  // namespace
}  // namespace pathinc::svgimport
