/*
 * Checks the path of a run-time error from its number to the user's answer. An error raised into a
 * Reports object is stored with the innermost open NameTag of that object, and nothing is shown
 * until ShowReports passes the stored entries to the installed reporter. The answer, or a fatal
 * number, may then end the process, so those cases run as death tests. The terminal reporter is
 * driven separately through in-memory streams, which pins both the answers it accepts and the
 * exact text it prints.
 */
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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
    // Tags are eight characters wide, filled up with blanks. The filling is part of the text, so
    // WINMAIN leaves a blank before the line end.
    const char* tag;
    const char* expected;
  };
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

// A number without a row, such as 1 or 255, gives an empty text and not a failure; the composed
// report then has empty parentheses.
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
  Reports reports;
  {
    // The tags are closed by the end of their blocks, so the braces decide which name a report
    // gets.
    NameTag outer(reports, "WINMAIN ");
    {
      NameTag inner(reports, "SVG_GETS");
      reports.Raise(9);
      EXPECT_EQ(inner.last_error(), 9);
    }
    reports.Raise(0);  // reported as 51, under the outer tag again
    EXPECT_EQ(outer.last_error(), 51);
  }
  EXPECT_EQ(rec.reporter.shown, 0);  // raising shows nothing
  // Both tags are closed by now, yet the reports name them: the tag is stored when the error is
  // raised, not looked up when it is shown.
  ShowReports(reports);
  ASSERT_EQ(rec.reporter.reports.size(), 2u);
  EXPECT_EQ(rec.reporter.Tags(), (std::vector<std::string>{"SVG_GETS", "WINMAIN "}));
  EXPECT_EQ(rec.reporter.Headlines()[1], "Untrapped Error #51 (Internal error)");
  EXPECT_TRUE(reports.empty());  // shown once
}

// The block runs in a child process. If ShowReports returned, the exit call after it would give 0
// and the test would fail, so 255 can only come from ShowReports itself.
TEST(ErrorsDeathTest, CancelEndsProcessWith255) {
  EXPECT_EXIT(
      {
        testing::ScriptedReporter reporter;
        reporter.answers.push_back(ReportAnswer::kTerminate);
        ScopedReporter scope(reporter);
        Reports reports;
        NameTag tag(reports, "WINMAIN ");
        reports.Raise(53);
        ShowReports(reports);
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "");
}

// Differs from the Cancel case in one point: the answer is to continue, and number 241 ends the
// process all the same.
TEST(ErrorsDeathTest, FatalNumberEndsProcessEvenAfterOk) {
  EXPECT_EXIT(
      {
        testing::ScriptedReporter reporter;  // answers continue
        ScopedReporter scope(reporter);
        Reports reports;
        NameTag tag(reports, "WINMAIN ");
        reports.Raise(241);
        ShowReports(reports);
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "");
}

// The terminal protocol, fed from an in-memory input.
ReportAnswer AnswerTo(const char* input, std::string* shown = nullptr) {
  std::FILE* in = fmemopen(const_cast<char*>(input), std::strlen(input), "r");
  // Some C libraries refuse a memory stream of length zero, so empty input is read from /dev/null,
  // which is at its end at once.
  if (std::strlen(input) == 0) in = std::fopen("/dev/null", "r");
  char* out_buffer = nullptr;
  std::size_t out_size = 0;
  std::FILE* out = open_memstream(&out_buffer, &out_size);
  TerminalReporter reporter(in, out);
  ReportAnswer answer = reporter.Show(ComposeReport(9, "SVG_GETS"));
  // The buffer and its size are only settled once the memory stream is flushed or closed, so this
  // must come before they are read. The buffer outlives the stream and is freed by hand below.
  std::fclose(out);
  std::fclose(in);
  if (shown != nullptr) *shown = std::string(out_buffer, out_size);
  std::free(out_buffer);
  return answer;
}

TEST(ReportsTest, KeepTheReportsOfEachPieceOfWorkInTheOrderRaised) {
  RecordingScope scope;
  Reports first;
  Reports second;
  {
    NameTag outer(first, "SVG_GETS");
    first.Raise(9);
    NameTag other(second, "SVG_ADDP");  // the tags of one work are not those of another
    second.Raise(99);
    NameTag inner(first, "WINMAIN ");
    first.Raise(70);
    first.Raise(70);  // a run of one report: one entry, shown twice
    EXPECT_EQ(inner.last_error(), 70);
  }
  // Three errors were raised into first, but the run of two equal ones shares an entry: one entry
  // for 9, one for 70 with times 2, so raised() has 2 and count() gives 3.
  ASSERT_EQ(first.raised().size(), 2u);
  EXPECT_EQ(first.raised()[1].tag, "WINMAIN ");
  EXPECT_EQ(first.raised()[1].times, 2u);
  EXPECT_EQ(first.count(), 3u);
  // Moving hands over the entries and leaves the source empty, so no report can be shown from both
  // objects.
  Reports moved(std::move(first));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(scope.reporter.shown, 0);
  ShowReports(moved);
  ShowReports(second);
  // The order is that of the ShowReports calls, and within each that of raising. Error 99 was
  // raised before the two 70s but comes last, because its object is shown second.
  EXPECT_EQ(scope.reporter.Tags(),
            (std::vector<std::string>{"SVG_GETS", "WINMAIN ", "WINMAIN ", "SVG_ADDP"}));
  EXPECT_EQ(scope.reporter.Headlines()[3], "Untrapped Error #99 (Object error)");
  {
    Reports dropped;
    dropped.Raise(kFirstFatalError + 1);  // never shown: nothing ends
  }
  // One report for 9, two for 70 and one for 99; the dropped one adds nothing.
  EXPECT_EQ(scope.reporter.shown, 4);
  // A report raised with no tag open names eight blanks.
  Reports untagged;
  untagged.Raise(61);
  ShowReports(untagged);
  EXPECT_EQ(scope.reporter.Tags().back(), "        ");
}

// An empty line means OK, while the end of input with nothing read means Cancel, so a closed input
// cannot keep the program asking. The last answer may lack its line end, as "C" does. Unknown
// words are passed over until a known one comes.
TEST(TerminalReporterTest, AnswersMapToChoices) {
  struct Case {
    const char* input;
    ReportAnswer expected;
  };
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
  // "what" is no known answer, so the prompt appears a second time, but the report above it is not
  // repeated. Carriage returns are dropped from the text, and no line feed follows a prompt.
  AnswerTo("what\nok\n", &shown);
  EXPECT_EQ(shown,
            "Untrapped Error #9 (Subscript/Pointer out of range)\nhas occurred following "
            "execution of SVG_GETS\n\nPress OK to continue, Cancel to terminate\n[OK/Cancel]? "
            "[OK/Cancel]? ");
}

}  // namespace
}  // namespace pathinc
