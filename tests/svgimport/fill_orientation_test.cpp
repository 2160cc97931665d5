/*
 * Checks how OrientForNonzero rewinds contours by the sign of the area each one has afterwards.
 * The table's path data is read into outlines and rewound in place, then Area gives each kept
 * contour a sign to compare with its row. A second test passes a budget too small for the check
 * and expects the outline to be wound all the same.
 */
#include "svgimport/fill_orientation.h"

#include <gtest/gtest.h>

#include <vector>

#include "svgimport/outline_test_support.h"

namespace pathinc::svgimport {
namespace {

using testing::OutlineOf;

// Shoelace sum over the end points alone, so a curve counts as its chord; the term after the loop
// closes the contour. M0 0 H10 V10 H0 gives (0 + 100 + 100 + 0) / 2 = 100, so a -1 expected for
// that square means it was reversed.
double Area(const Subpath& s) {
  double a = 0;
  Point p = s.start;
  for (const Segment& seg : s.segments) {
    a += p.x * seg.end.y - seg.end.x * p.y;
    p = seg.end;
  }
  a += p.x * s.start.y - s.start.x * p.y;
  return a / 2;
}

struct Case {
  const char* name;
  const char* d;
  bool nonzero;
  std::vector<int> signs;  // of the areas of the contours kept, in order
  bool exact;
};

const Case kCases[] = {
    {"square wound one way", "M0 0 H10 V10 H0 Z", true, {-1}, true},
    {"square wound the other way", "M0 0 V10 H10 V0 Z", true, {-1}, true},
    {"even-odd hole wound alike", "M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z", false, {-1, 1}, true},
    {"even-odd, three nested", "M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z M4 4 H6 V6 H4 Z", false,
     {-1, 1, -1}, true},
    {"nonzero, nested alike: the inner one changes nothing", "M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z",
     true, {-1}, true},
    {"nonzero hole", "M0 0 H10 V10 H0 Z M2 2 V8 H8 V2 Z", true, {-1, 1}, true},
    {"even-odd, crossing", "M0 0 H10 V10 H0 Z M5 5 H15 V15 H5 Z", false, {-1, -1}, false},
    {"two apart, wound apart", "M0 0 H10 V10 H0 Z M20 0 V10 H30 V0 Z", true, {-1, -1}, true},
};

TEST(OrientForNonzero, WindsWhatIsFilledNegatively) {
  for (const Case& c : kCases) {
    Outline outline = OutlineOf(c.d);
    std::size_t budget = 1000000;
    const OrientResult r = OrientForNonzero(outline, c.nonzero, budget);
    EXPECT_EQ(r.exact, c.exact) << c.name;
    // Stops here on a mismatch, since signs is indexed by contour below.
    ASSERT_EQ(outline.size(), c.signs.size()) << c.name;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      EXPECT_EQ(Area(outline[i]) < 0 ? -1 : 1, c.signs[i]) << c.name << " #" << i;
    }
  }
}

TEST(OrientForNonzero, BeyondTheBudgetTheOutlineIsWoundAsAWhole) {
  Outline outline = OutlineOf("M0 0 H10 V10 H0 Z M2 2 H8 V8 H2 Z");
  std::size_t budget = 3;
  const OrientResult r = OrientForNonzero(outline, false, budget);
  EXPECT_FALSE(r.checked);
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_LT(Area(outline[0]), 0);
  EXPECT_EQ(budget, 3u);
}

}  // namespace
}  // namespace pathinc::svgimport
