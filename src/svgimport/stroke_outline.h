// Strokes as filled outlines: the centre line of an element, in its own coordinates, becomes
// closed figures that cover, filled with the nonzero rule, what a browser paints for its
// stroke. The outline is made in the element's coordinates and then taken through its map, so
// a non-uniform scale or a skew gives the pen a browser draws.
//
//   "M 0 0 L 10 0", width 2, butt caps          -> one figure: the rectangle (0,-1) (10,1)
//   the same with round caps                    -> the rectangle with a half circle at each end
//   "M 0 0 H 10 V 10 H 0 Z", width 2, miter     -> two figures: the outer square (-1,-1) (11,11)
//                                                  and the inner one (1,1) (9,9), wound so that
//                                                  nonzero fills the ring between them
//   "M 5 5 L 5 5", round caps                   -> a dot of radius 1; square caps: a square;
//                                                  butt caps: nothing
//
// Each open subpath (or dash) is one figure: forward along its left offset, the end cap, back
// along its right offset, the start cap. A closed subpath is two figures, its left and its
// right offset, and has joins at its closing point and no caps. Joins go round the outer side
// of each turn (miter, round or bevel) and through the vertex on the inner side. Every figure
// winds the same way in the output frame (negative signed area, as x right and y down give
// it), so that overlaps between figures, and between strokes and fills wound the same way, are
// left to the nonzero rule: no boolean operations are needed.
//
// Offsets of lines are lines and offsets of circular arcs are circular arcs (an inner offset
// whose radius reaches zero goes through the centre, and the part of the pen beyond the centre
// is a figure of its own). Offsets of quadratic and cubic curves are cubics within 1/500 of the
// stroke width of the exact offset (measured at seven points of each piece; a piece that misses
// is halved, at most 10 times): split where the offset folds (where the radius of curvature
// equals half the width), and at a cusp the curve is split and a round dot drawn, as browsers
// do. The work is bounded: at most max_segments segments are written, and a dash pattern that
// would make more is refused (too_many) before any of its dashes are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "svgimport/geometry.h"

namespace pathinc::svgimport {

enum class LineJoin : std::uint8_t { kMiter, kRound, kBevel };
enum class LineCap : std::uint8_t { kButt, kRound, kSquare };

struct StrokeStyle {
  double width = 1.0;
  LineJoin join = LineJoin::kMiter;
  double miter_limit = 4.0;  // beyond it a miter join is drawn as a bevel
  LineCap cap = LineCap::kButt;
  std::vector<double> dashes;  // as DashPattern gives it: empty for a solid line
  double dash_offset = 0.0;
};

// SVG's dash list as the pattern the stroker walks, or nullopt when the list is not valid (a
// negative or non-finite value: the property is then ignored, as browsers do).
//   {5, 3} -> {5, 3}    {5, 3, 2} -> {5, 3, 2, 5, 3, 2}    {0, 0} -> {} (solid)    {} -> {}
//   {4, -1} -> nullopt
std::optional<std::vector<double>> DashPattern(const std::vector<double>& list);

struct StrokeResult {
  std::size_t segments = 0;  // written to the outline
  bool too_many = false;     // more than max_segments would have been written: stopped
};

// Appends the stroke of `centre` (subpaths in the element's own coordinates) drawn with
// `style`, taken through `map`, to `out`.
StrokeResult StrokeOutline(const Outline& centre, const StrokeStyle& style, const Affine& map,
                           Outline& out, std::size_t max_segments);

}  // namespace pathinc::svgimport
