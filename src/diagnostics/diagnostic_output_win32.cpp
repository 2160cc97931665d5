// The words of a run on Windows, where the program has no console: warnings, the summary and
// (for the summing up) the reports go to output\pathinc.log, written only when there is
// something to say and replaced each run; one message box at the end says how much there is and
// where. The report boxes stay as they are, except that --keep-going answers them unasked.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/diagnostic_output.h"
#include "runtime/host_reporter.h"

namespace pathinc {
namespace {

constexpr char kLogPath[] = "output\\pathinc.log";
// When the log cannot be written, the closing box shows this many of its lines itself.
constexpr std::size_t kLinesInBox = 30;

std::string WithCrLf(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

class LogOutput final : public DiagnosticOutput {
 public:
  ~LogOutput() override { CloseLog(); }

  void Say(std::string_view line) override { Append(line); }

  ReportAnswer Report(std::string_view input_path, std::string_view report_text,
                      bool answer_ok) override {
    if (!input_path.empty()) Append("pathinc: while converting " + std::string(input_path));
    Append(report_text);
    if (answer_ok) return ReportAnswer::kContinue;
    return HostReporter().Show(report_text);
  }

  void Progress(std::size_t, std::size_t) override {}

  void Finish(const RunRecord& record) override {
    CloseLog();
    if (!anything_written_) {
      // Nothing to say: a log of an earlier run would tell of files that are fine now.
      ::DeleteFileA(kLogPath);
      return;
    }
    std::string text = record.SummaryLine();
    if (log_opened_) {
      text += "\r\n\r\nThe warnings and reports are in ";
      text += kLogPath;
      text += '.';
    } else {
      text += "\r\n\r\n";
      text += kLogPath;
      text += " could not be written:\r\n";
      for (std::size_t i = 0; i < unwritten_.size() && i < kLinesInBox; ++i) {
        text += unwritten_[i];
        text += "\r\n";
      }
    }
    const UINT icon = record.AnythingSaid() ? MB_ICONWARNING : MB_ICONINFORMATION;
    ::MessageBoxA(nullptr, text.c_str(), "pathinc", MB_OK | icon);
  }

 private:
  void Append(std::string_view line) {
    anything_written_ = true;
    const std::string text = WithCrLf(line) + "\r\n";
    if (!log_tried_) {
      log_tried_ = true;
      log_ = std::fopen(kLogPath, "wb");
      log_opened_ = log_ != nullptr;
    }
    if (log_ == nullptr) {
      unwritten_.push_back(WithCrLf(line));
      return;
    }
    // Written at once: a run ended from a report leaves a complete log behind.
    std::fwrite(text.data(), 1, text.size(), log_);
    std::fflush(log_);
  }

  void CloseLog() {
    if (log_ != nullptr) std::fclose(log_);
    log_ = nullptr;
  }

  std::FILE* log_ = nullptr;
  bool log_tried_ = false;
  bool log_opened_ = false;
  bool anything_written_ = false;
  std::vector<std::string> unwritten_;
};

}  // namespace

std::unique_ptr<DiagnosticOutput> HostDiagnosticOutput() {
  return std::make_unique<LogOutput>();
}

}  // namespace pathinc
