#include "svgimport/clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "svgimport/outline_test_support.h"
#include "svgimport/path_data.h"

namespace pathinc::svgimport {
namespace {

using testing::OutlineOf;
using testing::PointAt;
using testing::Winding;

constexpr double kPi = std::numbers::pi;

// The integral of the winding number over the plane, exactly: Green's theorem on every
// segment (Gauss-Legendre with three points is exact for the quintic of a cubic; arcs in
// closed form), each subpath closed by a line.
double SignedArea(const Outline& outline) {
  double twice = 0.0;
  const auto line = [&](Point a, Point b) { twice += a.x * b.y - b.x * a.y; };
  for (const Subpath& subpath : outline) {
    Point from = subpath.start;
    for (const Segment& s : subpath.segments) {
      if (s.kind == SegmentKind::kLine) {
        line(from, s.end);
      } else if (s.kind == SegmentKind::kArc) {
        const double r = s.radius, a0 = s.start_angle, a1 = a0 + s.sweep_angle;
        twice += r * s.center.x * (std::sin(a1) - std::sin(a0)) -
                 r * s.center.y * (std::cos(a1) - std::cos(a0)) + r * r * s.sweep_angle;
      } else {
        static const double kNodes[] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
        static const double kWeights[] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
        for (int i = 0; i < 3; ++i) {
          const double t = kNodes[i];
          const Point p = PointAt(s, from, t);
          Point d;
          const double u = 1 - t;
          if (s.kind == SegmentKind::kQuadratic) {
            d = {2 * u * (s.c1.x - from.x) + 2 * t * (s.end.x - s.c1.x),
                 2 * u * (s.c1.y - from.y) + 2 * t * (s.end.y - s.c1.y)};
          } else {
            d = {3 * u * u * (s.c1.x - from.x) + 6 * u * t * (s.c2.x - s.c1.x) +
                     3 * t * t * (s.end.x - s.c2.x),
                 3 * u * u * (s.c1.y - from.y) + 6 * u * t * (s.c2.y - s.c1.y) +
                     3 * t * t * (s.end.y - s.c2.y)};
          }
          twice += kWeights[i] * (p.x * d.y - p.y * d.x);
        }
      }
      from = s.end;
    }
    line(from, subpath.start);
  }
  return twice / 2;
}

// Points along every segment, 64 to a curve: within a few thousandths of it here.
std::vector<std::vector<Point>> Polygons(const Outline& outline) {
  return testing::Polygons(outline, 64);
}

bool InWindow(const ConvexWindow& w, Point p, double slack) {
  for (const HalfPlane& h : w.edges) {
    if (h.normal.x * p.x + h.normal.y * p.y - h.offset > slack) return false;
  }
  return !w.empty;
}

struct FillCase {
  const char* name;
  const char* d;
  Affine window_map;
  double x, y, width, height;
  double area;  // the integral of the winding number over the window, exactly
  bool curves;  // curves are in the input and must stay curves
};

const Affine kNoMap{};
const Affine kRotated = Affine::Translate(5, 5).After(Affine::Rotate(30));

const FillCase kFillCases[] = {
    {"square half inside", "M0 0 L10 0 L10 10 L0 10 Z", kNoMap, 5, -5, 20, 20, 50, false},
    {"square corner in the window", "M0 0 L10 0 L10 10 L0 10 Z", kNoMap, 4, 6, 20, 20, 24, false},
    {"window inside the square", "M0 0 L10 0 L10 10 L0 10 Z", kNoMap, 2, 3, 4, 5, 20, false},
    {"square wholly outside", "M0 0 L10 0 L10 10 L0 10 Z", kNoMap, 20, 20, 5, 5, 0, false},
    {"square under a rotated window", "M-20 -20 L20 -20 L20 20 L-20 20 Z", kRotated, 0, 0, 4, 3, 12,
     false},
    {"square with a hole across the edge", "M0 0 L10 0 L10 10 L0 10 Z M2 2 L2 8 L8 8 L8 2 Z",
     kNoMap, 5, -5, 20, 20, 50 - 18, false},
    // Teeth of height 10 between x = 0 and 20 cut by the line y = 5: four crossings per tooth.
    {"comb crossing the edge many times",
     "M0 0 L0 10 L2 10 L2 1 L4 1 L4 10 L6 10 L6 1 L8 1 L8 10 L10 10 L10 0 Z", kNoMap, -5, 5, 30, 30,
     -5 * 2 * 3, false},  // drawn clockwise (in a y-up sense)
    {"circle cut by one edge (arcs)",
     "M10 0 A10 10 0 0 1 0 10 A10 10 0 0 1 -10 0 "
     "A10 10 0 0 1 0 -10 A10 10 0 0 1 10 0 Z",
     kNoMap, 0, -20, 40, 40, 50 * kPi, true},
    {"circle cut by a corner (arcs)",
     "M10 0 A10 10 0 0 1 0 10 A10 10 0 0 1 -10 0 "
     "A10 10 0 0 1 0 -10 A10 10 0 0 1 10 0 Z",
     kNoMap, 0, 0, 40, 40, 25 * kPi, true},
    // The cubic bump from (0,0) over to (10,0) peaks at y = 7.5: its area is 3/5 * 10 * 10.
    {"cubic crossing the edge twice", "M0 0 C0 10 10 10 10 0 Z", kNoMap, -5, 5, 30, 30,
     std::numeric_limits<double>::quiet_NaN(), true},
    {"quadratic under a rotated window", "M0 0 Q5 20 10 0 Z", kRotated, -3, -3, 7, 5,
     std::numeric_limits<double>::quiet_NaN(), true},
    // Its distance to y = 0 is 80 (t - 1/2)^3: it crosses the edge where it turns, with no
    // run of it changing sign.
    {"cubic crossing where it turns", "M-15 -10 C-5 10 5 -10 15 10 Z", kNoMap, -20, -20, 40, 20,
     std::numeric_limits<double>::quiet_NaN(), true},
    // A star drawn in one stroke: its middle pentagon winds twice.
    {"self-crossing star", "M0 -10 L5.878 8.09 L-9.511 -3.09 L9.511 -3.09 L-5.878 8.09 Z", kNoMap,
     -2, -12, 20, 25, std::numeric_limits<double>::quiet_NaN(), false},
};

// The winding number of the clipped outline at each point of a grid equals the original's
// inside the window and is zero outside it, so both fill rules fill the intersection.
void ExpectSameWindingInside(const Outline& original, const Outline& clipped,
                             const ConvexWindow& window, const char* name) {
  const auto before = Polygons(original), after = Polygons(clipped);
  int differences = 0, samples = 0;
  for (int i = 0; i < 120; ++i) {
    for (int j = 0; j < 120; ++j) {
      // An irrational offset keeps the samples off the figures' edges.
      const Point p{-21 + 42 * (i + 0.5137) / 120, -21 + 42 * (j + 0.4271) / 120};
      const int want = InWindow(window, p, 0.0) ? Winding(before, p) : 0;
      ++samples;
      if (Winding(after, p) != want) ++differences;
    }
  }
  EXPECT_LE(differences, samples / 2000) << name;
}

TEST(ClipToWindow, FillKeepsTheWindingNumbersInsideTheWindow) {
  for (const FillCase& c : kFillCases) {
    const Outline original = OutlineOf(c.d);
    Outline clipped = original;
    const ConvexWindow window = RectangleWindow(c.window_map, c.x, c.y, c.width, c.height);
    ASSERT_TRUE(ClipToWindow(clipped, window, ClipMode::kFill, 10000)) << c.name;
    ExpectSameWindingInside(original, clipped, window, c.name);
    if (!std::isnan(c.area)) {
      EXPECT_NEAR(SignedArea(clipped), c.area, 1e-7) << c.name;
    }
    // No point of any segment lies outside the window: its extent along each edge's normal.
    for (const HalfPlane& h : window.edges) {
      EXPECT_LE(ExtentAlong(clipped, h.normal).hi - h.offset, 1e-9) << c.name;
    }
    // Curves stay curves: the kinds out are the kinds in, and lines along the edges.
    std::size_t curves_in = 0, curves_out = 0, out = 0;
    for (const Subpath& s : original) {
      for (const Segment& g : s.segments) curves_in += g.kind != SegmentKind::kLine;
    }
    for (const Subpath& s : clipped) {
      EXPECT_TRUE(s.closed) << c.name;
      for (const Segment& g : s.segments) {
        ++out;
        bool known = g.kind == SegmentKind::kLine;
        for (const Subpath& o : original) {
          for (const Segment& k : o.segments) known = known || k.kind == g.kind;
        }
        EXPECT_TRUE(known) << c.name;
        curves_out += g.kind != SegmentKind::kLine;
      }
    }
    if (c.curves) {
      EXPECT_GT(curves_out, 0u) << c.name;
    }
    EXPECT_LE(curves_out, 13 * curves_in) << c.name;
  }
}

// Random outlines of every kind of segment under random windows, with a fixed seed: the
// winding numbers inside stay, the area stays the exact integral over the window, and no
// segment leaves it.
TEST(ClipToWindow, RandomOutlinesUnderRandomWindows) {
  std::mt19937 random(33);
  std::uniform_real_distribution<double> coordinate(-15, 15), unit(0, 1);
  int kinds[4] = {};
  for (int round = 0; round < 40; ++round) {
    Outline outline(1 + round % 2);
    for (Subpath& subpath : outline) {
      subpath.start = {coordinate(random), coordinate(random)};
      subpath.closed = true;
      Point from = subpath.start;
      for (int i = 0; i < 6; ++i) {
        const Point to = i == 5 ? subpath.start : Point{coordinate(random), coordinate(random)};
        Segment s;
        s.end = to;
        switch (static_cast<int>(unit(random) * 4)) {
          case 0:
            break;
          case 1:
            s.kind = SegmentKind::kQuadratic;
            s.c1 = {coordinate(random), coordinate(random)};
            break;
          case 2:
            s.kind = SegmentKind::kCubic;
            s.c1 = {coordinate(random), coordinate(random)};
            s.c2 = {coordinate(random), coordinate(random)};
            break;
          default: {
            std::vector<Segment> arc;
            const double half = std::hypot(to.x - from.x, to.y - from.y) / 2;
            const double radius = half * (1 + unit(random));
            AppendSvgArc(arc, {}, from, radius, radius, 0, unit(random) < 0.5, unit(random) < 0.5,
                         to);
            if (arc.size() == 1) s = arc[0];
          }
        }
        subpath.segments.push_back(s);
        from = s.end;
      }
    }
    const Affine map = Affine::Translate(coordinate(random) / 3, coordinate(random) / 3)
                           .After(Affine::Rotate(360 * unit(random)));
    const ConvexWindow window =
        RectangleWindow(map, -10 * unit(random), -10 * unit(random), 15, 12);
    Outline clipped = outline;
    ASSERT_TRUE(ClipToWindow(clipped, window, ClipMode::kFill, 100000)) << round;
    const std::string name = "round " + std::to_string(round);
    ExpectSameWindingInside(outline, clipped, window, name.c_str());
    for (const HalfPlane& h : window.edges) {
      EXPECT_LE(ExtentAlong(clipped, h.normal).hi - h.offset, 1e-9) << name;
    }
    // The exact area of the clipped outline against the original's winding number summed
    // over the window on a grid.
    const auto before = Polygons(outline);
    double sampled = 0;
    for (int i = 0; i < 150; ++i) {
      for (int j = 0; j < 150; ++j) {
        const Point p{-21 + 42 * (i + 0.5) / 150, -21 + 42 * (j + 0.5) / 150};
        if (InWindow(window, p, 0.0)) sampled += Winding(before, p);
      }
    }
    sampled *= (42.0 / 150) * (42.0 / 150);
    EXPECT_NEAR(SignedArea(clipped), sampled, 1.5) << name;
    for (const Subpath& subpath : clipped) {
      for (const Segment& segment : subpath.segments) ++kinds[static_cast<int>(segment.kind)];
    }
  }
  // Every kind was cut and kept.
  for (int k = 0; k < 4; ++k) EXPECT_GT(kinds[k], 10) << k;
}

// The same area by the exact integral where it is known only through the cut: the cubic bump
// above y = 5 against the whole bump less the part below.
TEST(ClipToWindow, CurvePiecesAreTheSameCurve) {
  const Outline bump = OutlineOf("M0 0 C0 10 10 10 10 0 Z");
  EXPECT_NEAR(SignedArea(bump), -60, 1e-12);  // clockwise (in a y-up sense)
  Outline above = bump, below = bump;
  ASSERT_TRUE(ClipToWindow(above, RectangleWindow({}, -5, 5, 30, 30), ClipMode::kFill, 100));
  ASSERT_TRUE(ClipToWindow(below, RectangleWindow({}, -5, -25, 30, 30), ClipMode::kFill, 100));
  EXPECT_NEAR(SignedArea(above) + SignedArea(below), -60, 1e-9);
  // y = 30 t (1 - t) and x = 10 (3 t^2 - 2 t^3) along the bump: it crosses y = 5 at
  // t = (1 - sqrt(1/3)) / 2, where its piece above starts.
  const double t = (1 - std::sqrt(1 - 4.0 / 6)) / 2;
  ASSERT_EQ(above.size(), 1u);
  EXPECT_NEAR(above[0].start.y, 5, 1e-12);
  EXPECT_NEAR(above[0].start.x, 10 * (3 * t * t - 2 * t * t * t), 1e-9);
  EXPECT_EQ(above[0].segments[0].kind, SegmentKind::kCubic);
}

bool SameOutline(const Outline& a, const Outline& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].start.x != b[i].start.x || a[i].start.y != b[i].start.y ||
        a[i].closed != b[i].closed || a[i].segments.size() != b[i].segments.size()) {
      return false;
    }
    for (std::size_t j = 0; j < a[i].segments.size(); ++j) {
      const Segment &s = a[i].segments[j], &t = b[i].segments[j];
      if (s.kind != t.kind || s.end.x != t.end.x || s.end.y != t.end.y || s.c1.x != t.c1.x ||
          s.c1.y != t.c1.y || s.c2.x != t.c2.x || s.c2.y != t.c2.y ||
          s.sweep_angle != t.sweep_angle) {
        return false;
      }
    }
  }
  return true;
}

