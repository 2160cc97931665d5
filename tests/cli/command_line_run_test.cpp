// The command line of the whole program, run as a process: what each option does to a run,
// usage errors, and the exit codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_run.h"

namespace pathinc {
namespace {

using testing::RunPathinc;
using testing::RunResult;
using testing::ScratchFolder;
using Headlines = std::vector<std::string>;

// A complete path that converts without a report, so whatever a test sees beyond its .inc comes
// from the options or the other files.
const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";
const std::string kShort = "M 0 0 L 10";  // a number short: two reports
// Ends the message of a wrong command line. The '-C nowhere' case below lacks it: that line is
// well formed and fails only when the directory is entered.
const std::string kTryHelp = "Try 'pathinc --help' for more information.\n";

TEST(CommandLineRunTest, UsageErrorsConvertNothing) {
  struct Case {
    const char* args;
    std::string err;
  };
  const Case cases[] = {
      {"--frobnicate", "pathinc: unrecognized option '--frobnicate'\n" + kTryHelp},
      {"somedir", "pathinc: unrecognized option 'somedir'\n" + kTryHelp},
      {"-h", "pathinc: unrecognized option '-h'\n" + kTryHelp},
      {"--quiet --keep-going extra", "pathinc: unrecognized option 'extra'\n" + kTryHelp},
      {"--help=all", "pathinc: unrecognized option '--help=all'\n" + kTryHelp},
      {"-C", "pathinc: option requires an argument -- 'C'\n" + kTryHelp},
      {"--tight", "pathinc: option '--tight' needs '--import-svg'\n" + kTryHelp},
      {"-C nowhere", "pathinc: cannot change to directory 'nowhere': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so files from one run cannot be taken for those of the next.
    ScratchFolder dir;
    // There is something to convert, so an empty output folder shows that the run stopped before
    // the batch.
    dir.Write("input/wedge.txt", kWedge);
    const RunResult run = RunPathinc(dir, "", c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args;
    // The whole error text is compared, so a second message or a missing hint fails as well.
    EXPECT_EQ(run.err, c.err) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_TRUE(dir.List("output").empty()) << c.args;
  }
}

TEST(CommandLineRunTest, HelpAndVersionConvertNothing) {
  ScratchFolder dir;
  dir.Write("input/wedge.txt", kWedge);
  const RunResult help = RunPathinc(dir, "", "--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  // Looks for key words instead of the whole text, so the help can be reworded without touching
  // this test.
  for (const char* word : {"input/*.txt", "[OK/Cancel]", "--keep-going", "--quiet", "-C DIR",
                           "--import-svg", "--tight", "--preview", "--version", "255"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  const RunResult version = RunPathinc(dir, "", "--version");
  EXPECT_EQ(version.exit_code, 0);
  // rfind from position 0 can match only at the start, so this tests a prefix. The version macro
  // is a string literal and joins its neighbours at compile time.
  EXPECT_EQ(version.out.rfind("pathinc " PATHINC_VERSION "\n", 0), 0u) << version.out;
  EXPECT_TRUE(dir.List("output").empty());
}

TEST(CommandLineRunTest, OptionsOfOtherFeaturesAreAcceptedAndTheBatchRuns) {
  ScratchFolder dir;
  dir.Write("input/wedge.txt", kWedge);
  const RunResult run = RunPathinc(dir, "", "--import-svg --tight --preview");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.List("output"), (std::vector<std::string>{"preview.html", "wedge.inc"}));
}

TEST(CommandLineRunTest, ChangeDirectoryRunsThereAsIfStartedThere) {
  // The argument apart, attached, and with "./" and a trailing slash. The quotes keep the blank
  // inside one argument.
  for (const char* args : {"-C 'my dir'", "'-Cmy dir'", "-C ./'my dir'/"}) {
    ScratchFolder dir;
    // The target has folders of its own, and the wedge lies only there, so a run that stayed in
    // the starting folder would not find it.
    std::filesystem::create_directories(dir.At("my dir/input"));
    std::filesystem::create_directories(dir.At("my dir/output"));
    dir.Write("my dir/input/wedge.txt", kWedge);
    const RunResult run = RunPathinc(dir, "", args);
    EXPECT_EQ(run.exit_code, 0) << args;
    EXPECT_EQ(run.err, "") << args;
    EXPECT_EQ(dir.List("my dir/output"), (std::vector<std::string>{"wedge.inc"})) << args;
    // Nothing may land in the output folder of the starting directory.
    EXPECT_TRUE(dir.List("output").empty()) << args;
  }
}

TEST(CommandLineRunTest, KeepGoingAnswersEveryReportAndExitsWithOne) {
  ScratchFolder dir;
  dir.Write("input/a.txt", kShort);
  dir.Write("input/b.txt", kWedge);
  // No answers at all: without --keep-going the first report would end the run.
  const RunResult run = RunPathinc(dir, "", "--keep-going");
  EXPECT_EQ(run.exit_code, 1);
  // Both headlines come from a.txt, whose path lacks one number; b.txt adds none and is still
  // converted.
  EXPECT_EQ(run.Headlines(), (Headlines{"Untrapped Error #9 (Subscript/Pointer out of range)",
                                        "Untrapped Error #9 (Subscript/Pointer out of range)"}));
  // No prompt may appear, because nobody is asked.
  EXPECT_EQ(run.err.find("[OK/Cancel]"), std::string::npos);
  EXPECT_EQ(dir.List("output"), (std::vector<std::string>{"a.inc", "b.inc"}));

  // Without any report, --keep-going leaves the exit code at 0: the 1 above comes from the
  // reports, not from the option.
  ScratchFolder clean;
  clean.Write("input/b.txt", kWedge);
  const RunResult quiet_run = RunPathinc(clean, "", "--keep-going");
  EXPECT_EQ(quiet_run.exit_code, 0);
  EXPECT_EQ(quiet_run.err, "");
}

// One "y" for each of the two reports of a.txt. The run then ends with 0, where --keep-going ends
// with 1 for the same files.
TEST(CommandLineRunTest, AnsweringYesGoesOnAsBefore) {
  ScratchFolder dir;
  dir.Write("input/a.txt", kShort);
  dir.Write("input/b.txt", kWedge);
  const RunResult run = RunPathinc(dir, "y\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Headlines().size(), 2u);
  EXPECT_EQ(dir.List("output"), (std::vector<std::string>{"a.inc", "b.inc"}));
}

TEST(CommandLineRunTest, QuietKeepsTheReportsOnly) {
  ScratchFolder dir;
  dir.Write("input/a.txt", kShort);
  // An .svg file in a run without --import-svg, next to a text that gives reports.
  dir.Write("input/logo.svg", "<svg/>");
  const RunResult loud = RunPathinc(dir, "", "--keep-going");
  EXPECT_NE(loud.err.find(": warning: "), std::string::npos);
  // A file with reports counts as converted too, so a.txt appears in both of the first two
  // numbers.
  EXPECT_NE(loud.err.find("pathinc: 1 file converted, 1 with reports, 1 warning\n"),
            std::string::npos);

  // The same folder again, so the two runs differ only in --quiet.
  const RunResult quiet = RunPathinc(dir, "", "--keep-going --quiet");
  EXPECT_EQ(quiet.exit_code, 1);
  EXPECT_EQ(quiet.err.find("warning"), std::string::npos);
  // The comma ties the search to the summary line, which reads "1 file converted, ...".
  EXPECT_EQ(quiet.err.find("converted,"), std::string::npos);
  // The two reports of a.txt remain, and so does the exit code 1.
  EXPECT_EQ(quiet.Headlines().size(), 2u);
}

}  // namespace
}  // namespace pathinc
