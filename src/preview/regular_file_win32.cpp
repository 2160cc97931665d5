/*
 * Opens the path once and puts every question to that one handle, so the object checked is the
 * object read. The checks go from device type to link to folder; then the slice is worked out and
 * a loop fills the buffer. Handle closes the file on every way out.
 */
#include <windows.h>

#include "preview/regular_file.h"

namespace pathinc {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

}  // namespace

RegularFileRead ReadRegularFile(const std::string& path, std::uint64_t offset, std::size_t most,
                                std::string& bytes, std::uint64_t& size) {
  bytes.clear();
  size = 0;
  // The link itself is opened, never what it points to; a device name opens no regular file.
  const Handle file(
      ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? RegularFileRead::kMissing
               : RegularFileRead::kFailed;
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return RegularFileRead::kNotRegular;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info)) return RegularFileRead::kFailed;
  // Tested before the folder attribute because a junction or folder link carries both, and must be
  // reported as a link.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return RegularFileRead::kLink;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return RegularFileRead::kNotRegular;
  }
  size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // A start at or past the end is a successful empty read. Returning here also keeps the
  // subtraction below from wrapping.
  if (offset >= size || most == 0) return RegularFileRead::kRead;
  const std::uint64_t left = size - offset;
  // With size 100, offset 90 and most 64, left is 10 and the buffer gets 10 bytes.
  bytes.resize(left < most ? static_cast<std::size_t>(left) : most);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) {
    bytes.clear();
    return RegularFileRead::kFailed;
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t want = bytes.size() - got;
    DWORD n = 0;
    // ReadFile takes a 32-bit count, so larger requests go in steps of 1 GiB.
    if (!::ReadFile(file.get(), bytes.data() + got,
                    static_cast<DWORD>(want < (1u << 30) ? want : (1u << 30)), &n, nullptr)) {
      bytes.clear();
      return RegularFileRead::kFailed;
    }
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return RegularFileRead::kRead;
}

}  // namespace pathinc
