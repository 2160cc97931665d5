/*
 * Checks the SVG "d" text that SvgPathConsumer builds from path data, together with its figure and
 * segment counts. Draw sends the data down the whole route, from tokens through WalkCommands to
 * the consumer, while some later tests call the consumer's events themselves to reach values and
 * arcs of their own choice. The counts are also held against a Direct2D geometry built from the
 * same data. TakePathData hands over the text and readies the consumer for the next path.
 */
#include "codegen/svg_path_consumer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "d2d/com_ptr.h"
#include "d2d/d2d_helper.h"
#include "pathdata/command_walk.h"
#include "pathdata/path_builder.h"
#include "pathdata/scanner.h"
#include "support/path_tokens.h"

namespace pathinc {
namespace {

struct Drawn {
  std::string d;
  std::int64_t figures;
  std::int64_t segments;
};

Drawn Draw(std::string_view path_data, Normalisation n = {}) {
  TokenList tokens;
  std::int32_t count = 0;
  SVG_GetPathTokens(path_data, tokens, count);
  SvgPathConsumer consumer;
  Reports reports;
  WalkCommands(tokens, n, consumer, reports);
  // The counts are read before TakePathData starts the consumer afresh. A walk that stops early is
  // accepted here: "M 0 0 L 1 1 +3" keeps its line.
  Drawn out{"", consumer.figure_count(), consumer.segment_count()};
  out.d = consumer.TakePathData();
  return out;
}

// The segments field counts the segments sent, not the letters in d: a half turn is two A commands
// but one segment.
struct Case {
  const char* name;
  const char* path_data;
  const char* d;
  std::int64_t figures;
  std::int64_t segments;
};

// S reflects (1, 1) about (2, 2) to (3, 3). A radius of 1 cannot span a chord of 10, so it grows
// to 10 / 2 = 5 and the arc becomes a half turn. The large arc of radius 10 runs round the centre
// (10, 10) and is cut at (20, 10) and (10, 20). The blank between two numbers is left out where
// the second starts with a minus.
const Case kCases[] = {
    {"lines", "M 0 0 L 10 0 L 10 10 Z", "M0 0L10 0L10 10Z", 1, 2},
    {"open figure closed at the end", "M 0 0 L 1 1", "M0 0L1 1Z", 1, 1},
    {"H and V become lines", "M 1 2 H 5 V 7", "M1 2L5 2L5 7Z", 1, 2},
    {"cubic", "M 0 0 C 1 2 3 4 5 6", "M0 0C1 2 3 4 5 6Z", 1, 1},
    {"smooth cubic reflects the control point", "M 0 0 C 0 0 1 1 2 2 S 5 5 6 6",
     "M0 0C0 0 1 1 2 2C3 3 5 5 6 6Z", 1, 2},
    {"quadratic and T", "M 0 0 Q 1 1 2 0 T 3 3 4 0", "M0 0Q1 1 2 0Q3 3 4 0Z", 1, 2},
    // The dialect's sweep flag 0 is Direct2D's clockwise, which is SVG's sweep flag 1.
    {"arc, flag 0: clockwise", "M 0 0 A 10 0 0 0 10 0", "M0 0A10 10 0 0 1 10 0Z", 1, 1},
    {"arc, flag 1: counter-clockwise", "M 0 0 A 10 0 0 1 10 0", "M0 0A10 10 0 0 0 10 0Z", 1, 1},
    {"rotated", "M 0 0 A 7.5 -45 0 1 10 0", "M0 0A7.5 7.5-45 0 0 10 0Z", 1, 1},
    {"negative radius by its magnitude", "M 0 0 A -10 0 0 0 10 0", "M0 0A10 10 0 0 1 10 0Z", 1, 1},
    {"zero radius: the chord", "M 0 0 A 0 0 1 0 10 0", "M0 0A0 0 0 1 1 10 0Z", 1, 1},
    {"end at the start: nothing", "M 3 4 A 5 0 1 0 3 4", "M3 4A5 5 0 1 1 3 4Z", 1, 1},
    // A half turn is written as two quarter turns through the point half-way round.
    {"half turn, clockwise", "M 0 0 A 5 0 0 0 10 0", "M0 0A5 5 0 0 1 5-5A5 5 0 0 1 10 0Z", 1, 1},
    {"half turn, counter-clockwise", "M 0 0 A 5 0 0 1 10 0", "M0 0A5 5 0 0 0 5 5A5 5 0 0 0 10 0Z",
     1, 1},
    {"radius too short grows to span the chord", "M 0 0 A 1 0 0 0 10 0",
     "M0 0A5 5 0 0 1 5-5A5 5 0 0 1 10 0Z", 1, 1},
    {"three quarter turns, large", "M 10 0 A 10 0 1 0 0 10",
     "M10 0A10 10 0 0 1 20 10A10 10 0 0 1 10 20A10 10 0 0 1 0 10Z", 1, 1},
    {"segment before any M begins at the origin", "L 3 4", "M0 0L3 4Z", 1, 1},
    {"M with two pairs: a figure with a line", "M 1 2 3 4", "M1 2L3 4Z", 1, 1},
    {"second M closes the first figure", "M 0 0 L 1 1 M 5 5 L 6 6", "M0 0L1 1ZM5 5L6 6Z", 2, 2},
    {"Z outside a figure adds nothing", "M 0 0 L 1 0 Z Z", "M0 0L1 0Z", 1, 1},
    {"segment after Z begins at the last point sent", "M 0 0 L 5 0 Z L 5 5", "M0 0L5 0ZM5 0L5 5Z",
     2, 2},
    {"stop at a token that is no command", "M 0 0 L 1 1 +3", "M0 0L1 1Z", 1, 1},
    {"compact numbers", "M 0.5 -0.25 L -1.5 0.125", "M.5-.25L-1.5 .125Z", 1, 1},
    {"nothing", "", "", 0, 0},
};

TEST(SvgPathConsumerTest, PathDataToD) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Drawn got = Draw(c.path_data);
    EXPECT_EQ(got.d, c.d);
    EXPECT_EQ(got.figures, c.figures);
    EXPECT_EQ(got.segments, c.segments);
  }
}

