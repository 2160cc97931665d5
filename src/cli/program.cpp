/*
 * Carries one run from its arguments to its exit code. Usage errors, --help and --version are
 * answered first and return before any diagnostics are set up. After the change of directory come
 * the import, the batch and the preview page, in that order, around one shared DiagnosticSession,
 * which is given the batch's code last and returns the exit code.
 */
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
#include "runtime/version.h"
#include "runtime/errors.h"
#include "runtime/exit_codes.h"
#include "runtime/ordered_window.h"
#include "runtime/quoted.h"

namespace pathinc {

std::int32_t ProgramEntry(void* instance, void* previous_instance,
                          const std::vector<std::string>& arguments, std::int32_t show_command) {
  const ParsedOptions parsed = ParseOptions(arguments);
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
  // Has to come before the import and the batch, which look for input/ and output/ in the current
  // directory.
  if (options.directory) {
    std::string reason;
    if (!ChangeDirectory(*options.directory, reason)) {
      ShowUsageError("pathinc: cannot change to directory " + Quoted(*options.directory) + ": " +
                     reason + "\n");
      return kExitUsage;
    }
  }

  // Declared before the session, which is built on a reference to it, so that it is destroyed
  // after the session.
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
  // Without --preview the session itself observes the batch; the cast gives both arms the common
  // type BatchObserver.
  ScopedBatchObserver observer(preview ? static_cast<BatchObserver&>(*preview) : session);
  const std::size_t jobs = options.jobs != 0 ? options.jobs : OrderedWindow::DefaultWorkers();
  if (options.import_svg) {
    ImportSvgInputs(options.tight, options.centerline_strokes, jobs, session);
  }
  session.RunStarting();
  // The batch's entry point, with the run's threads.
  static_cast<void>(instance);
  static_cast<void>(previous_instance);
  static_cast<void>(show_command);
  const std::int32_t code = RunBatch(jobs);
  // A run ended from a report has ended the process before this point: it writes no page.
  if (preview) preview->WritePage(session.record());
  return session.RunEnded(code);
}

}  // namespace pathinc
