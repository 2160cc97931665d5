// The program's 8-bit texts (UTF-8) and the 16-bit texts of the Windows calls. File names go
// through the wide calls only: a name in the ANSI code page could lose its characters or turn
// into another name (a fullwidth backslash into a folder separator).
//
//   WideFilePath("output\\star.inc", path) -> true, path == L"\\\\?\\C:\\work\\output\\star.inc"
//   WideText("Ωmega")                      -> L"Ωmega"
#pragma once

#include <string>
#include <string_view>

namespace pathinc {

// A 16-bit text in UTF-8 (a surrogate without partner as its own code point).
std::string NarrowText(std::wstring_view text);

// A UTF-8 text for a box or a console; bytes that are no UTF-8 show as U+FFFD.
std::wstring WideText(std::string_view text);

// The full path of `path` (relative to the current folder) in the form that takes any length and
// any name as it is ("\\?\C:\...", "\\?\UNC\server\..."): no trailing dot or blank is dropped and
// no name of a device is taken as the device. False when `path` is no UTF-8 name.
bool WideFilePath(std::string_view path, std::wstring& out);

}  // namespace pathinc
