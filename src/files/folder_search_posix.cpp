// The input folder, its search and the paths of inputs and outputs, on hosts whose folders are
// read with readdir.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "files/host_files.h"
#include "files/input_entry_posix.h"
#include "files/temporaries_posix.h"

namespace pathinc {
namespace {

constexpr char kInputFolder[] = "input";
constexpr char kOutputFolder[] = "output";

// Only a to z change ('a', 97, becomes 65); bytes of 128 and above pass through, whatever the
// locale.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool EndsWithSuffix(std::string_view name, std::string_view suffix) {
  // Without this check the subtraction below would wrap around and substr would throw for a name
  // shorter than the suffix.
  if (name.size() < suffix.size()) return false;
  std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (AsciiUpper(tail[i]) != AsciiUpper(suffix[i])) return false;
  }
  return true;
}

// Ascending byte order after ASCII upper-casing; ties by the raw bytes.
bool ProcessedBefore(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared unsigned, so that bytes from 128 up sort after ASCII on hosts where char is signed
    // too.
    unsigned char ua = static_cast<unsigned char>(AsciiUpper(a[i]));
    unsigned char ub = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ua != ub) return ua < ub;
  }
  // One name is a prefix of the other here, and the shorter goes first. Names equal but for case
  // fall to the raw bytes: "A.txt" before "a.txt", whatever order readdir gave.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

std::string InputFilePath(std::string_view file_name) {
  std::string path = kInputFolder;
  path += '/';
  path += file_name;
  return path;
}

std::string OutputFilePath(std::string_view figure_name) {
  std::string path = kOutputFolder;
  path += '/';
  path += figure_name;
  path += ".inc";
  return path;
}

// The whole list is gathered and sorted by the constructor; `next` is the index of the name to
// hand out, so files added later are not seen.
struct InputSearch::State {
  std::vector<std::string> names;
  std::size_t next = 0;
};

bool IsRegularInput(const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  // A link, or an entry whose type the file system does not tell, needs the stat below, which
  // follows links: one to a regular file counts, a dangling one does not.
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info;
  return ::stat(InputFilePath(entry.d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

InputSearch::InputSearch(std::string_view suffix) : state_(std::make_unique<State>()) {
  DIR* dir = ::opendir(kInputFolder);
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    // Tested first, since it spares other names a possible stat.
    if (!EndsWithSuffix(name, suffix)) continue;
    if (!IsRegularInput(*entry)) continue;
    state_->names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(state_->names.begin(), state_->names.end(), ProcessedBefore);
}

InputSearch::~InputSearch() = default;

bool InputSearch::Next(std::string& name) {
  if (state_->next >= state_->names.size()) return false;
  // The name is moved out, leaving its slot spent; `next` only goes forward, so no slot is read
  // twice.
  name = std::move(state_->names[state_->next++]);
  return true;
}

void RemoveStrayOutputTemporaries() {
  RemoveStrayTemporaries(kOutputFolder);
}

void RemoveStrayInputTemporaries() {
  RemoveStrayTemporaries(kInputFolder);
}

}  // namespace pathinc
