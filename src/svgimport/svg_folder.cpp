#include "svgimport/svg_folder.h"

#include <string>
#include <utility>
#include <vector>

#include "files/host_files.h"
#include "files/regular_file.h"
#include "runtime/errors.h"
#include "runtime/quoted.h"

namespace pathinc::svgimport {
namespace {

constexpr std::string_view kSvgSuffix = ".svg";

using Read = FileRead;

// Writes `bytes` as the file `path` through a new file that takes its place only once it is
// whole: a full disk or a killed run leaves the file as it was, and a link or special file put
// in its place is replaced, never written through. False when anything failed (the import says
// "cannot write" itself: the reports are not shown).
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  Reports refusals;
  DataFile file(refusals);
  file.OpenForWriting(path, WriteMode::kReplaceOnly);
  file.Write(bytes);
  file.Close();
  return refusals.empty();
}

// Changes ASCII letters only; other bytes stay as they are. Names that differ just in the case of
// such letters become equal, as they may mean one file on Windows.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

}  // namespace

std::string FileDiagnostic::Text() const {
  std::string text = EscapedName(file);
  if (line > 0) {
    text += ':';
    text += std::to_string(line);
    text += ':';
    text += std::to_string(column);
  }
  text += severity == Severity::kError ? ": error: " : ": warning: ";
  text += message;
  return text;
}

// The last four characters are cut unread, so ".SVG" goes as well as ".svg"; the caller must pass
// a name that ends in the suffix.
std::string TxtNameForSvg(std::string_view svg_name) {
  std::string name(svg_name.substr(0, svg_name.size() - kSvgSuffix.size()));
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name + ".txt";
}

// When the read does not give kRead, `import` keeps its defaults, with ok false and no message, so
// callers test `read` first.
ImportedSvg ReadAndImport(const std::string& name, const ImportOptions& options) {
  ImportedSvg svg;
  std::string bytes;
  svg.read = ReadRegularFile(InputFilePath(name), options.xml.max_file_bytes, bytes);
  if (svg.read == Read::kRead) svg.import = ImportSvgText(bytes, name, options);
  return svg;
}

FolderImport::FolderImport(const ImportOptions& options, const DiagnosticSink& sink)
    : options_(options), sink_(sink) {
  RemoveStrayInputTemporaries();
  InputSearch search(kSvgSuffix);
  for (std::string name; search.Next(name);) names_.push_back(std::move(name));
}

void FolderImport::Turn(std::size_t index, ImportedSvg* made) {
  const ImportOptions& options = options_;
  const DiagnosticSink& sink = sink_;
  FolderImportSummary& summary = summary_;
  std::set<std::string>& written = written_;
  std::string& existing = existing_;
  const std::string& name = names_[index];
  ImportedSvg svg;
  ++summary.svg_files;
  const std::string svg_path = InputFilePath(name);
  const auto report = [&](FileDiagnostic::Severity severity, std::int32_t line,
                          std::int32_t column, std::string message) {
    if (severity == FileDiagnostic::Severity::kWarning) ++summary.warnings;
    sink(FileDiagnostic{severity, svg_path, line, column, std::move(message)});
  };
  const std::string txt_name = TxtNameForSvg(name);
  const std::string txt_path = InputFilePath(txt_name);
  const std::string txt_shown = EscapedName(txt_path);  // in messages
  if (written.count(Upper(txt_name)) != 0) {
    ++summary.passed_over;
    report(FileDiagnostic::Severity::kWarning, 0, 0,
           "passed over: " + txt_shown + " was written from another SVG in this run");
    return;
  }
  // Only a regular file that the import wrote (it carries the note) is replaced, and only a
  // missing name is created: a link is never followed, a pipe or device never opened.
  const Read txt_read =
      ReadRegularFile(txt_path, options.xml.max_file_bytes, existing, Links::kNoLinks);
  switch (txt_read) {
    case Read::kMissing:
      break;
    case Read::kLink:
    case Read::kNotRegular:
      ++summary.failed;
      sink(FileDiagnostic{FileDiagnostic::Severity::kError, txt_path, 0, 0,
                          std::string("not replaced: ") + RefusalText(txt_read)});
      return;
    case Read::kRead:
      if (existing.find(kReplaceNote) != std::string::npos) break;
      [[fallthrough]];
    case Read::kTooLarge:
    case Read::kFailed:
      ++summary.passed_over;
      report(FileDiagnostic::Severity::kWarning, 0, 0,
             "passed over: " + txt_shown +
                 " was not written by the import and is never replaced");
      return;
  }
  svg = made != nullptr ? std::move(*made) : ReadAndImport(name, options);
  if (svg.read != Read::kRead) {
    ++summary.failed;
    report(FileDiagnostic::Severity::kError, 0, 0,
           svg.read == Read::kTooLarge ? "cannot be imported: larger than " +
                                             std::to_string(options.xml.max_file_bytes) +
                                             " bytes"
           : svg.read == Read::kNotRegular ? "cannot be imported: not a regular file"
                                           : "cannot be imported: the file cannot be read");
    return;
  }
  const SvgImport& result = svg.import;
  for (const Diagnostic& w : result.warnings) {
    report(FileDiagnostic::Severity::kWarning, w.line, w.column, w.message);
  }
  if (!result.ok) {
    ++summary.failed;
    report(FileDiagnostic::Severity::kError, result.error.line, result.error.column,
           "cannot be imported: " + result.error.message);
    return;
  }
  if (!WriteWholeFile(txt_path, result.text)) {
    ++summary.failed;
    report(FileDiagnostic::Severity::kError, 0, 0, "cannot write " + txt_shown);
    return;
  }
  written.insert(Upper(txt_name));
  ++summary.imported;
}

}  // namespace pathinc::svgimport
