// Start-up and shut-down around the entry procedure.
//
//   pathinc -C dir     -> start-up, entry(instance, 0, {"-C", "dir"}, show value), shut-down;
//                         the exit code is the entry's result
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pathinc {

// `arguments`: the command line after the program's name (on Linux main's own arguments; on
// Windows the command line the system gives, split as its C run-time splits it).
using EntryProcedure = std::int32_t (*)(void* instance, void* previous_instance,
                                        const std::vector<std::string>& arguments,
                                        std::int32_t show_command);

// The x87 control word that the program runs with: 64-bit significands, round to nearest
// (ties to even), all exceptions masked.
inline constexpr std::uint16_t kProgramControlWord = 0x037F;

// Sets the x87 control word to kProgramControlWord.
void SetProgramFloatingPointState();
// The x87 control word as it stands.
std::uint16_t CurrentControlWord();

// Runs the whole program around `entry` and returns the process exit code.
int RunProgram(EntryProcedure entry, int argc, char** argv);

}  // namespace pathinc
