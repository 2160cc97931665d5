/*
 * Checks the exact bytes a TerminalOutput writes for reports, messages and progress. Each test
 * builds a Terminal, moves its clock by hand instead of waiting, and reads the temporary file back
 * through Text. Prompted reports go to the ScriptedReporter, so their text is looked for there and
 * not in the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "diagnostics/diagnostic_output.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// A terminal output writing into a temporary file, with a clock the test moves.
struct Terminal {
  // `output` must stay the last member: it is built from `file` and `reporter`, and its clock
  // reads `now` through `this`. For the same reason a Terminal should not be copied, as the copy's
  // clock would read the original's time.
  explicit Terminal(bool is_terminal, bool echoed = false)
      : file(std::tmpfile()), output(file, reporter, is_terminal, echoed, [this] { return now; }) {}
  ~Terminal() { std::fclose(file); }

  // Gives everything written since the start, not since the last call. Reading up to the end of
  // the file also lets the output go on writing after it, which the progress test relies on.
  std::string Text() {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[512];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
  }

  TimePoint now{};
  std::FILE* file;
  testing::ScriptedReporter reporter;
  TerminalOutput output;
};

constexpr char kReport[] =
    "Untrapped Error #9 (Subscript/Pointer out of range)\r\nhas occurred "
    "following execution of SVG_GETS\r\n\r\nPress OK to continue, Cancel "
    "to terminate";

TEST(TerminalOutputTest, ReportsAreNamedByTheirFileAndAnsweredByTheReporter) {
  Terminal t(false);
  t.reporter.answers = {ReportAnswer::kTerminate};
  EXPECT_EQ(t.output.Report("input/b.txt", kReport, false), ReportAnswer::kTerminate);
  ASSERT_EQ(t.reporter.reports.size(), 1u);
  EXPECT_EQ(t.reporter.reports[0], kReport);
  EXPECT_EQ(t.Text(), "pathinc: while converting input/b.txt\n");
}

TEST(TerminalOutputTest, ALineAfterAnUnechoedAnswerStartsOnALineOfItsOwn) {
  // With no echo, the reader's Enter never shows and the prompt's line is still open, so Say
  // begins with a line feed. The empty path leaves out the "while converting" line.
  Terminal piped(false, /*echoed=*/false);
  piped.output.Report("", kReport, false);
  piped.output.Say("pathinc: summary");
  EXPECT_EQ(piped.Text(), "\npathinc: summary\n");

  Terminal typed(true, /*echoed=*/true);
  typed.output.Report("", kReport, false);
  typed.output.Say("pathinc: summary");
  EXPECT_EQ(typed.Text(), "pathinc: summary\n");
}

TEST(TerminalOutputTest, KeepGoingShowsTheReportWithoutPrompt) {
  Terminal t(false);
  // With `answer_ok` set the reporter is not asked; the text goes to the file itself, with CR LF
  // turned into LF and a line feed added at the end.
  EXPECT_EQ(t.output.Report("input/b.txt", kReport, true), ReportAnswer::kContinue);
  EXPECT_TRUE(t.reporter.reports.empty());
  EXPECT_EQ(t.Text(),
            "pathinc: while converting input/b.txt\n"
            "Untrapped Error #9 (Subscript/Pointer out of range)\n"
            "has occurred following execution of SVG_GETS\n\n"
            "Press OK to continue, Cancel to terminate\n");
}

TEST(TerminalOutputTest, ProgressOnlyOnATerminalAfterASecondAndErasedAtTheEnd) {
  Terminal t(true);
  t.output.Progress(1, 3);
  EXPECT_EQ(t.Text(), "");  // too early
  t.now += milliseconds(1200);
  t.output.Progress(2, 3);
  t.now += milliseconds(10);
  t.output.Progress(3, 3);  // too soon after the last drawing
  // Say first clears the progress line with a carriage return and ESC [K, so Finish finds nothing
  // left to erase and "3 of 3" never appears.
  t.output.Say("input/c.txt: warning: w");
  t.output.Finish(RunRecord());
  EXPECT_EQ(t.Text(),
            "pathinc: 2 of 3 files converted"
            "\r\x1b[K"
            "input/c.txt: warning: w\n");

  Terminal not_terminal(false);
  not_terminal.now += milliseconds(5000);
  not_terminal.output.Progress(1, 3);
  not_terminal.output.Finish(RunRecord());
  EXPECT_EQ(not_terminal.Text(), "");
}

TEST(TerminalOutputTest, ProgressIsErasedWhenTheRunEnds) {
  Terminal t(true);
  t.now += milliseconds(2000);
  t.output.Progress(1, 2);
  // 200 ms after the last drawing is enough for a new one, while the 10 ms in the test above were
  // not.
  t.now += milliseconds(200);
  t.output.Progress(2, 2);
  t.output.Finish(RunRecord());
  EXPECT_EQ(t.Text(),
            "pathinc: 1 of 2 files converted\r\x1b[Kpathinc: 2 of 2 files converted\r\x1b[K");
}

}  // namespace
}  // namespace pathinc
