/*
 * Checks how the d attribute of a path is read, and where reading stops when the text is broken.
 * The table of the grammar goes the whole way from SVG text to written path data, while the tests
 * after it call ReadPathData and ReadNumberList directly or look at the warnings of an import. In
 * both readers what was read before an error is kept.
 */
#include "svgimport/path_data.h"

#include <gtest/gtest.h>

#include <ostream>

#include "svgimport/svg_test_support.h"

namespace pathinc::svgimport {
namespace {

using testing::Tight;

struct PathCase {
  const char* name;
  const char* d;
  const char* expected;  // path data written, without frame; "F1" for the default fill rule
};

// Reflected control points are the ones to work out by hand: T after Q 5 10 10 0 mirrors (5,10)
// about (10,0) to (15,-10), and the next T mirrors that about (20,0) to (25,10). In the compact
// arc, "0110 0" is flag 0, flag 1, then the point 10 0. Filled subpaths left open are expected
// with a closing Z.
const PathCase kPathCases[] = {
    {"absolute lines", "M1 2 L3 4 H5 V6 Z", "F1 M 1 2 L 3 4 L 5 4 L 5 6 Z"},
    {"relative lines", "m1 2 l2 2 h2 v2 z", "F1 M 1 2 L 3 4 L 5 4 L 5 6 Z"},
    {"later pairs of m are relative lines", "m1 1 2 0 0 2", "F1 M 1 1 L 3 1 L 3 3 Z"},
    {"later pairs of M are lines", "M1 1 3 1 3 3", "F1 M 1 1 L 3 1 L 3 3 Z"},
    {"command after z starts at the subpath's start", "M1 1 L5 1 L5 5 Z l0 4 l4 0",
     "F1 M 1 1 L 5 1 L 5 5 Z M 1 1 L 1 5 L 5 5 Z"},
    {"relative move after z is from the start", "M1 1 L5 1 L5 5 z m1 1 l2 0 l0 2",
     "F1 M 1 1 L 5 1 L 5 5 Z M 2 2 L 4 2 L 4 4 Z"},
    {"numbers run together", "M0 0L10-.5.5 10", "F1 M 0 0 L 10 -0.5 L 0.5 10 Z"},
    {"exponents", "M1e1 2E-1 L1.5e+1 0", "F1 M 10 0.2 L 15 0 Z"},
    {"10-5 is two numbers", "M0 0 L10-5", "F1 M 0 0 L 10 -5 Z"},
    {"S reflects after C", "M0 0 C0 10 10 10 10 0 S20 -10 20 0",
     "F1 M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0 Z"},
    {"S after L takes the current point", "M0 0 L10 0 S20 10 20 0",
     "F1 M 0 0 L 10 0 C 10 0 20 10 20 0 Z"},
    {"T reflects after Q and T", "M0 0 Q5 10 10 0 T20 0 T30 0",
     "F1 M 0 0 Q 5 10 10 0 Q 15 -10 20 0 Q 25 10 30 0 Z"},
    {"T after C takes the current point", "M0 0 C0 5 5 5 5 0 T10 0",
     "F1 M 0 0 C 0 5 5 5 5 0 Q 5 0 10 0 Z"},
    {"compact arc flags", "M0 0 a5 5 0 0110 0", "F1 M 0 0 A 5 0 0 0 10 0 Z"},
    {"error keeps what came before", "M0 0 L10 0 L10 10 L 5 # L0 10",
     "F1 M 0 0 L 10 0 L 10 10 Z"},
    {"an incomplete command draws nothing of itself", "M0 0 L10 0 L10 10 C1 2 3",
     "F1 M 0 0 L 10 0 L 10 10 Z"},
    {"a lone move draws nothing", "M5 5 M0 0 L1 0 L1 1", "F1 M 0 0 L 1 0 L 1 1 Z"},
    {"path not beginning with a move draws nothing", "L1 1 L2 2", ""},
};

// GoogleTest finds this by argument lookup and prints the path text for a failing case; without it
// the struct would be shown as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.d << '"'; }

class PathGrammar : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathGrammar, WritesTheDialect) {
  const PathCase& c = GetParam();
  EXPECT_EQ(Tight(std::string("<path d=\"") + c.d + "\"/>"), c.expected) << c.d;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathGrammar, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite, so "10-5 is two numbers" becomes
                           // "10_5_is_two_numbers". Two cases whose names differ only in
                           // punctuation would clash.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(PathData, ErrorSaysWhere) {
  Outline outline;
  OutlineBuilder builder(Affine{}, outline);
  const PathDataError e = ReadPathData("M0 0 L1 x", builder);
  EXPECT_TRUE(e.failed);
  // Counted from 0: the x stands at 8, where the second coordinate of L is expected, not at the L
  // itself at 5.
  EXPECT_EQ(e.offset, 8u);
  builder.Finish();
  EXPECT_TRUE(outline.empty());  // M then nothing drawn
}

TEST(PathData, ErrorIsWarnedWithTheElement) {
  const auto r = ImportSvgText(testing::Svg("\n<path d=\"M0 0 L9 0 L9 9 L 5\"/>"), "t.svg");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].line, 2);
  EXPECT_EQ(r.warnings[0].column, 1);
  EXPECT_NE(r.warnings[0].message.find("path data"), std::string::npos);
}

TEST(NumberList, StopsAtAnythingElse) {
  std::vector<double> v;
  EXPECT_TRUE(ReadNumberList(" 1,2 3 ,4 -5-6 ", v));
  // A minus sign starts a new number without a separator, so "-5-6" gives two.
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4, -5, -6}));
  v.clear();
  EXPECT_FALSE(ReadNumberList("1 2 x 3", v));
  EXPECT_EQ(v, (std::vector<double>{1, 2}));
}

}  // namespace
}  // namespace pathinc::svgimport
