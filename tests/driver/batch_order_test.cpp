// The order of what a batch shows and writes when the files after the one being converted are
// made ahead on a second thread, and when a large text goes to its file in pieces: reports,
// the names before them, warnings and outputs come as one file after the other, and a Cancel
// leaves nothing written after the cancelled file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/program_run.h"

namespace pathinc {
namespace {

using testing::RunPathinc;
using testing::ScratchFolder;

const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";
const std::string kShort = "M 0 0 L 10";  // the builder and the generator each miss a number
const std::string kMissing = "Untrapped Error #9 (Subscript/Pointer out of range)";

std::string Name(int i) {
  return (i < 10 ? "f0" : "f") + std::to_string(i);
}

// The lines of standard error that name a file or head a report, in order.
std::vector<std::string> Landmarks(const std::string& err) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(at, end - at);
    if (line.rfind("pathinc: while converting ", 0) == 0 || line.rfind("Untrapped", 0) == 0) {
      lines.push_back(line);
    }
    at = end + 1;
  }
  return lines;
}

TEST(BatchOrderTest, ReportsInLaterFilesComeInTurnAndACancelStopsEveryWriteAfterIt) {
  ScratchFolder dir;
  for (int i = 1; i <= 24; ++i) {
    dir.Write("input/" + Name(i) + ".txt", (i == 4 || i == 9 || i == 15) ? kShort : kWedge);
  }
  // f04: both reports continued; f09: its first report continued, its second cancelled.
  const testing::RunResult run = RunPathinc(dir, "y\ny\ny\nc\n");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(Landmarks(run.err),
            (std::vector<std::string>{"pathinc: while converting input/f04.txt", kMissing,
                                      "pathinc: while converting input/f04.txt", kMissing,
                                      "pathinc: while converting input/f09.txt", kMissing,
                                      "pathinc: while converting input/f09.txt", kMissing}));
  std::vector<std::string> written;
  for (int i = 1; i <= 8; ++i) written.push_back(Name(i) + ".inc");
  EXPECT_EQ(dir.List("output"), written);
  EXPECT_EQ(dir.Read("output/f08.inc"), testing::WedgeFileNamed("F08"));
}

TEST(BatchOrderTest, EveryFileAfterReportsIsWrittenWhenTheyAreContinued) {
  ScratchFolder dir;
  for (int i = 1; i <= 12; ++i) {
    dir.Write("input/" + Name(i) + ".txt", i % 5 == 2 ? kShort : kWedge);
  }
  const testing::RunResult run = RunPathinc(dir, "", "--keep-going");
  EXPECT_EQ(run.exit_code, 1);
  std::vector<std::string> expected;
  for (int i : {2, 7, 12}) {
    for (int k = 0; k < 2; ++k) {
      expected.push_back("pathinc: while converting input/" + Name(i) + ".txt");
      expected.push_back(kMissing);
    }
  }
  EXPECT_EQ(Landmarks(run.err), expected);
  EXPECT_EQ(dir.List("output").size(), 12u);
  EXPECT_EQ(dir.Read("output/f11.inc"), testing::WedgeFileNamed("F11"));
}

