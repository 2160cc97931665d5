/*
 * Checks the HTML page built from PreviewTile values, mostly by searching the finished text for
 * exact fragments. Square supplies a well-formed tile that a test then alters, PreviewPage turns
 * the tiles into one string, and Data cuts out the JSON so that a match there cannot come from the
 * page's own script or styles. The functions that escape text, name things and normalise bounds
 * are also tested directly. Total page sizes are compared with those of other pages built in the
 * same test, so the fixed part of the page may grow without breaking them.
 */
#include "preview/preview_page.h"

#include <gtest/gtest.h>

#include "runtime/sha256.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pathinc {
namespace {

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  // The search resumes one character after each match, not after its end, so overlapping matches
  // count too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

PreviewTile Square(std::string figure) {
  PreviewTile t;
  t.file_name = figure + ".txt";
  t.sub_name = PreviewSubName(figure);
  t.function_name = PreviewFunctionName(figure);
  // The move comes last because the three names above are still derived from the string.
  t.figure = std::move(figure);
  t.path_data = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
  // The outline of path_data about its centre, scaled to a unit square: x = 0 becomes (0 - 5) / 10
  // = -.5. A minus sign also separates two numbers, hence "-.5-.5" but ".5 .5".
  t.d = "M-.5-.5L.5-.5L.5 .5L-.5 .5Z";
  t.bounds = D2D1_RECT_F{-0.5f, -0.5f, 0.5f, 0.5f};
  t.figure_count = 1;
  // The three L lines; the side drawn by Z is not counted.
  t.segment_count = 3;
  return t;
}

// The JSON data between the data script's opening and closing tags.
std::string_view Data(const std::string& page) {
  // The page must hold this exact tag. The result is a view into `page`, so the caller keeps the
  // page in a variable for as long as it uses the data.
  const std::string_view open = "<script type=\"application/json\" id=\"pathinc-data\">";
  const std::size_t begin = page.find(open) + open.size();
  return std::string_view(page).substr(begin, page.find("</script>", begin) - begin);
}

// The expected output is pure ASCII. Bytes that do not form valid UTF-8 are taken one at a time as
// Latin-1, so no input is rejected or dropped. Beyond the BMP a surrogate pair is needed: U+1F600
// less 0x10000 is 0xF600, whose upper ten bits give d83d and lower ten de00.
TEST(PreviewPageTest, JsonStrings) {
  const struct {
    const char* name;
    // A std::string rather than a C string, since the "controls" case ends in a zero byte that
    // only its explicit length of 7 keeps.
    std::string bytes;
    const char* json;
  } kCases[] = {
      {"plain", "star", R"("star")"},
      {"quotes and backslash", "a\"b\\c'd", R"("a\"b\\c'd")"},
      {"markup characters", "<img src=x>&amp;", R"("\u003cimg src=x\u003e\u0026amp;")"},
      {"controls", std::string("a\tb\nc\x7f\0", 7), R"("a\u0009b\u000ac\u007f\u0000")"},
      {"UTF-8 kept as escapes", "caf\xC3\xA9 \xE2\x80\xA8", R"("caf\u00e9 \u2028")"},
      {"beyond the BMP", "\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
      {"a lone byte is its Latin-1 character", "caf\xE9", R"("caf\u00e9")"},
      {"overlong form is not UTF-8", "\xC0\xAF", R"("\u00c0\u00af")"},
      {"cut sequence", "\xE2\x80", R"("\u00e2\u0080")"},
      {"surrogate code point is not UTF-8", "\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string out;
    AppendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json);
  }
}

TEST(PreviewPageTest, BoundsUnderTheNormalisation) {
  // The shift is added before the scale is applied: left is (0 - 5) * 0.05 = -0.25 and bottom is
  // (20 - 10) * 0.05 = 0.5. The other order would put left at -5.
  const D2D1_RECT_F r = NormaliseBounds({0.0f, 0.0f, 10.0f, 20.0f}, {0.05f, -5.0f, -10.0f});
  EXPECT_FLOAT_EQ(r.left, -0.25f);
  EXPECT_FLOAT_EQ(r.top, -0.5f);
  EXPECT_FLOAT_EQ(r.right, 0.25f);
  EXPECT_FLOAT_EQ(r.bottom, 0.5f);
}

TEST(PreviewPageTest, NamesOfTheGeneratedCode) {
  EXPECT_EQ(PreviewSubName("star"), "StarFigure");
  EXPECT_EQ(PreviewFunctionName("star"), "CreateStarPath");
  // An identifier cannot begin with a digit, so an F goes in front; in the next case the hyphen
  // becomes an underscore.
  EXPECT_EQ(PreviewSubName("9lives"), "F9livesFigure");
  EXPECT_EQ(PreviewFunctionName("check-circle"), "CreateCheck_circlePath");
  EXPECT_EQ(PreviewFunctionName(""), "CreatePath");
}

// Nothing from a file reaches the page as markup: every text sits in the JSON data with its
// "<", ">" and "&" escaped, so the data cannot end its script element or open another.
TEST(PreviewPageTest, TextsFromFilesCannotInjectMarkup) {
  PreviewTile t = Square("<img src=x onerror=alert(1)>");
  t.path_data = "M 0 0 L \"1\" '2' &amp; & </script><script>alert(2)</script>";
  t.reports = {"Untrapped Error #9 (Subscript/Pointer out of range)\n</script><b>"};
  t.diagnostics = {{PreviewDiagnostic::Severity::kWarning, "<!-- & \"x\" -->"}};
  t.notes = {"<svg onload=alert(3)>"};
  t.original = PreviewOriginal{"<svg><script>alert(4)</script></svg>", ""};
  const std::vector<PreviewTile> tiles{t};
  const std::string page = PreviewPage(tiles);

  // These zeros hold for the whole page, so its own markup must not use these sequences either.
  EXPECT_EQ(Count(page, "<img"), 0u);
  EXPECT_EQ(Count(page, "<b>"), 0u);
  EXPECT_EQ(Count(page, "<!--"), 0u);
  // Name and file only as escaped data; the Sub and Function names are identifiers.
  EXPECT_EQ(Count(page, "onerror"), 4u);
  // The name and the file name, which is the same text followed by .txt. The other two of the four
  // "onerror" are in the Sub and Function names, where punctuation has become underscores.
  EXPECT_EQ(Count(page, "\\u003cimg src=x onerror=alert(1)\\u003e"), 2u);
  EXPECT_EQ(Count(page, "F_img_src_x_onerror_alert_1__Figure"), 1u);
  EXPECT_EQ(Count(page, "<script"), 2u);  // the page's own data and code
  EXPECT_EQ(Count(page, "</script>"), 2u);
  const std::string_view data = Data(page);
  // Quotes are not in this set: double quotes delimit the JSON strings, and single quotes pass
  // through unchanged, as the path data below shows.
  EXPECT_EQ(data.find_first_of("<>&"), std::string_view::npos);
  EXPECT_NE(data.find(R"("n":"\u003cimg src=x onerror=alert(1)\u003e")"), std::string_view::npos);
  EXPECT_NE(data.find(R"(L \"1\" '2' \u0026amp; \u0026 \u003c/script\u003e)"),
            std::string_view::npos);
  // The original only as Base64, for an image.
  EXPECT_EQ(Count(page, "alert(4)"), 0u);
  EXPECT_NE(data.find(R"("o":{"u":"PHN2Zz48c2NyaXB0PmFsZXJ0KDQpPC9zY3JpcHQ+PC9zdmc+"})"),
            std::string_view::npos);
}

TEST(PreviewPageTest, TilesInTheOrderGivenWithTheirFacts) {
  PreviewTile b = Square("b");
  b.reports = {"report"};
  b.diagnostics = {{PreviewDiagnostic::Severity::kError, "bad"}};
  PreviewTile stopped = Square("stopped");
  stopped.complete = false;
  // The order c, b, a is deliberately unsorted in either useful sense: a page that sorted its
  // tiles by name would fail the comparisons below.
  const std::vector<PreviewTile> tiles{Square("c"), b, Square("a"), stopped};
  const std::string page = PreviewPage(tiles);
  const std::string_view data = Data(page);
  const std::size_t c = data.find(R"("n":"c")"), at_b = data.find(R"("n":"b")");
  const std::size_t a = data.find(R"("n":"a")");
  // Needed before the comparisons: npos is the largest value, so a missing "a" would satisfy "at_b
  // < a".
  ASSERT_NE(a, std::string_view::npos);
  EXPECT_LT(c, at_b);
  EXPECT_LT(at_b, a);
  EXPECT_NE(data.find(R"("s":"CFigure","fn":"CreateCPath")"), std::string_view::npos);
  EXPECT_NE(
      data.find(R"("d":"M-.5-.5L.5-.5L.5 .5L-.5 .5Z","c":1,"b":[-0.5,-0.5,0.5,0.5],"k":[1,3])"),
      std::string_view::npos);
  EXPECT_NE(data.find(R"("r":["report"],"g":[["error","bad"]])"), std::string_view::npos);
  // A figure whose include file holds no figure draws nothing.
  EXPECT_NE(data.find(R"("n":"stopped")"), std::string_view::npos);
  // The stopped tile still carries Square's outline and a figure count of 1, so it is the page
  // that must blank them when `complete` is false.
  EXPECT_NE(data.find(R"("d":"","c":0)"), std::string_view::npos);
}

TEST(PreviewPageTest, NoFigures) {
  const std::string page = PreviewPage({});
  EXPECT_EQ(Data(page), R"({"tiles":[]})");
}

TEST(PreviewPageTest, LongPathDataIsCut) {
  PreviewTile t = Square("long");
  // The spaces alone are three times the limit, which puts "L 1 1" well beyond the cut.
  t.path_data = "M 0 0" + std::string(3 * kPreviewPathDataShown, ' ') + "L 1 1";
  const std::string page = PreviewPage(std::vector<PreviewTile>{t});
  EXPECT_NE(page.find(R"("pc":1)"), std::string::npos);
  EXPECT_EQ(page.find("L 1 1"), std::string::npos);
  EXPECT_LT(page.size(), PreviewPage(std::vector<PreviewTile>{Square("long")}).size() +
                             kPreviewPathDataShown + 16);
}

TEST(PreviewPageTest, SizeGrowsLinearlyWithTheFigures) {
  auto size = [](std::size_t n) {
    return PreviewPage(std::vector<PreviewTile>(n, Square("figure"))).size();
  };
  const std::size_t base = size(1), step = size(2) - base;
  // Exact equality, since identical tiles must cost identical bytes. `step` includes the comma
  // between two tiles; a running index in each tile would break this as its digits grew.
  EXPECT_EQ(size(1000), base + 999 * step);
  EXPECT_LT(step, 300u);
}

TEST(PreviewPageTest, NoOutsideResources) {
  const std::string page = PreviewPage(std::vector<PreviewTile>{Square("a")});
  EXPECT_EQ(Count(page, "http://"), 1u);  // the SVG namespace name, never fetched
  EXPECT_NE(page.find("http://www.w3.org/2000/svg"), std::string::npos);
  EXPECT_EQ(Count(page, "https://"), 0u);
  EXPECT_EQ(Count(page, " src="), 0u);
  EXPECT_EQ(Count(page, "<link"), 0u);
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
}

TEST(PreviewPageTest, TextsFromFilesAreEscapedAndCut) {
  const std::string big(5000, 'M');
  const struct {
    std::string text;
    std::size_t most;
    // Whether line feeds are kept as they are; a tab is escaped either way.
    bool lines;
    std::string shown;
  } kCases[] = {
      {"plain text, caf\xC3\xA9", 100, false, "plain text, caf\xC3\xA9"},
      {"\x1B]0;title\x07\x1B[2J", 100, false, "\\x1B]0;title\\x07\\x1B[2J"},
      {"a\r\nb\x7F\xFF", 100, false, "a\\r\\nb\\x7F\\xFF"},
      {"line one\nline\ttwo", 100, true, "line one\nline\\ttwo"},
      {big, 2048, false, std::string(2048, 'M') + "\xE2\x80\xA6 (5,000 bytes)"},
      // Never cut inside a character.
      {std::string("ab\xC3\xA9") + "cd", 3, false, "ab\xE2\x80\xA6 (6 bytes)"},
  };
  // The limit counts bytes of the text, without the ellipsis and size note. With a limit of 3, the
  // cut in the last case would fall between the two bytes of the accented letter, so it moves back
  // to 2.
  for (const auto& c : kCases) EXPECT_EQ(PreviewText(c.text, c.most, c.lines), c.shown) << c.text;
}

TEST(PreviewPageTest, WhatOneFileGivesItsTileIsBounded) {
  PreviewTile t = Square(std::string(200, 'n') + "\x1B");
  t.path_data = std::string(kPreviewPathDataShown + 1, '\x01');
  // Five bytes before the filler, which gives the 1,048,581 bytes expected below: 5 + 1,048,576.
  t.reports.assign(3, "\x1B[2J\n" + std::string(1 << 20, 'R'));
  for (int i = 0; i < 500; ++i) {
    t.diagnostics.push_back({PreviewDiagnostic::Severity::kWarning, std::string(100000, 'W')});
  }
  t.notes.assign(1000, std::string(10000, 'N'));
  t.original = PreviewOriginal{"", std::string(1 << 20, 'O')};
  const std::string page = PreviewPage(std::vector<PreviewTile>{t});
  const std::size_t empty = PreviewPage({}).size();
  // The input is about 64 MB, most of it the 50 MB of diagnostics, so both the length of each text
  // and the number of entries have to be limited to stay under this.
  EXPECT_LT(page.size(), empty + 600 * 1024);
  const std::string_view data = Data(page);
  EXPECT_EQ(data.find("\\u001b"), std::string_view::npos);
  EXPECT_EQ(data.find("\\u0001"), std::string_view::npos);
  EXPECT_EQ(Count(data, "\\\\x1B"), 2u + 3u);  // the name, the file's and the reports
  EXPECT_NE(data.find("\"500 diagnostics in all; the first 100 are shown\"]"),
            std::string_view::npos);
  EXPECT_NE(data.find("\"1,000 notes in all; the first 64 are shown\"]"), std::string_view::npos);
  EXPECT_NE(data.find("\"o\":{\"w\":\"OOOO"), std::string_view::npos);
  EXPECT_NE(data.find(R"("\\x1B[2J\u000aRRRR)"), std::string_view::npos);
  EXPECT_NE(data.find(R"x(RRRR\u2026 (1,048,581 bytes)")x"), std::string_view::npos);
}

TEST(PreviewPageTest, PolicyAllowsThePagesOwnScriptAlone) {
  const std::string page = PreviewPage(std::vector<PreviewTile>{Square("a")});
  const std::string policy = PreviewPagePolicy();
  EXPECT_EQ(Count(page, "<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">"),
            1u);
  EXPECT_EQ(Count(policy, "unsafe-inline"), 1u);  // styles only
  EXPECT_NE(policy.find("style-src 'unsafe-inline'; "), std::string::npos);
  for (const char* part : {"default-src 'none'", "form-action 'none'", "base-uri 'none'",
                           "img-src data:", "script-src 'sha256-"}) {
    EXPECT_NE(policy.find(part), std::string::npos) << part;
  }
  // The digest is that of the one script the page runs: the text of its last script element.
  const std::size_t open = page.rfind("<script>") + std::string_view("<script>").size();
  // The data script's tag has a type attribute, so searching for the bare tag finds the code
  // alone. The digest covers each byte between the tags, white space included; a browser refuses
  // the script if one differs.
  const std::string script = page.substr(open, page.rfind("</script>") - open);
  const std::array<std::uint8_t, 32> digest = Sha256(script);
  const std::string raw(reinterpret_cast<const char*>(digest.data()), digest.size());
  // A policy carries the Base64 of the 32 raw digest bytes, not of their hexadecimal form.
  EXPECT_NE(policy.find("script-src 'sha256-" + Base64(raw) + "';"), std::string::npos);
}

TEST(PreviewPageTest, WritesThePage) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "pathinc_preview_page_test.html";
  const std::string page = PreviewPage(std::vector<PreviewTile>{Square("a")});
  Reports reports;
  WritePreviewPage(path.string(), page, reports);
  EXPECT_TRUE(reports.empty());
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, page);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace pathinc
