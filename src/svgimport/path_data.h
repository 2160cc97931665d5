// SVG path data (the whole grammar of SVG 2's "d") into drawing commands.
//
//   "m10 10 20 0 0 20z"     -> M(10,10) L(30,10) L(30,30) Z       (later pairs of m are lines)
//   "M0 0L-.5.5 10-5"       -> numbers "-.5" ".5", then "10" "-5"
//   "M0 0a1 1 0 0110 10"    -> arc with flags 0 and 1 written together, then 10 10
//   "M0 0 L10 0 L 5"        -> M L, then an error at the "5" run out: what came before is kept
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "svgimport/outline_builder.h"

namespace pathinc::svgimport {

struct PathDataError {
  bool failed = false;
  std::size_t offset = 0;  // byte offset in the path data where reading stopped
  std::string what;
};

// Reads `d` into `path`, stopping at the first error (as SVG renders: everything before the
// faulty command stays).
PathDataError ReadPathData(std::string_view d, RecordedPath& path);
// The same, drawn into `builder`.
PathDataError ReadPathData(std::string_view d, OutlineBuilder& builder);

// Numbers and points of attribute lists such as "points" and "viewBox": numbers separated by
// blanks and/or one comma. Returns false at the first thing that is no number (`out` then
// holds the numbers before it).
bool ReadNumberList(std::string_view text, std::vector<double>& out);

// SVG's blanks (space, tab, CR, LF, FF) off both ends: "  round " -> "round".
std::string_view TrimBlanks(std::string_view text);

}  // namespace pathinc::svgimport
