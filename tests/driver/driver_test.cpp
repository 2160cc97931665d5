// The whole program, run as a process on scratch folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "support/golden.h"
#include "support/program_run.h"

namespace pathinc {
namespace {

using testing::RunPathinc;
using testing::ScratchFolder;
using Headlines = std::vector<std::string>;

// A closed triangle that converts with no report or warning, so the tests use it wherever the path
// data itself is not in question.
const std::string kWedge = "M 0 0 L 10 0 L 10 10 Z";

TEST(DriverTest, WedgeFileByteForByte) {
  // As a Windows editor saves it, and as `echo 'M 0 0 L 10 0 L 10 10 Z' > input/wedge.txt` does.
  for (const std::string& bytes :
       {kWedge + "\r\nanything after the first line is not read\r\n", kWedge + "\n"}) {
    // A new folder for each variant: a wedge.inc left by the first run would otherwise satisfy the
    // checks of the second.
    ScratchFolder dir;
    dir.Write("input/wedge.txt", bytes);
    testing::RunResult run = RunPathinc(dir, "");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.List("output"), (std::vector<std::string>{"wedge.inc"}));
    EXPECT_EQ(dir.Read("output/wedge.inc"), testing::Golden("wedge.inc"));
  }
}

TEST(DriverTest, ExamplesMatchTheirGoldenOutputs) {
  ScratchFolder dir;
  const std::string examples = std::string(PATHINC_SOURCE_DIR) + "/examples/input";
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    std::filesystem::copy_file(entry.path(), dir.At("input/" + entry.path().filename().string()));
    std::string figure = entry.path().filename().string();
    // The output is named after the part before the first '.', the rule the program itself
    // follows, so "a.b.txt" would be expected as "a.inc".
    expected.push_back(figure.substr(0, figure.find('.')) + ".inc");
  }
  // directory_iterator gives no fixed order, while the comparison with List is by position.
  std::sort(expected.begin(), expected.end());
  // Without this floor an empty examples folder would pass, as there would be nothing left to
  // compare.
  ASSERT_GE(expected.size(), 4u);
  testing::RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.List("output"), expected);
  for (const std::string& name : expected) {
    EXPECT_EQ(dir.Read("output/" + name), testing::Golden("examples/" + name)) << name;
  }
}

// In identifiers the first letter is capitalised and other characters become underscores, so "my
// icon" gives My_icon; a leading digit gets an F before it, so "2fa" gives F2fa. The output file
// keeps the input's own spelling.
TEST(DriverTest, FigureNamesBecomeIdentifiersAndFileNamesStay) {
  ScratchFolder dir;
  dir.Write("input/check-circle.txt", "M 10 10 A 5 0 0 1 20 10 A 5 0 0 1 10 10 Z\r\n");
  dir.Write("input/2fa.txt", kWedge);
  dir.Write("input/my icon.txt", kWedge);
  testing::RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(dir.List("output"),
            (std::vector<std::string>{"2fa.inc", "check-circle.inc", "my icon.inc"}));
  const std::string check = dir.Read("output/check-circle.inc");
  EXPECT_NE(check.find("\r\nSub Check_circleFigure( sink As"), std::string::npos);
  EXPECT_NE(check.find("\r\nFunction CreateCheck_circlePath( ByRef"), std::string::npos);
  EXPECT_NE(check.find("\r\n\tCheck_circleFigure sink, center"), std::string::npos);
  EXPECT_EQ(dir.Read("output/2fa.inc"), testing::WedgeFileNamed("F2fa"));
  EXPECT_EQ(dir.Read("output/my icon.inc"), testing::WedgeFileNamed("My_icon"));
  // Every name the BASIC compiler sees is an identifier: letters, digits and underscores.
  for (const std::string& file : dir.List("output")) {
    const std::string text = dir.Read("output/" + file);
    // The leading line end ties the match to the start of a line, so an "End Sub" cannot be taken
    // for a declaration. For check-circle the names checked are Check_circleFigure and, after
    // "Create", Check_circlePath.
    for (const std::string lead : {"\r\nSub ", "\r\nFunction Create"}) {
      const std::size_t at = text.find(lead) + lead.size();
      const std::size_t end = text.find('(', at);
      for (std::size_t k = at; k < end; ++k) {
        // isalnum is undefined for negative values, which a plain char above 127 can be; hence the
        // cast.
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(text[k])) || text[k] == '_')
            << file << ": " << text.substr(at, end - at);
      }
    }
  }
}

