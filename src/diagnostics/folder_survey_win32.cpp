/*
 * Surveys the folder with one Win32 search for each pattern, so the system does the matching of
 * names that ignores letter case. Names and paths cross between wide and narrow text at each call.
 * Paths are relative, so a ChangeDirectory must come before the survey it is meant to affect.
 * Nothing here fills special_files.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "diagnostics/folder_survey.h"
#include "runtime/utf16.h"
#include "runtime/wide_text_win32.h"

namespace pathinc {
namespace {

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so the folder test alone would take a missing path
  // for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The ordinary files that `pattern` finds, as the batch's own search takes them: no hidden,
// system or folder entries.
std::vector<std::string> OrdinaryFiles(const wchar_t* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileW(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  constexpr DWORD kPassedOver =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  // FindFirstFileW has already filled `entry`, so the test comes before the step to the next one.
  do {
    if ((entry.dwFileAttributes & kPassedOver) == 0) names.push_back(NarrowText(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

}  // namespace

FolderSurvey SurveyCurrentFolder() {
  FolderSurvey survey;
  wchar_t directory[MAX_PATH + 1] = {};
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH + 1, directory);
  // The call gives 0 on failure and, for a path that does not fit, the size it needs, which is
  // above MAX_PATH; both end as ".".
  survey.directory = length > 0 && length <= MAX_PATH ? NarrowText(directory) : std::string(".");
  survey.has_input = IsFolder(L"input");
  survey.has_output = IsFolder(L"output");
  if (!survey.has_input) return survey;
  survey.text_files = OrdinaryFiles(L"input\\*.txt").size();
  survey.svg_files = OrdinaryFiles(L"input\\*.svg");
  std::sort(survey.svg_files.begin(), survey.svg_files.end());
  return survey;
}

// The names in upper case, character by character, as the file system compares them.
std::string OutputFileKey(std::string_view figure) {
  std::u16string wide;
  // A name that does not convert, or is empty, serves as its own key.
  if (!Utf8ToUtf16(figure, wide) || wide.empty()) return std::string(figure);
  ::CharUpperBuffW(reinterpret_cast<wchar_t*>(wide.data()), static_cast<DWORD>(wide.size()));
  return Utf16ToUtf8(wide);
}

bool ChangeDirectory(const std::string& directory, std::string& reason) {
  std::u16string wide;
  if (Utf8ToUtf16(directory, wide) &&
      ::SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(wide.c_str()))) {
    return true;
  }
  reason = ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND
               ? "No such file or directory"
               : "cannot enter it";
  return false;
}

}  // namespace pathinc
