#include "svgimport/stroke_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "svgimport/outline_builder.h"

namespace pathinc::svgimport {
namespace {

constexpr double kPi = std::numbers::pi;
// A fitted piece that misses the tolerance is halved at most this often.
constexpr int kMaxFitDepth = 10;

Point operator+(Point p, Point q) { return {p.x + q.x, p.y + q.y}; }
Point operator-(Point p, Point q) { return {p.x - q.x, p.y - q.y}; }
Point operator*(double k, Point p) { return {k * p.x, k * p.y}; }
double Dot(Point p, Point q) { return p.x * q.x + p.y * q.y; }
double Cross(Point p, Point q) { return p.x * q.y - p.y * q.x; }
double Length(Point p) { return std::hypot(p.x, p.y); }
bool Same(Point p, Point q) { return p.x == q.x && p.y == q.y; }
// The left normal of a direction: (1,0) -> (0,1).
Point Perp(Point p) { return {-p.y, p.x}; }
Point Unit(Point p) {
  const double n = Length(p);
  return n > 0 && std::isfinite(n) ? (1.0 / n) * p : Point{1, 0};
}
Point Polar(Point c, double r, double angle) {
  return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

// One piece of the centre line: a line, a cubic (quadratics are raised to cubics) or a
// circular arc, from `from`.
struct Piece {
  Segment s;
  Point from;
  bool cusp_before = false;  // the piece before ends at a cusp of the same curve
};

Point CubicAt(const Piece& p, double t) {
  const double u = 1 - t;
  const Point& a = p.from;
  const Point& b = p.s.c1;
  const Point& c = p.s.c2;
  const Point& d = p.s.end;
  return (u * u * u) * a + (3 * u * u * t) * b + (3 * u * t * t) * c + (t * t * t) * d;
}
Point CubicD1(const Piece& p, double t) {
  const double u = 1 - t;
  return (3 * u * u) * (p.s.c1 - p.from) + (6 * u * t) * (p.s.c2 - p.s.c1) +
         (3 * t * t) * (p.s.end - p.s.c2);
}
Point CubicD2(const Piece& p, double t) {
  return (6 * (1 - t)) * (p.s.c2 - 2.0 * p.s.c1 + p.from) +
         (6 * t) * (p.s.end - 2.0 * p.s.c2 + p.s.c1);
}

// The part of a cubic between t0 and t1.
Piece SubCubic(const Piece& p, double t0, double t1) {
  Piece out = p;
  out.cusp_before = false;
  const double k = (t1 - t0) / 3.0;
  out.from = t0 == 0 ? p.from : CubicAt(p, t0);
  out.s.end = t1 == 1 ? p.s.end : CubicAt(p, t1);
  out.s.c1 = out.from + k * CubicD1(p, t0);
  out.s.c2 = out.s.end - k * CubicD1(p, t1);
  return out;
}

Piece SubArc(const Piece& p, double t0, double t1) {
  Piece out = p;
  out.cusp_before = false;
  const double a0 = p.s.start_angle + t0 * p.s.sweep_angle;
  out.s.start_angle = a0;
  out.s.sweep_angle = (t1 - t0) * p.s.sweep_angle;
  out.from = t0 == 0 ? p.from : Polar(p.s.center, p.s.radius, a0);
  out.s.end = t1 == 1 ? p.s.end : Polar(p.s.center, p.s.radius, a0 + out.s.sweep_angle);
  out.s.large = std::fabs(out.s.sweep_angle) > kPi;
  out.s.sweep = out.s.sweep_angle > 0;
  return out;
}

Piece SubPiece(const Piece& p, double t0, double t1) {
  switch (p.s.kind) {
    case SegmentKind::kCubic:
      return SubCubic(p, t0, t1);
    case SegmentKind::kArc:
      return SubArc(p, t0, t1);
    default: {
      Piece out = p;
      out.cusp_before = false;
      out.from = t0 == 0 ? p.from : p.from + t0 * (p.s.end - p.from);
      out.s.end = t1 == 1 ? p.s.end : p.from + t1 * (p.s.end - p.from);
      return out;
    }
  }
}

// The direction of an arc at its point `at`: across the radius, the way the arc turns. Taken
// from the points, not the angles, so that quarter turns give exact offsets.
Point ArcDirection(const Piece& p, Point at) {
  const Point radial = at - p.s.center;
  return p.s.sweep_angle > 0 ? Perp(radial) : -1.0 * Perp(radial);
}

// The direction of the piece where it starts and where it ends (not of unit length). A cubic
// whose control point lies on its end point takes its direction from the next point.
Point StartDirection(const Piece& p) {
  switch (p.s.kind) {
    case SegmentKind::kCubic:
      if (!Same(p.s.c1, p.from)) return p.s.c1 - p.from;
      if (!Same(p.s.c2, p.from)) return p.s.c2 - p.from;
      return p.s.end - p.from;
    case SegmentKind::kArc:
      return ArcDirection(p, p.from);
    default:
      return p.s.end - p.from;
  }
}

Point EndDirection(const Piece& p) {
  switch (p.s.kind) {
    case SegmentKind::kCubic:
      if (!Same(p.s.c2, p.s.end)) return p.s.end - p.s.c2;
      if (!Same(p.s.c1, p.s.end)) return p.s.end - p.s.c1;
      return p.s.end - p.from;
    case SegmentKind::kArc:
      return ArcDirection(p, p.s.end);
    default:
      return p.s.end - p.from;
  }
}

bool IsPoint(const Piece& p) {
  if (!Same(p.from, p.s.end)) return false;
  if (p.s.kind == SegmentKind::kCubic) return Same(p.s.c1, p.from) && Same(p.s.c2, p.from);
  return p.s.kind != SegmentKind::kArc || p.s.radius == 0 || p.s.sweep_angle == 0;
}

// The direction of a cubic at t; where the derivative vanishes, that of its nearer end.
Point CubicDirection(const Piece& p, double t) {
  const Point d = CubicD1(p, t);
  if (d.x != 0 || d.y != 0) return d;
  return t < 0.5 ? StartDirection(p) : EndDirection(p);
}

// A cubic split at its cusps: where its derivative vanishes inside it, or so nearly that the
// turn there is tighter than `tight` (a radius of curvature below it).
void AddCubic(Piece p, double tight, std::vector<Piece>& out, int depth = 0) {
  if (depth < 2) {
    constexpr int kSamples = 32;
    double best_t = -1, best = 0;
    for (int i = 1; i < kSamples; ++i) {
      const double t = static_cast<double>(i) / kSamples;
      const Point d = CubicD1(p, t);
      const double m = Dot(d, d);
      if (best_t < 0 || m < best) best_t = t, best = m;
    }
    // Golden-section search around the smallest sample.
    double lo = best_t - 1.0 / kSamples, hi = best_t + 1.0 / kSamples;
    for (int i = 0; i < 60; ++i) {
      const double m1 = lo + (hi - lo) * 0.382, m2 = lo + (hi - lo) * 0.618;
      const Point d1 = CubicD1(p, m1), d2 = CubicD1(p, m2);
      if (Dot(d1, d1) < Dot(d2, d2)) {
        hi = m2;
      } else {
        lo = m1;
      }
    }
    const double t = (lo + hi) / 2;
    const Point d1 = CubicD1(p, t), dd = CubicD2(p, t);
    const double speed = Length(d1), bend = std::fabs(Cross(d1, dd));
    const double polygon = Length(p.s.c1 - p.from) + Length(p.s.c2 - p.s.c1) +
                           Length(p.s.end - p.s.c2);
    const bool cusp = t > 1e-3 && t < 1 - 1e-3 &&
                      (speed <= 1e-9 * polygon || speed * speed * speed < tight * bend);
    if (cusp) {
      Piece a = SubCubic(p, 0, t), b = SubCubic(p, t, 1);
      // At a true cusp the derivative there is rounding noise: the halves leave it along
      // their other control points.
      if (speed <= 1e-9 * polygon) {
        a.s.c2 = a.s.end;
        b.s.c1 = b.from;
      }
      a.cusp_before = p.cusp_before;
      b.cusp_before = true;
      AddCubic(a, tight, out, depth + 1);
      AddCubic(b, tight, out, depth + 1);
      return;
    }
  }
  if (!IsPoint(p)) out.push_back(p);
}

// The pieces of one subpath, without those that have no length; a closed subpath gets the line
// back to its start.
std::vector<Piece> Pieces(const Subpath& subpath, double tight) {
  std::vector<Piece> out;
  Point from = subpath.start;
  const auto add = [&](const Segment& s) {
    Piece p;
    p.s = s;
    p.from = from;
    from = s.end;
    if (s.kind == SegmentKind::kQuadratic) {
      p.s.kind = SegmentKind::kCubic;
      p.s.c1 = p.from + (2.0 / 3.0) * (s.c1 - p.from);
      p.s.c2 = s.end + (2.0 / 3.0) * (s.c1 - s.end);
    }
    if (p.s.kind == SegmentKind::kCubic) {
      AddCubic(p, tight, out);
    } else if (!IsPoint(p)) {
      out.push_back(p);
    }
  };
  for (const Segment& s : subpath.segments) add(s);
  if (subpath.closed && !Same(from, subpath.start)) {
    Segment line;
    line.end = subpath.start;
    add(line);
  }
  return out;
}

// A path to stroke: pieces in order, open or closed. A path without pieces is a point at
// `at`, drawn by its caps along `direction`.
struct StrokePath {
  std::vector<Piece> pieces;
  bool closed = false;
  Point at;
  Point direction{1, 0};
};

// ---- lengths, for dashes -----------------------------------------------------------------

constexpr int kLengthSteps = 16;
constexpr std::array<double, 5> kGaussX = {0.0, -0.5384693101056831, 0.5384693101056831,
                                           -0.9061798459386640, 0.9061798459386640};
constexpr std::array<double, 5> kGaussW = {0.5688888888888889, 0.4786286704993665,
                                           0.4786286704993665, 0.2369268850561891,
                                           0.2369268850561891};

double CubicLength(const Piece& p, double t0, double t1) {
  double sum = 0;
  for (std::size_t i = 0; i < kGaussX.size(); ++i) {
    const double t = (t0 + t1) / 2 + (t1 - t0) / 2 * kGaussX[i];
    sum += kGaussW[i] * Length(CubicD1(p, t));
  }
  return sum * (t1 - t0) / 2;
}

// A piece with the lengths along it, so that a place can be found by its length.
struct Measured {
  std::array<double, kLengthSteps + 1> at{};  // length from the start to t = i / kLengthSteps
  double length = 0;
};

Measured Measure(const Piece& p) {
  Measured m;
  if (p.s.kind == SegmentKind::kCubic) {
    for (int i = 0; i < kLengthSteps; ++i) {
      m.at[i + 1] = m.at[i] + CubicLength(p, static_cast<double>(i) / kLengthSteps,
                                          static_cast<double>(i + 1) / kLengthSteps);
    }
    m.length = m.at[kLengthSteps];
  } else if (p.s.kind == SegmentKind::kArc) {
    m.length = std::fabs(p.s.radius * p.s.sweep_angle);
  } else {
    m.length = Length(p.s.end - p.from);
  }
  if (!std::isfinite(m.length)) m.length = 0;
  return m;
}

// The parameter at length `s` from the piece's start.
double ParameterAt(const Piece& p, const Measured& m, double s) {
  if (m.length <= 0) return 0;
  if (s <= 0) return 0;
  if (s >= m.length) return 1;
  if (p.s.kind != SegmentKind::kCubic) return s / m.length;
  int i = 0;
  while (i + 1 < kLengthSteps && m.at[i + 1] < s) ++i;
  const double base = static_cast<double>(i) / kLengthSteps;
  double lo = base, hi = base + 1.0 / kLengthSteps;
  for (int k = 0; k < 40; ++k) {
    const double mid = (lo + hi) / 2;
    if (m.at[i] + CubicLength(p, base, mid) < s) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2;
}

Point PieceDirectionAt(const Piece& p, double t) {
  if (p.s.kind == SegmentKind::kCubic) return CubicDirection(p, t);
  if (p.s.kind == SegmentKind::kArc) return StartDirection(SubArc(p, t, 1));
  return p.s.end - p.from;
}

// The dashes of `path` (open or closed, with pieces) as paths of their own. Fails (false),
// before any dash is made, when their outlines would take more than `most` segments (at least
// four for a dash with a length; two for one without, which butt caps do not draw).
bool Dash(const StrokePath& path, const std::vector<double>& pattern, double offset, bool butt,
          std::size_t most, std::vector<StrokePath>& out) {
  std::vector<Measured> measured;
  std::vector<double> start;  // length of the path before each piece
  double total = 0;
  for (const Piece& p : path.pieces) {
    measured.push_back(Measure(p));
    start.push_back(total);
    total += measured.back().length;
  }
  double period = 0;
  for (const double d : pattern) period += d;
  if (!(total > 0) || !std::isfinite(total) || !(period > 0) || !std::isfinite(period)) {
    out.push_back(path);
    return true;
  }
  // The dashes that are on, as ranges of length along the path.
  std::vector<std::pair<double, double>> on;
  double phase = std::fmod(offset, period);
  if (!std::isfinite(phase)) phase = 0;
  if (phase < 0) phase += period;
  // The entry of the pattern where the path starts, and how far into it.
  std::size_t index = 0;
  for (std::size_t k = 0; k < 2 * pattern.size() && phase > 0 && phase >= pattern[index]; ++k) {
    phase -= pattern[index];
    index = (index + 1) % pattern.size();
  }
  double s = -std::max(phase, 0.0);
  std::size_t steps = 0;
  while (s <= total) {
    // A pattern so fine that its entries no longer move s along ends here too.
    if (++steps > most) return false;
    const double end = s + pattern[index];
    if (index % 2 == 0 && (end > 0 || s >= 0)) {
      on.emplace_back(std::max(s, 0.0), std::min(end, total));
    }
    s = end;
    index = (index + 1) % pattern.size();
  }
  std::size_t least_segments = 0;
  for (const auto& [a, b] : on) least_segments += b > a ? 4 : butt ? 0 : 2;
  if (least_segments > most) return false;
  // A dash that reaches the end of a closed path goes on into the one at its start.
  bool merge = false;
  if (path.closed && on.size() >= 2 && on.front().first <= 0 && on.back().second >= total) {
    merge = true;
  }
  if (path.closed && on.size() == 1 && on.front().first <= 0 && on.front().second >= total) {
    out.push_back(path);
    return true;
  }
  // The pieces that a dash covers, found from the first one that ends after its start.
  const auto extract = [&](double a, double b, StrokePath& dash) {
    const auto first = std::upper_bound(start.begin(), start.end(), a);
    std::size_t i0 = static_cast<std::size_t>(first - start.begin());
    if (i0 > 0) --i0;
    for (std::size_t i = i0; i < path.pieces.size() && start[i] < b; ++i) {
      const double p0 = start[i], p1 = start[i] + measured[i].length;
      if (p1 <= a || p0 >= b || measured[i].length <= 0) continue;
      const double t0 = a <= p0 ? 0 : ParameterAt(path.pieces[i], measured[i], a - p0);
      const double t1 = b >= p1 ? 1 : ParameterAt(path.pieces[i], measured[i], b - p0);
      if (t1 <= t0) continue;
      Piece piece = SubPiece(path.pieces[i], t0, t1);
      piece.cusp_before = !dash.pieces.empty() && t0 == 0 && path.pieces[i].cusp_before;
      if (!IsPoint(piece)) dash.pieces.push_back(piece);
    }
  };
  for (std::size_t k = merge ? 1 : 0; k < on.size(); ++k) {
    const auto [a, b] = on[k];
    StrokePath dash;
    extract(a, b, dash);
    if (merge && k + 1 == on.size()) {
      StrokePath first;
      extract(on.front().first, on.front().second, first);
      for (Piece& p : first.pieces) dash.pieces.push_back(p);
    }
    if (dash.pieces.empty()) {
      // A dash of no length: a point, drawn by its caps along the path's direction there.
      std::size_t i = static_cast<std::size_t>(
          std::upper_bound(start.begin(), start.end(), a) - start.begin());
      i = i > 0 ? i - 1 : 0;
      const Piece& p = path.pieces[i];
      const double t = ParameterAt(p, measured[i], a - start[i]);
      dash.at = SubPiece(p, 0, t).s.end;
      if (t == 0) dash.at = p.from;
      dash.direction = PieceDirectionAt(p, t);
    }
    out.push_back(std::move(dash));
  }
  return true;
}

// ---- offsets --------------------------------------------------------------------------------

class Stroker {
 public:
  // At most `most` fitted curve pieces are made in all; past them full() is true and no more
  // are made.
  Stroker(const StrokeStyle& style, std::size_t most)
      : style_(style), d_(style.width / 2), most_fitted_(most) {}

  bool full() const { return fitted_ > most_fitted_; }

  // The figures of one path, appended to `figures`.
  void Stroke(const StrokePath& path, std::vector<Subpath>& figures) {
    figures_ = &figures;
    if (path.pieces.empty()) {
      Point t = Unit(path.direction);
      if (style_.cap == LineCap::kButt) return;
      Subpath f;
      const Point n = Perp(t);
      f.start = path.at + d_ * n;
      Cap(f, path.at, t);
      Cap(f, path.at, -1.0 * t);
      f.closed = true;
      figures.push_back(std::move(f));
      return;
    }
    const std::vector<Piece>& pieces = path.pieces;
    Subpath left = Side(pieces, d_, path.closed);
    Subpath right = Side(pieces, -d_, path.closed);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      if (pieces[i].cusp_before) RoundDot(pieces[i].from);
    }
    if (path.closed) {
      if (pieces.front().cusp_before) RoundDot(pieces.front().from);
      left.closed = true;
      figures.push_back(std::move(left));
      Subpath back = Reversed(right);
      back.closed = true;
      figures.push_back(std::move(back));
      return;
    }
    const Piece& last = pieces.back();
    Cap(left, last.s.end, Unit(EndDirection(last)));
    const Subpath back = Reversed(right);
    for (const Segment& s : back.segments) left.segments.push_back(s);
    Cap(left, pieces.front().from, -1.0 * Unit(StartDirection(pieces.front())));
    left.closed = true;
    figures.push_back(std::move(left));
  }


 private:
  static Point End(const Subpath& f) { return f.segments.empty() ? f.start : f.segments.back().end; }

  static void Line(Subpath& f, Point p) {
    if (Same(End(f), p)) return;
    Segment s;
    s.end = p;
    f.segments.push_back(s);
  }

  // A circular arc from the figure's end around `center` by `sweep` radians.
  static void Arc(Subpath& f, Point center, double radius, double sweep, Point to) {
    const Point from = End(f);
    Segment s;
    s.kind = SegmentKind::kArc;
    s.center = center;
    s.radius = radius;
    s.start_angle = std::atan2(from.y - center.y, from.x - center.x);
    s.sweep_angle = sweep;
    s.large = std::fabs(sweep) > kPi;
    s.sweep = sweep > 0;
    s.end = to;
    f.segments.push_back(s);
  }

  // The cap at `p`, where the path leaves along `t` (unit): from the left offset to the right.
  void Cap(Subpath& f, Point p, Point t) {
    const Point n = Perp(t);
    switch (style_.cap) {
      case LineCap::kButt:
        Line(f, p - d_ * n);
        break;
      case LineCap::kSquare:
        Line(f, p + d_ * n + d_ * t);
        Line(f, p - d_ * n + d_ * t);
        Line(f, p - d_ * n);
        break;
      case LineCap::kRound:
        Arc(f, p, d_, -kPi, p - d_ * n);
        break;
    }
  }

  // A round dot at a cusp: the pen turns half a turn there.
  void RoundDot(Point p) {
    Subpath f;
    f.start = {p.x + d_, p.y};
    Arc(f, p, d_, -kPi, {p.x - d_, p.y});
    Arc(f, p, d_, -kPi, f.start);
    f.closed = true;
    figures_->push_back(std::move(f));
  }

  // The join at `p` from direction a to direction b, on the side at signed distance h (left
  // positive); the figure ends at p + h perp(a).
  void Join(Subpath& f, Point p, Point a, Point b, double h, bool cusp) {
    a = Unit(a);
    b = Unit(b);
    const Point na = Perp(a), nb = Perp(b);
    const Point to = p + h * nb;
    const double cross = Cross(a, b), dot = Dot(a, b);
    if (cusp) {
      Line(f, p);
      Line(f, to);
      return;
    }
    if (std::fabs(cross) <= 1e-12 && dot > 0) {
      Line(f, to);
      return;
    }
    // A half turn has no side of its own: it is taken as a turn to the left.
    const double turn = std::fabs(cross) <= 1e-12 ? kPi : std::atan2(cross, dot);
    const bool outer = turn * h < 0;
    if (!outer) {
      Line(f, p);
      Line(f, to);
      return;
    }
    switch (style_.join) {
      case LineJoin::kBevel:
        Line(f, to);
        return;
      case LineJoin::kRound:
        Arc(f, p, std::fabs(h), turn, to);
        return;
      case LineJoin::kMiter: {
        // The miter's length over the width is 1 / sin(theta / 2), theta the angle between the
        // segments: 1 / cos(turn / 2).
        const double half = std::cos(turn / 2);
        if (half <= 0 || 1.0 / half > style_.miter_limit) {
          Line(f, to);
          return;
        }
        Line(f, p + (h / (1 + dot)) * (na + nb));
        Line(f, to);
        return;
      }
    }
  }

  // The offset of the pieces at signed distance h, with the joins between them.
  Subpath Side(const std::vector<Piece>& pieces, double h, bool closed) {
    Subpath f;
    f.start = pieces.front().from + h * Perp(Unit(StartDirection(pieces.front())));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) {
        Join(f, pieces[i].from, EndDirection(pieces[i - 1]), StartDirection(pieces[i]), h,
             pieces[i].cusp_before);
      }
      Offset(f, pieces[i], h);
    }
    if (closed) {
      Join(f, pieces.front().from, EndDirection(pieces.back()), StartDirection(pieces.front()),
           h, pieces.front().cusp_before);
      // The join ends where the figure started, to rounding.
      if (!f.segments.empty()) f.segments.back().end = f.start;
    }
    return f;
  }

