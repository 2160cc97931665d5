// Small text helpers of the SVG import, for attribute values and style sheets alike.
//   Trim("  1 2\n") -> "1 2"      Lower("ViewBox") -> "viewbox"   (ASCII only)
#pragma once

#include <string>
#include <string_view>

namespace pathinc::svgimport {

// XML and CSS white space.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

}  // namespace pathinc::svgimport
