// Start-up and shut-down around the entry procedure.
//
//   pathinc            -> start-up, WinMain(instance, 0, command line, show value), shut-down;
//                         the exit code is WinMain's result (0)
//   pathinc --help     -> the usage text on standard output, exit code 0, nothing converted
//   pathinc --version  -> "pathinc <version>", exit code 0
#pragma once

#include <cstdint>

namespace pathinc {

using EntryProcedure = std::int32_t (*)(void* instance, void* previous_instance,
                                        const char* command_line, std::int32_t show_command);

// The x87 control word that the program runs with: 64-bit significands, round to nearest
// (ties to even), all exceptions masked.
inline constexpr std::uint16_t kProgramControlWord = 0x037F;

// Sets the x87 control word to kProgramControlWord.
void SetProgramFloatingPointState();
// The x87 control word as it stands.
std::uint16_t CurrentControlWord();

// The usage text of --help.
const char* UsageText();

// Runs the whole program around `entry` and returns the process exit code.
int RunProgram(EntryProcedure entry, int argc, char** argv);

}  // namespace pathinc