  void Offset(Subpath& f, const Piece& p, double h) {
    switch (p.s.kind) {
      case SegmentKind::kArc:
        OffsetArc(f, p, h);
        return;
      case SegmentKind::kCubic:
        OffsetCubic(f, p, h);
        return;
      default:
        Line(f, p.s.end + h * Perp(Unit(p.s.end - p.from)));
        return;
    }
  }

  // On the side towards its centre an arc's offset has the radius less h; at zero or below it
  // goes through the centre, and the pen's part beyond the centre, a sector on the far side,
  // is a figure of its own.
  void OffsetArc(Subpath& f, const Piece& p, double h) {
    const double r = p.s.radius - h * (p.s.sweep_angle > 0 ? 1.0 : -1.0);
    const Point c = p.s.center;
    // The offset of a point of the arc: along its radius, to the radius r.
    const auto along = [&](Point q, double radius) {
      return c + (radius / p.s.radius) * (q - c);
    };
    const Point end = along(p.s.end, r);
    if (r > 1e-12 * p.s.radius) {
      Segment s = p.s;
      s.radius = r;
      s.end = end;
      f.segments.push_back(s);
      return;
    }
    Line(f, c);
    Line(f, end);
    if (r < 0) {
      // Wound as every figure is: against the direction of increasing angles.
      const bool up = p.s.sweep_angle > 0;
      Subpath sector;
      sector.start = c;
      Line(sector, along(up ? p.s.end : p.from, r));
      Arc(sector, c, -r, -std::fabs(p.s.sweep_angle), along(up ? p.from : p.s.end, r));
      sector.closed = true;
      figures_->push_back(std::move(sector));
    }
  }