TEST(ClipToWindow, WhatLiesInsideIsUntouched) {
  const char* const kInside[] = {
      "M1 1 L9 1 L9 9 Z",
      "M0 0 L10 0 L10 10 L0 10 Z",              // on the window's edges exactly
      "M5 0 A5 5 0 0 1 5 10 A5 5 0 0 1 5 0 Z",  // touching three edges
      "M0 0 C0 10 10 10 10 0",  // open, its curve inside though a control point is not
  };
  for (const char* d : kInside) {
    const Outline original = OutlineOf(d);
    for (const ClipMode mode : {ClipMode::kFill, ClipMode::kLines}) {
      Outline clipped = original;
      ASSERT_TRUE(ClipToWindow(clipped, RectangleWindow({}, 0, 0, 10, 10), mode, 100)) << d;
      EXPECT_TRUE(SameOutline(clipped, original)) << d;
    }
  }
}

TEST(ClipToWindow, LinesKeepTheirPiecesInsideOpen) {
  struct Case {
    const char* name;
    const char* d;
    std::size_t pieces;
    double length;  // of the pieces inside
  };
  const Case kCases[] = {
      {"line through", "M-5 5 L15 5", 1, 10},
      {"zigzag in and out", "M-5 2 L5 2 L5 -5 L5 15 L15 8", 2, 5 + 2 + 10},
      // A closed square around the window's corner: walked from where it comes in, so that
      // its one piece inside is not split at its start.
      {"closed square over a corner", "M5 5 L15 5 L15 15 L5 15 Z", 1, 10},
      {"circle over an edge", "M10 5 A5 5 0 0 1 0 5 A5 5 0 0 1 10 5 Z", 1, 5 * kPi},
  };
  for (const Case& c : kCases) {
    Outline outline = OutlineOf(c.d);
    const ConvexWindow window = RectangleWindow({}, 0, 0, 10, 10);
    const ConvexWindow shifted = RectangleWindow({}, 5, -10, 20, 20);
    const ConvexWindow& w = std::string(c.name) == "circle over an edge" ? shifted : window;
    ASSERT_TRUE(ClipToWindow(outline, w, ClipMode::kLines, 100)) << c.name;
    EXPECT_EQ(outline.size(), c.pieces) << c.name;
    double length = 0;
    for (const Subpath& s : outline) {
      EXPECT_FALSE(s.closed) << c.name;
      Point from = s.start;
      for (const Segment& g : s.segments) {
        length += g.kind == SegmentKind::kArc ? std::fabs(g.radius * g.sweep_angle)
                                              : std::hypot(g.end.x - from.x, g.end.y - from.y);
        EXPECT_TRUE(InWindow(w, from, 1e-9) && InWindow(w, g.end, 1e-9)) << c.name;
        from = g.end;
      }
    }
    EXPECT_NEAR(length, c.length, 1e-9) << c.name;
  }
}

