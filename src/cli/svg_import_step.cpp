/*
 * Runs the import of the SVG folder and passes what it says to the session as diagnostics: errors
 * to ImportFailed, the rest to ImportWarning.
 */
#include "cli/svg_import_step.h"

#include "diagnostics/session.h"
#include "driver/svg_import_batch.h"
#include "svgimport/svg_folder.h"

namespace pathinc {

void ImportSvgInputs(bool tight, bool centerline_strokes, std::size_t jobs,
                     DiagnosticSession& session) {
  svgimport::ImportOptions options;
  options.tight = tight;
  // Turned round: the command line asks for centre lines, the importer for outlines.
  options.outline_strokes = !centerline_strokes;
  ImportSvgFolder(options, [&session](const svgimport::FileDiagnostic& said) {
    Diagnostic diagnostic{said.file, said.line, said.column, said.message};
    if (said.severity == svgimport::FileDiagnostic::Severity::kError) {
      session.ImportFailed(diagnostic);
    } else {
      session.ImportWarning(std::move(diagnostic));
    }
  }, jobs);
}

}  // namespace pathinc
