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

const char* UsageText() {
  return "pathinc " PATHINC_VERSION
         " - turns path data into Direct2D include files\n"
         "\n"
         "Usage: pathinc            (in the folder that holds input/ and output/)\n"
         "       pathinc --help | --version\n"
         "\n"
         "Reads the first line of every input/*.txt as path data (commands M L H V C S Q T A Z,\n"
         "all absolute, arcs with one radius) and writes output/<figure>.inc, <figure> being the\n"
         "file name up to its first \".\": a BASIC Sub <Figure>Figure that replays the figure "
         "into\n"
         "an ID2D1GeometrySink and a Function Create<Figure>Path, with every coordinate\n"
         "normalised so that the figure's bounds are centred on the origin with larger side 1.\n"
         "\n"
         "When a file operation fails or path data runs short, an error report goes to standard\n"
         "error followed by \"[OK/Cancel]? \". Answer with an empty line, o/O or y/Y to continue,\n"
         "c/C to end the run (exit code 255); end of input also ends it. So `pathinc </dev/null` "
         "stops\n"
         "at the first error and `yes | pathinc` continues through every error.\n"
         "Exit code: 0 after a normal run, 255 when a run was ended from a report.\n";
}

}  // namespace pathinc
