// Imports one SVG file and writes the .txt text it gives to standard output, the warnings and
// errors to standard error (as the program will). Used by the corpus comparison script.
//   svgimport_tool [--tight] [--strokes=centerline|outline] FILE.svg
//                                     exit 0 imported, 1 not importable, 2 usage
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "svgimport/svg_folder.h"
#include "svgimport/svg_import.h"

int main(int argc, char** argv) {
  pathinc::svgimport::ImportOptions options;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tight") {
      options.tight = true;
    } else if (arg == "--strokes=centerline" || arg == "--strokes=outline") {
      options.outline_strokes = arg == "--strokes=outline";
    } else if (path.empty()) {
      path = arg;
    } else {
      std::cerr << "usage: svgimport_tool [--tight] [--strokes=centerline|outline] FILE.svg\n";
      return 2;
    }
  }
  if (path.empty()) {
    std::cerr << "usage: svgimport_tool [--tight] [--strokes=centerline|outline] FILE.svg\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": error: cannot be read\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const auto result = pathinc::svgimport::ImportSvgText(bytes, name, options);
  using pathinc::svgimport::FileDiagnostic;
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
