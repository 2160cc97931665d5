#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "driver/file_errors.h"
#include "driver/host_files.h"
#include "runtime/errors.h"
#include "runtime/large_buffer.h"

namespace pathinc {
namespace {

constexpr char kInputFolder[] = "input";

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool EndsWithSuffix(std::string_view name, std::string_view suffix) {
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
    unsigned char ua = static_cast<unsigned char>(AsciiUpper(a[i]));
    unsigned char ub = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ua != ub) return ua < ub;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void RaiseForErrno(int errno_value, FileAccess access) {
  RaiseRuntimeError(ErrorNumberForErrno(errno_value, access));
}

// A first line longer than one read gets room for the rest of the file at once, so that it is
// not copied again and again as it grows. Only a hint: without it the line grows as needed.
// The room asked for stops at kMostReserved, since the line may be a small part of a file far
// larger than memory.
constexpr std::uintmax_t kMostReserved = std::uintmax_t{256} << 20;

}  // namespace

std::string InputFilePath(std::string_view file_name) {
  std::string path = kInputFolder;
  path += '/';
  path += file_name;
  return path;
}

std::string OutputFilePath(std::string_view figure_name) {
  std::string path = "output/";
  path += figure_name;
  path += ".inc";
  return path;
}

struct InputSearch::State {
  std::vector<std::string> names;
  std::size_t next = 0;
};

InputSearch::InputSearch(std::string_view suffix) : state_(std::make_unique<State>()) {
  DIR* dir = ::opendir(kInputFolder);
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!EndsWithSuffix(name, suffix)) continue;
    std::string name_text(name);
    if (!IsRegularFile(InputFilePath(name_text))) continue;
    state_->names.push_back(std::move(name_text));
  }
  ::closedir(dir);
  std::sort(state_->names.begin(), state_->names.end(), ProcessedBefore);
}

InputSearch::~InputSearch() = default;

bool InputSearch::Next(std::string& name) {
  if (state_->next >= state_->names.size()) return false;
  name = std::move(state_->names[state_->next++]);
  return true;
}

namespace {

// Opens `path` with `flags`; raises the run-time error of a failed open and gives -1.
int OpenFile(const std::string& path, int flags, FileAccess access) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) RaiseForErrno(errno, access);
  return fd;
}

}  // namespace

void DataFile::OpenForReading(const std::string& path) {
  Close();
  const int fd = OpenFile(path, O_RDONLY, FileAccess::kRead);
  if (fd >= 0) handle_ = fd;
}

void DataFile::OpenForWriting(const std::string& path) {
  Close();
  const int fd = OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC, FileAccess::kCreate);
  if (fd >= 0) handle_ = fd;
}

bool DataFile::ReadSome(char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno == EINTR) continue;
    RaiseForErrno(errno, FileAccess::kOther);
    return false;
  }
}

bool DataFile::WriteSome(const char* data, std::size_t size, std::size_t& put) {
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(handle_), data, size);
    if (n >= 0) {
      put = static_cast<std::size_t>(n);
      return true;
    }
    if (errno == EINTR) continue;
    RaiseForErrno(errno, FileAccess::kOther);
    return false;
  }
}

void DataFile::ReserveForLine(std::string& line) {
  struct stat info;
  if (::fstat(static_cast<int>(handle_), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size <= 0) {
    return;
  }
  const auto size = std::min(static_cast<std::uintmax_t>(info.st_size), kMostReserved);
  if (size > line.max_size() || size <= line.capacity()) return;
  try {
    line.reserve(static_cast<std::size_t>(size));
    AdviseLargeBuffer(line.data(), line.capacity());
  } catch (const std::exception&) {
    // Grow as needed.
  }
}

void DataFile::Close() {
  if (!is_open()) return;
  ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

}  // namespace pathinc
