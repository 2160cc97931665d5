// The preview recorder in the process: what it passes on to the observer behind it, and how a
// file's record becomes its tile.
#include "preview/preview_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/svg_path_consumer.h"

namespace pathinc {
namespace {

// An observer behind the recorder that logs its calls and wants the walk checked.
class LoggingObserver final : public BatchObserver {
 public:
  void FileStarted(std::string_view file_name, std::string_view figure) override {
    log.push_back("started " + std::string(file_name) + " " + std::string(figure));
  }
  void FirstLineRead(std::string_view path_data) override {
    log.push_back("read " + std::string(path_data));
  }
  // Only the walk checks are asked for, so a request for the drawing seen through the recorder
  // must be the recorder's own.
  FileWants Wants() const override { return FileWants{.walk_checks = true}; }
  void WalkChecked(const std::vector<Diagnostic>& warnings) override {
    log.push_back("walk " + std::to_string(warnings.size()));
  }
  void FileConverted(const FileResult& result) override {
    log.push_back(result.conversion.complete ? "converted" : "converted, incomplete");
  }
  void FileDone() override { log.push_back("done"); }

  std::vector<std::string> log;
};

// What the batch loop does with one file whose first line is `path_data`: the conversion with
// what the observer wants of it, then the calls of the file's turn.
void ConvertAsTheBatchDoes(BatchObserver& observer, Converter& converter,
                           std::string_view file_name, std::string_view path_data) {
  // The figure's name ends at the first dot, not at the extension: "wedge.v1.txt" gives "wedge".
  const std::string_view figure = file_name.substr(0, file_name.find('.'));
  // Asked before the conversion, because the answer decides whether the drawing is attached to it
  // as a hook.
  const FileWants wants = observer.Wants();
  FileResult result;
  result.path_data = path_data;
  SvgPathConsumer drawing;
  ConversionHooks hooks;
  if (wants.drawing) hooks.events = &drawing;
  result.conversion = converter.Convert(path_data, figure, result.conversion_reports, hooks);
  // Marks the walk as checked without running any check. The warnings stay empty, which is why the
  // logs below show "walk 0".
  result.walk_checked = wants.walk_checks;
  result.drawing.figure_count = drawing.figure_count();
  result.drawing.segment_count = drawing.segment_count();
  result.drawing.nonzero = drawing.nonzero();
  result.drawing.d = drawing.TakePathData();

  // The conversion is already over when the first call is made; the observer only sees results, in
  // the order started, read, checked, converted, done.
  observer.FileStarted(file_name, figure);
  observer.FirstLineRead(result.path_data);
  if (result.walk_checked) observer.WalkChecked(result.walk_warnings);
  observer.FileConverted(result);
  observer.FileDone();
}

TEST(PreviewRecorderTest, DrawsTheWalkAndPassesEverythingOnToTheObserverBehindIt) {
  LoggingObserver behind;
  PreviewRecorder recorder(behind);
  Converter converter;
  ASSERT_TRUE(converter.ready());
  EXPECT_TRUE(recorder.Wants().drawing);
  EXPECT_TRUE(recorder.Wants().walk_checks);  // what the observer behind wants too
  ConvertAsTheBatchDoes(recorder, converter, "wedge.v1.txt", "M 0 0 L 10 0 L 10 10 Z");
  // Numbers straight after Z stop the walk, so this file is reported as incomplete but still gets
  // all its calls.
  ConvertAsTheBatchDoes(recorder, converter, "stop.txt", "M 0 0 Z 5 5");
  EXPECT_EQ(behind.log,
            (std::vector<std::string>{"started wedge.v1.txt wedge", "read M 0 0 L 10 0 L 10 10 Z",
                                      "walk 0", "converted", "done", "started stop.txt stop",
                                      "read M 0 0 Z 5 5", "walk 0", "converted, incomplete",
                                      "done"}));

  // Filled by hand with the same files, in the same order, as were converted above. The recorder
  // has the outlines and the record has the messages; TakeTiles joins the two.
  RunRecord record;
  record.StartFile("input/wedge.v1.txt", "wedge");
  record.EndFile();
  record.StartFile("input/stop.txt", "stop");
  record.AddWarning({"input/stop.txt", 1, 12, "the walk stopped"});
  record.EndFile();
  const std::vector<PreviewTile> tiles = recorder.TakeTiles(record, {});
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].file_name, "wedge.v1.txt");
  EXPECT_EQ(tiles[0].sub_name, "WedgeFigure");
  EXPECT_EQ(tiles[0].function_name, "CreateWedgePath");
  // The corners (0,0), (10,0) and (10,10) about their centre (5,5), divided by 10. Z adds no
  // segment, so two are counted below.
  EXPECT_EQ(tiles[0].d, "M-.5-.5L.5-.5L.5 .5Z");
  EXPECT_TRUE(tiles[0].complete);
  EXPECT_EQ(tiles[0].figure_count, 1);
  EXPECT_EQ(tiles[0].segment_count, 2);
  EXPECT_TRUE(tiles[0].diagnostics.empty());
  EXPECT_FALSE(tiles[1].complete);
  ASSERT_EQ(tiles[1].diagnostics.size(), 1u);
  // This text comes from the warning put in the record, written as file, line, column and severity
  // in front of the message.
  EXPECT_EQ(tiles[1].diagnostics[0].text, "input/stop.txt:1:12: warning: the walk stopped");
  // Taking the tiles empties the recorder: the same record gives none the second time.
  EXPECT_TRUE(recorder.TakeTiles(record, {}).empty());
}

