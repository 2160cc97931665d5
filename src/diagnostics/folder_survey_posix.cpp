/*
 * Looks over the working directory through POSIX calls, and changes it. The survey returns early
 * with no files listed when input is no folder or cannot be opened, so has_input does not prove
 * that the folder was read.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "diagnostics/folder_survey.h"
#include "files/input_entry_posix.h"

namespace pathinc {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the ASCII letters of `name` are folded, so `suffix` must be given in lower case: "STAR.TXT"
// then ends with ".txt".
bool EndsWithAnyCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

FolderSurvey SurveyCurrentFolder() {
  FolderSurvey survey;
  // A path that does not fit makes getcwd fail, and "." stands in; otherwise the zero padding
  // after the path is cut off.
  std::string directory(4096, '\0');
  if (::getcwd(directory.data(), directory.size()) != nullptr) {
    directory.resize(std::strlen(directory.c_str()));
    survey.directory = directory;
  } else {
    survey.directory.assign(1, '.');
  }
  survey.has_input = IsFolder("input");
  survey.has_output = IsFolder("output");
  if (!survey.has_input) return survey;
  DIR* dir = ::opendir("input");
  if (dir == nullptr) return survey;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const bool txt = EndsWithAnyCase(name, ".txt");
    const bool svg = EndsWithAnyCase(name, ".svg");
    if (!txt && !svg) continue;
    // Tested before counting, so a folder named a.txt is listed as special and leaves text_files
    // alone.
    if (!IsRegularInput(*entry)) {
      survey.special_files.emplace_back(name);
      continue;
    }
    if (txt) ++survey.text_files;
    if (svg) survey.svg_files.emplace_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting keeps the warnings in the same order from run to run.
  std::sort(survey.svg_files.begin(), survey.svg_files.end());
  std::sort(survey.special_files.begin(), survey.special_files.end());
  return survey;
}

std::string OutputFileKey(std::string_view figure) {
  return std::string(figure);
}

bool ChangeDirectory(const std::string& directory, std::string& reason) {
  if (::chdir(directory.c_str()) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

}  // namespace pathinc
