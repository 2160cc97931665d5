// SVG's stroke properties as the stroker takes them: read from an element's own properties,
// inherited as SVG inherits them, and resolved for one element once its viewport is known.
//
//   stroke-linejoin="round"            -> LineJoin::kRound
//   stroke-linejoin="miter-clip"       -> LineJoin::kMiter, approximated (a warning says so)
//   stroke-dasharray="4 2 1"           -> dashes {4, 2, 1, 4, 2, 1}
//   stroke-dasharray="4 -2"            -> ignored (the inherited value stays), as browsers do
//   stroke-dasharray="10%" in a 24 x 24 viewport -> 2.4 (percentages of the diagonal / sqrt 2)
//   vector-effect="non-scaling-stroke" -> the width is measured after the element's transform
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "svgimport/stroke_outline.h"

namespace pathinc::svgimport {

// A length's text in user units, percentages of `reference`; false when it is no length.
using LengthReader = std::function<bool(std::string_view text, double reference, double& out)>;
// The value of a property the element sets itself, or nullptr.
using PropertyReader = std::function<const std::string*(std::string_view name)>;

// The stroke properties that are inherited, as they apply to an element.
struct InheritedStroke {
  LineJoin join = LineJoin::kMiter;
  bool join_approximated = false;  // miter-clip or arcs, drawn as miter
  LineCap cap = LineCap::kButt;
  double miter_limit = 4.0;
  std::string dasharray = "none";  // as written, checked when read
  std::string dashoffset = "0";
};

// What an element's own properties set (each field when set and valid; "inherit" sets none).
struct OwnStroke {
  std::optional<LineJoin> join;
  std::optional<bool> join_approximated;
  std::optional<LineCap> cap;
  std::optional<double> miter_limit;
  std::optional<std::string> dasharray, dashoffset;
  bool non_scaling = false;  // vector-effect is not inherited
};

OwnStroke ReadOwnStroke(const PropertyReader& get, const LengthReader& length);

InheritedStroke CascadeStroke(const InheritedStroke& parent, const OwnStroke& own);

// The style of one element's stroke of `width` (user units), lengths resolved against
// `reference` (its viewport's diagonal over sqrt 2).
StrokeStyle ResolveStroke(const InheritedStroke& stroke, double width, double reference,
                          const LengthReader& length);

// "miter", "round", "bevel"; "butt", "round", "square".
const char* JoinName(LineJoin join);
const char* CapName(LineCap cap);

}  // namespace pathinc::svgimport
