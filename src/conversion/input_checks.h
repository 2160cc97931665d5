// Checks of doubtful input that need no walk through the commands: what the bytes of a first
// line and the names of the input files already show.
//
//   Utf16Form("\xFF\xFEM\0 \0")  -> "UTF-16 (little-endian, with byte-order mark)"
//   Utf16Form("M\0 \0" "1\0")    -> "UTF-16 (little-endian)"
//   Utf16Form("M 0 0 L 1 1")     -> ""
//   QuotedBytes("1\t2\x80")      -> "'1\\t2\\x80'"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/diagnostic.h"

namespace pathinc {

// How a first line shows that its file is UTF-16: a byte-order mark, or a zero byte in every
// other place; "" when it shows neither.
std::string Utf16Form(std::string_view first_line);

// `bytes` between single quotes, with quotes, backslashes and every byte outside printable
// ASCII escaped, cut after about 80 bytes (see Quoted).
std::string QuotedBytes(std::string_view bytes);

// The warnings about the first line of `input_path` that need no walk.
std::vector<Diagnostic> CheckFirstLine(const std::string& input_path, std::string_view line);

}  // namespace pathinc
