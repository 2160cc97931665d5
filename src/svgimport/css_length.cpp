/*
 * Turns length text into user units in two steps: parsing keeps the number, the unit kind and a
 * factor, and applying multiplies them by what the unit refers to. The split lets a length be read
 * before the font size or viewport is known. Font sizes take the same path after their keywords
 * have been tried, with the parent's font size as the percentage reference. No state is kept
 * between calls; failure is reported through the ok flag or a false return.
 */
#include "svgimport/css_length.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "svgimport/path_data.h"
#include "svgimport/text_scan.h"

namespace pathinc::svgimport {
namespace {

// The factor counts only for kAbsolute and kEm; ApplyLength ignores it for the other kinds, whose
// rows hold 1.0.
struct UnitName {
  std::string_view name;
  LengthUnit unit;
  double factor;
};

constexpr double kPxPerCm = 96.0 / 2.54;

// Names must be lower case, because ParseLength lowers the suffix before comparing. The empty name
// makes a bare number count as px.
constexpr std::array<UnitName, 21> kUnits = {{
    {"", LengthUnit::kAbsolute, 1.0},
    {"px", LengthUnit::kAbsolute, 1.0},
    {"pt", LengthUnit::kAbsolute, 96.0 / 72.0},
    {"pc", LengthUnit::kAbsolute, 16.0},
    {"mm", LengthUnit::kAbsolute, kPxPerCm / 10.0},
    {"cm", LengthUnit::kAbsolute, kPxPerCm},
    {"q", LengthUnit::kAbsolute, kPxPerCm / 40.0},
    {"in", LengthUnit::kAbsolute, 96.0},
    {"%", LengthUnit::kPercent, 1.0},
    {"em", LengthUnit::kEm, 1.0},
    {"ex", LengthUnit::kEm, kExPerEm},
    {"ch", LengthUnit::kEm, kChPerEm},
    {"cap", LengthUnit::kEm, kCapPerEm},
    {"ic", LengthUnit::kEm, kIcPerEm},
    {"rem", LengthUnit::kRem, 1.0},
    {"lh", LengthUnit::kLh, 1.0},
    {"rlh", LengthUnit::kRlh, 1.0},
    {"vw", LengthUnit::kVw, 1.0},
    {"vh", LengthUnit::kVh, 1.0},
    {"vmin", LengthUnit::kVmin, 1.0},
    {"vmax", LengthUnit::kVmax, 1.0},
}};

bool IsUnitChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%'; }

}  // namespace

LengthText ParseLength(std::string_view text) {
  LengthText length;
  text = Trim(text);
  // Scanning back from the end keeps an exponent with its number: "1e3px" splits into "1e3" and
  // "px", since the scan stops at the digit 3.
  std::size_t unit = text.size();
  while (unit > 0 && IsUnitChar(text[unit - 1])) --unit;
  std::vector<double> number;
  // Exactly one number must precede the unit, so "1 2px" is refused, and so is a unit on its own.
  if (!ReadNumberList(text.substr(0, unit), number) || number.size() != 1) return length;
  std::string suffix = Lower(text.substr(unit));
  // The inline and block axes of horizontal writing.
  if (suffix == "vi") suffix = "vw";
  if (suffix == "vb") suffix = "vh";
  const auto found = std::find_if(kUnits.begin(), kUnits.end(),
                                  [&](const UnitName& u) { return u.name == suffix; });
  if (found == kUnits.end()) return length;
  length.ok = true;
  length.number = number[0];
  length.unit = found->unit;
  length.factor = found->factor;
  return length;
}

bool ApplyLength(const LengthText& length, double reference, const LengthContext& context,
                 double& out) {
  if (!length.ok) return false;
  const double vw = context.viewport_width / 100.0, vh = context.viewport_height / 100.0;
  double per_unit = 0.0;
  switch (length.unit) {
    case LengthUnit::kAbsolute:
      per_unit = length.factor;
      break;
    case LengthUnit::kPercent:
      per_unit = reference / 100.0;
      break;
    case LengthUnit::kEm:
      // For example, 2ex at font size 20 is 2 * 0.458984375 * 20 = 18.359375.
      per_unit = length.factor * context.font_size;
      break;
    case LengthUnit::kRem:
      per_unit = context.root_font_size;
      break;
    case LengthUnit::kLh:
      per_unit = kLineHeightPerEm * context.font_size;
      break;
    case LengthUnit::kRlh:
      per_unit = kLineHeightPerEm * context.root_font_size;
      break;
    case LengthUnit::kVw:
      per_unit = vw;
      break;
    case LengthUnit::kVh:
      per_unit = vh;
      break;
    case LengthUnit::kVmin:
      per_unit = std::min(vw, vh);
      break;
    case LengthUnit::kVmax:
      per_unit = std::max(vw, vh);
      break;
  }
  out = length.number * per_unit;
  // The result is already stored here, so after a false return it may hold an infinity or NaN;
  // callers must test the return value first.
  return std::isfinite(out);
}

bool ApplyFontSize(std::string_view text, const LengthContext& context, double& size) {
  static constexpr std::array<std::pair<std::string_view, double>, 9> kKeywords = {{
      {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16}, {"initial", 16},
      {"large", 18}, {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48},
  }};
  const std::string value = Lower(Trim(text));
  for (const auto& [name, px] : kKeywords) {
    if (value == name) {
      size = px;
      return true;
    }
  }
  if (value == "smaller" || value == "larger") {
    // From a parent size of 20, "larger" gives 24 and "smaller" about 16.67.
    size = value == "larger" ? context.font_size * 1.2 : context.font_size / 1.2;
    return true;
  }
  // A local takes the result so that a failed or negative length leaves the caller's size as it
  // was.
  double px = 0.0;
  // Font-relative units of a font size refer to the parent's font, percentages too.
  if (!ApplyLength(ParseLength(value), context.font_size, context, px) || px < 0) return false;
  size = px;
  return true;
}

}  // namespace pathinc::svgimport
