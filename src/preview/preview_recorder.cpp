/*
 * Builds one preview tile per file while passing the batch's events on to the next observer, then
 * completes the tiles and writes the page. Events go to the next observer first and are then
 * recorded in the newest tile, so FileStarted has to come before a file's other events. The tiles
 * and the first-line lengths are parallel vectors that must grow and be emptied together. After
 * the batch, WritePage surveys the folder and has TakeTiles join the tiles to the run's record by
 * position and look for SVG originals.
 */
#include "preview/preview_recorder.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "diagnostics/folder_survey.h"
#include "files/host_files.h"
#include "preview/preview_original.h"
#include "files/regular_file.h"
#include "runtime/errors.h"
#include "runtime/quoted.h"

namespace pathinc {
namespace {

// How much of a .txt after its first line is read for notes.
constexpr std::size_t kNotesLimit = 1 << 16;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The name must be longer than the suffix, so ".svg" alone is refused and ImportedFigure never
// ends up with an empty name.
bool EndsWithSvg(std::string_view name) {
  constexpr std::string_view kSvg = ".svg";
  if (name.size() <= kSvg.size()) return false;
  const std::string_view tail = name.substr(name.size() - kSvg.size());
  return std::equal(tail.begin(), tail.end(), kSvg.begin(),
                    [](char a, char b) { return Lower(a) == b; });
}

// The figure name an import gives an SVG file: its name without ".svg", each "." as "_".
std::string ImportedFigure(std::string_view svg_name) {
  // Relies on the caller having checked EndsWithSvg, since four characters are taken off unseen:
  // "my.star.SVG" gives "my_star".
  std::string figure(svg_name.substr(0, svg_name.size() - 4));
  std::replace(figure.begin(), figure.end(), '.', '_');
  return figure;
}

// The words of `note` that end in ".svg", without any folder before them.
std::vector<std::string_view> SvgNamesIn(std::string_view note) {
  // The views point into `note`, which must outlive them. In "from art/star.svg, scaled" the comma
  // ends the second word and the slash cuts its folder, which leaves "star.svg".
  std::vector<std::string_view> names;
  auto is_gap = [](char c) {
    return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '(' || c == ')' || c == ',' ||
           c == ';' || c == ':' || c == '<' || c == '>';
  };
  std::size_t at = 0;
  while (at < note.size()) {
    while (at < note.size() && is_gap(note[at])) ++at;
    std::size_t end = at;
    while (end < note.size() && !is_gap(note[end])) ++end;
    // After trailing gaps the word is empty; EndsWithSvg turns it down and the loop ends.
    std::string_view word = note.substr(at, end - at);
    const std::size_t slash = word.find_last_of("/\\");
    if (slash != std::string_view::npos) word.remove_prefix(slash + 1);
    if (EndsWithSvg(word)) names.push_back(word);
    at = end;
  }
  return names;
}

std::string WithoutCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace

std::string PreviewPagePath() {
  // The output folder as the include files are named in it: "output/" + figure + ".inc".
  std::string path = OutputFilePath("");
  // An empty figure name gives the folder, its separator and ".inc"; taking the suffix off leaves
  // the folder ready for the page's own name.
  path.resize(path.size() - std::string_view(".inc").size());
  return path + "preview.html";
}

std::vector<std::string> ReadImportNotes(const std::string& input_path,
                                         std::size_t first_line_size) {
  std::vector<std::string> notes;
  std::string rest;
  std::uint64_t size = 0;
  if (ReadRegularFilePart(input_path, first_line_size, kNotesLimit, rest, size) !=
      FileRead::kRead) {
    return notes;
  }
  // What is left of the first line (its line end) comes before the first line feed.
  std::size_t at = rest.find('\n');
  // `at` stands on the line feed before the line to be read. With "\r\n# a\r\nb" it starts at 1,
  // the line from 2 to 6 gives the note "a", and "b" is passed over as the last line.
  while (at != std::string::npos && at < rest.size()) {
    const std::size_t begin = at + 1;
    // When no line feed follows, find gives npos, the largest value, so min picks the end of the
    // text and an unended last line still counts.
    const std::size_t end = std::min(rest.find('\n', begin), rest.size());
    std::string_view line = std::string_view(rest).substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("# ")) notes.emplace_back(line.substr(2));
    at = end < rest.size() ? end : std::string::npos;
  }
  return notes;
}

std::string FindImportedSvg(std::string_view figure, const std::vector<std::string>& notes,
                            const std::vector<std::string>& svg_files) {
  // A name in a note wins over the figure's own name, and earlier notes win over later ones. The
  // match with `svg_files` is exact, letter case included.
  for (const std::string& note : notes) {
    for (std::string_view named : SvgNamesIn(note)) {
      const auto found = std::find(svg_files.begin(), svg_files.end(), named);
      if (found != svg_files.end()) return *found;
    }
  }
  for (const std::string& svg : svg_files) {
    if (EndsWithSvg(svg) && ImportedFigure(svg) == figure) return svg;
  }
  return {};
}

PreviewRecorder::PreviewRecorder(BatchObserver& next) : next_(next) {}

void PreviewRecorder::FileStarted(std::string_view file_name, std::string_view figure) {
  next_.FileStarted(file_name, figure);
  PreviewTile& tile = tiles_.emplace_back();
  tile.figure = figure;
  tile.file_name = file_name;
  tile.sub_name = PreviewSubName(figure);
  tile.function_name = PreviewFunctionName(figure);
  // Keeps the two vectors the same length; the zero stands until FirstLineRead replaces it.
  first_line_sizes_.push_back(0);
}

void PreviewRecorder::FirstLineRead(std::string_view path_data) {
  next_.FirstLineRead(path_data);
  if (tiles_.empty()) return;
  // The page shows the beginning only; one byte more tells it that the data was cut.
  tiles_.back().path_data = path_data.substr(0, kPreviewPathDataShown + 1);
  // The length of the whole line, not of the piece kept above: ReadImportNotes uses it as the
  // offset at which to start reading.
  first_line_sizes_.back() = path_data.size();
}

FileWants PreviewRecorder::Wants() const {
  // Adds to what the next observer asks for instead of replacing it, because both are served by
  // the same conversion. FileConverted reads the drawing requested here.
  FileWants wants = next_.Wants();
  wants.drawing = true;
  return wants;
}

void PreviewRecorder::FileConverted(const FileResult& result) {
  next_.FileConverted(result);
  if (tiles_.empty()) return;
  PreviewTile& tile = tiles_.back();
  const Conversion& conversion = result.conversion;
  tile.complete = conversion.complete;
  tile.bounds = NormaliseBounds(conversion.bounds, conversion.normalisation);
  tile.figure_count = result.drawing.figure_count;
  tile.segment_count = result.drawing.segment_count;
  tile.nonzero = result.drawing.nonzero;
  tile.d = result.drawing.d;
}

void PreviewRecorder::FileDone() {
  next_.FileDone();
}

std::vector<PreviewTile> PreviewRecorder::TakeTiles(const RunRecord& record,
                                                    const std::vector<std::string>& svg_files) {
  std::vector<PreviewTile> tiles = std::move(tiles_);
  std::vector<std::size_t> first_line_sizes = std::move(first_line_sizes_);
  // A moved-from vector has no promised content, so both are cleared to let the recorder start
  // again from nothing.
  tiles_.clear();
  first_line_sizes_.clear();

  const std::vector<FileRecord>& files = record.files();
  // Tiles and records are matched by index alone. If the counts differ, no tile gets reports or
  // warnings from the record, as they could belong to another file.
  if (files.size() == tiles.size()) {
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      const FileRecord& file = files[i];
      for (const std::string& report : file.reports) {
        tiles[i].reports.push_back(WithoutCarriageReturns(report));
      }
      // The record may count more reports than it keeps: 250 counted with 100 kept adds "250
      // reports in all; the first 100 are shown".
      if (file.report_count > file.reports.size()) {
        tiles[i].diagnostics.push_back(
            {PreviewDiagnostic::Severity::kError,
             std::to_string(file.report_count) + " reports in all; the first " +
                 std::to_string(file.reports.size()) + " are shown"});
      }
      for (const Diagnostic& warning : file.warnings) {
        tiles[i].diagnostics.push_back(
            {PreviewDiagnostic::Severity::kWarning, FormatDiagnostic(warning)});
      }
    }
  }

