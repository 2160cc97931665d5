// The data file on hosts with open, read, write and rename: reads that never block on a special
// file, outputs written through a temporary that replaces them once whole.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "files/file_errors.h"
#include "files/host_files.h"
#include "files/temporaries_posix.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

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

// Opens `path` with `flags`; raises the run-time error of a failed open and gives -1.
int OpenFile(Reports& reports, const std::string& path, int flags, FileAccess access) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) RaiseForErrno(reports, errno, access);
  return fd;
}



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

// Whether the open file `fd` of `size` bytes holds exactly `a`, then `b`.
bool HoldsExactly(int fd, off_t size, std::string_view a, std::string_view b) {
  if (size < 0 || static_cast<std::uint64_t>(size) != a.size() + b.size()) return false;
  char chunk[16384];
  off_t at = 0;
  for (const std::string_view part : {a, b}) {
    std::string_view rest = part;
    while (!rest.empty()) {
      const ssize_t got = ::pread(fd, chunk, std::min(rest.size(), sizeof chunk), at);
      if (got <= 0 || std::memcmp(chunk, rest.data(), static_cast<std::size_t>(got)) != 0) {
        return false;
      }
      rest.remove_prefix(static_cast<std::size_t>(got));
      at += got;
    }
  }
  return true;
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

namespace {

// Whether `path` is a regular file of its own (no link, no second hard link) that this program
// may not write; `by_name` receives what lstat says of it.
bool ReadOnlyFile(const std::string& path, struct stat& by_name) {
  if (::lstat(path.c_str(), &by_name) != 0 || !S_ISREG(by_name.st_mode) ||
      by_name.st_nlink != 1) {
    return false;
  }
  return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

}  // namespace

bool ReadOnlyOutput(const std::string& path) {
  struct stat by_name;
  return ReadOnlyFile(path, by_name);
}

bool DataFile::LeaveIfSame(const std::string& path, std::string_view bytes, std::string_view more) {
  Close();
  unchanged_ = false;
  // Any other output is written as always, and an unchanged one left alone at Close.
  struct stat by_name;
  if (!ReadOnlyFile(path, by_name)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat by_fd;
  unchanged_ = ::fstat(fd, &by_fd) == 0 && S_ISREG(by_fd.st_mode) &&
               by_fd.st_ino == by_name.st_ino && by_fd.st_dev == by_name.st_dev &&
               HoldsExactly(fd, by_fd.st_size, bytes, more);
  ::close(fd);
  return unchanged_;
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

}  // namespace pathinc
