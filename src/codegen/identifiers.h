// The names inside an include file, made from the figure name (the file name before its first
// "."). The output file keeps the figure name itself.
//
//   FigureIdentifier("star")         -> "Star"
//   FigureIdentifier("check-circle") -> "Check_circle"
//   FigureIdentifier("my icon")      -> "My_icon"
//   FigureIdentifier("2fa")          -> "F2fa"
//   FigureIdentifier("_x")           -> "F_x"
//   FigureIdentifier("")             -> ""            (Sub Figure, Function CreatePath)
#pragma once

#include <string>
#include <string_view>

namespace pathinc {

// Every byte other than an ASCII letter, digit or underscore becomes "_"; a name that then does
// not begin with a letter gets "F" in front; the first letter is upper-cased. The result is a
// BASIC identifier (or empty), and differs from `figure_name` exactly when some byte changed,
// "F" was put in front, or the first letter was lower case.
std::string FigureIdentifier(std::string_view figure_name);

}  // namespace pathinc
