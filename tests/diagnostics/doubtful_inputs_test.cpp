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

// A closed outline with upper-case commands and whole groups of numbers, so it must draw no
// warning of its own. Cases about file names, folders or SVG files use it as contents, and
// whatever they print then comes from the name or the folder.
const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";

// The lines of standard error that are warnings or the summary.
Lines Said(const RunResult& run) {
  Lines lines;
  std::istringstream in(run.err);
  std::string line;
  // getline drops the newline, so the expected strings carry none. The lines keep the order in
  // which they were printed, which makes a comparison with a list of expected lines check their
  // order too.
  while (std::getline(in, line)) {
    // The colons and blanks around "warning" match both a message with a file and position and one
    // that starts with "pathinc: warning: ". The comma after "converted" picks out the summary: "2
    // SVG files not converted (input/B.SVG" lacks it and is kept through the first test alone. The
    // text of a report matches neither and is left out.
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
// Expected at the end of the warnings for mistakes that SVG path data brings along: an arc with
// two radii, numbers that do not fill whole groups, and lower case among upper case.
const std::string kImport =
    " (SVG path data pasted as is? pathinc --import-svg converts .svg files)";
const std::string kStops = ": the conversion stops here, so the include file holds no figure";
// Fits a case with one .txt file and one warning, even when SVG files lie beside it, since those
// do not count as converted. A case whose summary has a further part, such as "1 output
// unchanged", spells its line out.
const std::string kOneWarning = "pathinc: 1 file converted, 0 with reports, 1 warning";

TEST(DoubtfulInputsTest, Table) {
  struct Case {
    const char* name;
    // Names and bytes, written in the order listed, which need not be the order of the warnings:
    // a-b.txt is listed first, yet the warning for a.txt comes before the one for a_b.txt.
    // Contents with zero bytes need the s suffix, as a plain literal would end at the first zero.
    // They are split into pieces because "\0" followed by the digit 0 would be read as one octal
    // escape.
    std::vector<std::pair<std::string, std::string>> files;  // under input/
    // The complete list, summary included. An empty list therefore demands that the summary stay
    // away as well, not just the warnings.
    Lines said;
    const char* args = "";
  };
  // Columns count from 1. In the arc case, 5 is the radius, 5 the rotation and 90 at column 13 the
  // large-arc flag. The next 0, 1 and 10 fill the group of six, and the seventh number, 0, opens a
  // second one. 'L' at column 25 is taken as its second number, and the four zeros after it
  // complete the group, so 'Z' is a command again and only two warnings appear. In the case of 'L'
  // with three numbers, the third 5 is an x and 'Z' becomes its y.
  const Case cases[] = {
      {"ordinary path data", {{"w.txt", kWedge}, {"c.txt", "M0,0C0,10 10,10 10,0Z"}}, {}},
      {"upper- and lower-case commands alike", {{"w.txt", "m 0 0 l 10 0 l 10 10 z"}}, {}},
      {"every command, repetitions, fill words",
       {{"a.txt", "F1 M 0 0 H 10 20 V 10 L 5 5 4 4 Z"},
        {"b.txt", "F0M0,0C0,10,10,10,10,0S20,-10,20,0Q25,5,30,0T35,-5,40,0A5,0,1,0,50,0Z"},
        {"c.txt", "M 0 0 10 0 10 10 Z M 1.5E1 -2.5e-1 L .5 5. Z"}},
       {}},
      {"only the beginning of a token is a number",
       {{"p.txt", "M 0 0 L 10-5 7 L 3px 1 .5.5 2 Z"}},
       {"input/p.txt:1:9: warning: only the beginning '10' of '10-5' is read as a number; the "
        "rest '-5' is dropped ('-' and '+' do not separate numbers: put a blank or a comma before "
        "them) (and 2 more tokens like it)",
        kOneWarning}},
      {"a number beyond the float range",
       {{"f.txt", "M 0 0 L 1E40 5"}},
       {"input/f.txt:1:9: warning: '1E40' is beyond the range of a 32-bit float "
        "(3.4028235E+38): it reads as infinity, which the include file writes as 9.999999E+998",
        kOneWarning}},
      {"an arc flag of SVG's two-radius form",
       {{"a.txt", "M 0 0 A 5 5 90 0 1 10 0 L 0 0 0 0 Z"}},
       {"input/a.txt:1:13: warning: arc flag '90' is neither 0 nor 1: read as set; an arc here "
        "takes one radius (radius, rotation, large-arc flag, sweep flag, x, y), SVG's two" +
            kImport,
        "input/a.txt:1:25: warning: command 'L' is read as a number (0): the 7 numbers after "
        "'A' at column 7 do not make whole groups of 6 (radius, rotation, large-arc flag, sweep "
        "flag, x, y), so what follows is read out of place" +
            kImport,
        "pathinc: 1 file converted, 0 with reports, 2 warnings"}},
      {"more numbers than a command's groups take",
       {{"n.txt", "M 0 0 L 5 5 5 Z"}},
       {"input/n.txt:1:15: warning: command 'Z' is read as a number (0): the 3 numbers after "
        "'L' at column 7 do not make whole groups of 2 (x, y), so what follows is read out of "
        "place" +
            kImport,
        kOneWarning}},
      {"lower-case commands among upper-case ones",
       {{"m.txt", "M 0 0 L 10 0 l 5 5 Z"}},
       {"input/m.txt:1:14: warning: lower-case 'l' among upper-case commands: in SVG path data "
        "lower case means relative coordinates, but here every command is absolute and 'l' is "
        "read as 'L'" +
            kImport,
        kOneWarning}},
      {"the walk stops at a token that is no command",
       {{"s.txt", "M 0 0 Z 5 5"}, {"t.txt", "M 0 0 L 1 1 \x7F\xFF"}},
       {"input/s.txt:1:9: warning: '5' stands where a command is expected ('Z' takes no "
        "numbers)" +
            kStops,
        "input/t.txt:1:13: warning: '\\x7F\\xFF' is no command" + kStops,
        "pathinc: 2 files converted, 0 with reports, 2 warnings"}},
      {"no figure at all",
       {{"e.txt", " \r\n"}, {"f.txt", "F0"}},
       {"input/e.txt:1:1: warning: the first line holds no path data, so the include file "
        "holds no figure",
        "input/f.txt:1:1: warning: the path data holds no drawing command (only F0, F1 or Z), "
        "so the include file holds no figure",
        "pathinc: 2 files converted, 0 with reports, 2 warnings"}},
      {"a pasted attribute",
       {{"d.txt", "d=\"M 0 0 L 10 10 Z\""}},
       {"input/d.txt:1:1: warning: the first line is an SVG attribute d=\"...\" pasted as is: "
        "only the path data between the quotes can be read; 'd=\"' is no command" +
            kStops,
        kOneWarning}},
      {"quiet", {{"p.txt", "M 0 0 L 10-5 7 Z"}, {"s.txt", "M 0 0 Z 5 5"}}, {}, "--quiet"},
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
        "pathinc: 2 files converted, 0 with reports, 1 warning, 1 output unchanged"}},
      // The mapping of a figure name to the names in its file is documented: it is said only
      // where two files of a run get names that a program cannot tell apart.
      {"names that are no identifiers",
       {{"check-circle.txt", kWedge}, {"2fa.txt", kWedge}, {"star.txt", kWedge}, {"My_Icon.txt", kWedge}},
       {}},
      {"names that a program cannot tell apart",
       {{"a-b.txt", kWedge}, {"a_b.txt", kWedge}, {"A.txt", kWedge}, {"a.txt", kWedge},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", kWedge}, {"\xE4\xB8\xAD\xE6\x96\x87.txt", kWedge}},
       {"input/a.txt: warning: its include file names its Sub AFigure and its Function "
        "CreateAPath, as that of input/A.txt does (BASIC names ignore letter case, and every byte "
        "other than a letter, digit or underscore becomes '_'): a program cannot include both",
        "input/a_b.txt: warning: its include file names its Sub A_bFigure and its Function "
        "CreateA_bPath, as that of input/a-b.txt does (BASIC names ignore letter case, and every "
        "byte other than a letter, digit or underscore becomes '_'): a program cannot include "
        "both",
        "input/\xE6\x97\xA5\xE6\x9C\xAC.txt: warning: its include file names its Sub F______Figure "
        "and its Function CreateF______Path, as that of input/\xE4\xB8\xAD\xE6\x96\x87.txt does "
        "(BASIC names ignore letter case, and every byte other than a letter, digit or "
        "underscore becomes '_'): a program cannot include both",
        "pathinc: 6 files converted, 0 with reports, 3 warnings"}},
      {"a name with control bytes is shown escaped",
       {{"x\x1B]0;owned\a\x1B[2J.txt", "M 0 0 L 1 1 l 2 2"}},
       {"input/x\\x1B]0;owned\\x07\\x1B[2J.txt:1:13: warning: lower-case 'l' among upper-case "
        "commands: in SVG path data lower case means relative coordinates, but here every "
        "command is absolute and 'l' is read as 'L'" + kImport,
        kOneWarning}},
      // Said once for the run, naming the files; an SVG file whose .txt is newer was imported.
      {"SVG files beside",
       {{"w.txt", kWedge}, {"logo.svg", "<svg/>"}, {"B.SVG", "<svg/>"}},
       {"pathinc: warning: 2 SVG files not converted (input/B.SVG, input/logo.svg): only "
        "input/*.txt files are read, and these have no .txt or one older than the SVG file "
        "(--import-svg imports the SVG files first)",
        kOneWarning}},
      {"SVG files imported before",
       {{"logo.svg", "<svg/>"}, {"logo.txt", kWedge}, {"a.b.svg", "<svg/>"}, {"a_b.txt", kWedge}},
       {}},
      {"SVG files to be imported",
       {{"w.txt", kWedge},
        {"logo.svg",
         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' "
         "height='5'/></svg>"}},
       {},
       "--import-svg"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, since many cases reuse names such as w.txt and a file left
    // behind would change the counts and the name clashes.
    ScratchFolder dir;
    for (const auto& [name, bytes] : c.files) dir.Write("input/" + name, bytes);
    // The second argument holds the answers to the prompts of reports. No case here may raise a
    // report, so it is empty.
    const RunResult run = RunPathinc(dir, "", c.args);
    // Doubtful input is no failure: the run ends with 0 however many warnings it gave.
    EXPECT_EQ(run.exit_code, 0) << c.name;
    // The full standard error goes into the failure message because Said leaves lines out.
    EXPECT_EQ(Said(run), c.said) << c.name << "\n" << run.err;
    // Said would hide a report, so its absence has to be checked separately.
    EXPECT_TRUE(run.Headlines().empty()) << c.name;
  }
}

TEST(DoubtfulInputsTest, NoInputFolderSaysWhichDirectory) {
  ScratchFolder dir;
  // remove deletes a folder only while it is empty, so this works because nothing has been written
  // to input/ yet.
  std::filesystem::remove(dir.At("input"));
  const RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  // The message names the folder as an absolute path with symbolic links resolved. Without
  // canonical the comparison would fail where the temporary folder is reached through a link.
  const std::string where = std::filesystem::canonical(dir.path()).string();
  // Compared as a whole, so no other line may appear. The summary follows although no file was
  // converted, because a warning was given.
  EXPECT_EQ(run.err, "pathinc: warning: no input/ folder in " + where +
                         ": nothing to convert (run pathinc in the folder that holds input/ and "
                         "output/, or name that folder with -C DIR)\n"
                         "pathinc: 0 files converted, 0 with reports, 1 warning\n");
}

TEST(DoubtfulInputsTest, NoOutputFolderIsToldBeforeItsFirstReport) {
  ScratchFolder dir;
  std::filesystem::remove(dir.At("output"));
  dir.Write("input/a.txt", kWedge);
  // One newline for each of the three reports that the single file raises.
  const RunResult run = RunPathinc(dir, "\n\n\n");
  EXPECT_EQ(run.exit_code, 0);
  const std::string where = std::filesystem::canonical(dir.path()).string();
  const std::string warning = "pathinc: warning: no output/ folder in " + where +
                              ": no include file can be written (create the folder first)\n";
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // This fixes the order: the warning about the folder, then the file being converted, then the
  // first report.
  EXPECT_EQ(run.err.rfind(warning + "pathinc: while converting input/a.txt\n"
                                    "Untrapped Error #76 (Path not found)\n",
                          0),
            0u)
      << run.err;
  EXPECT_EQ(run.Headlines().size(), 3u);
  // "1 with reports" counts files, not reports: the three reports came from one file. The single
  // warning shows that the missing folder is told once and not again for each report.
  EXPECT_EQ(Said(run).back(), "pathinc: 1 file converted, 1 with reports, 1 warning");

  // Nothing to write, nothing to say.
  ScratchFolder empty;
  std::filesystem::remove(empty.At("output"));
  // With no input file the missing output/ folder goes unmentioned, and the summary is left out
  // too, unlike the run without an input/ folder.
  EXPECT_EQ(RunPathinc(empty, "").err, "");
}

TEST(DoubtfulInputsTest, EachReportIsPrecededByTheFileAndTheRunSummedUp) {
  ScratchFolder dir;
  // Converts without a word, so its name must not appear in the output, yet it counts in the "2
  // files converted" of the summary.
  dir.Write("input/a.txt", kWedge);
  dir.Write("input/b.txt", "M 0 0 L 10");  // a number short: two reports
  const RunResult run = RunPathinc(dir, "\n\n");
  EXPECT_EQ(run.exit_code, 0);
  // Ends at the prompt with no newline, which is why the expected text below puts a newline before
  // whatever comes next.
  const std::string report =
      "Untrapped Error #9 (Subscript/Pointer out of range)\n"
      "has occurred following execution of SVG_GETS\n\n"
      "Press OK to continue, Cancel to terminate\n[OK/Cancel]? ";
  // The line naming the file is repeated before the second report of the same file, so that each
  // report can be read by itself. The summary appears with 0 warnings because reports alone are
  // enough to call for it.
  EXPECT_EQ(run.err, "pathinc: while converting input/b.txt\n" + report +
                         "\npathinc: while converting input/b.txt\n" + report +
                         "\npathinc: 2 files converted, 1 with reports, 0 warnings\n");
}

}  // namespace
}  // namespace pathinc
