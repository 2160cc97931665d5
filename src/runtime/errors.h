// Run-time errors, the name tags of running procedures, and the untrapped-error report.
//
// Every procedure of the program opens a NameTag on the reports of its work; a failing
// operation raises its error there, under the innermost tag. The reports are values: whoever
// runs the work shows them in its turn (ShowReports), where a Cancel ends the process with
// exit code 255.
//
//   ComposeReport(9, "SVG_GETS")  -> "Untrapped Error #9 (Subscript/Pointer out of range)\r\n"
//                                    "has occurred following execution of SVG_GETS\r\n\r\n"
//                                    "Press OK to continue, Cancel to terminate"
//   ComposeReport(244, "WINMAIN ") -> "Untrapped Error #244 ()\r\n..."
//   reports.Raise(0)               -> reported as 51 ("Internal error")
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

// The reporter used by ShowReports; never null (the host reporter by default).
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

class Reports;

// The activation of one procedure: its eight-character name tag and the number of the last
// run-time error raised while it ran. Opened on entry of every procedure of the program, on the
// reports of the work it is part of; a report names the innermost tag open on them.
class NameTag {
 public:
  template <std::size_t N>
  NameTag(Reports& reports, const char (&tag)[N]) noexcept
      : NameTag(reports, std::string_view(tag, N - 1)) {
    static_assert(N == 9, "a name tag has exactly eight characters");
  }
  inline ~NameTag();
  NameTag(const NameTag&) = delete;
  NameTag& operator=(const NameTag&) = delete;

  std::string_view tag() const { return tag_; }
  int last_error() const { return last_error_; }

 private:
  inline NameTag(Reports& reports, std::string_view tag) noexcept;
  friend class Reports;

  Reports& reports_;
  std::string_view tag_;
  int last_error_ = 0;
  NameTag* outer_;
};

// The reports one piece of work raised, first to last, each with the tag innermost when it was
// raised: a value, shown later where the work's turn is (ShowReports). Raising never shows
// anything and never fails; a run of the same report is kept as one entry with its count.
//
//   Reports reports;
//   { NameTag tag(reports, "SVG_GETS"); reports.Raise(9); reports.Raise(9); }
//   reports.raised() -> {{9, "SVG_GETS", 2}}     reports.count() -> 2
//   ShowReports(reports);       // both shown now; a Cancel ends the run here
class Reports {
 public:
  struct Raised {
    int number;
    std::string_view tag;  // name tags are literals: they outlive their activations
    std::uint64_t times;   // shown this many times in a row
  };

  Reports() = default;
  // What was raised moves; the tags open on either side stay where they are.
  Reports(Reports&& other) noexcept { TakeFrom(other); }
  Reports& operator=(Reports&& other) noexcept {
    if (this != &other) TakeFrom(other);
    return *this;
  }

  // Raises run-time error `number` (0 is raised as 51) in the innermost activation.
  void Raise(int number) noexcept;

  const std::vector<Raised>& raised() const { return raised_; }
  // How many reports were raised, a lost one included.
  std::uint64_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // A report could not be kept for want of memory (shown as error 7 where it was due).
  bool lost() const { return lost_at_ != kNotLost; }
  void Clear();

 private:
  friend class NameTag;
  friend void ShowReports(Reports& reports);
  void TakeFrom(Reports& other) noexcept;
  static constexpr std::size_t kNotLost = static_cast<std::size_t>(-1);
  NameTag* innermost_ = nullptr;
  std::vector<Raised> raised_;
  std::uint64_t count_ = 0;
  // The first report that could not be kept: where it was due among the kept ones, and its
  // tag. It stands for any later ones that could not be kept either.
  std::size_t lost_at_ = kNotLost;
  std::string_view lost_tag_;
};

// The reports point at the innermost tag only while it lives: its destructor puts the outer one
// back (GCC 12 cannot see that, and warns of a dangling pointer).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
NameTag::NameTag(Reports& reports, std::string_view tag) noexcept
    : reports_(reports), tag_(tag), outer_(reports.innermost_) {
  reports.innermost_ = this;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

NameTag::~NameTag() {
  reports_.innermost_ = outer_;
}

// Shows the reports, first to last, through CurrentReporter(), then holds none. Returns when
// the user continues every one; a Cancel, or a report of an error of 241 or above, ends the
// process with 255 at that report.
void ShowReports(Reports& reports);

// Ends the process at once with `code`, skipping every shut-down step.
[[noreturn]] void TerminateProcess(int code);

}  // namespace pathinc
