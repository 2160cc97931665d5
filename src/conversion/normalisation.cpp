#include "conversion/normalisation.h"

namespace pathinc {

Normalisation NormalisationFromBounds(const D2D1_RECT_F& bounds) {
  using Wide = long double;
  const float width = static_cast<float>(Wide{bounds.right} - Wide{bounds.left});
  const float height = static_cast<float>(Wide{bounds.bottom} - Wide{bounds.top});
  // Width also when the comparison is unordered (one of them is NaN).
  const float larger = height >= width ? height : width;
  Normalisation n;
  n.scale = static_cast<float>(Wide{1} / Wide{larger});
  n.offset_x = static_cast<float>(-(Wide{bounds.right} + Wide{bounds.left}) * Wide{0.5});
  n.offset_y = static_cast<float>(-(Wide{bounds.top} + Wide{bounds.bottom}) * Wide{0.5});
  return n;
}

}  // namespace pathinc