// Of these names five are converted: a.b.txt, a.c.txt, .txt, Upper.TXT (case does not matter) and
// link.txt. They give four outputs because the first two share a.inc. The four warnings are the
// three entries passed over and that clash.
TEST(DriverTest, FileNamesAndEnumeration) {
  ScratchFolder dir;
  dir.Write("input/a.b.txt", "M 0 0 L 1 1");
  dir.Write("input/a.c.txt", kWedge);  // processed after a.b.txt: its text wins
  dir.Write("input/.txt", kWedge);
  dir.Write("input/Upper.TXT", kWedge);
  dir.Write("input/notes.md", kWedge);
  dir.Write("input/txt", kWedge);
  std::filesystem::create_directory(dir.At("input/x.txt"));
  ::mkfifo(dir.At("input/pipe.txt").c_str(), 0666);
  std::filesystem::create_symlink("wedge-target", dir.At("input/dangling.txt"));
  // A link to a regular file is converted like the file, but its output takes the link's name, so
  // link.inc declares Link and not A.
  std::filesystem::create_symlink("a.c.txt", dir.At("input/link.txt"));
  // With no answers supplied, a report would cancel the run with 255, so exit code 0 also shows
  // that none was raised.
  testing::RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  // Special files and links to nowhere are passed over, each with a warning.
  EXPECT_EQ(run.err,
            "input/dangling.txt: warning: passed over: not a regular file\n"
            "input/pipe.txt: warning: passed over: not a regular file\n"
            "input/x.txt: warning: passed over: not a regular file\n"
            "input/a.c.txt: warning: gives the same output file as input/a.b.txt (output/a.inc, "
            "named after the file name up to its first '.'): this later file replaces what the "
            "earlier one wrote\n"
            "pathinc: 5 files converted, 0 with reports, 4 warnings\n");
  EXPECT_EQ(dir.List("output"),
            (std::vector<std::string>{".inc", "Upper.inc", "a.inc", "link.inc"}));
  EXPECT_EQ(dir.Read("output/a.inc"), testing::WedgeFileNamed("A"));
  EXPECT_EQ(dir.Read("output/link.inc"), testing::WedgeFileNamed("Link"));
  EXPECT_EQ(dir.Read("output/.inc"), testing::WedgeFileNamed(""));
}

// Each case is converted beside a reference file holding only the path data that should have been
// seen, and the two outputs must be equal. Both inputs are called f.txt because the name goes into
// the output text.
TEST(DriverTest, FirstLineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string same_as;  // path data giving the same output
    Headlines reports;
  };
  const Case cases[] = {
      {"CR LF ends the line", kWedge + "\r\nL 99 99\r\n", kWedge, {}},
      {"CR alone ends the line", kWedge + "\rL 99 99", kWedge, {}},
      {"byte 26 ends the line", kWedge + "\x1aL 99 99", kWedge, {}},
      {"line feeds are blanks of the line", "M 0 0 L 10 0\nL 10 10 Z\n", kWedge, {}},
      {"a UTF-8 byte-order mark at the start is skipped",
       "\xEF\xBB\xBF" + kWedge + "\r\n",
       kWedge,
       {}},
      {"a byte-order mark elsewhere is path data", " \xEF\xBB\xBF" + kWedge, "X", {}},
      {"leading CR gives empty path data", "\r\nM 0 0 L 1 1", "", {}},
      {"a line of only CR", "\r", "", {}},
      {"empty file", "", "", {"Untrapped Error #62 (Input past end)"}},
      {"first byte 26", "\x1aM 0 0 L 1 1", "", {"Untrapped Error #62 (Input past end)"}},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    dir.Write("input/f.txt", c.bytes);
    // One answer, enough for the single report a case may raise; a second report would meet the
    // end of input and end the run with 255.
    testing::RunResult run = RunPathinc(dir, "\n");
    EXPECT_EQ(run.exit_code, 0) << c.name;
    EXPECT_EQ(run.Headlines(), c.reports) << c.name;

    ScratchFolder reference;
    reference.Write("input/f.txt", c.same_as);
    // The reference needs its answer too: where same_as is empty, the file is empty and raises
    // error 62 itself. This is why a lone CR, which raises no report, can still be compared with
    // it.
    RunPathinc(reference, "\n");
    EXPECT_EQ(dir.Read("output/f.inc"), reference.Read("output/f.inc")) << c.name;
  }
}

// Standard error is compared whole, which fixes the layout of a report: the file being converted,
// the message, the prompt and the closing summary. The data counts as empty after "ok", leaving
// just the line end to write.
TEST(DriverTest, EmptyFileContinuedWritesOnlyTheLineEnd) {
  ScratchFolder dir;
  dir.Write("input/empty.txt", "");
  testing::RunResult run = RunPathinc(dir, "ok\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err,
            "pathinc: while converting input/empty.txt\n"
            "Untrapped Error #62 (Input past end)\nhas occurred following execution of WINMAIN "
            "\n\nPress OK to continue, Cancel to terminate\n[OK/Cancel]? \n"
            "pathinc: 1 file converted, 1 with reports, 0 warnings\n");
  EXPECT_EQ(dir.Read("output/empty.inc"), "\r\n");
}

