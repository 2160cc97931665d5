#include "cli/program.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/svg_import_step.h"
#include "diagnostics/diagnostic_output.h"
#include "diagnostics/folder_survey.h"
#include "diagnostics/session.h"
#include "driver/batch_observer.h"
#include "driver/driver.h"
#include "preview/preview_recorder.h"
#include "runtime/command_line.h"
#include "runtime/version.h"
#include "runtime/errors.h"
#include "runtime/exit_codes.h"

namespace pathinc {

std::int32_t ProgramEntry(void* instance, void* previous_instance, const char* command_line,
                          std::int32_t show_command) {
  const ParsedOptions parsed = ParseOptions(SplitCommandLine(command_line));
  if (!parsed.error.empty()) {
    ShowUsageError(parsed.error + "\n" + kTryHelp + "\n");
    return kExitUsage;
  }
  const Options& options = parsed.options;
  if (options.help) {
    ShowHelp();
    return kExitDone;
  }
  if (options.version) {
    ShowInformation(VersionText());
    return kExitDone;
  }
  if (options.directory) {
    std::string reason;
    if (!ChangeDirectory(*options.directory, reason)) {
      ShowUsageError("pathinc: cannot change to directory '" + *options.directory + "': " + reason +
                     "\n");
      return kExitUsage;
    }
  }

  const std::unique_ptr<DiagnosticOutput> output = HostDiagnosticOutput();
  DiagnosticSettings settings;
  settings.keep_going = options.keep_going;
  settings.quiet = options.quiet;
  settings.svg_imported = options.import_svg;
  DiagnosticSession session(settings, *output);
  ScopedReporter reporter(session);
  // --preview: the page's recorder watches the batch in front of the diagnostics.
  std::optional<PreviewRecorder> preview;
  if (options.preview) preview.emplace(session);
  ScopedBatchObserver observer(preview ? static_cast<BatchObserver&>(*preview) : session);
  if (options.import_svg) ImportSvgInputs(options.tight, session);
  session.RunStarting();
  const std::int32_t code = WinMain(instance, previous_instance, command_line, show_command);
  // A run ended from a report has ended the process before this point: it writes no page.
  if (preview) preview->WritePage(session.record());
  return session.RunEnded(code);
}

}  // namespace pathinc