  // Imported figures: only looked for when input/ holds SVG files.
  if (svg_files.empty()) return tiles;
  // Grouped once by file, so each tile finds the warnings about its SVG by path without going
  // through the whole list.
  std::map<std::string, std::vector<const Diagnostic*>> svg_warnings;
  for (const Diagnostic& warning : record.run_warnings()) {
    svg_warnings[warning.file].push_back(&warning);
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    PreviewTile& tile = tiles[i];
    std::vector<std::string> notes =
        ReadImportNotes(InputFilePath(tile.file_name), first_line_sizes[i]);
    // Notes are required before any SVG is looked for, so a figure that merely shares its name
    // with an SVG file is not taken for an import.
    if (notes.empty()) continue;
    const std::string svg = FindImportedSvg(tile.figure, notes, svg_files);
    if (svg.empty()) continue;
    // Moved only now, because the search above still needed the notes.
    tile.notes = std::move(notes);
    const std::string svg_path = InputFilePath(svg);
    tile.original = LoadPreviewOriginal(svg);
    // The warnings name the file as it was named, or escaped.
    auto said = svg_warnings.find(svg_path);
    if (said == svg_warnings.end()) said = svg_warnings.find(EscapedName(svg_path));
    if (said != svg_warnings.end()) {
      for (const Diagnostic* warning : said->second) {
        tile.diagnostics.push_back(
            {PreviewDiagnostic::Severity::kWarning, FormatDiagnostic(*warning)});
      }
    }
  }
  return tiles;
}

void PreviewRecorder::WritePage(const RunRecord& record) {
  Reports reports;
  // Declared after `reports`, so it is destroyed first; its destructor still writes to them.
  NameTag tag(reports, "PREVIEW ");
  const FolderSurvey survey = SurveyCurrentFolder();
  if (!survey.has_input) {
    // The tiles are dropped here too, so that they cannot turn up in a later page.
    tiles_.clear();
    first_line_sizes_.clear();
    return;
  }
  const std::vector<PreviewTile> tiles = TakeTiles(record, survey.svg_files);
  WritePreviewPage(PreviewPagePath(), PreviewPage(tiles), reports);
  // Comes last because it may end the process; by then the attempt to write the page is over.
  ShowReports(reports);
}

}  // namespace pathinc
