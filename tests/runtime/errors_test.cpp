/*
 * Follows a run-time error from RaiseRuntimeError to the answer it receives. The report names the
 * innermost open NameTag and goes to the reporter in scope, unless the raising thread has a
 * ReportCapture open, which holds it for later. The answer, or a fatal number whatever the answer,
 * decides whether the process goes on. The terminal reporter is tested apart from this, with
 * in-memory streams in place of a console.
 */
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/host_reporter.h"
#include "support/scripted_reporter.h"

namespace pathinc {
namespace {

using testing::RecordingScope;

TEST(ErrorsTest, ComposesReportText) {
  struct Case {
    const char* name;
    int number;
    const char* tag;
    const char* expected;
  };
  // ComposeReport only builds text: a number without a table row still gives a full report, and a
  // fatal number ends nothing here.
  const Case cases[] = {
      {"known number", 9, "SVG_GETS",
       "Untrapped Error #9 (Subscript/Pointer out of range)\r\nhas occurred following execution "
       "of SVG_GETS\r\n\r\nPress OK to continue, Cancel to terminate"},
      {"no row gives empty parentheses", 244, "SVGTOCOD",
       "Untrapped Error #244 ()\r\nhas occurred following execution of SVGTOCOD\r\n\r\nPress OK "
       "to continue, Cancel to terminate"},
      {"tag keeps its trailing blank", 76, "WINMAIN ",
       "Untrapped Error #76 (Path not found)\r\nhas occurred following execution of WINMAIN "
       "\r\n\r\nPress OK to continue, Cancel to terminate"},
      {"fatal number", 241, "WINMAIN ",
       "Untrapped Error #241 (Global memory corrupt)\r\nhas occurred following execution of "
       "WINMAIN \r\n\r\nPress OK to continue, Cancel to terminate"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeReport(c.number, c.tag), c.expected) << c.name;
  }
}

// Number 0 has a row of its own, while numbers without one give an empty text.
TEST(ErrorsTest, TableTexts) {
  EXPECT_EQ(ErrorText(0), "No Error");
  EXPECT_EQ(ErrorText(52), "Bad file name or number");
  EXPECT_EQ(ErrorText(62), "Input past end");
  EXPECT_EQ(ErrorText(242), "String space corrupt");
  EXPECT_EQ(ErrorText(1), "");
  EXPECT_EQ(ErrorText(255), "");
}

TEST(ErrorsTest, ReportNamesInnermostOpenTag) {
  RecordingScope rec;
  NameTag outer("WINMAIN ");
  {
    NameTag inner("SVG_GETS");
    RaiseRuntimeError(9);
    // The number is also kept in the tag that was open when the error was raised.
    EXPECT_EQ(inner.last_error(), 9);
  }
  RaiseRuntimeError(0);  // reported as 51, under the outer tag again
  EXPECT_EQ(outer.last_error(), 51);
  ASSERT_EQ(rec.reporter.reports.size(), 2u);
  EXPECT_EQ(rec.reporter.Tags(), (std::vector<std::string>{"SVG_GETS", "WINMAIN "}));
  EXPECT_EQ(rec.reporter.Headlines()[1], "Untrapped Error #51 (Internal error)");
}

TEST(ErrorsDeathTest, CancelEndsProcessWith255) {
  // The statement runs in a child process, so the reporter and tag are set up inside it. The
  // closing exit(0) makes a wrongly continued run differ from the expected 255.
  EXPECT_EXIT(
      {
        testing::ScriptedReporter reporter;
        reporter.answers.push_back(ReportAnswer::kTerminate);
        ScopedReporter scope(reporter);
        NameTag tag("WINMAIN ");
        RaiseRuntimeError(53);
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "");
}

TEST(ErrorsDeathTest, FatalNumberEndsProcessEvenAfterOk) {
  // The reporter answers continue, so only the fatal number 241 can account for exit code 255.
  EXPECT_EXIT(
      {
        testing::ScriptedReporter reporter;  // answers continue
        ScopedReporter scope(reporter);
        NameTag tag("WINMAIN ");
        RaiseRuntimeError(241);
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "");
}

// The terminal protocol, fed from an in-memory input.
ReportAnswer AnswerTo(const char* input, std::string* shown = nullptr) {
  std::FILE* in = fmemopen(const_cast<char*>(input), std::strlen(input), "r");
  // fmemopen may refuse a zero-length buffer, so empty input is read from /dev/null, which is at
  // its end at once.
  if (std::strlen(input) == 0) in = std::fopen("/dev/null", "r");
  char* out_buffer = nullptr;
  std::size_t out_size = 0;
  std::FILE* out = open_memstream(&out_buffer, &out_size);
  TerminalReporter reporter(in, out);
  ReportAnswer answer = reporter.Show(ComposeReport(9, "SVG_GETS"));
  // Closing flushes the stream and settles out_buffer and out_size, so neither is read before
  // this.
  std::fclose(out);
  std::fclose(in);
  if (shown != nullptr) *shown = std::string(out_buffer, out_size);
  // The buffer from open_memstream belongs to the caller, and shown has its own copy by now.
  std::free(out_buffer);
  return answer;
}

TEST(ReportCaptureTest, HoldsReportsUntilReplayedInTheOrderRaised) {
  RecordingScope scope;
  const std::uint64_t before = RaisedErrorCount();
  {
    ReportCapture capture;
    {
      NameTag outer("SVG_GETS");
      RaiseRuntimeError(9);
      NameTag inner("WINMAIN ");
      RaiseRuntimeError(70);
      EXPECT_EQ(inner.last_error(), 70);
    }
    EXPECT_EQ(scope.reporter.shown, 0);
    EXPECT_FALSE(capture.empty());
    // Asserted because held()[1] is read next.
    ASSERT_EQ(capture.held().size(), 2u);
    EXPECT_EQ(capture.held()[1].tag, "WINMAIN ");
    HeldReports held;  // a copy of them, shown again at the end
    held.Add(capture);
    // Replayed reports keep the tags they were raised under, although both tags have closed by
    // now.
    capture.Replay();  // closes the capture: what follows is shown at once
    EXPECT_TRUE(capture.empty());
    RaiseRuntimeError(61);
    held.Show();
  }
  {
    // Goes out of scope without Replay, so its report is never shown, though it still counts as
    // raised.
    ReportCapture dropped;
    RaiseRuntimeError(kFirstFatalError + 1);  // held: nothing ends while held
  }
  // The four raised are 9, 70, 61 and the fatal one; showing held reports again adds nothing.
  EXPECT_EQ(RaisedErrorCount() - before, 4u);
  // Two tags come from Replay, then eight blanks for 61, raised with no tag open, then the same
  // two from held.Show().
  EXPECT_EQ(scope.reporter.Tags(),
            (std::vector<std::string>{"SVG_GETS", "WINMAIN ", "        ", "SVG_GETS", "WINMAIN "}));
  EXPECT_EQ(scope.reporter.Headlines()[2], "Untrapped Error #61 (Disk full)");
}

TEST(ReportCaptureTest, CapturesNestAndBelongToTheirThread) {
  RecordingScope scope;
  ReportCapture outer;
  {
    ReportCapture inner;
    RaiseRuntimeError(9);
    EXPECT_EQ(inner.held().size(), 1u);
  }
  RaiseRuntimeError(62);
  // Only 62 is here: the inner capture took 9 and dropped it without passing it outwards.
  EXPECT_EQ(outer.held().size(), 1u);
  EXPECT_EQ(outer.held()[0].number, 62);
  // Another thread has no capture open: its report is shown.
  std::thread([] { RaiseRuntimeError(53); }).join();
  // The reporter is shared between threads but captures are not, so the one report shown is the
  // other thread's.
  EXPECT_EQ(scope.reporter.shown, 1);
}

TEST(TerminalReporterTest, AnswersMapToChoices) {
  struct Case {
    const char* input;
    ReportAnswer expected;
  };
  // An unrecognised answer prompts again, and the end of input counts as cancel, so a closed input
  // cannot loop for ever. "C" shows that a last line without a newline is still taken as an
  // answer.
  const Case cases[] = {
      {"\n", ReportAnswer::kContinue},        {"ok\n", ReportAnswer::kContinue},
      {"O\n", ReportAnswer::kContinue},       {"y\n", ReportAnswer::kContinue},  // `yes |`
      {"cancel\n", ReportAnswer::kTerminate}, {"C", ReportAnswer::kTerminate},
      {"", ReportAnswer::kTerminate},         {"maybe\nnope\nok\n", ReportAnswer::kContinue},
      {"x\n", ReportAnswer::kTerminate},  // asks again, then meets the end of input
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerTo(c.input), c.expected) << "input: " << c.input;
  }
}

TEST(TerminalReporterTest, ShowsReportWithNewlinesAndPromptsAgainOnOtherAnswers) {
  std::string shown;
  AnswerTo("what\nok\n", &shown);
  // The report is shown once and only the prompt repeats; its \r\n pairs come out as plain
  // newlines.
  EXPECT_EQ(shown,
            "Untrapped Error #9 (Subscript/Pointer out of range)\nhas occurred following "
            "execution of SVG_GETS\n\nPress OK to continue, Cancel to terminate\n[OK/Cancel]? "
            "[OK/Cancel]? ");
}

}  // namespace
}  // namespace pathinc
