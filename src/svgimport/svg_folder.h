// The import of the input folder: every input/*.svg (letter case aside, the search rules of
// the .txt files) into input/<name>.txt, where <name> is the file's name without ".svg" and
// with each "." replaced by "_". A .txt is replaced only when it carries kReplaceNote, and only
// once its new text is whole: a full disk or a killed run leaves the earlier .txt as it was.
//
//   input/star.svg      -> input/star.txt
//   input/logo.v2.SVG   -> input/logo_v2.txt
//   input/star.svg next to a hand-written input/star.txt -> warning, star.svg passed over
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "svgimport/svg_import.h"

namespace pathinc::svgimport {

struct FileDiagnostic {
  enum class Severity { kWarning, kError };
  Severity severity = Severity::kWarning;
  std::string file;  // as the program names it, e.g. "input/star.svg"
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::string message;

  // "input/star.svg:3:5: warning: message", or "input/star.svg: error: message" without a line.
  std::string Text() const;
};

using DiagnosticSink = std::function<void(const FileDiagnostic&)>;

struct FolderImportSummary {
  std::int32_t svg_files = 0;    // found
  std::int32_t imported = 0;     // .txt written
  std::int32_t failed = 0;       // could not be imported: the run should end with exit code 1
  std::int32_t passed_over = 0;  // a hand-written .txt kept the SVG out
  std::int32_t warnings = 0;     // warnings delivered, passed-over files included
};

// "star.svg" -> "star.txt", "logo.v2.SVG" -> "logo_v2.txt".
std::string TxtNameForSvg(std::string_view svg_name);

// Imports every input/*.svg under the current folder; each warning and error goes to `sink`.
// `jobs` threads read and import the files after the one whose .txt is written (1: none).
FolderImportSummary ImportSvgFolder(const ImportOptions& options, const DiagnosticSink& sink,
                                    std::size_t jobs = 1);

}  // namespace pathinc::svgimport
