// The message boxes of pathinc_boxes.exe, the Wine test's build of the program: in place of a
// box, its title and text are added to boxes.txt beside the program (UTF-8, one box a line:
// title, a tab, the text with each line end written as "|"), and the button is the one that
// PATHINC_BOX_ANSWER names ("ok"; anything else, or nothing, is Cancel, as a box that cannot be
// shown answers).
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/message_box_win32.h"

namespace pathinc {

int ShowMessageBox(std::string_view title, std::string_view text, unsigned) {
  wchar_t module[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring path(module, length);
  path = path.substr(0, path.find_last_of(L'\\') + 1) + L"boxes.txt";
  std::string line(title.empty() ? std::string_view("Error") : title);
  line += '\t';
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? '|' : c;
  }
  line += '\n';
  if (std::FILE* out = ::_wfopen(path.c_str(), L"ab")) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
  }
  char answer[8] = {};
  ::GetEnvironmentVariableA("PATHINC_BOX_ANSWER", answer, sizeof answer);
  return std::string_view(answer) == "ok" ? IDOK : IDCANCEL;
}

}  // namespace pathinc
