#include "codegen/emitters.h"

#include <new>
#include <stdexcept>

#include "runtime/errors.h"
#include "runtime/number_text.h"

namespace pathinc {
namespace {

// Appends one piece at the end of the text. When the text cannot grow, the piece is left out
// after the report (error 99).
void Append(std::string& text, std::string_view piece) {
  try {
    text.append(piece);
  } catch (const std::bad_alloc&) {
    RaiseRuntimeError(kObjectError);
  } catch (const std::length_error&) {
    RaiseRuntimeError(kObjectError);
  }
}

void AppendNumber(std::string& text, float value) {
  char digits[kMaxNumberText];
  Append(text, std::string_view(digits, SingleToChars(value, digits)));
}

void AppendTabs(std::string& text, std::int32_t count) {
  static constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t";
  while (count > 0) {
    std::int32_t n = count < static_cast<std::int32_t>(kTabs.size())
                         ? count
                         : static_cast<std::int32_t>(kTabs.size());
    Append(text, kTabs.substr(0, static_cast<std::size_t>(n)));
    count -= n;
  }
}

void AppendCoordinate(std::string& text, std::string_view name, std::string_view member,
                      float value, std::string_view factor) {
  Append(text, "\t");
  Append(text, name);
  Append(text, member);
  AppendNumber(text, value);
  Append(text, factor);
}

}  // namespace

void SVG_AddLine(std::string& text, std::string_view line, const std::int32_t& indent) {
  NameTag tag("SVG_ADDL");
  AppendTabs(text, indent);
  Append(text, line);
  Append(text, "\r\n");
}

void SVG_AddLine(std::string& text, std::string_view line) {
  NameTag tag("SVG_ADDL");
  Append(text, "\t");
  Append(text, line);
  Append(text, "\r\n");
}

void SVG_AddPoint(std::string& text, const D2D1_POINT_2F& point, std::string_view name) {
  NameTag tag("SVG_ADDP");
  if (name.empty()) name = "pa";
  AppendCoordinate(text, name, ".x = center.x + ", point.x, " * fSize.width\r\n");
  AppendCoordinate(text, name, ".y = center.y + ", point.y, " * fSize.height\r\n");
}

void SVG_AddValue(std::string& text, float value, std::string_view name) {
  NameTag tag("SVG_ADDV");
  Append(text, "\t");
  Append(text, name);
  Append(text, " =");
  AppendNumber(text, value);
  Append(text, "\r\n");
}

}  // namespace pathinc
