#include <windows.h>

#include <algorithm>
#include <limits>

#include "runtime/upper_case.h"

namespace pathinc {
namespace {

// Every byte value upper-cased on its own by the ANSI code page.
UpperTable MakeTable() {
  UpperTable table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    char byte = static_cast<char>(c);
    ::CharUpperBuffA(&byte, 1);
    table[c] = static_cast<unsigned char>(byte);
  }
  return table;
}

}  // namespace

const UpperTable& AnsiUpperTable() {
  static const UpperTable table = MakeTable();
  return table;
}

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
