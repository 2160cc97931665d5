// The stand-in's record of a path and its bounds, without the COM objects around it.
#include "d2d/standin/path_record.h"

#include <gtest/gtest.h>

namespace pathinc {
namespace {

TEST(PathRecordTest, MeasuresEveryKindOfSegmentFromItsFiguresStart) {
  PathRecord record;
  record.BeginFigure({0.0f, 0.0f}, D2D1_FIGURE_BEGIN_FILLED);
  record.AddLine({10.0f, 0.0f});
  // Half a circle of radius 5 below the chord from (10, 0) to (20, 0): y reaches 5.
  record.AddArc({{20.0f, 0.0f},
                 {5.0f, 5.0f},
                 0.0f,
                 D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE,
                 D2D1_ARC_SIZE_SMALL});
  record.EndFigure(D2D1_FIGURE_END_CLOSED);
  record.BeginFigure({0.0f, -10.0f}, D2D1_FIGURE_BEGIN_HOLLOW);
  record.AddQuadratic({{5.0f, -20.0f}, {10.0f, -10.0f}});  // top at -15
  record.AddCubic({{10.0f, -10.0f}, {30.0f, -10.0f}, {20.0f, -10.0f}});
  EXPECT_EQ(record.figure_count(), 2u);
  EXPECT_EQ(record.segment_count(), 4u);

  const BoundsBox box = record.Measure(Affine2D{});
  EXPECT_DOUBLE_EQ(box.left(), 0.0);
  EXPECT_DOUBLE_EQ(box.top(), -15.0);
  EXPECT_DOUBLE_EQ(box.bottom(), 5.0);
  // The cubic runs out past its end towards its second control point, short of it.
  EXPECT_GT(box.right(), 20.0);
  EXPECT_LT(box.right(), 30.0);

  // Under a transform, the same record measures as its image.
  const BoundsBox moved = record.Measure(Affine2D{2.0, 0.0, 0.0, 2.0, 1.0, 1.0});
  EXPECT_DOUBLE_EQ(moved.top(), -29.0);
  EXPECT_DOUBLE_EQ(moved.bottom(), 11.0);
}

TEST(PathRecordTest, NumbersSpanManyBlocksInOrder) {
  // More numbers than the largest block holds, so the reader crosses blocks.
  PathRecord record;
  record.BeginFigure({0.0f, 0.0f}, D2D1_FIGURE_BEGIN_FILLED);
  constexpr int kLines = 3 << 20;
  for (int i = 1; i <= kLines; ++i) record.AddLine({static_cast<float>(i % 1000), 0.0f});
  record.AddLine({-7.0f, 3.0f});
  const BoundsBox box = record.Measure(Affine2D{});
  EXPECT_EQ(box.left(), -7.0);
  EXPECT_EQ(box.right(), 999.0);
  EXPECT_EQ(box.bottom(), 3.0);
}

}  // namespace
}  // namespace pathinc
