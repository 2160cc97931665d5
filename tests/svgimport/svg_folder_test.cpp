#include "svgimport/svg_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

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
  FolderImportSummary Import(const ImportOptions& options = {}) {
    diagnostics_.clear();
    return ImportSvgFolder(options, [this](const FileDiagnostic& d) {
      diagnostics_.push_back(d.Text());
    });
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

// What the import writes, the batch converts without a report: every hand-made fixture.
TEST_F(SvgFolderTest, TheBatchConvertsEveryImportedFixture) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(std::string(PATHINC_TEST_DATA) + "/svg")) {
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
