// The include-file text of a path data text in one call, for tests and benchmarks: the scan
// and the generation, without the geometry.
//
//   SvgToCode("M 0 0 L 10 0 L 10 10 Z", 0.1f, -5, -5, "wedge")
//       -> "#Include This Once\r\n" ... "\tpa.x = center.x + -.5 * fSize.width\r\n" ...
//   SvgToCode("M 0 0 Z 5 5", 1, 0, 0, "x") -> ""   ("5" stands where a command is expected)
#pragma once

#include <string>
#include <string_view>

#include "codegen/generator.h"
#include "pathdata/scanner.h"
#include "runtime/errors.h"

namespace pathinc {

// Its reports are shown (through the installed reporter) once the text is made.
inline std::string SvgToCode(std::string_view path_data, float scale, float offset_x,
                             float offset_y, std::string_view figure_name) {
  Reports reports;
  std::string text;
  {
    NameTag tag(reports, "SVGTOCOD");
    TokenList tokens;
    ScanPathTokens(path_data, tokens);
    text = SvgToCode(tokens, Normalisation{scale, offset_x, offset_y}, figure_name, reports).text;
  }
  ShowReports(reports);
  return text;
}

}  // namespace pathinc
