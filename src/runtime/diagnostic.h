// A warning about doubtful input, as a value: whoever found it hands it on, and the diagnostics
// say it.
//
//   {"input/star.txt", 1, 17, "..."}  -> said as "input/star.txt:1:17: warning: ..."
//   {"", 0, 0, "..."}                 -> said as "pathinc: warning: ..."
#pragma once

#include <string>

namespace pathinc {

// `file` is the path as the program names it ("input/star.txt" on Linux, "input\star.txt" on
// Windows), empty for the run as a whole; `line` and `column` are 1-based positions in the
// file's own bytes, 0 when the warning is about the whole file.
struct Diagnostic {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
};

}  // namespace pathinc
