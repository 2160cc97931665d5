// The reporter of tests, fuzz targets and benchmarks: counts and records every report and
// answers from a script (continue by default).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace pathinc::testing {

class ScriptedReporter final : public Reporter {
 public:
  ReportAnswer Show(std::string_view report_text) override {
    ++shown;
    reports.emplace_back(report_text);
    if (answers.empty()) return ReportAnswer::kContinue;
    ReportAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  // The first line of each report: "Untrapped Error #9 (Subscript/Pointer out of range)".
  std::vector<std::string> Headlines() const;
  // The tag of each report, e.g. "SVG_GETS".
  std::vector<std::string> Tags() const;

  long shown = 0;
  std::vector<std::string> reports;
  std::deque<ReportAnswer> answers;
};

// Installs a continuing ScriptedReporter for the lifetime of the object.
class RecordingScope {
 public:
  RecordingScope() : scope_(reporter) {}
  ScriptedReporter reporter;

 private:
  ScopedReporter scope_;
};

}  // namespace pathinc::testing
