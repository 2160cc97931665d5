#include "runtime/startup.h"

namespace pathinc {

void SetProgramFloatingPointState() {
  const std::uint16_t word = kProgramControlWord;
  __asm__ volatile("fldcw %0" : : "m"(word));
}

std::uint16_t CurrentControlWord() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

}  // namespace pathinc
