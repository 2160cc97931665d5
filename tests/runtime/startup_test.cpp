#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pathinc {
namespace {

std::uint16_t seen_control_word = 0;
std::vector<std::string> seen_arguments;

std::int32_t RecordingEntry(void*, void*, const std::vector<std::string>& arguments,
                            std::int32_t show) {
  seen_control_word = CurrentControlWord();
  seen_arguments = arguments;
  return show == 10 ? 7 : -1;
}

TEST(StartupTest, EntryRunsWithExtendedPrecisionAndItsResultIsTheExitCode) {
  // Start from 53-bit precision, as some C runtimes leave the unit.
  const std::uint16_t double_precision = 0x027F;
  __asm__ volatile("fldcw %0" : : "m"(double_precision));
  char name[] = "pathinc";
  char arg1[] = "ignored";
  char arg2[] = "my \"dir\"";  // as it stands: nothing joins or splits it
  char* argv[] = {name, arg1, arg2, nullptr};
  EXPECT_EQ(RunProgram(RecordingEntry, 3, argv), 7);
  EXPECT_EQ(seen_control_word, kProgramControlWord);
  EXPECT_EQ(seen_arguments, (std::vector<std::string>{"ignored", "my \"dir\""}));
}

TEST(StartupTest, ExtendedPrecisionIsInEffect) {
  SetProgramFloatingPointState();
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-63L;  // lost with a 53-bit significand
  EXPECT_NE(one + tiny, one);
}

}  // namespace
}  // namespace pathinc
