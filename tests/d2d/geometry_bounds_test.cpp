/*
 * Checks the bounding boxes of transformed Bezier curves and elliptic arcs, along with the box,
 * the affine map and the quadratic root finder that go with them. Fixed tables compare the results
 * with boxes worked out by hand. Other tests take a second route: the curve is sampled densely,
 * the points are mapped one by one with the test's own Map, and ExpectMatchesSamples holds the
 * computed box against their extremes. Arcs for that route are written about their centre and
 * turned into endpoint form for the code under test, so the two sides share no arc conversion.
 */
#include "d2d/geometry_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pathinc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

struct Box {
  double left, top, right, bottom;
};

std::string Show(const BoundsBox& b) {
  std::ostringstream text;
  text << '(' << b.left() << ", " << b.top() << ", " << b.right() << ", " << b.bottom() << ')';
  return text.str();
}

// Equal, or within `tol` of each other (infinities compare by equality).
bool Close(double got, double want, double tol) {
  // Equality comes first because inf - inf is NaN, which no tolerance admits. A NaN on either side
  // fails both comparisons.
  return got == want || std::fabs(got - want) <= tol;
}

void ExpectBox(const BoundsBox& got, const Box& want, double tol) {
  // The sides mean something only when both axes have received a value, so this is checked before
  // they are compared. A failure here leaves this helper but not the test that called it.
  ASSERT_TRUE(got.HasX() && got.HasY()) << Show(got);
  EXPECT_TRUE(Close(got.left(), want.left, tol) && Close(got.top(), want.top, tol) &&
              Close(got.right(), want.right, tol) && Close(got.bottom(), want.bottom, tol))
      << "got " << Show(got) << ", want (" << want.left << ", " << want.top << ", " << want.right
      << ", " << want.bottom << ")";
}

// ---- The independent oracle: dense sampling of the curve, transformed point by point. ----

BoundsPoint Map(const Affine2D& m, BoundsPoint p) {
  // Points are row vectors, so x takes the first column (m11, m21) and y the second. The products
  // are plain: a zero coefficient times an infinity would give NaN here, so the oracle is for
  // finite points.
  return {p.x * m.m11 + p.y * m.m21 + m.dx, p.x * m.m12 + p.y * m.m22 + m.dy};
}

// A point of a Bezier curve by de Casteljau's construction.
BoundsPoint DeCasteljau(const std::vector<BoundsPoint>& control, double t) {
  // Room for a cubic's four points; a longer control list would overrun the array. For y values 0,
  // 10, 10, 0 at t = 0.5 the rounds give 5, 10, 5, then 7.5, 7.5, then 7.5.
  BoundsPoint p[4];
  std::copy(control.begin(), control.end(), p);
  for (std::size_t n = control.size(); n > 1; --n) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // Works in place: p[i + 1] still holds the previous round's value when p[i] is overwritten,
      // because i runs upwards.
      p[i] = {p[i].x + (p[i + 1].x - p[i].x) * t, p[i].y + (p[i + 1].y - p[i].y) * t};
    }
  }
  return p[0];
}

