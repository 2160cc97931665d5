/*
 * Drives a DiagnosticSession by hand and checks what it says, what it records and which exit code
 * it gives. The session writes to a RecordingOutput, which keeps lines and progress as text, so a
 * test compares plain strings. For each file the calls go in one order: FileStarted,
 * FirstLineRead, then reports or walk warnings, then FileDone; RunEnded closes the run and turns
 * the entry's result into the exit code. The earlier tests make up these events themselves, while
 * the last two let ConvertFile and RunBatch supply them.
 */
#include "diagnostics/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/converter.h"
#include "driver/batch_observer.h"
#include "driver/driver.h"
#include "driver/file_conversion.h"
#include "runtime/exit_codes.h"
#include "support/program_run.h"

namespace pathinc {
namespace {

using namespace std::string_literals;

// Records what the session says, and answers reports with `answer`.
class RecordingOutput final : public DiagnosticOutput {
 public:
  void Say(std::string_view line) override { lines.emplace_back(line); }
  // Drops the report's text and tells the session to go on. The (OK) mark shows that answer_ok was
  // set, which the cases below expect under keep_going.
  ReportAnswer Report(std::string_view input_path, std::string_view, bool answer_ok) override {
    lines.push_back("report in " + std::string(input_path) + (answer_ok ? " (OK)" : ""));
    return ReportAnswer::kContinue;
  }
  void Progress(std::size_t done, std::size_t total) override {
    progress.push_back(std::to_string(done) + "/" + std::to_string(total));
  }
  void Finish(const RunRecord&) override { finished = true; }

  std::vector<std::string> lines;
  std::vector<std::string> progress;
  bool finished = false;
};

// Plays one file through the session without a converter. `name` has no folder, since the
// session's messages put input/ in front. Files with the same `figure` share an output file.
void Convert(DiagnosticSession& session, const char* name, const char* figure, std::string line,
             int reports = 0) {
  session.FileStarted(name, figure);
  session.FirstLineRead(line);
  for (int i = 0; i < reports; ++i) session.Show("Untrapped Error #9 (...)");
  session.FileDone();
}

TEST(DiagnosticSessionTest, ALaterFileForTheSameOutputIsNamedWithTheOneBefore) {
  DiagnosticSettings settings;
  RecordingOutput output;
  DiagnosticSession session(settings, output);
  Convert(session, "star.txt", "star", "M 0 0 L 1 1");
  Convert(session, "star.v2.txt", "star", "M 0 0 L 1 1");
  // This file is matched against the second one, not the first: the warning names the latest file
  // before it with the same output.
  Convert(session, "star.v3.txt", "star", "M 0 0 L 1 1");
  Convert(session, "other.txt", "other", "M 0 0 L 1 1");
  EXPECT_EQ(session.RunEnded(0), 0);
  ASSERT_EQ(output.lines.size(), 3u);
  EXPECT_EQ(output.lines[0].rfind("input/star.v2.txt: warning: gives the same output file as "
                                  "input/star.txt (output/star.inc",
                                  0),
            0u);
  EXPECT_NE(output.lines[1].find("as input/star.v2.txt "), std::string::npos);
  EXPECT_EQ(output.lines[2], "pathinc: 4 files converted, 0 with reports, 2 warnings");
  EXPECT_EQ(output.progress, (std::vector<std::string>{"1/1", "2/2", "3/3", "4/4"}));
  EXPECT_TRUE(output.finished);
}

TEST(DiagnosticSessionTest, RecordsPerFileAndExitCodes) {
  struct Case {
    const char* name;
    bool keep_going;
    bool quiet;
    int reports;
    int exit_code;
    std::vector<std::string> lines;
  };
  const std::string utf16 =
      "input/u.txt:1:1: warning: the file is in UTF-16 (little-endian, with byte-order mark), "
      "which pathinc does not read: save it as UTF-8 or ANSI";
  // Reports raise the exit code only with keep_going, and then to 1, not to their number: two
  // reports still give 1. quiet holds back the warning and the summary, but not the report.
  const Case cases[] = {
      {"clean",
       false,
       false,
       0,
       0,
       {utf16, "pathinc: 2 files converted, 0 with reports, 1 warning"}},
      {"reports answered",
       false,
       false,
       1,
       0,
       {utf16, "report in input/r.txt", "pathinc: 2 files converted, 1 with reports, 1 warning"}},
      {"keep going, reports",
       true,
       false,
       2,
       1,
       {utf16, "report in input/r.txt (OK)", "report in input/r.txt (OK)",
        "pathinc: 2 files converted, 1 with reports, 1 warning"}},
      {"keep going, none",
       true,
       false,
       0,
       0,
       {utf16, "pathinc: 2 files converted, 0 with reports, 1 warning"}},
      {"quiet", true, true, 1, 1, {"report in input/r.txt (OK)"}},
  };
  for (const Case& c : cases) {
    DiagnosticSettings settings;
    settings.keep_going = c.keep_going;
    settings.quiet = c.quiet;
    RecordingOutput output;
    DiagnosticSession session(settings, output);
    // The s suffix keeps the zero byte: the line is the four bytes FF FE 4D 00. A plain literal
    // turned into a std::string would end before the zero.
    Convert(session, "u.txt", "u", "\xFF\xFEM\0"s);
    Convert(session, "r.txt", "r", "M 0 0 L", c.reports);
    EXPECT_EQ(session.RunEnded(0), c.exit_code) << c.name;
    EXPECT_EQ(output.lines, c.lines) << c.name;
    // The record keeps everything, whatever was shown.
    const auto& files = session.record().files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].warnings.size(), 1u) << c.name;
    EXPECT_EQ(files[1].reports.size(), static_cast<std::size_t>(c.reports)) << c.name;
  }
}

