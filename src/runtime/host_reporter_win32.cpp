#include <windows.h>

#include <string>

#include "runtime/host_reporter.h"
#include "runtime/host_reporter_win32.h"
#include "runtime/message_box_win32.h"

namespace pathinc {
namespace {

// The report as a message box without owner: OK (the default) and Cancel, with the
// exclamation-mark icon. OK continues; Cancel, or closing the box, terminates. Outside any file
// the title is the system's ("Error").
class MessageBoxReporter final : public Reporter {
 public:
  ReportAnswer Show(std::string_view report_text) override {
    return ShowReportBox({}, report_text);
  }
};

}  // namespace

ReportAnswer ShowReportBox(std::string_view input_path, std::string_view report_text) {
  const std::string title =
      input_path.empty() ? std::string() : "pathinc: " + std::string(input_path);
  const int button =
      ShowMessageBox(title, report_text, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON1);
  return button == IDOK ? ReportAnswer::kContinue : ReportAnswer::kTerminate;
}

Reporter& HostReporter() {
  static MessageBoxReporter reporter;
  return reporter;
}

}  // namespace pathinc
