// Helpers of the tests of outlines (clipping, stroking, rewinding): path data read into an
// outline, points along its segments, and the winding number of flattened figures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "svgimport/geometry.h"
#include "svgimport/outline_builder.h"
#include "svgimport/path_data.h"

namespace pathinc::svgimport::testing {

// SVG path data `d` as the import draws it, untransformed.
inline Outline OutlineOf(const char* d) {
  RecordedPath path;
  EXPECT_FALSE(ReadPathData(d, path).failed) << d;
  Outline out;
  {
    OutlineBuilder builder(Affine{}, out);
    path.DrawInto(builder);
  }
  return out;
}

// The point at `t` (0 to 1) along segment `s`, which starts at `from`.
inline Point PointAt(const Segment& s, Point from, double t) {
  const double u = 1 - t;
  switch (s.kind) {
    case SegmentKind::kLine:
      return {u * from.x + t * s.end.x, u * from.y + t * s.end.y};
    case SegmentKind::kQuadratic:
      return {u * u * from.x + 2 * u * t * s.c1.x + t * t * s.end.x,
              u * u * from.y + 2 * u * t * s.c1.y + t * t * s.end.y};
    case SegmentKind::kCubic:
      return {u * u * u * from.x + 3 * u * u * t * s.c1.x + 3 * u * t * t * s.c2.x +
                  t * t * t * s.end.x,
              u * u * u * from.y + 3 * u * u * t * s.c1.y + 3 * u * t * t * s.c2.y +
                  t * t * t * s.end.y};
    case SegmentKind::kArc: {
      const double a = s.start_angle + s.sweep_angle * t;
      return {s.center.x + s.radius * std::cos(a), s.center.y + s.radius * std::sin(a)};
    }
  }
  return s.end;
}

// Each subpath as a polygon: lines as they are, every curve and arc in `steps` pieces.
inline std::vector<std::vector<Point>> Polygons(const Outline& outline, int steps) {
  std::vector<std::vector<Point>> out;
  for (const Subpath& subpath : outline) {
    std::vector<Point> points{subpath.start};
    Point from = subpath.start;
    for (const Segment& s : subpath.segments) {
      const int n = s.kind == SegmentKind::kLine ? 1 : steps;
      for (int i = 1; i < n; ++i) points.push_back(PointAt(s, from, double(i) / n));
      points.push_back(s.end);
      from = s.end;
    }
    out.push_back(std::move(points));
  }
  return out;
}

// The winding number of the closed polygons around `p`.
inline int Winding(const std::vector<std::vector<Point>>& polygons, Point p) {
  int w = 0;
  for (const auto& poly : polygons) {
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Point a = poly[i], b = poly[(i + 1) % poly.size()];
      if ((a.y <= p.y) != (b.y <= p.y)) {
        const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x > p.x) w += b.y > a.y ? 1 : -1;
      }
    }
  }
  return w;
}

}  // namespace pathinc::svgimport::testing
