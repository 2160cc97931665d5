#include <windows.h>

#include <algorithm>
#include <string>

#include "diagnostics/folder_survey.h"
#include "runtime/upper_case.h"

namespace pathinc {
namespace {

std::string ToAnsi(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), size, nullptr, nullptr);
  result.resize(static_cast<std::size_t>(size - 1));
  return result;
}

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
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
  do {
    if ((entry.dwFileAttributes & kPassedOver) == 0) names.push_back(ToAnsi(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

}  // namespace

FolderSurvey SurveyCurrentFolder() {
  FolderSurvey survey;
  wchar_t directory[MAX_PATH + 1] = {};
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH + 1, directory);
  survey.directory = length > 0 && length <= MAX_PATH ? ToAnsi(directory) : std::string(".");
  survey.has_input = IsFolder(L"input");
  survey.has_output = IsFolder(L"output");
  if (!survey.has_input) return survey;
  survey.text_files = OrdinaryFiles(L"input\\*.txt").size();
  survey.svg_files = OrdinaryFiles(L"input\\*.svg");
  std::sort(survey.svg_files.begin(), survey.svg_files.end());
  return survey;
}

std::string OutputFileKey(std::string_view figure) {
  std::string key(figure);
  UpperCaseAnsi(key.data(), key.size());
  return key;
}

bool ChangeDirectory(const std::string& directory, std::string& reason) {
  if (::SetCurrentDirectoryA(directory.c_str())) return true;
  reason = ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND
               ? "No such file or directory"
               : "cannot enter it";
  return false;
}

}  // namespace pathinc
