// Filled outlines wound for the nonzero rule, as outlined strokes are wound (negative signed
// area, as x right and y down give it, round what is filled): a figure holding both fills
// with one rule and covers each element's fill by the element's own rule.
//
//   a square wound either way                 -> wound with negative area
//   even-odd: a square inside a square        -> the outer negative, the inner positive (a hole)
//   even-odd: three nested squares            -> negative, positive, negative
//   nonzero: a square inside a square, wound the same way (both filled) -> the inner one is
//            left out: it changes nothing that is filled
//   even-odd contours that cross each other   -> wound by their nesting as far as it goes; not
//                                                exact
//   nonzero contours that cross               -> all reversed when their area is positive; not
//                                                exact (exact when the windings have one sign)
#pragma once

#include <cstddef>

#include "svgimport/geometry.h"

namespace pathinc::svgimport {

struct OrientResult {
  bool exact = true;     // false: contours cross, or too much work to tell
  bool checked = true;   // false: beyond the budget; the outline was only wound as a whole
};

// Rewinds (and drops redundant contours of) `outline`, filled by the nonzero rule when
// `nonzero`, else even-odd. Containment and crossings are found on the flattened contours, in
// at most about (edges^2 / 2 + contours * (contours + edges)) tests, taken from `budget`; an
// outline that would take more is only wound as a whole (by the sign of its area).
OrientResult OrientForNonzero(Outline& outline, bool nonzero, std::size_t& budget);

}  // namespace pathinc::svgimport
