#include "driver/file_conversion.h"

#include <optional>
#include <utility>

#include "codegen/svg_path_consumer.h"
#include "conversion/walk_checks.h"
#include "files/host_files.h"
#include "pathdata/first_line.h"
#include "runtime/quoted.h"

namespace pathinc {
namespace {

// The walk checks as listeners of the conversion: told of the token list, the numbers and the
// result.
class WalkListener final : public ConversionObserver {
 public:
  WalkListener(WalkChecker& checker, std::vector<Diagnostic>& found)
      : checker_(checker), found_(found) {}
  void Scanned(const TokenList& tokens) override { checker_.Scanned(tokens); }
  void Converted(const TokenList& tokens, const Conversion& result) override {
    found_ = checker_.Finish(tokens, result);
  }

 private:
  WalkChecker& checker_;
  std::vector<Diagnostic>& found_;
};

}  // namespace

std::string_view FigureName(std::string_view file_name) {
  return file_name.substr(0, file_name.find('.'));
}

FileResult ConvertFile(Converter& converter, const std::string& file_name, const FileWants& wants,
                       TextPieces* pieces, std::size_t piece_size) {
  FileResult result;
  {
    NameTag tag(result.read_reports, "WINMAIN ");
    DataFile file(result.read_reports);
    file.OpenForReading(InputFilePath(file_name));
    file.ReadLine(result.path_data);
    file.Close();
  }
  ConvertRead(converter, file_name, result, wants, pieces, piece_size);
  return result;
}

void ConvertRead(Converter& converter, const std::string& file_name, FileResult& result,
                 const FileWants& wants, TextPieces* pieces, std::size_t piece_size) {
  ConversionHooks hooks;
  // After a failed open or read the path data is not what the file holds: its report says so.
  WalkChecker checker;
  std::optional<WalkListener> walk;
  const std::string_view data = PathDataOf(result.path_data);
  if (wants.walk_checks && result.read_reports.empty()) {
    // The conversion reads the path data without a byte-order mark; columns count the file's
    // bytes.
    checker.Start(EscapedName(InputFilePath(file_name)), data,
                  result.path_data.size() - data.size());
    walk.emplace(checker, result.walk_warnings);
    hooks.numbers = &checker;
    hooks.observer = &*walk;
    result.walk_checked = true;
  }
  SvgPathConsumer drawing;
  if (wants.drawing) hooks.events = &drawing;

  {
    NameTag tag(result.conversion_reports, "WINMAIN ");
    const std::string_view figure = FigureName(file_name);
    Reports& reports = result.conversion_reports;
    result.conversion =
        pieces != nullptr
            ? converter.ConvertInPieces(data, figure, *pieces, piece_size, reports, hooks)
            : converter.Convert(data, figure, reports, hooks);
  }
  if (wants.drawing) {
    result.drawing.figure_count = drawing.figure_count();
    result.drawing.segment_count = drawing.segment_count();
    result.drawing.nonzero = drawing.nonzero();
    result.drawing.d = drawing.TakePathData();
    result.drawing.d.shrink_to_fit();
  }
}

}  // namespace pathinc