// The figures and segments written are those the geometry records from the same walk, events
// out of order included.
TEST(SvgPathConsumerTest, CountsMatchTheGeometry) {
  ComPtr<ID2D1Factory> factory;
  ASSERT_EQ(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory), S_OK);
  for (const char* path_data :
       {"M 0 0 L 10 0 L 10 10 Z", "L 3 4 L 5 6", "M 1 2 3 4 5 6", "M 0 0 L 5 0 Z L 5 5 Z Z",
        "C 1 1 2 2 3 3 M 0 0 Q 1 1 2 2 A 5 0 1 1 0 0 Z", "M 0 0 L 1 1 +3", "Z", ""}) {
    SCOPED_TRACE(path_data);
    ComPtr<ID2D1PathGeometry> geometry;
    Reports reports;
    // Scale and offsets are passed as 0, which does not matter here: counts are compared, not
    // coordinates.
    SvgToPath(geometry, factory, path_data, 0.0f, 0.0f, 0.0f, reports);
    // Even "" and "Z" must give a geometry, since the counts are asked of it.
    ASSERT_TRUE(geometry);
    UINT32 figures = 0, segments = 0;
    geometry->GetFigureCount(&figures);
    geometry->GetSegmentCount(&segments);
    const Drawn drawn = Draw(path_data);
    EXPECT_EQ(drawn.figures, figures);
    EXPECT_EQ(drawn.segments, segments);
    // A figure starts with one M in d, so the letters give a further count, taken from the text
    // itself.
    EXPECT_EQ(static_cast<UINT32>(std::count(drawn.d.begin(), drawn.d.end(), 'M')), figures);
  }
}