  Point OffsetPoint(const Piece& p, double t, double h) const {
    return CubicAt(p, t) + h * Perp(Unit(CubicDirection(p, t)));
  }

  // The derivative of the offset curve: B'(t) (1 - h k(t)), k the curvature.
  static Point OffsetDerivative(const Piece& p, double t, double h) {
    Point d1 = CubicD1(p, t);
    double tt = t;
    if (Dot(d1, d1) == 0) {
      tt = t < 0.5 ? 1e-7 : 1 - 1e-7;
      d1 = CubicD1(p, tt);
    }
    const double speed = Length(d1);
    if (!(speed > 0)) return {0, 0};
    const double k = Cross(d1, CubicD2(p, tt)) / (speed * speed * speed);
    return (1 - h * k) * d1;
  }

  void OffsetCubic(Subpath& f, const Piece& p, double h) {
    // The offset folds where the radius of curvature equals h on its side: 1 - h k(t) = 0,
    // found as a change of sign of |B'|^3 - h (B' x B'') along the curve.
    constexpr int kSamples = 64;
    const auto fold = [&](double t) {
      const Point d1 = CubicD1(p, t);
      const double speed = Length(d1);
      return speed * speed * speed - h * Cross(d1, CubicD2(p, t));
    };
    std::vector<double> cuts{0.0};
    double prev = fold(0.5 / kSamples);
    for (int i = 1; i < kSamples; ++i) {
      const double t = (i + 0.5) / kSamples;
      const double g = fold(t);
      if ((g < 0) != (prev < 0)) {
        double lo = (i - 0.5) / kSamples, hi = t;
        const bool lo_negative = prev < 0;
        for (int k = 0; k < 50; ++k) {
          const double mid = (lo + hi) / 2;
          if ((fold(mid) < 0) == lo_negative) {
            lo = mid;
          } else {
            hi = mid;
          }
        }
        cuts.push_back((lo + hi) / 2);
      }
      prev = g;
    }
    cuts.push_back(1.0);
    const double tolerance = std::max(std::fabs(h) / 250.0,
                                      1e-12 * (Length(p.from) + Length(p.s.end)));
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      Fit(f, p, h, cuts[i], cuts[i + 1], tolerance, 0);
    }
  }