// The warnings of the conversion's walk, found on the thread that converts ahead, are said in
// each file's turn: after the reports of the file before, before those of the file after, and
// with the columns of the file's own bytes (a byte-order mark counts).
TEST(BatchOrderTest, WarningsOfFilesConvertedAheadComeInTurn) {
  ScratchFolder dir;
  for (int i = 1; i <= 20; ++i) {
    std::string data = kWedge;
    if (i % 3 == 0) data = "M 0 0 l 10 0 L 10 10 Z";  // lower-case 'l', column 7
    if (i == 9) data = "\xEF\xBB\xBF" + data;         // column 10
    if (i == 7 || i == 14) data = kShort;
    dir.Write("input/" + Name(i) + ".txt", data);
  }
  const testing::RunResult run = RunPathinc(dir, "", "--keep-going");
  EXPECT_EQ(run.exit_code, 1);
  std::vector<std::string> seen;
  std::size_t at = 0;
  while (at < run.err.size()) {
    std::size_t end = run.err.find('\n', at);
    if (end == std::string::npos) end = run.err.size();
    const std::string line = run.err.substr(at, end - at);
    if (line.rfind("pathinc: while", 0) == 0) seen.push_back(line);
    if (line.rfind("input/", 0) == 0) seen.push_back(line.substr(0, line.find(" among")));
    at = end + 1;
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 20; ++i) {
    const std::string input = "input/" + Name(i) + ".txt";
    if (i == 7 || i == 14) {
      expected.insert(expected.end(), 2, "pathinc: while converting " + input);
    } else if (i % 3 == 0) {
      expected.push_back(input + (i == 9 ? ":1:10" : ":1:7") + ": warning: lower-case 'l'");
    }
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(dir.List("output").size(), 20u);
  EXPECT_EQ(dir.Read("output/f12.inc"), testing::WedgeFileNamed("F12"));
}

// An input read ahead but changed before its turn is read again in its turn: here z.txt is a
// link to the output that m.txt replaces, so z.txt must see m.txt's new text (no path data at
// all: "#INCLUDE" is no command), not the path data that stood there before. The files before
// m.txt give the second thread time to read z.txt early.
TEST(BatchOrderTest, AnInputChangedBeforeItsTurnIsReadInItsTurn) {
  ScratchFolder dir;
  for (int i = 1; i <= 10; ++i) dir.Write("input/" + Name(i) + ".txt", kWedge);
  dir.Write("input/m.txt", kWedge);
  dir.Write("output/m.inc", "M 0 0 L 5 5");
  std::filesystem::create_symlink("../output/m.inc", dir.At("input/z.txt"));
  const testing::RunResult run = RunPathinc(dir, "", "--keep-going");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(dir.Read("output/m.inc"), testing::WedgeFileNamed("M"));
  EXPECT_EQ(dir.Read("output/z.inc"), "\r\n");
}

// A text of many pieces whose output cannot be opened: the refusal and the failed writes are
// shown after the reports of the file before and before those of the file after, as they are
// when the text is written whole.
TEST(BatchOrderTest, ALargeTextsRefusedOutputIsReportedInTurn) {
  ScratchFolder dir;
  std::string big;
  for (int i = 0; i < 40000; ++i)
    big += "L " + std::to_string(i % 997) + " " + std::to_string(i) + " ";
  dir.Write("input/a.txt", kShort);
  dir.Write("input/big.txt", "M 0 0 " + big + "Z");
  dir.Write("input/c.txt", kShort);
  std::filesystem::create_directory(dir.At("output/big.inc"));
  const testing::RunResult run = RunPathinc(dir, "", "--keep-going");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(
      Landmarks(run.err),
      (std::vector<std::string>{
          "pathinc: while converting input/a.txt", kMissing,
          "pathinc: while converting input/a.txt", kMissing,
          "pathinc: while converting input/big.txt", "Untrapped Error #70 (Permission denied)",
          "pathinc: while converting input/big.txt",
          "Untrapped Error #52 (Bad file name or number)",
          "pathinc: while converting input/big.txt",
          "Untrapped Error #52 (Bad file name or number)", "pathinc: while converting input/c.txt",
          kMissing, "pathinc: while converting input/c.txt", kMissing}));
}

// Standard error without its last line (the summary, which counts the whole run).
std::string WithoutSummary(const std::string& err) {
  const std::size_t end = err.rfind('\n', err.size() >= 2 ? err.size() - 2 : 0);
  return end == std::string::npos ? std::string() : err.substr(0, end + 1);
}

// The data of the preview page's tile of `figure`.
std::string TileOf(const std::string& page, const std::string& figure) {
  const std::size_t begin = page.find("{\"n\":\"" + figure + "\"");
  if (begin == std::string::npos) return "(no tile)";
  const std::size_t notes = page.find("\"t\":[", begin);  // the tile's last member
  const std::size_t end = notes == std::string::npos ? notes : page.find("]}", notes);
  if (end == std::string::npos) return "(tile cut)";
  return page.substr(begin, end + 2 - begin);
}

// Files converted ahead of their turn give the warnings and the preview tiles that each file
// gives when it is converted alone: the listeners of the run see every file's conversion as if
// it were made in its turn.
TEST(BatchOrderTest, WarningsAndPreviewTilesAreThoseOfEachFileAlone) {
  const std::vector<std::string> paths = {
      kWedge,
      "M 0 0 L 10-5 7 L 3 3",       // a number read in part
      "M 0 0 l 5 5 c 1 2 3 4 5 6",  // lower-case commands
      "M 0 0 A 5 2 1 4 4 L 1 1",    // an arc flag other than 0 and 1
      "M 0 0 L 1 1 Z 5 5",          // stopped at a token that is no command
      "M 0 0 L 1 2 3 L 4 4",        // a command letter read as a number
      kShort,                       // reports (continued)
      "M 1 1 C 1 2 3 4 5 6 S 7 8 9 10 Q 1 1 2 2 T 3 3 A 5 1 0 9 9 Z M 4 4 H 9 V 2 Z",
      "M 0 0 L 10 0 L 10 10 Z  ",  // empty tokens
      kWedge,
  };
  ScratchFolder all;
  std::string expected_err;
  std::vector<std::string> expected_tiles;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string name = Name(static_cast<int>(i));
    all.Write("input/" + name + ".txt", paths[i]);
    ScratchFolder alone;
    alone.Write("input/" + name + ".txt", paths[i]);
    const testing::RunResult run = RunPathinc(alone, "", "--keep-going --preview");
    expected_err += WithoutSummary(run.err);
    expected_tiles.push_back(TileOf(alone.Read("output/preview.html"), name));
  }
  const testing::RunResult run = RunPathinc(all, "", "--keep-going --preview");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(expected_err.find("10-5"), std::string::npos);
  EXPECT_EQ(WithoutSummary(run.err), expected_err);
  const std::string page = all.Read("output/preview.html");
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(TileOf(page, Name(static_cast<int>(i))), expected_tiles[i]) << paths[i];
  }
}

}  // namespace
}  // namespace pathinc

