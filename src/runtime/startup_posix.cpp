#include <cstdio>
#include <string>
#include <vector>

#include "runtime/startup.h"

namespace pathinc {
namespace {

constexpr std::int32_t kShowDefault = 10;

}  // namespace

int RunProgram(EntryProcedure entry, int argc, char** argv) {
  // There is no other platform family to refuse here, and no COM to initialise.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  SetProgramFloatingPointState();
  const std::int32_t code = entry(nullptr, nullptr, arguments, kShowDefault);
  std::fflush(stdout);
  return code;
}

}  // namespace pathinc