TEST(SvgPathConsumerTest, WritesTheNormalisedCoordinates) {
  // Bounds (0, 0)-(10, 10): scale .1, offsets -5.
  EXPECT_EQ(Draw("M 0 0 L 10 0 L 10 10 Z", {0.1f, -5.0f, -5.0f}).d, "M-.5-.5L.5-.5L.5 .5Z");
  // The radius takes the scale but not the offset.
  EXPECT_EQ(Draw("M 0 5 A 10 0 0 0 10 5", {0.1f, -5.0f, -5.0f}).d, "M-.5 0A1 1 0 0 1 .5 0Z");
  // Radius 5 scales to .5 and the chord runs from -.5 to .5, so this is a half turn, split at (0,
  // -.5).
  EXPECT_EQ(Draw("M 0 5 A 5 0 0 0 10 5", {0.1f, -5.0f, -5.0f}).d,
            "M-.5 0A.5 .5 0 0 1 0-.5A.5 .5 0 0 1 .5 0Z");
}

TEST(SvgPathConsumerTest, ArcSizeGivesBothRadii) {
  const D2D1_SIZE_F size{0.75f, -0.25f};
  SvgPathConsumer c;
  c.BeginFigure({0.0f, 0.0f});
  c.AddArc(D2D1_ARC_SEGMENT{
      {0.25f, 0.0f}, size, 90.0f, D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE, D2D1_ARC_SIZE_SMALL});
  EXPECT_EQ(c.TakePathData(), "M0 0A.75 .25 90 0 0 .25 0Z");
  // Pieces of a grown ellipse carry the grown radii: the ellipse's x axis stands along y here.
  c.BeginFigure({0.0f, 0.0f});
  // Turned by 90 degrees, the .25 radius lies along the chord of length 1, whose half is .5. Both
  // radii grow by .5 / .25 = 2, to 1.5 and .5, and the half turn is split at (.5, 1.5).
  c.AddArc(D2D1_ARC_SEGMENT{
      {1.0f, 0.0f}, size, 90.0f, D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE, D2D1_ARC_SIZE_LARGE});
  EXPECT_EQ(c.TakePathData(), "M0 0A1.5 .5 90 0 0 .5 1.5A1.5 .5 90 0 0 1 0Z");
}

TEST(SvgPathConsumerTest, NanIsWrittenAsZeroAndInfinityLeavesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  SvgPathConsumer c;
  c.BeginFigure({nan, 1.0f});
  c.AddLine({2.0f, nan});
  EXPECT_TRUE(c.drawable());
  EXPECT_EQ(c.TakePathData(), "M0 1L2 0Z");

  c.BeginFigure({0.0f, 0.0f});
  // One infinite coordinate spoils the whole path, as SVG numbers cannot express it, so not even
  // the good start point is handed out.
  c.AddLine({inf, 1.0f});
  EXPECT_FALSE(c.drawable());
  EXPECT_EQ(c.TakePathData(), "");
  EXPECT_TRUE(c.drawable());  // afresh after taking
}

TEST(SvgPathConsumerTest, NumbersAreShortestAndReadBackExactly) {
  // Negative zero keeps its sign here, and 123456789 shows as 123456792, the float nearest to it.
  const struct {
    float value;
    const char* text;
  } kTexts[] = {{0.0f, "0"},
                {-0.0f, "-0"},
                {0.5f, ".5"},
                {-0.5f, "-.5"},
                {0.1f, ".1"},
                {12.0f, "12"},
                {1e-7f, "1e-07"},
                {-2.5e-10f, "-2.5e-10"},
                {123456789.0f, "123456792"},
                {0.33333334f, ".33333334"}};
  for (const auto& t : kTexts) {
    std::string s;
    AppendSvgNumber(s, t.value);
    EXPECT_EQ(s, t.text) << t.value;
  }
  // Every text reads back as the same float, over a spread of bit patterns.
  for (std::uint32_t bits = 0x00000001u; bits < 0x7F800000u; bits += 0x00F1F1F1u) {
    // The steps stop below 0x7F800000, the bits of infinity, and so give 135 finite values from
    // the smallest subnormal up. Multiplying by -1 is exact and covers the negative half.
    for (float sign : {1.0f, -1.0f}) {
      float value;
      std::memcpy(&value, &bits, sizeof value);
      value *= sign;
      std::string s;
      AppendSvgNumber(s, value);
      EXPECT_EQ(std::strtof(s.c_str(), nullptr), value) << s;
    }
  }
}

}  // namespace
}  // namespace pathinc
