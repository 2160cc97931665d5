// `pathinc --preview`, run as a process: the page of a run, its tiles in the order of the run
// with each file's words, imported figures, and what happens around a failed or ended run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "preview/preview_recorder.h"
#include "runtime/sha256.h"
#include "support/program_run.h"

namespace pathinc {
namespace {

using testing::RunPathinc;
using testing::RunResult;
using testing::ScratchFolder;

// A closed triangle in a box 10 wide and 10 high. Normalised to the range -0.5 to 0.5, each
// coordinate becomes v / 10 - 0.5, so 0 gives -.5 and 10 gives .5, the numbers expected in the
// first tile below.
const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";
const std::string kShort = "M 0 0 L 10";  // a number short: two reports

// The tiles of a page, one JSON object each, in the page's order.
std::vector<std::string> Tiles(const std::string& page) {
  const std::string open = "{\"tiles\":[";
  const std::size_t begin = page.find(open);
  // A missing or different page gives an empty list, so the callers' size checks fail instead of
  // an index running out of range.
  if (begin == std::string::npos) return {};
  const std::size_t end = page.find("]}\n</script>", begin);
  const std::string data = page.substr(begin + open.size(), end - begin - open.size());
  std::vector<std::string> tiles;
  // The cut is made at the text between two tiles, not at any closing brace, since a tile holds
  // nested objects. With `{"n":"A"},\n{"n":"b"}` the match is at 8, so next is 9 and the first
  // tile keeps its brace; at becomes 11, past the comma and line feed. For the last tile next is
  // the size of the data, which ends the loop.
  for (std::size_t at = 0; at < data.size();) {
    std::size_t next = data.find("},\n{\"n\":", at);
    next = next == std::string::npos ? data.size() : next + 1;
    tiles.push_back(data.substr(at, next - at));
    at = next + 2;
  }
  return tiles;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PreviewRunTest, OneTilePerFileInTheOrderOfTheRunWithItsWords) {
  ScratchFolder dir;
  dir.Write("input/b.txt", kWedge);
  dir.Write("input/short.txt", kShort);
  dir.Write("input/A.txt", kWedge);
  dir.Write("input/b.v2.txt", "M 0 0 L 4 0 L 4 8 Z");
  const RunResult run = RunPathinc(dir, "", "--preview --keep-going");
  // With --keep-going no answers are needed on standard input; the reports show in the exit code,
  // 1 instead of 0.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.Headlines().size(), 2u);
  const std::vector<std::string> tiles = Tiles(dir.Read("output/preview.html"));
  // An ASSERT, because the lines below index four tiles.
  ASSERT_EQ(tiles.size(), 4u);
  // Upper-cased name order, as the batch takes them.
  EXPECT_TRUE(tiles[0].starts_with("{\"n\":\"A\",\"f\":\"A.txt\",\"s\":\"AFigure\","
                                   "\"fn\":\"CreateAPath\",\"p\":\"M 0 0 L 10 0 L 10 10 Z\""))
      << tiles[0];
  // B.TXT sorts before B.V2.TXT, T being less than V. Both names are cut at the first dot and give
  // figure b, which is why the two files compete for one output file.
  EXPECT_TRUE(tiles[1].starts_with("{\"n\":\"b\",\"f\":\"b.txt\"")) << tiles[1];
  EXPECT_TRUE(tiles[2].starts_with("{\"n\":\"b\",\"f\":\"b.v2.txt\"")) << tiles[2];
  EXPECT_TRUE(tiles[3].starts_with("{\"n\":\"short\"")) << tiles[3];
  // Drawn from the walk, normalised; the counts of the drawing.
  EXPECT_TRUE(Has(tiles[0], "\"d\":\"M-.5-.5L.5-.5L.5 .5Z\",\"c\":1,\"b\":[-0.5,-0.5,0.5,0.5],"
                            "\"k\":[1,2],\"r\":[],\"g\":[],\"o\":null,\"t\":[]}"))
      << tiles[0];
  // The warning lands on the file it is about, the reports on the file that raised them.
  EXPECT_TRUE(Has(tiles[2], "\"g\":[[\"warning\",\"input/b.v2.txt: warning: gives the same "
                            "output file as input/b.txt"))
      << tiles[2];
  // Only the later of the two files carries the warning; the one that came first stays without
  // words.
  EXPECT_TRUE(Has(tiles[1], "\"r\":[],\"g\":[]")) << tiles[1];
  // The page holds line feeds alone, written as JSON escapes, where the composed report has a
  // carriage return and line feed. The doubled backslash keeps the escape as six literal
  // characters.
  const std::string report =
      "\"Untrapped Error #9 (Subscript/Pointer out of range)\\u000ahas occurred following "
      "execution of SVG_GETS\\u000a\\u000aPress OK to continue, Cancel to terminate\"";
  // The same error raised twice stays two entries in the tile.
  EXPECT_TRUE(Has(tiles[3], "\"r\":[" + report + "," + report + "]")) << tiles[3];
}

// Two folders with the same input are run with and without the option, and the page must be the
// only difference between them.
TEST(PreviewRunTest, IncludeFilesAndWordsAreTheSameWithAndWithoutThePage) {
  ScratchFolder plain, with_page;
  const std::string examples = std::string(PATHINC_SOURCE_DIR) + "/examples/input";
  for (const ScratchFolder* dir : {&plain, &with_page}) {
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
      std::filesystem::copy_file(entry.path(),
                                 dir->At("input/" + entry.path().filename().string()));
    }
    dir->Write("input/short.txt", kShort);
  }
  // One empty line, meaning OK, answers each of the two reports of short.txt. The end of input
  // counts as Cancel, so exit code 0 also shows that no example raises a report.
  const RunResult a = RunPathinc(plain, "\n\n");
  const RunResult b = RunPathinc(with_page, "\n\n", "--preview");
  EXPECT_EQ(a.exit_code, 0);
  EXPECT_EQ(b.exit_code, 0);
  EXPECT_EQ(a.err, b.err);
  EXPECT_FALSE(plain.Exists("output/preview.html"));
  std::vector<std::string> names = plain.List("output");
  names.push_back("preview.html");
  // The page's name was appended to a sorted list, and List gives sorted names, so the order has
  // to be restored before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(with_page.List("output"), names);
  for (const std::string& name : plain.List("output")) {
    EXPECT_EQ(plain.Read("output/" + name), with_page.Read("output/" + name)) << name;
  }
  // One tile for each include file; the count leaves out preview.html. This holds as long as no
  // two example files share an output name.
  EXPECT_EQ(Tiles(with_page.Read("output/preview.html")).size(), names.size() - 1);
}

TEST(PreviewRunTest, ImportedFigureShowsItsOriginalNotesAndWarnings) {
  ScratchFolder dir;
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2h20v20H2z\"/>"
      "</svg>";
  dir.Write("input/my.icon.svg", svg);
  dir.Write("input/my_icon.txt",
            "M 2 2 L 22 2 L 22 22 L 2 22 Z\r\n# from my.icon.svg, viewBox 0 0 24 24\r\n"
            "# replaced by the next import\r\n");
  // Has a note line like the imported figure, but no SVG belongs to it, so its tile must show
  // neither an original nor notes.
  dir.Write("input/plain.txt", kWedge + "\r\n# a note, but no SVG of this name\r\n");
  const RunResult run = RunPathinc(dir, "", "--preview");
  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::string> tiles = Tiles(dir.Read("output/preview.html"));
  // The SVG lies in the input folder too, but gets no tile of its own.
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_TRUE(Has(tiles[0], "\"o\":{\"u\":\"" + Base64(svg) + "\"}")) << tiles[0];
  EXPECT_TRUE(Has(tiles[0], "\"t\":[\"from my.icon.svg, viewBox 0 0 24 24\",\"replaced by the "
                            "next import\"]}"))
      << tiles[0];
  EXPECT_TRUE(Has(tiles[1], "\"o\":null,\"t\":[]}")) << tiles[1];
}

TEST(PreviewRunTest, FindsTheSvgAnImportCameFrom) {
  const std::vector<std::string> svgs = {"a.b.svg", "Logo.SVG", "x_y.svg", "x.y.svg"};
  // A name ending in .svg in a note comes first, if the list has it; otherwise the figure name is
  // compared with the SVG names, a dot counting as an underscore, so a.b.svg serves a_b. The note
  // naming gone.svg falls back this way, and zz finds nothing and gives an empty name.
  const struct {
    const char* figure;
    std::vector<std::string> notes;
    const char* svg;
  } kCases[] = {
      {"a_b", {"from a.b.svg"}, "a.b.svg"},
      {"a_b", {"imported from input/Logo.SVG (viewBox 0 0 24 24)"}, "Logo.SVG"},  // named wins
      {"Logo", {"viewBox 0 0 24 24"}, "Logo.SVG"},  // by the import's naming rule
      {"x_y", {"whatever"}, "x_y.svg"},
      {"a_b", {"from \"gone.svg\""}, "a.b.svg"},
      {"zz", {"from zz.txt"}, ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FindImportedSvg(c.figure, c.notes, svgs), c.svg) << c.figure << " " << c.notes[0];
  }
}

TEST(PreviewRunTest, ReadsTheNotesAfterTheFirstLine) {
  ScratchFolder dir;
  dir.Write("input/a.txt", "M 0 0 # not a note\r\n# one\n#two\r\n# \r\n  # three\r\n# four");
  // The second argument is the length of the first line, here 18, so its own # is passed over. A
  // note needs # and a blank at the very start of the line: "#two" and the indented "# three" are
  // left out, "# " gives an empty note, and the last line counts without a line end.
  EXPECT_EQ(ReadImportNotes(dir.At("input/a.txt"), std::string("M 0 0 # not a note").size()),
            (std::vector<std::string>{"one", "", "four"}));
  dir.Write("input/b.txt", "M 0 0");
  // Here 5 is the whole length of the file, so nothing is left to read; a missing file likewise
  // gives an empty list.
  EXPECT_TRUE(ReadImportNotes(dir.At("input/b.txt"), 5).empty());
  EXPECT_TRUE(ReadImportNotes(dir.At("input/missing.txt"), 0).empty());
}

TEST(PreviewRunTest, ARunEndedFromAReportWritesNoPage) {
  ScratchFolder dir;
  dir.Write("input/a.txt", kWedge);
  dir.Write("input/short.txt", kShort);
  // a.txt is converted before the first report of short.txt is cancelled, so its include file
  // stays. The page comes only after the whole batch and is never reached.
  const RunResult run = RunPathinc(dir, "c\n", "--preview");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_FALSE(dir.Exists("output/preview.html"));
  EXPECT_TRUE(dir.Exists("output/a.inc"));
}

TEST(PreviewRunTest, APageThatCannotBeWrittenIsReported) {
  ScratchFolder dir;
  dir.Write("input/a.txt", kWedge);
  // A folder under the page's name makes opening fail even for root, whom file permissions would
  // not stop.
  std::filesystem::create_directory(dir.At("output/preview.html"));
  const RunResult kept = RunPathinc(dir, "", "--preview --keep-going");
  EXPECT_EQ(kept.exit_code, 1);
  // As for an include file: the file cannot be opened, so it cannot be written to.
  EXPECT_EQ(kept.Headlines(), (std::vector<std::string>{"Untrapped Error #70 (Permission denied)",
                                                         "Untrapped Error #52 (Bad file name or number)"}));
  EXPECT_TRUE(Has(kept.err, "has occurred following execution of PREVIEW ")) << kept.err;
  // The reports about the page do not count against a file, hence 0 with reports, although the
  // exit code is 1.
  EXPECT_TRUE(Has(kept.err, "pathinc: 1 file converted, 0 with reports, 0 warnings")) << kept.err;
  EXPECT_TRUE(dir.Exists("output/a.inc"));
  // Without --keep-going the empty input answers the first report with Cancel, which ends the run
  // with 255.
  const RunResult ended = RunPathinc(dir, "", "--preview");
  EXPECT_EQ(ended.exit_code, 255);
}

TEST(PreviewRunTest, NoInputFolderNoPage) {
  ScratchFolder dir;
  // This call removes only an empty folder, which input/ still is here.
  std::filesystem::remove(dir.At("input"));
  const RunResult run = RunPathinc(dir, "", "--preview --quiet");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(dir.Exists("output/preview.html"));
}

}  // namespace
}  // namespace pathinc
