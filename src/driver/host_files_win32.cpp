#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "driver/file_errors.h"
#include "driver/host_files.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

constexpr wchar_t kInputPattern[] = L"input\\*";
constexpr char kOutputFolder[] = "output\\";

// One ReadFile or WriteFile moves at most this many bytes.
constexpr std::size_t kMostPerCall = std::numeric_limits<DWORD>::max();
// A first line longer than one read gets room for the rest of the file at once, up to this.
constexpr std::uint64_t kMostReserved = std::uint64_t{256} << 20;

// Raises the run-time error for the system error code of the call that has just failed.
void RaiseForLastError() {
  RaiseRuntimeError(ErrorNumberForWindowsCode(::GetLastError()));
}

HANDLE AsHandle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}
std::intptr_t FromHandle(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

// A 16-bit name in the ANSI code page, with the system's look-alikes or question marks for
// the characters that the code page lacks.
std::string NameToAnsi(const wchar_t* name) {
  const int size = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string result(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, name, -1, result.data(), size, nullptr, nullptr);
  result.resize(static_cast<std::size_t>(size - 1));
  return result;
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
  std::string path = "input\\";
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
  std::wstring pattern = kInputPattern;
  for (char c : suffix) pattern += static_cast<wchar_t>(static_cast<unsigned char>(c));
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
    name = NameToAnsi(state_->entry.cFileName);
    return true;
  }
}

namespace {

// Opens `path` without sharing; raises the run-time error of a failed open and gives null.
HANDLE OpenUnshared(const std::string& path, DWORD access, DWORD disposition) {
  HANDLE handle = ::CreateFileA(path.c_str(), access, 0 /* no sharing */, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return handle;
  RaiseForLastError();
  return nullptr;
}

}  // namespace

void DataFile::OpenForReading(const std::string& path) {
  Close();
  if (HANDLE handle = OpenUnshared(path, GENERIC_READ, OPEN_EXISTING)) handle_ = FromHandle(handle);
}

void DataFile::OpenForWriting(const std::string& path, WriteMode mode) {
  Close();
  write_failed_ = false;
  if (OpenTemporaryFor(path, mode)) return;
  if (mode == WriteMode::kReplaceOnly) {
    RaiseRuntimeError(75);
    return;
  }
  if (HANDLE handle = OpenUnshared(path, GENERIC_WRITE, CREATE_ALWAYS)) {
    handle_ = FromHandle(handle);
  }
}

namespace {

// Temporaries of outputs are named "<folder>\.pathinc-tmp.<target name>.<unique>"; while their
// writer runs they are open without sharing, so that a later run cannot remove them.
constexpr char kTemporaryPrefix[] = ".pathinc-tmp.";

std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name += kTemporaryPrefix;
  name += path.substr(slash == std::string::npos ? 0 : slash + 1);
  name += '.' + std::to_string(::GetCurrentProcessId()) + '.' + std::to_string(counter++) + '.' +
          std::to_string(::GetTickCount());
  return name;
}

}  // namespace

bool DataFile::OpenTemporaryFor(const std::string& path, WriteMode) {
  // Only a plain file, or none: a link or a device is written directly.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  } else {
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    if ((attributes & kNotPlain) != 0) return false;
    // The checks of the file itself, as if it were written directly.
    HANDLE check = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (check == INVALID_HANDLE_VALUE) return false;
    const bool on_disk = ::GetFileType(check) == FILE_TYPE_DISK;
    ::CloseHandle(check);
    if (!on_disk) return false;
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = TemporaryName(path);
    HANDLE handle = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    handle_ = FromHandle(handle);
    target_ = path;
    temporary_ = std::move(name);
    through_temporary_ = true;
    return true;
  }
  return false;
}

bool DataFile::ReadSome(char* buffer, std::size_t size, std::size_t& got) {
  DWORD n = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, kMostPerCall));
  if (!::ReadFile(AsHandle(handle_), buffer, asked, &n, nullptr)) {
    RaiseForLastError();
    return false;
  }
  got = n;
  return true;
}

bool DataFile::WriteSome(const char* data, std::size_t size, std::size_t& put) {
  DWORD n = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, kMostPerCall));
  if (!::WriteFile(AsHandle(handle_), data, asked, &n, nullptr)) {
    RaiseForLastError();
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

void DataFile::Finish(bool keep) {
  ::CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
  if (!through_temporary_) return;
  through_temporary_ = false;
  DWORD refusal = ERROR_SUCCESS;
  if (keep) {
    // ReplaceFile keeps the old file's attributes and security; with no old file, a move.
    if (!::ReplaceFileA(target_.c_str(), temporary_.c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) &&
        !::MoveFileExA(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      refusal = ::GetLastError();
    }
  }
  if (!keep || refusal != ERROR_SUCCESS) ::DeleteFileA(temporary_.c_str());
  target_.clear();
  temporary_.clear();
  if (refusal != ERROR_SUCCESS) RaiseRuntimeError(ErrorNumberForWindowsCode(refusal));
}

namespace {

// `folder` ends in a separator.
void RemoveStrayTemporaries(const char* folder) {
  const std::string pattern = std::string(folder) + kTemporaryPrefix + "*";
  WIN32_FIND_DATAA entry{};
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // A temporary that its writer still holds cannot be removed; one left behind can.
    ::DeleteFileA((std::string(folder) + entry.cFileName).c_str());
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
}

}  // namespace

void RemoveStrayOutputTemporaries() {
  RemoveStrayTemporaries(kOutputFolder);
}

void RemoveStrayInputTemporaries() {
  RemoveStrayTemporaries("input\\");
}

}  // namespace pathinc
