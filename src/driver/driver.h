// The batch driver: WinMain converts every input/*.txt of the current directory into
// output/<figure>.inc.
#pragma once

#include <cstdint>
#include <string_view>

namespace pathinc {

using InstanceHandle = void*;

// The path data of a first line: a UTF-8 byte-order mark that editors put at the very start of
// a file is no part of it.
//   PathDataOf("\xEF\xBB\xBFM 0 0") -> "M 0 0"     PathDataOf("M 0 0") -> "M 0 0"
std::string_view PathDataOf(std::string_view first_line);

// Converts the input folder. The four arguments come from the start-up and are not used.
// Always returns 0.
std::int32_t WinMain(InstanceHandle instance, InstanceHandle previous_instance,
                     const char* command_line, std::int32_t show_command);

}  // namespace pathinc
