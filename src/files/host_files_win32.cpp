#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "files/file_errors.h"
#include "files/host_files.h"
#include "runtime/errors.h"
#include "runtime/wide_text_win32.h"

namespace pathinc {
namespace {

constexpr char kInputFolder[] = "input\\";
constexpr char kOutputFolder[] = "output\\";

// One ReadFile or WriteFile moves at most this many bytes.
constexpr std::size_t kMostPerCall = std::numeric_limits<DWORD>::max();
// A first line longer than one read gets room for the rest of the file at once, up to this.
constexpr std::uint64_t kMostReserved = std::uint64_t{256} << 20;

// Raises the run-time error for the system error code of the call that has just failed.
void RaiseForLastError(Reports& reports) {
  reports.Raise(ErrorNumberForWindowsCode(::GetLastError()));
}

HANDLE AsHandle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}
std::intptr_t FromHandle(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

// The wide form of `path` for the file calls; raises "Bad file name" (no such name can be made
// from it) and gives false when there is none.
bool ToWidePath(Reports& reports, std::string_view path, std::wstring& wide) {
  if (WideFilePath(path, wide)) return true;
  reports.Raise(ErrorNumberForWindowsCode(ERROR_INVALID_NAME));
  return false;
}

// Ordinary files only: no hidden, system or directory entry, and never "." or "..".
bool IsOrdinaryFile(const WIN32_FIND_DATAW& entry) {
  constexpr DWORD kPassedOver =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  if ((entry.dwFileAttributes & kPassedOver) != 0) return false;
  const std::wstring_view name = entry.cFileName;
  return name != L"." && name != L"..";
}

}  // namespace

std::string InputFilePath(std::string_view file_name) {
  std::string path = kInputFolder;
  path += file_name;
  return path;
}

std::string OutputFilePath(std::string_view figure_name) {
  std::string path = kOutputFolder;
  path += figure_name;
  path += ".inc";
  return path;
}

// The names come one at a time, in the order the system's search yields them.
struct InputSearch::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW entry{};
  bool entry_unread = false;  // `entry` holds the first result, not yet handed out
};

InputSearch::InputSearch(std::string_view suffix) : state_(std::make_unique<State>()) {
  // "input\\*" followed by the suffix; the system matches it case-blind.
  std::wstring pattern;
  if (!WideFilePath(std::string(kInputFolder) + "*" + std::string(suffix), pattern)) return;
  state_->handle = ::FindFirstFileW(pattern.c_str(), &state_->entry);
  state_->entry_unread = state_->handle != INVALID_HANDLE_VALUE;
}

InputSearch::~InputSearch() {
  if (state_->handle != INVALID_HANDLE_VALUE) ::FindClose(state_->handle);
}

bool InputSearch::Next(std::string& name) {
  for (;;) {
    if (state_->handle == INVALID_HANDLE_VALUE) return false;
    if (!state_->entry_unread && !::FindNextFileW(state_->handle, &state_->entry)) {
      ::FindClose(state_->handle);
      state_->handle = INVALID_HANDLE_VALUE;
      return false;
    }
    state_->entry_unread = false;
    if (!IsOrdinaryFile(state_->entry)) continue;
    name = NarrowText(state_->entry.cFileName);
    return true;
  }
}

namespace {

// Opens `path` without sharing; raises the run-time error of a failed open and gives null.
HANDLE OpenUnshared(Reports& reports, const std::string& path, DWORD access, DWORD disposition) {
  std::wstring wide;
  if (!ToWidePath(reports, path, wide)) return nullptr;
  HANDLE handle = ::CreateFileW(wide.c_str(), access, 0 /* no sharing */, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return handle;
  RaiseForLastError(reports);
  return nullptr;
}

}  // namespace

void DataFile::OpenForReading(const std::string& path) {
  Close();
  if (HANDLE handle = OpenUnshared(reports_, path, GENERIC_READ, OPEN_EXISTING)) {
    handle_ = FromHandle(handle);
  }
}

namespace {

// Whether `wide` names a plain file marked read-only.
bool ReadOnlyFile(const std::wstring& wide) {
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotPlain) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

bool ReadOnlyOutput(const std::string& path) {
  std::wstring wide;
  return WideFilePath(path, wide) && ReadOnlyFile(wide);
}

bool DataFile::LeaveIfSame(const std::string& path, std::string_view bytes, std::string_view more) {
  Close();
  unchanged_ = false;
  // Any other output is written as always.
  std::wstring wide;
  if (!WideFilePath(path, wide) || !ReadOnlyFile(wide)) return false;
  HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool same = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) != 0 &&
              static_cast<std::uint64_t>(size.QuadPart) == bytes.size() + more.size();
  char chunk[16384];
  for (std::string_view rest : {bytes, more}) {
    while (same && !rest.empty()) {
      DWORD got = 0;
      const DWORD want = static_cast<DWORD>(std::min(rest.size(), sizeof chunk));
      same = ::ReadFile(file, chunk, want, &got, nullptr) != 0 && got > 0 &&
             std::memcmp(chunk, rest.data(), got) == 0;
      if (same) rest.remove_prefix(got);
    }
  }
  ::CloseHandle(file);
  unchanged_ = same;
  return same;
}

void DataFile::OpenForWriting(const std::string& path, WriteMode mode) {
  Close();
  write_failed_ = false;
  if (OpenTemporaryFor(path, mode)) return;
  if (mode == WriteMode::kReplaceOnly) {
    reports_.Raise(75);
    return;
  }
  if (HANDLE handle = OpenUnshared(reports_, path, GENERIC_WRITE, CREATE_ALWAYS)) {
    handle_ = FromHandle(handle);
  }
}

namespace {

// Temporaries of outputs are named "<folder>\.pathinc-tmp.<process>.<count>", the two numbers
// in eight hexadecimal digits each: short and of one length whatever the target's name. While
// their writer runs they are open without sharing (until they have replaced their target), so
// that no other run can remove them.
constexpr char kTemporaryPrefix[] = ".pathinc-tmp.";

std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  char unique[32];
  std::snprintf(unique, sizeof unique, "%08lX.%08X",
                static_cast<unsigned long>(::GetCurrentProcessId()), counter++);
  name += kTemporaryPrefix;
  name += unique;
  return name;
}

}  // namespace

