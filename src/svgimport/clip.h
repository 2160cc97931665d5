// Clipping outlines by a convex window: the viewport of a nested <svg> or of a <symbol>, or a
// clip-path of one rectangle, each a rectangle taken through an affine map (a parallelogram).
// Segments are split where they cross the window's edges and the pieces inside are kept as
// what they were: lines as lines, quadratics and cubics as the same curves over part of their
// parameter range (de Casteljau), circular arcs as sub-arcs of the same circle.
//
//   fill, square (0,0)-(10,10) in the window (5,0)-(20,20)   -> (5,0) (10,0) (10,10) (5,10)
//   fill, circle of radius 5 at (0,0), window x >= 0         -> two quarter arcs and the line
//                                                               x = 0 that closes them
//   lines, open M(-5,5) L(15,5), window (0,0)-(10,10)        -> one open subpath (0,5)-(10,5)
//   anything wholly inside                                   -> the same subpaths, untouched
//
// A closed area is clipped by one edge's half-plane at a time: each subpath is walked, the
// pieces inside are kept, and where it leaves the half-plane and comes back, a straight line
// along the edge joins the exit to the next entry. What was removed, each excursion together
// with the line that replaces it, is a closed loop lying outside the open half-plane, so it
// winds zero times round every point inside: winding numbers inside are unchanged, those
// outside are zero, and the area filled equals the intersection under the nonzero and the
// even-odd rule alike (the joining lines may overlap one another along the edge; they enclose
// no area).
//
// The clip is a function over an element's final outline, applied once the outline is what
// gets painted: a stroke turned into a filled outline is clipped as a fill after stroking.
// A stroke kept as its centre line is clipped as lines, which cuts the line where it leaves
// the window; the stroke's own width past that cut is not trimmed (an approximation: up to
// half the stroke width on each cut).
#pragma once

#include <cstddef>
#include <vector>

#include "svgimport/geometry.h"

namespace pathinc::svgimport {

// The points p with normal . p <= offset; `normal` has unit length.
struct HalfPlane {
  Point normal;
  double offset = 0.0;
};

// The intersection of its half-planes; `empty` when nothing is inside (a window of no area).
struct ConvexWindow {
  std::vector<HalfPlane> edges;
  bool empty = false;
  // Points this close to an edge (or beyond it by no more) count as on it: a figure drawn
  // right up to the window is not cut by rounding.
  double tolerance = 0.0;
};

// The rectangle (x, y, width, height) through `map`. A rectangle of no positive size, or a map
// that flattens it, gives an empty window.
//   RectangleWindow({}, 0, 0, 10, 10)                     -> edges x >= 0, y >= 0, x <= 10, y <= 10
//   RectangleWindow(Affine::Rotate(45), 0, 0, 1, 1)        -> a diamond with its corner at (0,0)
ConvexWindow RectangleWindow(const Affine& map, double x, double y, double width, double height);

enum class ClipMode {
  kFill,   // every subpath bounds an area (an open one closes by a line, as filling does)
  kLines,  // every subpath is a line (a stroke's centre line); pieces inside stay open subpaths
};

// Clips `outline` in place to `window`. Subpaths that lie inside are kept as they were, those
// outside dropped. One edge cuts a segment at most five times (three crossings of a cubic, two
// of an arc, one of a line, and a turn that only touches the edge, twice at most), and each
// piece kept adds at most one joining line: the segments out stay within a constant times the
// segments in, and the work with them (a cut costs at most 64 halvings). Past `max_segments`
// (made by any one edge) it stops and gives false, the outline then unusable.
bool ClipToWindow(Outline& outline, const ConvexWindow& window, ClipMode mode,
                  std::size_t max_segments);

// The least and greatest of direction . p over the points p of the outline (exact for lines,
// curves and arcs). lo > hi for an outline without segments.
struct Extent {
  double lo = 0.0, hi = 0.0;
};
Extent ExtentAlong(const Outline& outline, Point direction);

// The bounding box of outlines (in the root's coordinates) in the coordinates that `map` takes
// to the root's, an element's user space: exact for curves and arcs, however `map` turns them.
// Empty when `map` flattens the plane or no outline has a segment.
//   a circle of radius 2 at (10,0), map translate(10 0) scale(2) -> (-1,-1)-(1,1)
struct Bounds {
  double x0 = 0.0, y0 = 0.0, x1 = -1.0, y1 = -1.0;
  bool empty() const { return !(x1 > x0 && y1 > y0); }
};
Bounds BoundsBefore(const Affine& map, const std::vector<const Outline*>& outlines);

}  // namespace pathinc::svgimport
