#include "diagnostics/session.h"

#include <algorithm>

#include "codegen/identifiers.h"
#include "diagnostics/folder_survey.h"
#include "diagnostics/input_checks.h"
#include "driver/driver.h"
#include "driver/host_files.h"

namespace pathinc {
namespace {

// True when `identifier` is `figure` with no more than its first letter upper-cased.
bool EqualAsIdentifier(std::string_view identifier, std::string_view figure) {
  if (identifier.size() != figure.size()) return false;
  if (figure.empty()) return true;
  return identifier.substr(1) == figure.substr(1) &&
         (identifier[0] == figure[0] || (figure[0] >= 'a' && figure[0] <= 'z'));
}

// Starts the walk checks of one file's first line. The conversion reads the path data without a
// byte-order mark; columns count the file's bytes.
void StartWalkChecks(WalkChecker& checker, std::string input_path, std::string_view first_line) {
  const std::string_view data = PathDataOf(first_line);
  checker.Start(std::move(input_path), data, first_line.size() - data.size());
}

// The checks of a file's walk made ahead of its turn: the same checks as in the turn, with what
// they find kept for the turn.
class WalkWatch final : public AheadWatch, public ConversionObserver {
 public:
  WalkWatch(std::string input_path, std::string_view path_data) {
    StartWalkChecks(checker_, std::move(input_path), path_data);
  }
  ConversionHooks Hooks() override { return ConversionHooks{nullptr, &checker_, this}; }
  void Scanned(const TokenList& tokens) override { checker_.Scanned(tokens); }
  void Converted(const TokenList& tokens, const Conversion& result) override {
    found_ = checker_.Finish(tokens, result);
  }
  std::vector<Diagnostic>& found() { return found_; }

 private:
  WalkChecker checker_;
  std::vector<Diagnostic> found_;
};

}  // namespace

DiagnosticSession::DiagnosticSession(const DiagnosticSettings& settings, DiagnosticOutput& output)
    : settings_(settings), output_(output) {}

void DiagnosticSession::RunStarting() {
  const FolderSurvey survey = SurveyCurrentFolder();
  total_files_ = survey.text_files;
  if (!survey.has_input) {
    Warn({"", 0, 0,
          "no input/ folder in " + survey.directory +
              ": nothing to convert (run pathinc in the folder that holds input/ and output/, "
              "or name that folder with -C DIR)"});
    return;
  }
  if (!survey.has_output && survey.text_files > 0) {
    Warn({"", 0, 0,
          "no output/ folder in " + survey.directory +
              ": no include file can be written (create the folder first)"});
  }
  if (!settings_.svg_imported) {
    for (const std::string& name : survey.svg_files) {
      Warn({InputFilePath(name), 0, 0,
            "SVG file not converted: only input/*.txt files are read (--import-svg imports the "
            "SVG files first)"});
    }
  }
}

void DiagnosticSession::FileStarted(std::string_view file_name, std::string_view figure) {
  FileRecord& file = record_.StartFile(InputFilePath(file_name), std::string(figure));
  const auto [earlier, first] =
      first_for_output_.try_emplace(OutputFileKey(figure), file.input_path);
  if (!first) {
    Warn({file.input_path, 0, 0,
          "gives the same output file as " + earlier->second + " (" + OutputFilePath(figure) +
              ", named after the file name up to its first '.'): this later file replaces "
              "what the earlier one wrote"});
    earlier->second = file.input_path;
  }
  const std::string names = FigureIdentifier(figure);
  if (!EqualAsIdentifier(names, figure)) {
    Warn({file.input_path, 0, 0,
          "the figure name '" + std::string(figure) +
              "' is no BASIC identifier: the include file names its Sub " + names +
              "Figure and its Function Create" + names +
              "Path (every byte other than a letter, digit or underscore becomes '_', and a name "
              "that does not begin with a letter gets 'F' in front)"});
  }
}

void DiagnosticSession::FirstLineRead(std::string_view path_data) {
  checking_walk_ = false;
  const FileRecord* file = record_.current();
  if (file == nullptr) return;
  for (Diagnostic& diagnostic : CheckFirstLine(file->input_path, path_data)) {
    Warn(std::move(diagnostic));
  }
  // After a failed open or read the path data is not what the file holds: the report said it.
  if (file->report_count > 0) return;
  StartWalkChecks(walk_checker_, file->input_path, path_data);
  checking_walk_ = true;
}

ConversionHooks DiagnosticSession::ConversionHooksFor() {
  ConversionHooks hooks;
  if (checking_walk_) {
    hooks.numbers = &walk_checker_;
    hooks.observer = this;
  }
  return hooks;
}

std::unique_ptr<AheadWatch> DiagnosticSession::WatchAhead(std::string_view file_name,
                                                          std::string_view path_data) const {
  return std::make_unique<WalkWatch>(InputFilePath(file_name), path_data);
}

void DiagnosticSession::WatchedAhead(AheadWatch& watch) {
  if (!checking_walk_) return;
  checking_walk_ = false;
  // Made by WatchAhead above.
  for (Diagnostic& diagnostic : static_cast<WalkWatch&>(watch).found()) {
    Warn(std::move(diagnostic));
  }
}

void DiagnosticSession::Scanned(const TokenList& tokens) {
  walk_checker_.Scanned(tokens);
}

void DiagnosticSession::Converted(const TokenList& tokens, const Conversion& result) {
  if (!checking_walk_) return;
  checking_walk_ = false;
  for (Diagnostic& diagnostic : walk_checker_.Finish(tokens, result)) Warn(std::move(diagnostic));
}

void DiagnosticSession::FileDone() {
  checking_walk_ = false;
  record_.EndFile();
  ++done_files_;
  output_.Progress(done_files_, std::max(total_files_, done_files_));
}

ReportAnswer DiagnosticSession::Show(std::string_view report_text) {
  record_.AddReport(report_text);
  const FileRecord* file = record_.current();
  return output_.Report(file != nullptr ? std::string_view(file->input_path) : std::string_view(),
                        report_text, settings_.keep_going);
}

void DiagnosticSession::Warn(Diagnostic diagnostic) {
  if (!settings_.quiet) output_.Say(FormatDiagnostic(diagnostic));
  record_.AddWarning(diagnostic);
}

void DiagnosticSession::ImportFailed(const Diagnostic& diagnostic) {
  output_.Say(FormatError(diagnostic));
  record_.AddImportFailure(diagnostic);
}

int DiagnosticSession::RunEnded(std::int32_t entry_code) {
  record_.EndRun();
  if (record_.AnythingSaid() && !settings_.quiet) output_.Say(record_.SummaryLine());
  output_.Finish(record_);
  if (entry_code != 0) return entry_code;
  if (!record_.import_failures().empty()) return kExitSvgNotImported;
  return settings_.keep_going && record_.report_count() > 0 ? kExitReportsKeptGoing : kExitDone;
}

}  // namespace pathinc