TEST(ClipToWindow, EmptyWindowsDropEverything) {
  for (const ConvexWindow& w : {RectangleWindow({}, 0, 0, 0, 10), RectangleWindow({}, 0, 0, 10, -1),
                                RectangleWindow(Affine::Scale(1, 0), 0, 0, 10, 10),
                                RectangleWindow({}, 0, 0, std::nan(""), 10)}) {
    EXPECT_TRUE(w.empty);
    Outline outline = OutlineOf("M0 0 L10 0 L10 10 Z");
    ASSERT_TRUE(ClipToWindow(outline, w, ClipMode::kFill, 100));
    EXPECT_TRUE(outline.empty());
  }
}

TEST(ClipToWindow, StopsPastTheSegmentBudget) {
  Outline outline = OutlineOf("M-5 2 L15 2 L15 4 L-5 4 L-5 6 L15 6 L15 8 L-5 8 Z");
  Outline copy = outline;
  EXPECT_FALSE(ClipToWindow(outline, RectangleWindow({}, 0, 0, 10, 10), ClipMode::kFill, 5));
  EXPECT_TRUE(ClipToWindow(copy, RectangleWindow({}, 0, 0, 10, 10), ClipMode::kFill, 100));
  EXPECT_NEAR(SignedArea(copy), 40, 1e-9);  // the bands at y 2..4 and 6..8, 10 wide
}

