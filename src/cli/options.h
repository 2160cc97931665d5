// The options of the program. There are no operands.
//
//   ParseOptions({})                        -> run with the defaults
//   ParseOptions({"--keep-going", "-C", "x"}) -> keep_going, directory "x"
//   ParseOptions({"-Cx"})                   -> directory "x"
//   ParseOptions({"-h"})                    -> error, offending "-h"
//   ParseOptions({"somedir"})               -> error, offending "somedir"
//   ParseOptions({"-C"})                    -> error: option requires an argument -- 'C'
//   ParseOptions({"--jobs", "1"})            -> jobs 1 (also "--jobs=1")
//   ParseOptions({"--jobs", "0"})            -> error: --jobs takes a whole number from 1 to 64
//   ParseOptions({"--import-svg", "--strokes=centerline"}) -> strokes as centre lines
//   ParseOptions({"--strokes=centerline"})  -> error: option '--strokes' needs '--import-svg'
//   ParseOptions({"--strokes=thin"})        -> error: --strokes takes outline or centerline
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pathinc {

struct Options {
  bool help = false;
  bool version = false;
  bool keep_going = false;  // reports answered OK without asking; exit 1 when any occurred
  bool quiet = false;       // no warnings and no summary
  bool import_svg = false;  // import input/*.svg into input/*.txt first
  bool tight = false;       // import without the icon's frame
  // --strokes=centerline: the import writes strokes as centre lines, not as filled outlines.
  bool centerline_strokes = false;
  bool strokes_given = false;  // --strokes was given (either value)
  bool preview = false;     // write output/preview.html after the batch
  std::optional<std::string> directory;  // -C DIR: run there
  std::size_t jobs = 0;  // --jobs N: threads that convert and import; 0 for the host's default
};

struct ParsedOptions {
  Options options;
  // The first line of the usage error, empty when the arguments are fine.
  std::string error;
};

ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// The text of --help: every option and the exit codes.
const char* UsageText();

// The second line of every usage error.
inline constexpr char kTryHelp[] = "Try 'pathinc --help' for more information.";

}  // namespace pathinc
