// Doubtful input, run through the whole program: what each case must make it say, as a table,
// and the warnings about the run as a whole. Input written in the ordinary way for the dialect
// must make it say nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/program_run.h"

namespace pathinc {
namespace {

using namespace std::string_literals;
using testing::RunPathinc;
using testing::RunResult;
using testing::ScratchFolder;
using Lines = std::vector<std::string>;

const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";

// The lines of standard error that are warnings or the summary.
Lines Said(const RunResult& run) {
  Lines lines;
  std::istringstream in(run.err);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(": warning: ") != std::string::npos ||
        line.find(" converted, ") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

const std::string kUtf16Le =
    "input/u.txt:1:1: warning: the file is in UTF-16 (little-endian, with byte-order mark), "
    "which pathinc does not read: save it as UTF-8 or ANSI";
const std::string kSvgNote =
    ": warning: SVG file not converted: only input/*.txt files are read (--import-svg imports "
    "the SVG files first)";

TEST(DoubtfulInputsTest, Table) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // under input/
    Lines said;
    const char* args = "";
  };
  const Case cases[] = {
      {"ordinary path data", {{"w.txt", kWedge}, {"c.txt", "M0,0C0,10 10,10 10,0Z"}}, {}},
      {"upper- and lower-case commands alike", {{"w.txt", "m 0 0 l 10 0 l 10 10 z"}}, {}},
      {"UTF-16 with its mark",
       {{"u.txt",
         "\xFF\xFEM\0 \0"
         "0\0 \0"
         "0\0\r\0\n\0"s}},
       {kUtf16Le, "pathinc: 1 file converted, 0 with reports, 1 warning"}},
      {"UTF-16 big-endian without mark",
       {{"u.txt",
         "\0M\0 \0"
         "1\0 \0"
         "1"s}},
       {"input/u.txt:1:1: warning: the file is in UTF-16 (big-endian), which pathinc does not "
        "read: save it as UTF-8 or ANSI",
        "pathinc: 1 file converted, 0 with reports, 1 warning"}},
      {"two files give one output",
       {{"star.txt", kWedge}, {"star.v2.txt", kWedge}},
       {"input/star.v2.txt: warning: gives the same output file as input/star.txt "
        "(output/star.inc, named after the file name up to its first '.'): this later file "
        "replaces what the earlier one wrote",
        "pathinc: 2 files converted, 0 with reports, 1 warning"}},
      {"SVG files beside",
       {{"w.txt", kWedge}, {"logo.svg", "<svg/>"}, {"B.SVG", "<svg/>"}},
       {"input/B.SVG" + kSvgNote, "input/logo.svg" + kSvgNote,
        "pathinc: 1 file converted, 0 with reports, 2 warnings"}},
      {"SVG files to be imported",
       {{"w.txt", kWedge},
        {"logo.svg",
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' "
         "height='5'/></svg>"}},
       {},
       "--import-svg"},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    for (const auto& [name, bytes] : c.files) dir.Write("input/" + name, bytes);
    const RunResult run = RunPathinc(dir, "", c.args);
    EXPECT_EQ(run.exit_code, 0) << c.name;
    EXPECT_EQ(Said(run), c.said) << c.name << "\n" << run.err;
    EXPECT_TRUE(run.Headlines().empty()) << c.name;
  }
}

TEST(DoubtfulInputsTest, NoInputFolderSaysWhichDirectory) {
  ScratchFolder dir;
  std::filesystem::remove(dir.At("input"));
  const RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  const std::string where = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ(run.err, "pathinc: warning: no input/ folder in " + where +
                         ": nothing to convert (run pathinc in the folder that holds input/ and "
                         "output/, or name that folder with -C DIR)\n"
                         "pathinc: 0 files converted, 0 with reports, 1 warning\n");
}

TEST(DoubtfulInputsTest, NoOutputFolderIsToldBeforeItsFirstReport) {
  ScratchFolder dir;
  std::filesystem::remove(dir.At("output"));
  dir.Write("input/a.txt", kWedge);
  const RunResult run = RunPathinc(dir, "\n\n\n");
  EXPECT_EQ(run.exit_code, 0);
  const std::string where = std::filesystem::canonical(dir.path()).string();
  const std::string warning = "pathinc: warning: no output/ folder in " + where +
                              ": no include file can be written (create the folder first)\n";
  EXPECT_EQ(run.err.rfind(warning + "pathinc: while converting input/a.txt\n"
                                    "Untrapped Error #76 (Path not found)\n",
                          0),
            0u)
      << run.err;
  EXPECT_EQ(run.Headlines().size(), 3u);
  EXPECT_EQ(Said(run).back(), "pathinc: 1 file converted, 1 with reports, 1 warning");

  // Nothing to write, nothing to say.
  ScratchFolder empty;
  std::filesystem::remove(empty.At("output"));
  EXPECT_EQ(RunPathinc(empty, "").err, "");
}

TEST(DoubtfulInputsTest, EachReportIsPrecededByTheFileAndTheRunSummedUp) {
  ScratchFolder dir;
  dir.Write("input/a.txt", kWedge);
  dir.Write("input/b.txt", "M 0 0 L 10");  // a number short: two reports
  const RunResult run = RunPathinc(dir, "\n\n");
  EXPECT_EQ(run.exit_code, 0);
  const std::string report =
      "Untrapped Error #9 (Subscript/Pointer out of range)\n"
      "has occurred following execution of SVG_GETS\n\n"
      "Press OK to continue, Cancel to terminate\n[OK/Cancel]? ";
  EXPECT_EQ(run.err, "pathinc: while converting input/b.txt\n" + report +
                         "\npathinc: while converting input/b.txt\n" + report +
                         "\npathinc: 2 files converted, 1 with reports, 0 warnings\n");
}

}  // namespace
}  // namespace pathinc
