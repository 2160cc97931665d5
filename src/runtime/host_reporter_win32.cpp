#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime/host_reporter.h"

namespace pathinc {
namespace {

// The floating-point state that a message box may change behind the program's back: the x87
// control word and the SSE control and status register.
struct FloatingPointState {
  std::uint16_t x87_control = 0;
  std::uint32_t mxcsr = 0;
};

FloatingPointState SaveFloatingPointState() {
  FloatingPointState state;
  __asm__ volatile("fnstcw %0" : "=m"(state.x87_control));
  __asm__ volatile("stmxcsr %0" : "=m"(state.mxcsr));
  return state;
}

void RestoreFloatingPointState(const FloatingPointState& state) {
  __asm__ volatile("fldcw %0" : : "m"(state.x87_control));
  __asm__ volatile("ldmxcsr %0" : : "m"(state.mxcsr));
}

// The report as a message box without owner and title: OK (the default) and Cancel, with the
// exclamation-mark icon. OK continues; Cancel, or closing the box, terminates.
class MessageBoxReporter final : public Reporter {
 public:
  ReportAnswer Show(std::string_view report_text) override {
    const std::string text(report_text);
    const FloatingPointState saved = SaveFloatingPointState();
    const int button = ::MessageBoxA(nullptr, text.c_str(), nullptr,
                                     MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON1);
    RestoreFloatingPointState(saved);
    return button == IDOK ? ReportAnswer::kContinue : ReportAnswer::kTerminate;
  }
};

}  // namespace

Reporter& HostReporter() {
  static MessageBoxReporter reporter;
  return reporter;
}

}  // namespace pathinc