// Coordinates no arithmetic can follow end the work all the same, with nothing inside.
TEST(ClipToWindow, NonFiniteCoordinatesEndTheWork) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (const double v : {inf, -inf, nan, 1e308}) {
    Outline outline(1);
    outline[0].start = {v, 5};
    Segment cubic;
    cubic.kind = SegmentKind::kCubic;
    cubic.c1 = {-v, v};
    cubic.c2 = {5, -v};
    cubic.end = {5, 5};
    Segment arc;
    arc.kind = SegmentKind::kArc;
    arc.radius = v;
    arc.center = {5, 5};
    arc.start_angle = v;
    arc.sweep_angle = 3;
    arc.end = {v, 5};
    outline[0].segments = {cubic, arc};
    outline[0].closed = true;
    for (const ClipMode mode : {ClipMode::kFill, ClipMode::kLines}) {
      Outline copy = outline;
      EXPECT_TRUE(ClipToWindow(copy, RectangleWindow({}, 0, 0, 10, 10), mode, 1000));
    }
  }
}

TEST(ExtentAlong, IsExactForCurvesAndArcs) {
  const Outline circle = OutlineOf("M10 0 A10 10 0 0 1 -10 0 A10 10 0 0 1 10 0 Z");
  const Extent x = ExtentAlong(circle, {1, 0});
  EXPECT_NEAR(x.lo, -10, 1e-12);
  EXPECT_NEAR(x.hi, 10, 1e-12);
  const Extent diagonal = ExtentAlong(circle, {std::sqrt(0.5), std::sqrt(0.5)});
  EXPECT_NEAR(diagonal.hi, 10, 1e-12);
  const Extent bump = ExtentAlong(OutlineOf("M0 0 C0 10 10 10 10 0"), {0, 1});
  EXPECT_NEAR(bump.hi, 7.5, 1e-12);
  EXPECT_EQ(bump.lo, 0);
  const Extent none = ExtentAlong({}, {1, 0});
  EXPECT_GT(none.lo, none.hi);
}

