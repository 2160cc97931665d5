// The reporter of the host: a message box on Windows, the terminal elsewhere.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/errors.h"

namespace pathinc {

// The process-wide host reporter.
Reporter& HostReporter();

// The terminal protocol: the report (its "\r\n" written as "\n") and the prompt
// "[OK/Cancel]? " go to `out`; one line is read from `in`.
//   ""  "o..."  "O..."        -> continue (OK is the default button)
//   "y..."  "Y..."            -> continue (so that `yes | pathinc` goes on)
//   "c..."  "C..."  end/error -> terminate
//   anything else             -> the prompt is shown again
// The report text as a terminal shows it: each "\r\n" written as "\n", and a line end after it.
std::string ReportAsTerminalText(std::string_view report_text);

class TerminalReporter final : public Reporter {
 public:
  TerminalReporter(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}
  ReportAnswer Show(std::string_view report_text) override;

 private:
  std::FILE* in_;
  std::FILE* out_;
};

}  // namespace pathinc
