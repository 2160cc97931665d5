#include <windows.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <vector>

#include "driver/file_errors.h"
#include "driver/host_files.h"
#include "runtime/errors.h"

namespace pathinc {
namespace {

constexpr wchar_t kInputPattern[] = L"input\\*.txt";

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
  std::string path = "output\\";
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

InputSearch::InputSearch() : state_(std::make_unique<State>()) {
  state_->handle = ::FindFirstFileW(kInputPattern, &state_->entry);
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

void DataFile::OpenForReading(const std::string& path) {
  Close();
  HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, 0 /* no sharing */, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RaiseForLastError();
    return;
  }
  handle_ = FromHandle(handle);
}

void DataFile::OpenForWriting(const std::string& path) {
  Close();
  HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0 /* no sharing */, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RaiseForLastError();
    return;
  }
  handle_ = FromHandle(handle);
}

void DataFile::ReadLine(std::string& line) {
  line.clear();
  if (!is_open()) {
    RaiseRuntimeError(kBadFileNameOrNumber);
    return;
  }
  constexpr DWORD kChunk = 1 << 16;
  std::vector<char> chunk;
  try {
    chunk.resize(kChunk);
  } catch (const std::bad_alloc&) {
    RaiseRuntimeError(kOutOfMemory);
    return;
  }
  bool first = true;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(AsHandle(handle_), chunk.data(), kChunk, &got, nullptr)) {
      line.clear();
      RaiseForLastError();
      return;
    }
    if (got == 0) {
      if (first) RaiseRuntimeError(kInputPastEnd);
      return;
    }
    if (first && chunk[0] == 26) {
      RaiseRuntimeError(kInputPastEnd);
      return;
    }
    first = false;
    std::string_view data(chunk.data(), got);
    std::size_t end = data.find_first_of(std::string_view("\r\x1a", 2));
    try {
      line.append(data.substr(0, end));
    } catch (const std::exception&) {
      line.clear();
      RaiseRuntimeError(kOutOfMemory);
      return;
    }
    if (end != std::string_view::npos) return;
  }
}

void DataFile::Write(std::string_view bytes) {
  if (!is_open()) {
    RaiseRuntimeError(kBadFileNameOrNumber);
    return;
  }
  constexpr std::size_t kMostAtOnce = std::numeric_limits<DWORD>::max();
  while (!bytes.empty()) {
    const DWORD asked = static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce));
    DWORD put = 0;
    if (!::WriteFile(AsHandle(handle_), bytes.data(), asked, &put, nullptr)) {
      RaiseForLastError();
      return;
    }
    if (put == 0) {
      RaiseRuntimeError(kDiskFull);
      return;
    }
    bytes.remove_prefix(put);
  }
}

void DataFile::Close() {
  if (!is_open()) return;
  ::CloseHandle(AsHandle(handle_));
  handle_ = kNoHandle;
}

}  // namespace pathinc
