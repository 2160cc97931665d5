#include <string>

#include "diagnostics/diagnostic_output.h"
#include "runtime/host_reporter.h"
#include "runtime/quoted.h"

namespace pathinc {
namespace {

using std::chrono::milliseconds;

// A run shorter than this shows no progress; a shown line is redrawn at most this often.
constexpr milliseconds kProgressAfter{1000};
constexpr milliseconds kRedrawEvery{100};

// Carriage return, then erase to the end of the line.
constexpr char kEraseLine[] = "\r\x1b[K";

}  // namespace

TerminalOutput::TerminalOutput(std::FILE* err, Reporter& reporter, bool err_is_terminal,
                               bool answers_echoed, Clock clock)
    : err_(err),
      reporter_(reporter),
      err_is_terminal_(err_is_terminal),
      answers_echoed_(answers_echoed),
      clock_(std::move(clock)),
      started_(clock_()) {}

void TerminalOutput::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), err_);
}

void TerminalOutput::StartLine() {
  if (progress_shown_) {
    Write(kEraseLine);
    progress_shown_ = false;
  }
  if (prompt_open_) {
    Write("\n");
    prompt_open_ = false;
  }
}

void TerminalOutput::Say(std::string_view line) {
  StartLine();
  // One call: on an unbuffered stream each call is a write of its own.
  line_.assign(line);
  line_ += '\n';
  Write(line_);
  std::fflush(err_);
}

ReportAnswer TerminalOutput::Report(std::string_view input_path, std::string_view report_text,
                                    bool answer_ok) {
  StartLine();
  if (!input_path.empty()) {
    line_.assign("pathinc: while converting ");
    line_.append(EscapedName(input_path));
    line_ += '\n';
    Write(line_);
  }
  if (!answer_ok) {
    std::fflush(err_);
    const ReportAnswer answer = reporter_.Show(report_text);
    prompt_open_ = !answers_echoed_;
    return answer;
  }
  // The report as the terminal shows it, without the prompt.
  Write(ReportAsTerminalText(report_text));
  std::fflush(err_);
  return ReportAnswer::kContinue;
}

void TerminalOutput::Progress(std::size_t done, std::size_t total) {
  if (!err_is_terminal_) return;
  const auto now = clock_();
  if (now - started_ < kProgressAfter) return;
  if (progress_shown_ && now - drawn_ < kRedrawEvery) return;
  StartLine();
  const std::string line =
      "pathinc: " + std::to_string(done) + " of " + std::to_string(total) + " files converted";
  Write(line);
  std::fflush(err_);
  progress_shown_ = true;
  drawn_ = now;
}

void TerminalOutput::Finish(const RunRecord&) {
  if (progress_shown_) {
    Write(kEraseLine);
    progress_shown_ = false;
  }
  std::fflush(err_);
}

}  // namespace pathinc
