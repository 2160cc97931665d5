#include <windows.h>

#include <objbase.h>

#include <string>
#include <vector>

#include "runtime/command_line.h"
#include "runtime/startup.h"
#include "runtime/wide_text_win32.h"

namespace pathinc {
namespace {

// The size that the version query is asked with: the ANSI version record without the
// service-pack fields of the extended one.
constexpr DWORD kVersionRecordSize = 148;
static_assert(sizeof(OSVERSIONINFOA) == kVersionRecordSize);

constexpr std::int32_t kShowDefault = SW_SHOWDEFAULT;  // 10
constexpr int kRefusedExitCode = 255;

// Only the NT family is supported: elsewhere the program says so and ends with 255.
void RefuseOtherThanNt() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = kVersionRecordSize;
  ::GetVersionExA(&version);
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) return;
  ::MessageBoxA(nullptr, "Win98 No Support", nullptr, MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
  ::ExitProcess(kRefusedExitCode);
}

// The show-window value of the start-up information, or 10 when it names none.
std::int32_t ShowValue() {
  STARTUPINFOW info{};
  info.cb = sizeof info;
  ::GetStartupInfoW(&info);
  return (info.dwFlags & STARTF_USESHOWWINDOW) != 0 ? info.wShowWindow : kShowDefault;
}

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// The command line after the program's own name: a first token that begins with a double
// quote ends after the closing quote (or at the end); any other ends at the first blank or
// control character. Blanks after it are skipped.
const wchar_t* SkipProgramName(const wchar_t* line) {
  const wchar_t* p = line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p > L' ') ++p;
  }
  while (IsBlank(*p)) ++p;
  return p;
}

}  // namespace

// The Windows start-up: the platform check comes before anything else; then the show value,
// the arguments (in UTF-8, as every text of the program), the module handle, COM for this thread
// and the floating-point state, and the entry. The arguments of main do not exist on Windows:
// everything comes from the system.
int RunProgram(EntryProcedure entry, int, char**) {
  RefuseOtherThanNt();
  const std::int32_t show = ShowValue();
  const std::vector<std::string> arguments =
      SplitCommandLine(NarrowText(SkipProgramName(::GetCommandLineW())));
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  (void)::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  SetProgramFloatingPointState();
  const std::int32_t code = entry(instance, nullptr, arguments, show);
  ::CoUninitialize();
  return code;
}

}  // namespace pathinc
