// Fuzz target: strokes outlined by the import, with the stroke's properties and the path
// drawn from the bytes. The first bytes choose the join, cap, miter limit, width, dash list,
// dash offset and transform; every four bytes after them are one drawing command (its kind
// and small coordinates, so that cusps, folds, zero-length pieces and repeated points come
// often). The SVG made of them is imported and the path data written is converted.
//
// Properties checked on every input:
// - the import either fails with a message or writes path data in the dialect, every number
//   finite (a hostile dash list or transform never makes inf or NaN, and never hangs);
// - a figure written with F1 before everything (as outlined strokes are) has no other F;
// - the converter walks the whole path data without a single report.
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/converter.h"
#include "fuzz_support.h"
#include "svgimport/svg_import.h"

namespace pathinc::fuzz {
namespace {

template <std::size_t N>
const char* Pick(const char* const (&options)[N], std::uint8_t byte) {
  return options[byte % N];
}

// A coordinate from a byte: -8 to 23.75 in quarters, mostly on the icon's 24 grid.
std::string Coordinate(std::uint8_t byte) { return svgimport::FloatText(byte / 8.0 - 8.0); }

std::string StrokedSvg(const std::uint8_t* data, std::size_t size) {
  static const char* const kJoins[] = {"miter", "round", "bevel", "miter-clip", "arcs"};
  static const char* const kCaps[] = {"butt", "round", "square"};
  static const char* const kLimits[] = {"4", "1", "1.4142", "1.4143", "10", "1e30"};
  static const char* const kWidths[] = {"2", "1", "0.01", "7", "10%", "1e-30", "1e30", "3"};
  static const char* const kDashes[] = {"none",  "2 1",       "0 3",    "1 2 3", "0.05",
                                        "5,0",   "0 0",       "-1 2",   "1e-30 1e-30",
                                        "4 1e30", "10% 5%"};
  static const char* const kOffsets[] = {"0", "0.5", "-1.5", "1e30", "-7", "3%"};
  static const char* const kTransforms[] = {
      "",
      "scale(1 3)",
      "skewX(30)",
      "rotate(33 12 12)",
      "scale(-2 1)",
      "matrix(1 0.5 -0.3 2 1 1)",
      "scale(1e-6 1)",
      "scale(0 1)",
      "scale(1e20)",
      "translate(1e30 0)",
  };
  std::string attributes;
  const auto byte = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
  attributes += std::string(" stroke-linejoin=\"") + Pick(kJoins, byte(0)) + "\"";
  attributes += std::string(" stroke-linecap=\"") + Pick(kCaps, byte(1)) + "\"";
  attributes += std::string(" stroke-miterlimit=\"") + Pick(kLimits, byte(2)) + "\"";
  attributes += std::string(" stroke-width=\"") + Pick(kWidths, byte(3)) + "\"";
  attributes += std::string(" stroke-dasharray=\"") + Pick(kDashes, byte(4)) + "\"";
  attributes += std::string(" stroke-dashoffset=\"") + Pick(kOffsets, byte(5)) + "\"";
  const char* transform = Pick(kTransforms, byte(6));
  if (*transform) attributes += std::string(" transform=\"") + transform + "\"";
  if (byte(7) & 1) attributes += " vector-effect=\"non-scaling-stroke\"";
  attributes += (byte(7) & 2) ? " fill=\"black\"" : " fill=\"none\"";
  if (byte(7) & 4) attributes += " fill-rule=\"evenodd\"";
  std::string d;
  for (std::size_t i = 8; i + 3 < size; i += 4) {
    const std::string a = Coordinate(data[i + 1]), b = Coordinate(data[i + 2]);
    const std::string c = Coordinate(data[i + 3]);
    switch (data[i] % 8) {
      case 0:
        d += "M" + a + " " + b + " ";
        break;
      case 1:
      case 2:
        d += "L" + a + " " + b + " ";
        break;
      case 3:
        d += "Q" + c + " " + a + " " + b + " " + c + " ";
        break;
      case 4:
        d += "C" + a + " " + c + " " + c + " " + b + " " + b + " " + a + " ";
        break;
      case 5:
        d += "A" + Coordinate(data[i + 3] / 4) + " " + Coordinate(data[i + 3] / 2) + " " +
             std::to_string(data[i] / 8) + " " + std::to_string((data[i] >> 4) & 1) + " " +
             std::to_string((data[i] >> 5) & 1) + " " + a + " " + b + " ";
        break;
      case 6:
        d += "Z ";
        break;
      default:
        d += "S" + a + " " + b + " " + c + " " + a + " ";
        break;
    }
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M4 4 " + d +
         "\" stroke=\"black\"" + attributes + "/></svg>";
}

}  // namespace
}  // namespace pathinc::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pathinc;
  using namespace pathinc::fuzz;
  if (size > 4096) return -1;  // a thousand commands say all that more would
  const std::string svg = StrokedSvg(data, size);
  const svgimport::SvgImport result = svgimport::ImportSvgText(svg, "fuzz.svg");
  if (!result.ok) {
    FUZZ_CHECK(!result.error.message.empty(), svg);
    return 0;
  }
  const std::string& path_data = result.path_data;
  const std::string fault = DialectFault(path_data);
  FUZZ_CHECK(fault.empty(), svg, fault + "\n  path data: " + Printable(path_data));
  if (path_data.starts_with("F1 ")) {
    FUZZ_CHECK(path_data.find(" F") == std::string::npos, svg,
               "path data: " + Printable(path_data));
  }
  CheckConvertsWithoutReports(svg, path_data);
  return 0;
}
