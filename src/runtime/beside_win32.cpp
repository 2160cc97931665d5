#include "runtime/beside.h"

namespace pathinc {

// The run keeps to one thread on this host.
bool RunBeside(const std::function<void()>&, const std::function<void()>&) {
  return false;
}

}  // namespace pathinc
