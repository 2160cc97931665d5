#include "svgimport/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "svgimport/svg_test_support.h"
#include "svgimport/transform_list.h"

namespace pathinc::svgimport {
namespace {

using testing::Tight;

struct TransformCase {
  const char* text;
  Affine expected;
};

const TransformCase kTransforms[] = {
    {"translate(10 20)", {1, 0, 0, 1, 10, 20}},
    {"translate(10)", {1, 0, 0, 1, 10, 0}},
    {"scale(2)", {2, 0, 0, 2, 0, 0}},
    {"scale(2,3)", {2, 0, 0, 3, 0, 0}},
    {"matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 5, 6}},
    {"rotate(90)", {0, 1, -1, 0, 0, 0}},
    {"rotate(90 5 5)", {0, 1, -1, 0, 10, 0}},
    {"skewX(45)", {1, 0, 1, 1, 0, 0}},
    {"skewY(45)", {1, 1, 0, 1, 0, 0}},
    {"translate(10,20) scale(2)", {2, 0, 0, 2, 10, 20}},
    {" scale(2) , translate(10 20) ", {2, 0, 0, 2, 20, 40}},
};

TEST(TransformList, ReadsEveryKind) {
  for (const TransformCase& c : kTransforms) {
    Affine t;
    ASSERT_TRUE(ReadTransformList(c.text, t)) << c.text;
    const double got[] = {t.a, t.b, t.c, t.d, t.e, t.f};
    const double want[] = {c.expected.a, c.expected.b, c.expected.c,
                           c.expected.d, c.expected.e, c.expected.f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << c.text << " #" << i;
  }
}

TEST(TransformList, RefusesBrokenLists) {
  for (const char* text : {"scale(2", "scale()", "rotate(1 2)", "spin(3)", "matrix(1 2 3)",
                           "translate(1 x)"}) {
    Affine t;
    EXPECT_FALSE(ReadTransformList(text, t)) << text;
  }
}

TEST(TransformList, BrokenListIsIgnoredWithAWarning) {
  const auto r = ImportSvgText(
      testing::Svg(R"x(<rect width="10" height="10" transform="scale(2"/>)x"), "t.svg");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(testing::HasWarning(r, "transform"));
  EXPECT_NE(r.path_data.find("L 10 10"), std::string::npos) << r.path_data;
}

struct ArcCase {
  const char* name;
  const char* body;
  const char* expected;
};

// The dialect's sweep flag is the reverse of SVG's; a mirror flips it once more.
const ArcCase kArcCases[] = {
    {"svg sweep 1 is dialect 0", R"x(<path d="M0 0 A5 5 0 0 1 10 0"/>)x",
     "F1 M 0 0 A 5 0 0 0 10 0 Z"},
    {"svg sweep 0 is dialect 1", R"x(<path d="M0 0 A5 5 0 0 0 10 0"/>)x",
     "F1 M 0 0 A 5 0 0 1 10 0 Z"},
    {"large arc kept", R"x(<path d="M0 0 A10 10 0 1 1 10 0"/>)x",
     "F1 M 0 0 A 10 0 1 0 10 0 Z"},
    {"uniform scale scales the radius", R"x(<path transform="scale(2)" d="M0 0 A10 10 0 0 1 10 0"/>)x",
     "F1 M 0 0 A 20 0 0 0 20 0 Z"},
    {"mirror flips the sweep", R"x(<path transform="scale(-1 1)" d="M0 0 A10 10 0 0 1 10 0"/>)x",
     "F1 M 0 0 A 10 0 0 1 -10 0 Z"},
    {"rotation keeps one arc", R"x(<path transform="rotate(90)" d="M0 0 A5 5 0 0 1 10 0"/>)x",
     "F1 M 0 0 A 5 0 0 0 0 10 Z"},
    {"zero radius is a line", R"x(<path d="M0 0 A0 5 0 0 1 10 0 L10 10"/>)x",
     "F1 M 0 0 L 10 0 L 10 10 Z"},
    {"equal end points draw nothing", R"x(<path d="M0 0 A5 5 0 0 1 0 0 L10 0 L10 10"/>)x",
     "F1 M 0 0 L 10 0 L 10 10 Z"},
    {"too small radius is scaled up", R"x(<path d="M0 0 A1 1 0 0 1 10 0"/>)x",
     "F1 M 0 0 A 5 0 0 0 10 0 Z"},
    {"negative radii are taken positive", R"x(<path d="M0 0 A-5 -5 0 0 1 10 0"/>)x",
     "F1 M 0 0 A 5 0 0 0 10 0 Z"},
};

TEST(Arcs, KeptAsDialectArcsUnderSimilarities) {
  for (const ArcCase& c : kArcCases) EXPECT_EQ(Tight(c.body), c.expected) << c.name;
}

TEST(Arcs, OtherArcsBecomeCubicsOfAtMost45Degrees) {
  // A half ellipse: 180 degrees, so four cubics.
  std::string d = Tight(R"x(<path d="M0 0 A10 5 0 0 1 20 0"/>)x");
  EXPECT_EQ(d.find('A'), std::string::npos) << d;
  EXPECT_EQ(std::count(d.begin(), d.end(), 'C'), 4) << d;
  // A circle under a non-uniform scale: a full circle of four quarter arcs, eight cubics.
  d = Tight(R"x(<circle r="5" transform="scale(1 2)"/>)x");
  EXPECT_EQ(std::count(d.begin(), d.end(), 'C'), 8) << d;
  // The same under skew.
  d = Tight(R"x(<circle r="5" transform="skewX(20)"/>)x");
  EXPECT_EQ(std::count(d.begin(), d.end(), 'C'), 8) << d;
}

// The largest distance of the cubics from the exact mapped ellipse, as a share of the larger
// radius after the map.
double LargestDeviation(const Affine& map, double rx, double ry, double phi, bool large,
                        bool sweep, Point from, Point to) {
  std::vector<Segment> out;
  AppendSvgArc(out, map, from, rx, ry, phi, large, sweep, to);
  // The mapped ellipse as an implicit curve: the point, mapped back into the unit circle of
  // the arc's own frame, must lie at distance 1 from the centre. Found by searching the centre
  // form again, computed here from the end-point form on its own.
  const double p = phi * std::numbers::pi / 180;
  const double cs = std::cos(p), sn = std::sin(p);
  const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
  const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  double k = std::sqrt(std::max(0.0, num / (rx * rx * y1 * y1 + ry * ry * x1 * x1)));
  if (large == sweep) k = -k;
  const double cxp = k * rx * y1 / ry, cyp = -k * ry * x1 / rx;
  const Point c{cs * cxp - sn * cyp + (from.x + to.x) / 2, sn * cxp + cs * cyp + (from.y + to.y) / 2};
  // Inverse of the map.
  const double det = map.Determinant();
  const auto unmap = [&](Point q) {
    const double x = q.x - map.e, y = q.y - map.f;
    return Point{(map.d * x - map.c * y) / det, (-map.b * x + map.a * y) / det};
  };
  // Larger radius after the map: the largest singular value of map * R(phi) * diag(rx, ry).
  const double m00 = (map.a * cs + map.c * sn) * rx, m01 = (-map.a * sn + map.c * cs) * ry;
  const double m10 = (map.b * cs + map.d * sn) * rx, m11 = (-map.b * sn + map.d * cs) * ry;
  const double s1 = m00 * m00 + m01 * m01 + m10 * m10 + m11 * m11;
  const double s2 = std::fabs(m00 * m11 - m01 * m10);
  const double larger = std::sqrt((s1 + std::sqrt(std::max(0.0, s1 * s1 - 4 * s2 * s2))) / 2);
  const double smaller = s2 / larger;
  double worst = 0;
  Point start = map.Apply(from);
  for (const Segment& s : out) {
    EXPECT_EQ(s.kind, SegmentKind::kCubic);
    for (int i = 0; i <= 200; ++i) {
      const double t = i / 200.0, u = 1 - t;
      const Point q{u * u * u * start.x + 3 * u * u * t * s.c1.x + 3 * u * t * t * s.c2.x +
                        t * t * t * s.end.x,
                    u * u * u * start.y + 3 * u * u * t * s.c1.y + 3 * u * t * t * s.c2.y +
                        t * t * t * s.end.y};
      const Point l = unmap(q);
      const double ex = cs * (l.x - c.x) + sn * (l.y - c.y);
      const double ey = -sn * (l.x - c.x) + cs * (l.y - c.y);
      const double r = std::hypot(ex / rx, ey / ry);  // 1 on the ellipse
      // A radial error e in the unit circle moves the point by at most e times the larger
      // radius and at least e times the smaller: bound it from above.
      worst = std::max(worst, std::fabs(r - 1) * larger);
    }
    start = s.end;
  }
  (void)smaller;
  return worst / larger;
}

TEST(Arcs, CubicsStayWithin5e6OfTheRadius) {
  struct Case {
    Affine map;
    double rx, ry, phi;
    bool large, sweep;
    Point from, to;
  };
  const Case cases[] = {
      {{}, 10, 5, 0, false, true, {0, 0}, {20, 0}},
      {{}, 30, 7, 33, true, false, {0, 0}, {25, 10}},
      {Affine::SkewX(30), 8, 8, 0, true, true, {0, 0}, {10, 3}},
      {Affine::Scale(1, 3), 1000, 1000, 0, true, true, {0, 0}, {1500, 200}},
      {{2, 0.5, -1.5, 0.7, 4, 4}, 3, 9, 70, false, true, {1, 1}, {4, -3}},
  };
  for (const Case& c : cases) {
    EXPECT_LT(LargestDeviation(c.map, c.rx, c.ry, c.phi, c.large, c.sweep, c.from, c.to), 5e-6);
  }
}

// Radii whose squares underflow, or whose ratio overflows once they are scaled up to reach the
// end point, give a line to the end point: never a segment with a coordinate that is not a
// number.
TEST(Arcs, RadiiBeyondTheRangeOfDoublesGiveALine) {
  struct Case {
    double rx, ry;
    Affine map;
  };
  const Case cases[] = {
      {1e-310, 10, Affine::SkewY(10)},
      {1e-310, 1e-310, Affine{}},
      {1e-300, 1e300, Affine{}},
      {10, 1e-310, Affine::Scale(2, 1)},
  };
  for (const Case& c : cases) {
    std::vector<Segment> out;
    AppendSvgArc(out, c.map, {70, 40}, c.rx, c.ry, 0, false, true, {90, 40});
    ASSERT_FALSE(out.empty()) << c.rx << " " << c.ry;
    for (const Segment& s : out) {
      EXPECT_TRUE(std::isfinite(s.end.x) && std::isfinite(s.end.y));
      if (s.kind == SegmentKind::kCubic) {
        EXPECT_TRUE(std::isfinite(s.c1.x) && std::isfinite(s.c1.y) && std::isfinite(s.c2.x) &&
                    std::isfinite(s.c2.y));
      }
      if (s.kind == SegmentKind::kArc) {
        EXPECT_TRUE(std::isfinite(s.radius) && std::isfinite(s.center.x) &&
                    std::isfinite(s.center.y));
      }
    }
    EXPECT_EQ(out.back().end.x, c.map.Apply({90, 40}).x);
    EXPECT_EQ(out.back().end.y, c.map.Apply({90, 40}).y);
  }
}

TEST(Arcs, ReversedArcRunsBack) {
  std::vector<Segment> out;
  AppendSvgArc(out, Affine{}, {0, 0}, 5, 5, 0, false, true, {10, 0});
  ASSERT_EQ(out.size(), 1u);
  const Segment back = Reversed(out[0], {0, 0});
  EXPECT_EQ(back.end.x, 0);
  EXPECT_NE(back.sweep, out[0].sweep);
  EXPECT_EQ(back.large, out[0].large);
}

}  // namespace
}  // namespace pathinc::svgimport
