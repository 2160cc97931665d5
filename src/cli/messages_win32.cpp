#include <windows.h>

#include <string>

#include "cli/program.h"

namespace pathinc {

void ShowInformation(std::string_view text) {
  const std::string box(text);
  ::MessageBoxA(nullptr, box.c_str(), "pathinc", MB_OK | MB_ICONINFORMATION);
}

void ShowUsageError(std::string_view text) {
  const std::string box(text);
  ::MessageBoxA(nullptr, box.c_str(), "pathinc", MB_OK | MB_ICONERROR);
}

}  // namespace pathinc
