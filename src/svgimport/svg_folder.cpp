#include "svgimport/svg_folder.h"

#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/file_identity.h"
#include "driver/host_files.h"
#include "driver/regular_file.h"
#include "runtime/errors.h"
#include "runtime/ordered_window.h"
#include "runtime/quoted.h"

namespace pathinc::svgimport {
namespace {

constexpr std::string_view kSvgSuffix = ".svg";

// How many files the threads may be ahead of the loop.
constexpr std::size_t kMostAhead = 8;
// Larger files are left to the loop: several of them held at once would cost more memory than
// the time they save.
constexpr std::size_t kMostFileBytesAhead = std::size_t{1} << 20;

using Read = FileRead;

// What reading and importing one SVG file gave.
struct ImportedSvg {
  Read read = Read::kFailed;
  SvgImport import;  // when read
};

// Reads input/<name>, at most options.xml.max_file_bytes of it, and imports what it read.
ImportedSvg ReadAndImport(const std::string& name, const ImportOptions& options) {
  ImportedSvg svg;
  std::string bytes;
  svg.read = ReadRegularFile(InputFilePath(name), options.xml.max_file_bytes, bytes);
  if (svg.read == Read::kRead) svg.import = ImportSvgText(bytes, name, options);
  return svg;
}

// A file read and imported ahead of its turn, and the file as it was before it was read.
struct Ahead {
  bool usable = false;
  FileIdentity read;
  ImportedSvg result;
};

// Reads and imports `name` ahead of its turn. Only a regular file is read here: a pipe put in
// the place of a listed file could block the thread, and with it the end of the run.
Ahead ImportAhead(const std::string& name, const ImportOptions& options) {
  Ahead ahead;
  // The identity before the read is the one compared in the file's turn: a change made during
  // or after the read changes what that later look finds.
  ahead.read = FileIdentity::Of(InputFilePath(name));
  ahead.usable = ahead.read.known && ahead.read.regular && ahead.read.size <= kMostFileBytesAhead;
  if (ahead.usable) ahead.result = ReadAndImport(name, options);
  return ahead;
}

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

std::string TxtNameForSvg(std::string_view svg_name) {
  std::string name(svg_name.substr(0, svg_name.size() - kSvgSuffix.size()));
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name + ".txt";
}

FolderImportSummary ImportSvgFolder(const ImportOptions& options, const DiagnosticSink& sink,
                                    std::size_t jobs) {
  FolderImportSummary summary;
  RemoveStrayInputTemporaries();
  std::set<std::string> written;  // upper-cased .txt names written in this run
  std::vector<std::string> names;
  {
    InputSearch search(kSvgSuffix);
    std::string name;
    while (search.Next(name)) names.push_back(name);
  }
  // The files after the one whose .txt is written are read and imported on the window's
  // threads; reading and importing show nothing and write nothing (the import's findings are
  // data until the loop says them), so what the loop says and writes is what a run on one
  // thread says and writes. Every index is waited for, also those of files passed over.
  std::vector<Ahead> ring(kMostAhead);
  OrderedWindow window(names.size(), jobs, kMostAhead, [&](std::size_t index, std::size_t worker) {
    Ahead& slot = ring[index % kMostAhead];
    slot = Ahead{};
    if (worker == 0) return;  // the loop's own thread: the file is imported in its turn
    try {
      slot = ImportAhead(names[index], options);
    } catch (const std::exception&) {
      slot = Ahead{};  // out of memory: the loop imports the file
    }
  });
  std::string existing;
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string& name = names[index];
    window.Wait(index);
    Ahead& ahead = ring[index % kMostAhead];
    // The file as it is now must be the file that was read.
    const bool taken =
        ahead.usable && FileIdentity::Of(InputFilePath(name)).Same(ahead.read);
    ImportedSvg svg;
    if (taken) svg = std::move(ahead.result);
    ahead = Ahead{};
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
      continue;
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
        continue;
      case Read::kRead:
        if (existing.find(kReplaceNote) != std::string::npos) break;
        [[fallthrough]];
      case Read::kTooLarge:
      case Read::kFailed:
        ++summary.passed_over;
        report(FileDiagnostic::Severity::kWarning, 0, 0,
               "passed over: " + txt_shown +
                   " was not written by the import and is never replaced");
        continue;
    }
    if (!taken) svg = ReadAndImport(name, options);
    if (svg.read != Read::kRead) {
      ++summary.failed;
      report(FileDiagnostic::Severity::kError, 0, 0,
             svg.read == Read::kTooLarge ? "cannot be imported: larger than " +
                                               std::to_string(options.xml.max_file_bytes) +
                                               " bytes"
             : svg.read == Read::kNotRegular ? "cannot be imported: not a regular file"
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
      report(FileDiagnostic::Severity::kError, 0, 0, "cannot write " + txt_shown);
      continue;
    }
    written.insert(Upper(txt_name));
    ++summary.imported;
  }
  return summary;
}

}  // namespace pathinc::svgimport
