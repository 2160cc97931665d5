/*
 * Checks how a run's messages are collected, counted and worded. Words added between StartFile and
 * EndFile belong to that file, and a warning added before any file belongs to the run. The summary
 * line is made from the counts of both, with import failures added at its end.
 */
#include "diagnostics/run_record.h"

#include <gtest/gtest.h>

namespace pathinc {
namespace {

TEST(RunRecordTest, DiagnosticsInGnuForm) {
  EXPECT_EQ(FormatDiagnostic({"input/star.txt", 1, 17, "dropped '5'"}),
            "input/star.txt:1:17: warning: dropped '5'");
  // A column of 0 leaves out the column, a line of 0 leaves out both numbers, and an empty path
  // puts the program's name in its place.
  EXPECT_EQ(FormatDiagnostic({"input/star.txt", 1, 0, "x"}), "input/star.txt:1: warning: x");
  EXPECT_EQ(FormatDiagnostic({"input/star.txt", 0, 0, "x"}), "input/star.txt: warning: x");
  EXPECT_EQ(FormatDiagnostic({"", 0, 0, "no input/ folder"}), "pathinc: warning: no input/ folder");
}

TEST(RunRecordTest, AnSvgThatCouldNotBeImportedIsAnErrorAndEndsTheSummary) {
  EXPECT_EQ(FormatError({"input/logo.svg", 2, 1, "cannot be imported: x"}),
            "input/logo.svg:2:1: error: cannot be imported: x");
  RunRecord record;
  record.AddImportFailure({"input/logo.svg", 0, 0, "cannot be imported: x"});
  EXPECT_TRUE(record.AnythingSaid());
  // An import failure is an error and must not raise the number of warnings, though it does count
  // as something said.
  EXPECT_EQ(record.warning_count(), 0u);
  EXPECT_EQ(record.SummaryLine(),
            "pathinc: 0 files converted, 0 with reports, 0 warnings, 1 SVG file not imported");
  record.AddImportFailure({"input/b.svg", 0, 0, "y"});
  EXPECT_EQ(record.SummaryLine(),
            "pathinc: 0 files converted, 0 with reports, 0 warnings, 2 SVG files not imported");
}

TEST(RunRecordTest, WordsAreKeptWithTheFileTheyBelongTo) {
  RunRecord record;
  // No file has been started, so this one must end up in run_warnings and not with a.txt.
  record.AddWarning({"", 0, 0, "before any file"});
  record.StartFile("input/a.txt", "a");
  record.AddWarning({"input/a.txt", 1, 1, "first"});
  record.AddReport("Untrapped Error #9 (Subscript/Pointer out of range)\r\n...");
  record.AddReport("Untrapped Error #9 (Subscript/Pointer out of range)\r\n...");
  record.EndFile();
  record.StartFile("input/b.txt", "b");
  record.EndFile();
  record.EndRun();

  ASSERT_EQ(record.files().size(), 2u);
  EXPECT_EQ(record.files()[0].input_path, "input/a.txt");
  EXPECT_EQ(record.files()[0].figure, "a");
  EXPECT_EQ(record.files()[0].warnings.size(), 1u);
  EXPECT_EQ(record.files()[0].reports.size(), 2u);
  EXPECT_TRUE(record.files()[1].warnings.empty());
  EXPECT_TRUE(record.files()[1].reports.empty());
  ASSERT_EQ(record.run_warnings().size(), 1u);
  EXPECT_EQ(record.run_warnings()[0].message, "before any file");
  // Two warnings are one of the run and one of a.txt. The two reports of a.txt make just one file
  // with reports.
  EXPECT_EQ(record.SummaryLine(), "pathinc: 2 files converted, 1 with reports, 2 warnings");
}

TEST(RunRecordTest, AFileKeepsTheTextsOfItsFirstReportsAndCountsThemAll) {
  RunRecord record;
  record.StartFile("input/short.txt", "short");
  // More reports than a file keeps, numbered from 0 so that the last text kept shows which ones
  // stayed.
  for (int i = 0; i < 250; ++i) record.AddReport("Untrapped Error #" + std::to_string(i));
  record.EndFile();
  const FileRecord& file = record.files()[0];
  EXPECT_EQ(file.report_count, 250u);
  ASSERT_EQ(file.reports.size(), FileRecord::kKeptReports);
  // Number 99 is the hundredth report: the first 100 texts are kept and the later 150 are only
  // counted.
  EXPECT_EQ(file.reports.back(), "Untrapped Error #99");
  EXPECT_EQ(record.report_count(), 250u);
  EXPECT_EQ(record.files_with_reports(), 1u);
}

TEST(RunRecordTest, SummaryCountsInTheSingular) {
  RunRecord record;
  record.StartFile("input/a.txt", "a");
  record.AddWarning({"input/a.txt", 0, 0, "w"});
  record.EndFile();
  EXPECT_TRUE(record.AnythingSaid());
  EXPECT_EQ(record.SummaryLine(), "pathinc: 1 file converted, 0 with reports, 1 warning");
  // A record that nothing was added to has nothing to say.
  EXPECT_FALSE(RunRecord().AnythingSaid());
}

}  // namespace
}  // namespace pathinc
