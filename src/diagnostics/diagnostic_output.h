// Where the words of a run go: standard error on Linux; on Windows, where the program has no
// console, the log output\pathinc.log and one message box at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "diagnostics/run_record.h"
#include "runtime/errors.h"

namespace pathinc {

class DiagnosticOutput {
 public:
  virtual ~DiagnosticOutput() = default;
  // A line of the run's own, a warning or the summary, given without line end.
  virtual void Say(std::string_view line) = 0;
  // A report raised while converting `input_path` (empty outside any file). With `answer_ok`
  // it is shown and answered OK without asking; otherwise the user answers it as always.
  virtual ReportAnswer Report(std::string_view input_path, std::string_view report_text,
                              bool answer_ok) = 0;
  // `done` of `total` files are converted.
  virtual void Progress(std::size_t done, std::size_t total) = 0;
  // The run is over; `record` holds everything it said.
  virtual void Finish(const RunRecord& record) = 0;
};

// The output of this host.
std::unique_ptr<DiagnosticOutput> HostDiagnosticOutput();

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// The terminal's output: lines to `err`; reports answered through `reporter`. When
// `err_is_terminal`, a run that lasts longer than a second shows a progress line, rewritten in
// place and erased at the end. Unless `answers_echoed` (the answers are typed on the terminal
// that shows the prompt), the prompt of the last report is ended before the next line.
class TerminalOutput final : public DiagnosticOutput {
 public:
  TerminalOutput(std::FILE* err, Reporter& reporter, bool err_is_terminal, bool answers_echoed,
                 Clock clock = std::chrono::steady_clock::now);
  void Say(std::string_view line) override;
  ReportAnswer Report(std::string_view input_path, std::string_view report_text,
                      bool answer_ok) override;
  void Progress(std::size_t done, std::size_t total) override;
  void Finish(const RunRecord& record) override;

 private:
  void StartLine();  // erases the progress line and ends an open prompt
  void Write(std::string_view text);

  std::FILE* err_;
  Reporter& reporter_;
  bool err_is_terminal_;
  bool answers_echoed_;
  Clock clock_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_{};
  bool progress_shown_ = false;
  bool prompt_open_ = false;
  std::string line_;  // a line with its end, handed to the stream in one call
};

}  // namespace pathinc
