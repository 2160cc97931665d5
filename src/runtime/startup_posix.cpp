#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/startup.h"
#include "runtime/version.h"

namespace pathinc {
namespace {

// What the command line of the program, after its own name, reads.
std::string CommandLineAfterName(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

constexpr std::int32_t kShowDefault = 10;

}  // namespace

int RunProgram(EntryProcedure entry, int argc, char** argv) {
  // The program takes no arguments; these two are for the people who run it.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(UsageText(), stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    }
  }
  // There is no other platform family to refuse here, and no COM to initialise.
  const std::string command_line = CommandLineAfterName(argc, argv);
  SetProgramFloatingPointState();
  const std::int32_t code = entry(nullptr, nullptr, command_line.c_str(), kShowDefault);
  std::fflush(stdout);
  return code;
}

}  // namespace pathinc
