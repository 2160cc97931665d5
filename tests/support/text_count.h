// Counting pieces of text, for tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pathinc::testing {

// How often `part` occurs in `text`, found left to right without overlap.
inline std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++n;
  }
  return n;
}

}  // namespace pathinc::testing
