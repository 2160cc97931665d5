/*
 * Turns stroke properties from text into the StrokeStyle that the outline code draws, in three
 * steps that run in order. ReadOwnStroke checks what an element sets itself, CascadeStroke lays
 * that over the parent's values, and ResolveStroke turns the result into numbers for one element.
 * Dash lengths stay text through the first two steps, because a percentage has no value until the
 * reference length is known. Text that does not parse leaves its optional field unset, so the
 * inherited value stays.
 */
#include "svgimport/stroke_style.h"

#include <cmath>
#include <vector>

#include "svgimport/path_data.h"

namespace pathinc::svgimport {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view s) { return TrimBlanks(s); }

bool IsInherit(const std::string* value) { return value && Trim(*value) == "inherit"; }

// The items of a dash list (separated by blanks and/or a comma) as lengths; false when one is
// no length, or negative, or the list is empty.
bool ReadDashList(std::string_view text, double reference, const LengthReader& length,
                  std::vector<double>& out) {
  out.clear();
  std::size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && (IsBlank(text[p]) || text[p] == ',')) ++p;
    if (p >= text.size()) break;
    std::size_t end = p;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != ',') ++end;
    double v = 0;
    // Written as !(v >= 0) so that NaN, for which v >= 0 is false, is refused along with negative
    // lengths. Infinity passes here and is left to DashPattern.
    if (!length(text.substr(p, end - p), reference, v) || !(v >= 0)) return false;
    out.push_back(v);
    p = end;
  }
  return !out.empty();
}

}  // namespace

OwnStroke ReadOwnStroke(const PropertyReader& get, const LengthReader& length) {
  OwnStroke own;
  if (const std::string* v = get("stroke-linejoin"); v && !IsInherit(v)) {
    const std::string_view j = Trim(*v);
    if (j == "miter" || j == "miter-clip" || j == "arcs") {
      own.join = LineJoin::kMiter;
      // Set together with the join, so a plain miter on a child also clears the flag that a
      // parent's miter-clip or arcs set.
      own.join_approximated = j != "miter";
    } else if (j == "round") {
      own.join = LineJoin::kRound;
      own.join_approximated = false;
    } else if (j == "bevel") {
      own.join = LineJoin::kBevel;
      own.join_approximated = false;
    }
  }
  if (const std::string* v = get("stroke-linecap"); v && !IsInherit(v)) {
    const std::string_view c = Trim(*v);
    if (c == "butt") own.cap = LineCap::kButt;
    if (c == "round") own.cap = LineCap::kRound;
    if (c == "square") own.cap = LineCap::kSquare;
  }
  if (const std::string* v = get("stroke-miterlimit"); v && !IsInherit(v)) {
    // A number of at least 1; anything else is ignored.
    std::vector<double> limit;
    if (ReadNumberList(*v, limit) && limit.size() == 1 && limit[0] >= 1 &&
        std::isfinite(limit[0])) {
      own.miter_limit = limit[0];
    }
  }
  if (const std::string* v = get("stroke-dasharray"); v && !IsInherit(v)) {
    std::vector<double> list;
    // The 100.0 serves just to check that the list reads as lengths; the numbers are dropped and
    // the text is kept, so that ResolveStroke can take 10% of the real reference.
    if (Trim(*v) == "none" || ReadDashList(*v, 100.0, length, list)) own.dasharray = *v;
  }
  if (const std::string* v = get("stroke-dashoffset"); v && !IsInherit(v)) {
    double offset = 0;
    if (length(*v, 100.0, offset)) own.dashoffset = *v;
  }
  if (const std::string* v = get("vector-effect")) {
    own.non_scaling = Trim(*v) == "non-scaling-stroke";
  }
  return own;
}

// non_scaling has no counterpart in InheritedStroke, so a caller must take it from the element's
// own OwnStroke.
InheritedStroke CascadeStroke(const InheritedStroke& parent, const OwnStroke& own) {
  InheritedStroke s = parent;
  s.join = own.join.value_or(s.join);
  s.join_approximated = own.join_approximated.value_or(s.join_approximated);
  s.cap = own.cap.value_or(s.cap);
  s.miter_limit = own.miter_limit.value_or(s.miter_limit);
  if (own.dasharray) s.dasharray = *own.dasharray;
  if (own.dashoffset) s.dashoffset = *own.dashoffset;
  return s;
}

StrokeStyle ResolveStroke(const InheritedStroke& stroke, double width, double reference,
                          const LengthReader& length) {
  StrokeStyle style;
  style.width = width;
  style.join = stroke.join;
  style.cap = stroke.cap;
  style.miter_limit = stroke.miter_limit;
  std::vector<double> list;
  if (Trim(stroke.dasharray) != "none" &&
      ReadDashList(stroke.dasharray, reference, length, list)) {
    // DashPattern gives nullopt for a list it refuses and an empty pattern for all zeros; both
    // leave the stroke solid.
    if (auto pattern = DashPattern(list)) style.dashes = std::move(*pattern);
  }
  double offset = 0;
  // An offset without dashes has no effect, so it is read just for a dashed stroke; text that is
  // no finite length leaves it 0.
  if (!style.dashes.empty() && length(stroke.dashoffset, reference, offset) &&
      std::isfinite(offset)) {
    style.dash_offset = offset;
  }
  return style;
}

const char* JoinName(LineJoin join) {
  switch (join) {
    case LineJoin::kRound:
      return "round";
    case LineJoin::kBevel:
      return "bevel";
    default:
      return "miter";
  }
}

const char* CapName(LineCap cap) {
  switch (cap) {
    case LineCap::kRound:
      return "round";
    case LineCap::kSquare:
      return "square";
    default:
      return "butt";
  }
}

}  // namespace pathinc::svgimport
