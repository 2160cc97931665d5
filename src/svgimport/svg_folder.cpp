#include "svgimport/svg_folder.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "driver/host_files.h"
#include "runtime/errors.h"
#include "svgimport/import_ahead.h"

namespace pathinc::svgimport {
namespace {

constexpr std::string_view kSvgSuffix = ".svg";

using Read = ImportedSvg::Read;

// The whole file, at most `limit` bytes.
Read ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Read::kMissing;
  bytes.clear();
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > limit) return Read::kTooLarge;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return in.bad() ? Read::kFailed : Read::kRead;
}

// Writes `bytes` as the file `path` through a temporary that takes its place only once it is
// whole: a full disk or a killed run leaves the file as it was. False when anything failed.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  ReportCapture refusals;  // the import says "cannot write" itself
  DataFile file;
  file.OpenForWriting(path);
  file.Write(bytes);
  file.Close();
  return refusals.empty();
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

}  // namespace

std::string FileDiagnostic::Text() const {
  std::string text = file;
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

std::string TxtNameForSvg(std::string_view svg_name) {
  std::string name(svg_name.substr(0, svg_name.size() - kSvgSuffix.size()));
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name + ".txt";
}

ImportedSvg ReadAndImport(const std::string& name, const ImportOptions& options) {
  ImportedSvg svg;
  std::string bytes;
  svg.read = ReadWholeFile(InputFilePath(name), options.xml.max_file_bytes, bytes);
  if (svg.read == Read::kRead) svg.import = ImportSvgText(bytes, name, options);
  return svg;
}

FolderImportSummary ImportSvgFolder(const ImportOptions& options, const DiagnosticSink& sink) {
  FolderImportSummary summary;
  RemoveStrayInputTemporaries();
  std::set<std::string> written;  // upper-cased .txt names written in this run
  std::vector<std::string> names;
  {
    InputSearch search(kSvgSuffix);
    std::string name;
    while (search.Next(name)) names.push_back(name);
  }
  ImportAhead ahead(names, options);
  std::string existing;
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string& name = names[index];
    ImportedSvg svg;
    const bool taken = ahead.Take(index, svg);
    ++summary.svg_files;
    const std::string svg_path = InputFilePath(name);
    const auto report = [&](FileDiagnostic::Severity severity, std::int32_t line,
                            std::int32_t column, std::string message) {
      if (severity == FileDiagnostic::Severity::kWarning) ++summary.warnings;
      sink(FileDiagnostic{severity, svg_path, line, column, std::move(message)});
    };
    const std::string txt_name = TxtNameForSvg(name);
    const std::string txt_path = InputFilePath(txt_name);
    if (written.count(Upper(txt_name)) != 0) {
      ++summary.passed_over;
      report(FileDiagnostic::Severity::kWarning, 0, 0,
             "passed over: " + txt_path + " was written from another SVG in this run");
      continue;
    }
    switch (ReadWholeFile(txt_path, options.xml.max_file_bytes, existing)) {
      case Read::kMissing:
        break;
      case Read::kRead:
        if (existing.find(kReplaceNote) != std::string::npos) break;
        [[fallthrough]];
      case Read::kTooLarge:
      case Read::kFailed:
        ++summary.passed_over;
        report(FileDiagnostic::Severity::kWarning, 0, 0,
               "passed over: " + txt_path +
                   " was not written by the import and is never replaced");
        continue;
    }
    if (!taken) svg = ReadAndImport(name, options);
    if (svg.read != Read::kRead) {
      ++summary.failed;
      report(FileDiagnostic::Severity::kError, 0, 0,
             svg.read == Read::kTooLarge
                 ? "cannot be imported: larger than " +
                       std::to_string(options.xml.max_file_bytes) + " bytes"
                 : "cannot be imported: the file cannot be read");
      continue;
    }
    const SvgImport& result = svg.import;
    for (const Diagnostic& w : result.warnings) {
      report(FileDiagnostic::Severity::kWarning, w.line, w.column, w.message);
    }
    if (!result.ok) {
      ++summary.failed;
      report(FileDiagnostic::Severity::kError, result.error.line, result.error.column,
             "cannot be imported: " + result.error.message);
      continue;
    }
    if (!WriteWholeFile(txt_path, result.text)) {
      ++summary.failed;
      report(FileDiagnostic::Severity::kError, 0, 0, "cannot write " + txt_path);
      continue;
    }
    written.insert(Upper(txt_name));
    ++summary.imported;
  }
  return summary;
}

}  // namespace pathinc::svgimport
