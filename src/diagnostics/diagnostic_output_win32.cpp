// The words of a run on Windows, where the program has no console: warnings, the summary and
// (for the summing up) the reports go to output\pathinc.log, written only when there is
// something to say and replaced each run; one message box at the end says how much there is and
// where. Each report box is titled with the file it is about; --keep-going answers the reports
// unasked. A run cancelled from a report ends the log with a line saying where.
#include <windows.h>

#include <string>
#include <vector>

#include "diagnostics/diagnostic_output.h"
#include "runtime/host_reporter_win32.h"
#include "runtime/message_box_win32.h"
#include "runtime/wide_text_win32.h"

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

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The system's words for `code`, on one line, or the number itself.
std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? NarrowText(std::wstring_view(buffer, length)) : std::string();
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "system error " + std::to_string(code) : text;
}

class LogOutput final : public DiagnosticOutput {
 public:
  LogOutput() : has_input_(IsFolder(L"input")), has_output_(IsFolder(L"output")) {}
  ~LogOutput() override { CloseLog(); }

  void Say(std::string_view line) override { Append(line); }

  ReportAnswer Report(std::string_view input_path, std::string_view report_text,
                      bool answer_ok) override {
    if (!input_path.empty()) Append("pathinc: while converting " + std::string(input_path));
    Append(report_text);
    if (answer_ok) return ReportAnswer::kContinue;
    const ReportAnswer answer = ShowReportBox(input_path, report_text);
    if (answer == ReportAnswer::kTerminate) {
      // The run ends with this answer: the log says so in place of the summary.
      std::string line = "pathinc: run cancelled";
      if (!input_path.empty()) line += " at " + std::string(input_path);
      line += ", after " + std::to_string(files_done_) + (files_done_ == 1 ? " file" : " files") +
              " converted and written";
      Append(line);
      CloseLog();
    }
    return answer;
  }

  void Progress(std::size_t done, std::size_t) override { files_done_ = done; }

  void Finish(const RunRecord& record) override {
    CloseLog();
    if (!has_input_) {
      // What a user meets first after unpacking: the one thing to say, and no log.
      ShowMessageBox("pathinc",
                     "No input folder here.\r\n\r\nPut pathinc.exe in the folder that holds "
                     "input\\ and output\\ (one .txt file per figure in input\\), and start it "
                     "there, or start it from a console with -C FOLDER.",
                     MB_OK | MB_ICONWARNING);
      return;
    }
    if (!anything_written_) {
      // Nothing to say: a log of an earlier run would tell of files that are fine now.
      std::wstring log_path;
      if (has_output_ && WideFilePath(kLogPath, log_path)) ::DeleteFileW(log_path.c_str());
      return;
    }
    std::string text = record.SummaryLine();
    if (log_written_) {
      text += "\r\n\r\nThe warnings and reports are in ";
      text += kLogPath;
      text += '.';
    } else {
      if (!has_output_) {
        text +=
            "\r\n\r\nNo output folder here: make a folder named output beside input, then "
            "start pathinc.exe again.\r\n\r\n";
      } else {
        text += "\r\n\r\n";
        text += kLogPath;
        text += " could not be written (" + log_failure_ + "):\r\n";
      }
      for (const std::string& line : unwritten_) {
        text += line;
        text += "\r\n";
      }
      if (lines_not_shown_ > 0) {
        text += "(and " + std::to_string(lines_not_shown_) + " more lines)\r\n";
      }
    }
    const UINT icon = record.AnythingSaid() ? MB_ICONWARNING : MB_ICONINFORMATION;
    ShowMessageBox("pathinc", text, MB_OK | icon);
  }

 private:
  void Append(std::string_view line) {
    anything_written_ = true;
    if (!log_tried_) OpenLog();
    const std::string text = WithCrLf(line) + "\r\n";
    if (log_ != INVALID_HANDLE_VALUE) {
      // Written at once, unbuffered: a run ended from a report leaves a complete log behind.
      DWORD written = 0;
      if (::WriteFile(log_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
          written == text.size()) {
        return;
      }
      // Said once, in the closing box, with the lines from here on.
      log_failure_ = SystemMessage(::GetLastError());
      log_written_ = false;
      CloseLog();
    }
    if (unwritten_.size() < kLinesInBox) {
      unwritten_.push_back(WithCrLf(line));
    } else {
      ++lines_not_shown_;
    }
  }

  // Only where there is an output folder: elsewhere the closing box says what is missing.
  void OpenLog() {
    log_tried_ = true;
    if (!has_input_ || !has_output_) return;
    std::wstring path;
    if (!WideFilePath(kLogPath, path)) {
      log_failure_ = SystemMessage(ERROR_INVALID_NAME);
      return;
    }
    log_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log_ == INVALID_HANDLE_VALUE) {
      log_failure_ = SystemMessage(::GetLastError());
      return;
    }
    log_written_ = true;
  }

  void CloseLog() {
    if (log_ != INVALID_HANDLE_VALUE) ::CloseHandle(log_);
    log_ = INVALID_HANDLE_VALUE;
  }

  const bool has_input_;
  const bool has_output_;
  HANDLE log_ = INVALID_HANDLE_VALUE;
  bool log_tried_ = false;
  bool log_written_ = false;  // every line so far is in the log
  bool anything_written_ = false;
  std::size_t files_done_ = 0;
  std::string log_failure_;
  std::vector<std::string> unwritten_;
  std::size_t lines_not_shown_ = 0;
};

}  // namespace

std::unique_ptr<DiagnosticOutput> HostDiagnosticOutput() {
  return std::make_unique<LogOutput>();
}

}  // namespace pathinc