bool DataFile::OpenTemporaryFor(const std::string& path, WriteMode) {
  std::wstring wide_target;
  if (!WideFilePath(path, wide_target)) return false;
  // Only a plain file, or none: a link or a device is written directly.
  const DWORD attributes = ::GetFileAttributesW(wide_target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  } else {
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    if ((attributes & kNotPlain) != 0) return false;
    // The checks of the file itself, as if it were written directly.
    HANDLE check = ::CreateFileW(wide_target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (check == INVALID_HANDLE_VALUE) return false;
    const bool on_disk = ::GetFileType(check) == FILE_TYPE_DISK;
    ::CloseHandle(check);
    if (!on_disk) return false;
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string name = TemporaryName(path);
    std::wstring wide_name;
    if (!WideFilePath(name, wide_name)) return false;
    // DELETE: the open handle itself is renamed over the target, or marked for deletion.
    HANDLE handle = ::CreateFileW(wide_name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    handle_ = FromHandle(handle);
    target_ = path;
    through_temporary_ = true;
    return true;
  }
  return false;
}

bool DataFile::ReadSome(char* buffer, std::size_t size, std::size_t& got) {
  DWORD n = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, kMostPerCall));
  if (!::ReadFile(AsHandle(handle_), buffer, asked, &n, nullptr)) {
    RaiseForLastError(reports_);
    return false;
  }
  got = n;
  return true;
}

bool DataFile::WriteSome(const char* data, std::size_t size, std::size_t& put) {
  DWORD n = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, kMostPerCall));
  if (!::WriteFile(AsHandle(handle_), data, asked, &n, nullptr)) {
    RaiseForLastError(reports_);
    return false;
  }
  put = n;
  return true;
}

bool DataFile::WriteGathered(std::string_view, std::string_view, std::size_t&) {
  return false;  // WriteFile takes one buffer: the pieces go in calls of their own
}

void DataFile::ReserveForLine(std::string& line) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(AsHandle(handle_), &size) || size.QuadPart <= 0) return;
  const auto room = std::min(static_cast<std::uint64_t>(size.QuadPart), kMostReserved);
  if (room > line.max_size() || room <= line.capacity()) return;
  try {
    line.reserve(static_cast<std::size_t>(room));
  } catch (const std::exception&) {
    // Grow as needed.
  }
}

namespace {

// Renames the open file `handle` to `target` (a full wide path), replacing a file of that name.
bool RenameOpenFile(HANDLE handle, const std::string& target) {
  std::wstring wide;
  if (!WideFilePath(target, wide)) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  const std::size_t name_bytes = wide.size() * sizeof(wchar_t);
  std::string buffer(sizeof(FILE_RENAME_INFO) + name_bytes, '\0');
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(info->FileName, wide.data(), name_bytes);
  return ::SetFileInformationByHandle(handle, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

// Marks the open file `handle` to be deleted when it is closed.
void DeleteOnClose(HANDLE handle) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = TRUE;
  ::SetFileInformationByHandle(handle, FileDispositionInfo, &info, sizeof info);
}

}  // namespace

void DataFile::Finish(bool keep) {
  HANDLE handle = AsHandle(handle_);
  handle_ = kNoHandle;
  if (!through_temporary_) {
    ::CloseHandle(handle);
    return;
  }
  through_temporary_ = false;
  // The temporary stays open, and so out of reach of any other run's clean-up, until it has
  // taken its target's place or is deleted.
  DWORD refusal = ERROR_SUCCESS;
  if (keep && !RenameOpenFile(handle, target_)) refusal = ::GetLastError();
  if (!keep || refusal != ERROR_SUCCESS) DeleteOnClose(handle);
  ::CloseHandle(handle);
  target_.clear();
  if (refusal != ERROR_SUCCESS) reports_.Raise(ErrorNumberForWindowsCode(refusal));
}

namespace {

// `folder` ends in a separator. A temporary that a running program holds cannot be opened for
// deletion (it is open without sharing); one left behind can.
void RemoveStrayTemporaries(const char* folder) {
  std::wstring pattern;
  if (!WideFilePath(std::string(folder) + kTemporaryPrefix + "*", pattern)) return;
  const std::wstring folder_path = pattern.substr(0, pattern.find_last_of(L'\\') + 1);
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    ::DeleteFileW((folder_path + entry.cFileName).c_str());
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
}

}  // namespace

void RemoveStrayOutputTemporaries() {
  RemoveStrayTemporaries(kOutputFolder);
}

void RemoveStrayInputTemporaries() {
  RemoveStrayTemporaries(kInputFolder);
}

}  // namespace pathinc
