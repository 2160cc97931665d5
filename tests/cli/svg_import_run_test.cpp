// --import-svg through the whole program, run as a process: the import before the batch, where
// its words go, which files it writes and keeps, and the exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace pathinc {
namespace {

using testing::RunPathinc;
using testing::RunResult;
using testing::ScratchFolder;
using Names = std::vector<std::string>;

// The rectangle runs from 4 to 4 + 16 = 20 both ways, which gives the corners in the path data
// below.
const std::string kSquare =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n"
    "  <rect x=\"4\" y=\"4\" width=\"16\" height=\"16\"/>\n"
    "</svg>\n";
// The first two figures have no extent. They mark the viewBox corners (0,0) and (24,24), the frame
// that `--tight` leaves out.
const std::string kSquarePathData =
    "M 0 0 L 0 0 Z M 24 24 L 24 24 Z F1 M 4 4 L 20 4 L 20 20 L 4 20 Z";
// The `<text>` stands on the third line after two spaces; the warning test expects exactly that
// position, 3:3, so changing the layout here breaks it.
const std::string kWithText =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n"
    "  <path d=\"M2 2h20v20z\"/>\n"
    "  <text x=\"1\" y=\"20\">A</text>\n"
    "</svg>\n";
// Both elements are left open, so the reader has to refuse it.
const std::string kNotXml = "<svg viewBox=\"0 0 24 24\"><path d=\"M0 0\">\n";
const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z\r\n";

// The first line of a text, without its line end.
std::string FirstLine(const std::string& text) {
  // Without a line end find_first_of gives npos, and substr then returns the whole text.
  return text.substr(0, text.find_first_of("\r\n"));
}

TEST(SvgImportRunTest, ImportsEverySvgThenConvertsEveryTxt) {
  ScratchFolder dir;
  dir.Write("input/square.svg", kSquare);
  dir.Write("input/logo.v2.SVG", kSquare);  // dots become "_", the suffix is case-blind
  dir.Write("input/wedge.txt", kWedge);
  const RunResult run = RunPathinc(dir, "", "--import-svg");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.List("output"), (Names{"logo_v2.inc", "square.inc", "wedge.inc"}));
  EXPECT_EQ(dir.List("input"),
            (Names{"logo.v2.SVG", "logo_v2.txt", "square.svg", "square.txt", "wedge.txt"}));
  const std::string txt = dir.Read("input/square.txt");
  // The two extra characters are the CR LF, so this also proves that the path line ends right
  // after the data.
  EXPECT_EQ(txt.substr(0, kSquarePathData.size() + 2), kSquarePathData + "\r\n");
  EXPECT_NE(txt.find("\r\n# Imported from square.svg (viewBox 0 0 24 24).\r\n"), std::string::npos) << txt;
  EXPECT_EQ(dir.Read("input/wedge.txt"), kWedge);
  // The figure is named after the .txt: the Sub of logo.v2.SVG is Logo_v2Figure.
  EXPECT_NE(dir.Read("output/logo_v2.inc").find("Logo_v2Figure"), std::string::npos);

  // --tight: no frame; the next import replaces what the last one wrote.
  const RunResult tight = RunPathinc(dir, "", "--import-svg --tight");
  EXPECT_EQ(tight.exit_code, 0);
  // This run found the square.txt of the first import and replaced it; a hand-written one would
  // have been kept, as HandWrittenTxtIsNeverOverwritten shows.
  EXPECT_EQ(FirstLine(dir.Read("input/square.txt")), "F1 M 4 4 L 20 4 L 20 20 L 4 20 Z");
}

TEST(SvgImportRunTest, StrokesAreOutlinedUnlessCenterlineIsAsked) {
  ScratchFolder dir;
  dir.Write("input/bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                             R"(<path d="M0 5 H10" stroke="black" fill="none"/></svg>)");
  ASSERT_EQ(RunPathinc(dir, "", "--import-svg --tight").exit_code, 0);
  // The path sets no stroke width, so SVG's default of 1 applies: half of it on each side of y = 5
  // gives the edges 5.5 and 4.5.
  EXPECT_EQ(FirstLine(dir.Read("input/bar.txt")),
            "F1 M 0 5.5 L 10 5.5 L 10 4.5 L 0 4.5 L 0 5.5 Z");
  const RunResult centre = RunPathinc(dir, "", "--import-svg --tight --strokes=centerline");
  ASSERT_EQ(centre.exit_code, 0);
  // The line goes out to x = 10 and back over itself, which closes the figure without enclosing
  // any area. The stroke width cannot be part of it and is told in a message instead: 1 of a
  // viewBox width of 10 is 0.1.
  EXPECT_EQ(FirstLine(dir.Read("input/bar.txt")), "M 0 5 L 10 5 L 0 5 Z");
  EXPECT_NE(centre.err.find("with a stroke width of 0.1 * fSize.width"), std::string::npos)
      << centre.err;
}

TEST(SvgImportRunTest, ImportedFigureEqualsTheSameTxtWrittenByHand) {
  ScratchFolder imported;
  imported.Write("input/square.svg", kSquare);
  ASSERT_EQ(RunPathinc(imported, "", "--import-svg").exit_code, 0);
  ScratchFolder by_hand;
  // The file has the same name in both folders because the generated figure is named after it;
  // another name would make the outputs differ.
  by_hand.Write("input/square.txt", kSquarePathData + "\r\n");
  ASSERT_EQ(RunPathinc(by_hand, "").exit_code, 0);
  // The imported .txt also carries comment lines that the hand-written one lacks, so equality
  // shows that they leave no trace in the output.
  EXPECT_EQ(imported.Read("output/square.inc"), by_hand.Read("output/square.inc"));
}

TEST(SvgImportRunTest, HandWrittenTxtIsNeverOverwritten) {
  ScratchFolder dir;
  dir.Write("input/square.svg", kSquare);
  // The notes make the file differ from anything the import writes, so a replacement could not go
  // unnoticed.
  dir.Write("input/square.txt", kWedge + "# my own notes\r\n");
  const RunResult run = RunPathinc(dir, "", "--import-svg");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.Read("input/square.txt"), kWedge + "# my own notes\r\n");
  // Passing over the SVG is a warning, not a failure. The hand-written file is still converted,
  // hence one file and exit code 0.
  EXPECT_EQ(run.err,
            "input/square.svg: warning: passed over: input/square.txt was not written by the "
            "import and is never replaced\n"
            "pathinc: 1 file converted, 0 with reports, 1 warning\n");
  EXPECT_EQ(dir.List("output"), (Names{"square.inc"}));
}