TEST(BoundsBefore, IsTheBoxInTheUserSpace) {
  const Outline circle = OutlineOf("M12 0 A2 2 0 0 1 8 0 A2 2 0 0 1 12 0 Z");
  const Bounds box = BoundsBefore(Affine::Translate(10, 0).After(Affine::Scale(2, 2)), {&circle});
  EXPECT_NEAR(box.x0, -1, 1e-12);
  EXPECT_NEAR(box.y0, -1, 1e-12);
  EXPECT_NEAR(box.x1, 1, 1e-12);
  EXPECT_NEAR(box.y1, 1, 1e-12);
  // Under a rotation the circle's box stays a square of its diameter; a diagonal line's box is
  // its own in the turned frame.
  const Outline diagonal = OutlineOf("M0 0 L10 10");
  const Bounds turned = BoundsBefore(Affine::Rotate(45), {&diagonal});
  EXPECT_NEAR(turned.x0, 0, 1e-12);
  EXPECT_NEAR(turned.x1, std::sqrt(200.0), 1e-12);
  EXPECT_NEAR(turned.y1 - turned.y0, 0, 1e-12);
  EXPECT_TRUE(BoundsBefore(Affine::Scale(0, 1), {&circle}).empty());
  EXPECT_TRUE(BoundsBefore({}, {}).empty());
}

}  // namespace
}  // namespace pathinc::svgimport
