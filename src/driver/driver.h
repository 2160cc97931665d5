// The batch driver: WinMain converts every input/*.txt of the current directory into
// output/<figure>.inc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/converter.h"

namespace pathinc {

using InstanceHandle = void*;

// Converts the input folder with the host's default threads. The four arguments come from the
// start-up and are not used. Returns what RunBatch returns.
std::int32_t WinMain(InstanceHandle instance, InstanceHandle previous_instance,
                     const char* command_line, std::int32_t show_command);

// Converts the input folder, `jobs` threads reading and converting the files after the one
// being written (1: every file in its turn on this thread).
std::int32_t RunBatch(std::size_t jobs);

// The same with `converter`; 0, or kExitNoDirect2D when the converter has no factory (the
// observer is told why, and nothing is read or written).
std::int32_t RunBatch(Converter& converter, std::size_t jobs);

}  // namespace pathinc
