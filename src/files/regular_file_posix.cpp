/*
 * Opens a path without waiting, then copies a bounded part of the file into the caller's string.
 * Type and size come from fstat on the open descriptor, so another file renamed onto the path
 * after the open changes neither. Descriptor closes the file on every return.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/regular_file.h"

namespace pathinc {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileRead ReadRegularFilePart(const std::string& path, std::uint64_t offset, std::size_t most,
                             std::string& bytes, std::uint64_t& size, Links links) {
  bytes.clear();
  size = 0;
  // O_NONBLOCK: opening a FIFO that has no writer must not wait for one.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (links == Links::kNoLinks) flags |= O_NOFOLLOW;
  const Descriptor file(::open(path.c_str(), flags));
  if (file.get() < 0) {
    // Saved first, since the lstat below may overwrite errno.
    const int error = errno;
    struct stat link {};
    // The lstat catches a refused link on hosts that report it with an error other than ELOOP.
    if (links == Links::kNoLinks &&
        (error == ELOOP || (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)))) {
      return FileRead::kLink;
    }
    if (error == ENOENT || error == ENOTDIR) return FileRead::kMissing;
    // A device that refuses to open, or a socket.
    if (error == ENXIO || error == ENODEV) return FileRead::kNotRegular;
    return FileRead::kFailed;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return FileRead::kFailed;
  if (!S_ISREG(st.st_mode)) return FileRead::kNotRegular;
  size = static_cast<std::uint64_t>(st.st_size);
  // An offset at or past the end is no failure: kRead, with `bytes` empty and `size` set.
  if (offset >= size || most == 0) return FileRead::kRead;
  // Cannot wrap, as offset < size here. With size 100, offset 90 and most 64, left is 10 and 10
  // bytes are asked for.
  const std::uint64_t left = size - offset;
  bytes.resize(left < most ? static_cast<std::size_t>(left) : most);
  std::size_t got = 0;
  while (got < bytes.size()) {
    // pread may give fewer bytes than asked, so each round goes on at offset + got.
    const ssize_t n = ::pread(file.get(), bytes.data() + got, bytes.size() - got,
                              static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      return FileRead::kFailed;
    }
    if (n == 0) break;  // the file was cut meanwhile
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return FileRead::kRead;
}

}  // namespace pathinc
