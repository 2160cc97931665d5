/*
 * Collects the run's words and turns them into text. StartFile opens a record that takes warnings
 * and reports until EndFile or EndRun; outside that span a warning goes to the run's own list and
 * a report is only counted. The totals are kept apart from the stored texts, so the summary stays
 * exact when a file's later reports are not kept.
 */
#include "diagnostics/run_record.h"

#include "runtime/quoted.h"

namespace pathinc {
namespace {

// Only 1 takes the singular: 0 gives "0 files".
std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A column is shown only after a line, and a line only after a file, so {"a.txt", 0, 5} gives no
// position.
std::string Formatted(const Diagnostic& diagnostic, std::string_view kind) {
  std::string text = diagnostic.file.empty() ? std::string("pathinc") : EscapedName(diagnostic.file);
  if (!diagnostic.file.empty() && diagnostic.line > 0) {
    text += ':' + std::to_string(diagnostic.line);
    if (diagnostic.column > 0) text += ':' + std::to_string(diagnostic.column);
  }
  text += ": ";
  text += kind;
  text += ": ";
  text += diagnostic.message;
  return text;
}

}  // namespace

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  return Formatted(diagnostic, "warning");
}

std::string FormatError(const Diagnostic& diagnostic) {
  return Formatted(diagnostic, "error");
}

FileRecord& RunRecord::StartFile(std::string input_path, std::string figure) {
  // Growing the vector may move the records: a reference from an earlier StartFile must not be
  // used after this.
  files_.push_back(FileRecord{std::move(input_path), std::move(figure), {}, 0, {}});
  current_ = true;
  return files_.back();
}

void RunRecord::AddWarning(const Diagnostic& diagnostic) {
  ++warning_count_;
  if (FileRecord* file = current()) {
    file->warnings.push_back(diagnostic);
  } else {
    run_warnings_.push_back(diagnostic);
  }
}

void RunRecord::AddReport(std::string_view report_text) {
  ++report_count_;
  FileRecord* file = current();
  if (file == nullptr) return;
  // The count goes up before the comparison, so report 100 is kept and report 101 is only counted.
  if (++file->report_count <= FileRecord::kKeptReports) file->reports.emplace_back(report_text);
}

void RunRecord::AddImportFailure(const Diagnostic& diagnostic) {
  import_failures_.push_back(diagnostic);
}

std::size_t RunRecord::files_with_reports() const {
  std::size_t n = 0;
  for (const FileRecord& file : files_) {
    if (file.report_count > 0) ++n;
  }
  return n;
}

std::string RunRecord::SummaryLine() const {
  return "pathinc: " + Counted(files_.size(), "file", "files") + " converted, " +
         std::to_string(files_with_reports()) + " with reports, " +
         Counted(warning_count_, "warning", "warnings") +
         (import_failures_.empty()
              ? std::string()
              : ", " + Counted(import_failures_.size(), "SVG file", "SVG files") + " not imported") +
         (unchanged_outputs_ == 0
              ? std::string()
              : ", " + Counted(unchanged_outputs_, "output", "outputs") + " unchanged");
}

}  // namespace pathinc