// Files are written in name order, so a.inc is already in place when b.txt reports. Cancelling
// there leaves no b.inc, and c.txt gets no output although its data is good.
TEST(DriverTest, CancelEndsTheRunWith255KeepingEarlierFiles) {
  ScratchFolder dir;
  dir.Write("input/a.txt", kWedge);
  dir.Write("input/b.txt", "M 0 0 L 10");  // a number short
  dir.Write("input/c.txt", kWedge);
  testing::RunResult run = RunPathinc(dir, "c\n");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.Headlines(), (Headlines{"Untrapped Error #9 (Subscript/Pointer out of range)"}));
  EXPECT_NE(run.err.find("execution of SVG_GETS"), std::string::npos);
  EXPECT_EQ(dir.List("output"), (std::vector<std::string>{"a.inc"}));
}

// A missing answer counts as Cancel, so an unattended run stops at its first report instead of
// waiting or carrying on.
TEST(DriverTest, EndOfInputAtAReportCancels) {
  ScratchFolder dir;
  dir.Write("input/b.txt", "M 0 0 L 10");
  EXPECT_EQ(RunPathinc(dir, "").exit_code, 255);
}

TEST(DriverTest, ShortPathDataReportedByBuilderAndGenerator) {
  ScratchFolder dir;
  dir.Write("input/b.txt", "M 0 0 L 10");
  // Two answers for two reports: the builder and the generator each run into the missing number,
  // and continuing past both still produces a file.
  testing::RunResult run = RunPathinc(dir, "\n\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Headlines().size(), 2u);
  EXPECT_TRUE(dir.Exists("output/b.inc"));
}

TEST(DriverTest, NoInputFolderIsANormalRunWithAWarning) {
  ScratchFolder dir;
  std::filesystem::remove(dir.At("input"));
  testing::RunResult run = RunPathinc(dir, "");
  EXPECT_EQ(run.exit_code, 0);
  // rfind with position 0 matches only at the very start, so this tests a prefix; what follows it,
  // the folder, differs from run to run.
  EXPECT_EQ(run.err.rfind("pathinc: warning: no input/ folder in ", 0), 0u);
  EXPECT_TRUE(dir.List("output").empty());
}

TEST(DriverTest, HelpVersionAndUnknownOptionsConvertNothing) {
  ScratchFolder dir;
  // A convertible file is present, so an option that started a conversion by mistake would show up
  // in output/.
  dir.Write("input/wedge.txt", kWedge);
  testing::RunResult help = RunPathinc(dir, "", "--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("input/*.txt"), std::string::npos);
  EXPECT_NE(help.out.find("[OK/Cancel]"), std::string::npos);
  testing::RunResult version = RunPathinc(dir, "", "--version");
  EXPECT_EQ(version.exit_code, 0);
  // The macro must be a string literal, since it is joined to its neighbours at compile time. The
  // line end after it stops a longer version from matching.
  EXPECT_EQ(version.out.rfind("pathinc " PATHINC_VERSION "\n", 0), 0u) << version.out;
  EXPECT_TRUE(dir.List("output").empty());
  testing::RunResult other = RunPathinc(dir, "", "--unknown something");
  EXPECT_EQ(other.exit_code, 2);
  EXPECT_TRUE(dir.List("output").empty());
}

// The version, then the commit when built from a git checkout (this one is, when its top
// holds .git), then the build type.
TEST(DriverTest, VersionNamesCommitAndBuildType) {
  ScratchFolder dir;
  testing::RunResult run = RunPathinc(dir, "", "--version");
  ASSERT_EQ(run.exit_code, 0);
  std::vector<std::string> lines;
  // Splits at line feeds and drops anything after the last one, so an unfinished last line would
  // make the count below fail.
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(run.out.substr(at, end - at));
  const bool from_git = std::filesystem::exists(PATHINC_SOURCE_DIR "/.git");
  // An ASSERT, because the lines are indexed below and a missing one would be read out of bounds.
  ASSERT_EQ(lines.size(), from_git ? 3u : 2u) << run.out;
  EXPECT_EQ(lines.front(), "pathinc " PATHINC_VERSION);
  if (from_git) {
    EXPECT_EQ(lines[1].rfind("commit ", 0), 0u) << lines[1];
    // Strictly longer than the label, so a commit line with no commit after it fails.
    EXPECT_GT(lines[1].size(), std::string("commit ").size()) << lines[1];
  }
  EXPECT_EQ(lines.back().rfind("build type ", 0), 0u) << lines.back();
  EXPECT_NE(lines.back(), "build type unspecified");
}

}  // namespace
}  // namespace pathinc
