// The normalisation that maps measured bounds onto a box centred on the origin whose larger
// side is 1. Computed in extended precision; each result rounded to a 32-bit float.
//
//   bounds (10, 20, 30, 60) -> scale 0.025, offset_x -20, offset_y -40
//   bounds (0, 0, 0, 0)     -> scale +inf (1 / 0), offsets 0
//   left > right (no figure) -> the formulas as they stand: a negative or NaN larger side
#pragma once

#include "d2d/d2d1_api.h"
#include "pathdata/path_reader.h"

namespace pathinc {

Normalisation NormalisationFromBounds(const D2D1_RECT_F& bounds);

}  // namespace pathinc
