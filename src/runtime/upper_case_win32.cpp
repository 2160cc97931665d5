#include <windows.h>

#include <algorithm>
#include <limits>

#include "runtime/upper_case.h"

namespace pathinc {

// The ANSI code page's upper-casing, in pieces of at most a DWORD's count.
void UpperCaseAnsi(char* data, std::size_t size) {
  constexpr std::size_t kMostAtOnce = std::numeric_limits<DWORD>::max();
  while (size > 0) {
    const std::size_t count = std::min(size, kMostAtOnce);
    ::CharUpperBuffA(data, static_cast<DWORD>(count));
    data += count;
    size -= count;
  }
}

}  // namespace pathinc
