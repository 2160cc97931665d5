#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "driver/regular_file.h"

namespace pathinc {

FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                         Links links) {
  bytes.clear();
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (links == Links::kNoLinks) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    const int error = errno;
    struct stat info;
    if (links == Links::kNoLinks && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      return FileRead::kLink;
    }
    if (error == ENOENT || error == ENOTDIR) return FileRead::kMissing;
    // A FIFO without a writer opened for writing, or a device that refuses: not a file.
    if (error == ENXIO || error == ENODEV) return FileRead::kNotRegular;
    return FileRead::kFailed;
  }
  struct stat info;
  FileRead result = FileRead::kRead;
  if (::fstat(fd, &info) != 0) {
    result = FileRead::kFailed;
  } else if (!S_ISREG(info.st_mode)) {
    result = FileRead::kNotRegular;
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    result = FileRead::kTooLarge;
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result = FileRead::kFailed;
        break;
      }
      if (got == 0) break;
      // The file may grow while it is read.
      if (bytes.size() + static_cast<std::size_t>(got) > limit) {
        result = FileRead::kTooLarge;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  if (result != FileRead::kRead) bytes.clear();
  return result;
}

}  // namespace pathinc
