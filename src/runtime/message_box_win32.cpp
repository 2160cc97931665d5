#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime/message_box_win32.h"
#include "runtime/wide_text_win32.h"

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

}  // namespace

int ShowMessageBox(std::string_view title, std::string_view text, unsigned flags) {
  const std::wstring wide_title = WideText(title);
  const std::wstring wide_text = WideText(text);
  const FloatingPointState saved = SaveFloatingPointState();
  const int button = ::MessageBoxW(nullptr, wide_text.c_str(),
                                   title.empty() ? nullptr : wide_title.c_str(), flags);
  RestoreFloatingPointState(saved);
  return button;
}

}  // namespace pathinc
