// The preview of a run (--preview): watches the batch beside the diagnostics, draws each figure
// from the very walk its include file is written from, and writes output/preview.html after
// the batch, one tile per file converted, in the order of the run.
//
//   DiagnosticSession session(...);
//   PreviewRecorder preview(session);          // passes every call on to the session
//   ScopedBatchObserver watching(preview);
//   WinMain(...);                              // tiles: names, path data, drawing, counts
//   preview.WritePage(session.record());       // + each file's reports and warnings
//
// A figure whose .txt came from an SVG import (it has "# " note lines after the path data and
// an SVG file in input/ that a note names, or whose name, without ".svg" and with each "." as
// "_", is the figure name) is shown with its notes and the run's warnings about that SVG, and
// with the SVG as its original when the import accepts that file now (see preview_original.h);
// otherwise its tile says why the original is not shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/converter.h"
#include "diagnostics/run_record.h"
#include "driver/batch_observer.h"
#include "preview/preview_page.h"
#include "preview/svg_path_consumer.h"

namespace pathinc {

// "output/preview.html" in the host's form ("output\preview.html" on Windows).
std::string PreviewPagePath();

// The "# " lines (without the "# ") that follow the first line of `input_path`, whose first
// line is `first_line_size` bytes long, within the 64 KiB after it. Empty when the file cannot
// be read or is no longer a regular file of its own (see regular_file.h).
std::vector<std::string> ReadImportNotes(const std::string& input_path,
                                         std::size_t first_line_size);

// The SVG file of `svg_files` (names in input/) that an imported figure came from: one that a
// note names, else the one whose name without ".svg" (any letter case), each "." read as "_",
// is `figure`. Empty when there is none.
std::string FindImportedSvg(std::string_view figure, const std::vector<std::string>& notes,
                            const std::vector<std::string>& svg_files);

class PreviewRecorder final : public BatchObserver {
 public:
  explicit PreviewRecorder(BatchObserver& next);

  void FileStarted(std::string_view file_name, std::string_view figure) override;
  void FirstLineRead(std::string_view path_data) override;
  ConversionHooks ConversionHooksFor() override;
  void FileConverted(const Conversion& conversion) override;
  void RunRefused(std::string_view reason) override { next_.RunRefused(reason); }
  void OutputUnchanged() override { next_.OutputUnchanged(); }
  void FileDone() override;

  // The tiles so far, completed with the words `record` keeps for each file (its files in the
  // order of the run, as this recorder saw them) and the originals of imported figures among
  // `svg_files` (names in input/). The recorder starts afresh afterwards.
  std::vector<PreviewTile> TakeTiles(const RunRecord& record,
                                     const std::vector<std::string>& svg_files);

  // Writes the page of TakeTiles(record) to PreviewPagePath(). When the run found no input/
  // folder there is nothing to show and no page is written. A page that cannot be written is
  // a run-time error, reported as for any output file.
  void WritePage(const RunRecord& record);

 private:
  // Hands each event to the drawing and to the events the next observer listens with.
  class BothEvents final : public CommandEvents {
   public:
    BothEvents(CommandEvents& first, CommandEvents& second) : first_(first), second_(second) {}
    void SetFillMode(D2D1_FILL_MODE mode) override;
    void BeginFigure(const D2D1_POINT_2F& p) override;
    void EndFigure(FigureEnd why) override;
    void AddLine(const D2D1_POINT_2F& p) override;
    void AddBezier(const D2D1_BEZIER_SEGMENT& b) override;
    void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) override;
    void AddArc(const D2D1_ARC_SEGMENT& a) override;

   private:
    CommandEvents& first_;
    CommandEvents& second_;
  };

  BatchObserver& next_;
  SvgPathConsumer drawing_;
  std::optional<BothEvents> both_;  // for the file being converted, when the next listens
  std::vector<PreviewTile> tiles_;
  // The length of each file's first line as read: its notes follow it.
  std::vector<std::size_t> first_line_sizes_;
};

}  // namespace pathinc
