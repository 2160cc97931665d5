#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "driver/file_errors.h"
#include "driver/host_files.h"
#include "driver/input_entry_posix.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

constexpr char kInputFolder[] = "input";
constexpr char kOutputFolder[] = "output";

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

// What a name that is no file to read or write gives: "Path/file access error".
constexpr int kNotAFileError = 75;

void RaiseForErrno(Reports& reports, int errno_value, FileAccess access) {
  reports.Raise(ErrorNumberForErrno(errno_value, access));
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
  std::string path = kOutputFolder;
  path += '/';
  path += figure_name;
  path += ".inc";
  return path;
}

struct InputSearch::State {
  std::vector<std::string> names;
  std::size_t next = 0;
};

bool IsRegularInput(const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info;
  return ::stat(InputFilePath(entry.d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

InputSearch::InputSearch(std::string_view suffix) : state_(std::make_unique<State>()) {
  DIR* dir = ::opendir(kInputFolder);
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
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
  name = std::move(state_->names[state_->next++]);
  return true;
}

namespace {

// Opens `path` with `flags`; raises the run-time error of a failed open and gives -1.
int OpenFile(Reports& reports, const std::string& path, int flags, FileAccess access) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) RaiseForErrno(reports, errno, access);
  return fd;
}

}  // namespace

void DataFile::OpenForReading(const std::string& path) {
  Close();
  const int fd = OpenFile(reports_, path, O_RDONLY | O_NONBLOCK | O_NOCTTY, FileAccess::kRead);
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    reports_.Raise(kNotAFileError);
    return;
  }
  // Reads wait for the file again, as for any regular file.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
}

void DataFile::OpenForWriting(const std::string& path, WriteMode mode) {
  Close();
  write_failed_ = false;
  unchanged_ = false;
  if (OpenTemporaryFor(path, mode)) return;
  if (mode == WriteMode::kReplaceOnly) {
    reports_.Raise(kNotAFileError);
    return;
  }
  // A pipe without a reader refuses at once (ENXIO) instead of waiting for one.
  const int fd = OpenFile(reports_, path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY,
                          FileAccess::kCreate);
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
    ::close(fd);
    reports_.Raise(kNotAFileError);
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
}

namespace {

// Temporaries of outputs are named "<folder>/.pathinc-tmp.<16 hex digits>", as short whatever
// the target's name, and locked (flock) while their writer runs, so that a later run can tell
// the ones left behind.
constexpr std::string_view kTemporaryPrefix = ".pathinc-tmp.";

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string TemporaryName(const std::string& path) {
  static std::atomic<std::uint32_t> counter{0};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Process, count and time mixed into 64 bits: unique enough that a clash (met by O_EXCL and
  // another attempt) is rare.
  std::uint64_t unique = (std::uint64_t{static_cast<std::uint32_t>(::getpid())} << 32) ^
                         (std::uint64_t{counter++} << 20) ^
                         static_cast<std::uint64_t>(now.tv_nsec) ^
                         (static_cast<std::uint64_t>(now.tv_sec) << 40);
  static constexpr char kHex[] = "0123456789abcdef";
  char digits[16];
  for (char& digit : digits) {
    digit = kHex[unique >> 60];
    unique <<= 4;
  }
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name += kTemporaryPrefix;
  name.append(digits, sizeof digits);
  return name;
}

// The O_TMPFILE file behind `fd` can be given a name through its /proc link.
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

std::string ProcLink(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// A new, locked, named temporary beside `path`; -1 when none can be made.
int CreateNamedTemporary(const std::string& path, std::string& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    name = TemporaryName(path);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Locked, and still under its name: a clean-up of another run may have taken it between
    // the two calls.
    struct stat by_fd, by_name;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &by_fd) == 0 &&
        ::lstat(name.c_str(), &by_name) == 0 && by_fd.st_ino == by_name.st_ino &&
        by_fd.st_dev == by_name.st_dev) {
      return fd;
    }
    ::close(fd);
  }
  name.clear();
  return -1;
}