  // One cubic with the offset's end points and end derivatives (Hermite), halved until it is
  // within `tolerance` of the offset at seven points.
  void Fit(Subpath& f, const Piece& p, double h, double t0, double t1, double tolerance,
           int depth) {
    const Point q0 = End(f);
    const Point q3 = t1 == 1 ? p.s.end + h * Perp(Unit(EndDirection(p))) : OffsetPoint(p, t1, h);
    const double k = (t1 - t0) / 3;
    Segment s;
    s.kind = SegmentKind::kCubic;
    s.c1 = q0 + k * OffsetDerivative(p, t0, h);
    s.c2 = q3 - k * OffsetDerivative(p, t1, h);
    s.end = q3;
    if (full()) return;
    bool close = true;
    if (depth < kMaxFitDepth) {
      Piece fitted;
      fitted.from = q0;
      fitted.s = s;
      for (int i = 1; i < 8 && close; ++i) {
        const double u = i / 8.0;
        const Point want = OffsetPoint(p, t0 + u * (t1 - t0), h);
        close = Length(CubicAt(fitted, u) - want) <= tolerance;
      }
    }
    if (close) {
      f.segments.push_back(s);
      ++fitted_;
      return;
    }
    const double mid = (t0 + t1) / 2;
    Fit(f, p, h, t0, mid, tolerance, depth + 1);
    Fit(f, p, h, mid, t1, tolerance, depth + 1);
  }

