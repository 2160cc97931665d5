// The path data of a file's first line: a UTF-8 byte-order mark that editors put at the very
// start of a file is no part of it.
//
//   PathDataOf("\xEF\xBB\xBFM 0 0") -> "M 0 0"
//   PathDataOf("M 0 0")             -> "M 0 0"
#pragma once

#include <string_view>

namespace pathinc {

inline std::string_view PathDataOf(std::string_view first_line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (first_line.starts_with(kByteOrderMark)) first_line.remove_prefix(kByteOrderMark.size());
  return first_line;
}

}  // namespace pathinc
