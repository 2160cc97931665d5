/*
 * Checks how command lines are parsed and what the usage text mentions. Each table row goes
 * through ParseOptions, and Describe flattens the result into one string, so a single comparison
 * covers the flags, the folder, the job count and the exact error wording. An error replaces
 * everything else in that string, so an error row shows nothing of the options read before it. The
 * usage test looks only for the presence of words, not their order or layout.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>

namespace pathinc {
namespace {

// The options as one line of text, to compare whole results in a table.
std::string Describe(const ParsedOptions& parsed) {
  if (!parsed.error.empty()) return "error: " + parsed.error;
  const Options& o = parsed.options;
  std::string text;
  // The order here fixes the order of words in the result, whatever the order of the arguments:
  // `--jobs=2 --quiet` reads "quiet jobs=2". A new flag needs an entry here, or the table cannot
  // see it.
  const std::pair<bool, const char*> flags[] = {
      {o.help, "help"},       {o.version, "version"},       {o.keep_going, "keep-going"},
      {o.quiet, "quiet"},     {o.import_svg, "import-svg"}, {o.tight, "tight"},
      {o.preview, "preview"}, {o.centerline_strokes, "centerline"},
  };
  for (const auto& [set, name] : flags) {
    if (set) text += std::string(text.empty() ? "" : " ") + name;
  }
  // Tests whether a folder was given, not whether it is empty: an empty one would show as "dir=".
  if (o.directory) text += std::string(text.empty() ? "" : " ") + "dir=" + *o.directory;
  // Zero stands for "not given". It cannot be confused with a request, since the table expects
  // `--jobs 0` to be an error.
  if (o.jobs != 0) text += std::string(text.empty() ? "" : " ") + "jobs=" + std::to_string(o.jobs);
  return text;
}

TEST(OptionsTest, Table) {
  struct Case {
    std::vector<std::string> arguments;
    const char* expected;
  };
  // Some rows fix precedence: `--help` lifts the need for `--import-svg`, and the last `--strokes`
  // wins. Outline adds no word, so only the error row for `--strokes=outline` alone shows that
  // giving it is noticed.
  const Case cases[] = {
      {{}, ""},
      {{"--help"}, "help"},
      {{"--version"}, "version"},
      {{"--keep-going", "--quiet"}, "keep-going quiet"},
      {{"--import-svg", "--tight", "--preview"}, "import-svg tight preview"},
      {{"--tight", "--import-svg"}, "import-svg tight"},  // in either order
      {{"--tight"}, "error: pathinc: option '--tight' needs '--import-svg'"},
      {{"--tight", "--help"}, "help tight"},
      {{"--import-svg", "--strokes=centerline"}, "import-svg centerline"},
      {{"--strokes=centerline", "--import-svg"}, "import-svg centerline"},
      {{"--import-svg", "--strokes=outline"}, "import-svg"},
      {{"--import-svg", "--strokes=centerline", "--strokes=outline"}, "import-svg"},
      {{"--strokes=centerline"}, "error: pathinc: option '--strokes' needs '--import-svg'"},
      {{"--strokes=outline"}, "error: pathinc: option '--strokes' needs '--import-svg'"},
      {{"--import-svg", "--strokes=thin"},
       "error: pathinc: --strokes takes outline or centerline, not 'thin'"},
      {{"--import-svg", "--strokes"}, "error: pathinc: unrecognized option '--strokes'"},
      {{"-C", "work"}, "dir=work"},
      {{"-Cwork"}, "dir=work"},
      {{"-C", "--quiet"}, "dir=--quiet"},  // the argument of -C is taken whatever it is
      {{"-C", "a", "-C", "b"}, "dir=b"},
      {{"--quiet", "--quiet"}, "quiet"},
      {{"-C"}, "error: pathinc: option requires an argument -- 'C'"},
      {{"--frobnicate"}, "error: pathinc: unrecognized option '--frobnicate'"},
      {{"somedir"}, "error: pathinc: unrecognized option 'somedir'"},
      {{"-h"}, "error: pathinc: unrecognized option '-h'"},
      {{"--help=x"}, "error: pathinc: unrecognized option '--help=x'"},
      {{"--keep"}, "error: pathinc: unrecognized option '--keep'"},  // no abbreviations
      {{"-"}, "error: pathinc: unrecognized option '-'"},
      {{""}, "error: pathinc: unrecognized option ''"},
      {{"--quiet", "x", "--bad"}, "error: pathinc: unrecognized option 'x'"},  // the first one
      {{"--jobs", "1"}, "jobs=1"},
      {{"--jobs=2", "--quiet"}, "quiet jobs=2"},
      {{"--jobs", "64"}, "jobs=64"},
      {{"--jobs", "0"}, "error: pathinc: --jobs takes a whole number from 1 to 64, not '0'"},
      {{"--jobs=65"}, "error: pathinc: --jobs takes a whole number from 1 to 64, not '65'"},
      {{"--jobs", "-1"}, "error: pathinc: --jobs takes a whole number from 1 to 64, not '-1'"},
      {{"--jobs"}, "error: pathinc: --jobs takes a whole number from 1 to 64, not ''"},
      {{"--jobs=two"}, "error: pathinc: --jobs takes a whole number from 1 to 64, not 'two'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets keep a failing row readable: an empty argument shows as "[]", no arguments as
    // nothing, and "[-C][work]" differs from "[-Cwork]".
    for (const std::string& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(Describe(ParseOptions(c.arguments)), c.expected) << shown;
  }
}

TEST(OptionsTest, UsageNamesEveryOptionAndExitCode) {
  const std::string usage = UsageText();
  // The exit codes are searched with two spaces before and one after, so that a digit inside
  // another number, such as the 2 in 255, does not count.
  for (const char* word : {"-C DIR", "-CDIR", "--keep-going", "--quiet", "--import-svg", "--tight",
                           "--strokes=centerline", "--preview", "--help", "--version", "  0 ", "  1 ", "  2 ", "  255 "}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace pathinc
