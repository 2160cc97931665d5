// Helpers of the SVG import tests: a document around a few elements, and the import of it.
#pragma once

#include <string>
#include <string_view>

#include "svgimport/svg_import.h"

namespace pathinc::svgimport::testing {

// <svg xmlns=... viewBox="0 0 100 100"> + body + </svg>
inline std::string Svg(std::string_view body, std::string_view root_attributes =
                                                  R"(viewBox="0 0 100 100")") {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + std::string(root_attributes) +
         ">" + std::string(body) + "</svg>";
}

// Options of the import with strokes written as their centre lines (--strokes=centerline).
inline ImportOptions CentreLines() {
  ImportOptions options;
  options.outline_strokes = false;
  return options;
}

// The root of a document whose drawing may reach past its frame, uncut.
inline constexpr std::string_view kUncut = R"(viewBox="0 0 100 100" overflow="visible")";

// The path data of `body` imported without the frame, strokes as their centre lines, nothing
// cut at the frame.
inline std::string Tight(std::string_view body) {
  ImportOptions options = CentreLines();
  options.tight = true;
  return ImportSvgText(Svg(body, kUncut), "t.svg", options).path_data;
}

inline bool HasWarning(const SvgImport& r, std::string_view part) {
  for (const auto& w : r.warnings) {
    if (w.message.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace pathinc::svgimport::testing
