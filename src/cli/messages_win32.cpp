// The program's own texts on Windows. Started from a console (cmd, PowerShell) or with its
// output redirected, pathinc.exe writes them there; double-clicked, it has neither, and a small
// message box shows them.
#include <windows.h>

#include <string>

#include "cli/program.h"
#include "runtime/message_box_win32.h"
#include "runtime/wide_text_win32.h"

namespace pathinc {
namespace {

// The help of pathinc.exe, in the terms of a Windows user; fits a console of 80 columns.
constexpr char kWindowsUsage[] =
    "pathinc " PATHINC_VERSION
    " - turns path data into Direct2D include files\n"
    "\n"
    "Usage: pathinc.exe [OPTION]...   (in the folder that holds input\\ and output\\)\n"
    "\n"
    "Reads the first line of every input\\*.txt as path data (commands M L H V C S Q\n"
    "T A Z, all absolute, arcs with one radius) and writes output\\<figure>.inc,\n"
    "<figure> being the file name up to its first \".\": a BASIC Sub <Figure>Figure\n"
    "that replays the figure into an ID2D1GeometrySink and a Function\n"
    "Create<Figure>Path, with every coordinate normalised so that the figure's\n"
    "bounds are centred on the origin with larger side 1.\n"
    "\n"
    "Options:\n"
    "  -C FOLDER      run in FOLDER as if started there\n"
    "  --keep-going   answer every error report with OK without showing its box\n"
    "  --quiet        no warnings and no summary (error reports still appear)\n"
    "  --import-svg   first import every input\\*.svg into input\\<name>.txt\n"
    "  --tight        with --import-svg: import without the icon's frame\n"
    "  --strokes=centerline\n"
    "                 with --import-svg: strokes stay centre lines (for\n"
    "                 DrawGeometry) instead of filled outlines (--strokes=outline)\n"
    "  --preview      after the batch, write output\\preview.html showing each figure\n"
    "  --help         this text\n"
    "  --version      the version, the commit it was built from and the build type\n"
    "\n"
    "When a file cannot be read or written, or path data runs short, a message box\n"
    "titled with the file's name shows the error report: OK goes on, Cancel ends\n"
    "the run. Warnings (FILE:LINE:COLUMN: warning: ...), the reports and a summary\n"
    "line go to output\\pathinc.log, and a box at the end says how many there are.\n"
    "A run with nothing to say writes no log.\n"
    "\n"
    "Exit codes: 0 done; 1 error reports under --keep-going, or an SVG file could\n"
    "not be imported; 2 usage error, nothing converted; 255 the run was ended from\n"
    "a report.\n"
    "\n"
    "HOW-TO-RUN.txt beside pathinc.exe tells more.\n";

// Writes `text` to the console or file of the standard handle `which`, or to the console of the
// program that started this one; false when there is neither.
bool WriteToConsole(std::string_view text, DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  DWORD type = handle != nullptr && handle != INVALID_HANDLE_VALUE ? ::GetFileType(handle)
                                                                   : FILE_TYPE_UNKNOWN;
  if (type == FILE_TYPE_UNKNOWN && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    handle = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    type = handle != INVALID_HANDLE_VALUE ? FILE_TYPE_CHAR : FILE_TYPE_UNKNOWN;
  }
  if (type == FILE_TYPE_CHAR) {
    std::wstring wide;
    for (wchar_t c : WideText(text)) {
      if (c == L'\n') wide += L'\r';
      wide += c;
    }
    DWORD written = 0;
    if (::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
      return true;
    }
  }
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR) {
    // A file or a pipe takes the UTF-8 bytes as they are.
    DWORD written = 0;
    return ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
  }
  return false;
}

}  // namespace

void ShowInformation(std::string_view text) {
  if (WriteToConsole(text, STD_OUTPUT_HANDLE)) return;
  ShowMessageBox("pathinc", text, MB_OK | MB_ICONINFORMATION);
}

void ShowUsageError(std::string_view text) {
  if (WriteToConsole(text, STD_ERROR_HANDLE)) return;
  ShowMessageBox("pathinc", text, MB_OK | MB_ICONERROR);
}

void ShowHelp() {
  ShowInformation(kWindowsUsage);
}

}  // namespace pathinc
