/*
 * Sets and reads back the x87 control word of the calling thread, and holds the help text. Both
 * versions of RunProgram load the word right before they call the entry, after the other start-up
 * steps, so the entry begins with the program's precision and rounding. The help text needs no
 * such state: the POSIX start-up prints it and returns before the word is loaded.
 */
#include "runtime/startup.h"

namespace pathinc {

void SetProgramFloatingPointState() {
  // fldcw takes its operand from memory only, hence the local copy. In 0x037F the low six bits
  // (0x3F) mask the six exceptions, bits 8 and 9 (both 1) select 64-bit significands, and bits 10
  // and 11 (both 0) round to nearest. SSE arithmetic has its own control register and is not
  // affected.
  const std::uint16_t word = kProgramControlWord;
  __asm__ volatile("fldcw %0" : : "m"(word));
}

std::uint16_t CurrentControlWord() {
  std::uint16_t word = 0;
  // The no-wait form stores the word without first raising a pending exception; volatile keeps
  // repeated reads from being merged into one.
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

const char* UsageText() {
  // One literal with static storage, so the caller frees nothing.
  return "Usage: pathinc [OPTION]...\n"
         "Turns path data into Direct2D include files. Reads the first line of every input/*.txt\n"
         "of the folder it runs in as path data (commands M L H V C S Q T A Z, all absolute, arcs\n"
         "with one radius) and writes output/<figure>.inc, <figure> being the file name up to its\n"
         "first \".\": a BASIC Sub <Figure>Figure that replays the figure into an\n"
         "ID2D1GeometrySink and a Function Create<Figure>Path, with every coordinate normalised\n"
         "so that the figure's bounds are centred on the origin with larger side 1.\n"
         "\n"
         "Options:\n"
         "  -C DIR, -CDIR   run in DIR as if started there\n"
         "  --keep-going    print every error report and answer it with OK without asking\n"
         "  --quiet         print no warnings and no summary (error reports still appear)\n"
         "  --import-svg    first import every input/*.svg into input/<name>.txt\n"
         "  --tight         with --import-svg: import without the icon's frame\n"
         "  --preview       after the batch, write output/preview.html showing every figure\n"
         "  --help          print this help and exit\n"
         "  --version       print the version, the commit and the build type, and exit\n"
         "\n"
         "Warnings have the form FILE:LINE:COLUMN: warning: ...; a run in which anything was\n"
         "reported or warned about ends with a summary line.\n"
         "\n"
         "When a file operation fails or path data runs short, an error report goes to standard\n"
         "error followed by \"[OK/Cancel]? \". Answer with an empty line, o/O or y/Y to continue,\n"
         "c/C to end the run (exit code 255); end of input also ends it. So `pathinc </dev/null`\n"
         "stops at the first error and `yes | pathinc` continues through every error.\n"
         "\n"
         "Exit status:\n"
         "  0    done\n"
         "  1    error reports occurred under --keep-going, or an SVG could not be imported\n"
         "  2    usage error: an unknown option or an operand (nothing is converted)\n"
         "  255  the run was ended from a report (Cancel, end of input, fatal error)\n"
         "\n"
         "Full documentation: man pathinc\n";
}

}  // namespace pathinc
