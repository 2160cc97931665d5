// Statement emitters: every line of an include file is appended by one of these. Each line ends
// with "\r\n"; indentation is by tabs; numbers are written by SingleToChars. A piece the text
// cannot take is left out and raises error 99 on `reports`.
//
//   SVG_AddPoint(r, t, {-0.5f, 0.25f}, "")   -> "\tpa.x = center.x + -.5 * fSize.width\r\n"
//                                            "\tpa.y = center.y +  .25 * fSize.height\r\n"
//   SVG_AddValue(r, t, -30.0f, "darc.rotationAngle") -> "\tdarc.rotationAngle =-30\r\n"
//   SVG_AddLine(r, t, "End If", 2)            -> "\t\tEnd If\r\n"
//   SVG_AddLine(r, t, "")                     -> "\t\r\n"      SVG_AddLine(r, t, "", 0) -> "\r\n"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "d2d/d2d1_api.h"
#include "runtime/errors.h"

namespace pathinc {

// Appends `indent` tabs (none when 0 or negative), `line` and "\r\n".
void SVG_AddLine(Reports& reports, std::string& text, std::string_view line,
                 const std::int32_t& indent);
// Appends one tab, `line` and "\r\n".
void SVG_AddLine(Reports& reports, std::string& text, std::string_view line);

// Appends the two assignment lines of a point variable; an exactly empty `name` means "pa".
void SVG_AddPoint(Reports& reports, std::string& text, const D2D1_POINT_2F& point,
                  std::string_view name);

// Appends "\t", `name`, " =", the number text of `value`, "\r\n".
void SVG_AddValue(Reports& reports, std::string& text, float value, std::string_view name);
// The same with " * ", `factor` before the line end: a length that scales with the figure.
//   SVG_AddValue(r, t, .5f, "darc.size.width", "fSize.width")
//       -> "\tdarc.size.width = .5 * fSize.width\r\n"
void SVG_AddValue(Reports& reports, std::string& text, float value, std::string_view name,
                  std::string_view factor);

// Appends text that these emitters made elsewhere, as it is (left out after error 99 when the
// text cannot grow, as any piece of a line).
void SVG_AddText(Reports& reports, std::string& text, std::string_view made);

}  // namespace pathinc