struct Samples {
  // The sides start inverted, so the first finite point sets all four of them.
  double left = kInf, top = kInf, right = -kInf, bottom = -kInf;
  void Add(BoundsPoint p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// Near a smooth extreme the samples miss by the square of the step. A full turn in 20000 steps
// puts the nearest sample at most 1.6e-4 radians away, so a circle of radius r falls short by
// about 1.2e-8 r, far inside the 1e-6 tolerance used below.
constexpr int kSampleCount = 20000;

Samples SampleBezier(const Affine2D& m, const std::vector<BoundsPoint>& control) {
  Samples s;
  // The end is included, so t = 0 and t = 1 are both sampled; a curve often has its extremes at
  // its end points.
  for (int i = 0; i <= kSampleCount; ++i) {
    s.Add(Map(m, DeCasteljau(control, static_cast<double>(i) / kSampleCount)));
  }
  return s;
}

// An arc given about its centre; the endpoint form under test is derived from it.
struct CenterArcCase {
  BoundsPoint center;
  // The rotation is in degrees, as in the endpoint form, but start and sweep are in radians. A
  // positive sweep runs clockwise on a y-down screen.
  double rx, ry, rotation_degrees, start_angle, sweep_angle;

  // Takes a point of the unrotated ellipse, turns it by the rotation and then moves it to the
  // centre. With unequal radii, t is the ellipse's parameter and not the angle at which the point
  // is seen from the centre.
  BoundsPoint At(double t) const {
    const double phi = rotation_degrees * kPi / 180.0;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    return {center.x + x * std::cos(phi) - y * std::sin(phi),
            center.y + x * std::sin(phi) + y * std::cos(phi)};
  }
  EndpointArc Endpoints() const {
    // The sign of the sweep gives the direction flag and its magnitude the size flag: a sweep of
    // -4.5 becomes counter-clockwise and large, since 4.5 is more than pi.
    return EndpointArc{At(start_angle),   At(start_angle + sweep_angle), rx, ry, rotation_degrees,
                       sweep_angle > 0.0, std::fabs(sweep_angle) > kPi};
  }
  Samples Sample(const Affine2D& m) const {
    Samples s;
    for (int i = 0; i <= kSampleCount; ++i) {
      s.Add(Map(m, At(start_angle + sweep_angle * i / kSampleCount)));
    }
    return s;
  }
};

// The exact box holds every sample and each of its sides touches the samples' extremes, up
// to the sampling step.
void ExpectMatchesSamples(const BoundsBox& exact, const Samples& s) {
  // Tolerances grow with the coordinates, and the floor of 1.0 keeps them from vanishing for a
  // curve close to the origin.
  const double extent =
      std::max({std::fabs(s.left), std::fabs(s.right), std::fabs(s.top), std::fabs(s.bottom), 1.0});
  const double contain_tol = 1e-9 * extent;
  const double tight_tol = 1e-6 * extent;
  ASSERT_TRUE(exact.HasX() && exact.HasY());
  // Samples lie on the curve, so the box may fall short of them by rounding alone, hence the
  // narrow tolerance. The closeness checks that follow need the wider one, because the samples
  // themselves can stop short of a true extreme.
  EXPECT_LE(exact.left(), s.left + contain_tol);
  EXPECT_LE(exact.top(), s.top + contain_tol);
  EXPECT_GE(exact.right(), s.right - contain_tol);
  EXPECT_GE(exact.bottom(), s.bottom - contain_tol);
  EXPECT_NEAR(exact.left(), s.left, tight_tol);
  EXPECT_NEAR(exact.top(), s.top, tight_tol);
  EXPECT_NEAR(exact.right(), s.right, tight_tol);
  EXPECT_NEAR(exact.bottom(), s.bottom, tight_tol);
}

// Rotation by 30 degrees, scaling by (2, 0.5) and a move by (7, -3), as a row-vector matrix.
Affine2D RotatedAndScaled() {
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  // Rotation comes first, giving rows (c, s) and (-s, c); the scaling then multiplies the first
  // column by 2 and the second by 0.5, and the move is added last, unscaled.
  return Affine2D{2 * c, 0.5 * s, -2 * s, 0.5 * c, 7.0, -3.0};
}

// ---- Box and transform ----

TEST(GeometryBoundsBox, LeavesOutNaNCoordinatesAndKeepsInfinities) {
  BoundsBox box;
  EXPECT_TRUE(box.Empty());
  box.Add({kNaN, kNaN});
  EXPECT_TRUE(box.Empty());
  // The axes are tracked apart: a NaN x leaves the box without an x range while y = 2 is still
  // taken.
  box.Add({kNaN, 2.0});
  EXPECT_FALSE(box.HasX());
  ASSERT_TRUE(box.HasY());
  EXPECT_EQ(box.top(), 2.0);
  box.Add({1.0, kNaN});
  box.Add({kInf, -kInf});
  EXPECT_EQ(box.left(), 1.0);
  EXPECT_EQ(box.right(), kInf);
  EXPECT_EQ(box.top(), -kInf);
  EXPECT_EQ(box.bottom(), 2.0);
}

TEST(GeometryBoundsBox, ASinglePointAtInfinityIsNotEmpty) {
  BoundsBox box;
  // Infinity is a real coordinate here, so a left side of +inf must not be read as "no x yet".
  box.Add({kInf, -kInf});
  ASSERT_TRUE(box.HasX() && box.HasY());
  EXPECT_EQ(box.left(), kInf);
  EXPECT_EQ(box.top(), -kInf);
}

TEST(GeometryBoundsAffine, ZeroCoefficientsKeepAnInfiniteCoordinateFromTheOtherAxis) {
  // The default transform is the identity. In plain arithmetic y would be inf * 0 + 5 * 1, which
  // is NaN, so a zero coefficient has to drop its term.
  const BoundsPoint p = Affine2D{}.Apply({kInf, 5.0});
  EXPECT_EQ(p.x, kInf);
  EXPECT_EQ(p.y, 5.0);
  const BoundsPoint q = Affine2D{0.0, 1.0, 1.0, 0.0, 0.0, 0.0}.Apply({kNaN, 5.0});  // swap axes
  EXPECT_EQ(q.x, 5.0);
  EXPECT_TRUE(std::isnan(q.y));
}

// ---- Quadratic roots ----

struct RootsCase {
  const char* name;
  double a, b, c;
  // In ascending order, since the roots are compared by index.
  std::vector<double> want;
};

TEST(GeometryBoundsRoots, FindsSignChangesInsideTheOpenUnitInterval) {
  // The pair 0.3 and 0.7 has sum 1 and product 0.21, which gives t^2 - t + 0.21. A double root
  // such as (t - 0.5)^2 touches zero without changing sign, so it marks no extreme and is left
  // out. The huge and tiny rows have the same roots, but squaring their middle coefficient
  // directly would overflow to infinity or underflow to zero.
  const RootsCase cases[] = {
      {"two roots", 1, -1, 0.21, {0.3, 0.7}},
      {"two roots, negative leading coefficient", -1, 1, -0.21, {0.3, 0.7}},
      {"linear", 0, 2, -1, {0.5}},
      {"negligible leading coefficient", 1e-20, 2, -1, {0.5}},
      {"no middle term", 1, 0, -0.25, {0.5}},
      {"double root keeps the sign", 1, -1, 0.25, {}},
      {"no real root", 1, 0, 1, {}},
      {"roots at 1 and 2 are outside", 1, -3, 2, {}},
      {"root at 0 is outside", 1, -0.5, 0, {0.5}},
      {"all zero", 0, 0, 0, {}},
      {"constant", 0, 0, 3, {}},
      {"huge coefficients", 1e300, -1e300, 0.21e300, {0.3, 0.7}},
      {"tiny coefficients", 1e-300, -1e-300, 0.21e-300, {0.3, 0.7}},
      {"NaN", kNaN, 1, -0.5, {}},
      {"infinity", kInf, 1, -0.5, {}},
  };
  for (const RootsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const UnitRoots roots = RootsInOpenUnitInterval(c.a, c.b, c.c);
    // Stops before the loop when the counts differ, because the loop indexes the expected list by
    // the count found.
    ASSERT_EQ(roots.count, c.want.size());
    for (std::size_t i = 0; i < roots.count; ++i) EXPECT_NEAR(roots.t[i], c.want[i], 1e-12);
  }
}

TEST(GeometryBoundsRoots, SmallRootNextToALargeOneKeepsItsPrecision) {
  // t^2 - 1e8 t + 1: the textbook formula loses every digit of the root near 1e-8.
  const UnitRoots roots = RootsInOpenUnitInterval(1.0, -1e8, 1.0);
  // The other root lies near 1e8, outside the interval.
  ASSERT_EQ(roots.count, 1u);
  // The tolerance is relative, 1e-20 in absolute terms; an absolute 1e-12 would accept an error in
  // the fourth digit or so.
  EXPECT_NEAR(roots.t[0], 1e-8, 1e-8 * 1e-12);
}

// ---- Beziers ----

struct BezierCase {
  const char* name;
  std::vector<BoundsPoint> control;  // 3 or 4 points
  Box want;
};

BoundsBox BezierBox(const Affine2D& m, const std::vector<BoundsPoint>& p) {
  BoundsBox box;
  // Three points make a quadratic; the other branch reads four, so a list must have one of these
  // two sizes.
  if (p.size() == 3) {
    AddQuadraticBounds(box, m, p[0], p[1], p[2]);
  } else {
    AddCubicBounds(box, m, p[0], p[1], p[2], p[3]);
  }
  return box;
}

TEST(GeometryBoundsBezier, ReachesTheInteriorExtremesExactly) {
  // About 2.887, reached at t = (3 - sqrt 3) / 6 and, with the opposite sign, at (3 + sqrt 3) / 6.
  const double s = 10.0 * std::sqrt(3.0) / 6.0;  // extremes of 3a t(1-t)(1-2t) for a = 10
  // The cubic arch has y = 30 t (1 - t), which peaks at 7.5. In the last row x = 30 t^2 - 20 t,
  // lowest at t = 1/3 with the value -10/3.
  const BezierCase cases[] = {
      {"cubic arch", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {0, 0, 10, 7.5}},
      {"quadratic arch", {{0, 0}, {5, 10}, {10, 0}}, {0, 0, 10, 5}},
      {"quadratic arch as a cubic",
       {{0, 0}, {10.0 / 3, 20.0 / 3}, {20.0 / 3, 20.0 / 3}, {10, 0}},
       {0, 0, 10, 5}},
      {"cubic S, both extremes inside", {{0, 0}, {10, 1}, {-10, 2}, {0, 3}}, {-s, 0, s, 3}},
      {"monotone cubic stays in its end points",
       {{0, 0}, {5, 0}, {5, 10}, {10, 10}},
       {0, 0, 10, 10}},
      {"cusp", {{0, 0}, {10, 10}, {0, 10}, {10, 0}}, {0, 0, 10, 7.5}},
      {"all points equal", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {5, 5, 5, 5}},
      {"quadratic, control beyond both ends", {{0, 0}, {-10, 0}, {10, 0}}, {-10.0 / 3, 0, 10, 0}},
  };
  for (const BezierCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectBox(BezierBox(Affine2D{}, c.control), c.want, 1e-12);
  }
}

TEST(GeometryBoundsBezier, TransformsTheControlPointsFirst) {
  // Doubling and then moving by (1, 1) takes the quadratic arch's box (0, 0, 10, 5) to (1, 1, 21,
  // 11).
  const Affine2D m{2, 0, 0, 2, 1, 1};
  ExpectBox(BezierBox(m, {{0, 0}, {5, 10}, {10, 0}}), {1, 1, 21, 11}, 1e-12);

  // Under a rotation the extremes are those of the rotated curve, not the rotated box.
  const std::vector<BoundsPoint> arch = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const Affine2D r = RotatedAndScaled();
  ExpectMatchesSamples(BezierBox(r, arch), SampleBezier(r, arch));
  const std::vector<BoundsPoint> quad = {{0, 0}, {5, 10}, {10, 0}};
  ExpectMatchesSamples(BezierBox(r, quad), SampleBezier(r, quad));
}

TEST(GeometryBoundsBezier, NonFiniteControlValues) {
  struct Case {
    const char* name;
    std::vector<BoundsPoint> control;
    Box want;
  };
  // The axes fail separately. In the NaN row x falls back to its end points 0 and 10, while y,
  // with control values 0, 10, 0, still reaches 5.
  const Case cases[] = {
      // The interior reaches the one infinity the curve is pulled to.
      {"infinite control", {{0, 0}, {kInf, 1}, {5, 2}, {10, 3}}, {0, 0, kInf, 3}},
      {"infinite end", {{0, 0}, {1, 1}, {-kInf, 2}}, {-kInf, 0, 0, 2}},
      // Both infinities, or a NaN, make the interior NaN: only the end points count.
      {"both infinities", {{0, 0}, {kInf, 1}, {-kInf, 2}, {10, 3}}, {0, 0, 10, 3}},
      {"NaN control", {{0, 0}, {kNaN, 10}, {10, 0}}, {0, 0, 10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectBox(BezierBox(Affine2D{}, c.control), c.want, 1e-12);
  }
}

// ---- Arcs ----

struct ArcCase {
  const char* name;
  EndpointArc arc;
  Box want;
};

BoundsBox ArcBox(const Affine2D& m, const EndpointArc& arc) {
  BoundsBox box;
  AddArcBounds(box, m, arc);
  return box;
}

TEST(GeometryBoundsArc, HalfAndQuarterCirclesInEverySweepAndSize) {
  // A quarter circle has a chord of r * sqrt 2, so a chord of 20 needs r = 14.142. About (0, 0)
  // the small clockwise arc passes (r, 0), which gives the right side r; about (20, 0) the small
  // counter-clockwise one passes (20 - r, 0).
  const double r = 10.0 * std::sqrt(2.0);
  // A half circle: both sizes give the same arc, the sweep picks the side.
  // A quarter circle on the chord (10,-10)-(10,10): the centre is (0,0) or (20,0).
  const ArcCase cases[] = {
      {"half, clockwise, small", {{-10, 0}, {10, 0}, 10, 10, 0, true, false}, {-10, -10, 10, 0}},
      {"half, clockwise, large", {{-10, 0}, {10, 0}, 10, 10, 0, true, true}, {-10, -10, 10, 0}},
      {"half, counter-clockwise, small",
       {{-10, 0}, {10, 0}, 10, 10, 0, false, false},
       {-10, 0, 10, 10}},
      {"half, counter-clockwise, large",
       {{-10, 0}, {10, 0}, 10, 10, 0, false, true},
       {-10, 0, 10, 10}},
      {"quarter, clockwise, small", {{10, -10}, {10, 10}, r, r, 0, true, false}, {10, -10, r, 10}},
      {"quarter, counter-clockwise, small",
       {{10, -10}, {10, 10}, r, r, 0, false, false},
       {20 - r, -10, 10, 10}},
      {"three quarters, clockwise, large",
       {{10, -10}, {10, 10}, r, r, 0, true, true},
       {10, -r, 20 + r, r}},
      {"three quarters, counter-clockwise, large",
       {{10, -10}, {10, 10}, r, r, 0, false, true},
       {-r, -r, 10, r}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectBox(ArcBox(Affine2D{}, c.arc), c.want, 1e-9);
  }
}

TEST(GeometryBoundsArc, RadiusRulesAndDegenerateArcs) {
  // A radius of 1 cannot span a chord of 20 and grows to 10. The rotation of -630 degrees equals
  // 90 after two full turns are added, so it shares its box with the row above.
  const ArcCase cases[] = {
      {"too small a radius grows to span the chord",
       {{-10, 0}, {10, 0}, 1, 1, 0, true, false},
       {-10, -10, 10, 0}},
      {"negative radius counts by its magnitude",
       {{-10, 0}, {10, 0}, -10, -10, 0, false, true},
       {-10, 0, 10, 10}},
      {"zero radius is the chord", {{0, 0}, {10, 4}, 0, 0, 0, true, true}, {0, 0, 10, 4}},
      {"one zero radius is the chord", {{0, 0}, {10, 4}, 5, 0, 0, true, true}, {0, 0, 10, 4}},
      {"end at the start draws nothing", {{3, 4}, {3, 4}, 10, 10, 0, true, true}, {3, 4, 3, 4}},
      // Rotated by 90 degrees, the long axis (20) stands vertical.
      {"rotated ellipse", {{-10, 0}, {10, 0}, 20, 10, 90, true, false}, {-10, -20, 10, 0}},
      {"rotation taken modulo a full turn",
       {{-10, 0}, {10, 0}, 20, 10, -630, true, false},
       {-10, -20, 10, 0}},
      // Nearly full circles: the sweep wraps past the start without losing a side.
      {"nearly full, clockwise",
       {{0, -10}, {0.001, -10}, 10, 10, 0, true, true},
       {-9.9995, -30, 10.0005, -10}},
      {"nearly full, counter-clockwise",
       {{0, -10}, {0.001, -10}, 10, 10, 0, false, true},
       {-9.9995, -10, 10.0005, 10}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Wider than in the previous test because the nearly full rows are rounded: the chord of 0.001
    // shifts the centre by about 1.25e-8 in y, which the expected boxes leave out.
    ExpectBox(ArcBox(Affine2D{}, c.arc), c.want, 1e-6);
  }
}

TEST(GeometryBoundsArc, NonFiniteInputFallsBackToTheEndPoints) {
  // The fallback box holds the end points, less their NaN coordinates. In the last row the squared
  // chord underflows to zero and the squared radii overflow.
  const ArcCase cases[] = {
      {"NaN radius", {{0, 0}, {10, 4}, kNaN, 5, 0, true, true}, {0, 0, 10, 4}},
      {"infinite radius", {{0, 0}, {10, 4}, kInf, kInf, 0, true, false}, {0, 0, 10, 4}},
      {"NaN rotation", {{0, 0}, {10, 4}, 5, 5, kNaN, true, true}, {0, 0, 10, 4}},
      {"infinite rotation", {{0, 0}, {10, 4}, 5, 5, kInf, true, true}, {0, 0, 10, 4}},
      {"infinite end point", {{0, 0}, {kInf, 4}, 5, 5, 0, true, true}, {0, 0, kInf, 4}},
      {"NaN end coordinate", {{0, 0}, {kNaN, 4}, 5, 5, 0, true, true}, {0, 0, 0, 4}},
      {"chord too short to square",
       {{0, 0}, {1e-300, 0}, 1e300, 1e300, 0, true, false},
       {0, 0, 1e-300, 0}},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No tolerance: the end points have to come through the identity transform unchanged.
    ExpectBox(ArcBox(Affine2D{}, c.arc), c.want, 0.0);
  }
}

TEST(GeometryBoundsArc, RotatedAndScaledMatchesSampling) {
  const Affine2D m = RotatedAndScaled();
  // A sweep of -4.5 exceeds half a turn, 6.2 is just under the full 6.283, and the last arc runs
  // from -45 to 27 degrees, so its rightmost point lies inside it.
  const CenterArcCase arcs[] = {
      {{0, 0}, 10, 10, 0, kPi, kPi * 0.999},     // nearly half a circle, clockwise
      {{5, -5}, 20, 8, 35, -1.0, -4.5},          // large, counter-clockwise, rotated ellipse
      {{-3, 2}, 6, 15, -120, 2.0, 6.2},          // nearly full, clockwise
      {{0, 0}, 10, 10, 0, -kPi / 4, kPi / 2.5},  // small, through angle 0
  };
  for (const CenterArcCase& a : arcs) {
    SCOPED_TRACE(testing::Message() << "start " << a.start_angle << " sweep " << a.sweep_angle);
    ExpectMatchesSamples(ArcBox(m, a.Endpoints()), a.Sample(m));
  }
}

TEST(GeometryBoundsArc, ConversionScalesTheRadiiToSpanTheChord) {
  // The chord of 30 by 40 is 50 long, so radii of 5 grow to 25, the centre falls on the chord's
  // midpoint (15, 20) and the arc is half a turn.
  const ArcConversion c = ConvertArcToCenter({{0, 0}, {30, 40}, 5, 5, 0, true, false});
  ASSERT_EQ(c.shape, ArcShape::kElliptic);
  EXPECT_NEAR(c.arc.rx, 25.0, 1e-12);
  EXPECT_NEAR(c.arc.center.x, 15.0, 1e-12);
  EXPECT_NEAR(c.arc.center.y, 20.0, 1e-12);
  EXPECT_NEAR(std::fabs(c.arc.sweep_angle), kPi, 1e-12);
}

// ---- Randomised comparison with sampling ----

class GeometryBoundsRandom : public testing::Test {
 protected:
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
  BoundsPoint Point() { return {Uniform(-100, 100), Uniform(-100, 100)}; }
  Affine2D Transform() {
    // Negative coefficients bring in mirrored and sheared images. Braced lists are evaluated left
    // to right, so the order of the random draws is fixed.
    return Affine2D{Uniform(-3, 3), Uniform(-3, 3),     Uniform(-3, 3),
                    Uniform(-3, 3), Uniform(-100, 100), Uniform(-100, 100)};
  }

  // A constant seed, so a failing iteration number can be reproduced with the same standard
  // library.
  std::mt19937_64 rng_{20240611};
};

TEST_F(GeometryBoundsRandom, BeziersMatchSampling) {
  for (int i = 0; i < 200; ++i) {
    const Affine2D m = Transform();
    const std::vector<BoundsPoint> cubic = {Point(), Point(), Point(), Point()};
    const std::vector<BoundsPoint> quad = {Point(), Point(), Point()};
    SCOPED_TRACE(i);
    ExpectMatchesSamples(BezierBox(m, cubic), SampleBezier(m, cubic));
    ExpectMatchesSamples(BezierBox(m, quad), SampleBezier(m, quad));
    // Stops at the first bad curve, whose index the trace shows, instead of reporting the failures
    // of later ones too.
    if (HasFailure()) return;
  }
}

TEST_F(GeometryBoundsRandom, ArcsMatchSampling) {
  for (int i = 0; i < 200; ++i) {
    const Affine2D m = Transform();
    // The sweep stays 0.05 away from zero and from a full turn, where the end points would nearly
    // coincide and no longer fix the centre well.
    CenterArcCase a{Point(),
                    Uniform(1, 40),
                    Uniform(1, 40),
                    Uniform(-360, 360),
                    Uniform(-kPi, kPi),
                    Uniform(0.05, 2 * kPi - 0.05)};
    // Near half a turn the size flag cannot tell the two arcs apart reliably.
    if (std::fabs(a.sweep_angle - kPi) < 0.05) continue;
    // The direction is flipped after the half-turn test, which can therefore look at positive
    // sweeps alone.
    if (Uniform(0, 1) < 0.5) a.sweep_angle = -a.sweep_angle;
    SCOPED_TRACE(testing::Message() << i << ": sweep " << a.sweep_angle);
    ExpectMatchesSamples(ArcBox(m, a.Endpoints()), a.Sample(m));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace pathinc
