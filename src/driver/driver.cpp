#include "driver/driver.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "conversion/converter.h"
#include "driver/batch_observer.h"
#include "driver/conversion_ahead.h"
#include "driver/host_files.h"
#include "runtime/errors.h"
#include "runtime/exit_codes.h"
#include "runtime/ordered_window.h"

namespace pathinc {
namespace {

// The text of a large output goes to its file in pieces of this size, one piece of memory used
// again and again.
constexpr std::size_t kOutputPieceSize = std::size_t{256} << 10;

// What every output ends with after its text.
constexpr std::string_view kTextEnd = "\r\n";

// The text before the first "." of the file name; the whole name when it has none.
std::string_view FigureName(std::string_view file_name) {
  return file_name.substr(0, file_name.find('.'));
}

// Writes an output's text as it is made. The file is opened when the first piece arrives (a
// text of one piece is opened and written after it is whole, as a whole text is). The reports
// of the open and the writes are held back and shown by Finish, once the text is complete:
// there, after whatever the conversion itself reports, is where a whole text would meet them.
// After a piece whose write raised a report, the rest of the text is not written (as one
// failed write of the whole text stops).
class OutputPieces final : public TextPieces {
 public:
  OutputPieces(DataFile& file, std::string path) : file_(file), path_(std::move(path)) {}

  // Writes the piece and gives its buffer back empty, for the next one.
  void TakePiece(std::string& text) override {
    Write(text);
    text.clear();
  }

  // Shows the held reports; opens the file first when no piece came.
  void Finish() {
    if (!opened_) {
      opened_ = true;
      file_.OpenForWriting(path_);
    }
    held_.Show();
  }

 private:
  // Opens the file with the first piece, and writes unless a write has failed; reports held.
  void Write(std::string_view text) {
    if (!opened_) {
      opened_ = true;
      Hold([this] { file_.OpenForWriting(path_); });
    }
    if (stopped_) return;
    stopped_ = Hold([this, text] { file_.Write(text); });
  }

  // Runs `step` with its reports held; true when it raised one. The output file is the batch
  // loop's, so its reports name the loop, not the generator that hands on the piece. A step
  // that cannot get the memory it needs (a name to keep) reports that.
  template <class Step>
  bool Hold(Step step) {
    NameTag tag("WINMAIN ");
    ReportCapture capture;
    try {
      step();
    } catch (const std::exception&) {
      RaiseRuntimeError(kOutOfMemory);
    }
    held_.Add(capture);
    return !capture.empty();
  }

  DataFile& file_;
  std::string path_;
  bool opened_ = false;
  bool stopped_ = false;
  HeldReports held_;
};

}  // namespace

std::string_view PathDataOf(std::string_view first_line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (first_line.starts_with(kByteOrderMark)) first_line.remove_prefix(kByteOrderMark.size());
  return first_line;
}

std::int32_t WinMain(InstanceHandle, InstanceHandle, const char*, std::int32_t) {
  return RunBatch(OrderedWindow::DefaultWorkers());
}

std::int32_t RunBatch(std::size_t jobs) {
  NameTag tag("WINMAIN ");
  Converter converter;
  return RunBatch(converter, jobs);
}

std::int32_t RunBatch(Converter& converter, std::size_t jobs) {
  if (!converter.ready()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(converter.factory_result())));
    CurrentBatchObserver().RunRefused(
        std::string("the Direct2D factory could not be created (HRESULT ") + code +
        "): nothing was converted");
    return kExitNoDirect2D;
  }
  RemoveStrayOutputTemporaries();

  std::vector<std::string> names;
  {
    InputSearch search;
    for (std::string name; search.Next(name);) names.push_back(std::move(name));
  }
  // The files after the one being converted are read and converted on other threads.
  BatchObserver& observer = CurrentBatchObserver();
  ConversionAhead ahead(names, observer, jobs);

  DataFile file;
  std::string path_data;
  AheadResult made;
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string& file_name = names[index];
    const std::string_view figure = FigureName(file_name);
    observer.FileStarted(file_name, figure);
    const bool made_ahead = ahead.Take(index, made);
    if (made_ahead) {
      path_data.swap(made.path_data);
    } else {
      file.OpenForReading(InputFilePath(file_name));
      file.ReadLine(path_data);
      file.Close();
    }
    observer.FirstLineRead(path_data);

    if (made_ahead) {
      converter.RememberBounds(made.conversion.bounds);
      if (made.watch) {
        observer.WatchedAhead(*made.watch);
      } else {
        made.recording.Replay(observer.ConversionHooksFor(), made.conversion);
      }
      observer.FileConverted(made.conversion);
      file.OpenForWriting(OutputFilePath(figure));
      file.Write(made.conversion.text, kTextEnd);
      std::string().swap(made.conversion.text);  // dropped once written
    } else {
      OutputPieces output(file, OutputFilePath(figure));
      Conversion converted = converter.ConvertInPieces(
          PathDataOf(path_data), figure, output, kOutputPieceSize, observer.ConversionHooksFor());
      observer.FileConverted(converted);
      if (converted.in_pieces) {
        output.Finish();
        file.Write(kTextEnd);
      } else {
        file.OpenForWriting(OutputFilePath(figure));
        file.Write(converted.text, kTextEnd);
      }
    }
    file.Close();
    if (file.left_unchanged()) observer.OutputUnchanged();
    observer.FileDone();
  }
  return 0;
}

}  // namespace pathinc
