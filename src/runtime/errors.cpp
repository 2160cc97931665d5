/*
 * Keeps run-time errors as values while work runs and shows them later through the installed
 * reporter. Raise files an error under the innermost open tag, and ShowReports replays the kept
 * entries in order, where a Cancel or a fatal number ends the process midway.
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

// The row count is part of the type, so a new row needs a higher number here.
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

// Shows one report and acts on the answer.
void ShowReport(int number, std::string_view tag) {
  ReportAnswer answer = CurrentReporter().Show(ComposeReport(number, tag));
  // A fatal number is shown like any other, but ends the process whatever the answer.
  if (answer == ReportAnswer::kTerminate || number >= kFirstFatalError) TerminateProcess(255);
}

}  // namespace

std::string_view ErrorText(int number) {
  for (const ErrorRow& row : kErrorTable) {
    if (row.number == number) return row.text;
  }
  // An unlisted number leaves the parentheses in the report empty.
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

// Scopes must end in reverse order of their start, as each puts back the pointer it found.
ScopedReporter::ScopedReporter(Reporter& reporter) : previous_(installed_reporter) {
  installed_reporter = &reporter;
}

ScopedReporter::~ScopedReporter() {
  installed_reporter = previous_;
}

void Reports::Raise(int number) noexcept {
  if (number == 0) number = kInternalError;
  // Eight blanks stand in when no tag is open.
  std::string_view tag = "        ";
  if (innermost_ != nullptr) {
    innermost_->last_error_ = number;
    tag = innermost_->tag_;
  }
  ++count_;
  // Past a lost report only the reports before it are shown with it.
  if (!raised_.empty() && lost_at_ == kNotLost && raised_.back().number == number &&
      raised_.back().tag == tag) {
    // Without the test for a loss, a repeat raised after it would join the entry before it and be
    // shown too early.
    ++raised_.back().times;
    return;
  }
  try {
    raised_.push_back(Raised{number, tag, 1});
  } catch (...) {
    if (lost_at_ == kNotLost) {
      // A failed push_back leaves the vector as it was, so its size is the place where this report
      // was due.
      lost_at_ = raised_.size();
      lost_tag_ = tag;
    }
  }
}

void Reports::TakeFrom(Reports& other) noexcept {
  raised_ = std::move(other.raised_);
  count_ = std::exchange(other.count_, 0);
  lost_at_ = std::exchange(other.lost_at_, kNotLost);
  lost_tag_ = std::exchange(other.lost_tag_, std::string_view());
  other.raised_.clear();
}

void Reports::Clear() {
  raised_.clear();
  count_ = 0;
  lost_at_ = kNotLost;
  lost_tag_ = {};
}

void ShowReports(Reports& reports) {
  std::vector<Reports::Raised> raised;
  raised.swap(reports.raised_);
  const std::size_t lost_at = reports.lost_at_;
  const std::string_view lost_tag = reports.lost_tag_;
  // Emptied before anything is shown, so a report raised meanwhile is kept for the next call.
  reports.Clear();
  // Runs one step past the last entry: with two kept and the loss at 2, error 7 is shown after
  // both.
  for (std::size_t i = 0; i <= raised.size(); ++i) {
    if (i == lost_at) ShowReport(kOutOfMemory, lost_tag);
    if (i == raised.size()) break;
    for (std::uint64_t n = 0; n < raised[i].times; ++n) ShowReport(raised[i].number, raised[i].tag);
  }
}

void TerminateProcess(int code) {
  // _Exit runs no destructors or exit handlers and need not flush streams, so pending output is
  // written first.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace pathinc
