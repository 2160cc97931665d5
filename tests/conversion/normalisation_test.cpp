/*
 * Checks how NormalisationFromBounds turns a bounding box into a scale, the reciprocal of its
 * larger side, and into offsets that move the box's centre to the origin, with points, lines,
 * empty boxes and NaN sides among the inputs.
 */
#include "conversion/normalisation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace pathinc {
namespace {

TEST(NormalisationTest, FromBounds) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    D2D1_RECT_F bounds;
    float scale, offset_x, offset_y;
  };
  // For {10, 20, 30, 60} the sides are 20 and 40, so the scale is 1 / 40 = 0.025 and the offsets
  // are the negated centre (20, 40).
  const Case cases[] = {
      {"taller than wide", {10, 20, 30, 60}, 0.025f, -20, -40},
      {"the wedge", {0, 0, 10, 10}, 0.1f, -5, -5},
      {"wider than tall", {-4, 1, 4, 3}, 0.125f, 0, -2},
      {"a point: infinite scale", {3, 4, 3, 4}, kInf, -3, -4},
      {"a line: the length decides", {0, 5, 0, 7}, 0.5f, 0, -6},
  };
  for (const Case& c : cases) {
    Normalisation n = NormalisationFromBounds(c.bounds);
    EXPECT_EQ(n.scale, c.scale) << c.name;
    EXPECT_EQ(n.offset_x, c.offset_x) << c.name;
    EXPECT_EQ(n.offset_y, c.offset_y) << c.name;
  }
}

TEST(NormalisationTest, EmptyBoundsAreNotCorrected) {
  // What a geometry without figures reports: left above right, top above bottom.
  Normalisation n = NormalisationFromBounds({FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX});
  EXPECT_EQ(n.scale, 0.0f);  // 1 / -inf
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
  EXPECT_TRUE(std::signbit(n.scale));
  EXPECT_EQ(n.offset_x, 0.0f);
  EXPECT_EQ(n.offset_y, 0.0f);
  // A negative larger side gives a negative scale.
  EXPECT_EQ(NormalisationFromBounds({10, 10, 8, 6}).scale, -0.5f);
}

TEST(NormalisationTest, NanWidthChoosesWidth) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(NormalisationFromBounds({nan, 0, 1, 4}).scale));
  EXPECT_EQ(NormalisationFromBounds({0, nan, 4, 1}).scale, 0.25f);  // height NaN: width
}

}  // namespace
}  // namespace pathinc
