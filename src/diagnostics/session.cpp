/*
 * Turns the events of a batch into warnings, a record and an exit code. RunStarting looks at the
 * folders once, before the batch; each file then passes through FileStarted, which opens its
 * record, the checks of its first line and walk, and FileDone, which closes it. The warnings of
 * these checks go through Warn, and whether one lands on a file or on the run depends on the
 * record open at that moment. RunEnded comes last, as it judges by the counts gathered until then.
 */
#include "diagnostics/session.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "codegen/identifiers.h"
#include "diagnostics/folder_survey.h"
#include "conversion/input_checks.h"
#include "driver/driver.h"
#include "files/host_files.h"
#include "runtime/quoted.h"
#include "svgimport/svg_folder.h"

namespace pathinc {
namespace {

// How many names of SVG files not converted the run's one warning about them lists.
constexpr std::size_t kSvgNamesListed = 3;

// BASIC names ignore letter case: the key two identifiers share when a program cannot tell them
// apart.
std::string IdentifierKey(std::string_view identifier) {
  std::string key(identifier);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return key;
}

// Going through u8string has the bytes read as UTF-8; a plain std::string would be read in the
// host's narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path HostPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Whether the import has yet to bring input/<svg_name> in: it has no .txt, or one older than it.
bool NotImportedYet(const std::string& svg_name) {
  std::error_code error;
  const auto text_time = std::filesystem::last_write_time(
      HostPath(InputFilePath(svgimport::TxtNameForSvg(svg_name))), error);
  if (error) return true;
  const auto svg_time = std::filesystem::last_write_time(HostPath(InputFilePath(svg_name)), error);
  // An SVG whose time cannot be read is not reported, and equal times count as imported: only a
  // strictly newer SVG is waiting.
  return !error && svg_time > text_time;
}

}  // namespace

DiagnosticSession::DiagnosticSession(const DiagnosticSettings& settings, DiagnosticOutput& output)
    : settings_(settings), output_(output) {}

void DiagnosticSession::RunStarting() {
  const FolderSurvey survey = SurveyCurrentFolder();
  total_files_ = survey.text_files;
  const std::string directory = EscapedName(survey.directory);
  if (!survey.has_input) {
    Warn({"", 0, 0,
          "no input/ folder in " + directory +
              ": nothing to convert (run pathinc in the folder that holds input/ and output/, "
              "or name that folder with -C DIR)"});
    return;
  }
  if (!survey.has_output && survey.text_files > 0) {
    Warn({"", 0, 0,
          "no output/ folder in " + directory +
              ": no include file can be written (create the folder first)"});
  }
  for (const std::string& name : survey.special_files) {
    Warn({EscapedName(InputFilePath(name)), 0, 0, "passed over: not a regular file"});
  }
  if (!settings_.svg_imported) {
    // Said once for the run, and only of SVG files that an import has not brought in yet.
    std::vector<std::string> waiting;
    for (const std::string& name : survey.svg_files) {
      if (NotImportedYet(name)) waiting.push_back(name);
    }
    if (waiting.empty()) return;
    std::string names;
    for (std::size_t i = 0; i < waiting.size() && i < kSvgNamesListed; ++i) {
      names += (i == 0 ? "" : ", ") + EscapedName(InputFilePath(waiting[i]));
    }
    // Five waiting files give three names and the ellipsis, while the count still says 5.
    if (waiting.size() > kSvgNamesListed) names += ", …";
    Warn({"", 0, 0,
          (waiting.size() == 1 ? std::string("1 SVG file")
                               : std::to_string(waiting.size()) + " SVG files") +
              " not converted (" + names +
              "): only input/*.txt files are read, and these have no .txt or one older than "
              "the SVG file (--import-svg imports the SVG files first)"});
  }
}

void DiagnosticSession::FileStarted(std::string_view file_name, std::string_view figure) {
  // The path as it is shown: a name's control bytes never reach a terminal or the log.
  FileRecord& file = record_.StartFile(EscapedName(InputFilePath(file_name)), std::string(figure));
  const auto [earlier, first] =
      first_for_output_.try_emplace(OutputFileKey(figure), file.input_path);
  if (!first) {
    Warn({file.input_path, 0, 0,
          "gives the same output file as " + earlier->second + " (" +
              EscapedName(OutputFilePath(figure)) +
              ", named after the file name up to its first '.'): this later file replaces "
              "what the earlier one wrote"});
    // The entry moves on to this file, the latest to claim the output: with star.a.txt, star.b.txt
    // and star.c.txt, the warning of the third names star.b.txt. The return skips the identifier
    // check, which a shared figure name would only set off as well.
    earlier->second = file.input_path;
    return;
  }
  // Two include files whose Subs and Functions a program cannot tell apart.
  const std::string names = FigureIdentifier(figure);
  const auto [same, new_identifier] =
      first_for_identifier_.try_emplace(IdentifierKey(names), file.input_path);
  // Unlike the output map, this entry stays with the first file, so a third clash names that one
  // too.
  if (!new_identifier) {
    Warn({file.input_path, 0, 0,
          "its include file names its Sub " + names + "Figure and its Function Create" + names +
              "Path, as that of " + same->second +
              " does (BASIC names ignore letter case, and every byte other than a letter, digit "
              "or underscore becomes '_'): a program cannot include both"});
  }
}

void DiagnosticSession::FirstLineRead(std::string_view path_data) {
  const FileRecord* file = record_.current();
  if (file == nullptr) return;
  for (Diagnostic& diagnostic : CheckFirstLine(file->input_path, path_data)) {
    Warn(std::move(diagnostic));
  }
}

void DiagnosticSession::WalkChecked(const std::vector<Diagnostic>& warnings) {
  for (const Diagnostic& diagnostic : warnings) Warn(diagnostic);
}

void DiagnosticSession::FileDone() {
  record_.EndFile();
  ++done_files_;
  // The total was counted before the batch, so files added since could push the count past it; the
  // larger of the two keeps "5 of 4" from being shown.
  output_.Progress(done_files_, std::max(total_files_, done_files_));
}

ReportAnswer DiagnosticSession::Show(std::string_view report_text) {
  // Recorded before the output asks for an answer, so the report is counted whatever the answer
  // is.
  record_.AddReport(report_text);
  const FileRecord* file = record_.current();
  return output_.Report(file != nullptr ? std::string_view(file->input_path) : std::string_view(),
                        report_text, settings_.keep_going);
}

// Quiet silences only the words: the warning still enters the record and its counts.
void DiagnosticSession::Warn(Diagnostic diagnostic) {
  if (!settings_.quiet) output_.Say(FormatDiagnostic(diagnostic));
  record_.AddWarning(diagnostic);
}

void DiagnosticSession::RunRefused(std::string_view reason) {
  // Said even under --quiet: it is why the run converted nothing.
  output_.Say(FormatError({"", 0, 0, std::string(reason)}));
}

void DiagnosticSession::ImportFailed(const Diagnostic& diagnostic) {
  output_.Say(FormatError(diagnostic));
  record_.AddImportFailure(diagnostic);
}

// The summary must be said before Finish, where the Windows output closes its log and reads
// whether anything was written.
int DiagnosticSession::RunEnded(std::int32_t entry_code) {
  record_.EndRun();
  if (record_.AnythingSaid() && !settings_.quiet) output_.Say(record_.SummaryLine());
  output_.Finish(record_);
  // The first cause that applies decides: a nonzero code of the batch, then a failed import, then
  // reports passed over under keep_going. A zero entry code with one failed import and two such
  // reports gives kExitSvgNotImported; warnings alone, or reports the user answered, leave
  // kExitDone.
  if (entry_code != 0) return entry_code;
  if (!record_.import_failures().empty()) return kExitSvgNotImported;
  return settings_.keep_going && record_.report_count() > 0 ? kExitReportsKeptGoing : kExitDone;
}

}  // namespace pathinc