  const StrokeStyle& style_;
  double d_;
  std::size_t most_fitted_;
  std::size_t fitted_ = 0;
  std::vector<Subpath>* figures_ = nullptr;
};

bool Finite(const Subpath& f) {
  const auto ok = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (!ok(f.start)) return false;
  for (const Segment& s : f.segments) {
    if (!ok(s.end) || !ok(s.c1) || !ok(s.c2) || !ok(s.center) || !std::isfinite(s.radius) ||
        !std::isfinite(s.sweep_angle) || !std::isfinite(s.start_angle)) {
      return false;
    }
  }
  return true;
}

// Sends the figure through `b` (the element's map).
void Emit(const Subpath& f, OutlineBuilder& b) {
  b.MoveTo(f.start);
  for (const Segment& s : f.segments) {
    switch (s.kind) {
      case SegmentKind::kCubic:
        b.CubicTo(s.c1, s.c2, s.end);
        break;
      case SegmentKind::kQuadratic:
        b.QuadTo(s.c1, s.end);
        break;
      case SegmentKind::kArc:
        b.ArcTo(s.radius, s.radius, 0, s.large, s.sweep, s.end);
        break;
      default:
        b.LineTo(s.end);
        break;
    }
  }
  b.Close();
}

}  // namespace

std::optional<std::vector<double>> DashPattern(const std::vector<double>& list) {
  double sum = 0;
  for (const double d : list) {
    if (!(d >= 0) || !std::isfinite(d)) return std::nullopt;
    sum += d;
  }
  if (!(sum > 0) || !std::isfinite(sum)) return std::vector<double>{};
  std::vector<double> out = list;
  if (out.size() % 2 == 1) out.insert(out.end(), list.begin(), list.end());
  return out;
}

