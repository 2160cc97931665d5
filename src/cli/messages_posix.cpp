/*
 * Puts the program's own texts on the standard streams, byte for byte and without adding a
 * newline.
 */
#include <cstdio>

#include "cli/options.h"
#include "cli/program.h"

namespace pathinc {

void ShowInformation(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void ShowUsageError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void ShowHelp() {
  ShowInformation(UsageText());
}

}  // namespace pathinc