// Gives the unnamed file `fd` the name `name`; false when the file system refuses. The file is
// named through its descriptor where the kernel allows that to this program, else through its
// /proc link (the same file, a longer way to it).
bool NameUnnamedFile(int fd, const std::string& name) {
  static std::atomic<bool> by_descriptor{true};
  if (by_descriptor.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    // Refused for want of a privilege (EPERM, or ENOENT from older kernels): the /proc link
    // from now on. Any other failure is the file system's, and the /proc link meets it too.
    if (errno != EPERM && errno != ENOENT) return false;
    by_descriptor.store(false, std::memory_order_relaxed);
  }
  return ::linkat(AT_FDCWD, ProcLink(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

bool DataFile::OpenTemporaryFor(const std::string& path, WriteMode mode) {
  // Only a plain file, or none: a link keeps being written through, a device written directly
  // (kReplaceOnly: refused). A second hard link is kept by writing through it, except under
  // kReplaceOnly, where the name gets a file of its own.
  struct stat old_file;
  bool exists = false;
  if (::lstat(path.c_str(), &old_file) == 0) {
    if (!S_ISREG(old_file.st_mode)) return false;
    if (old_file.st_nlink != 1 && mode != WriteMode::kReplaceOnly) return false;
    // The checks of the file itself, as if it were written directly.
    const int check =
        ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (check < 0) return false;
    ::close(check);
    exists = true;
  } else if (errno != ENOENT) {
    return false;
  }

  std::string name;
  int fd = -1;
  if (CanNameUnnamedFiles()) {
    // Locked only once it gets a name of its own (see Finish): until then no one can see it.
    fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  }
  if (fd < 0) fd = CreateNamedTemporary(path, name);
  if (fd < 0) return false;
  if (exists) {
    // The new file keeps the old one's permissions and, where allowed, its owner.
    static_cast<void>(::fchown(fd, old_file.st_uid, old_file.st_gid));
    static_cast<void>(::fchmod(fd, old_file.st_mode & 07777));
  }
  try {
    target_ = path;
  } catch (const std::exception&) {
    // No name to give it later: the file goes before anything is written to it.
    if (!name.empty()) ::unlink(name.c_str());
    ::close(fd);
    throw;
  }
  handle_ = fd;
  temporary_ = std::move(name);
  through_temporary_ = true;
  return true;
}

bool DataFile::ReadSome(char* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return true;
    }
    if (errno == EINTR) continue;
    RaiseForErrno(reports_, errno, FileAccess::kOther);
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
    RaiseForErrno(reports_, errno, FileAccess::kOther);
    return false;
  }
}

bool DataFile::WriteGathered(std::string_view first, std::string_view second, std::size_t& put) {
  iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                    {const_cast<char*>(second.data()), second.size()}};
  for (;;) {
    const ssize_t n = ::writev(static_cast<int>(handle_), parts, 2);
    if (n >= 0) {
      put = static_cast<std::size_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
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
  } catch (const std::exception&) {
    // Grow as needed.
  }
}

namespace {

// Whether the regular file `path` holds exactly the bytes of the file open as `fd` (read from its
// start): then it need not be replaced.
bool SameBytes(const std::string& path, int fd) {
  struct stat ours, theirs;
  if (::fstat(fd, &ours) != 0 || ::lstat(path.c_str(), &theirs) != 0 ||
      !S_ISREG(theirs.st_mode) || ours.st_size != theirs.st_size) {
    return false;
  }
  const int other = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (other < 0) return false;
  bool same = true;
  char a[16384], b[16384];
  for (off_t at = 0; same && at < ours.st_size;) {
    const ssize_t got = ::pread(fd, a, sizeof a, at);
    if (got <= 0) {
      same = false;
      break;
    }
    std::size_t matched = 0;
    while (matched < static_cast<std::size_t>(got)) {
      const ssize_t n = ::pread(other, b, static_cast<std::size_t>(got) - matched,
                                at + static_cast<off_t>(matched));
      if (n <= 0 || std::memcmp(a + matched, b, static_cast<std::size_t>(n)) != 0) {
        same = false;
        break;
      }
      matched += static_cast<std::size_t>(n);
    }
    at += got;
  }
  ::close(other);
  return same;
}

}  // namespace

void DataFile::Finish(bool keep) {
  const int fd = static_cast<int>(handle_);
  handle_ = kNoHandle;
  if (!through_temporary_) {
    ::close(fd);
    return;
  }
  through_temporary_ = false;
  int refusal = 0;
  // A target that already holds these bytes is left as it is, its time stamp too: build tools
  // see no change, and the file system writes nothing.
  if (keep && SameBytes(target_, fd)) {
    keep = false;
    unchanged_ = true;
  }
  if (keep) {
    bool placed = false;
    if (temporary_.empty()) {
      // Unnamed: straight to the target when there is none, else first to a name of its own
      // (a link never replaces an existing name).
      placed = NameUnnamedFile(fd, target_);
      if (!placed && errno == EEXIST) {
        // Locked before it is seen under a name, so that no clean-up takes it; where the file
        // system has no locks, the moment it stays named is short anyway.
        static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
        errno = EEXIST;
      }
      for (int attempt = 0; !placed && errno == EEXIST && attempt < 8; ++attempt) {
        std::string name = TemporaryName(target_);
        if (NameUnnamedFile(fd, name)) temporary_ = std::move(name);
        if (!temporary_.empty()) break;
      }
      if (!placed && temporary_.empty()) refusal = errno;
    }
    if (!placed && refusal == 0) {
      if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
        temporary_.clear();
      } else {
        refusal = errno;
      }
    }
  }
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ::close(fd);
  target_.clear();
  temporary_.clear();
  if (refusal != 0) RaiseForErrno(reports_, refusal, FileAccess::kCreate);
}

namespace {

void RemoveStrayTemporaries(const char* folder) {
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) continue;
    const std::string path = std::string(folder) + '/' + std::string(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A temporary that its writer still holds is locked; one left by a killed run is not.
    struct stat by_fd, by_name;
    if (::fstat(fd, &by_fd) == 0 && S_ISREG(by_fd.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &by_name) == 0 && by_fd.st_ino == by_name.st_ino &&
        by_fd.st_dev == by_name.st_dev) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

void RemoveStrayOutputTemporaries() {
  RemoveStrayTemporaries(kOutputFolder);
}

void RemoveStrayInputTemporaries() {
  RemoveStrayTemporaries(kInputFolder);
}

}  // namespace pathinc
