// What a run has said: the warnings, and the reports raised while converting each file. Kept
// per file, so that whatever shows the figures afterwards can show their words beside them.
//
//   FormatDiagnostic({"input/star.txt", 1, 17, "..."}) -> "input/star.txt:1:17: warning: ..."
//   FormatDiagnostic({"input/star.txt", 0, 0, "..."})  -> "input/star.txt: warning: ..."
//   FormatDiagnostic({"", 0, 0, "..."})                -> "pathinc: warning: ..."
//   SummaryLine() -> "pathinc: 3 files converted, 1 with reports, 2 warnings"
//                    (", 1 SVG file not imported" added when an import failed)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/diagnostic.h"

namespace pathinc {

std::string FormatDiagnostic(const Diagnostic& diagnostic);
// The same with "error:": a file the run could not take at all.
//   FormatError({"input/logo.svg", 2, 1, "..."}) -> "input/logo.svg:2:1: error: ..."
std::string FormatError(const Diagnostic& diagnostic);

// The words of one converted file.
struct FileRecord {
  // How many report texts a file keeps: path data that runs short everywhere raises millions.
  static constexpr std::size_t kKeptReports = 100;

  std::string input_path;  // "input/star.txt"
  std::string figure;      // "star"
  // The texts of the first kKeptReports reports, as they were shown; `report_count` counts all.
  std::vector<std::string> reports;
  std::size_t report_count = 0;
  std::vector<Diagnostic> warnings;
};

class RunRecord {
 public:
  // Opens the record of the next file; the warnings and reports that follow belong to it.
  FileRecord& StartFile(std::string input_path, std::string figure);
  // The file being converted, or null before the first and after the last.
  FileRecord* current() { return current_ ? &files_.back() : nullptr; }
  void EndFile() { current_ = false; }
  // The current file's output already held its bytes and was left as it was.
  void AddUnchangedOutput() { ++unchanged_outputs_; }
  void EndRun() { current_ = false; }

  // A warning of the current file, or of the run when no file is being converted.
  void AddWarning(const Diagnostic& diagnostic);
  void AddReport(std::string_view report_text);
  // An input/*.svg that could not be imported (--import-svg): no .txt was written for it.
  void AddImportFailure(const Diagnostic& diagnostic);

  const std::vector<FileRecord>& files() const { return files_; }
  const std::vector<Diagnostic>& run_warnings() const { return run_warnings_; }
  std::size_t warning_count() const { return warning_count_; }
  std::size_t report_count() const { return report_count_; }
  std::size_t files_with_reports() const;
  const std::vector<Diagnostic>& import_failures() const { return import_failures_; }
  bool AnythingSaid() const {
    return warning_count_ > 0 || report_count_ > 0 || !import_failures_.empty();
  }

  // One line summing up the run, without line end.
  std::string SummaryLine() const;

 private:
  std::vector<FileRecord> files_;
  std::vector<Diagnostic> run_warnings_;
  std::vector<Diagnostic> import_failures_;
  bool current_ = false;
  std::size_t warning_count_ = 0;
  std::size_t report_count_ = 0;
  std::size_t unchanged_outputs_ = 0;
};

}  // namespace pathinc
