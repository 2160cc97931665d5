#include "driver/conversion_ahead.h"

namespace pathinc {

// The run's Direct2D factory is single-threaded: every geometry is made on the loop's thread.
bool HostConvertsOnSecondThread() {
  return false;
}

}  // namespace pathinc
