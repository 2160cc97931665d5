#include "driver/driver.h"

#include "runtime/errors.h"

namespace pathinc {

std::int32_t WinMain(InstanceHandle, InstanceHandle, const char*, std::int32_t) {
  NameTag tag("WINMAIN ");
  return 0;
}

}  // namespace pathinc
