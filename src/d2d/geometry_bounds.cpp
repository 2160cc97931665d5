#include "d2d/geometry_bounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pathinc {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// m * v, except that a zero coefficient contributes nothing even when v is infinite or NaN.
double Term(double m, double v) {
  return m == 0.0 ? 0.0 : m * v;
}

bool AllFinite(const double* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

// Cosine and sine of an angle in degrees, exact at multiples of 90 degrees.
void CosSinDegrees(double degrees, double& cos_out, double& sin_out) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  if (d == 0.0) {
    cos_out = 1.0, sin_out = 0.0;
  } else if (d == 90.0) {
    cos_out = 0.0, sin_out = 1.0;
  } else if (d == 180.0) {
    cos_out = -1.0, sin_out = 0.0;
  } else if (d == 270.0) {
    cos_out = 0.0, sin_out = -1.0;
  } else {
    const double r = d * (kPi / 180.0);
    cos_out = std::cos(r);
    sin_out = std::sin(r);
  }
}

double EvalQuadratic(const double* v, double t) {
  const double s = 1.0 - t;
  return s * s * v[0] + 2.0 * s * t * v[1] + t * t * v[2];
}

double EvalCubic(const double* v, double t) {
  const double s = 1.0 - t;
  return s * s * s * v[0] + 3.0 * s * s * t * v[1] + 3.0 * s * t * t * v[2] + t * t * t * v[3];
}

// One coordinate of a Bezier curve of degree n - 1 (n = 3 or 4 control values): the interior
// extremes of that coordinate. The end values are the caller's.
template <class Add>
void AddBezierAxisExtremes(const double* v, std::size_t n, Add add) {
  double (*eval)(const double*, double) = n == 3 ? EvalQuadratic : EvalCubic;
  if (!AllFinite(v, n)) {
    // Inside (0, 1) every Bernstein weight is positive, so the interior is where the one
    // infinity points, or NaN when a NaN or both infinities are present (left out then).
    add(eval(v, 0.5));
    return;
  }
  // Zeros of the derivative, up to a positive factor.
  double a = 0.0, b, c;
  if (n == 3) {
    // x'/2 = (v1 - v0)(1 - t) + (v2 - v1) t
    b = (v[2] - v[1]) - (v[1] - v[0]);
    c = v[1] - v[0];
  } else {
    // x'/3 = d0 (1-t)^2 + 2 d1 (1-t) t + d2 t^2
    const double d0 = v[1] - v[0], d1 = v[2] - v[1], d2 = v[3] - v[2];
    a = d0 - 2.0 * d1 + d2;
    b = 2.0 * (d1 - d0);
    c = d0;
  }
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) {
    // Differences overflowed (values near the double range's end): the control hull encloses.
    for (std::size_t i = 0; i < n; ++i) add(v[i]);
    return;
  }
  const UnitRoots roots = RootsInOpenUnitInterval(a, b, c);
  for (std::size_t i = 0; i < roots.count; ++i) add(eval(v, roots.t[i]));
}

template <std::size_t N>
void AddBezierBounds(BoundsBox& box, const Affine2D& m, const BoundsPoint (&points)[N]) {
  double xs[N], ys[N];
  for (std::size_t i = 0; i < N; ++i) {
    const BoundsPoint q = m.Apply(points[i]);
    xs[i] = q.x;
    ys[i] = q.y;
  }
  box.Add(BoundsPoint{xs[0], ys[0]});
  box.Add(BoundsPoint{xs[N - 1], ys[N - 1]});
  AddBezierAxisExtremes(xs, N, [&box](double x) { box.AddX(x); });
  AddBezierAxisExtremes(ys, N, [&box](double y) { box.AddY(y); });
}

// Whether angle t lies strictly inside the sweep from `start` over `sweep` radians, taken
// modulo a full turn.
bool InsideSweep(double t, double start, double sweep) {
  double d = sweep >= 0.0 ? t - start : start - t;
  d = std::fmod(d, kTwoPi);
  if (d < 0.0) d += kTwoPi;
  return d > 0.0 && d < std::fabs(sweep);
}

// The extremes of c + a cos t + b sin t (one coordinate of the transformed ellipse) over the
// sweep: at t = atan2(b, a) it is c + hypot(a, b), half a turn later c - hypot(a, b).
template <class Add>
void AddEllipseAxisExtremes(double c, double a, double b, double start, double sweep, Add add) {
  if (!std::isfinite(c) || !std::isfinite(a) || !std::isfinite(b)) return;
  if (a == 0.0 && b == 0.0) return;  // constant along the arc: the end points have it
  const double t_max = std::atan2(b, a);
  const double reach = std::hypot(a, b);
  if (InsideSweep(t_max, start, sweep)) add(c + reach);
  if (InsideSweep(t_max + kPi, start, sweep)) add(c - reach);
}

}  // namespace

BoundsPoint Affine2D::Apply(BoundsPoint p) const {
  return {Term(m11, p.x) + Term(m21, p.y) + dx, Term(m12, p.x) + Term(m22, p.y) + dy};
}

BoundsPoint Affine2D::ApplyLinear(BoundsPoint v) const {
  return {Term(m11, v.x) + Term(m21, v.y), Term(m12, v.x) + Term(m22, v.y)};
}