TEST(SvgImportRunTest, WarningsNameTheElementsLineAndAreQuietUnderQuiet) {
  ScratchFolder dir;
  dir.Write("input/letter.svg", kWithText);
  const RunResult run = RunPathinc(dir, "", "--import-svg");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err,
            "input/letter.svg:3:3: warning: <text> passed over: text is not imported\n"
            "pathinc: 1 file converted, 0 with reports, 1 warning\n");
  // The warning is also kept as a comment in the .txt, where it outlasts the run.
  EXPECT_NE(dir.Read("input/letter.txt").find("# warning: "), std::string::npos);

  const RunResult quiet = RunPathinc(dir, "", "--import-svg --quiet");
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
}

TEST(SvgImportRunTest, SvgThatCannotBeImportedEndsTheRunWithOneAfterTheBatch) {
  ScratchFolder dir;
  dir.Write("input/broken.svg", kNotXml);
  dir.Write("input/square.svg", kSquare);
  dir.Write("input/wedge.txt", kWedge);
  // Both runs share the folder, so the second one meets the square.txt left by the first and must
  // still give the same results.
  for (const char* args : {"--import-svg", "--import-svg --quiet"}) {
    const RunResult run = RunPathinc(dir, "", args);
    EXPECT_EQ(run.exit_code, 1) << args;
    EXPECT_FALSE(dir.Exists("input/broken.txt")) << args;
    // The failed import holds up neither the other SVG nor the plain .txt.
    EXPECT_EQ(dir.List("output"), (Names{"square.inc", "wedge.inc"})) << args;
    // The error is shown even under --quiet; the summary only without it.
    ASSERT_EQ(run.err.rfind("input/broken.svg:", 0), 0u) << args << run.err;
    EXPECT_NE(run.err.find(": error: cannot be imported: "), std::string::npos) << run.err;
    // The two converted files are square and wedge; the broken SVG has its own count and is not
    // among the warnings.
    const bool summary = run.err.find(
                             "pathinc: 2 files converted, 0 with reports, 0 warnings, "
                             "1 SVG file not imported\n") != std::string::npos;
    // Comparing the two booleans checks both directions: the summary must appear in the plain run
    // and must be absent under `--quiet`.
    EXPECT_EQ(summary, std::string(args) == "--import-svg") << run.err;
  }
}

TEST(SvgImportRunTest, RunEndedFromAReportExitsWith255EvenWhenAnImportFailed) {
  ScratchFolder dir;
  dir.Write("input/broken.svg", kNotXml);
  dir.Write("input/short.txt", "M 0 0 L 10\r\n");  // a number short: a report
  // The "c" answers the report on short.txt and ends the run there. Its 255 takes precedence over
  // the 1 that the broken SVG would give.
  const RunResult run = RunPathinc(dir, "c\n", "--import-svg");
  EXPECT_EQ(run.exit_code, 255);
  // With `--keep-going` the same report needs no answer, so the input is empty and the run reaches
  // its end with 1.
  const RunResult kept_going = RunPathinc(dir, "", "--import-svg --keep-going");
  EXPECT_EQ(kept_going.exit_code, 1);
}

TEST(SvgImportRunTest, SvgFilesAreNotImportedWithoutTheOption) {
  ScratchFolder dir;
  dir.Write("input/square.svg", kSquare);
  const RunResult run = RunPathinc(dir, "");
  // A folder with nothing but an SVG is no error without the option: the run succeeds and writes
  // nothing.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(dir.Exists("input/square.txt"));
  EXPECT_TRUE(dir.List("output").empty());
}

}  // namespace
}  // namespace pathinc
