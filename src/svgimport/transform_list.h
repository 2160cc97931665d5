// SVG's transform lists: matrix, translate, scale, rotate (with an optional centre), skewX and
// skewY, separated by blanks and/or commas, applied left to right as nested transforms.
//
//   "translate(10 20) scale(2)"  -> x' = 2x + 10, y' = 2y + 20
//   "rotate(90 5 5)"             -> about (5,5)
//   "scale(2"                    -> false (the attribute is then ignored)
#pragma once

#include <string_view>

#include "svgimport/geometry.h"

namespace pathinc::svgimport {

// Parses `text` into `out` (the product of the list); false when it is not a valid list.
bool ReadTransformList(std::string_view text, Affine& out);

}  // namespace pathinc::svgimport
