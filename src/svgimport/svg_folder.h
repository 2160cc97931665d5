// The import of the input folder: every input/*.svg (letter case aside, the search rules of
// the .txt files) into input/<name>.txt, where <name> is the file's name without ".svg" and
// with each "." replaced by "_". A .txt is replaced only when it carries kReplaceNote, and only
// once its new text is whole: a full disk or a killed run leaves the earlier .txt as it was.
//
//   input/star.svg      -> input/star.txt
//   input/logo.v2.SVG   -> input/logo_v2.txt
//   input/star.svg next to a hand-written input/star.txt -> warning, star.svg passed over
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/regular_file.h"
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

// What reading and importing one SVG file gave: a value, made in the file's turn or ahead of it.
struct ImportedSvg {
  FileRead read = FileRead::kFailed;
  SvgImport import;  // when read
};

// Reads input/<name>, at most options.xml.max_file_bytes of it, and imports what it read.
// Shows nothing and writes nothing.
ImportedSvg ReadAndImport(const std::string& name, const ImportOptions& options);

// The import of the input folder, file after file in the order of names(): each Turn says what
// the import found about the file (to `sink`) and writes its .txt. A loop that reads and imports
// files ahead of their turn (see svg_import_batch.h) hands each turn what it made.
//
//   FolderImport folder(options, sink);      // stray temporaries removed, the SVG files listed
//   for (std::size_t k = 0; k < folder.names().size(); ++k) folder.Turn(k, nullptr);
//   folder.summary().imported -> how many .txt were written
class FolderImport {
 public:
  // `options` and `sink` must outlive this object.
  FolderImport(const ImportOptions& options, const DiagnosticSink& sink);
  FolderImport(const FolderImport&) = delete;
  FolderImport& operator=(const FolderImport&) = delete;

  // The SVG files of input/, in the order of the import.
  const std::vector<std::string>& names() const { return names_; }
  // The turn of names()[index], the turns before it having been taken. `made`: what reading and
  // importing the file gave ahead of its turn (the file being still the one read then), or null
  // when the file is to be read and imported now, where the turn needs it.
  void Turn(std::size_t index, ImportedSvg* made);
  const FolderImportSummary& summary() const { return summary_; }

 private:
  const ImportOptions& options_;
  const DiagnosticSink& sink_;
  std::vector<std::string> names_;
  FolderImportSummary summary_;
  std::set<std::string> written_;  // upper-cased .txt names written in this run
  std::string existing_;           // the .txt read last
};

}  // namespace pathinc::svgimport
