#include "svgimport/stroke_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "svgimport/outline_test_support.h"

namespace pathinc::svgimport {
namespace {

using testing::OutlineOf;
using testing::Winding;

constexpr double kPi = std::numbers::pi;

// The figures flattened finely (much finer than Flatten, so that areas are exact to 1e-4).
std::vector<std::vector<Point>> Polygons(const Outline& figures) {
  return testing::Polygons(figures, 512);
}

double SignedArea(const std::vector<Point>& poly) {
  double a = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Point p = poly[i], q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// The area that nonzero filling covers, exact along each of `rows` lines.
// `least` gets the smallest winding number met (counted so that figures of negative signed
// area wind positively).
double NonzeroArea(const std::vector<std::vector<Point>>& polys, int rows = 4000,
                   int* least = nullptr) {
  double y0 = 1e300, y1 = -1e300;
  for (const auto& poly : polys) {
    for (const Point p : poly) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  if (!(y1 > y0)) return 0;
  const double h = (y1 - y0) / rows;
  double area = 0;
  std::vector<std::pair<double, int>> xs;
  for (int r = 0; r < rows; ++r) {
    const double y = y0 + (r + 0.5) * h;
    xs.clear();
    for (const auto& poly : polys) {
      for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        if ((a.y <= y) != (b.y <= y)) {
          xs.emplace_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x), b.y > a.y ? 1 : -1);
        }
      }
    }
    std::sort(xs.begin(), xs.end());
    int w = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
      w += xs[i].second;
      if (least && xs[i + 1].first - xs[i].first > 1e-9) *least = std::min(*least, w);
      if (w != 0) area += (xs[i + 1].first - xs[i].first) * h;
    }
  }
  return area;
}

Outline Stroke(const char* d, const StrokeStyle& style, const Affine& map = {}) {
  Outline out;
  const StrokeResult r = StrokeOutline(OutlineOf(d), style, map, out, 500000);
  EXPECT_FALSE(r.too_many) << d;
  return out;
}

StrokeStyle Style(double width, LineCap cap = LineCap::kButt, LineJoin join = LineJoin::kMiter,
                  double miter_limit = 4) {
  StrokeStyle s;
  s.width = width;
  s.cap = cap;
  s.join = join;
  s.miter_limit = miter_limit;
  return s;
}

struct AreaCase {
  const char* name;
  const char* d;
  StrokeStyle style;
  Affine map;
  double area;
  std::size_t figures;
};

const AreaCase kAreas[] = {
    {"line, butt caps", "M 0 0 L 10 0", Style(2), {}, 20, 1},
    {"line, square caps", "M 0 0 L 10 0", Style(2, LineCap::kSquare), {}, 24, 1},
    {"line, round caps", "M 0 0 L 10 0", Style(2, LineCap::kRound), {}, 20 + kPi, 1},
    {"right angle, miter", "M 0 0 L 10 0 L 10 10", Style(2), {}, 40, 1},
    {"right angle, round", "M 0 0 L 10 0 L 10 10", Style(2, LineCap::kButt, LineJoin::kRound),
     {}, 39 + kPi / 4, 1},
    {"right angle, bevel", "M 0 0 L 10 0 L 10 10", Style(2, LineCap::kButt, LineJoin::kBevel),
     {}, 39.5, 1},
    // A right angle's miter is sqrt(2) times the width long.
    {"miter limit just above the ratio", "M 0 0 L 10 0 L 10 10",
     Style(2, LineCap::kButt, LineJoin::kMiter, 1.4143), {}, 40, 1},
    {"miter limit just below the ratio: bevel", "M 0 0 L 10 0 L 10 10",
     Style(2, LineCap::kButt, LineJoin::kMiter, 1.4142), {}, 39.5, 1},
    {"turn the other way", "M 0 0 L 10 0 L 10 -10", Style(2), {}, 40, 1},
    {"zero length, round cap: a dot", "M 5 5 L 5 5", Style(2, LineCap::kRound), {}, kPi, 1},
    {"zero length, square cap: a square", "M 5 5 L 5 5", Style(2, LineCap::kSquare), {}, 4, 1},
    {"zero length, butt cap: nothing", "M 5 5 L 5 5", Style(2), {}, 0, 0},
    {"closed rectangle: a ring", "M 0 0 H 10 V 10 H 0 Z", Style(2), {}, 144 - 64, 2},
    {"closed rectangle, round joins", "M 0 0 H 10 V 10 H 0 Z",
     Style(2, LineCap::kButt, LineJoin::kRound), {}, 140 + kPi - 64, 2},
    {"circle of radius 5", "M 5 0 A 5 5 0 0 1 -5 0 A 5 5 0 0 1 5 0 Z", Style(2), {},
     kPi * (36 - 16), 2},
    // The inner offset's radius is below zero: the pen covers the whole disc.
    {"circle of radius 0.5, width 2: a disc", "M 0.5 0 A 0.5 0.5 0 0 1 -0.5 0 A 0.5 0.5 0 0 1 0.5 0 Z",
     Style(2), {}, kPi * 1.5 * 1.5, 4},
    // The inner figure shrinks to the centre and draws nothing.
    {"circle of radius 1, width 2: a disc", "M 1 0 A 1 1 0 0 1 -1 0 A 1 1 0 0 1 1 0 Z",
     Style(2), {}, kPi * 4, 1},
    {"half circle of radius 0.5, width 2", "M 0.5 0 A 0.5 0.5 0 0 1 -0.5 0", Style(2), {},
     // the half disc of radius 1.5 below, and the half disc of radius 0.5 above
     kPi * (1.5 * 1.5 + 0.5 * 0.5) / 2, 2},
    {"scale(1 3): the pen is stretched", "M 0 0 L 10 0", Style(2, LineCap::kRound),
     Affine::Scale(1, 3), 60 + 3 * kPi, 1},
    {"skewX(45) keeps the area", "M 0 0 L 0 10", Style(2), Affine::SkewX(45), 20, 1},
    {"mirrored", "M 0 0 L 10 0 L 10 10", Style(2), Affine::Scale(-1, 1), 40, 1},
};

