// The batch driver: WinMain converts every input/*.txt of the current directory into
// output/<figure>.inc.
#pragma once

#include <cstdint>

namespace pathinc {

using InstanceHandle = void*;

// Converts the input folder. The four arguments come from the start-up and are not used.
// Always returns 0.
std::int32_t WinMain(InstanceHandle instance, InstanceHandle previous_instance,
                     const char* command_line, std::int32_t show_command);

}  // namespace pathinc