StrokeResult StrokeOutline(const Outline& centre, const StrokeStyle& style, const Affine& map,
                           Outline& out, std::size_t max_segments) {
  StrokeResult result;
  if (!(style.width > 0) || !std::isfinite(style.width)) return result;
  const double tight = style.width / 1000;
  Stroker stroker(style, max_segments);
  const bool mirrored = map.Determinant() < 0;
  std::vector<Subpath> figures;
  OutlineBuilder builder(map, out);
  for (const Subpath& subpath : centre) {
    StrokePath path;
    path.pieces = Pieces(subpath, tight);
    path.closed = subpath.closed;
    path.at = subpath.start;
    if (path.pieces.empty()) path.closed = false;
    std::vector<StrokePath> paths;
    if (!style.dashes.empty() && !path.pieces.empty()) {
      const std::size_t room = max_segments - std::min(max_segments, builder.segment_count());
      if (!Dash(path, style.dashes, style.dash_offset, style.cap == LineCap::kButt, room,
                paths)) {
        result.too_many = true;
        return result;
      }
    } else {
      paths.push_back(std::move(path));
    }
    for (const StrokePath& p : paths) {
      figures.clear();
      stroker.Stroke(p, figures);
      if (stroker.full()) {
        result.too_many = true;
        result.segments = builder.segment_count();
        return result;
      }
      for (const Subpath& f : figures) {
        if (!Finite(f)) continue;
        Emit(mirrored ? Reversed(f) : f, builder);
        builder.Finish();
        if (builder.segment_count() > max_segments) {
          result.too_many = true;
          result.segments = builder.segment_count();
          return result;
        }
      }
    }
  }
  result.segments = builder.segment_count();
  return result;
}

}  // namespace pathinc::svgimport