TEST(StrokeOutline, AreasOfSimpleStrokes) {
  for (const AreaCase& c : kAreas) {
    const Outline out = Stroke(c.d, c.style, c.map);
    const auto polys = Polygons(out);
    EXPECT_EQ(out.size(), c.figures) << c.name;
    int least = 1000;
    EXPECT_NEAR(NonzeroArea(polys, 4000, &least), c.area, 2e-3 * std::max(c.area, 1.0))
        << c.name;
    // Every figure winds the same way: the winding never changes sign, so that nonzero fills
    // the union of these figures with any others wound the same way.
    EXPECT_GE(least, 0) << c.name;
    if (c.figures == 1) {
      EXPECT_LT(SignedArea(polys[0]), 0) << c.name;
    }
  }
}

TEST(StrokeOutline, CornersOfJoinsAndCaps) {
  // The miter's tip and the square cap's corners are points of the outline.
  const auto has_point = [](const Outline& out, Point p) {
    for (const Subpath& f : out) {
      if (std::hypot(f.start.x - p.x, f.start.y - p.y) < 1e-12) return true;
      for (const Segment& s : f.segments) {
        if (std::hypot(s.end.x - p.x, s.end.y - p.y) < 1e-12) return true;
      }
    }
    return false;
  };
  const Outline miter = Stroke("M 0 0 L 10 0 L 10 10", Style(2, LineCap::kSquare));
  EXPECT_TRUE(has_point(miter, {11, -1}));
  EXPECT_TRUE(has_point(miter, {-1, 1}));
  EXPECT_TRUE(has_point(miter, {-1, -1}));
  EXPECT_TRUE(has_point(miter, {9, 11}));
  EXPECT_TRUE(has_point(miter, {11, 11}));
  // A sharp angle beyond the limit: beveled at the two offsets' ends.
  const Outline bevel = Stroke("M 0 0 L 10 0 L 0 1", Style(2));
  for (const Subpath& f : bevel) {
    for (const Segment& s : f.segments) EXPECT_LT(s.end.x, 11.01);
  }
}