UnitRoots RootsInOpenUnitInterval(double a, double b, double c) {
  UnitRoots roots;
  auto keep = [&roots](double t) {
    if (t > 0.0 && t < 1.0) roots.t[roots.count++] = t;
  };
  const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  if (!(scale > 0.0) || !std::isfinite(scale)) return roots;
  // Scaled by a power of two (exactly), so that b * b can neither overflow nor underflow.
  const int shift = -std::ilogb(scale);
  a = std::ldexp(a, shift);
  b = std::ldexp(b, shift);
  c = std::ldexp(c, shift);
  if (std::fabs(a) <= 1e-12) {
    // The second root lies beyond |b / a| >= 1e12 or so, far outside (0, 1).
    if (b != 0.0) keep(-c / b);
    return roots;
  }
  const double disc = b * b - 4.0 * a * c;
  if (!(disc > 0.0)) return roots;  // no real root, or a double one where the sign stays
  const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  // q != 0 here: |q| >= sqrt(disc) / 2 > 0.
  keep(q / a);
  keep(c / q);
  if (roots.count == 2 && roots.t[1] < roots.t[0]) std::swap(roots.t[0], roots.t[1]);
  return roots;
}

ArcConversion ConvertArcToCenter(const EndpointArc& arc) {
  ArcConversion out;
  const BoundsPoint p0 = arc.start, p1 = arc.end;
  if (p0.x == p1.x && p0.y == p1.y) return out;  // kNothing
  out.shape = ArcShape::kLine;
  double rx = std::fabs(arc.rx), ry = std::fabs(arc.ry);
  if (!(rx > 0.0) || !(ry > 0.0)) return out;  // zero or NaN radius
  double cos_phi, sin_phi;
  CosSinDegrees(arc.rotation_degrees, cos_phi, sin_phi);

  // The half chord in the ellipse's own axes.
  const double hx = (p0.x - p1.x) * 0.5, hy = (p0.y - p1.y) * 0.5;
  const double x1 = cos_phi * hx + sin_phi * hy;
  const double y1 = -sin_phi * hx + cos_phi * hy;
  // lambda = 1 when the radii just span the chord through the centre.
  const double lambda = (x1 / rx) * (x1 / rx) + (y1 / ry) * (y1 / ry);
  double k = 0.0;  // the centre's offset from the chord's middle, in units of the half chord
  if (lambda >= 1.0) {
    const double grow = std::sqrt(lambda);
    rx *= grow;
    ry *= grow;
  } else {
    k = std::sqrt((1.0 - lambda) / lambda);
    if (arc.large_arc == arc.clockwise) k = -k;
  }
  const double cx1 = k * rx * y1 / ry;
  const double cy1 = -k * ry * x1 / rx;
  const BoundsPoint center{cos_phi * cx1 - sin_phi * cy1 + (p0.x + p1.x) * 0.5,
                           sin_phi * cx1 + cos_phi * cy1 + (p0.y + p1.y) * 0.5};
  const double start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  const double finish = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
  double sweep = finish - start;
  if (arc.clockwise && sweep < 0.0) sweep += kTwoPi;
  if (!arc.clockwise && sweep > 0.0) sweep -= kTwoPi;
  const double check[] = {center.x, center.y, rx, ry, start, sweep};
  if (!AllFinite(check, 6)) return out;  // kLine: non-finite input somewhere
  out.shape = ArcShape::kElliptic;
  out.arc = CenterArc{center, rx, ry, cos_phi, sin_phi, start, sweep};
  return out;
}

void AddLineBounds(BoundsBox& box, const Affine2D& m, BoundsPoint p0, BoundsPoint p1) {
  box.Add(m.Apply(p0));
  box.Add(m.Apply(p1));
}

void AddQuadraticBounds(BoundsBox& box, const Affine2D& m, BoundsPoint p0, BoundsPoint p1,
                        BoundsPoint p2) {
  const BoundsPoint points[3] = {p0, p1, p2};
  AddBezierBounds(box, m, points);
}

void AddCubicBounds(BoundsBox& box, const Affine2D& m, BoundsPoint p0, BoundsPoint p1,
                    BoundsPoint p2, BoundsPoint p3) {
  const BoundsPoint points[4] = {p0, p1, p2, p3};
  AddBezierBounds(box, m, points);
}

void AddArcBounds(BoundsBox& box, const Affine2D& m, const EndpointArc& arc) {
  const ArcConversion conv = ConvertArcToCenter(arc);
  box.Add(m.Apply(arc.start));
  if (conv.shape == ArcShape::kNothing) return;
  box.Add(m.Apply(arc.end));
  if (conv.shape == ArcShape::kLine) return;
  // The image of the ellipse is c' + A cos t + B sin t, A and B the images of its semi-axes.
  const CenterArc& e = conv.arc;
  const BoundsPoint c = m.Apply(e.center);
  const BoundsPoint a = m.ApplyLinear({e.rx * e.cos_phi, e.rx * e.sin_phi});
  const BoundsPoint b = m.ApplyLinear({-e.ry * e.sin_phi, e.ry * e.cos_phi});
  AddEllipseAxisExtremes(c.x, a.x, b.x, e.start_angle, e.sweep_angle,
                         [&box](double x) { box.AddX(x); });
  AddEllipseAxisExtremes(c.y, a.y, b.y, e.start_angle, e.sweep_angle,
                         [&box](double y) { box.AddY(y); });
}

}  // namespace pathinc
