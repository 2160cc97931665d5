#include "svgimport/clip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace pathinc::svgimport {
namespace {

// Sorts the first `count` of a few numbers in place (an insertion sort: at most a dozen).
void SortFew(double* values, int count) {
  for (int i = 1; i < count; ++i) {
    const double v = values[i];
    int j = i;
    for (; j > 0 && values[j - 1] > v; --j) values[j] = values[j - 1];
    values[j] = v;
  }
}

constexpr double kPi = std::numbers::pi;

Point Lerp(Point a, Point b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double Along(Point n, Point p) {
  return n.x * p.x + n.y * p.y;
}

bool Same(Point a, Point b) {
  return a.x == b.x && a.y == b.y;
}

Point OnArc(const Segment& s, double t) {
  const double angle = s.start_angle + s.sweep_angle * t;
  return {s.center.x + s.radius * std::cos(angle), s.center.y + s.radius * std::sin(angle)};
}

// The point at parameter t in [0, 1]; the segment's own end points at 0 and 1.
Point PointAt(const Segment& s, Point from, double t) {
  if (t <= 0.0) return from;
  if (t >= 1.0) return s.end;
  switch (s.kind) {
    case SegmentKind::kLine:
      return Lerp(from, s.end, t);
    case SegmentKind::kQuadratic:
      return Lerp(Lerp(from, s.c1, t), Lerp(s.c1, s.end, t), t);
    case SegmentKind::kCubic: {
      const Point a = Lerp(from, s.c1, t), b = Lerp(s.c1, s.c2, t), c = Lerp(s.c2, s.end, t);
      return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
    }
    case SegmentKind::kArc:
      return OnArc(s, t);
  }
  return s.end;
}

// The real roots of a t^2 + b t + c in (0, 1), in `out` (at most two). A leading coefficient
// negligible beside the others falls back to the linear case; the roots come from the stable
// form q = -(b + sign(b) sqrt(disc)) / 2, t = q / a and c / q.
int UnitRootsOfQuadratic(double a, double b, double c, double out[2]) {
  const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  if (!(scale > 0.0) || !std::isfinite(scale)) return 0;
  a /= scale;
  b /= scale;
  c /= scale;
  double roots[2];
  int found = 0;
  if (std::fabs(a) < 1e-12) {
    if (b != 0.0) roots[found++] = -c / b;
  } else {
    const double disc = b * b - 4 * a * c;
    if (disc < 0.0) return 0;
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    roots[found++] = q / a;
    if (q != 0.0) roots[found++] = c / q;
  }
  int kept = 0;
  for (int i = 0; i < found; ++i) {
    if (roots[i] > 0.0 && roots[i] < 1.0) out[kept++] = roots[i];
  }
  return kept;
}

// Parameters in (0, 1) where direction . p along the segment turns (its derivative is zero);
// at most three, in `out`, in no particular order. Between two of them (or the ends) the
// value is monotonic.
int TurningPoints(const Segment& s, Point from, Point n, double out[4]) {
  switch (s.kind) {
    case SegmentKind::kLine:
      return 0;
    case SegmentKind::kQuadratic: {
      const double v0 = Along(n, from), v1 = Along(n, s.c1), v2 = Along(n, s.end);
      return UnitRootsOfQuadratic(0.0, 2 * (v0 - 2 * v1 + v2), 2 * (v1 - v0), out);
    }
    case SegmentKind::kCubic: {
      const double v0 = Along(n, from), v1 = Along(n, s.c1), v2 = Along(n, s.c2),
                   v3 = Along(n, s.end);
      const double a = v1 - v0, b = v2 - v1, c = v3 - v2;
      return UnitRootsOfQuadratic(a - 2 * b + c, 2 * (b - a), a, out);
    }
    case SegmentKind::kArc: {
      // direction . p = direction . centre + radius |direction| cos(angle - phi): it turns
      // where the angle is phi plus a multiple of pi.
      const double phi = std::atan2(n.y, n.x);
      const double a0 = s.start_angle, a1 = s.start_angle + s.sweep_angle;
      if (!std::isfinite(phi) || !std::isfinite(a0) || !std::isfinite(a1) || a0 == a1) return 0;
      const double lo = std::min(a0, a1), hi = std::max(a0, a1);
      int found = 0;
      // The sweep is at most a whole turn, so at most three such angles lie in it.
      const double k0 = std::ceil((lo - phi) / kPi);
      for (int k = 0; k < 5 && found < 4; ++k) {
        const double angle = phi + (k0 + k) * kPi;
        if (angle >= hi) break;
        const double t = (angle - a0) / s.sweep_angle;
        if (t > 0.0 && t < 1.0) out[found++] = t;
      }
      return found;
    }
  }
  return 0;
}

// Bounds of direction . p over the segment's control polygon (for arcs, its circle): cheap
// bounds that hold the segment's own values.
void HullRange(const Segment& s, Point from, Point n, double& lo, double& hi) {
  const auto add = [&](double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  add(Along(n, from));
  add(Along(n, s.end));
  switch (s.kind) {
    case SegmentKind::kLine:
      break;
    case SegmentKind::kCubic:
      add(Along(n, s.c2));
      [[fallthrough]];
    case SegmentKind::kQuadratic:
      add(Along(n, s.c1));
      break;
    case SegmentKind::kArc: {
      const double c = Along(n, s.center), r = std::fabs(s.radius) * std::hypot(n.x, n.y);
      add(c - r);
      add(c + r);
      break;
    }
  }
}

// The blossom of a quadratic (symmetric in its arguments): f(t, t) is the point at t, and the
// control point of the piece over [u, v] is f(u, v).
Point Blossom(Point p0, Point p1, Point p2, double u, double v) {
  return Lerp(Lerp(p0, p1, u), Lerp(p1, p2, u), v);
}

// The same segment over [a, b] of its parameter range, from `pa` (its point at a) to `pb`.
Segment Piece(const Segment& s, Point from, double a, double b, Point pb) {
  if (a <= 0.0 && b >= 1.0) return s;
  Segment p = s;
  p.end = pb;
  switch (s.kind) {
    case SegmentKind::kLine:
      break;
    case SegmentKind::kQuadratic:
      p.c1 = Blossom(from, s.c1, s.end, a, b);
      break;
    case SegmentKind::kCubic: {
      // The cubic's blossom f(u, v, w) is the quadratic blossom of its first de Casteljau
      // level at u; the piece's controls are f(a, a, b) and f(a, b, b).
      const Point qa0 = Lerp(from, s.c1, a), qa1 = Lerp(s.c1, s.c2, a), qa2 = Lerp(s.c2, s.end, a);
      const Point qb0 = Lerp(from, s.c1, b), qb1 = Lerp(s.c1, s.c2, b), qb2 = Lerp(s.c2, s.end, b);
      p.c1 = Blossom(qa0, qa1, qa2, a, b);
      p.c2 = Blossom(qb0, qb1, qb2, a, b);
      break;
    }
    case SegmentKind::kArc:
      p.start_angle = s.start_angle + s.sweep_angle * a;
      p.sweep_angle = s.sweep_angle * (b - a);
      p.large = std::fabs(p.sweep_angle) > kPi;
      // A sliver of an arc (where it grazes an edge) is its chord, within 1.25e-9 of its
      // radius: an arc whose end points round to one point would leave the reader guessing.
      if (!(std::fabs(p.sweep_angle) >= 1e-4)) p.kind = SegmentKind::kLine;
      break;
  }
  return p;
}

struct Cut {
  Segment segment;
  Point from;
  bool inside = false;
};

// The segment cut where it crosses the edge's line, each piece marked inside or not.
class EdgeCutter {
 public:
  EdgeCutter(const HalfPlane& edge, double tolerance) : edge_(edge), tolerance_(tolerance) {}

  double Distance(Point p) const { return Along(edge_.normal, p) - edge_.offset; }
  // The point moved onto the edge's line (by no more than rounding, for a root): a cut along
  // an axis-parallel edge lies on it exactly.
  Point OnEdge(Point p) const {
    const double d = Distance(p);
    return {p.x - d * edge_.normal.x, p.y - d * edge_.normal.y};
  }

  void Split(const Segment& s, Point from, std::vector<Cut>& out) const {
    double turns[4];
    const int turn_count = TurningPoints(s, from, edge_.normal, turns);
    SortFew(turns, turn_count);
    // The ends of the monotonic runs; where a run changes sign the root lies inside it.
    double ends[6] = {0.0};
    int end_count = 1;
    for (int i = 0; i < turn_count; ++i) ends[end_count++] = turns[i];
    ends[end_count++] = 1.0;
    // At most one root in each of the five runs and four turns between them.
    double splits[12];
    int split_count = 0;
    double fa = Distance(from);
    for (int i = 0; i + 1 < end_count; ++i) {
      const double a = ends[i], b = ends[i + 1];
      const double fb = Distance(PointAt(s, from, b));
      if ((fa < 0.0 && fb > 0.0) || (fa > 0.0 && fb < 0.0)) {
        // A line's root is exact; a curve's is found by bisection.
        splits[split_count++] =
            s.kind == SegmentKind::kLine ? fa / (fa - fb) : Root(s, from, a, b, fa < 0.0);
      }
      // A turn that touches the line splits too: on one side of it the segment may be inside
      // and on the other outside with no sign change between.
      if (i + 1 < end_count - 1 && std::fabs(fb) <= tolerance_) splits[split_count++] = b;
      fa = fb;
    }
    SortFew(splits, split_count);
    double previous = 0.0;
    Point at = from;
    for (int i = 0; i <= split_count; ++i) {
      const double b = i < split_count ? splits[i] : 1.0;
      if (!(b > previous)) continue;
      const Point pb = i < split_count ? OnEdge(PointAt(s, from, b)) : s.end;
      const double middle = Distance(PointAt(s, from, (previous + b) / 2));
      out.push_back({Piece(s, from, previous, b, pb), at, middle <= tolerance_});
      previous = b;
      at = pb;
    }
  }

 private:
  // Bisection in [a, b], where the distance rises (or falls) through zero: 64 halvings or
  // until the interval has no double strictly inside.
  double Root(const Segment& s, Point from, double a, double b, bool rising) const {
    for (int i = 0; i < 64; ++i) {
      const double m = (a + b) / 2;
      if (!(m > a && m < b)) break;
      const bool below = Distance(PointAt(s, from, m)) < 0.0;
      if (below == rising) {
        a = m;
      } else {
        b = m;
      }
    }
    return (a + b) / 2;
  }

  HalfPlane edge_;
  double tolerance_;
};

Segment LineTo(Point p) {
  Segment s;
  s.end = p;
  return s;
}

// The cuts of the subpath along the edge, its closing line included when `closing`.
std::vector<Cut> CutSubpath(const Subpath& subpath, const EdgeCutter& cutter, bool closing) {
  std::vector<Cut> cuts;
  Point from = subpath.start;
  for (const Segment& s : subpath.segments) {
    cutter.Split(s, from, cuts);
    from = s.end;
  }
  if (closing && !Same(from, subpath.start)) cutter.Split(LineTo(subpath.start), from, cuts);
  return cuts;
}

// Where to begin walking a closed subpath: the first piece inside that follows one outside.
std::size_t FirstEntry(const std::vector<Cut>& cuts) {
  const std::size_t n = cuts.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (cuts[i].inside && !cuts[(i + n - 1) % n].inside) return i;
  }
  return 0;
}

// A subpath with no piece outside is kept as it was, one with none inside dropped: true then.
bool KeptOrDropped(const std::vector<Cut>& cuts, const Subpath& subpath, Outline& out) {
  const auto inside =
      std::count_if(cuts.begin(), cuts.end(), [](const Cut& c) { return c.inside; });
  if (inside == static_cast<std::ptrdiff_t>(cuts.size())) out.push_back(subpath);
  return inside == 0 || inside == static_cast<std::ptrdiff_t>(cuts.size());
}

void ClipFill(const Subpath& subpath, const EdgeCutter& cutter, Outline& out) {
  const std::vector<Cut> cuts = CutSubpath(subpath, cutter, true);
  if (KeptOrDropped(cuts, subpath, out)) return;
  const std::size_t n = cuts.size();
  const std::size_t first = FirstEntry(cuts);
  Subpath clipped;
  clipped.start = cuts[first].from;
  clipped.closed = true;
  Point at = clipped.start;
  for (std::size_t j = 0; j < n; ++j) {
    const Cut& c = cuts[(first + j) % n];
    if (!c.inside) continue;
    // Back in after an excursion: along the edge from where it left.
    if (!Same(at, c.from)) clipped.segments.push_back(LineTo(c.from));
    clipped.segments.push_back(c.segment);
    at = c.segment.end;
  }
  if (!Same(at, clipped.start)) clipped.segments.push_back(LineTo(clipped.start));
  out.push_back(std::move(clipped));
}

void ClipLines(const Subpath& subpath, const EdgeCutter& cutter, Outline& out) {
  const std::vector<Cut> cuts = CutSubpath(subpath, cutter, subpath.closed);
  if (KeptOrDropped(cuts, subpath, out)) return;
  const std::size_t n = cuts.size();
  // A closed line is walked from an entry, so that the piece through its start stays whole.
  const std::size_t first = subpath.closed ? FirstEntry(cuts) : 0;
  bool open = false;
  for (std::size_t j = 0; j < n; ++j) {
    const Cut& c = cuts[(first + j) % n];
    if (!c.inside) {
      open = false;
      continue;
    }
    if (!open) {
      Subpath piece;
      piece.start = c.from;
      out.push_back(std::move(piece));
      open = true;
    }
    out.back().segments.push_back(c.segment);
  }
}

}  // namespace

ConvexWindow RectangleWindow(const Affine& map, double x, double y, double width, double height) {
  ConvexWindow window;
  const Point corners[4] = {map.Apply({x, y}), map.Apply({x + width, y}),
                            map.Apply({x + width, y + height}), map.Apply({x, y + height})};
  double area = 0.0, size = 0.0;
  for (int i = 0; i < 4; ++i) {
    const Point p = corners[i], q = corners[(i + 1) % 4];
    area += p.x * q.y - q.x * p.y;
    size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::hypot(q.x - p.x, q.y - p.y)});
  }
  // The shoelace sum is twice the signed area: positive when the corners run counterclockwise
  // in a y-up sense.
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(area) || !std::isfinite(size) ||
      !(std::fabs(area) > 1e-24 * size * size)) {
    window.empty = true;
    return window;
  }
  const double orientation = area > 0.0 ? 1.0 : -1.0;
  for (int i = 0; i < 4; ++i) {
    const Point p = corners[i], q = corners[(i + 1) % 4];
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    const Point normal = {orientation * (q.y - p.y) / length, -orientation * (q.x - p.x) / length};
    window.edges.push_back({normal, Along(normal, p)});
  }
  window.tolerance = 1e-9 * size;
  return window;
}

