#include <unistd.h>

#include "diagnostics/diagnostic_output.h"
#include "runtime/host_reporter.h"

namespace pathinc {

std::unique_ptr<DiagnosticOutput> HostDiagnosticOutput() {
  const bool err_is_terminal = ::isatty(STDERR_FILENO) == 1;
  // Typed answers echo their line end on the terminal that shows the prompt; piped ones do not.
  const bool answers_echoed = err_is_terminal && ::isatty(STDIN_FILENO) == 1;
  return std::make_unique<TerminalOutput>(stderr, HostReporter(), err_is_terminal, answers_echoed);
}

}  // namespace pathinc