// The drawing is filled as the include file sets the fill mode: nonzero for F1 first.
TEST(PreviewRecorderTest, CarriesTheFillModeOfTheWalk) {
  LoggingObserver behind;
  PreviewRecorder recorder(behind);
  Converter converter;
  ASSERT_TRUE(converter.ready());
  // The first fill flag decides even when it follows the figure, so the F1 at the end gives
  // nonzero here. In b.txt the F0 comes first and the later F1 changes nothing; c.txt has no flag
  // and is not nonzero either.
  ConvertAsTheBatchDoes(recorder, converter, "a.txt", "M 0 0 L 10 0 L 10 10 Z F1");
  ConvertAsTheBatchDoes(recorder, converter, "b.txt", "F0 M 0 0 L 10 0 L 10 10 Z F1");
  ConvertAsTheBatchDoes(recorder, converter, "c.txt", "M 0 0 L 10 0 L 10 10 Z");
  RunRecord record;
  for (const char* name : {"a", "b", "c"}) {
    record.StartFile(std::string("input/") + name + ".txt", name);
    record.EndFile();
  }
  const std::vector<PreviewTile> tiles = recorder.TakeTiles(record, {});
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_TRUE(tiles[0].nonzero);
  EXPECT_FALSE(tiles[1].nonzero);
  EXPECT_FALSE(tiles[2].nonzero);
  const std::string page = PreviewPage(tiles);
  EXPECT_NE(page.find("\"d\":\"M-.5-.5L.5-.5L.5 .5Z\",\"z\":1,"), std::string::npos);
  // The search starts at b's name, which leaves out the "z":1 of a and covers both b and c. The
  // key is left out for them, not written as 0.
  EXPECT_EQ(page.find("\"z\":1", page.find("\"n\":\"b\"")), std::string::npos);
}

TEST(PreviewRecorderTest, KeepsTheBeginningOfLongPathDataAndSaysHowManyReportsThereWere) {
  LoggingObserver behind;
  PreviewRecorder recorder(behind);
  Converter converter;
  std::string long_data = "M 0 0";
  while (long_data.size() <= 2 * kPreviewPathDataShown) long_data += " L 10 10";
  ConvertAsTheBatchDoes(recorder, converter, "long.txt", long_data);

  RunRecord record;
  record.StartFile("input/long.txt", "long");
  // More reports than a record keeps, each with a CR LF that the tile is expected to hold as a
  // single line feed.
  for (int i = 0; i < 150; ++i) record.AddReport("Untrapped Error #9\r\nhas occurred");
  record.EndFile();
  const std::vector<PreviewTile> tiles = recorder.TakeTiles(record, {});
  ASSERT_EQ(tiles.size(), 1u);
  // One byte more than the page shows: enough for it to say that the data was cut.
  EXPECT_EQ(tiles[0].path_data, long_data.substr(0, kPreviewPathDataShown + 1));
  ASSERT_EQ(tiles[0].reports.size(), FileRecord::kKeptReports);
  EXPECT_EQ(tiles[0].reports[0], "Untrapped Error #9\nhas occurred");
  // The record keeps the first 100 reports but counts all 150. The tile tells of the rest through
  // an added diagnostic, an error, although no warning was recorded for this file.
  ASSERT_EQ(tiles[0].diagnostics.size(), 1u);
  EXPECT_EQ(tiles[0].diagnostics[0].severity, PreviewDiagnostic::Severity::kError);
  EXPECT_EQ(tiles[0].diagnostics[0].text, "150 reports in all; the first 100 are shown");
}

}  // namespace
}  // namespace pathinc