TEST(DiagnosticSessionTest, AnEntryResultOtherThanZeroIsTheExitCode) {
  DiagnosticSettings settings;
  RecordingOutput output;
  DiagnosticSession session(settings, output);
  EXPECT_EQ(session.RunEnded(7), 7);
  EXPECT_TRUE(output.lines.empty());
}

// The walk's warnings reach the file's record, and the output unless the run is quiet.
TEST(DiagnosticSessionTest, WarningsOfTheWalkAreRecordedWithTheirFile) {
  for (const bool quiet : {false, true}) {
    DiagnosticSettings settings;
    settings.quiet = quiet;
    RecordingOutput output;
    DiagnosticSession session(settings, output);
    testing::ScratchFolder folder;
    const std::string lines[] = {"M 0 0 L 10-5 7 Z", "M 0 0 L 1 1 Z"};
    const char* names[] = {"a.txt", "b.txt"};
    for (int i = 0; i < 2; ++i) folder.Write(std::string("input/") + names[i], lines[i] + "\r\n");
    const std::filesystem::path previous = std::filesystem::current_path();
    // ConvertFile gets a bare file name and finds it under input/ relative to the working
    // directory. That directory belongs to the whole process, so it is put back before the ASSERTs
    // below, which could leave the test early.
    std::filesystem::current_path(folder.path());
    Converter converter;
    // The checks are wanted under quiet too, which silences the output but not the record.
    EXPECT_TRUE(session.Wants().walk_checks);
    for (int i = 0; i < 2; ++i) {
      // The figures are a and b, two different outputs, so no warning about a shared output mixes
      // into the counts.
      session.FileStarted(names[i], std::string(names[i]).substr(0, 1));
      const FileResult result = ConvertFile(converter, names[i], session.Wants());
      session.FirstLineRead(result.path_data);
      EXPECT_TRUE(result.walk_checked);
      session.WalkChecked(result.walk_warnings);
      session.FileDone();
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(session.RunEnded(0), 0);

    const std::vector<FileRecord>& files = session.record().files();
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(files[0].warnings.size(), 1u);
    // Counted from 1, the '10' of "10-5" starts at column 9 of "M 0 0 L 10-5 7 Z".
    EXPECT_EQ(files[0].warnings[0].column, 9);
    EXPECT_TRUE(files[1].warnings.empty());
    EXPECT_EQ(session.record().warning_count(), 1u);
    if (quiet) {
      EXPECT_TRUE(output.lines.empty());
    } else {
      ASSERT_EQ(output.lines.size(), 2u);
      EXPECT_EQ(output.lines[0].rfind("input/a.txt:1:9: warning: only the beginning '10' of", 0),
                0u);
      EXPECT_EQ(output.lines[1], "pathinc: 2 files converted, 0 with reports, 1 warning");
    }
  }
}

}  // namespace
}  // namespace pathinc

namespace pathinc {
namespace {

TEST(DiagnosticSessionTest, ARunWithoutADirect2DFactoryFailsAndSaysWhy) {
  // Said under --quiet too, and the run's exit code is not 0.
  DiagnosticSettings settings;
  settings.quiet = true;
  RecordingOutput output;
  DiagnosticSession session(settings, output);
  // RunBatch is not handed the session; the observer links the two while it is in scope.
  ScopedBatchObserver observer(session);
  // A null ComPtr plays the factory that could not be created. With parentheses in place of the
  // braces this line would declare a function.
  Converter without_factory{ComPtr<ID2D1Factory>()};
  const std::int32_t code = RunBatch(without_factory, 1);
  EXPECT_EQ(code, kExitNoDirect2D);
  EXPECT_EQ(session.RunEnded(code), kExitNoDirect2D);
  // 0x80004003 is E_POINTER. The error is the only line: no summary follows it.
  EXPECT_EQ(output.lines,
            std::vector<std::string>{"pathinc: error: the Direct2D factory could not be created "
                                     "(HRESULT 0x80004003): nothing was converted"});
}

}  // namespace
}  // namespace pathinc
