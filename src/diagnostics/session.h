// The diagnostics of one run: installed around the batch as its observer and as the reporter
// of run-time errors, it makes the run-level checks, checks each file as the batch takes it,
// keeps the record of everything said, writes the words through the host's output, and gives
// the exit code at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <utility>

#include "diagnostics/diagnostic_output.h"
#include "diagnostics/run_record.h"
#include "driver/batch_observer.h"
#include "runtime/errors.h"
#include "runtime/exit_codes.h"

namespace pathinc {

// What the command line asked of the diagnostics.
struct DiagnosticSettings {
  bool keep_going = false;    // reports answered OK unasked; exit code 1 when any occurred
  bool quiet = false;         // no warnings and no summary
  bool svg_imported = false;  // input/*.svg are imported, so not passed over
};

class DiagnosticSession final : public BatchObserver, public Reporter {
 public:
  DiagnosticSession(const DiagnosticSettings& settings, DiagnosticOutput& output);

  // The checks of the current directory, before the batch.
  void RunStarting();
  // After the batch, which returned `entry_code`: the summary, and the exit code of the run.
  int RunEnded(std::int32_t entry_code);

  // What the import of input/*.svg said before the batch: a warning (quiet under --quiet,
  // counted), or a file that could not be imported (always shown; the run exits with 1 unless a
  // report ended it).
  void ImportWarning(Diagnostic diagnostic) { Warn(std::move(diagnostic)); }
  void ImportFailed(const Diagnostic& diagnostic);

  const RunRecord& record() const { return record_; }

  void FileStarted(std::string_view file_name, std::string_view figure) override;
  void FirstLineRead(std::string_view path_data) override;
  FileWants Wants() const override { return FileWants{.walk_checks = true}; }
  void WalkChecked(const std::vector<Diagnostic>& warnings) override;
  void FileDone() override;
  void RunRefused(std::string_view reason) override;
  void OutputUnchanged() override { record_.AddUnchangedOutput(); }

  ReportAnswer Show(std::string_view report_text) override;

 private:
  void Warn(Diagnostic diagnostic);

  DiagnosticSettings settings_;
  DiagnosticOutput& output_;
  RunRecord record_;
  std::size_t total_files_ = 0;
  std::size_t done_files_ = 0;
  // The first input file to give each output file, by OutputFileKey.
  std::map<std::string, std::string> first_for_output_;
  // The first input file to give each pair of names in an include file, upper-cased.
  std::map<std::string, std::string> first_for_identifier_;
};

}  // namespace pathinc