bool ClipToWindow(Outline& outline, const ConvexWindow& window, ClipMode mode,
                  std::size_t max_segments) {
  if (window.empty) {
    outline.clear();
    return true;
  }
  for (const HalfPlane& edge : window.edges) {
    const EdgeCutter cutter(edge, window.tolerance);
    Outline next;
    std::size_t segments = 0;
    for (const Subpath& subpath : outline) {
      // Most subpaths lie wholly on one side: decided from the control points alone.
      double lo = std::numeric_limits<double>::infinity(), hi = -lo;
      Point from = subpath.start;
      for (const Segment& s : subpath.segments) {
        HullRange(s, from, edge.normal, lo, hi);
        from = s.end;
      }
      const std::size_t before = next.size();
      if (hi - edge.offset <= window.tolerance) {
        next.push_back(subpath);
      } else if (lo - edge.offset > window.tolerance) {
        continue;
      } else if (mode == ClipMode::kFill) {
        ClipFill(subpath, cutter, next);
      } else {
        ClipLines(subpath, cutter, next);
      }
      for (std::size_t i = before; i < next.size(); ++i) segments += next[i].segments.size();
      if (segments > max_segments) return false;
    }
    outline = std::move(next);
  }
  return true;
}

Extent ExtentAlong(const Outline& outline, Point direction) {
  Extent extent{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  const auto add = [&](double v) {
    extent.lo = std::min(extent.lo, v);
    extent.hi = std::max(extent.hi, v);
  };
  for (const Subpath& subpath : outline) {
    if (subpath.segments.empty()) continue;
    Point from = subpath.start;
    add(Along(direction, from));
    for (const Segment& s : subpath.segments) {
      double turns[4];
      const int count = TurningPoints(s, from, direction, turns);
      for (int i = 0; i < count; ++i) add(Along(direction, PointAt(s, from, turns[i])));
      add(Along(direction, s.end));
      from = s.end;
    }
  }
  return extent;
}

Bounds BoundsBefore(const Affine& map, const std::vector<const Outline*>& outlines) {
  const double det = map.Determinant();
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return {};
  // The inverse map's rows give the user coordinates as functions of the root's.
  const Point row_x{map.d / det, -map.c / det}, row_y{-map.b / det, map.a / det};
  const double e = (map.c * map.f - map.d * map.e) / det;
  const double f = (map.b * map.e - map.a * map.f) / det;
  const double inf = std::numeric_limits<double>::infinity();
  Bounds box{inf, inf, -inf, -inf};
  for (const Outline* outline : outlines) {
    const Extent x = ExtentAlong(*outline, row_x), y = ExtentAlong(*outline, row_y);
    box = {std::min(box.x0, x.lo + e), std::min(box.y0, y.lo + f), std::max(box.x1, x.hi + e),
           std::max(box.y1, y.hi + f)};
  }
  return box;
}

}  // namespace pathinc::svgimport
