#include "svgimport/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pathinc::svgimport {
namespace {

constexpr double kPi = std::numbers::pi;

double Radians(double degrees) { return degrees * kPi / 180.0; }

bool Near(double u, double v, double scale) { return std::fabs(u - v) <= 1e-9 * scale; }

// The angle of (ux,uy) to (vx,vy), in (-pi, pi].
double VectorAngle(double ux, double uy, double vx, double vy) {
  return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

struct CenterArc {
  Point center;
  double rx, ry, cos_phi, sin_phi;
  double theta1, delta;
};

// SVG's conversion from endpoint to centre form, radii scaled up when too small.
CenterArc ToCenter(Point p1, Point p2, double rx, double ry, double phi_degrees, bool large,
                   bool sweep) {
  CenterArc arc{};
  const double phi = Radians(std::fmod(phi_degrees, 360.0));
  arc.cos_phi = std::cos(phi);
  arc.sin_phi = std::sin(phi);
  const double dx = (p1.x - p2.x) / 2.0, dy = (p1.y - p2.y) / 2.0;
  const double x1 = arc.cos_phi * dx + arc.sin_phi * dy;
  const double y1 = -arc.sin_phi * dx + arc.cos_phi * dy;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1.0) {
    const double k = std::sqrt(lambda);
    rx *= k;
    ry *= k;
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double coef = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  if (large == sweep) coef = -coef;
  const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
  arc.center = {arc.cos_phi * cx1 - arc.sin_phi * cy1 + (p1.x + p2.x) / 2.0,
                arc.sin_phi * cx1 + arc.cos_phi * cy1 + (p1.y + p2.y) / 2.0};
  arc.rx = rx;
  arc.ry = ry;
  const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
  const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  arc.theta1 = std::atan2(uy, ux);
  double delta = VectorAngle(ux, uy, vx, vy);
  if (!sweep && delta > 0) delta -= 2 * kPi;
  if (sweep && delta < 0) delta += 2 * kPi;
  arc.delta = delta;
  return arc;
}

Point OnEllipse(const CenterArc& a, double ux, double uy) {
  const double x = a.rx * ux, y = a.ry * uy;
  return {a.center.x + a.cos_phi * x - a.sin_phi * y, a.center.y + a.sin_phi * x + a.cos_phi * y};
}

}  // namespace

Affine Affine::After(const Affine& m) const {
  return {a * m.a + c * m.b,       b * m.a + d * m.b,       a * m.c + c * m.d,
          b * m.c + d * m.d,       a * m.e + c * m.f + e,   b * m.e + d * m.f + f};
}

bool Affine::IsSimilarity() const {
  const double s = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
  if (s == 0.0) return false;
  const bool turn = Near(a, d, s) && Near(b, -c, s);
  const bool mirror = Near(a, -d, s) && Near(b, c, s);
  return turn || mirror;
}

double Affine::MeanScale() const { return std::sqrt(std::fabs(Determinant())); }

Affine Affine::Rotate(double degrees) {
  // Quarter turns exactly, so that rotate(90) leaves no 6e-17 behind.
  double cs, sn;
  const double turns = degrees / 90.0;
  if (std::isfinite(turns) && turns == std::floor(turns) && std::fabs(turns) < 1e15) {
    static constexpr double kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
    const auto quarter = static_cast<int>(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
    cs = kCos[quarter];
    sn = kSin[quarter];
  } else {
    cs = std::cos(Radians(degrees));
    sn = std::sin(Radians(degrees));
  }
  return {cs, sn, -sn, cs, 0, 0};
}

Affine Affine::SkewX(double degrees) { return {1, 0, std::tan(Radians(degrees)), 1, 0, 0}; }
Affine Affine::SkewY(double degrees) { return {1, std::tan(Radians(degrees)), 0, 1, 0, 0}; }

// Cubic pieces of at most 45 degrees. On the unit circle, a piece of angle t whose control
// points lie at k = 4/3 tan(t/4) along the end tangents meets the circle at both ends and at
// its middle, and in between its largest radial deviation is (2/27) sin^6(t/4) / cos^2(t/4):
// 4.25e-6 for t = 45 degrees (2.7e-4 at 90). Rounding t up to a whole number of pieces only
// makes each smaller. The ellipse and the transform are affine maps of that unit circle, and
// an affine map stretches no distance by more than its largest singular value, which is the
// larger radius after the map; so the pieces stay within 4.25e-6 of the larger radius, below
// the 5e-6 the import promises. The tests measure the deviation of mapped pieces.
void AppendSvgArc(std::vector<Segment>& out, const Affine& map, Point from, double rx, double ry,
                  double rotation_degrees, bool large, bool sweep, Point to) {
  if (from.x == to.x && from.y == to.y) return;  // nothing is drawn
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0.0 || ry == 0.0 || !std::isfinite(rx) || !std::isfinite(ry) ||
      !std::isfinite(rotation_degrees)) {
    Segment line;
    line.end = map.Apply(to);
    out.push_back(line);
    return;
  }
  const CenterArc arc = ToCenter(from, to, rx, ry, rotation_degrees, large, sweep);
  // Radii so far apart in size, or so small, that their squares or the scaling that makes them
  // reach the end point leave the range of doubles give no ellipse to follow: a line, as for a
  // zero radius.
  if (!std::isfinite(arc.rx) || !std::isfinite(arc.ry) || !std::isfinite(arc.center.x) ||
      !std::isfinite(arc.center.y) || !std::isfinite(arc.theta1) || !std::isfinite(arc.delta)) {
    Segment line;
    line.end = map.Apply(to);
    out.push_back(line);
    return;
  }
  if (arc.rx == arc.ry && map.IsSimilarity()) {
    const bool mirrored = map.Determinant() < 0;
    Segment s;
    s.kind = SegmentKind::kArc;
    s.end = map.Apply(to);
    s.radius = arc.rx * map.MeanScale();
    s.large = large;
    s.sweep = sweep != mirrored;
    s.center = map.Apply(arc.center);
    const Point p0 = map.Apply(from);
    s.start_angle = std::atan2(p0.y - s.center.y, p0.x - s.center.x);
    s.sweep_angle = mirrored ? -arc.delta : arc.delta;
    // The end point form alone decides the arc for the reader; with the radius scaled up the
    // arc is a half circle and the large flag says nothing.
    s.large = std::fabs(s.sweep_angle) > kPi;
    out.push_back(s);
    return;
  }
  const int pieces =
      std::max(1, static_cast<int>(std::ceil(std::fabs(arc.delta) / (kPi / 4) - 1e-9)));
  const double step = arc.delta / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double t = arc.theta1;
  for (int i = 0; i < pieces; ++i) {
    const double c0 = std::cos(t), s0 = std::sin(t);
    const double t1 = (i == pieces - 1) ? arc.theta1 + arc.delta : t + step;
    const double c1 = std::cos(t1), s1 = std::sin(t1);
    Segment cubic;
    cubic.kind = SegmentKind::kCubic;
    cubic.c1 = map.Apply(OnEllipse(arc, c0 - k * s0, s0 + k * c0));
    cubic.c2 = map.Apply(OnEllipse(arc, c1 + k * s1, s1 - k * c1));
    cubic.end = map.Apply(i == pieces - 1 ? to : OnEllipse(arc, c1, s1));
    out.push_back(cubic);
    t = t1;
  }
}

Segment Reversed(const Segment& s, Point from) {
  Segment r = s;
  r.end = from;
  switch (s.kind) {
    case SegmentKind::kLine:
    case SegmentKind::kQuadratic:
      break;
    case SegmentKind::kCubic:
      r.c1 = s.c2;
      r.c2 = s.c1;
      break;
    case SegmentKind::kArc:
      r.sweep = !s.sweep;
      r.start_angle = s.start_angle + s.sweep_angle;
      r.sweep_angle = -s.sweep_angle;
      break;
  }
  return r;
}

Subpath Reversed(const Subpath& f) {
  Subpath r;
  r.closed = f.closed;
  r.start = f.segments.empty() ? f.start : f.segments.back().end;
  for (std::size_t i = f.segments.size(); i-- > 0;) {
    const Point from = i == 0 ? f.start : f.segments[i - 1].end;
    r.segments.push_back(Reversed(f.segments[i], from));
  }
  return r;
}

namespace {

constexpr int kCurveSteps = 16;

int ArcSteps(const Segment& s) {
  return std::clamp(static_cast<int>(std::ceil(std::fabs(s.sweep_angle) / (kPi / 32))), 1, 64);
}

}  // namespace

std::size_t FlattenedPointCount(const Segment& s) {
  switch (s.kind) {
    case SegmentKind::kLine:
      return 1;
    case SegmentKind::kQuadratic:
    case SegmentKind::kCubic:
      return kCurveSteps;
    case SegmentKind::kArc:
      return static_cast<std::size_t>(ArcSteps(s));
  }
  return 1;
}

void Flatten(const Segment& s, Point p0, std::vector<Point>& out) {
  switch (s.kind) {
    case SegmentKind::kLine:
      out.push_back(s.end);
      return;
    case SegmentKind::kQuadratic:
      for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
        out.push_back({u * u * p0.x + 2 * u * t * s.c1.x + t * t * s.end.x,
                       u * u * p0.y + 2 * u * t * s.c1.y + t * t * s.end.y});
      }
      return;
    case SegmentKind::kCubic:
      for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        out.push_back({w0 * p0.x + w1 * s.c1.x + w2 * s.c2.x + w3 * s.end.x,
                       w0 * p0.y + w1 * s.c1.y + w2 * s.c2.y + w3 * s.end.y});
      }
      return;
    case SegmentKind::kArc: {
      const int steps = ArcSteps(s);
      for (int i = 1; i < steps; ++i) {
        const double a = s.start_angle + s.sweep_angle * i / steps;
        out.push_back({s.center.x + s.radius * std::cos(a), s.center.y + s.radius * std::sin(a)});
      }
      out.push_back(s.end);
      return;
    }
  }
}

}  // namespace pathinc::svgimport
