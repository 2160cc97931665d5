#include <windows.h>

#include <string>

#include "runtime/utf16.h"
#include "runtime/wide_text_win32.h"

namespace pathinc {

std::string NarrowText(std::wstring_view text) {
  return Utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

std::wstring WideText(std::string_view text) {
  std::u16string wide;
  if (Utf8ToUtf16(text, wide)) return std::wstring(wide.begin(), wide.end());
  std::wstring shown;
  shown.reserve(text.size());
  // Byte by byte: the valid sequences as they are, every other byte as U+FFFD.
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = 1;
    std::u16string piece;
    for (std::size_t n = 4; n >= 1; --n) {
      if (i + n <= text.size() && Utf8ToUtf16(text.substr(i, n), piece)) {
        length = n;
        break;
      }
      piece.clear();
    }
    if (piece.empty()) {
      shown += L'\xFFFD';
    } else {
      shown.append(piece.begin(), piece.end());
    }
    i += length;
  }
  return shown;
}

namespace {

// The full path of `wide` as the system reads it; empty when it gives none.
std::wstring FullPath(const std::wstring& wide) {
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return full;
}

bool IsRelative(const std::wstring& path) {
  if (path.empty() || path[0] == L'\\' || path[0] == L'/') return false;
  return path.size() < 2 || path[1] != L':';
}

}  // namespace

bool WideFilePath(std::string_view path, std::wstring& out) {
  std::u16string wide16;
  if (path.empty() || !Utf8ToUtf16(path, wide16)) return false;
  std::wstring wide(wide16.begin(), wide16.end());
  if (wide.find(L'\0') != std::wstring::npos) return false;
  std::wstring full;
  if (IsRelative(wide)) {
    // Beside the current folder as it stands, the names kept as they are: the system's own
    // reading would take "output\CON.inc" for the console on some versions.
    full = FullPath(L".");
    if (full.empty()) return false;
    if (full.back() != L'\\') full += L'\\';
    for (wchar_t& c : wide) {
      if (c == L'/') c = L'\\';
    }
    full += wide;
  } else {
    full = FullPath(wide);
    if (full.empty()) return false;
  }
  if (full.rfind(L"\\\\?\\", 0) == 0) {
    out = std::move(full);
  } else if (full.rfind(L"\\\\.\\", 0) == 0) {
    return false;  // a device
  } else if (full.rfind(L"\\\\", 0) == 0) {
    out = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    out = L"\\\\?\\" + full;
  }
  return true;
}

}  // namespace pathinc
