/*
 * Sends a raised error to one of two ends: the thread's open capture, which stores number and tag,
 * or the current reporter, whose answer may end the process. Captures and name tags each form a
 * per-thread chain, while the installed reporter is one pointer shared by all threads. Held
 * reports pass through the same display step later, so a Cancel takes effect only then.
 */
#include "runtime/errors.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "runtime/host_reporter.h"

namespace pathinc {
namespace {

struct ErrorRow {
  int number;
  std::string_view text;
};

constexpr std::array<ErrorRow, 31> kErrorTable{{
    {0, "No Error"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript/Pointer out of range"},
    {11, "Division by zero"},
    {24, "Device timeout"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File is open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Comm error"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk media error"},
    {74, "Rename across disks"},
    {75, "Path/file access error"},
    {76, "Path not found"},
    {98, "Folio Preview error"},
    {99, "Object error"},
    {241, "Global memory corrupt"},
    {242, "String space corrupt"},
}};

Reporter* installed_reporter = nullptr;

constinit thread_local std::uint64_t raised_count = 0;
constinit thread_local ReportCapture* open_capture = nullptr;

// Shows one report and acts on the answer.
void ShowReport(int number, std::string_view tag) {
  ReportAnswer answer = CurrentReporter().Show(ComposeReport(number, tag));
  // Numbers from 241 up end the process even when the answer was to continue.
  if (answer == ReportAnswer::kTerminate || number >= kFirstFatalError) TerminateProcess(255);
}

}  // namespace

std::string_view ErrorText(int number) {
  for (const ErrorRow& row : kErrorTable) {
    if (row.number == number) return row.text;
  }
  return {};
}

std::string ComposeReport(int number, std::string_view tag) {
  std::string text = "Untrapped Error #";
  text += std::to_string(number);
  text += " (";
  text += ErrorText(number);
  text += ")\r\nhas occurred following execution of ";
  text += tag;
  text += "\r\n\r\nPress OK to continue, Cancel to terminate";
  return text;
}

Reporter& CurrentReporter() {
  return installed_reporter != nullptr ? *installed_reporter : HostReporter();
}

ScopedReporter::ScopedReporter(Reporter& reporter) : previous_(installed_reporter) {
  installed_reporter = &reporter;
}

// Scopes must close in reverse order of opening, since each one puts back the pointer it found.
ScopedReporter::~ScopedReporter() {
  installed_reporter = previous_;
}

void RaiseRuntimeError(int number) {
  if (number == 0) number = kInternalError;
  NameTag* active = errors_detail::innermost_tag;
  // Eight blanks, the width of a tag, are reported when no activation is open.
  std::string_view tag = "        ";
  if (active != nullptr) {
    active->last_error_ = number;
    tag = active->tag_;
  }
  ++raised_count;
  if (open_capture != nullptr) {
    try {
      open_capture->held_.push_back(ReportCapture::Held{number, tag});
    } catch (...) {
      // Only the first loss is marked: with two reports held, lost_at_ becomes 2, the place where
      // the third was due.
      if (open_capture->lost_at_ == ReportCapture::kNotLost) {
        open_capture->lost_at_ = open_capture->held_.size();
        open_capture->lost_tag_ = tag;
      }
    }
    return;
  }
  ShowReport(number, tag);
}

std::uint64_t RaisedErrorCount() {
  return raised_count;
}

ReportCapture::ReportCapture() noexcept : outer_(open_capture) {
  open_capture = this;
}

ReportCapture::~ReportCapture() {
  // After Replay this capture is already off the chain, and another may have been opened since, so
  // the pointer is left alone.
  if (open_) open_capture = outer_;
}

void ReportCapture::Replay() {
  if (open_) {
    open_capture = outer_;
    open_ = false;
  }
  std::vector<Held> held;
  held.swap(held_);
  for (const Held& report : held) ShowReport(report.number, report.tag);
}

void HeldReports::Add(const ReportCapture& capture) noexcept {
  const std::size_t before = held_.size();
  bool added = true;
  try {
    held_.insert(held_.end(), capture.held_.begin(), capture.held_.end());
  } catch (...) {
    added = false;  // none of them: the vector is as it was
  }
  // An earlier loss stands for later ones, so its mark is not moved.
  if (lost_at_ != ReportCapture::kNotLost) return;
  const bool lost_first = capture.lost_at_ == 0;
  if (!added && !lost_first) {
    lost_at_ = before;
    // The list cannot be empty here: inserting an empty range needs no memory, so a failed insert
    // means there was at least one report.
    lost_tag_ = capture.held_.front().tag;
  } else if (capture.lost_at_ != ReportCapture::kNotLost) {
    // With 4 reports already held and a capture whose loss is at 2, the mark becomes 6. If the
    // insert failed and the capture lost its very first report, the mark is 4.
    lost_at_ = before + (added ? capture.lost_at_ : 0);
    lost_tag_ = capture.lost_tag_;
  }
}

void HeldReports::Show() {
  std::vector<ReportCapture::Held> held;
  held.swap(held_);
  const std::size_t lost_at = std::exchange(lost_at_, ReportCapture::kNotLost);
  // The extra pass, with i equal to the size, shows a loss due after the last held report.
  // kNotLost is the largest size_t, so it matches no index.
  for (std::size_t i = 0; i <= held.size(); ++i) {
    if (i == lost_at) ShowReport(kOutOfMemory, lost_tag_);
    if (i < held.size()) ShowReport(held[i].number, held[i].tag);
  }
}

void TerminateProcess(int code) {
  // std::_Exit runs no destructors or exit handlers and need not flush streams, so pending output
  // is written out first.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace pathinc
