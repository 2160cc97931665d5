/*
 * Opens a path as a Win32 handle and copies a bounded part of the file into the caller's string.
 * Kind, link and size are checked on the open handle, not on the name, so they describe the same
 * file that is then read. Handle closes it on every return.
 */
#include <windows.h>

#include "files/regular_file.h"
#include "runtime/wide_text_win32.h"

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

FileRead ReadRegularFilePart(const std::string& path, std::uint64_t offset, std::size_t most,
                             std::string& bytes, std::uint64_t& size, Links links) {
  bytes.clear();
  size = 0;
  std::wstring wide;
  if (!WideFilePath(path, wide)) return FileRead::kMissing;
  // Under kNoLinks the link itself is opened, never what it points to; a device name opens no
  // regular file.
  DWORD flags = FILE_FLAG_SEQUENTIAL_SCAN;
  if (links == Links::kNoLinks) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  // Sharing only reads makes the open fail while another handle has write access, and keeps new
  // writers out until this one closes.
  const Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? FileRead::kMissing
               : FileRead::kFailed;
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return FileRead::kNotRegular;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info)) return FileRead::kFailed;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && links == Links::kNoLinks) {
    return FileRead::kLink;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileRead::kNotRegular;
  }
  // The cast comes before the shift because a 32-bit value cannot be shifted by 32; high 1 and low
  // 5 give 4294967301.
  size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (offset >= size || most == 0) return FileRead::kRead;
  const std::uint64_t left = size - offset;
  bytes.resize(left < most ? static_cast<std::size_t>(left) : most);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  // ReadFile starts at the handle's position and moves it on, so one seek serves the whole loop.
  if (!::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) {
    bytes.clear();
    return FileRead::kFailed;
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
    // ReadFile counts in a 32-bit DWORD, so a round asks for 1 GiB at most; 2.5 GiB takes at least
    // three rounds.
    const std::size_t want = bytes.size() - got;
    DWORD n = 0;
    if (!::ReadFile(file.get(), bytes.data() + got,
                    static_cast<DWORD>(want < (1u << 30) ? want : (1u << 30)), &n, nullptr)) {
      bytes.clear();
      return FileRead::kFailed;
    }
    // The end came sooner than the size said; the resize below drops the unfilled tail.
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return FileRead::kRead;
}

}  // namespace pathinc
