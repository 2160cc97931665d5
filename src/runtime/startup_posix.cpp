#include <cstdio>
#include <string>
#include <vector>

#include "runtime/command_line.h"
#include "runtime/startup.h"

namespace pathinc {
namespace {

// What the command line of the program, after its own name, reads: the arguments as Windows
// would have them in one text, so that the entry splits them back alike on every host.
std::string CommandLineAfterName(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return JoinCommandLine(arguments);
}

constexpr std::int32_t kShowDefault = 10;

}  // namespace

int RunProgram(EntryProcedure entry, int argc, char** argv) {
  // There is no other platform family to refuse here, and no COM to initialise.
  const std::string command_line = CommandLineAfterName(argc, argv);
  SetProgramFloatingPointState();
  const std::int32_t code = entry(nullptr, nullptr, command_line.c_str(), kShowDefault);
  std::fflush(stdout);
  return code;
}

}  // namespace pathinc
