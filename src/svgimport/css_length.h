// Lengths as SVG and CSS write them: a number and a unit, resolved against the element's font
// size, the root's and the root viewport once those are known. The font-relative units take
// the measures Chromium gives them with its default serif font (no font is loaded here).
//
//   ParseLength("2.5mm")   -> 2.5, factor 96/25.4        ApplyLength(..)  -> 9.4488...
//   ParseLength("2em")     with font size 20             -> 40
//   ParseLength("50%")     with reference 24             -> 12
//   ParseLength("10vw")    with a root viewport 200 wide -> 20
//   ParseLength("3 furlongs") -> not a length
#pragma once

#include <string_view>

namespace pathinc::svgimport {

// What the units refer to at one element.
struct LengthContext {
  double font_size = 16.0;       // of the element, in px
  double root_font_size = 16.0;  // of the root element
  double viewport_width = 100.0;   // of the root viewport, in px
  double viewport_height = 100.0;
};

// The measures of the font-relative units, in em, for Chromium's default font. The line
// height is the font's normal one, 1.15em from 40px up; Chromium rounds it to whole pixels, so
// at smaller sizes it is up to a pixel more (18px at 16px, 15px at 12px).
inline constexpr double kExPerEm = 0.458984375;
inline constexpr double kCapPerEm = 0.65478515625;
inline constexpr double kChPerEm = 0.5;
inline constexpr double kIcPerEm = 1.0;
inline constexpr double kLineHeightPerEm = 1.15;

enum class LengthUnit { kAbsolute, kPercent, kEm, kRem, kLh, kRlh, kVw, kVh, kVmin, kVmax };

// A length as read from its text, before what it refers to is known.
struct LengthText {
  bool ok = false;
  double number = 0.0;
  LengthUnit unit = LengthUnit::kAbsolute;
  double factor = 1.0;  // px per unit (absolute units), or em per unit (kEm)
};

LengthText ParseLength(std::string_view text);

// The length in user units (px); percentages of `reference`. False when it is none or not
// finite.
bool ApplyLength(const LengthText& length, double reference, const LengthContext& context,
                 double& out);

// The computed font-size of an element from its text (a length, a percentage of the parent's,
// or a keyword such as "large" or "smaller"); false, the size unchanged, when it is none or
// negative. `context` is the parent's (its font_size is the parent's size).
bool ApplyFontSize(std::string_view text, const LengthContext& context, double& size);

}  // namespace pathinc::svgimport
