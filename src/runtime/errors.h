// Run-time errors, the name tags of running procedures, and the untrapped-error report.
//
// Every procedure of the program opens a NameTag on entry; a failing operation calls
// RaiseRuntimeError, which shows the report for the innermost tag and either returns
// (the user chose to continue) or ends the process with exit code 255.
//
//   ComposeReport(9, "SVG_GETS")  -> "Untrapped Error #9 (Subscript/Pointer out of range)\r\n"
//                                    "has occurred following execution of SVG_GETS\r\n\r\n"
//                                    "Press OK to continue, Cancel to terminate"
//   ComposeReport(244, "WINMAIN ") -> "Untrapped Error #244 ()\r\n..."
//   RaiseRuntimeError(0)           -> reported as 51 ("Internal error")
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pathinc {

// Error numbers the program raises.
enum RuntimeError : int {
  kIllegalFunctionCall = 5,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kInternalError = 51,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kObjectError = 99,
  kFirstFatalError = 241,
};

// The text of an error number's row, or "" when the table has no such row.
std::string_view ErrorText(int number);

// The whole report text, with "\r\n" line breaks.
std::string ComposeReport(int number, std::string_view tag);

// What the user chose in the report.
enum class ReportAnswer { kContinue, kTerminate };

// Shows a report and returns the user's choice. The program installs the host's reporter
// (a message box on Windows, the terminal elsewhere); tests install scripted ones.
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual ReportAnswer Show(std::string_view report_text) = 0;
};

// The reporter used by RaiseRuntimeError; never null (the host reporter by default).
Reporter& CurrentReporter();

// Installs a reporter for the lifetime of this object, restoring the previous one after.
class ScopedReporter {
 public:
  explicit ScopedReporter(Reporter& reporter);
  ~ScopedReporter();
  ScopedReporter(const ScopedReporter&) = delete;
  ScopedReporter& operator=(const ScopedReporter&) = delete;

 private:
  Reporter* previous_;
};

class NameTag;

namespace errors_detail {
// The innermost open activation of this thread. Opening and closing one is on the path of every
// number read and every line written, so both stay inline.
inline constinit thread_local NameTag* innermost_tag = nullptr;
}  // namespace errors_detail

// The activation of one procedure: its eight-character name tag and the number of the last
// run-time error raised while it ran. Opened on entry of every procedure of the program.
class NameTag {
 public:
  template <std::size_t N>
  explicit NameTag(const char (&tag)[N]) noexcept : NameTag(std::string_view(tag, N - 1)) {
    static_assert(N == 9, "a name tag has exactly eight characters");
  }
  ~NameTag() { errors_detail::innermost_tag = outer_; }
  NameTag(const NameTag&) = delete;
  NameTag& operator=(const NameTag&) = delete;

  std::string_view tag() const { return tag_; }
  int last_error() const { return last_error_; }

 private:
  explicit NameTag(std::string_view tag) noexcept
      : tag_(tag), outer_(errors_detail::innermost_tag) {
    errors_detail::innermost_tag = this;
  }
  friend void RaiseRuntimeError(int number);

  std::string_view tag_;
  int last_error_ = 0;
  NameTag* outer_;
};

// Raises run-time error `number` (0 is raised as 51) in the innermost activation. Returns
// when the user continues and the number is below 241; otherwise ends the process with 255.
void RaiseRuntimeError(int number);

// The number of run-time errors raised on this thread so far, shown or captured.
std::uint64_t RaisedErrorCount();

// Reports held back: while a capture is open on a thread, RaiseRuntimeError there records the
// number and the tag of each report and returns as if the user had continued; nothing is shown.
// Work done under a capture is either dropped (and done again where its reports may be shown)
// or its reports are replayed at the point where they are due, in the order they were raised.
//
//   {
//     ReportCapture capture;
//     file.OpenForWriting(path);     // a refusal is recorded, not shown
//     ...
//     capture.Replay();              // shown now; a Cancel ends the run here
//   }
class ReportCapture {
 public:
  ReportCapture() noexcept;
  ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  struct Held {
    int number;
    std::string_view tag;  // name tags are literals: they outlive their activations
  };
  const std::vector<Held>& held() const { return held_; }
  bool empty() const { return held_.empty() && lost_at_ == kNotLost; }

  // Shows the held reports, first to last, as RaiseRuntimeError would have shown them (the
  // capture is closed first, so they reach the reporter); then holds nothing.
  void Replay();

 private:
  friend void RaiseRuntimeError(int number);
  friend class HeldReports;
  static constexpr std::size_t kNotLost = static_cast<std::size_t>(-1);
  std::vector<Held> held_;
  // The first report that could not be recorded (no memory; the work must be redone): where it
  // was due among the held ones, and its tag.
  std::size_t lost_at_ = kNotLost;
  std::string_view lost_tag_;
  bool open_ = true;
  ReportCapture* outer_;
};

// The reports of a thread that works for another, capture by capture, to be shown on that
// other thread in the order they were raised. The first report that could not be held for want
// of memory is shown as error 7 where it was due, under its own tag; it stands for any later
// ones, which there was no memory to remember.
//
//   worker:  ReportCapture capture; Work(); held.Add(capture);
//   owner:   (once the worker is done) held.Show();
class HeldReports {
 public:
  // Adds what `capture` holds, once its work is done.
  void Add(const ReportCapture& capture) noexcept;
  // Shows every report, first to last, as RaiseRuntimeError would have shown them (from a
  // thread with no capture open); then holds nothing.
  void Show();

 private:
  std::vector<ReportCapture::Held> held_;
  // Where the first report that could not be held was due.
  std::size_t lost_at_ = ReportCapture::kNotLost;
  std::string_view lost_tag_;
};

// Ends the process at once with `code`, skipping every shut-down step.
[[noreturn]] void TerminateProcess(int code);

}  // namespace pathinc
