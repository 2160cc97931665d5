// Imports one SVG file and writes the .txt text it gives to standard output, the warnings and
// errors to standard error (as the program will). Used by the corpus comparison script.
// With --svg it writes instead the interpreted elements as an SVG of plain black paths, each
// filled and stroked as the import sees it, in the frame (for the raster comparison).
//   svgimport_tool [--tight | --svg] [--strokes=centerline|outline] FILE.svg
//                                     exit 0 imported, 1 not importable, 2 usage
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "svgimport/svg_document.h"
#include "svgimport/svg_folder.h"
#include "svgimport/svg_import.h"
#include "svgimport/xml_tree.h"

namespace {

using namespace pathinc::svgimport;

// Nine significant digits with trailing zeros dropped: 0.5 gives "0.5" and 1/3 gives
// "0.333333333". Even "-1.23456789e-308" takes 16 characters, so the buffer has ample room.
std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

std::string At(Point p) { return Number(p.x) + " " + Number(p.y); }

// Writes absolute commands only. A segment holds no start of its own: it begins where the one
// before ended, so the order of the segments matters. A closed subpath from (0, 0) with one line
// to (10, 0) becomes "M0 0L10 0Z"; the command letters separate the numbers.
std::string PathData(const Outline& outline) {
  std::string d;
  for (const Subpath& subpath : outline) {
    d += "M" + At(subpath.start);
    for (const Segment& s : subpath.segments) {
      switch (s.kind) {
        case SegmentKind::kLine:
          d += "L" + At(s.end);
          break;
        case SegmentKind::kQuadratic:
          d += "Q" + At(s.c1) + " " + At(s.end);
          break;
        case SegmentKind::kCubic:
          d += "C" + At(s.c1) + " " + At(s.c2) + " " + At(s.end);
          break;
        case SegmentKind::kArc:
          // Arcs are circular, so the one radius serves as both rx and ry and the rotation is 0. A
          // small arc of radius 5 with sweep set, ending at (10, 0), gives "A5 5 0 0 1 10 0".
          d += "A" + Number(s.radius) + " " + Number(s.radius) + " 0 " + (s.large ? "1 " : "0 ") +
               (s.sweep ? "1 " : "0 ") + At(s.end);
          break;
      }
    }
    if (subpath.closed) d += "Z";
  }
  return d;
}

// Stops after the interpretation and never calls ImportSvgText, so the import options have no
// effect here. The return value becomes the exit code of the program.
int WriteInterpretedSvg(const std::string& bytes) {
  const XmlDocument xml = ReadXml(bytes);
  if (!xml.root) {
    std::cerr << "error: " << xml.error << '\n';
    return 1;
  }
  const Document doc = InterpretSvg(*xml.root);
  if (doc.failed) {
    std::cerr << "error: " << doc.error.message << '\n';
    return 1;
  }
  for (const Diagnostic& w : doc.warnings) std::cerr << "warning: " << w.message << '\n';
  std::cout << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")" << Number(doc.frame.x)
            << ' ' << Number(doc.frame.y) << ' ' << Number(doc.frame.width) << ' '
            << Number(doc.frame.height) << "\">\n";
  for (const PaintedElement& e : doc.painted) {
    // A missing fill attribute means black in SVG, so "none" has to be written out. A missing
    // stroke means none, so that one can be left off.
    std::cout << R"(<path d=")" << PathData(e.outline) << R"(" fill=")"
              << (e.filled ? "black" : "none") << R"(" fill-rule=")"
              << (e.nonzero ? "nonzero" : "evenodd") << '"';
    if (e.stroked) {
      std::cout << R"( stroke="black" stroke-width=")" << Number(e.stroke_width) << '"';
    }
    std::cout << "/>\n";
  }
  std::cout << "</svg>\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pathinc::svgimport::ImportOptions options;
  std::string path;
  bool svg = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--svg") {
      svg = true;
    } else if (arg == "--tight") {
      options.tight = true;
    } else if (arg == "--strokes=centerline" || arg == "--strokes=outline") {
      // Both spellings arrive here; the comparison yields true for outline and false for
      // centerline. If the option is repeated, the last one wins.
      options.outline_strokes = arg == "--strokes=outline";
    } else if (path.empty()) {
      path = arg;
    } else {
      std::cerr << "usage: svgimport_tool [--tight | --svg] [--strokes=centerline|outline] FILE.svg\n";
      return 2;
    }
  }
  if (path.empty()) {
    std::cerr << "usage: svgimport_tool [--tight | --svg] [--strokes=centerline|outline] FILE.svg\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": error: cannot be read\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (svg) return WriteInterpretedSvg(bytes);
  // Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is the
  // name. "a/b.svg" gives "b.svg".
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const auto result = pathinc::svgimport::ImportSvgText(bytes, name, options);
  using pathinc::svgimport::FileDiagnostic;
  // Warnings come before the check of result.ok, so a failed import shows them too. Messages carry
  // the path as given, not the shortened name.
  for (const auto& w : result.warnings) {
    std::cerr << FileDiagnostic{FileDiagnostic::Severity::kWarning, path, w.line, w.column,
                                w.message}.Text()
              << '\n';
  }
  if (!result.ok) {
    std::cerr << FileDiagnostic{FileDiagnostic::Severity::kError, path, result.error.line,
                                result.error.column, "cannot be imported: " + result.error.message}
                     .Text()
              << '\n';
    return 1;
  }
  std::cout << result.text;
  return 0;
}
