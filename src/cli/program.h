// The program's entry: reads the options from the command line, answers --help and --version,
// refuses what it does not know, and runs the batch (WinMain) inside the diagnostics.
//
//   pathinc --frobnicate  -> "pathinc: unrecognized option '--frobnicate'" and the hint to
//                            --help, exit code 2, nothing converted
//   pathinc -C work       -> the batch in work/
//   pathinc --keep-going  -> exit code 1 when any report occurred
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pathinc {

// The entry procedure that the start-up calls (see runtime/startup.h); returns the exit code.
std::int32_t ProgramEntry(void* instance, void* previous_instance,
                          const std::vector<std::string>& arguments, std::int32_t show_command);

// The host's ways to show the program's own texts: on Linux standard output for information and
// standard error for usage errors; on Windows the same handles or the console of the program
// that started it, and message boxes where there is neither (double-clicked).
void ShowInformation(std::string_view text);
void ShowUsageError(std::string_view text);
// The answer to --help: the usage text of this host, shown as ShowInformation shows it.
void ShowHelp();

}  // namespace pathinc
