#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>

#include "files/temporaries_posix.h"

namespace pathinc {
namespace {

std::string ProcLink(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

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

// The O_TMPFILE file behind a descriptor can be given a name through its /proc link.
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}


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

}  // namespace pathinc
