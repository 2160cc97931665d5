#include "driver/conversion_ahead.h"

namespace pathinc {

// Each thread makes its own factory, and the stand-in's objects share nothing between factories.
bool HostConvertsOnSecondThread() {
  return true;
}

}  // namespace pathinc
