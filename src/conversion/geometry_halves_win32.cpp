#include "conversion/geometry_halves.h"

namespace pathinc {

// The run's Direct2D factory is single-threaded: the geometry is built by the one walk.
bool MeasureInHalves(const TokenList&, D2D1_RECT_F&) {
  return false;
}

}  // namespace pathinc
