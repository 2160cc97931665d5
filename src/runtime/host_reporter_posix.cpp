/*
 * Hands out one shared terminal reporter that prompts on stderr, keeping stdout free of reports,
 * and reads answers from stdin.
 */
#include "runtime/host_reporter.h"

namespace pathinc {

Reporter& HostReporter() {
  static TerminalReporter reporter(stdin, stderr);
  return reporter;
}

}  // namespace pathinc
