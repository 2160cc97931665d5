#include <windows.h>

#include "driver/regular_file.h"

namespace pathinc {

FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes,
                         Links links) {
  bytes.clear();
  // A reparse point (a symbolic link or junction) is opened itself, not followed, under kNoLinks.
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (links == Links::kNoLinks) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FileRead::kMissing;
    return FileRead::kFailed;
  }
  FileRead result = FileRead::kRead;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result = FileRead::kNotRegular;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
             links == Links::kNoLinks) {
    result = FileRead::kLink;
  } else if ((static_cast<unsigned long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow) >
             limit) {
    result = FileRead::kTooLarge;
  } else {
    char buffer[65536];
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
        result = FileRead::kFailed;
        break;
      }
      if (got == 0) break;
      if (bytes.size() + got > limit) {
        result = FileRead::kTooLarge;
        break;
      }
      bytes.append(buffer, got);
    }
  }
  ::CloseHandle(file);
  if (result != FileRead::kRead) bytes.clear();
  return result;
}

}  // namespace pathinc
