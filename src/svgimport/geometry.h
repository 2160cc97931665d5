// The import's geometry: outlines in double precision, the affine maps of SVG transforms, and
// the one place where SVG's elliptic arcs become what the path dialect can hold.
//
//   SVG "A 5 5 0 0 1 10 0" from (0,0), under a similarity  -> one circular arc, radius 5 * scale
//   the same under scale(1,2), or "A 5 3 ..."               -> cubics of at most 45 degrees each
//   radii 0 -> a line; end point = start point -> nothing; radii too small -> scaled up
#pragma once

#include <cstddef>
#include <vector>

namespace pathinc::svgimport {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// x' = a x + c y + e, y' = b x + d y + f (SVG's matrix(a b c d e f)).
struct Affine {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This map after `inner`: p -> this(inner(p)).
  Affine After(const Affine& inner) const;
  double Determinant() const { return a * d - b * c; }
  // Keeps circles circles: rotation, uniform scale, mirror and translation only.
  bool IsSimilarity() const;
  // The factor by which it scales lengths on average: sqrt(|determinant|).
  double MeanScale() const;

  static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
  static Affine Rotate(double degrees);
  static Affine SkewX(double degrees);
  static Affine SkewY(double degrees);
};

enum class SegmentKind {
  kLine,       // to `end`
  kQuadratic,  // control c1, to `end`
  kCubic,      // controls c1, c2, to `end`
  kArc,        // circular arc to `end`: radius, large, sweep (SVG's sense), centre and angles
};

struct Segment {
  SegmentKind kind = SegmentKind::kLine;
  Point c1, c2, end;
  // Arcs only. `sweep` is SVG's flag: true for increasing angles (clockwise on screen).
  double radius = 0.0;
  bool large = false;
  bool sweep = false;
  Point center;
  double start_angle = 0.0;  // radians
  double sweep_angle = 0.0;  // radians, negative for decreasing angles
};

struct Subpath {
  Point start;
  std::vector<Segment> segments;
  bool closed = false;
};

using Outline = std::vector<Subpath>;

// Appends SVG's elliptic arc from `from` (x-axis rotation in degrees, SVG's flags), taken
// through `map`, to `out`: one kArc segment when the arc is circular and `map` a similarity,
// else cubics. Follows SVG's rules for zero radii, equal end points and small radii.
void AppendSvgArc(std::vector<Segment>& out, const Affine& map, Point from, double rx, double ry,
                  double rotation_degrees, bool large, bool sweep, Point to);

// The same path walked backwards from `segment`'s end to `from`.
Segment Reversed(const Segment& segment, Point from);
// The subpath walked backwards, from its last point to its start (a closed one's closing line,
// implicit, is walked backwards too).
Subpath Reversed(const Subpath& subpath);

// Points along the segment from `from`, `from` excluded and `end` included, close enough to
// measure fill (about 1/64 of a turn per arc step, 16 steps per curve).
void Flatten(const Segment& segment, Point from, std::vector<Point>& out);
// How many points Flatten gives for `segment`.
std::size_t FlattenedPointCount(const Segment& segment);

}  // namespace pathinc::svgimport