namespace pathinc {
namespace {

TEST(BatchOrderTest, EveryNumberOfJobsSaysAndWritesTheSame) {
  // Reports continued and cancelled, warnings, an import and a preview: one job, two and four
  // give the same standard error, exit code and files.
  struct Run {
    std::string answers;
    std::string err;
    int exit_code = 0;
    std::vector<std::string> outputs;
  };
  const auto run_with = [](const std::string& jobs, const std::string& answers) {
    ScratchFolder dir;
    for (int i = 0; i < 40; ++i) {
      dir.Write("input/" + Name(i) + ".txt",
                i % 9 == 4 ? kShort : i % 5 == 2 ? "M 0 0 L 10-5 3 3 Z" : kWedge);
    }
    dir.Write("input/icon.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' "
              "height='5'/></svg>");
    const testing::RunResult result =
        RunPathinc(dir, answers, "--import-svg --preview --jobs " + jobs);
    Run run{answers, result.err, result.exit_code, {}};
    for (const std::string& name : dir.List("output")) run.outputs.push_back(name + "\n" + dir.Read("output/" + name));
    return run;
  };
  for (const std::string& answers : {std::string(40, '\n'), std::string("\n\n\nc\n")}) {
    const Run one = run_with("1", answers);
    for (const char* jobs : {"2", "4"}) {
      SCOPED_TRACE(jobs);
      const Run many = run_with(jobs, answers);
      EXPECT_EQ(many.exit_code, one.exit_code);
      EXPECT_EQ(many.err, one.err);
      EXPECT_EQ(many.outputs, one.outputs);
    }
  }
}

}  // namespace
}  // namespace pathinc
