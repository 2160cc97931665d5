#include "svgimport/svg_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/svg_import_batch.h"
#include "support/program_run.h"
#include "support/small_file_system.h"

namespace pathinc::svgimport {
namespace {

namespace fs = std::filesystem;

// Runs in a scratch folder (with input/ and output/) and goes back afterwards.
class SvgFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(folder_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Two jobs, as on a machine of two cores: the files after the one written are read and
  // imported ahead.
  FolderImportSummary Import(const ImportOptions& options = {}, std::size_t jobs = 2) {
    diagnostics_.clear();
    return ImportSvgFolder(
        options, [this](const FileDiagnostic& d) { diagnostics_.push_back(d.Text()); }, jobs);
  }

  static constexpr char kSquare[] =
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>\n"
      "<rect width='4' height='4'/></svg>";
  pathinc::testing::ScratchFolder folder_;
  fs::path previous_;
  std::vector<std::string> diagnostics_;
};

TEST_F(SvgFolderTest, NamesOfTheWrittenFiles) {
  EXPECT_EQ(TxtNameForSvg("star.svg"), "star.txt");
  EXPECT_EQ(TxtNameForSvg("logo.v2.SVG"), "logo_v2.txt");
}

TEST_F(SvgFolderTest, ImportsEverySvgCaseBlind) {
  Write("input/star.svg", kSquare);
  Write("input/logo.v2.SVG", kSquare);
  Write("input/notes.svgz", kSquare);
  const auto summary = Import();
  EXPECT_EQ(summary.svg_files, 2);
  EXPECT_EQ(summary.imported, 2);
  EXPECT_EQ(summary.failed, 0);
  const std::string star = Read("input/star.txt");
  EXPECT_EQ(star.substr(0, star.find("\r\n") + 2),
            "M 0 0 L 0 0 Z M 10 10 L 10 10 Z F1 M 0 0 L 4 0 L 4 4 L 0 4 Z\r\n");
  EXPECT_NE(star.find("# Imported from star.svg (viewBox 0 0 10 10)."), std::string::npos);
  EXPECT_TRUE(fs::exists("input/logo_v2.txt"));
  EXPECT_TRUE(diagnostics_.empty());
}

TEST_F(SvgFolderTest, ReplacesItsOwnFilesButNeverHandWrittenOnes) {
  Write("input/star.svg", kSquare);
  Write("input/mine.svg", kSquare);
  Write("input/mine.txt", "M 1 1 L 2 2\r\n");
  EXPECT_EQ(Import().imported, 2 - 1);
  EXPECT_EQ(Read("input/mine.txt"), "M 1 1 L 2 2\r\n");
  ASSERT_EQ(diagnostics_.size(), 1u);
  EXPECT_EQ(diagnostics_[0],
            "input/mine.svg: warning: passed over: input/mine.txt was not written by the import "
            "and is never replaced");
  // A second import replaces what the first wrote.
  Write("input/star.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='5' "
        "height='5'/></svg>");
  const auto again = Import();
  EXPECT_EQ(again.imported, 1);
  EXPECT_EQ(again.passed_over, 1);
  EXPECT_NE(Read("input/star.txt").find("L 5 5"), std::string::npos);
}

TEST_F(SvgFolderTest, TwoSvgsForOneTxtKeepTheFirst) {
  Write("input/a.b.svg", kSquare);
  Write("input/a_b.svg", kSquare);
  const auto summary = Import();
  EXPECT_EQ(summary.imported, 1);
  EXPECT_EQ(summary.passed_over, 1);
}

TEST_F(SvgFolderTest, UnimportableFilesWriteNothingAndAreCounted) {
  Write("input/broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'>\n<g></svg>");
  Write("input/empty.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1 1'/>");
  Write("input/good.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>\n"
                          "<text/><rect width='4' height='4'/></svg>");
  const auto summary = Import();
  EXPECT_EQ(summary.failed, 2);
  EXPECT_EQ(summary.imported, 1);
  EXPECT_EQ(summary.warnings, 1);
  EXPECT_FALSE(fs::exists("input/broken.txt"));
  EXPECT_FALSE(fs::exists("input/empty.txt"));
  const std::vector<std::string> expected = {
      "input/broken.svg:2:6: error: cannot be imported: not well-formed XML: mismatched tag",
      "input/empty.svg:1:1: error: cannot be imported: nothing drawable: no painted geometry",
      "input/good.svg:2:1: warning: <text> passed over: text is not imported",
  };
  EXPECT_EQ(diagnostics_, expected);
}

// Many files, read and imported ahead of their turn: what is said comes in the order of the
// files, each file's findings together, as one file after the other gives them.
TEST_F(SvgFolderTest, FindingsComeInTheOrderOfTheFiles) {
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(100 + i);
    const std::string svg = "input/" + name + ".svg";
    const bool hand_written = i % 7 == 3;
    const bool broken = i % 5 == 1;
    if (hand_written) {
      Write("input/" + name + ".txt", "M 1 1 L 2 2\r\n");
      expected.push_back(svg + ": warning: passed over: input/" + name +
                         ".txt was not written by the import and is never replaced");
    }
    if (broken) {
      Write(svg, "<svg xmlns='http://www.w3.org/2000/svg'>\n<g></svg>");
    } else {
      Write(svg, "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>\n<text/>\n"
                 "<rect width='" + std::to_string(1 + i % 9) + "' height='4'/></svg>");
    }
    if (hand_written) continue;
    expected.push_back(svg + (broken ? ":2:6: error: cannot be imported: not well-formed XML: "
                                       "mismatched tag"
                                     : ":2:1: warning: <text> passed over: text is not imported"));
  }
  const auto summary = Import();
  EXPECT_EQ(diagnostics_, expected);
  EXPECT_EQ(summary.svg_files, 40);
  EXPECT_EQ(summary.passed_over, 6);
  EXPECT_EQ(summary.failed, 7);
  EXPECT_EQ(summary.imported, 40 - 6 - 7);
  EXPECT_NE(Read("input/f139.txt").find("L 4 0 L 4 4"), std::string::npos);
}

// An SVG read ahead but changed before its turn is read again in its turn: here z.svg is a link
// to m.txt, which the import of m.svg replaces (its earlier text, an SVG that carries the
// import's note, may be replaced). So z.svg must find m.txt's new text, path data that is no
// XML, and not the SVG that stood there before. The files before m.svg give the second thread
// time to read z.svg early.
TEST_F(SvgFolderTest, AnSvgChangedBeforeItsTurnIsReadInItsTurn) {
  for (int i = 10; i < 20; ++i) Write("input/a" + std::to_string(i) + ".svg", kSquare);
  Write("input/m.svg", kSquare);
  Write("input/m.txt", std::string(kSquare) + "<!-- " + kReplaceNote + " -->");
  fs::create_symlink("m.txt", "input/z.svg");
  const auto summary = Import();
  EXPECT_EQ(summary.imported, 11);
  EXPECT_EQ(summary.failed, 1);
  EXPECT_FALSE(fs::exists("input/z.txt"));
  ASSERT_EQ(diagnostics_.size(), 1u);
  EXPECT_EQ(diagnostics_[0].rfind("input/z.svg:1:1: error: cannot be imported: ", 0), 0u)
      << diagnostics_[0];
}

// A .txt that cannot be written whole (the disk is full) stays as the earlier import wrote it,
// and the import says so; the file after it is written, and no temporary stays behind.
TEST_F(SvgFolderTest, AFullDiskKeepsTheEarlierTxt) {
  pathinc::testing::SmallFileSystem disk(folder_.At("input"), "256k");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  // A convex polygon of 2,000 points: a .txt of about 40 KB.
  std::string points;
  for (int i = 0; i < 2000; ++i) {
    const double angle = i * 2 * 3.14159265358979 / 2000;
    points += std::to_string(5 + 4 * std::cos(angle)) + "," +
              std::to_string(5 + 4 * std::sin(angle)) + " ";
  }
  Write("input/big.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                         "<polygon points='" + points + "'/></svg>");
  const std::string earlier = std::string("M 0 0 L 1 1\r\n") + kReplaceNote + "\r\n";
  Write("input/big.txt", earlier);
  Write("input/small.svg", kSquare);
  // What is left of the disk takes the small file's .txt but not the large one's.
  Write("input/filler", std::string(disk.FreeBytes() - 8 * 1024, 'x'));

  const auto summary = Import();
  EXPECT_EQ(diagnostics_,
            (std::vector<std::string>{"input/big.svg: error: cannot write input/big.txt"}));
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(summary.imported, 1);
  EXPECT_EQ(Read("input/big.txt"), earlier);
  EXPECT_NE(Read("input/small.txt").find(kReplaceNote), std::string::npos);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("input")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"big.svg", "big.txt", "filler", "small.svg",
                                             "small.txt"}));
}

// A temporary that a killed import left in the input folder is removed by the next import.
TEST_F(SvgFolderTest, TemporariesLeftByAKilledImportAreRemoved) {
  Write("input/star.svg", kSquare);
  Write("input/.pathinc-tmp.star.txt.4242.0.17", "M 0 0 L");
  EXPECT_EQ(Import().imported, 1);
  EXPECT_FALSE(fs::exists("input/.pathinc-tmp.star.txt.4242.0.17"));
  EXPECT_TRUE(fs::exists("input/star.txt"));
}

// What the import writes, the batch converts without a report: every hand-made fixture.
TEST_F(SvgFolderTest, TheBatchConvertsEveryImportedFixture) {
  std::size_t count = 0;
  // The fixtures of the folders below too (their names differ from all others).
  for (const auto& entry :
       fs::recursive_directory_iterator(std::string(PATHINC_TEST_DATA) + "/svg")) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), fs::path("input") / entry.path().filename());
    ++count;
  }
  const auto summary = Import();
  EXPECT_EQ(summary.imported, static_cast<std::int32_t>(count));
  const auto run = pathinc::testing::RunPathinc(folder_, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(folder_.List("output").size(), count);
}

}  // namespace
}  // namespace pathinc::svgimport