// Distance from p to the curve, by dense sampling and a local refinement.
template <typename Curve>
double DistanceTo(const Curve& curve, Point p) {
  double best = 1e300, best_t = 0;
  for (int i = 0; i <= 2000; ++i) {
    const Point q = curve(i / 2000.0);
    const double d = std::hypot(q.x - p.x, q.y - p.y);
    if (d < best) best = d, best_t = i / 2000.0;
  }
  double lo = std::max(0.0, best_t - 1e-3), hi = std::min(1.0, best_t + 1e-3);
  for (int k = 0; k < 60; ++k) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    const Point a = curve(m1), b = curve(m2);
    if (std::hypot(a.x - p.x, a.y - p.y) < std::hypot(b.x - p.x, b.y - p.y)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  const Point q = curve((lo + hi) / 2);
  return std::min(best, std::hypot(q.x - p.x, q.y - p.y));
}

struct CurveCase {
  const char* name;
  const char* d;
  Point p0, p1, p2, p3;  // as a cubic
  double width;
};

const CurveCase kCurves[] = {
    // The quadratic (0,0) (10,10) (20,0) as a cubic.
    {"quadratic", "M 0 0 Q 10 10 20 0", {0, 0}, {20 / 3.0, 20 / 3.0}, {40 / 3.0, 20 / 3.0},
     {20, 0}, 2},
    {"cubic", "M 0 0 C 0 10 10 10 10 0", {0, 0}, {0, 10}, {10, 10}, {10, 0}, 1},
    {"cubic with a cusp", "M 0 0 C 10 10 0 10 10 0", {0, 0}, {10, 10}, {0, 10}, {10, 0},
     0.5},
    {"cubic with an inflection", "M 0 0 C 10 10 0 -10 10 0", {0, 0}, {10, 10}, {0, -10},
     {10, 0}, 1},
    // Tight curvature on the inner side: the inner offset folds.
    {"cubic tighter than the pen", "M 0 0 C 10 4 10 -4 0 0.5", {0, 0}, {10, 4}, {10, -4},
     {0, 0.5}, 3},
};

TEST(StrokeOutline, OffsetsOfCurvesLieAtHalfTheWidth) {
  for (const CurveCase& c : kCurves) {
    const auto curve = [&](double t) {
      const double u = 1 - t;
      return Point{u * u * u * c.p0.x + 3 * u * u * t * c.p1.x + 3 * u * t * t * c.p2.x +
                       t * t * t * c.p3.x,
                   u * u * u * c.p0.y + 3 * u * u * t * c.p1.y + 3 * u * t * t * c.p2.y +
                       t * t * t * c.p3.y};
    };
    const Outline out = Stroke(c.d, Style(c.width));
    ASSERT_FALSE(out.empty()) << c.name;
    std::size_t checked = 0;
    for (const Subpath& f : out) {
      Point from = f.start;
      for (const Segment& s : f.segments) {
        if (s.kind == SegmentKind::kCubic) {
          for (int i = 1; i < 8; ++i) {
            const double t = i / 8.0, u = 1 - t;
            const Point q{u * u * u * from.x + 3 * u * u * t * s.c1.x + 3 * u * t * t * s.c2.x +
                              t * t * t * s.end.x,
                          u * u * u * from.y + 3 * u * u * t * s.c1.y + 3 * u * t * t * s.c2.y +
                              t * t * t * s.end.y};
            const double d = DistanceTo(curve, q);
            // Where the inner offset folds, its points lie nearer than half the width to
            // other parts of the curve; never farther.
            EXPECT_LE(d, c.width / 2 + c.width / 400) << c.name;
            if (std::string(c.name).find("tighter") == std::string::npos &&
                std::string(c.name).find("cusp") == std::string::npos) {
              EXPECT_NEAR(d, c.width / 2, c.width / 400) << c.name;
            }
            ++checked;
          }
        }
        from = s.end;
      }
    }
    EXPECT_GT(checked, 0u) << c.name;
    // The covered area lies within half the width of the curve, and the curve itself is
    // covered.
    const auto polys = Polygons(out);
    for (int i = 0; i <= 100; ++i) {
      EXPECT_NE(Winding(polys, curve((i + 0.5) / 101)), 0) << c.name << " at " << i;
    }
  }
}

TEST(StrokeOutline, CuspIsRoundedByADot) {
  // (0,0) (10,10) (0,10) (10,0) has a cusp at t = 1/2, at (5, 7.5).
  const Outline out = Stroke("M 0 0 C 10 10 0 10 10 0", Style(2));
  const auto polys = Polygons(out);
  for (int i = 0; i < 16; ++i) {
    const double a = 2 * kPi * i / 16;
    EXPECT_NE(Winding(polys, {5 + 0.95 * std::cos(a), 7.5 + 0.95 * std::sin(a)}), 0) << i;
  }
  EXPECT_EQ(Winding(polys, {5, 9}), 0);
}

TEST(StrokeOutline, DashesWithAnOffset) {
  StrokeStyle style = Style(2);
  style.dashes = *DashPattern({2, 1});
  style.dash_offset = 0.5;
  // On: [0,1.5] [2.5,4.5] [5.5,7.5] [8.5,10].
  Outline out = Stroke("M 0 0 L 10 0", style);
  EXPECT_EQ(out.size(), 4u);
  EXPECT_NEAR(NonzeroArea(Polygons(out)), 14, 1e-3);
  // A negative offset moves the pattern the other way: -1.5 is 1.5 into the period, so on
  // [0,0.5] [1.5,3.5] [4.5,6.5] [7.5,9.5].
  style.dash_offset = -1.5;
  out = Stroke("M 0 0 L 10 0", style);
  EXPECT_EQ(out.size(), 4u);
  EXPECT_NEAR(NonzeroArea(Polygons(out)), 2 * (0.5 + 2 + 2 + 2), 1e-3);
  // Dashes of no length with round caps: dots along the path.
  style.dashes = *DashPattern({0, 4});
  style.dash_offset = 0;
  style.cap = LineCap::kRound;
  out = Stroke("M 0 0 L 10 0", style);
  EXPECT_EQ(out.size(), 3u);  // at 0, 4 and 8
  EXPECT_NEAR(NonzeroArea(Polygons(out)), 3 * kPi, 1e-2);
  // With square caps they are squares turned along the path.
  style.cap = LineCap::kSquare;
  style.dashes = *DashPattern({0, 5});
  out = Stroke("M 0 0 L 6 8", style);  // squares at 0, 5 and 10 along it
  EXPECT_EQ(out.size(), 3u);
  EXPECT_NEAR(NonzeroArea(Polygons(out)), 12, 1e-2);
  bool corner = false;  // of the first: (0,0) + n + t, n = (-0.8, 0.6), t = (0.6, 0.8)
  for (const Segment& s : out.front().segments) {
    corner = corner || std::hypot(s.end.x + 0.2, s.end.y - 1.4) < 1e-12;
  }
  EXPECT_TRUE(corner);
  // A closed path whose dash runs through its start is one dash there, joined.
  style = Style(2);
  style.dashes = *DashPattern({30, 10});
  style.dash_offset = 35;  // on from 5 to 35
  out = Stroke("M 0 0 H 10 V 10 H 0 Z", style);
  EXPECT_EQ(out.size(), 1u);
}

TEST(StrokeOutline, DashPatterns) {
  EXPECT_EQ(*DashPattern({5, 3}), (std::vector<double>{5, 3}));
  EXPECT_EQ(*DashPattern({5, 3, 2}), (std::vector<double>{5, 3, 2, 5, 3, 2}));
  EXPECT_TRUE(DashPattern({0, 0})->empty());
  EXPECT_TRUE(DashPattern({})->empty());
  EXPECT_FALSE(DashPattern({4, -1}));
  EXPECT_FALSE(DashPattern({4, NAN}));
}

TEST(StrokeOutline, WorkIsBounded) {
  // Ten million dashes are refused, soon.
  StrokeStyle style = Style(1);
  style.dashes = *DashPattern({0.001, 0.001});
  Outline out;
  StrokeResult r = StrokeOutline(OutlineOf("M 0 0 L 10000 0"), style, {}, out, 500000);
  EXPECT_TRUE(r.too_many);
  // A pattern too fine to move along a long path ends too.
  style.dashes = *DashPattern({1e-300, 1e-300});
  r = StrokeOutline(OutlineOf("M 1e20 0 L 2e20 0"), style, {}, out, 1000);
  EXPECT_TRUE(r.too_many);
  // A wild cubic makes a bounded number of pieces, all finite.
  out.clear();
  r = StrokeOutline(OutlineOf("M 0 0 C 1e9 -1e9 -1e9 1e9 1 1e-9"), Style(1e-6), {}, out, 500000);
  EXPECT_FALSE(r.too_many);
  EXPECT_LT(r.segments, 20000u);
  for (const Subpath& f : out) {
    for (const Segment& s : f.segments) EXPECT_TRUE(std::isfinite(s.end.x + s.end.y));
  }
}

}  // namespace
}  // namespace pathinc::svgimport
