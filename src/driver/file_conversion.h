// One input file's turn of work as a value: the file read, its path data converted, its walk
// checked and drawn. Nothing is shown and nothing is written here (but the pieces of a large
// text handed to the caller's TextPieces): the batch loop shows the reports and the warnings of
// the result in the file's turn, and writes its text. Answering a report never changes a
// conversion (a missing number reads as 0), so a result made ahead of its turn, on another
// thread, is the result the turn would have made.
//
//   FileResult r = ConvertFile(converter, "wedge.txt", {.walk_checks = true});
//     r.path_data -> "M 0 0 L 10 0 L 10 10 Z"     r.read_reports -> none
//     r.conversion.text -> "#Include This Once\r\n" ...
//     r.conversion_reports -> none                 r.walk_warnings -> none
//   ConvertFile(converter, "short.txt", ...) of "M 0 0 L 5":
//     r.conversion_reports -> {9, "SVG_GETS", 1} twice (the builder's, then the generator's)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/generator.h"
#include "conversion/converter.h"
#include "runtime/diagnostic.h"
#include "runtime/errors.h"

namespace pathinc {

// What a run wants of each file beside its text.
struct FileWants {
  bool walk_checks = false;  // the warnings of the walk (see walk_checks.h)
  bool drawing = false;      // the figure as SVG path data, for the preview page
};

// The figure as the preview page draws it, from the walk its text was written from.
struct FileDrawing {
  std::string d;
  std::int64_t figure_count = 0;
  std::int64_t segment_count = 0;
  bool nonzero = false;  // filled by the nonzero rule (F1), else even-odd
};

struct FileResult {
  std::string path_data;  // the first line as read (empty after a failed read)
  Reports read_reports;   // of opening and reading the input ("WINMAIN ")
  Conversion conversion;  // made also after a failed read, of the empty line
  Reports conversion_reports;  // of the builder and the generator, in the order raised
  bool walk_checked = false;   // the walk was checked: after a failed read it is not
  std::vector<Diagnostic> walk_warnings;
  FileDrawing drawing;  // when wanted
};

// The text before the first "." of the file name; the whole name when it has none.
std::string_view FigureName(std::string_view file_name);

// Reads input/<file_name> and converts its first line with `converter`. With `pieces`, a text
// that is sure to come out whole goes there in pieces of about `piece_size` bytes as it is made
// (see Converter::ConvertInPieces); otherwise it is kept whole in the result.
FileResult ConvertFile(Converter& converter, const std::string& file_name, const FileWants& wants,
                       TextPieces* pieces = nullptr, std::size_t piece_size = 0);

// The second half of ConvertFile: converts `result.path_data`, read from input/<file_name> with
// `result.read_reports`, into the rest of `result`.
void ConvertRead(Converter& converter, const std::string& file_name, FileResult& result,
                 const FileWants& wants, TextPieces* pieces = nullptr, std::size_t piece_size = 0);

}  // namespace pathinc
