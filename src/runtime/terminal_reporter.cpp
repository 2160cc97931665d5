#include <string>

#include "runtime/host_reporter.h"

namespace pathinc {
namespace {

// Reads one line without its line end. False at end of input or on a read error when nothing
// was read.
bool ReadLine(std::FILE* in, std::string& line) {
  line.clear();
  for (;;) {
    int c = std::fgetc(in);
    if (c == EOF) return !line.empty() && !std::ferror(in);
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

std::string ReportAsTerminalText(std::string_view report_text) {
  std::string text;
  text.reserve(report_text.size() + 1);
  for (std::size_t i = 0; i < report_text.size(); ++i) {
    if (report_text[i] == '\r' && i + 1 < report_text.size() && report_text[i + 1] == '\n') {
      continue;
    }
    text.push_back(report_text[i]);
  }
  text.push_back('\n');
  return text;
}

ReportAnswer TerminalReporter::Show(std::string_view report_text) {
  const std::string text = ReportAsTerminalText(report_text);
  std::fputs(text.c_str(), out_);
  std::string answer;
  for (;;) {
    std::fputs("[OK/Cancel]? ", out_);
    std::fflush(out_);
    if (!ReadLine(in_, answer)) return ReportAnswer::kTerminate;
    // "y" as well, so that `yes | pathinc` goes on through every report.
    const char first = answer.empty() ? 'o' : answer[0];
    if (first == 'o' || first == 'O' || first == 'y' || first == 'Y') {
      return ReportAnswer::kContinue;
    }
    if (first == 'c' || first == 'C') return ReportAnswer::kTerminate;
  }
}

}  // namespace pathinc
